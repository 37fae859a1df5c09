// The column header's mouse: a press and release on the same item sends
// HDN_ITEMCLICK; a double click HDN_ITEMDBLCLICK or HDN_DIVIDERDBLCLICK;
// dragging a divider changes the item's width between HDN_BEGINTRACK (which
// may refuse) and HDN_ENDTRACK.
#include "controls/HeaderProc.h"

#include <algorithm>

#include "win32/WinUser.h"

namespace platform::hd {

// Turns left-button messages into one of two gestures kept in m_header between messages: a divider
// drag in `tracking` or an item press in `pressed`, where -1 means idle. The button-down hit test
// picks the gesture and takes the capture, moves update it, and button-up clears its index before
// releasing the capture and notifying the parent. A drag applies its width through SetWidth, which
// reads the width back from `hi` after asking, so the parent may alter a step as well as refuse
// it.
void HeaderProc::SetWidth(int i, int width)
{
    HDITEM hi{};
    hi.mask = HDI_WIDTH;
    hi.cxy = std::max(0, width);
    if (Notify(HDN_ITEMCHANGING, i, &hi))
        return;
    m_header.items[static_cast<size_t>(i)].width = hi.cxy;
    Invalidate();
    Notify(HDN_ITEMCHANGED, i, &hi);
}

LRESULT HeaderProc::OnLButtonDown(WPARAM, LPARAM lParam)
{
    HDHITTESTINFO info{};
    m_header.HitTest(m_hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, info);
    if ((info.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) && m_header.Valid(info.iItem)) {
        HDITEM hi{};
        hi.mask = HDI_WIDTH;
        hi.cxy = m_header.items[static_cast<size_t>(info.iItem)].width;
        // A nonzero answer refuses the drag. Nothing has been stored or captured yet, so there is
        // nothing to undo.
        if (Notify(HDN_BEGINTRACK, info.iItem, &hi))
            return 0;
        m_header.tracking = info.iItem;
        m_header.trackStartX = info.pt.x;
        m_header.trackStartWidth = hi.cxy;
        ::SetCapture(m_hwnd);
    } else if ((info.flags & HHT_ONHEADER) && m_header.Valid(info.iItem)) {
        m_header.pressed = info.iItem;
        m_header.pressInside = true;
        ::SetCapture(m_hwnd);
        Invalidate();
    }
    return 0;
}

LRESULT HeaderProc::OnLButtonDblClk(WPARAM, LPARAM lParam)
{
    HDHITTESTINFO info{};
    m_header.HitTest(m_hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, info);
    if (info.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN))
        Notify(HDN_DIVIDERDBLCLICK, info.iItem);
    else if (info.flags & HHT_ONHEADER)
        Notify(HDN_ITEMDBLCLICK, info.iItem);
    return 0;
}

LRESULT HeaderProc::OnMouseMove(WPARAM, LPARAM lParam)
{
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (m_header.Valid(m_header.tracking)) {
        // The width is worked out from the drag's start, not the previous move, so a refused step
        // causes no drift. A width of 80 grabbed at x 200 becomes 110 at x 230; at x 100 it comes
        // to -20, which SetWidth raises to 0.
        SetWidth(m_header.tracking, m_header.trackStartWidth + pt.x - m_header.trackStartX);
    } else if (m_header.Valid(m_header.pressed)) {
        HDHITTESTINFO info{};
        m_header.HitTest(m_hwnd, pt, info);
        const bool inside = (info.flags & HHT_ONHEADER) && info.iItem == m_header.pressed;
        // Repaints only when the pointer crosses the item's edge, not on each move.
        if (inside != m_header.pressInside) {
            m_header.pressInside = inside;
            Invalidate();
        }
    }
    return 0;
}

LRESULT HeaderProc::OnLButtonUp(WPARAM, LPARAM lParam)
{
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (m_header.Valid(m_header.tracking)) {
        const int item = m_header.tracking;
        // Cleared before ReleaseCapture, so the WM_CAPTURECHANGED it causes finds no drag to
        // cancel in OnCaptureLost.
        m_header.tracking = -1;
        if (::GetCapture() == m_hwnd)
            ::ReleaseCapture();
        HDITEM hi{};
        hi.mask = HDI_WIDTH;
        // Reports the width the item really has, since the parent may have refused the last step.
        hi.cxy = m_header.items[static_cast<size_t>(item)].width;
        Notify(HDN_ENDTRACK, item, &hi);
        return 0;
    }
    if (m_header.pressed >= 0) {
        const int item = m_header.pressed;
        m_header.pressed = -1;
        m_header.pressInside = false;
        if (::GetCapture() == m_hwnd)
            ::ReleaseCapture();
        Invalidate();
        HDHITTESTINFO info{};
        m_header.HitTest(m_hwnd, pt, info);
        if ((info.flags & HHT_ONHEADER) && info.iItem == item)
            Notify(HDN_ITEMCLICK, item);
    }
    return 0;
}

LRESULT HeaderProc::OnCaptureLost(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_header.pressed >= 0 || m_header.tracking >= 0) {
        // With both indexes at -1, a later button-up finds no gesture to finish and sends no
        // notification.
        m_header.pressed = m_header.tracking = -1;
        Invalidate();
    }
    return Default(message, wParam, lParam);
}

}  // namespace platform::hd
