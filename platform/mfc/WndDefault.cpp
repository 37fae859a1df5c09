// The default window procedure: what a window does with a message no
// handler took.
#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cstring>

#include "mfc/Wnd.h"
#include "platform/Dbcs.h"
#include "qt/QtText.h"
#include "window/WindowCore.h"
#include "window/WindowObject.h"
#include "window/WindowOps.h"
#include "window/WindowRecord.h"
#include "window/WindowSurface.h"

namespace platform {
namespace {

// Both ranges are inclusive and cover client-area mouse messages and keyboard messages. Non-client
// mouse messages such as WM_NCLBUTTONDOWN lie outside them.
bool IsInputMessage(UINT message)
{
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || (message >= WM_KEYFIRST && message <= WM_KEYLAST);
}

// Fills the paint rectangle with the record's background colour, drawing into the window's surface
// image. A window without a surface is left alone.
void FillBackground(WindowRecord *record)
{
    QImage *surface = SurfaceOf(record->hwnd);
    if (!surface)
        return;
    const RECT r = PaintRectOf(record->hwnd);
    QPainter painter(surface);
    const COLORREF bg = record->background;
    // The right and bottom edges of a RECT are exclusive, so the differences are the size: left 10
    // and right 50 fill 40 columns, 10 to 49.
    painter.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top),
                     QColor(GetRValue(bg), GetGValue(bg), GetBValue(bg)));
}

LRESULT SysCommand(WindowRecord *record, WPARAM wParam)
{
    QWidget *w = record->widget;
    // The low four bits of a system command can carry extra data. A caption drag arrives as 0xF012
    // and must be masked to 0xF010 to match SC_MOVE.
    switch (wParam & 0xFFF0) {
    case SC_MINIMIZE:
        if (w && w->isWindow())
            w->showMinimized();
        break;
    case SC_MAXIMIZE:
        if (w && w->isWindow())
            w->showMaximized();
        break;
    case SC_RESTORE:
        if (w && w->isWindow())
            w->showNormal();
        break;
    // Posted, not sent, so the window is not destroyed while the current message is still using
    // its record.
    case SC_CLOSE: PostMessage(record->hwnd, WM_CLOSE, 0, 0); break;
    case SC_MOVE: StartWindowDrag(record, HTCAPTION); break;
    default: break;
    }
    return 0;
}

}  // namespace

LRESULT DefaultWindowProc(CWnd *wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Everything below relies on the record, so a null object or a handle without a record answers
    // 0 to any message.
    WindowRecord *record = wnd ? RecordOf(wnd->m_hWnd) : nullptr;
    if (!record)
        return 0;
    HWND hwnd = record->hwnd;

    if (IsInputMessage(message)) {
        InputOrigin *origin = CurrentInputOrigin();
        // Both the window and the message must match, because a handler may send other messages
        // while an input event is being dispatched. The switch below still runs after the flag is
        // set.
        if (origin && origin->hwnd == hwnd && origin->message == message)
            origin->passToWidget = true;
    }

    switch (message) {
    case WM_CLOSE: wnd->DestroyWindow(); return 0;
    case WM_ERASEBKGND:
        // Returning 0 reports the background as not erased; nothing is painted over a native
        // window here.
        if (record->native)
            return 0;
        FillBackground(record);
        return 1;
    case WM_PAINT:
    case WM_NCPAINT: return 0;
    case WM_SETTEXT: {
        const char *text = reinterpret_cast<const char *>(lParam);
        // A std::string cannot be assigned from a null pointer, so null text is stored as empty.
        record->text = text ? text : "";
        if (record->topLevel && record->widget) {
            record->widget->setWindowTitle(FromGbk(record->text));
            PublishTopLevelWindows();
        }
        return TRUE;
    }
    case WM_GETTEXT: {
        char *buffer = reinterpret_cast<char *>(lParam);
        // wParam is the buffer size; at 0 there is no room even for a terminator.
        if (!buffer || wParam == 0)
            return 0;
        return static_cast<LRESULT>(CopyCut(buffer, static_cast<std::size_t>(wParam), record->text.c_str()));
    }
    // Counts bytes, not characters: a two-byte GBK character adds 2.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(record->text.size());
    case WM_SETFONT:
        record->font = reinterpret_cast<HFONT>(wParam);
        if (lParam && record->widget)
            record->widget->update();
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(record->font);
    case WM_SETICON: {
        // The old handle is read before the slot is overwritten, because the sender gets the
        // previous icon back.
        HICON old = wParam ? record->bigIcon : record->smallIcon;
        (wParam ? record->bigIcon : record->smallIcon) = reinterpret_cast<HICON>(lParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON: return reinterpret_cast<LRESULT>(wParam ? record->bigIcon : record->smallIcon);
    case WM_NCHITTEST: return HTCLIENT;
    case WM_NCLBUTTONDOWN:
        // HTLEFT to HTBOTTOMRIGHT are the consecutive codes 10 to 17, the eight sizing edges and
        // corners.
        if (wParam == HTCAPTION || (wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT))
            StartWindowDrag(record, static_cast<int>(wParam));
        return 0;
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION && record->topLevel && (record->style & WS_MAXIMIZEBOX))
            return SysCommand(record, record->widget && record->widget->isMaximized() ? SC_RESTORE : SC_MAXIMIZE);
        return 0;
    case WM_SYSCOMMAND: return SysCommand(record, wParam);
    case WM_SETCURSOR: return FALSE;
    case WM_MOUSEWHEEL:
        // Unhandled wheel turns go to the parent.
        if (!record->topLevel && !record->native) {
            // Wheel coordinates are already relative to the screen, so lParam goes to the parent
            // unchanged.
            if (HWND parent = GetParent(hwnd))
                return SendMessage(parent, message, wParam, lParam);
        }
        return 0;
    case WM_RBUTTONUP:
        if (!record->native) {
            // Button messages carry client coordinates but WM_CONTEXTMENU carries screen ones,
            // hence the conversion. The GET_*_LPARAM macros keep the sign of negative positions.
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(hwnd, &pt);
            SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(pt.x, pt.y));
        }
        return 0;
    case WM_CONTEXTMENU:
        if (!record->topLevel) {
            // Forwarding keeps wParam, so an ancestor can still tell which window was clicked.
            if (HWND parent = GetParent(hwnd))
                return SendMessage(parent, message, wParam, lParam);
        }
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_HSCROLL:
    case WM_VSCROLL: {
        // A control's own handler may answer for it (reflection).
        LRESULT result = 0;
        // lParam names the control that sent the message. It is 0 for a window's own scroll bar,
        // which has no control to reflect to, and the comparison with hwnd stops a window from
        // reflecting to itself.
        if (lParam && reinterpret_cast<HWND>(lParam) != hwnd &&
            CWnd::ReflectLastMsg(reinterpret_cast<HWND>(lParam), &result))
            return result;
        return 0;
    }
    case BM_CLICK:
        // A window class without its own click: tell the parent as a button would.
        if (!record->topLevel) {
            if (HWND parent = GetParent(hwnd))
                return SendMessage(parent, WM_COMMAND, MAKEWPARAM(record->id, BN_CLICKED),
                                   reinterpret_cast<LPARAM>(hwnd));
        }
        return 0;
    case WM_SETREDRAW:
        record->redrawOff = wParam == 0;
        if (record->widget)
            record->widget->setUpdatesEnabled(wParam != 0);
        return 0;
    case WM_CANCELMODE:
        // Capture is released only when this window's widget holds it, so cancelling here does not
        // take the mouse from another window.
        if (record->widget && QWidget::mouseGrabber() == record->widget)
            ReleaseCapture();
        return 0;
    case WM_GETDLGCODE: return 0;
    case WM_TIMER:
        if (lParam) {
            // A non-zero lParam is a timer callback, called directly with the timer id and 0 in
            // place of the tick count.
            reinterpret_cast<TIMERPROC>(lParam)(hwnd, WM_TIMER, static_cast<UINT_PTR>(wParam), 0);
            return 0;
        }
        return 0;
    default: return 0;
    }
}

}  // namespace platform
