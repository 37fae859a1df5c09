// Qt events -> window messages. One translator object sits on each window's
// widget as an event filter. Input events pass through PreTranslateMessage
// (target window up to its top-level window) and are then dispatched; a
// control's own widget sees the original event only when the message reached
// the default window procedure (see InputOrigin), so a subclass that eats a
// key or click really eats it.
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWindow>

#include "qt/QtText.h"
#include "window/WindowCore.h"
#include "window/WindowObject.h"
#include "window/WindowRecord.h"
#include "window/WindowScroll.h"
#include "window/WindowSurface.h"
#include "win32/Gdi.h"

namespace platform {
namespace {

// Qt leaves the button being released out of buttons(), so these flags show the state after the
// event: letting go of the left button with Shift held gives MK_SHIFT alone.
UINT MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    UINT flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

// Each coordinate keeps its low 16 bits, so a negative one travels as two's complement: x = -5 is
// packed as 0xFFFB, and the receiver has to sign-extend it to get -5 back.
LPARAM PackPoint(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// Key event identity: an unhandled key event travels up the widget parents;
// only its first receiver turns it into messages.
thread_local const QEvent *t_lastKey = nullptr;
// The address alone cannot identify an event, since a later one may be built at the same place;
// the timestamp tells the two apart.
thread_local ulong t_lastKeyStamp = 0;

// Runs one message through the pre-translate walk and the dispatch, and works out from both
// whether Qt may still deliver the event. The record must be live on entry and is not read once
// handlers run, because they may destroy the window.
bool SendInput(WindowRecord *record, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Returns true when the Qt event is consumed.
    InputOrigin origin{record->hwnd, message, false};
    // Dispatch can nest, for instance when a handler runs a modal loop, and each level keeps its
    // origin on its own stack. The outer pointer is put back before returning so that it never
    // refers to a dead local.
    InputOrigin *saved = CurrentInputOrigin();
    SetCurrentInputOrigin(&origin);
    MSG msg{record->hwnd, message, wParam, lParam, 0, {0, 0}};
    const bool eaten = WalkPreTranslate(msg);
    if (!eaten)
        DispatchToWindow(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    SetCurrentInputOrigin(saved);
    // passToWidget starts out false, so a dispatched message counts as consumed unless something
    // sets the flag during the dispatch.
    return eaten || !origin.passToWidget;
}

class WindowEvents : public QObject {
public:
    WindowEvents(HWND hWnd, QObject *parent) : QObject(parent), m_hWnd(hWnd) {}

    // The result follows Qt's filter contract: true stops the event, false lets the widget handle
    // it too. State changes such as focus, size and visibility return false so that Qt's own
    // handling still runs, while input returns what its helper decided.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        WindowRecord *record = RecordOf(m_hWnd);
        // Until WM_CREATE is done, events are left to Qt, including those from the initial
        // setGeometry; CreateWindowFor calls SyncGeometryMessages afterwards to make up for them.
        // The destroying test likewise keeps the hide during destruction from producing messages.
        if (!record || record->destroying || watched != record->widget.data() || !record->created)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: return Mouse(record, static_cast<QMouseEvent *>(event));
        case QEvent::Wheel: return Wheel(record, static_cast<QWheelEvent *>(event));
        case QEvent::KeyPress:
        case QEvent::KeyRelease: return Key(record, static_cast<QKeyEvent *>(event));
        case QEvent::InputMethod: return InputMethod(record, static_cast<QInputMethodEvent *>(event));
        case QEvent::Enter: record->mouseInside = true; return false;
        case QEvent::Leave:
            record->mouseInside = false;
            if (record->trackLeave) {
                // Leave tracking is one-shot. The flag is cleared before the dispatch so that a
                // handler which asks for tracking again keeps its new request.
                record->trackLeave = false;
                DispatchToWindow(m_hWnd, WM_MOUSELEAVE, 0, 0);
            }
            return false;
        case QEvent::FocusIn: DispatchToWindow(m_hWnd, WM_SETFOCUS, 0, 0); return false;
        case QEvent::FocusOut: DispatchToWindow(m_hWnd, WM_KILLFOCUS, 0, 0); return false;
        case QEvent::Resize:
            if (!record->native)
                InvalidateRecord(record, nullptr, true);
            PlaceWindowScrollBar(record);
            SyncGeometryMessages(record);
            return false;
        case QEvent::Move: SyncGeometryMessages(record); return false;
        // Sends WM_SIZE even if the numbers are unchanged, as they can be on minimizing, where
        // SyncGeometryMessages would compare equal sizes and stay silent. lastSize is not touched
        // here.
        case QEvent::WindowStateChange: {
            QWidget *w = record->widget;
            UINT type = SIZE_RESTORED;
            if (w->isMinimized())
                type = SIZE_MINIMIZED;
            else if (w->isMaximized())
                type = SIZE_MAXIMIZED;
            DispatchToWindow(m_hWnd, WM_SIZE, type, MAKELPARAM(w->width() - VerticalBarWidth(record), w->height()));
            return false;
        }
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            // Qt passes activation changes on to child widgets as well, so the test keeps
            // WM_ACTIVATE to the top-level window.
            if (record->topLevel)
                DispatchToWindow(m_hWnd, WM_ACTIVATE, event->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE,
                                 0);
            return false;
        case QEvent::Show:
        case QEvent::Hide:
            if (record->topLevel)
                PublishTopLevelWindows();
            return false;
        case QEvent::Close:
            // A close event starts out accepted, and Qt would hide the widget even though the
            // filter stops it. Ignoring it leaves the window up until the WM_CLOSE handling
            // destroys it.
            event->ignore();
            DispatchToWindow(m_hWnd, WM_CLOSE, 0, 0);
            return true;
        case QEvent::Paint:
            // The messages run first; the false result below then lets the widget's own paint
            // event follow.
            if (!record->native)
                Paint(record, static_cast<QPaintEvent *>(event)->rect());
            return false;
        case QEvent::ContextMenu: return !record->native;
        default: return false;
        }
    }

private:
    bool Mouse(WindowRecord *record, QMouseEvent *e)
    {
        const QPoint pos = e->position().toPoint();
        const QPoint global = e->globalPosition().toPoint();
        // During a drag the mouse moves or resizes the window and sends no messages. The release
        // that ends the drag is swallowed too, so no WM_LBUTTONUP follows the non-client press.
        if (record->dragMode) {
            ContinueDrag(record, e, global);
            return true;
        }
        const UINT flags = MouseKeyFlags(e->buttons(), e->modifiers());
        UINT message = 0;
        const Qt::MouseButton button = e->button();
        switch (e->type()) {
        case QEvent::MouseMove: message = WM_MOUSEMOVE; break;
        case QEvent::MouseButtonPress:
            message = button == Qt::RightButton    ? WM_RBUTTONDOWN
                      : button == Qt::MiddleButton ? WM_MBUTTONDOWN
                                                   : WM_LBUTTONDOWN;
            break;
        case QEvent::MouseButtonRelease:
            message = button == Qt::RightButton    ? WM_RBUTTONUP
                      : button == Qt::MiddleButton ? WM_MBUTTONUP
                                                   : WM_LBUTTONUP;
            break;
        default:
            message = button == Qt::RightButton    ? WM_RBUTTONDBLCLK
                      : button == Qt::MiddleButton ? WM_MBUTTONDBLCLK
                                                   : WM_LBUTTONDBLCLK;
            break;
        }
        // Skinned windows answer WM_NCHITTEST with caption and border codes;
        // a press there is a non-client press (window move or resize).
        if (!record->native && message == WM_LBUTTONDOWN && record->wnd &&
            WindowObjectHandles(record->wnd, WM_NCHITTEST)) {
            const LRESULT hit = DispatchToWindow(record->hwnd, WM_NCHITTEST, 0, PackPoint(global.x(), global.y()));
            // HTCLIENT (1) and codes up to HTNOWHERE (0), such as HTTRANSPARENT (-1), continue as
            // an ordinary client press. HTCAPTION (2) or HTLEFT (10) becomes WM_NCLBUTTONDOWN
            // instead, with screen coordinates.
            if (hit != HTCLIENT && hit > HTNOWHERE) {
                DispatchToWindow(record->hwnd, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit),
                                 PackPoint(global.x(), global.y()));
                return true;
            }
        }
        if (message == WM_MOUSEMOVE && !record->native)
            DispatchToWindow(record->hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(record->hwnd),
                             MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        // Copied out because a handler may destroy the window and free the record. A handle that
        // has gone stale counts as consumed, which keeps Qt from giving the event to a destroyed
        // window's widget.
        HWND hwnd = record->hwnd;
        const bool consumed = SendInput(record, message, flags, PackPoint(pos.x(), pos.y()));
        if (!RecordOf(hwnd))
            return true;
        return consumed;
    }

    bool Wheel(WindowRecord *record, QWheelEvent *e)
    {
        // WM_MOUSEWHEEL carries screen coordinates, unlike the button and move messages, which
        // carry client ones.
        const QPoint global = e->globalPosition().toPoint();
        const int delta = e->angleDelta().y();
        // A purely horizontal scroll has no vertical delta and sends no message; a host widget
        // swallows it, a control's own widget still gets it.
        if (delta == 0)
            return !record->native;
        const UINT flags = MouseKeyFlags(e->buttons(), e->modifiers());
        // The delta is a signed 16-bit value in the high word: one notch towards the user is -120
        // and is packed as 0xFF88.
        return SendInput(record, WM_MOUSEWHEEL, MAKEWPARAM(flags, static_cast<WORD>(static_cast<short>(delta))),
                         PackPoint(global.x(), global.y()));
    }

    bool Key(WindowRecord *record, QKeyEvent *e)
    {
        if (t_lastKey == e && t_lastKeyStamp == e->timestamp())
            return false;  // travelling up from a child that did not take it
        t_lastKey = e;
        t_lastKeyStamp = e->timestamp();
        const UINT vk = VirtualKeyFromQt(e->key(), e->modifiers());
        const bool alt = e->modifiers() & Qt::AltModifier;
        // Repeat count in the low word, scan code in bits 16 to 23, state bits on top. For scan
        // code 0x1E with count 1, a first press gives 0x001E0001, an auto-repeat 0x401E0001 and a
        // release 0xC01E0001.
        const LPARAM keyData = (e->count() & 0xFFFF) | (static_cast<LPARAM>(e->nativeScanCode() & 0xFF) << 16) |
                               (e->isAutoRepeat() ? (1 << 30) : 0) |
                               (e->type() == QEvent::KeyRelease ? static_cast<LPARAM>(0xC0000000u) : 0);
        HWND hwnd = record->hwnd;
        bool consumed = true;
        // Noted before any message goes out, so that handlers run with this key already recorded.
        if (vk)
            NoteKeyState(vk, e->type() == QEvent::KeyPress);
        if (e->type() == QEvent::KeyRelease) {
            if (vk)
                consumed = SendInput(record, alt ? WM_SYSKEYUP : WM_KEYUP, vk, keyData);
            return consumed;
        }
        if (vk)
            consumed = SendInput(record, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, keyData);
        const QString text = e->text();
        // Alt combinations send no WM_CHAR. The handle is checked again because the WM_KEYDOWN
        // handler may have destroyed the window.
        if (!text.isEmpty() && !alt && RecordOf(hwnd)) {
            // WM_CHAR carries GBK one byte at a time, so U+4E2D arrives as two messages, 0xD6 and
            // then 0xD0. Each byte looks the record up anew, as the previous one may have closed
            // the window.
            const std::string gbk = ToGbk(text);
            for (unsigned char byte : gbk) {
                WindowRecord *live = RecordOf(hwnd);
                if (!live)
                    break;
                // One message that was let through is enough to give the widget the Qt event.
                // SendInput stands before the && so that later bytes are still sent after such a
                // message.
                consumed = SendInput(live, WM_CHAR, byte, keyData) && consumed;
            }
        }
        return consumed;
    }

    bool InputMethod(WindowRecord *record, QInputMethodEvent *e)
    {
        const QString text = e->commitString();
        // Composition updates that commit nothing go to the widget untouched; only committed text
        // becomes WM_CHAR.
        if (text.isEmpty())
            return false;
        HWND hwnd = record->hwnd;
        bool consumed = true;
        for (unsigned char byte : ToGbk(text)) {
            WindowRecord *live = RecordOf(hwnd);
            if (!live)
                break;
            // No physical key stands behind committed text, so the key data is just a repeat count
            // of 1.
            consumed = SendInput(live, WM_CHAR, byte, 1) && consumed;
        }
        return consumed;
    }

    // Draws the pending update region, not the rectangle Qt exposes. When the window is merely
    // uncovered the region is empty and no message is sent, since the surface still holds the
    // picture.
    void Paint(WindowRecord *record, const QRect &rect)
    {
        HWND hwnd = record->hwnd;
        (void)rect;
        if (!ShownSurfaceOf(hwnd) || record->invalid.isEmpty() || record->inPaint)
            return;
        const QRect area = record->invalid.boundingRect();
        // Region and erase flag are taken and cleared before the dispatches, so whatever a handler
        // invalidates while painting is kept for the next paint. inPaint stops a nested paint
        // event from starting a second round.
        record->invalid = QRegion();
        record->inPaint = true;
        // QRect's right and bottom are inclusive, RECT's are exclusive: left 10 with width 50 has
        // right() 59 and is stored as 60.
        record->paintRect = RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
        const bool erase = record->eraseNeeded;
        record->eraseNeeded = false;
        if (erase) {
            HDC hdc = ::GetDC(hwnd);
            DispatchToWindow(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
            if (hdc)
                ::ReleaseDC(hwnd, hdc);
        }
        // The erase handler may have destroyed the window, and so may WM_PAINT; from here on the
        // record is reached only through a new lookup.
        if (RecordOf(hwnd))
            DispatchToWindow(hwnd, WM_PAINT, 0, 0);
        if (WindowRecord *live = RecordOf(hwnd))
            live->inPaint = false;
    }

    void ContinueDrag(WindowRecord *record, QMouseEvent *e, const QPoint &global)
    {
        QWidget *w = record->widget;
        // The button test also ends the drag if the release itself was missed: the next move
        // without the left button stops it.
        if (e->type() == QEvent::MouseButtonRelease || !(e->buttons() & Qt::LeftButton)) {
            record->dragMode = 0;
            w->releaseMouse();
            return;
        }
        // Each step starts from the geometry at the press and the total mouse travel, so rounding
        // or clamping in one step does not add up over the drag.
        const QPoint delta = global - record->dragStartGlobal;
        QRect g = record->dragStartGeometry;
        switch (record->dragMode) {
        case HTCAPTION: g.moveTopLeft(g.topLeft() + delta); break;
        case HTLEFT:
        case HTTOPLEFT:
        // The left edge stops near the minimum width: with right() 399 and a minimum of 100 it
        // goes no further than 299. Without the limit the window would be pushed to the right.
        case HTBOTTOMLEFT: g.setLeft(std::min(g.left() + delta.x(), g.right() - w->minimumWidth())); break;
        case HTRIGHT:
        case HTTOPRIGHT:
        case HTBOTTOMRIGHT: g.setRight(g.right() + delta.x()); break;
        default: break;
        }
        // Top and bottom are handled outside the switch because corners need both directions:
        // HTTOPLEFT has moved its left edge above and moves its top here.
        if (record->dragMode == HTTOP || record->dragMode == HTTOPLEFT || record->dragMode == HTTOPRIGHT)
            g.setTop(g.top() + delta.y());
        if (record->dragMode == HTBOTTOM || record->dragMode == HTBOTTOMLEFT || record->dragMode == HTBOTTOMRIGHT)
            g.setBottom(g.bottom() + delta.y());
        w->setGeometry(g);
    }

    // The handle is kept instead of the record, so an event that arrives after destruction finds
    // null and not freed memory.
    HWND m_hWnd;
};

}  // namespace

// record->widget must be set already. It becomes the translator's parent, so Qt frees the two
// together; record->events lets DestroyWindowRecord take the filter off earlier.
void AttachWindowEvents(WindowRecord *record)
{
    auto *events = new WindowEvents(record->hwnd, record->widget);
    record->widget->installEventFilter(events);
    record->events = events;
}

// Tries the window system's own move or resize first, and otherwise sets the drag state that Mouse
// passes to ContinueDrag. Child windows are ignored.
void StartWindowDrag(WindowRecord *record, int hitTest)
{
    QWidget *w = record->widget;
    if (!w || !w->isWindow())
        return;
    if (QWindow *window = w->windowHandle()) {
        bool started = false;
        if (hitTest == HTCAPTION) {
            started = window->startSystemMove();
        } else {
            Qt::Edges edges;
            if (hitTest == HTLEFT || hitTest == HTTOPLEFT || hitTest == HTBOTTOMLEFT)
                edges |= Qt::LeftEdge;
            if (hitTest == HTRIGHT || hitTest == HTTOPRIGHT || hitTest == HTBOTTOMRIGHT)
                edges |= Qt::RightEdge;
            if (hitTest == HTTOP || hitTest == HTTOPLEFT || hitTest == HTTOPRIGHT)
                edges |= Qt::TopEdge;
            if (hitTest == HTBOTTOM || hitTest == HTBOTTOMLEFT || hitTest == HTBOTTOMRIGHT)
                edges |= Qt::BottomEdge;
            // A corner sets two edges, HTBOTTOMRIGHT giving right and bottom. A code that names no
            // border leaves the set empty, and no system resize is tried.
            if (edges)
                started = window->startSystemResize(edges);
        }
        // dragMode has to stay 0 once the system has taken over, or Mouse would treat the
        // following events as a drag of its own.
        if (started)
            return;
    }
    // No system move on this display: follow the mouse ourselves until the button goes up.
    record->dragMode = hitTest;
    record->dragStartGlobal = QCursor::pos();
    record->dragStartGeometry = w->geometry();
    // The grab keeps events coming when the pointer outruns the window. Qt lets only visible
    // widgets grab the mouse.
    if (w->isVisible() && QGuiApplication::platformName() != QLatin1String("offscreen"))
        w->grabMouse();
}

// Sends WM_MOVE and WM_SIZE only for what differs from the values last sent, so repeated calls do
// no harm. The impossible starting values in the record make the first call after creation send
// both.
void SyncGeometryMessages(WindowRecord *record)
{
    QWidget *w = record->widget;
    if (!w || !record->created || record->destroying)
        return;
    HWND hwnd = record->hwnd;
    // A top-level window reports where its client area starts on the screen, inside the frame; a
    // child reports its place within the parent.
    const QPoint pos = w->isWindow() ? w->mapToGlobal(QPoint(0, 0)) : w->pos();
    if (pos.x() != record->lastPos.x || pos.y() != record->lastPos.y) {
        // Stored before the dispatch, so a handler that moves the window and re-enters here is
        // compared with the position already announced. lastSize follows the same order.
        record->lastPos = POINT{pos.x(), pos.y()};
        DispatchToWindow(hwnd, WM_MOVE, 0, PackPoint(pos.x(), pos.y()));
    }
    // The WM_MOVE handler may have destroyed the window, so record and widget are both fetched
    // again.
    record = RecordOf(hwnd);
    if (!record || !record->widget)
        return;
    w = record->widget;
    // The client area: the widget less its own scroll bar while that shows.
    const int clientWidth = w->width() - VerticalBarWidth(record);
    if (clientWidth != record->lastSize.cx || w->height() != record->lastSize.cy) {
        record->lastSize = SIZE{clientWidth, w->height()};
        const UINT type = w->isMinimized() ? SIZE_MINIMIZED : w->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
        DispatchToWindow(hwnd, WM_SIZE, type, MAKELPARAM(clientWidth, w->height()));
    }
}

}  // namespace platform
