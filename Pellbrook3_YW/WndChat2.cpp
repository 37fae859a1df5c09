#include "WndChat2.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ChatPhrases.h"
#include "ChatRules.h"
#include "DlgChatFace.h"
#include "DlgSetupChat.h"
#include "GameCreator.h"
#include "Linkhaven25/GameMessages.h"
#include "Linkhaven25/GameServerClient.h"
#include "Ostrel/Debug.h"
#include "RectInParent.h"
#include "mfc/CommonDialogs.h"
#include "win32/File.h"
#include "win32/WinUser.h"

using Wirefold2::_GS_Hall_UserChat;
using Wirefold2::GameServerClient;

IMPLEMENT_DYNAMIC(CWndChat2, CZWnd)

BEGIN_MESSAGE_MAP(CWndChat2, CZWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_CHAT_BTN, OnChatBtn)
    ON_MESSAGE(WM_CHAT_FACE, OnChatFace)
END_MESSAGE_MAP()

namespace {

constexpr UINT_PTR kTickTimer = 1;
constexpr int kSettingsSubMenu = 0;
// Pixels between two buttons, and the buttons' row above the bottom.
constexpr int kButtonStep = 16;
constexpr int kButtonsAbove = 78;

const char *const kButtonPictures[4] = {"Hall\\chatBtn\\btn_send.orq", "Hall\\chatBtn\\btn_face.orq",
                                        "Hall\\chatBtn\\btn_config.orq", "Hall\\chatBtn\\btn_gm.orq"};

}  // namespace

CWndChat2::CWndChat2(GameCreator *creator, ZGraph *graph, bool tableMode)
    : CZWnd(graph), m_pCreator(creator), m_bTableMode(tableMode)
{
}

CWndChat2::~CWndChat2() = default;

int CWndChat2::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CZWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_nScroll = -1;
    m_bNewLines = false;
    char folder[MAX_PATH] = {};
    ::GetCurrentDirectory(MAX_PATH, folder);
    CString logFolder;
    logFolder.Format("%s\\Chat", folder);
    // The log starts as the template, so that the view has a page to show
    // and lines have the trailer to go in front of.
    if (m_chatLog.Init(logFolder, "Chat\\chat.dat") != 0 || m_chatLog.Clear() != 0)
        Debug("CWndChat2: no chat log in %s", logFolder.GetString());
    CRect client;
    GetClientRect(&client);
    CRect view(0, 0, client.Width(), client.Height() - kBelowView);
    if (!m_wndChat.Create(nullptr, "Chat", WS_CHILD | WS_VISIBLE | WS_VSCROLL, view, this, IDC_VIEW))
        Debug("CWndChat2: the chat view could not be made");
    CRect input(0, client.Height() - kInputHeight, client.Width() - kRightOfInput, client.Height());
    if (!m_edtChat.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_HASSTRINGS, input, this,
                          IDC_INPUT))
        Debug("CWndChat2: the input could not be made");
    LoadBtn();
    if (m_wndChat.m_hWnd && *m_chatLog.GetFileName()) {
        CString url;
        url.Format("file://%s", m_chatLog.GetFileName());
        m_wndChat.Navigate(url, nullptr, nullptr, nullptr, nullptr);
    }
    SetTimer(kTickTimer, 100, nullptr);
    if (!m_menu.LoadMenu(IDM_CHAT))
        Debug("CWndChat2: menu %d missing", IDM_CHAT);
    if (m_faceTable.Open("Chat\\Face.txt") != 0)
        Debug("CWndChat2: Chat\\Face.txt missing");
    LoadChatScript();
    return 0;
}

void CWndChat2::LoadBtn()
{
    for (int i = 0; i < 4; ++i) {
        if (m_btn[i].LoadEx(GetGraph(), kButtonPictures[i], 0, 0, BTN_SEND + i, GetzWnd(), WM_CHAT_BTN) != 0)
            Debug("CWndChat2: button picture %s missing", kButtonPictures[i]);
        m_btn[i].SetOwner(m_hWnd);
    }
}

void CWndChat2::OnSize(UINT nType, int cx, int cy)
{
    CZWnd::OnSize(nType, cx, cy);
    if (cx >= 1 && cy >= 1)
        Layout(cx, cy);
}

void CWndChat2::Layout(int w, int h)
{
    if (m_wndChat.m_hWnd)
        m_wndChat.MoveWindow(0, 0, w, h - kBelowView);
    if (m_edtChat.m_hWnd)
        m_edtChat.MoveWindow(0, h - kInputHeight, w - kRightOfInput, h);
    CRect place;
    GetWindowRect(&place);
    if (GetParent())
        GetParent()->ScreenToClient(&place);
    for (int i = 0; i < 4; ++i)
        m_btn[i].Move(place.left + w - kRightOfInput + kButtonStep * i, place.top + h - kButtonsAbove);
}

void CWndChat2::Draw(RECT *rect)
{
    for (ZWndButton &button : m_btn)
        if (button.IsLoaded())
            button.Draw(GetGraph()->GetBackScreen(), rect ? rect : &m_rcEngine);
}

void CWndChat2::LoadChatScript()
{
    if (m_edtChat.m_hWnd)
        ChatPhrases::Load(m_edtChat, ChatPhrases::PhraseFile(m_pCreator));
}

GameServerClient *CWndChat2::GetClient() { return m_pCreator ? m_pCreator->m_pClient : nullptr; }

void CWndChat2::Send()
{
    char text[kInputBytes + 1] = {};
    GetInputChat(text, sizeof text);
    SendText(text, true);
}

void CWndChat2::Send(const char *text) { SendText(text, true); }

void CWndChat2::SendText(const char *text, bool clearInput)
{
    const ChatRules::SendStyle style{m_strFontFace, m_nFontSize, m_crText, m_bTableMode};
    const ChatRules::SendLimits limits{kMaxSend, Wirefold2::wire::kMaxChatLen};
    const ChatRules::SendResult result = ChatRules::Send(
        m_pCreator, text, limits, m_nFlood, style,
        [this](const char *line, BYTE r, BYTE g, BYTE b) { AddChatData(line, r, g, b); });
    if (result != ChatRules::SendResult::Muted && result != ChatRules::SendResult::Done)
        return;
    if (clearInput && m_edtChat.m_hWnd)
        m_edtChat.SetWindowText("");
    if (result == ChatRules::SendResult::Done)
        m_nFlood = ChatRules::kFloodTicks;
}

void CWndChat2::UpdateChatList()
{
    GameServerClient *client = GetClient();
    if (!client)
        return;
    _GS_Hall_UserChat chat{};
    while ((m_bTableMode ? client->GetRoomChatData(&chat) : client->GetChatData(&chat)) == 0) {
        CString line, speaker;
        if (ChatRules::FormatReceived(m_pCreator, chat, line, speaker))
            AddChatData(line, chat.bRed, chat.bGreen, chat.bBlue);
        chat = _GS_Hall_UserChat{};
    }
}

void CWndChat2::AddChatData(const char *text, BYTE r, BYTE g, BYTE b)
{
    if (!text)
        return;
    m_bNewLines = true;
    CString color;
    color.Format("<font color=\"#%02x%02x%02x\">", r, g, b);
    const CString line = ChatRules::FitLine("%s%s</font>", color, text, kColouredLine + 1);
    m_chatLog.AddChat(line, m_pCreator ? m_pCreator->m_param.baseData.szNickName : "");
}

void CWndChat2::Refresh()
{
    if (m_bNewLines) {
        if (m_wndChat.m_hWnd)
            m_wndChat.Refresh();
        m_nScroll = kScrollTicks;
    }
    m_bNewLines = false;
}

void CWndChat2::SetDstUser(const char *name)
{
    if (m_edtChat.m_hWnd)
        m_edtChat.SetWindowText(ChatRules::Addressed(name));
}

void CWndChat2::GetInputChat(char *buffer, int size) { ChatRules::CopyInput(m_edtChat, buffer, size); }

void CWndChat2::DisableWebFocus()
{
    if (m_edtChat.m_hWnd)
        m_edtChat.SetFocus();
}

void CWndChat2::GetChatWndRect(RECT *rect)
{
    const CRect r = RectInParent(*this);
    *rect = RECT{r.left, r.top, r.right, r.bottom - kBelowView};
}

void CWndChat2::GetChatEdtRect(RECT *rect)
{
    const CRect r = RectInParent(*this);
    *rect = RECT{r.left, r.bottom - kInputHeight, r.right - kRightOfInput, r.bottom};
}

void CWndChat2::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTickTimer)
        return;
    if (m_nFlood > 0)
        --m_nFlood;
    // Once, when the countdown a Refresh started runs out.
    if (m_nScroll > 0 && --m_nScroll == 0 && m_wndChat.m_hWnd)
        m_wndChat.PageEnd();
}

LRESULT CWndChat2::OnChatBtn(WPARAM wParam, LPARAM)
{
    CRect window;
    GetWindowRect(&window);
    switch (wParam) {
    case BTN_SEND: Send(); break;
    case BTN_FACE:
        if (m_pCreator && m_pCreator->m_param.pDlgChatFace)
            m_pCreator->m_param.pDlgChatFace->Show(m_hWnd, WM_CHAT_FACE, window.right - 37, window.bottom - 73);
        break;
    case BTN_CONFIG: {
        CMenu *popup = m_menu.GetSafeHmenu() ? m_menu.GetSubMenu(kSettingsSubMenu) : nullptr;
        CRect client;
        GetClientRect(&client);
        if (popup)
            popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, window.left + client.Width() - 32,
                                  window.top + client.Height() - 20, this);
        break;
    }
    default: break;
    }
    return 0;
}

BOOL CWndChat2::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (lParam == 0) {
        switch (LOWORD(wParam)) {
        case ID_FONT: ChooseFont(); return TRUE;
        case ID_COLOR: ChooseColor(); return TRUE;
        case ID_PHRASES: EditPhrases(); return TRUE;
        case ID_ACTION: PutAction(); return TRUE;
        case ID_CLEAR: ClearLog(); return TRUE;
        default: break;
        }
    }
    return CZWnd::OnCommand(wParam, lParam);
}

void CWndChat2::ChooseFont()
{
    CFontDialog dlg(nullptr, CF_EFFECTS | CF_SCREENFONTS, nullptr, this);
    if (dlg.DoModal() != IDOK)
        return;
    m_strFontFace = dlg.GetFaceName();
    m_crText = dlg.GetColor();
    LOGFONT font{};
    dlg.GetCurrentFont(&font);
    m_nFontSize = std::min(std::abs(static_cast<int>(font.lfHeight)), kMaxFontSize);
}

void CWndChat2::ChooseColor()
{
    CColorDialog dlg(0, 0, this);
    if (dlg.DoModal() == IDOK)
        m_crText = dlg.GetColor();
}

void CWndChat2::EditPhrases()
{
    CDlgSetupChat dlg(ChatPhrases::PhraseFile(m_pCreator), this);
    dlg.DoModal();
    LoadChatScript();
}

void CWndChat2::PutAction()
{
    const CString text = ChatPhrases::PickAction(this, m_pCreator ? m_pCreator->m_param.baseData.szNickName : nullptr);
    if (!text.IsEmpty() && m_edtChat.m_hWnd)
        m_edtChat.SetWindowText(text);
}

void CWndChat2::ClearLog()
{
    m_chatLog.Clear();
    if (m_wndChat.m_hWnd)
        m_wndChat.Refresh();
}

LRESULT CWndChat2::OnChatFace(WPARAM wParam, LPARAM)
{
    const int index = static_cast<int>(wParam);
    if (index < 1 || index > m_faceTable.GetRowNums() || index > CDlgChatFace::kMaxFaces)
        return 0;
    SendText(m_faceTable.GetData(0, index - 1), false);
    return 0;
}

void CWndChat2::OnDestroy()
{
    KillTimer(kTickTimer);
    for (ZWndButton &button : m_btn)
        button.Release();
    m_menu.DestroyMenu();
    if (m_wndChat.m_hWnd)
        m_wndChat.DestroyWindow();
    if (m_edtChat.m_hWnd)
        m_edtChat.DestroyWindow();
    // The log file is this pane's alone.
    m_chatLog.Release();
    CZWnd::OnDestroy();
}
