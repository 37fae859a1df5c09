// The column header's dispatch, its notifications to the parent, and the
// messages on its items, layout and image list.
#include "controls/HeaderProc.h"

#include <algorithm>

#include "win32/WinUser.h"

namespace platform::hd {

// Routes header messages to their handlers, which work on the shared m_header state and hand the
// rest to Default. Handlers that change what is shown call Invalidate, and painting later reads
// the state afresh. Changes to an existing item are bracketed by notifications: Notify sends
// HDN_ITEMCHANGING before the item is touched, a nonzero answer stops the change, and
// HDN_ITEMCHANGED follows once it is stored. Item messages check their index and pointer first and
// answer FALSE without touching the state when either is unusable.
LRESULT HeaderProc::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case HDM_GETITEMCOUNT: return OnGetItemCount(wParam, lParam);
    case HDM_INSERTITEM: return OnInsertItem(wParam, lParam);
    case HDM_DELETEITEM: return OnDeleteItem(wParam, lParam);
    case HDM_GETITEM: return OnGetItem(wParam, lParam);
    case HDM_SETITEM: return OnSetItem(wParam, lParam);
    case HDM_GETITEMRECT: return OnGetItemRect(wParam, lParam);
    case HDM_LAYOUT: return OnLayout(wParam, lParam);
    case HDM_HITTEST: return OnHitTest(wParam, lParam);
    case HDM_SETIMAGELIST: return OnSetImageList(wParam, lParam);
    case HDM_GETIMAGELIST: return OnGetImageList(wParam, lParam);
    case HDM_ORDERTOINDEX: return OnOrderToIndex(wParam, lParam);

    case WM_LBUTTONDOWN: return OnLButtonDown(wParam, lParam);
    case WM_LBUTTONDBLCLK: return OnLButtonDblClk(wParam, lParam);
    case WM_MOUSEMOVE: return OnMouseMove(wParam, lParam);
    case WM_LBUTTONUP: return OnLButtonUp(wParam, lParam);
    // Both messages mean the gesture is over; the message is passed along so that Default receives
    // the one that really came.
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED: return OnCaptureLost(message, wParam, lParam);
    case WM_ERASEBKGND: return OnEraseBkgnd(wParam, lParam);
    case WM_PAINT: return OnPaint(wParam, lParam);
    case WM_NCDESTROY: return OnNcDestroy(wParam, lParam);
    default: return Default(message, wParam, lParam);
    }
}

// Sends WM_NOTIFY and waits for the parent's answer. Callers read nonzero as a refusal, so a
// header without a parent gets 0 and its changes go through. `pitem` points at the caller's own
// structure, so what the parent writes there is seen on return; clicks pass null.
LRESULT HeaderProc::Notify(UINT code, int item, HDITEM *pitem)
{
    HWND parent = ::GetParent(m_hwnd);
    if (!parent)
        return 0;
    NMHEADER nm{};
    nm.hdr.hwndFrom = m_hwnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(m_hwnd));
    nm.hdr.code = code;
    nm.iItem = item;
    nm.iButton = 0;
    nm.pitem = pitem;
    return ::SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

void HeaderProc::Invalidate() { ::InvalidateRect(m_hwnd, nullptr, TRUE); }

LRESULT HeaderProc::OnGetItemCount(WPARAM, LPARAM) { return m_header.Count(); }

LRESULT HeaderProc::OnInsertItem(WPARAM wParam, LPARAM lParam)
{
    auto *in = reinterpret_cast<const HDITEM *>(lParam);
    if (!in)
        return -1;
    HeaderState::Item it;
    // Replaces the default format, which includes HDF_STRING, so the string flag is set only if
    // the caller's fields bring it.
    it.fmt = HDF_LEFT;
    HeaderState::CopyIn(it, in);
    // An index out of range is moved to the nearest end instead of failing: with 3 items, 10
    // inserts at 3 and -1 inserts at 0.
    const int at = std::clamp(Index(wParam), 0, m_header.Count());
    m_header.items.insert(m_header.items.begin() + at, std::move(it));
    Invalidate();
    return at;
}

LRESULT HeaderProc::OnDeleteItem(WPARAM wParam, LPARAM)
{
    const int idx = Index(wParam);
    if (!m_header.Valid(idx))
        return FALSE;
    m_header.items.erase(m_header.items.begin() + idx);
    // Erasing shifts the indexes of later items, so a press or drag in progress is dropped rather
    // than left pointing at another item.
    m_header.pressed = m_header.tracking = -1;
    Invalidate();
    return TRUE;
}

LRESULT HeaderProc::OnGetItem(WPARAM wParam, LPARAM lParam)
{
    const int idx = Index(wParam);
    auto *out = reinterpret_cast<HDITEM *>(lParam);
    if (!out || !m_header.Valid(idx))
        return FALSE;
    m_header.CopyOut(idx, out);
    return TRUE;
}

LRESULT HeaderProc::OnSetItem(WPARAM wParam, LPARAM lParam)
{
    const int idx = Index(wParam);
    auto *in = reinterpret_cast<HDITEM *>(lParam);
    if (!in || !m_header.Valid(idx))
        return FALSE;
    // Asked before CopyIn, so a refusal leaves the item as it was. The parent sees the sender's
    // structure itself, and edits it makes there are what gets copied.
    if (Notify(HDN_ITEMCHANGING, idx, in))
        return FALSE;
    HeaderState::CopyIn(m_header.items[static_cast<size_t>(idx)], in);
    Invalidate();
    Notify(HDN_ITEMCHANGED, idx, in);
    return TRUE;
}

LRESULT HeaderProc::OnGetItemRect(WPARAM wParam, LPARAM lParam)
{
    const int idx = Index(wParam);
    auto *r = reinterpret_cast<RECT *>(lParam);
    if (!r || !m_header.Valid(idx))
        return FALSE;
    RECT client{};
    ::GetClientRect(m_hwnd, &client);
    // The left edge is the sum of the widths before it: with widths 50 and 80, item 1 spans 50 to
    // 130.
    r->left = m_header.Left(idx);
    r->right = r->left + m_header.items[static_cast<size_t>(idx)].width;
    r->top = 0;
    r->bottom = client.bottom;
    return TRUE;
}

// Works out where the header should go without moving it: the caller gets a filled WINDOWPOS to
// apply, and its rectangle loses the strip the header takes. For a rectangle 0,0,300,200 and a
// height of 20, the header gets 300 by 20 at the top and the rectangle's top becomes 20. A hidden
// header has height 0 and takes nothing.
LRESULT HeaderProc::OnLayout(WPARAM, LPARAM lParam)
{
    auto *layout = reinterpret_cast<HDLAYOUT *>(lParam);
    if (!layout || !layout->prc || !layout->pwpos)
        return FALSE;
    const int height = HeaderState::Height(m_hwnd);
    WINDOWPOS &pos = *layout->pwpos;
    pos = WINDOWPOS{};
    pos.hwnd = m_hwnd;
    pos.x = layout->prc->left;
    pos.y = layout->prc->top;
    pos.cx = layout->prc->right - layout->prc->left;
    pos.cy = height;
    pos.flags = SWP_NOZORDER | SWP_NOACTIVATE;
    // Must come after pos.y is read, or the header would be placed below its own strip.
    layout->prc->top += height;
    return TRUE;
}

LRESULT HeaderProc::OnHitTest(WPARAM, LPARAM lParam)
{
    auto *info = reinterpret_cast<HDHITTESTINFO *>(lParam);
    if (!info)
        return -1;
    // The point is passed by value, so filling in the structure it came from cannot disturb the
    // test.
    m_header.HitTest(m_hwnd, info->pt, *info);
    return info->iItem;
}

LRESULT HeaderProc::OnSetImageList(WPARAM, LPARAM lParam)
{
    HIMAGELIST old = m_header.images;
    m_header.images = reinterpret_cast<HIMAGELIST>(lParam);
    Invalidate();
    // The previous list is handed back, not destroyed, so it remains the caller's to deal with.
    return reinterpret_cast<LRESULT>(old);
}

LRESULT HeaderProc::OnGetImageList(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_header.images); }

// Items are stored in display order, so an order position already is an index; it is returned
// without a range check.
LRESULT HeaderProc::OnOrderToIndex(WPARAM wParam, LPARAM) { return Index(wParam); }

LRESULT HeaderProc::OnNcDestroy(WPARAM wParam, LPARAM lParam)
{
    m_header.items.clear();
    return Default(WM_NCDESTROY, wParam, lParam);
}

}  // namespace platform::hd
