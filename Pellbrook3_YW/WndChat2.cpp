/*
 * Runs a chat pane whose lines are written to a log file and shown by a browser view of that file.
 * AddChatData is where sent, received and module lines meet: it writes to the log and sets
 * m_bNewLines, and nothing appears until Refresh reloads the view. Refresh then starts a countdown
 * in m_nScroll, which OnTimer finishes by scrolling to the end. The same 100 ms timer also runs
 * down the flood count in m_nFlood, so both depend on it.
 */
#include "WndChat2.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ChatRules.h"
#include "GameCreator.h"
#include "Linkhaven25/GameMessages.h"
#include "Ostrel/Debug.h"
#include "RectInParent.h"
#include "win32/File.h"
#include "win32/WinUser.h"

IMPLEMENT_DYNAMIC(CWndChat2, CWndChatBase)

BEGIN_MESSAGE_MAP(CWndChat2, CWndChatBase)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_CHAT_BTN, OnChatBtn)
    ON_MESSAGE(WM_CHAT_FACE, OnChatFace)
END_MESSAGE_MAP()

namespace {

constexpr UINT_PTR kTickTimer = 1;
// Pixels between two buttons, and the buttons' row above the bottom.
constexpr int kButtonStep = 16;
constexpr int kButtonsAbove = 78;

const char *const kButtonPictures[4] = {"Hall\\chatBtn\\btn_send.orq", "Hall\\chatBtn\\btn_face.orq",
                                        "Hall\\chatBtn\\btn_config.orq", "Hall\\chatBtn\\btn_gm.orq"};

}  // namespace

CWndChat2::CWndChat2(GameCreator *creator, ZGraph *graph, bool tableMode)
    : CWndChatBase(creator, graph, tableMode, 0xFFFFFFFF, "CWndChat2")
{
}

CWndChat2::~CWndChat2() = default;

int CWndChat2::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWndChatBase::OnCreate(lpCreateStruct) == -1)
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
    // The pane goes on without a log if that failed; the file name test below then keeps the view
    // from navigating to an empty path.
    CRect client;
    GetClientRect(&client);
    CreateViewAndInput(CRect(0, 0, client.Width(), client.Height() - kBelowView),
                       CRect(0, client.Height() - kInputHeight, client.Width() - kRightOfInput, client.Height()));
    LoadBtn();
    if (m_wndChat.m_hWnd && *m_chatLog.GetFileName()) {
        CString url;
        url.Format("file://%s", m_chatLog.GetFileName());
        m_wndChat.Navigate(url, nullptr, nullptr, nullptr, nullptr);
    }
    // Started after the view and input are made. One timer serves both countdowns, so changing its
    // period changes the flood guard as well as the scroll delay.
    SetTimer(kTickTimer, 100, nullptr);
    LoadMenuAndPhrases();
    return 0;
}

void CWndChat2::LoadBtn() { LoadButtons(m_btn, kButtonPictures); }

void CWndChat2::Layout(int w, int h)
{
    if (m_wndChat.m_hWnd)
        m_wndChat.MoveWindow(0, 0, w, h - kBelowView);
    if (m_edtChat.m_hWnd)
        m_edtChat.MoveWindow(0, h - kInputHeight, w - kRightOfInput, h);
    // The view and input are children placed in client coordinates, but the buttons are placed in
    // the parent's, so the window's own corner has to be added. With w = 400 and h = 300 the
    // buttons stand at 337, 353, 369 and 385 from the left edge and 222 below the top.
    CRect place;
    GetWindowRect(&place);
    if (GetParent())
        GetParent()->ScreenToClient(&place);
    for (int i = 0; i < 4; ++i)
        m_btn[i].Move(place.left + w - kRightOfInput + kButtonStep * i, place.top + h - kButtonsAbove);
}

void CWndChat2::Draw(RECT *rect) { DrawButtons(m_btn, rect); }

void CWndChat2::Send()
{
    char text[kInputBytes + 1] = {};
    GetInputChat(text, sizeof text);
    SendText(text, true);
}

void CWndChat2::Send(const char *text) { SendText(text, true); }

void CWndChat2::SendText(const char *text, bool clearInput)
{
    // Lines the rules produce come back through the callback into the log, so they too appear only
    // after the next Refresh.
    SendUnderRules(text, {kMaxSend, Wirefold2::wire::kMaxChatLen}, clearInput,
                   [this](const char *line, BYTE r, BYTE g, BYTE b) { AddChatData(line, r, g, b); });
}

void CWndChat2::UpdateChatList()
{
    DrainChatQueue([this](const char *line, BYTE r, BYTE g, BYTE b, const char *) { AddChatData(line, r, g, b); });
}

void CWndChat2::AddChatData(const char *text, BYTE r, BYTE g, BYTE b)
{
    if (!text)
        return;
    m_bNewLines = true;
    CString color;
    // Two hex digits for each part keep the colour at six digits: 255, 0, 0 gives #ff0000. The
    // opening tag takes 22 bytes and the closing one 7, which leaves 374 of the 403 for the text.
    color.Format("<font color=\"#%02x%02x%02x\">", r, g, b);
    const CString line = ChatRules::FitLine("%s%s</font>", color, text, kColouredLine + 1);
    m_chatLog.AddChat(line, m_pCreator ? m_pCreator->m_param.baseData.szNickName : "");
}

void CWndChat2::Refresh()
{
    // The flag lets the module call this as often as it likes: without new lines there is no
    // reload, and a running countdown is not restarted.
    if (m_bNewLines) {
        if (m_wndChat.m_hWnd)
            m_wndChat.Refresh();
        // The scroll waits for later ticks because the reload has to bring the new content in
        // first. Another reload before then starts the wait again.
        m_nScroll = kScrollTicks;
    }
    m_bNewLines = false;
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
    // Drops by one a tick and stops at zero, so a count of 10 is gone after about one second.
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
    case BTN_FACE: ShowFaces(window.right - 37, window.bottom - 73); break;
    case BTN_CONFIG: ShowSettingsMenu(window, 32, 20); break;
    default: break;
    }
    return 0;
}

BOOL CWndChat2::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Menu commands come with a zero lParam, while control notifications carry the control's
    // window handle. Without this test a control whose id equals a menu id would trigger the
    // command.
    if (lParam == 0) {
        switch (LOWORD(wParam)) {
        case ID_ACTION: PutAction(); return TRUE;
        case ID_CLEAR: ClearLog(); return TRUE;
        default: break;
        }
    }
    return CWndChatBase::OnCommand(wParam, lParam);
}

// Heights up to 18 pass unchanged and larger ones are cut: 12 stays 12, 24 becomes 18.
int CWndChat2::FontSize(int height) const { return std::min(height, kMaxFontSize); }

void CWndChat2::PutAction() { PutActionIntoInput(); }

// Reloads at once instead of going through m_bNewLines, so the view empties without waiting for
// the module's Refresh, and no scroll is started.
void CWndChat2::ClearLog()
{
    m_chatLog.Clear();
    if (m_wndChat.m_hWnd)
        m_wndChat.Refresh();
}

LRESULT CWndChat2::OnChatFace(WPARAM wParam, LPARAM)
{
    // A face goes out at once as a message of its own. PickedFace may give null, and then nothing
    // is sent.
    if (const char *face = PickedFace(wParam))
        SendText(face, false);
    return 0;
}

void CWndChat2::OnDestroy()
{
    // The timer stops before the view goes, since its handler uses the view. The log is released
    // only after the view that shows its file is destroyed, and the base class comes last.
    KillTimer(kTickTimer);
    for (ZWndButton &button : m_btn)
        button.Release();
    DestroyViewAndInput();
    // The log file is this pane's alone.
    m_chatLog.Release();
    CWndChatBase::OnDestroy();
}
