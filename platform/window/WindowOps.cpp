/*
 * Creates and destroys the windows in the registry and reports their current style, children and
 * owned windows. Creation registers a record, binds the object, makes and tags the widget and
 * attaches the event translator before WM_CREATE goes out; geometry messages and showing come
 * after. Destruction sends its messages while the handle is still live, then makes it stale,
 * queues the widget for deletion and tells the object last. Handlers may destroy the window they
 * are called for, so the record is looked up again after a dispatch before it is used.
 */
#include "window/WindowOps.h"

#include <QApplication>
#include <QWidget>

#include "window/HostWidgets.h"
#include "qt/QtText.h"
#include "window/WindowCore.h"
#include "window/WindowObject.h"
#include "window/WindowRecord.h"
#include "window/WindowSurface.h"
#include "win32/Gdi.h"

namespace platform {

// Real handles start at 0x100, so this value cannot collide with a window.
HWND DesktopHandle() { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10)); }

DWORD CurrentStyle(const WindowRecord *record)
{
    // The user or Qt can show, minimize or maximize the widget without touching the stored bits,
    // so those are read from the widget. Disabled comes from the record, since a Qt widget also
    // reads as disabled when only its parent is.
    DWORD style = record->style & ~(WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE);
    if (QWidget *w = record->widget) {
        // isHidden() stays false for a child that is out of sight only because its parent is
        // hidden, and such a child keeps WS_VISIBLE.
        if (!w->isHidden())
            style |= WS_VISIBLE;
        if (w->isWindow() && w->isMinimized())
            style |= WS_MINIMIZE;
        if (w->isWindow() && w->isMaximized())
            style |= WS_MAXIMIZE;
    }
    if (record->style & WS_DISABLED)
        style |= WS_DISABLED;
    return style;
}

std::vector<HWND> ChildWindows(HWND hWnd)
{
    std::vector<HWND> out;
    WindowRecord *record = RecordOf(hWnd);
    if (!record || !record->widget)
        return out;
    for (QObject *child : record->widget->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // An owned top-level window is a Qt child of its owner too; it is left to OwnedWindows.
        if (!w || w->isWindow())
            continue;
        if (WindowRecord *c = RecordOfWidget(w))
            out.push_back(c->hwnd);
    }
    return out;
}

std::vector<HWND> OwnedWindows(HWND owner)
{
    std::vector<HWND> out;
    for (HWND h : LiveWindows()) {
        WindowRecord *r = RecordOf(h);
        if (r && r->topLevel && r->owner == owner)
            out.push_back(h);
    }
    return out;
}

bool CreateWindowFor(CWnd *wnd, CREATESTRUCT &cs, bool dialog)
{
    const bool child = (cs.style & WS_CHILD) != 0;
    QWidget *parentWidget = nullptr;
    if (cs.hwndParent && cs.hwndParent != DesktopHandle()) {
        WindowRecord *parent = CheckedRecordOf(cs.hwndParent);
        if (!parent)
            return false;
        parentWidget = parent->widget;
        if (!child) {
            // An owned top-level window: owned by the parent's top-level window.
            while (parent && !parent->topLevel)
                parent = RecordOfWidget(parent->widget->parentWidget());
            parentWidget = parent ? parent->widget.data() : nullptr;
        }
    } else if (child) {
        // A child needs a real parent, and the desktop handle does not count as one.
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }

    WindowRecord *record = NewWindowRecord();
    HWND hwnd = record->hwnd;
    record->wnd = wnd;
    record->classWnd = wnd;
    record->topLevel = !child;
    record->dialog = dialog;
    record->className = cs.lpszClass && !IS_INTRESOURCE(cs.lpszClass) ? cs.lpszClass : (dialog ? "#32770" : "AfxWnd");
    record->text = cs.lpszName && !IS_INTRESOURCE(cs.lpszName) ? cs.lpszName : "";
    record->style = static_cast<DWORD>(cs.style);
    record->exStyle = cs.dwExStyle;
    // For a child window hMenu carries the control id, not a menu.
    record->id = child ? static_cast<UINT>(reinterpret_cast<std::uintptr_t>(cs.hMenu)) : 0;
    record->owner = child ? nullptr : (parentWidget ? HandleOfWidget(parentWidget) : nullptr);
    record->background = DefaultBackground(*record);
    // Done before the widget is made and WM_CREATE is sent, because both call into the object.
    BindWindowObject(wnd, record);

    Qt::WindowFlags flags = child ? Qt::Widget : (dialog ? Qt::Dialog : Qt::Window);
    if (!child) {
        // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. Testing for nonzero would give a
        // window with only a border a title bar.
        if ((cs.style & WS_CAPTION) != WS_CAPTION)
            flags |= Qt::FramelessWindowHint;
        if (cs.dwExStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
        if (cs.dwExStyle & WS_EX_TOOLWINDOW)
            flags |= Qt::Tool;
        if ((cs.style & WS_CAPTION) == WS_CAPTION) {
            flags |= Qt::WindowTitleHint;
            if (cs.style & WS_SYSMENU)
                flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (cs.style & WS_MINIMIZEBOX)
                flags |= Qt::WindowMinimizeButtonHint;
            if (cs.style & WS_MAXIMIZEBOX)
                flags |= Qt::WindowMaximizeButtonHint;
        }
    }
    QWidget *widget = dialog ? nullptr : CreateWindowObjectWidget(wnd, parentWidget, cs);
    if (widget) {
        record->native = true;
        // setParent also applies the window flags, so a top-level control goes through it even if
        // its parent is already right.
        if (widget->parentWidget() != parentWidget || !child)
            widget->setParent(parentWidget, flags);
    } else if (dialog) {
        widget = new DialogHost(hwnd, parentWidget, flags);
    } else {
        widget = new HostWidget(hwnd, parentWidget, flags);
    }
    TagWidget(widget, hwnd);
    record->widget = widget;
    if (!record->native)
        widget->setAttribute(Qt::WA_DeleteOnClose, false);
    int x = cs.x == CW_USEDEFAULT ? 0 : cs.x;
    int y = cs.y == CW_USEDEFAULT ? 0 : cs.y;
    int cx = cs.cx == CW_USEDEFAULT ? 400 : std::max(cs.cx, 0);
    int cy = cs.cy == CW_USEDEFAULT ? 300 : std::max(cs.cy, 0);
    widget->setGeometry(x, y, cx, cy);
    if (!child)
        widget->setWindowTitle(FromGbk(record->text));
    if (cs.style & WS_DISABLED)
        widget->setEnabled(false);
    AttachWindowEvents(record);

    const LRESULT created = DispatchToWindow(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
    record = RecordOf(hwnd);
    if (!record)
        return false;
    // A refusal runs the full destruction, so the object still gets WM_DESTROY and WM_NCDESTROY
    // and is untied from the record.
    if (created == -1) {
        DestroyWindowRecord(hwnd);
        return false;
    }
    record->created = true;
    SyncGeometryMessages(record);
    record = RecordOf(hwnd);
    if (!record)
        return false;
    if (!record->native)
        InvalidateRecord(record, nullptr, true);
    if (cs.style & WS_VISIBLE) {
        if (cs.dwExStyle & WS_EX_NOACTIVATE)
            widget->setAttribute(Qt::WA_ShowWithoutActivating);
        widget->show();
    } else {
        widget->hide();
    }
    if (!child)
        PublishTopLevelWindows();
    return true;
}

bool DestroyWindowRecord(HWND hWnd)
{
    WindowRecord *record = CheckedRecordOf(hWnd);
    if (!record)
        return false;
    // A handler that destroys the window again during its own destruction gets success without a
    // second round.
    if (record->destroying)
        return true;
    record->destroying = true;
    if (QWidget *w = record->widget) {
        if (w->isWindow())
            w->hide();
        if (QWidget::mouseGrabber() == w)
            w->releaseMouse();
    }
    // The window hears WM_DESTROY before its owned windows and children go, and WM_NCDESTROY after
    // them.
    DispatchToWindow(hWnd, WM_DESTROY, 0, 0);
    // Both loops run over copies, so nested calls can retire windows meanwhile; a handle that is
    // already stale just returns false.
    for (HWND owned : OwnedWindows(hWnd))
        DestroyWindowRecord(owned);
    for (HWND child : ChildWindows(hWnd))
        DestroyWindowRecord(child);
    KillWindowTimers(hWnd);
    DispatchToWindow(hWnd, WM_NCDESTROY, 0, 0);

    record = RecordOf(hWnd);
    if (!record)
        return true;
    RetireWindowRecord(record);
    if (record->topLevel)
        PublishTopLevelWindows();
    // The handle is stale by now but the record still exists; what is needed after its deletion is
    // copied out here.
    CWnd *wnd = record->wnd;
    CWnd *classWnd = record->classWnd;
    const bool ownsClass = record->ownsClassWnd;
    if (QWidget *w = record->widget) {
        if (record->events) {
            // Deletion is deferred because this may be running inside an event of this very
            // widget, with its filter still on the stack.
            w->removeEventFilter(record->events);
            record->events->deleteLater();
        }
        w->hide();
        w->deleteLater();
    }
    if (record->region)
        DeleteObject(record->region);
    if (wnd)
        BindWindowObject(wnd, nullptr);
    // The two objects differ when the window was subclassed, and then both have to be untied and
    // notified.
    if (classWnd && classWnd != wnd)
        BindWindowObject(classWnd, nullptr);
    delete record;
    // Nothing touches the objects after PostNcDestroy: it may delete them.
    if (wnd)
        WindowObjectDestroyed(wnd);
    if (classWnd && classWnd != wnd)
        WindowObjectDestroyed(classWnd);
    if (ownsClass && classWnd)
        DeleteWindowObject(classWnd);
    return true;
}

void DestroyAllWindows()
{
    // Top-level windows go first and take their children and owned windows along in the usual
    // order. The copied list may hold handles that went that way, hence the lookup; the second
    // pass takes whatever is left.
    for (HWND h : LiveWindows()) {
        WindowRecord *r = RecordOf(h);
        if (r && r->topLevel)
            DestroyWindowRecord(h);
    }
    for (HWND h : LiveWindows())
        DestroyWindowRecord(h);
}

}  // namespace platform
