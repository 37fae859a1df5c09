// The game dialog's geometry and drawing: the play window left of the right
// frame's column, the two buttons between them that show and hide the frame,
// the part of the client area the dialog renders itself, and the title line.
#include <cstring>
#include <string>

#include "DlgGame.h"
#include "GameCreator.h"
#include "Linkhaven25/GameServerClient.h"
#include "Ostrel/Debug.h"
#include "Ostrel/ZColor.h"
#include "Ostrel/ZGraph.h"
#include "Ostrel/ZWndBack.h"
#include "WndGame.h"

namespace {

constexpr DWORD kTitleColor = rgb(255, 255, 255);
constexpr int kTitleSize = 11;

// The server's name for the title: cut before its first "[" unless the name
// starts with one.
std::string TitleServerName(const char *name)
{
    // Null becomes an empty name. "Hall[2]" has its bracket at 4 and keeps the first four
    // characters; "[2]Hall" has it at 0 and stays whole, since a cut there would leave nothing.
    const std::string s = name ? name : "";
    const std::size_t bracket = s.find('[');
    return bracket == std::string::npos || bracket == 0 ? s : s.substr(0, bracket);
}

}  // namespace

// The creator's four values are margins from the client edges, so right and bottom are subtracted:
// a width of 1000 with a right margin of 280 ends the play window at 720. Showing or hiding the
// frame changes the right edge only.
RECT CDlgGame::GameWndRect(int width, int height, bool frameShown) const
{
    const long right = frameShown ? m_pCreator->m_nWndGameRight : m_pCreator->m_nWndGameRightEx;
    return RECT{static_cast<LONG>(m_pCreator->m_nWndGameLeft), static_cast<LONG>(m_pCreator->m_nWndGameTop),
                static_cast<LONG>(width - right), static_cast<LONG>(height - m_pCreator->m_nWndGameBottom)};
}

void CDlgGame::LoadFrameBack(int height)
{
    // Dropping the old background first lets this run again for another skin. After a failure the
    // pointer stays null, which Draw and OnSize take as no background.
    ReleaseFrameBack();
    const CString file = GetNameFromConfig("frameBack");
    if (file.IsEmpty() || !GetGraph()) {
        Debug("CDlgGame::LoadFrameBack() 右框背景：%s,不存在", static_cast<const char *>(file));
        return;
    }
    m_pFrameBack = new ZWndBack_Ex(GetGraph(), file);
    // Same vertical span as the play window: 600 high with margins of 30 and 10 gives 560. A
    // client area smaller than the margins still asks for one row.
    const int h = height - static_cast<int>(m_pCreator->m_nWndGameBottom + m_pCreator->m_nWndGameTop);
    if (m_pFrameBack->Create(FRAMEBACK_WIDTH, h > 0 ? h : 1) != 0) {
        Debug("CDlgGame::LoadFrameBack() 右框背景：%s,不存在", static_cast<const char *>(file));
        ReleaseFrameBack();
    }
}

void CDlgGame::ReleaseFrameBack()
{
    if (!m_pFrameBack)
        return;
    // Release has to come before the delete, and the null afterwards is what the other methods
    // test.
    m_pFrameBack->Release();
    delete m_pFrameBack;
    m_pFrameBack = nullptr;
}

void CDlgGame::LoadFrameBtns(int width, int height)
{
    // An empty name skips LoadEx. A failure is only logged, so the other button still loads. The
    // id and message given here are the ones OnGameDlgBtn switches on.
    const auto load = [&](ZWndButton &button, const char *key, UINT id) {
        const CString file = GetNameFromConfig(key);
        if (file.IsEmpty() || button.LoadEx(GetGraph(), file, 0, 0, id, GetzWnd(), WM_GAMEDLG_BTN) != 0)
            Debug("CDlgGame::LoadFrameBtns() %s 按钮图片不存在", key);
    };
    load(m_btnShowFrame, "leftBtn", BTN_SHOWFRAME);
    load(m_btnHideFrame, "rightBtn", BTN_HIDEFRAME);
    m_btnShowFrame.Show(!m_bFrameShown);
    m_btnHideFrame.Show(m_bFrameShown);
    // The first place is a third of the way down; every resize puts them at
    // two fifths.
    const int buttonHeight = m_btnHideFrame.GetRect().bottom - m_btnHideFrame.GetRect().top;
    const int y = (height - buttonHeight) / 3;
    // Each button's x is the play window's right edge in the state where that button is visible,
    // as GameWndRect computes it.
    m_btnShowFrame.Move(width - static_cast<int>(m_pCreator->m_nWndGameRightEx), y);
    m_btnHideFrame.Move(width - static_cast<int>(m_pCreator->m_nWndGameRight), y);
}

void CDlgGame::PlaceFrameBtns(int width, int height)
{
    const int buttonHeight = m_btnHideFrame.GetRect().bottom - m_btnHideFrame.GetRect().top;
    // Multiplied before dividing, as 2 / 5 alone is 0 in integers: height 600 and a button of 60
    // give 216. The hide button's height serves for both.
    const int y = (height - buttonHeight) * 2 / 5;
    m_btnShowFrame.Move(width - static_cast<int>(m_pCreator->m_nWndGameRightEx), y);
    m_btnHideFrame.Move(width - static_cast<int>(m_pCreator->m_nWndGameRight), y);
}

void CDlgGame::ReleaseFrameBtns()
{
    m_btnShowFrame.Release();
    m_btnHideFrame.Release();
}

bool CDlgGame::IsHideLeft() const { return m_bFrameShown; }

void CDlgGame::HideRightFrame()
{
    // Posted, so the layout changes only when the message is handled, not inside the caller.
    if (GetSafeHwnd())
        PostMessage(WM_GAMEDLG_BTN, BTN_HIDEFRAME, 0);
}

void CDlgGame::ShowRightFrame(bool show)
{
    // The flag is set first because UpdateDrawArea reads it through IsHideLeft; that call stays
    // last so that it sees the windows in their new places.
    m_bFrameShown = show;
    m_btnShowFrame.Show(!show);
    m_btnHideFrame.Show(show);
    const CSize client = ClientSize();
    if (m_pWndGame && m_pWndGame->GetSafeHwnd()) {
        const RECT r = GameWndRect(client.cx, client.cy, show);
        m_pWndGame->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    ShowRightFrameWindow(show);
    UpdateDrawArea();
}

LRESULT CDlgGame::OnGameDlgBtn(WPARAM wParam, LPARAM)
{
    switch (wParam) {
    // Closing is posted too, so this handler has returned before the window starts to go.
    case BTN_CLOSE: PostMessage(WM_CLOSE, 0, 0); break;
    case BTN_MAX: m_maxDlg.MaxDlg(m_hWnd); break;
    case BTN_MIN: ShowWindow(SW_MINIMIZE); break;
    case BTN_SHOWFRAME: ShowRightFrame(true); break;
    case BTN_HIDEFRAME: ShowRightFrame(false); break;
    default: break;
    }
    return 0;
}

void CDlgGame::OnSize(UINT nType, int cx, int cy)
{
    CDlgBase::OnSize(nType, cx, cy);
    // Sizes also arrive before the play window exists, and a minimised window reports 0 x 0; the
    // layout then stays as it was.
    if (!m_pCreator || !m_pWndGame || !m_pWndGame->GetSafeHwnd() || cx < 1 || cy < 1)
        return;
    if (m_pDlgBack && IsReady())
        m_pDlgBack->ChangeSize(cx, cy);
    const RECT r = GameWndRect(cx, cy, IsHideLeft());
    m_pWndGame->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (m_pFrameBack) {
        const int h = cy - static_cast<int>(m_pCreator->m_nWndGameBottom + m_pCreator->m_nWndGameTop);
        m_pFrameBack->Resize(FRAMEBACK_WIDTH, h > 0 ? h : 1);
    }
    PlaceFrameBtns(cx, cy);
    PlaceRightFrame(cx, cy);
    UpdateDrawArea();
}

void CDlgGame::UpdateDrawArea()
{
    ZArea &area = GetArea();
    area.Clear();
    const CSize client = ClientSize();
    area.Add(0, 0, client.cx, client.cy);
    // The frame's list, chat view and chat input are windows of their own.
    if (IsHideLeft() && m_pCreator && !m_pCreator->m_bNoHall)
        SubRightFrameWindows(area);
    if (m_pWndGame && m_pWndGame->GetSafeHwnd()) {
        // The order matters: the play window's whole rectangle is cut out first, then the area it
        // reports is added back. Reversed, the cut would remove both.
        area.Sub(GameWndRect(client.cx, client.cy, IsHideLeft()));
        area.Add(m_pWndGame->GetArea());
    }
}

void CDlgGame::Draw(RECT *rect)
{
    if (!m_bDrawing || !GetGraph() || !IsReady())
        return;
    const CSize client = ClientSize();
    ZSprite *screen = GetGraph()->GetBackScreen();
    // The frame goes under everything else: the play window and the right
    // frame's column lie on it.
    if (m_pDlgBack)
        m_pDlgBack->Draw();
    if (m_pWndGame && m_pWndGame->GetSafeHwnd())
        m_pWndGame->Draw(nullptr);
    if (m_pFrameBack && m_pCreator) {
        // The column's background starts where the play window ends, so it must pick its margin by
        // the same rule as GameWndRect.
        const long right = IsHideLeft() ? m_pCreator->m_nWndGameRight : m_pCreator->m_nWndGameRightEx;
        m_pFrameBack->Draw(screen, client.cx - static_cast<int>(right), static_cast<int>(m_pCreator->m_nWndGameTop));
    }
    if (IsHideLeft())
        DrawRightFrame();
    if (Wirefold2::GameServerClient *c = GetClient()) {
        // For server "Hall[2]" and table 5 this gives " Hall > 第5桌". It is printed after the
        // backgrounds so that they don't cover it.
        const std::string title = " " + TitleServerName(m_pCreator->m_param.serverData.szName) + " > 第" +
                                  std::to_string(c->GetMyRoomID()) + "桌";
        screen->Print(kTitleSize, 14, 7, kTitleColor, title.c_str());
    }
    // The rectangle matters only to the base class; the steps above draw in full whatever it
    // holds.
    CDlgBase::Draw(rect);
}
