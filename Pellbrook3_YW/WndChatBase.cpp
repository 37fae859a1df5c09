/*
 * Joins a chat view and a quick-phrase input to the creator's game-server client, and leaves
 * layout and font sizing to the derived window. Typed text goes out through SendUnderRules and
 * received records come in through DrainChatQueue; both hand lines to a callback.
 * CreateViewAndInput has to run before LoadMenuAndPhrases, since the phrases are skipped while the
 * input has no window. The font and colour picked from the menu stay in members that the next send
 * reads.
 */
#include "WndChatBase.h"

#include <cstdlib>

#include "ChatPhrases.h"
#include "DlgChatFace.h"
#include "DlgSetupChat.h"
#include "GameCreator.h"
#include "Linkhaven25/GameServerClient.h"
#include "mfc/CommonDialogs.h"
#include "win32/WinUser.h"

using Wirefold2::_GS_Hall_UserChat;
using Wirefold2::GameServerClient;

IMPLEMENT_DYNAMIC(CWndChatBase, CZWnd)

BEGIN_MESSAGE_MAP(CWndChatBase, CZWnd)
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

constexpr int kSettingsSubMenu = 0;

}  // namespace

// `name` is kept as a pointer, not copied, so it must outlive the window.
CWndChatBase::CWndChatBase(GameCreator *creator, ZGraph *graph, bool tableMode, COLORREF textColour, const char *name)
    : CZWnd(graph), m_pCreator(creator), m_crText(textColour), m_bTableMode(tableMode), m_pszName(name)
{
}

CWndChatBase::~CWndChatBase() = default;

GameServerClient *CWndChatBase::GetClient() { return m_pCreator ? m_pCreator->m_pClient : nullptr; }

void CWndChatBase::OnSize(UINT nType, int cx, int cy)
{
    CZWnd::OnSize(nType, cx, cy);
    // Minimizing sends a size of 0 by 0. Layout is skipped then, so overrides can count on both
    // sizes being at least 1.
    if (cx >= 1 && cy >= 1)
        Layout(cx, cy);
}

void CWndChatBase::CreateViewAndInput(const CRect &view, const CRect &input)
{
    if (!m_wndChat.Create(nullptr, "Chat", WS_CHILD | WS_VISIBLE | WS_VSCROLL, view, this, IDC_VIEW))
        Debug("%s: the chat view could not be made", m_pszName);
    if (!m_edtChat.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_HASSTRINGS, input, this,
                          IDC_INPUT))
        Debug("%s: the input could not be made", m_pszName);
}

void CWndChatBase::LoadMenuAndPhrases()
{
    if (!m_menu.LoadMenu(IDM_CHAT))
        Debug("%s: menu %d missing", m_pszName, IDM_CHAT);
    if (m_faceTable.Open("Chat\\Face.txt") != 0)
        Debug("%s: Chat\\Face.txt missing", m_pszName);
    LoadChatScript();
}

void CWndChatBase::DestroyViewAndInput()
{
    m_menu.DestroyMenu();
    if (m_wndChat.m_hWnd)
        m_wndChat.DestroyWindow();
    if (m_edtChat.m_hWnd)
        m_edtChat.DestroyWindow();
}

void CWndChatBase::LoadChatScript()
{
    if (m_edtChat.m_hWnd)
        ChatPhrases::Load(m_edtChat, ChatPhrases::PhraseFile(m_pCreator));
}

void CWndChatBase::SendUnderRules(const char *text, const ChatRules::SendLimits &limits, bool clearInput,
                                  const ChatRules::ShowLine &show)
{
    const ChatRules::SendStyle style{m_strFontFace, m_nFontSize, m_crText, m_bTableMode};
    const ChatRules::SendResult result = ChatRules::Send(m_pCreator, text, limits, m_nFlood, style, show);
    // Other results leave the input untouched, so the player's text is not lost. A muted text may
    // clear the input but starts no pause here.
    if (result != ChatRules::SendResult::Muted && result != ChatRules::SendResult::Done)
        return;
    if (clearInput && m_edtChat.m_hWnd)
        m_edtChat.SetWindowText("");
    if (result == ChatRules::SendResult::Done)
        m_nFlood = ChatRules::kFloodTicks;
}

void CWndChatBase::DrainChatQueue(const ShowReceived &show)
{
    GameServerClient *client = GetClient();
    if (!client)
        return;
    _GS_Hall_UserChat chat{};
    // A result of 0 means a record was taken; any other ends the loop. A record that
    // FormatReceived drops is used up all the same.
    while ((m_bTableMode ? client->GetRoomChatData(&chat) : client->GetChatData(&chat)) == 0) {
        CString line, speaker;
        if (ChatRules::FormatReceived(m_pCreator, chat, line, speaker))
            show(line, chat.bRed, chat.bGreen, chat.bBlue, speaker);
        chat = _GS_Hall_UserChat{};
    }
}

void CWndChatBase::SetDstUser(const char *name)
{
    if (m_edtChat.m_hWnd)
        m_edtChat.SetWindowText(ChatRules::Addressed(name));
}

void CWndChatBase::GetInputChat(char *buffer, int size) { ChatRules::CopyInput(m_edtChat, buffer, size); }

void CWndChatBase::DisableWebFocus()
{
    if (m_edtChat.m_hWnd)
        m_edtChat.SetFocus();
}

void CWndChatBase::ShowFaces(int x, int y)
{
    if (m_pCreator && m_pCreator->m_param.pDlgChatFace)
        m_pCreator->m_param.pDlgChatFace->Show(m_hWnd, WM_CHAT_FACE, x, y);
}

void CWndChatBase::ShowSettingsMenu(const CRect &window, int left, int up)
{
    CMenu *popup = m_menu.GetSafeHmenu() ? m_menu.GetSubMenu(kSettingsSubMenu) : nullptr;
    CRect client;
    GetClientRect(&client);
    // The client's size is added to the window's corner: with window.left 700, a client 200 wide
    // and `left` 90, the menu opens at x = 810. The picked command comes back through OnCommand.
    if (popup)
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, window.left + client.Width() - left,
                              window.top + client.Height() - up, this);
}

const char *CWndChatBase::PickedFace(WPARAM wParam) const
{
    const int index = static_cast<int>(wParam);
    // The table's rows and the picker's kMaxFaces both limit the answer. Answer 1 reads entry 0,
    // answer 5 entry 4.
    if (index < 1 || index > m_faceTable.GetRowNums() || index > CDlgChatFace::kMaxFaces)
        return nullptr;
    return m_faceTable.GetData(0, index - 1);
}

BOOL CWndChatBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Menu commands carry a zero lParam. A control's notification has its window handle there, so
    // a control with an equal id cannot start these dialogs.
    if (lParam == 0) {
        switch (LOWORD(wParam)) {
        case ID_FONT: ChooseFont(); return TRUE;
        case ID_COLOR: ChooseColor(); return TRUE;
        case ID_PHRASES: EditPhrases(); return TRUE;
        default: break;
        }
    }
    return CZWnd::OnCommand(wParam, lParam);
}

void CWndChatBase::ChooseFont()
{
    CFontDialog dlg(nullptr, CF_EFFECTS | CF_SCREENFONTS, nullptr, this);
    if (dlg.DoModal() != IDOK)
        return;
    m_strFontFace = dlg.GetFaceName();
    m_crText = dlg.GetColor();
    LOGFONT font{};
    dlg.GetCurrentFont(&font);
    // lfHeight is negative when it gives the character height, so -16 and 16 both reach FontSize
    // as 16.
    m_nFontSize = FontSize(std::abs(static_cast<int>(font.lfHeight)));
}

void CWndChatBase::ChooseColor()
{
    CColorDialog dlg(0, 0, this);
    if (dlg.DoModal() == IDOK)
        m_crText = dlg.GetColor();
}

void CWndChatBase::EditPhrases()
{
    CDlgSetupChat dlg(ChatPhrases::PhraseFile(m_pCreator), this);
    dlg.DoModal();
    LoadChatScript();
}

CString CWndChatBase::PutActionIntoInput()
{
    const CString text = ChatPhrases::PickAction(this, m_pCreator ? m_pCreator->m_param.baseData.szNickName : nullptr);
    if (!text.IsEmpty() && m_edtChat.m_hWnd)
        m_edtChat.SetWindowText(text);
    // Returned even when there is no input window to put it in.
    return text;
}
