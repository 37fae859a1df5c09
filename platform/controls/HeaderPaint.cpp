// The column header's painting: raised buttons (pressed while the left
// button holds one with HDS_BUTTONS), each with its image, bitmap and text.
// The header has no native widget and paints in WM_PAINT like any window,
// so a subclass that paints itself replaces all of it.
#include "controls/HeaderProc.h"

#include <algorithm>

#include "mfc/DC.h"
#include "win32/Gdi.h"
#include "win32/ImageList.h"
#include "win32/WinUser.h"

namespace platform::hd {

// Paints the header in one pass: the whole client area gets the face colour, then the items are
// laid side by side from x 0 by their widths, and the strip right of the last one is drawn as an
// empty button. Within an item, `content` starts as the room inside the border and shrinks as the
// image and then the bitmap take their share, so the text gets what is left. Erasing is reported
// as done because OnPaint fills the background itself.
LRESULT HeaderProc::OnEraseBkgnd(WPARAM, LPARAM) { return 1; }

LRESULT HeaderProc::OnPaint(WPARAM, LPARAM)
{
    PAINTSTRUCT ps{};
    CDC dc;
    dc.Attach(::BeginPaint(m_hwnd, &ps));
    CRect client;
    ::GetClientRect(m_hwnd, &client);
    const DWORD style = static_cast<DWORD>(::GetWindowLong(m_hwnd, GWL_STYLE));
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF dark = ::GetSysColor(COLOR_3DDKSHADOW);
    dc.FillSolidRect(&client, face);
    HFONT font = reinterpret_cast<HFONT>(::SendMessage(m_hwnd, WM_GETFONT, 0, 0));
    if (!font)
        font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    HGDIOBJ oldFont = ::SelectObject(dc.m_hDC, font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    int left = 0;
    for (int i = 0; i < m_header.Count(); ++i) {
        const HeaderState::Item &it = m_header.items[static_cast<size_t>(i)];
        CRect r(left, 0, left + it.width, client.bottom);
        // Advanced before the width test and before a pressed item is shifted, so neither affects
        // where the next item starts.
        left = r.right;
        if (r.Width() <= 0)
            continue;
        // The press shows only while the pointer is still on the item, which OnMouseMove tracks in
        // `pressInside`.
        const bool down = i == m_header.pressed && m_header.pressInside && (style & HDS_BUTTONS);
        if (down) {
            dc.Draw3dRect(&r, shadow, shadow);
            r.OffsetRect(1, 1);
        } else {
            dc.Draw3dRect(&r, light, dark);
            // A second bevel one pixel in from the right and bottom leaves the dark outer line
            // visible there and puts the softer shadow beside it.
            CRect inner(r.left, r.top, r.right - 1, r.bottom - 1);
            dc.Draw3dRect(&inner, light, shadow);
        }
        // Keeps long contents out of the neighbouring item. Clipping can only narrow here, so it
        // is reset at the end of each drawn item; otherwise the next one would be cut to nothing.
        dc.IntersectClipRect(r.left, r.top, r.right - 1, r.bottom - 1);
        CRect content(r.left + 1, r.top, r.right - 1, r.bottom);
        if ((it.fmt & HDF_IMAGE) && it.image >= 0 && m_header.images) {
            int cx = 0;
            int cy = 0;
            ImageList_GetIconSize(m_header.images, &cx, &cy);
            ImageList_Draw(m_header.images, it.image, dc.m_hDC, content.left + 2,
                           content.top + (content.Height() - cy) / 2, ILD_TRANSPARENT);
            content.left += cx + 2;
        }
        if ((it.fmt & (HDF_BITMAP | HDF_BITMAP_ON_RIGHT)) && it.bitmap) {
            BITMAP bm{};
            ::GetObject(it.bitmap, sizeof bm, &bm);
            // Centres the bitmap but keeps its top inside: in a height of 18, a bitmap 10 high
            // starts 4 down, while one 24 high starts at 0 and loses its lower part.
            const int y = content.top + std::max(0, (content.Height() - static_cast<int>(bm.bmHeight)) / 2);
            if (it.fmt & HDF_BITMAP_ON_RIGHT) {
                const int x = content.right - 1 - bm.bmWidth;
                dc.DrawState(CPoint(x, y), CSize(bm.bmWidth, bm.bmHeight), it.bitmap, DST_BITMAP | DSS_NORMAL);
                // The text now ends where the bitmap begins: with the right edge at 79 and a
                // bitmap 10 wide, both x and the new edge are 68.
                content.right = x;
            } else {
                dc.DrawState(CPoint(content.left + 1, y), CSize(bm.bmWidth, bm.bmHeight), it.bitmap,
                             DST_BITMAP | DSS_NORMAL);
                content.left += bm.bmWidth + 1;
            }
        }
        // An item with no string, bitmap or image flag still shows its text, which covers items
        // inserted with a bare HDF_LEFT.
        if ((it.fmt & HDF_STRING) || !(it.fmt & (HDF_BITMAP | HDF_BITMAP_ON_RIGHT | HDF_IMAGE))) {
            content.DeflateRect(5, 0);
            UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
            if ((it.fmt & HDF_JUSTIFYMASK) == HDF_CENTER)
                format |= DT_CENTER;
            else if ((it.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT)
                format |= DT_RIGHT;
            dc.DrawText(it.text.c_str(), static_cast<int>(it.text.size()), &content, format);
        }
        ::SelectClipRgn(dc.m_hDC, nullptr);
    }
    if (left < client.right) {
        // One pixel wider than the client area, so the strip's right border falls outside and it
        // looks as if it runs on.
        CRect rest(left, 0, client.right + 1, client.bottom);
        dc.Draw3dRect(&rest, light, dark);
    }
    ::SelectObject(dc.m_hDC, oldFont);
    if (dc.m_hDC) {
        // Detached first because CDC deletes a device context it still holds when destroyed, while
        // this one must go back through EndPaint.
        dc.Detach();
        ::EndPaint(m_hwnd, &ps);
    }
    return 0;
}

}  // namespace platform::hd
