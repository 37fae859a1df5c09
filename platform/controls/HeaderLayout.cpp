// The column header's layout: its height from the font, and the hit test
// of a point against the items and the dividers between them.
#include "controls/HeaderState.h"

#include "win32/Gdi.h"
#include "win32/WinUser.h"

namespace platform::hd {

namespace {

constexpr int kDividerZone = 4;

int FontHeight(HWND hwnd)
{
    HDC dc = ::GetDC(hwnd);
    if (!dc)
        return 12;
    HFONT font = reinterpret_cast<HFONT>(::SendMessage(hwnd, WM_GETFONT, 0, 0));
    if (!font)
        font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRIC tm{};
    ::GetTextMetrics(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(hwnd, dc);
    return tm.tmHeight > 0 ? tm.tmHeight : 12;
}

}  // namespace

int HeaderState::Height(HWND hwnd)
{
    return (static_cast<DWORD>(::GetWindowLong(hwnd, GWL_STYLE)) & HDS_HIDDEN) ? 0 : FontHeight(hwnd) + 6;
}

void HeaderState::HitTest(HWND hwnd, POINT pt, HDHITTESTINFO &info) const
{
    info.pt = pt;
    info.flags = 0;
    info.iItem = -1;
    RECT client{};
    ::GetClientRect(hwnd, &client);
    if (pt.y < 0)
        info.flags |= HHT_ABOVE;
    if (pt.y >= client.bottom)
        info.flags |= HHT_BELOW;
    if (pt.x < 0)
        info.flags |= HHT_TOLEFT;
    if (pt.x >= client.right)
        info.flags |= HHT_TORIGHT;
    if (info.flags)
        return;
    int left = 0;
    for (int i = 0; i < Count(); ++i) {
        const int right = left + items[static_cast<size_t>(i)].width;
        // The divider zone straddles an item's right edge; near the left
        // edge of an item it belongs to the item before (a hidden one too).
        if (pt.x >= right - kDividerZone && pt.x < right + kDividerZone) {
            const bool nextHidden = i + 1 < Count() && items[static_cast<size_t>(i + 1)].width == 0;
            info.flags = nextHidden && pt.x >= right ? HHT_ONDIVOPEN : HHT_ONDIVIDER;
            info.iItem = i;
            if (pt.x >= right && nextHidden) {
                // The hidden item opens when dragged.
                info.iItem = i + 1;
            }
            return;
        }
        if (pt.x >= left && pt.x < right) {
            info.flags = HHT_ONHEADER;
            info.iItem = i;
            return;
        }
        left = right;
    }
    info.flags = HHT_NOWHERE;
}

}  // namespace platform::hd
