// The main window's hover feedback: a click sound when the mouse comes
// onto a button, the hand cursor over buttons and tabs, the arrow elsewhere.
#include "DlgMain.h"

#include <iterator>

#include "Avatar/ZAvatarSystem.h"
#include "Ostrel/ZSprite.h"
#include "platform/ModuleExports.h"
#include "win32/Icon.h"
#include "win32/Sound.h"
#include "win32/WindowClass.h"

namespace {

constexpr char kTopSound[] = "hall1\\bf.wav";
constexpr char kRoomSound[] = "hall1\\BF.wav";
// The library's own cursors.
constexpr int IDC_MAIN_HAND = 19242, IDC_MAIN_ARROW = 19241;
// The web tab's hover strip: x 121 to 194, from the tab strip's top.
constexpr int kWebTabLeft = 121, kWebTabRight = 194, kTabStripHeight = 33;
// Hover targets past the top buttons' own numbers.
constexpr int kOverWebTab = 8, kOverHallTab = 9, kOverLeftTab = 10;

void PlayHover(const char *sound) { ::sndPlaySound(sound, SND_ASYNC | SND_NOSTOP | SND_FILENAME); }

}  // namespace

void CDlgMain::OnMouseMove(UINT nFlags, CPoint point)
{
    HoverAt(point);
    CDlgBase::OnMouseMove(nFlags, point);
}

void CDlgMain::HoverAt(CPoint point)
{
    const auto over = [&](const ZWndButton &button) {
        return button.IsLoaded() && button.IsShow() && button.PtInRect(point.x, point.y);
    };
    // 1. The top buttons, while the web pane is the active page. Their
    //    targets in m_btnTop's order: prop, pay, bbs, show, mbox, gm, chat, exit.
    if (m_nActiveSlot < 0) {
        static const int kTopTargets[8] = {1, 2, 3, 4, 5, 6, 30, 7};
        for (int i = 0; i < static_cast<int>(std::size(m_btnTop)); ++i) {
            if (!over(m_btnTop[i]))
                continue;
            if (m_nHoverTarget != kTopTargets[i]) {
                m_nHoverTarget = kTopTargets[i];
                PlayHover(kTopSound);
                ZAvatarSystem::ChangeCursor(m_hWnd, true);
            }
            return;
        }
    }
    // 2. The tabs.
    int target = 0;
    const int stripTop = GetClientSize().cy - kTabStripHeight;
    if (m_sprHall && point.x >= kWebTabLeft && point.x <= kWebTabRight && point.y >= stripTop &&
        point.y < stripTop + m_sprHall->GetHeight())
        target = kOverWebTab;
    else if (HallTabAt(point) >= 0)
        target = kOverHallTab;
    else if (const int tab = LeftTabAt(point.x, point.y); tab >= 0)
        target = kOverLeftTab + tab;
    if (target) {
        if (m_nHoverTarget != target) {
            m_nHoverTarget = target;
            ZAvatarSystem::ChangeCursor(m_hWnd, true);
        }
        return;
    }
    // 3. Elsewhere: the room buttons of the active hall.
    if (m_nHoverTarget) {
        ChangeCursor(m_hWnd, false);
        m_nHoverTarget = 0;
    }
    if (ActiveHall()) {
        for (int i = 0; i < static_cast<int>(std::size(m_btnRoom)); ++i) {
            if (!over(m_btnRoom[i]))
                continue;
            if (m_nHoverRoom != i + 1) {
                PlayHover(kRoomSound);
                m_nHoverRoom = i + 1;
            }
            ChangeCursor(m_hWnd, true);
            return;
        }
    }
    ChangeCursor(m_hWnd, false);
    m_nHoverRoom = 0;
}

void CDlgMain::ChangeCursor(HWND hWnd, bool hand)
{
    HCURSOR cursor = ::LoadCursor(HallThisModule(), MAKEINTRESOURCE(hand ? IDC_MAIN_HAND : IDC_MAIN_ARROW));
    if (!cursor)
        return;
    // The class cursor keeps the shape between moves; the current one shows it now.
    if (hWnd)
        ::SetClassLongPtr(hWnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
    ::SetCursor(cursor);
}
