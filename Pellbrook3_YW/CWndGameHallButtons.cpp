// CWndGameHall: the buttons forwarded to the hall (WM_HALL_BTN), the skin
// change, and the forwards to the right frame and the hall chat.
#include "CWndGameHall.h"
#include "DlgGame.h"
#include "DlgMain.h"
#include "GameCreator.h"
#include "HallConfig.h"
#include "WndGame.h"
#include "win32/WinUser.h"

namespace {

constexpr char kNoGameDlg[] = "您还没有在本游戏大厅中进入任何游戏房间";
constexpr char kStillPlaying[] = "您还在游戏中,请先退出游戏!";
// The main window's caption buttons (its WM_BTN_NOTIFY ids).
constexpr WPARAM kMainClose = 1;
constexpr WPARAM kMainMinimize = 3;

}  // namespace

LRESULT CWndGameHall::OnHallBtn(WPARAM id, LPARAM)
{
    if (!m_pCreator || !m_bLoginOK)
        return 0;
    CDlgMain *main = m_pCreator->m_param.pDlgMain;
    switch (id) {
    case HALL_BTN_GAMEDLG: BringGameDlg(); break;
    case HALL_BTN_SEARCH: ShowFindTable(); break;
    case HALL_BTN_CONDITIONS: RunConditions(); break;
    case HALL_BTN_EXIT: Exit(true); break;
    case HALL_BTN_QUICKMATCH: QuickMatchButton(); break;
    case HALL_BTN_HIDEFRAME: ShowRightFrame(false); break;
    case HALL_BTN_SHOWFRAME: ShowRightFrame(true); break;
    case HALL_BTN_MINIMIZE:
        if (main)
            main->PostMessage(WM_BTN_NOTIFY, kMainMinimize, 0);
        break;
    case HALL_BTN_CLOSE:
        if (main)
            main->PostMessage(WM_BTN_NOTIFY, kMainClose, 0);
        break;
    default: break;
    }
    return 0;
}

void CWndGameHall::BringGameDlg()
{
    CDlgGame *dlg = m_pCreator->m_pDlgGame;
    if (dlg && dlg->GetSafeHwnd()) {
        ::SetActiveWindow(dlg->GetSafeHwnd());
        return;
    }
    ::MessageBox(GetSafeHwnd(), kNoGameDlg, SoftName(), MB_OK);
}

void CWndGameHall::QuickMatchButton()
{
    CDlgGame *dlg = m_pCreator->m_pDlgGame;
    if (dlg && dlg->GetSafeHwnd()) {
        ::MessageBox(GetSafeHwnd(), kStillPlaying, SoftName(), MB_OK);
        return;
    }
    QuickMatch();
}

void CWndGameHall::ChangeFace()
{
    // The skin table of the new skin names the pictures from now on.
    delete m_pSkinTable;
    m_pSkinTable = new ZExcelTable;
    m_pSkinTable->Open(HallConfig::CurrentSkinPath("hall%d\\config.txt"));
    if (GetSafeHwnd()) {
        RECT c{};
        GetClientRect(&c);
        MakeFrameBack(static_cast<int>(c.right), static_cast<int>(c.bottom));
    }
    if (m_wndRightFrame.GetSafeHwnd())
        m_wndRightFrame.ChangeFace();
    // The game dialog is built from the old skin: it closes, and the table
    // is left with it.
    if (m_pCreator && m_pCreator->m_pDlgGame) {
        if (CWndGame *play = m_pCreator->m_pWndGame)
            if (play->GetSafeHwnd())
                play->DestroyWindow();
        if (m_pCreator->m_pDlgGame->GetSafeHwnd())
            m_pCreator->m_pDlgGame->DestroyWindow();
        m_pCreator->ReleaseGameWnd();
        m_pCreator->ReleaseGameDlg();
        m_pCreator->m_pDlgGame = nullptr;
        m_pDlgGame = nullptr;
    }
    if (GetSafeHwnd())
        Invalidate();
}

void CWndGameHall::DefaultBtn()
{
    if (m_wndRightFrame.GetSafeHwnd())
        m_wndRightFrame.Send();
}

void CWndGameHall::DisableWebFocus()
{
    if (m_wndRightFrame.GetChat().GetSafeHwnd())
        m_wndRightFrame.GetChat().DisableWebFocus();
}

void CWndGameHall::SetDstUser(const char *name)
{
    if (m_wndRightFrame.GetChat().GetSafeHwnd())
        m_wndRightFrame.GetChat().SetDstUser(name);
}

void CWndGameHall::CalUserNums()
{
    if (m_wndRightFrame.GetSafeHwnd())
        m_wndRightFrame.CalUserNums();
}
