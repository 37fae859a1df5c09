// The window functions of the Windows API over the window registry.
#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstring>

#include "gdi/GdiObjects.h"
#include "platform/Dbcs.h"
#include "qt/QtText.h"
#include "win32/DisplayMode.h"
#include "win32/Sync.h"
#include "win32/WindowChannel.h"
#include "window/WindowCore.h"
#include "window/WindowObject.h"
#include "window/WindowOps.h"
#include "window/WindowRecord.h"
#include "window/WindowScroll.h"
#include "win32/Gdi.h"

using namespace platform;

namespace {

// The desktop window's rectangle: the screen at the size of an applied
// display mode.
QRect ScreenRect() { return DesktopGeometry(false); }

// Needs a record with a widget; callers test HasWidget first.
QPoint ClientOrigin(const WindowRecord *record) { return record->widget->mapToGlobal(QPoint(0, 0)); }

bool HasWidget(WindowRecord *record) { return record && record->widget; }

// Answers a rectangle query: the desktop's rectangle from `ofScreen` given
// the screen, a window's from `ofWindow` given its record (one with a widget).
template <typename OfScreen, typename OfWindow>
BOOL QueryRect(HWND hWnd, LPRECT rect, OfScreen ofScreen, OfWindow ofWindow)
{
    if (!rect)
        return FALSE;
    // The desktop is recognised by its handle before any record is looked up, so `ofWindow` is not
    // called for it.
    if (hWnd == DesktopHandle()) {
        *rect = ofScreen(ScreenRect());
        return TRUE;
    }
    WindowRecord *r = CheckedRecordOf(hWnd);
    if (!HasWidget(r))
        return FALSE;
    *rect = ofWindow(r);
    return TRUE;
}

// Moves *point by the screen position of the window's client area: `sign`
// +1 from client to screen coordinates, -1 back. The desktop's client area
// is the screen.
BOOL MoveByClientOrigin(HWND hWnd, LPPOINT point, int sign)
{
    if (!point)
        return FALSE;
    if (hWnd == DesktopHandle())
        return TRUE;
    WindowRecord *r = CheckedRecordOf(hWnd);
    if (!HasWidget(r))
        return FALSE;
    // With the client area at (100, 50) on the screen, sign +1 turns (10, 10) into (110, 60) and
    // sign -1 turns that back.
    const QPoint origin = ClientOrigin(r);
    point->x += sign * origin.x();
    point->y += sign * origin.y();
    return TRUE;
}

// Copies `text` into the caller's buffer, cut to fit; its length.
int CopyText(LPSTR buffer, int maxCount, const std::string &text)
{
    // maxCount must be positive: a negative one would become a huge size in the cast. Both callers
    // check it before they get here.
    return static_cast<int>(CopyCut(buffer, static_cast<std::size_t>(maxCount), text.c_str()));
}

// Copies a text of another program's window (its title or class name);
// 0 without room or when the window is gone.
int CopyForeignText(HWND hWnd, LPSTR buffer, int maxCount, std::string ForeignWindow::*text)
{
    ForeignWindow foreign;
    if (!buffer || maxCount <= 0 || !QueryForeignWindow(hWnd, &foreign))
        return 0;
    return CopyText(buffer, maxCount, foreign.*text);
}

}  // namespace

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE, LPVOID param)
{
    // The instance handle is dropped here and plays no part in the creation.
    return CreateClassWindow(exStyle, className, windowName, style, x, y, width, height, parent, menu, param);
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height, HWND parent,
                  HMENU menu, HINSTANCE instance, LPVOID param)
{
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

BOOL IsWindow(HWND hWnd)
{
    ForeignWindow foreign;
    if (IsForeignHandle(hWnd))
        return QueryForeignWindow(hWnd, &foreign);
    return hWnd == DesktopHandle() || IsLiveWindow(hWnd);
}

BOOL IsWindowVisible(HWND hWnd)
{
    ForeignWindow foreign;
    if (IsForeignHandle(hWnd))
        return QueryForeignWindow(hWnd, &foreign) && foreign.visible;
    WindowRecord *r = CheckedRecordOf(hWnd);
    // Qt's isVisible is false for a shown child whose parent is hidden, so this depends on the
    // ancestors too, unlike the isHidden test in ShowWindow.
    return HasWidget(r) && r->widget->isVisible();
}

BOOL IsWindowEnabled(HWND hWnd)
{
    WindowRecord *r = CheckedRecordOf(hWnd);
    // Reads the window's own style bit; a disabled parent does not make its children count as
    // disabled here.
    return r && !(r->style & WS_DISABLED);
}

BOOL IsIconic(HWND hWnd)
{
    WindowRecord *r = CheckedRecordOf(hWnd);
    return HasWidget(r) && r->widget->isWindow() && r->widget->isMinimized();
}

BOOL IsZoomed(HWND hWnd)
{
    WindowRecord *r = CheckedRecordOf(hWnd);
    // ShowWindow may maximise through the display mode instead of Qt's maximised state, so both
    // have to be asked.
    return HasWidget(r) && r->widget->isWindow() && (r->widget->isMaximized() || MaximisedUnderDisplayMode(hWnd));
}

// Climbs from hWnd through its parents and stops at a top-level window, because GetParent answers
// with the owner there and an owned window is no child. A window is not its own child.
BOOL IsChild(HWND parent, HWND hWnd)
{
    WindowRecord *r = RecordOf(hWnd);
    while (r && !r->topLevel) {
        HWND up = GetParent(r->hwnd);
        if (up == parent)
            return TRUE;
        r = RecordOf(up);
    }
    return FALSE;
}

// Returns whether the window was shown before the call, not whether the call succeeded. Other
// programs' windows go through ShowForeignWindow; this program's get WM_SHOWWINDOW on a change,
// then the widget is changed, activated if the command asks for it, and its geometry messages are
// brought up to date.
BOOL ShowWindow(HWND hWnd, int cmdShow)
{
    bool foreignWasVisible = false;
    if (IsForeignHandle(hWnd))
        return ShowForeignWindow(hWnd, cmdShow, &foreignWasVisible) && foreignWasVisible;
    WindowRecord *r = CheckedRecordOf(hWnd);
    if (!HasWidget(r))
        return FALSE;
    QWidget *w = r->widget;
    // isHidden looks at the widget's own state, so a shown child inside a hidden parent counts as
    // visible and gets no second WM_SHOWWINDOW.
    const BOOL wasVisible = !w->isHidden();
    const bool show = cmdShow != SW_HIDE;
    if (show != static_cast<bool>(wasVisible)) {
        DispatchToWindow(hWnd, WM_SHOWWINDOW, show, 0);
        // The WM_SHOWWINDOW handler may have destroyed the window, so the record and widget
        // fetched before it cannot be relied on.
        if (!(r = RecordOf(hWnd)) || !r->widget)
            return wasVisible;
        w = r->widget;
    }
    const bool noActivate = cmdShow == SW_SHOWNA || cmdShow == SW_SHOWNOACTIVATE || cmdShow == SW_SHOWMINNOACTIVE;
    // Set on each call, also to false, so that an earlier no-activate command does not linger on
    // the widget.
    w->setAttribute(Qt::WA_ShowWithoutActivating, noActivate);
    switch (cmdShow) {
    case SW_HIDE: w->hide(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        // Minimising applies to top-level widgets; a child is simply shown.
        if (w->isWindow())
            w->showMinimized();
        else
            w->show();
        break;
    case SW_SHOWMAXIMIZED:
        // When MaximiseUnderDisplayMode returns true the widget just needs showing; calling
        // showMaximized as well would apply Qt's own maximised state. SW_RESTORE below follows the
        // same pattern.
        if (w->isWindow() && !MaximiseUnderDisplayMode(hWnd))
            w->showMaximized();
        else
            w->show();
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        if (w->isWindow() && !RestoreFromDisplayMode(hWnd))
            w->showNormal();
        else
            w->show();
        break;
    default: w->show(); break;
    }
    // SW_SHOWMINNOACTIVE needs no mention here, as noActivate already covers it.
    if (show && w->isWindow() && !noActivate && cmdShow != SW_SHOWMINIMIZED && cmdShow != SW_MINIMIZE)
        w->activateWindow();
    // Looked up once more, since hiding, showing or activating can run handlers that end the
    // window.
    if (WindowRecord *live = RecordOf(hWnd))
        SyncGeometryMessages(live);
    return wasVisible;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL repaint)
{
    WindowRecord *r = CheckedRecordOf(hWnd);
    if (!HasWidget(r))
        return FALSE;
    // Negative sizes are raised to 0: a width of -5 gives an empty widget.
    r->widget->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    SyncGeometryMessages(r);
    // The geometry messages may have destroyed the window, hence the new lookup before the
    // repaint.
    if (repaint && (r = RecordOf(hWnd)) && !r->native)
        InvalidateRecord(r, nullptr, true);
    return TRUE;
}

// Works in a fixed order: stacking, then position and size, then showing or hiding, then the
// repaint. Each part is skipped when its SWP_ flag says so, and the handle is looked up again
// before the repaint because the earlier steps can run window handlers.
BOOL SetWindowPos(HWND hWnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    WindowRecord *r = CheckedRecordOf(hWnd);
    if (!HasWidget(r))
        return FALSE;
    QWidget *w = r->widget;
    if (!(flags & SWP_NOZORDER)) {
        if (w->isWindow() && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)) {
            const bool top = insertAfter == HWND_TOPMOST;
            const bool visible = !w->isHidden();
            // Changing a window flag makes Qt hide the widget, so the flag is left alone when it
            // already matches, and a window that was showing is shown again, without activation.
            if (top != static_cast<bool>(w->windowFlags() & Qt::WindowStaysOnTopHint)) {
                w->setWindowFlag(Qt::WindowStaysOnTopHint, top);
                if (visible) {
                    w->setAttribute(Qt::WA_ShowWithoutActivating, true);
                    w->show();
                }
            }
            // Keeps the stored extended style in step with the Qt flag, since GetWindowLongPtr
            // reports the stored one.
            r->exStyle = top ? (r->exStyle | WS_EX_TOPMOST) : (r->exStyle & ~WS_EX_TOPMOST);
            w->raise();
        } else if (insertAfter == HWND_TOP) {
            w->raise();
        } else if (insertAfter == HWND_BOTTOM) {
            w->lower();
        } else if (WindowRecord *other = RecordOf(insertAfter)) {
            // Qt can stack a widget only under a sibling; a window with another parent leaves the
            // order as it is.
            if (other->widget && other->widget->parentWidget() == w->parentWidget())
                w->stackUnder(other->widget);
        }
    }
    // Move and resize are merged into one rectangle so that Qt gets a single geometry change. With
    // SWP_NOSIZE, (10, 20) applied to a 300x200 window gives (10, 20, 300, 200).
    QRect g = w->geometry();
    if (!(flags & SWP_NOMOVE))
        g.moveTo(x, y);
    if (!(flags & SWP_NOSIZE))
        g.setSize(QSize(std::max(cx, 0), std::max(cy, 0)));
    if (g != w->geometry())
        w->setGeometry(g);
    SyncGeometryMessages(r);
    // SWP_SHOWWINDOW wins when both it and SWP_HIDEWINDOW are given.
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hWnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    else if (flags & SWP_HIDEWINDOW)
        ShowWindow(hWnd, SW_HIDE);
    if ((r = RecordOf(hWnd)) && !(flags & SWP_NOREDRAW) && !r->native && !(flags & (SWP_NOSIZE)))
        InvalidateRecord(r, nullptr, true);
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT rect)
{
    return QueryRect(
        hWnd, rect,
        [](const QRect &s) {
            return RECT{0, 0, s.width(), s.height()};
        },
        [](WindowRecord *r) {
            // The vertical scroll bar takes its room from inside the widget: a width of 300 with a
            // bar of 16 leaves a client width of 284.
            return RECT{0, 0, r->widget->width() - VerticalBarWidth(r), r->widget->height()};
        });
}

BOOL GetWindowRect(HWND hWnd, LPRECT rect)
{
    return QueryRect(
        hWnd, rect,
        [](const QRect &s) {
            // QRect::right() is the last column inside, while a RECT's right edge lies just past
            // it: 800 wide from 0 gives right() 799 and a RECT right of 800.
            return RECT{s.left(), s.top(), s.right() + 1, s.bottom() + 1};
        },
        [](WindowRecord *r) {
            QWidget *w = r->widget;
            QRect g;
            if (w->isWindow()) {
                // A top-level window is measured with its frame; a child has none, so its widget
                // size at its screen position is used.
                g = w->frameGeometry();
                // Until Qt has created the native window there is no real frame to measure, so the
                // plain geometry stands in.
                if (!w->isVisible() && !w->testAttribute(Qt::WA_WState_Created))
                    g = w->geometry();
            } else {
                g = QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
            }
            return RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
        });
}

BOOL SetWindowText(HWND hWnd, LPCSTR text)
{
    if (!CheckedRecordOf(hWnd))
        return FALSE;
    // Sent as a message, so the window's own handler decides what happens to the text and what is
    // returned. A null text is sent as an empty one.
    return static_cast<BOOL>(SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")));
}

int GetWindowText(HWND hWnd, LPSTR buffer, int maxCount)
{
    // Emptied up front, so a caller that ignores the result still finds a terminated string after
    // the early returns below.
    if (buffer && maxCount > 0)
        buffer[0] = '\0';
    if (IsForeignHandle(hWnd))
        return CopyForeignText(hWnd, buffer, maxCount, &ForeignWindow::text);
    if (!CheckedRecordOf(hWnd) || !buffer || maxCount <= 0)
        return 0;
    return static_cast<int>(
        SendMessage(hWnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hWnd)
{
    ForeignWindow foreign;
    if (IsForeignHandle(hWnd))
        return QueryForeignWindow(hWnd, &foreign) ? static_cast<int>(foreign.text.size()) : 0;
    if (!CheckedRecordOf(hWnd))
        return 0;
    return static_cast<int>(SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

int GetClassName(HWND hWnd, LPSTR buffer, int maxCount)
{
    if (IsForeignHandle(hWnd))
        return CopyForeignText(hWnd, buffer, maxCount, &ForeignWindow::className);
    WindowRecord *r = CheckedRecordOf(hWnd);
    if (!r || !buffer || maxCount <= 0)
        return 0;
    // Read straight from the record, with no message sent, unlike the window text.
    return CopyText(buffer, maxCount, r->className);
}

// Returns whether the window was disabled before the call, so FALSE can mean either that it was
// enabled or that there was no usable window.
BOOL EnableWindow(HWND hWnd, BOOL enable)
{
    WindowRecord *r = CheckedRecordOf(hWnd);
    if (!HasWidget(r))
        return FALSE;
    const BOOL wasDisabled = (r->style & WS_DISABLED) != 0;
    // Equal values mean a real change: enable TRUE on a disabled window, or FALSE on an enabled
    // one. Otherwise neither the widget nor WM_ENABLE is touched.
    if (static_cast<bool>(enable) == static_cast<bool>(wasDisabled)) {
        // Style and widget change before WM_ENABLE goes out, so a handler that asks
        // IsWindowEnabled gets the new state.
        r->style = enable ? (r->style & ~WS_DISABLED) : (r->style | WS_DISABLED);
        r->widget->setEnabled(enable != FALSE);
        DispatchToWindow(hWnd, WM_ENABLE, enable != FALSE, 0);
    }
    return wasDisabled;
}

BOOL DestroyWindow(HWND hWnd)
{
    // A window with a CWnd attached is destroyed through that object; the others go by their
    // record.
    if (CWnd *wnd = WindowObjectOf(hWnd))
        return DestroyWindowObject(wnd);
    return DestroyWindowRecord(hWnd) ? TRUE : FALSE;
}

BOOL InvalidateRect(HWND hWnd, LPCRECT rect, BOOL erase)
{
    // A null handle invalidates the whole of each live window of this program.
    if (!hWnd) {
        for (HWND h : LiveWindows())
            InvalidateRecord(RecordOf(h), nullptr, erase);
        return TRUE;
    }
    WindowRecord *r = CheckedRecordOf(hWnd);
    if (!r)
        return FALSE;
    // A native window gets a full Qt update; `rect` and `erase` are not used for it.
    if (r->native) {
        if (r->widget)
            r->widget->update();
        return TRUE;
    }
    InvalidateRecord(r, rect, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hWnd, LPCRECT rect)
{
    WindowRecord *r = CheckedRecordOf(hWnd);
    if (!r)
        return FALSE;
    // Takes the area out of the pending region without painting. A null rect clears it entirely.
    if (rect)
        r->invalid -= QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    else
        r->invalid = QRegion();
    return TRUE;
}

BOOL UpdateWindow(HWND hWnd)
{
    WindowRecord *r = CheckedRecordOf(hWnd);
    if (!HasWidget(r))
        return FALSE;
    // repaint() paints before it returns. It gets the bounding box, so two small areas in opposite
    // corners repaint everything between them. A window that is not visible keeps its invalid
    // region for later.
    if (!r->invalid.isEmpty() && r->widget->isVisible())
        r->widget->repaint(r->invalid.boundingRect());
    return TRUE;
}

// Marks first and paints last: the window's area is invalidated or validated, then the children,
// and the immediate repaint follows once the marking is done.
BOOL RedrawWindow(HWND hWnd, LPCRECT rect, HRGN region, UINT flags)
{
    WindowRecord *r = CheckedRecordOf(hWnd);
    if (!r)
        return FALSE;
    RECT area{};
    const RECT *target = rect;
    // `rect` wins over `region`. A region is reduced to its bounding box, so an L-shaped one
    // affects its empty corner as well.
    if (!rect && region) {
        const QRect b = RegionOf(region).boundingRect();
        area = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
        target = &area;
    }
    if (flags & RDW_INVALIDATE)
        InvalidateRect(hWnd, target, (flags & RDW_ERASE) != 0);
    if (flags & RDW_VALIDATE)
        ValidateRect(hWnd, target);
    if (flags & RDW_ALLCHILDREN) {
        // Children are marked whole, as the parent's rectangle is in other coordinates.
        // RDW_UPDATENOW is removed for them so that the pass below does that painting.
        for (HWND child : ChildWindows(hWnd))
            RedrawWindow(child, nullptr, nullptr, flags & ~RDW_UPDATENOW);
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        UpdateWindow(hWnd);
        if (flags & RDW_ALLCHILDREN) {
            for (HWND child : ChildWindows(hWnd))
                UpdateWindow(child);
        }
    }
    return TRUE;
}

namespace {
// Just a handle, which may outlive its window; GetFocus looks up its record before answering with
// it.
HWND g_lastFocus = nullptr;
}

HWND SetFocus(HWND hWnd)
{
    HWND previous = GetFocus();
    if (!hWnd)
        return previous;
    WindowRecord *r = CheckedRecordOf(hWnd);
    if (!HasWidget(r))
        return nullptr;
    QWidget *w = r->widget;
    // ClickFocus lets the widget take the focus without making it a stop for the Tab key.
    if (w->focusPolicy() == Qt::NoFocus)
        w->setFocusPolicy(Qt::ClickFocus);
    w->setFocus(Qt::OtherFocusReason);
    // Remembered even if Qt cannot give the focus yet, because GetFocus falls back to it.
    g_lastFocus = hWnd;
    return previous;
}

HWND GetFocus()
{
    if (QWidget *w = QApplication::focusWidget()) {
        // The focused widget may have no handle of its own; the search then goes on to the
        // remembered window.
        if (HWND h = HandleOfWidget(w))
            return h;
    }
    // The window that last took the focus while its top-level window is not active
    // (a display without a window manager never activates it).
    if (WindowRecord *r = RecordOf(g_lastFocus)) {
        if (r->widget && r->widget->isVisible())
            return g_lastFocus;
    }
    return nullptr;
}

HWND GetParent(HWND hWnd)
{
    WindowRecord *r = CheckedRecordOf(hWnd);
    if (!HasWidget(r))
        return nullptr;
    // A top-level window answers with its owner, which may be gone by now while its handle is
    // still stored.
    if (r->topLevel)
        return IsLiveWindow(r->owner) ? r->owner : nullptr;
    return HandleOfWidget(r->widget->parentWidget());
}

// Returns the former parent, or for a top-level window its former owner. The new parent is checked
// before anything changes, so a bad one leaves the window where it was.
HWND SetParent(HWND child, HWND newParent)
{
    WindowRecord *r = CheckedRecordOf(child);
    if (!HasWidget(r))
        return nullptr;
    HWND old = GetParent(child);
    QWidget *parentWidget = nullptr;
    if (newParent) {
        WindowRecord *p = CheckedRecordOf(newParent);
        if (!HasWidget(p))
            return nullptr;
        parentWidget = p->widget;
    }
    QWidget *w = r->widget;
    // Qt's setParent hides the widget and resets its position, so both are saved here and put back
    // at the end.
    const bool visible = !w->isHidden();
    const QPoint pos = w->pos();
    // Three cases: a top-level window with WS_CHILD becomes a real child of the new parent;
    // another top-level window stays one and just changes its owner; a child moves to the new
    // parent, or becomes top-level when there is none.
    if (r->topLevel && parentWidget && (r->style & WS_CHILD)) {
        r->topLevel = false;
        w->setParent(parentWidget, Qt::Widget);
    } else if (r->topLevel) {
        r->owner = newParent;
        w->setParent(parentWidget, w->windowFlags());
    } else {
        w->setParent(parentWidget, parentWidget ? Qt::Widget : Qt::Window);
        r->topLevel = parentWidget == nullptr;
    }
    w->move(pos);
    if (visible)
        w->show();
    return old;
}

HWND GetDlgItem(HWND dialog, int id)
{
    if (!CheckedRecordOf(dialog))
        return nullptr;
    for (HWND child : ChildWindows(dialog)) {
        WindowRecord *c = RecordOf(child);
        // Ids are compared as 16-bit words, so a child created with id -1 is found by 65535 too.
        if (c && static_cast<int>(static_cast<WORD>(c->id)) == static_cast<int>(static_cast<WORD>(id)))
            return child;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hWnd)
{
    WindowRecord *r = CheckedRecordOf(hWnd);
    return r ? static_cast<int>(r->id) : 0;
}

HWND GetDesktopWindow() { return DesktopHandle(); }

HWND GetTopWindow(HWND hWnd)
{
    const auto children = ChildWindows(hWnd);
    // Takes the last child as the topmost, so it relies on ChildWindows listing them from bottom
    // to top.
    return children.empty() ? nullptr : children.back();
}

namespace {
// A null class or title matches anything, and so does a class given as an atom instead of a
// string. Class names are compared without regard to case, titles exactly.
bool WindowMatches(const std::string &windowClass, const std::string &text, LPCSTR className, LPCSTR windowName)
{
    if (className && !IS_INTRESOURCE(className) && CompareNoCase(windowClass, className) != 0)
        return false;
    return !windowName || text == windowName;
}
}  // namespace

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD processId)
{
    DWORD process = 0;
    ForeignWindow foreign;
    // For a handle that is no window the process stays 0, which is both returned and written to
    // *processId, with the last error set.
    if (IsForeignHandle(hWnd) ? QueryForeignWindow(hWnd, &foreign) : IsLiveWindow(hWnd))
        process = IsForeignHandle(hWnd) ? foreign.processId : GetCurrentProcessId();
    else
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    if (processId)
        *processId = process;
    // The UI thread is the first thread, whose id is the process's.
    return process;
}

// This program's windows first, then those of the user's other programs.
HWND FindWindow(LPCSTR className, LPCSTR windowName)
{
    for (HWND h : LiveWindows()) {
        WindowRecord *r = RecordOf(h);
        // Child windows are passed over even when their class and title match.
        if (r && r->topLevel && WindowMatches(r->className, r->text, className, windowName))
            return h;
    }
    for (const ForeignWindow &w : ForeignWindows()) {
        if (WindowMatches(w.className, w.text, className, windowName))
            return w.hwnd;
    }
    return nullptr;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc)
        return FALSE;
    for (HWND h : LiveWindows()) {
        // The callback may destroy windows later in the list, so each handle's record is looked up
        // when its turn comes.
        WindowRecord *r = RecordOf(h);
        if (r && r->topLevel && !proc(h, lParam))
            return TRUE;
    }
    for (const ForeignWindow &w : ForeignWindows()) {
        if (!proc(w.hwnd, lParam))
            break;
    }
    return TRUE;
}

namespace {
// Visits depth first, a window before its own children. False from the callback travels up through
// the recursion and ends the whole walk.
bool EnumDescendants(HWND parent, WNDENUMPROC proc, LPARAM lParam)
{
    for (HWND child : ChildWindows(parent)) {
        // An earlier callback may have destroyed this window after the list was made.
        if (!IsLiveWindow(child))
            continue;
        if (!proc(child, lParam))
            return false;
        if (!EnumDescendants(child, proc, lParam))
            return false;
    }
    return true;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc || !CheckedRecordOf(parent))
        return FALSE;
    EnumDescendants(parent, proc, lParam);
    return TRUE;
}

BOOL SetForegroundWindow(HWND hWnd)
{
    WindowRecord *r = CheckedRecordOf(hWnd);
    if (!HasWidget(r))
        return FALSE;
    // A child handle brings its whole top-level window to the front.
    QWidget *top = r->widget->window();
    top->raise();
    top->activateWindow();
    return TRUE;
}

HWND GetForegroundWindow() { return HandleOfWidget(QApplication::activeWindow()); }

HWND SetActiveWindow(HWND hWnd)
{
    // Read before the activation, which would otherwise make this the new window.
    HWND previous = GetActiveWindow();
    WindowRecord *r = CheckedRecordOf(hWnd);
    if (!HasWidget(r))
        return nullptr;
    r->widget->window()->activateWindow();
    return previous;
}

HWND GetActiveWindow() { return HandleOfWidget(QApplication::activeWindow()); }

BOOL BringWindowToTop(HWND hWnd)
{
    WindowRecord *r = CheckedRecordOf(hWnd);
    if (!HasWidget(r))
        return FALSE;
    r->widget->raise();
    // A child is raised among its siblings without activating its top-level window.
    if (r->widget->isWindow())
        r->widget->activateWindow();
    return TRUE;
}

BOOL FlashWindow(HWND hWnd, BOOL invert)
{
    WindowRecord *r = CheckedRecordOf(hWnd);
    if (!HasWidget(r))
        return FALSE;
    // Qt's alert asks for the user's attention and has no effect on a window that is already
    // active.
    if (invert)
        QApplication::alert(r->widget->window());
    return FALSE;
}

LONG_PTR GetWindowLongPtr(HWND hWnd, int index)
{
    WindowRecord *r = CheckedRecordOf(hWnd);
    if (!r)
        return 0;
    switch (index) {
    // SetWindowLongPtr strips WS_VISIBLE from the stored style, so the style is read through
    // CurrentStyle instead of straight from the record.
    case GWL_STYLE: return static_cast<LONG_PTR>(CurrentStyle(r));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(r->exStyle);
    case GWL_ID: return static_cast<LONG_PTR>(r->id);
    case GWL_USERDATA: return r->userData;
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(GetParent(hWnd));
    case DWL_MSGRESULT: return r->dialog ? r->msgResult : 0;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

// Stores the value and carries changed style bits over to the widget through the same functions a
// program would call, so their messages are sent as well. The old value is returned, so 0 can mean
// a failure or an old value of 0.
LONG_PTR SetWindowLongPtr(HWND hWnd, int index, LONG_PTR value)
{
    WindowRecord *r = CheckedRecordOf(hWnd);
    if (!r)
        return 0;
    const LONG_PTR old = GetWindowLongPtr(hWnd, index);
    switch (index) {
    case GWL_STYLE: {
        const DWORD style = static_cast<DWORD>(value);
        const DWORD before = CurrentStyle(r);
        // WS_VISIBLE is left out of the stored style; the ShowWindow call below acts on it.
        r->style = style & ~WS_VISIBLE;
        if ((style ^ before) & WS_DISABLED) {
            // The old WS_DISABLED bit is put back first. EnableWindow compares against it and
            // would otherwise see no change, skipping both the widget and WM_ENABLE. Disabling an
            // enabled window thus clears the bit here and EnableWindow(FALSE) sets it.
            r->style = (r->style & ~WS_DISABLED) | (before & WS_DISABLED);
            EnableWindow(hWnd, !(style & WS_DISABLED));
            // The WM_ENABLE handler may have destroyed the window; the steps below test for that.
            r = RecordOf(hWnd);
        }
        if (r && r->widget && r->topLevel && ((style ^ before) & WS_CAPTION)) {
            const bool visible = !r->widget->isHidden();
            // WS_CAPTION consists of two bits, so both must be set for a title bar; WS_BORDER
            // alone gives a frameless window. Changing the flag hides the widget, hence the show()
            // after it.
            r->widget->setWindowFlag(Qt::FramelessWindowHint, (style & WS_CAPTION) != WS_CAPTION);
            if (visible)
                r->widget->show();
        }
        // SW_SHOWNA, so that a change of style does not activate the window.
        if (r && ((style ^ before) & WS_VISIBLE))
            ShowWindow(hWnd, (style & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
        break;
    }
    case GWL_EXSTYLE: {
        const DWORD ex = static_cast<DWORD>(value);
        const DWORD before = r->exStyle;
        r->exStyle = ex;
        if (r->widget && r->topLevel && ((ex ^ before) & WS_EX_TOPMOST)) {
            r->exStyle = before;
            SetWindowPos(hWnd, (ex & WS_EX_TOPMOST) ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        break;
    }
    case GWL_ID: r->id = static_cast<UINT>(value); break;
    case GWL_USERDATA: r->userData = value; break;
    case DWL_MSGRESULT: r->msgResult = value; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
    return old;
}

LONG GetWindowLong(HWND hWnd, int index) { return static_cast<LONG>(GetWindowLongPtr(hWnd, index)); }
LONG SetWindowLong(HWND hWnd, int index, LONG value)
{
    // Style words are unsigned on the wire; keep their high bits as they are.
    const LONG_PTR wide = (index == GWL_STYLE || index == GWL_EXSTYLE)
                              ? static_cast<LONG_PTR>(static_cast<DWORD>(value))
                              : static_cast<LONG_PTR>(value);
    return static_cast<LONG>(SetWindowLongPtr(hWnd, index, wide));
}

int SetWindowRgn(HWND hWnd, HRGN region, BOOL redraw)
{
    WindowRecord *r = CheckedRecordOf(hWnd);
    if (!HasWidget(r))
        return 0;
    if (region) {
        const QRegion mask = RegionOf(region);
        r->widget->setMask(mask);
    } else {
        r->widget->clearMask();
    }
    // The window owns the region from now on, as the caller handed it over.
    if (r->region && r->region != region)
        DeleteObject(r->region);
    // Kept for GetWindowRgn. Passing the region already held deletes nothing, and null leaves the
    // window without one.
    r->region = region;
    if (redraw)
        r->widget->update();
    return 1;
}

int GetWindowRgn(HWND hWnd, HRGN region)
{
    WindowRecord *r = CheckedRecordOf(hWnd);
    if (!r || !r->region || !region)
        return 0;
    // Copies the shape into the caller's region, so the handle the window owns is not given out.
    return CombineRgn(region, r->region, nullptr, RGN_COPY);
}

BOOL ScreenToClient(HWND hWnd, LPPOINT point) { return MoveByClientOrigin(hWnd, point, -1); }

BOOL ClientToScreen(HWND hWnd, LPPOINT point) { return MoveByClientOrigin(hWnd, point, +1); }

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    // Null and the desktop both stand for screen coordinates, whose origin is (0, 0).
    QPoint a(0, 0), b(0, 0);
    if (from && from != DesktopHandle()) {
        WindowRecord *r = CheckedRecordOf(from);
        if (!HasWidget(r))
            return 0;
        a = ClientOrigin(r);
    }
    if (to && to != DesktopHandle()) {
        WindowRecord *r = CheckedRecordOf(to);
        if (!HasWidget(r))
            return 0;
        b = ClientOrigin(r);
    }
    // With `from` at (100, 50) and `to` at (30, 20) the shift is (70, 30), so the point (5, 5)
    // becomes (75, 35).
    const int dx = a.x() - b.x();
    const int dy = a.y() - b.y();
    // Null points skip the loop, and the shift is still returned.
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // The shift is packed as two 16-bit words, x in the low one; -5 is stored as 65531. A result
    // of 0 means failure or two equal origins.
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}
