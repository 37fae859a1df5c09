// The game-module slots of the main hall window: the tabs along the bottom,
// switching between the web pane and the running halls.
#include "DlgMain.h"

bool CDlgMain::IsGameDialogOpen() const
{
    for (int i = 0; i < m_nRunning; ++i)
        if (m_slots[i].gameDialogOpen)
            return true;
    return false;
}
void CDlgMain::RunGameModule(int) {}
void CDlgMain::ComeInGameHall(Wirefold2::ServerData *) {}
void CDlgMain::InitGameModule() {}
LRESULT CDlgMain::OnGameModuleMsg(WPARAM, LPARAM) { return 0; }
LRESULT CDlgMain::OnInstall(WPARAM, LPARAM) { return 0; }
void CDlgMain::OnNMDblclkTreeGame(NMHDR *, LRESULT *pResult) { *pResult = 0; }
void CDlgMain::OnLButtonDblClk(UINT nFlags, CPoint point) { CDlgBase::OnLButtonDblClk(nFlags, point); }
void CDlgMain::OnRButtonDown(UINT nFlags, CPoint point) { CDlgBase::OnRButtonDown(nFlags, point); }
void CDlgMain::OnTreeMenuComeIn() {}
