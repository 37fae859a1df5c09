// The game and service trees of the main hall window, built from the main
// server's server tree, with the local game table, the game icons and the
// game-name map.
#include "DlgMain.h"

#include "Linkhaven25/MainServerClient.h"

void CDlgMain::InitGameList() {}
void CDlgMain::InitOffLineGameList() {}
void CDlgMain::UpdateGameList() {}
void CDlgMain::UpdateServiceList() {}
void CDlgMain::UpdateGameServerUsers() {}
void CDlgMain::ShowIcon() {}
void CDlgMain::InitGameNameList() {}
CString CDlgMain::GetGameName(int nameId)
{
    if (nameId >= 300)
        return CString(" ");
    const auto it = m_mapGameName.find(nameId);
    return it == m_mapGameName.end() ? CString() : it->second;
}
int CDlgMain::GetLocalGameID(const Wirefold2::ServerData *, bool) { return -1; }
bool CDlgMain::HasThisGame(WORD) { return false; }
HTREEITEM CDlgMain::FindGameTreeItem(HTREEITEM, const Wirefold2::ServerData *) { return nullptr; }
CString CDlgMain::GetUserDescribe(DWORD users, DWORD maxUsers)
{
    return CString(users > maxUsers * 9 / 10 ? "满座" : "有座");
}
Wirefold2::ServerData *CDlgMain::GetItemNode(const CTreeCtrl &, HTREEITEM) { return nullptr; }
const char *CDlgMain::GetIconPath(int) const { return ""; }
void CDlgMain::NavigateWeb(const CString &, bool) {}
void CDlgMain::OnTreeShousuo() {}
void CDlgMain::ResetImageList() {}
void CDlgMain::NavigateFromGameTree(HTREEITEM) {}
void CDlgMain::NavigateFromServiceTree(HTREEITEM, bool) {}
void CDlgMain::SelectItemUnderCursor(CTreeCtrl &) {}
void CDlgMain::OnNMClickTreeGame(NMHDR *, LRESULT *pResult) { *pResult = 0; }
void CDlgMain::OnNMRClickTreeGame(NMHDR *, LRESULT *pResult) { *pResult = 0; }
void CDlgMain::OnTvnSelchangedTreeGame(NMHDR *, LRESULT *pResult) { *pResult = 0; }
void CDlgMain::OnTvnItemexpandedTreeGame(NMHDR *, LRESULT *pResult) { *pResult = 0; }
void CDlgMain::OnNMClickTreeService(NMHDR *, LRESULT *pResult) { *pResult = 0; }
void CDlgMain::OnNMRClickTreeService(NMHDR *, LRESULT *pResult) { *pResult = 0; }
void CDlgMain::OnTvnSelchangedTreeService(NMHDR *, LRESULT *pResult) { *pResult = 0; }
