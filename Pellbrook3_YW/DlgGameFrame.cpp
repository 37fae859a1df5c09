// The game dialog's right frame: made, placed, shown and hidden with the
// dialog, and fed the table's users and chat.
#include "DlgGame.h"
#include "GameCreator.h"
#include "Linkhaven25/GameServerClient.h"
#include "Ostrel/Debug.h"
#include "WndRightFrame_GameDlg.h"

using namespace Wirefold2;

namespace {

// The frame's place in the dialog: this far from the right edge and from the
// top, and its size for a client area of width x height.
constexpr int kFrameFromRight = 279;
constexpr int kFrameTop = 26;
constexpr int kFrameWidth = 273;
constexpr int kFrameBelow = 36;

}  // namespace

void CDlgGame::CreateRightFrame(int width, int height)
{
    if (!m_pRightFrame)
        m_pRightFrame = new CWndRightFrame_GameDlg(m_pCreator);
    // Without a hall there is no table list or chat to show.
    if (m_pCreator->m_bNoHall || m_pRightFrame->GetSafeHwnd())
        return;
    const RECT r{width - kFrameFromRight, kFrameTop, width - kFrameFromRight + kFrameWidth,
                 height - kFrameBelow + kFrameTop};
    m_pRightFrame->SetGraph(GetGraph());
    m_pRightFrame->SetEngineRect(r);
    if (!m_pRightFrame->Create(nullptr, "RightFrame", WS_CHILD | WS_VISIBLE, r, this, IDC_RIGHTFRAME))
        Debug("CDlgGame::CreateRightFrame() 右框窗口创建失败");
}

void CDlgGame::PlaceRightFrame(int width, int height)
{
    if (!m_pRightFrame || !m_pRightFrame->GetSafeHwnd())
        return;
    const RECT r{width - kFrameFromRight, kFrameTop, width - kFrameFromRight + kFrameWidth,
                 height - kFrameBelow + kFrameTop};
    m_pRightFrame->SetEngineRect(r);
    m_pRightFrame->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void CDlgGame::DestroyRightFrameWindow()
{
    if (m_pRightFrame && m_pRightFrame->GetSafeHwnd())
        m_pRightFrame->DestroyWindow();
    // A new visit makes a new frame: it starts from my record of that visit.
    delete m_pRightFrame;
    m_pRightFrame = nullptr;
}

void CDlgGame::ShowRightFrameWindow(bool show)
{
    if (m_pRightFrame && m_pRightFrame->GetSafeHwnd())
        m_pRightFrame->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CDlgGame::SubRightFrameWindows(ZArea &area)
{
    if (!m_pRightFrame || !m_pRightFrame->GetSafeHwnd())
        return;
    RECT list{};
    m_pRightFrame->GetUserListRect(list);
    area.Sub(list);
    // The chat's rectangles are in the frame; the frame lies in this dialog.
    CRect frame;
    m_pRightFrame->GetWindowRect(frame);
    ScreenToClient(frame);
    CWndChat3 &chat = m_pRightFrame->GetChat();
    if (!chat.GetSafeHwnd())
        return;
    for (auto get : {&CWndChat3::GetChatWndRect, &CWndChat3::GetChatEdtRect}) {
        RECT r{};
        (chat.*get)(&r);
        ::OffsetRect(&r, frame.left, frame.top);
        area.Sub(r);
    }
}

void CDlgGame::DrawRightFrame()
{
    if (m_pRightFrame && m_pRightFrame->GetSafeHwnd())
        m_pRightFrame->Draw(nullptr);
}

void CDlgGame::ChangeRightFrameFace(int skin)
{
    if (m_pRightFrame && m_pRightFrame->GetSafeHwnd())
        m_pRightFrame->ChangeFace(skin);
}

void CDlgGame::SendTableChat()
{
    if (m_pRightFrame && m_pRightFrame->GetSafeHwnd() && m_pRightFrame->GetChat().GetSafeHwnd())
        m_pRightFrame->GetChat().Send();
}

void CDlgGame::RebuildTableList()
{
    if (m_pRightFrame && m_pRightFrame->GetSafeHwnd())
        m_pRightFrame->FillUserList();
}

void CDlgGame::UpdateTableRow(const GS_UserData *user)
{
    GameServerClient *client = GetClient();
    if (!user || !client || !m_pRightFrame || !m_pRightFrame->GetSafeHwnd())
        return;
    const WORD table = client->GetMyRoomID();
    if (table == 0 || user->wTableID != table) {
        RebuildTableList();
        return;
    }
    if (user->dwRights & CWndRightFrame_GameDlg::kRightHidden)
        return;
    client->LockUserList();
    m_pRightFrame->GetUserList().AddUser(user);
    client->UnlockUserList();
}

void CDlgGame::RefreshShownUser(const GS_UserData *user)
{
    if (user && m_pRightFrame && m_pRightFrame->GetSafeHwnd())
        m_pRightFrame->RefreshUser(user);
}

void CDlgGame::DrainTableChat()
{
    if (m_pRightFrame && m_pRightFrame->GetSafeHwnd() && m_pRightFrame->GetChat().GetSafeHwnd())
        m_pRightFrame->GetChat().UpdateChatList();
}

void CDlgGame::AddChat(const char *text, BYTE r, BYTE g, BYTE b)
{
    if (text && m_pCreator && m_pRightFrame && m_pRightFrame->GetSafeHwnd())
        m_pRightFrame->AddChatData(text, r, g, b);
}

void CDlgGame::SetDstUser(const char *name)
{
    if (m_pRightFrame && m_pRightFrame->GetSafeHwnd() && m_pRightFrame->GetChat().GetSafeHwnd())
        m_pRightFrame->GetChat().SetDstUser(name);
}

bool CDlgGame::ChangeParent(CWnd *window)
{
    if (!m_pRightFrame || !m_pRightFrame->GetSafeHwnd())
        return false;
    ::SetWindowLongPtr(m_pRightFrame->GetSafeHwnd(), GWL_HWNDPARENT,
                       reinterpret_cast<LONG_PTR>(window ? window->GetSafeHwnd() : nullptr));
    return true;
}
