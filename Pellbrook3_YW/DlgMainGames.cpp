// The game-module slots of the main hall window: the tabs along the bottom,
// switching between the web pane and the running halls.
#include "DlgMain.h"

namespace {
// Layout ids the shell posts to itself: the left panel hidden for a hall,
// and shown again with the web pane.
constexpr WPARAM kLayoutHall = 50, kLayoutWeb = 51;
}  // namespace

bool CDlgMain::IsGameDialogOpen() const
{
    for (int i = 0; i < m_nRunning; ++i)
        if (m_slots[i].gameDialogOpen)
            return true;
    return false;
}

void CDlgMain::RunGameModule(int slot)
{
    m_nActiveSlot = slot;
    HideMainFrame();
    const CSize client = GetClientSize();
    const int w = client.cx, h = client.cy;
    if (slot == -1) {
        PostMessage(WM_BTN_NOTIFY, kLayoutWeb, 0);
        for (ZWndButton &button : m_btnTop)
            button.Show(true);
        for (ZWndButton &button : m_btnRoom)
            button.Show(false);
        // The web pane comes back on its rectangle at once; the left panel
        // follows with the layout id.
        ChangeSize_Web(w, h);
    } else if (slot >= 0 && slot < m_nRunning && m_slots[slot].creator) {
        for (ZWndButton &button : m_btnTop)
            button.Show(false);
        // Seam: room buttons 2 to 5; room button 1 joins for match halls
        // (CWndGameHall::IsMatchGame) once the halls exist.
        for (int i = 1; i < 5; ++i)
            m_btnRoom[i].Show(true);
        m_treeGame.ShowWindow(SW_HIDE);
        m_treeService.ShowWindow(SW_HIDE);
        PostMessage(WM_BTN_NOTIFY, kLayoutHall, 0);
        // Seam: the hall window itself is shown (CWndGameHall::Show) here once the
        // halls exist.
        ChangeSize_GameModule(w, h);
    }
    ChangeSize_Area(w, h);
}

// Seam: the version check of the installed module (ComeInGameHall), the slots'
// start-up (InitGameModule), the module messages and the tab clicks are the
// module-loading work; until it is built they do the safe nothing.
void CDlgMain::ComeInGameHall(Wirefold2::ServerData *) {}
void CDlgMain::InitGameModule() {}
LRESULT CDlgMain::OnGameModuleMsg(WPARAM, LPARAM) { return 0; }
LRESULT CDlgMain::OnInstall(WPARAM, LPARAM) { return 0; }
void CDlgMain::OnNMDblclkTreeGame(NMHDR *, LRESULT *pResult) { *pResult = 0; }
void CDlgMain::OnLButtonDblClk(UINT nFlags, CPoint point) { CDlgBase::OnLButtonDblClk(nFlags, point); }
void CDlgMain::OnRButtonDown(UINT nFlags, CPoint point) { CDlgBase::OnRButtonDown(nFlags, point); }
void CDlgMain::OnTreeMenuComeIn() {}
