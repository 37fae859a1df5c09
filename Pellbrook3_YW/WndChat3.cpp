/*
 * Runs a chat pane that hands each line straight to the script of an HTML page, with no log file
 * between. Typed text, quick phrases and actions all go out through Send(const char *), while sent
 * and received lines and the pane's own notices meet in AddChatData, which colours them and passes
 * them to the view. One timer runs down the flood count for as long as the window lives; a second,
 * started by a quick phrase, fires once to clear the input. Screenshots are saved as numbered
 * files, and the result is reported as a chat line.
 */
#include "WndChat3.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ChatRules.h"
#include "ClipboardText.h"
#include "GameCreator.h"
#include "Ostrel/ZImage.h"
#include "RectInParent.h"
#include "win32/File.h"
#include "win32/Gdi.h"
#include "win32/WinUser.h"

using Wirefold2::_GS_Hall_UserChat;

IMPLEMENT_DYNAMIC(CWndChat3, CWndChatBase)

BEGIN_MESSAGE_MAP(CWndChat3, CWndChatBase)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_CHAT_BTN, OnChatBtn)
    ON_MESSAGE(WM_CHAT_FACE, OnChatFace)
    ON_MESSAGE(WM_CHAT_PHRASE, OnChatPhrase)
END_MESSAGE_MAP()

namespace {

constexpr UINT_PTR kFloodTimer = 1;
constexpr UINT_PTR kPhraseTimer = 2;
constexpr BYTE kRed[3] = {255, 0, 0};

const char *const kButtonPictures[5] = {"Hall1\\chatBtn\\btn_send.orq", "Hall1\\chatBtn\\btn_face.orq",
                                        "Hall1\\chatBtn\\btn_config.orq", "Hall1\\chatBtn\\btn_gm.orq",
                                        "Hall1\\chatBtn\\btn_printscreen.orq"};

}  // namespace

CWndChat3::CWndChat3(GameCreator *creator, ZGraph *graph, bool tableMode)
    : CWndChatBase(creator, graph, tableMode, 0x00FFFFFF, "CWndChat3")
{
}

CWndChat3::~CWndChat3() = default;

int CWndChat3::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWndChatBase::OnCreate(lpCreateStruct) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    CreateViewAndInput(CRect(0, 0, client.Width(), client.Height() - 28),
                       CRect(0, client.Height() - 24, client.Width() - 22, client.Height()));
    // Kept as a member because a window only borrows the font set on it: the font must live as
    // long as the input box does.
    m_font.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "宋体");
    if (m_edtChat.m_hWnd)
        m_edtChat.SetFont(m_font);
    LoadBtn();
    char folder[MAX_PATH] = {};
    ::GetCurrentDirectory(MAX_PATH, folder);
    CString url;
    url.Format("file://%s/Chat/tmp/chat.htm", folder);
    if (m_wndChat.m_hWnd)
        m_wndChat.Navigate(url, nullptr, nullptr, nullptr, nullptr);
    SetTimer(kFloodTimer, 100, nullptr);
    LoadMenuAndPhrases();
    return 0;
}

void CWndChat3::LoadBtn() { LoadButtons(m_btn, kButtonPictures); }

void CWndChat3::Layout(int w, int h)
{
    if (m_wndChat.m_hWnd)
        m_wndChat.MoveWindow(0, 0, w - 2, h - 48);
    if (m_edtChat.m_hWnd)
        m_edtChat.MoveWindow(0, h - 24, w - 22, h);
    // The buttons need an origin in the space they are drawn in. That is m_rcEngine when they sit
    // directly on the engine's surface, and otherwise this window's corner in its parent's
    // coordinates.
    CRect place(m_rcEngine);
    if (!m_bButtonsOnEngine) {
        GetWindowRect(&place);
        if (GetParent())
            GetParent()->ScreenToClient(&place);
    }
    // The send button stands alone at the right, beside the input; the other four form a row at
    // the left above it, at x = 9, 26, 43 and 60 for i = 1 to 4.
    m_btn[0].Move(place.left + w - 22, place.top + h - 25);
    for (int i = 1; i < 5; ++i)
        m_btn[i].Move(place.left + 17 * i - 8, place.top + h - 45);
}

void CWndChat3::Draw(RECT *rect)
{
    if (!GetGraph())
        return;
    DrawButtons(m_btn, rect);
    // The frame behind shows none of it: this window covers its strip.
    Render(rect);
}

void CWndChat3::Send()
{
    char text[kInputBytes + 1] = {};
    GetInputChat(text, sizeof text);
    Send(text);
}

// Also used for quick phrases, so the text need not be what the input holds; clearing the input is
// requested either way.
void CWndChat3::Send(const char *text)
{
    SendUnderRules(text, {kMaxSend, 0}, true,
                   [this](const char *line, BYTE r, BYTE g, BYTE b) { AddChatData(line, r, g, b); });
}

bool CWndChat3::FormatReceived(const _GS_Hall_UserChat &chat, CString &line, CString &speaker)
{
    return ChatRules::FormatReceived(m_pCreator, chat, line, speaker);
}

void CWndChat3::UpdateChatList()
{
    DrainChatQueue(
        [this](const char *line, BYTE r, BYTE g, BYTE b, const char *speaker) { AddChatData(line, r, g, b, speaker); });
}

void CWndChat3::AddChatData(const char *text, BYTE r, BYTE g, BYTE b, const char *speaker)
{
    CString color;
    color.Format("<font color=\"#%02x%02x%02x\">", r, g, b);
    const CString line = ChatRules::FitLine("%s%s</font>", color, text, kColouredLine);
    // Without a speaker the line counts as the player's own and takes his nickname, or an empty
    // name when there is no creator.
    const char *who = speaker ? speaker : (m_pCreator ? m_pCreator->m_param.baseData.szNickName : "");
    if (m_wndChat.m_hWnd)
        m_wndChat.AddChat(line, who);
}

void CWndChat3::GetChatWndRect(RECT *rect)
{
    const CRect r = RectInParent(*this);
    *rect = RECT{r.left, r.top, r.right, r.bottom - 48};
}

void CWndChat3::GetChatEdtRect(RECT *rect)
{
    const CRect r = RectInParent(*this);
    *rect = RECT{r.left, r.bottom - 24, r.right - 22, r.bottom - 5};
}

void CWndChat3::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kFloodTimer) {
        if (m_nFlood > 0)
            --m_nFlood;
    } else if (nIDEvent == kPhraseTimer) {
        // SetTimer repeats until it is killed, so without this the input would be wiped every 200
        // ms while the player types.
        KillTimer(kPhraseTimer);
        if (m_edtChat.m_hWnd) {
            m_edtChat.SetWindowText("");
            m_edtChat.SetFocus();
        }
    }
}

LRESULT CWndChat3::OnChatBtn(WPARAM wParam, LPARAM)
{
    CRect window;
    GetWindowRect(&window);
    switch (wParam) {
    case BTN_SEND: Send(); break;
    case BTN_FACE: ShowFaces(window.right - 38, window.bottom - 32); break;
    case BTN_CONFIG: ShowSettingsMenu(window, 260, 122); break;
    case BTN_ACTION: RunAction(true); break;
    case BTN_SNAP: PrintScreen(); break;
    default: break;
    }
    return 0;
}

void CWndChat3::RunAction(bool send)
{
    // The action's text is put into the input first, and Send reads it back from there. An empty
    // result means there was no action to send.
    if (!PutActionIntoInput().IsEmpty() && send)
        Send();
}

BOOL CWndChat3::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only menu commands have a zero lParam; notifications from controls go on to the base class
    // even if their id matches one of these.
    if (lParam == 0) {
        switch (LOWORD(wParam)) {
        // From the menu the action only lands in the input, so the player can still edit it; the
        // action button sends it at once.
        case ID_ACTION: RunAction(false); return TRUE;
        case ID_CLEAR: m_wndChat.ClearChatList(); return TRUE;
        // Only the flag changes; it is read when the next line is added, so the page does not move
        // at this moment.
        case ID_AUTOSCROLL: m_wndChat.m_bAutoScroll = m_wndChat.m_bAutoScroll ? 0 : 1; return TRUE;
        case ID_COPY: CopySelection(); return TRUE;
        default: break;
        }
    }
    return CWndChatBase::OnCommand(wParam, lParam);
}

int CWndChat3::FontSize(int height) const
{
    // Heights above 7 lose 6, then the result is capped at 5: 9 gives 3, 11 gives 5, 12 gives 6
    // and so 5. A height of 7 skips the subtraction and is capped to 5.
    int size = height;
    if (size > 7)
        size -= 6;
    return size > 5 ? 5 : size;
}

void CWndChat3::CopySelection()
{
    if (!IsWindowVisible())
        return;
    const CString text = m_wndChat.GetSelectData();
    // A selection longer than kMaxCopy is not shortened: nothing is copied and the clipboard keeps
    // what it had.
    if (text.GetLength() <= kMaxCopy)
        PutTextOnClipboard(m_hWnd, text, kMaxCopy);
}

LRESULT CWndChat3::OnChatFace(WPARAM wParam, LPARAM)
{
    const char *face = PickedFace(wParam);
    if (!face || !m_edtChat.m_hWnd)
        return 0;
    // The face is added at the end of the text, wherever the caret stands, and waits there until
    // the player sends it.
    CString text;
    m_edtChat.GetWindowText(text);
    text += face;
    m_edtChat.SetWindowText(text);
    return 0;
}

LRESULT CWndChat3::OnChatPhrase(WPARAM wParam, LPARAM)
{
    if (!m_edtChat.m_hWnd)
        return 0;
    // The cast turns an all-ones wParam, the "no selection" value of a combo box, into -1, which
    // the range test rejects.
    const int index = static_cast<int>(wParam);
    if (index < 0 || index >= m_edtChat.GetCount())
        return 0;
    CString phrase;
    m_edtChat.GetLBText(index, phrase);
    Send(phrase);
    // The input is cleared by a later timer message, after this handler has returned, so the
    // picked phrase does not stay in the box. A second pick within 200 ms restarts the wait.
    SetTimer(kPhraseTimer, 200, nullptr);
    return 0;
}

void CWndChat3::PrintScreen()
{
    char folder[MAX_PATH] = {};
    ::GetCurrentDirectory(MAX_PATH, folder);
    CString name;
    bool found = false;
    // Takes the lowest free number: with 1.jpg and 2.jpg present the loop stops at n = 3 and
    // leaves that name in place. If all numbers up to kMaxSnaps are taken, found stays false and
    // the failure line is shown.
    for (int n = 1; n <= kMaxSnaps && !found; ++n) {
        name.Format("Snap\\%d.jpg", n);
        found = ::GetFileAttributes(name) == INVALID_FILE_ATTRIBUTES;
    }
    bool saved = false;
    // The folder is not created here. It must be tested separately, because in a missing folder
    // 1.jpg looks like a free name.
    if (found && ::GetFileAttributes("Snap") != INVALID_FILE_ATTRIBUTES) {
        HDC screen = ::GetDC(nullptr);
        const int width = ::GetDeviceCaps(screen, HORZRES);
        const int height = ::GetDeviceCaps(screen, VERTRES);
        HDC memory = ::CreateCompatibleDC(screen);
        // Made compatible with the screen and not with the memory context, which starts out with a
        // monochrome bitmap and would give a monochrome copy.
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
        // The bitmap has been selected out of the memory context by now; while selected it could
        // be neither read reliably nor deleted.
        ZImage image;
        saved = image.CreateFromHBITMAP(bitmap) && image.SaveJPG(name);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        ::ReleaseDC(nullptr, screen);
    }
    if (!saved) {
        AddChatData("【系统】截图失败", kRed[0], kRed[1], kRed[2]);
        return;
    }
    CString snapFolder, full, line;
    snapFolder.Format("%s\\Snap", folder);
    full.Format("%s\\%s", folder, name.GetString());
    // The link leads to the folder, while its visible text is the full path of the new picture.
    line.Format("【系统】截图成功!图片已经被保存到<a href='file:///%s' target=blank>%s</a>", snapFolder.GetString(),
                full.GetString());
    AddChatData(line, kRed[0], kRed[1], kRed[2]);
}

void CWndChat3::OnDestroy()
{
    // Both timers stop first, since a phrase tick would touch the input. The font is deleted only
    // after the input that uses it is gone.
    KillTimer(kFloodTimer);
    KillTimer(kPhraseTimer);
    for (ZWndButton &button : m_btn)
        button.Release();
    DestroyViewAndInput();
    m_font.DeleteObject();
    CWndChatBase::OnDestroy();
}
