/*
 * Runs a private chat window that is built once and then reused for one peer after another.
 * ShowFor aims it at a user and marks it in use, and Close clears that state and hides it, so
 * Create has to succeed before anything is visible. Typed text goes from the input box through
 * Send to the game client, and the sent line then goes through AddText into the history box, which
 * is the only store of the conversation here. Painting is driven by a timer: Draw layers backs,
 * frames, head pictures and notices, and leaves out the two native text boxes.
 */
#include "DlgPrivateChatEx.h"

#include <string>

#include "Avatar/ZAvatarSystem.h"
#include "GameCreator.h"
#include "HallConfig.h"
#include "PrivateChatHistory.h"
#include "Linkhaven25/GameServerClient.h"
#include "Ostrel/Debug.h"
#include "Ostrel/ZColor.h"
#include "Ostrel/ZGraph.h"
#include "Ostrel/ZSprite.h"
#include "Ostrel/ZWndBack.h"
#include "platform/ModuleExports.h"
#include "win32/Error.h"
#include "win32/Icon.h"
#include "win32/Sound.h"
#include "win32/Time.h"

IMPLEMENT_DYNAMIC(CDlgPrivateChatEx, CDlgBase)

BEGIN_MESSAGE_MAP(CDlgPrivateChatEx, CDlgBase)
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_PRIVATECHAT_BTN, OnBtnNotify)
END_MESSAGE_MAP()

namespace {

constexpr UINT TIMER_REDRAW = 1;
constexpr int kBackWidth = 351, kChatBackHeight = 382, kMidBackHeight = 30;
// Both rectangles hold corners, not sizes: the input box runs from x 15 to 363 and y 336 to 410.
// Each one both places its native control and is cut out of the engine's paint area, so the two
// uses stay in step.
constexpr RECT kHistoryRect{15, 52, 363, 300};
constexpr RECT kInputRect{15, 336, 15 + 348, 336 + 74};
constexpr WORD kNoticeColor = rgb(255, 0, 0);

// `keepPlaying`: a sound already playing is not cut short (and this one is
// then not played).
void PlayChatSound(const char *file, bool keepPlaying)
{
    ::PlaySound(file, nullptr, SND_ASYNC | SND_FILENAME | (keepPlaying ? SND_NOSTOP : 0));
}

// The place of both head pictures in their boxes.
constexpr int kAvatarLeft = 26, kAvatarTop = 35, kAvatarRight = 113, kAvatarBottom = 156;

// Local time with two digits per part, so five past nine and seven seconds gives 09:05:07.
CString TimeStamp()
{
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    CString stamp;
    stamp.Format("%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond);
    return stamp;
}

}  // namespace

CDlgPrivateChatEx::CDlgPrivateChatEx()
    : CDlgBase(IDD, nullptr),
      m_pHall(nullptr),
      m_bInUse(false),
      m_dwPeerId(0),
      m_pChatBack(nullptr),
      m_pMidBack(nullptr),
      m_pSprUser(nullptr)
{
    SetDlgBack(HallConfig::CurrentSkinPath("hall%d\\privatechat\\privatechat.txt"), WM_PRIVATECHAT_BTN);
}

// The window is destroyed here, while the object is still of this class, so that its own OnDestroy
// is reached; the base destructor would be too late for that. ReleaseBacks also covers an object
// whose window was never made, and does nothing on a second call because the pointers are null by
// then.
CDlgPrivateChatEx::~CDlgPrivateChatEx()
{
    if (GetSafeHwnd())
        DestroyWindow();
    ReleaseBacks();
}

// An existing window is reused and only aimed at the new user. The result is false only when the
// dialog itself can't be created.
bool CDlgPrivateChatEx::Create(GameCreator *hall, DWORD userId, const char *name)
{
    m_pHall = hall;
    if (!GetSafeHwnd()) {
        if (!CDlgBase::Create(IDD, nullptr)) {
            Debug("CDlgBase::Create() fail! 0x%x", static_cast<unsigned>(::GetLastError()));
            return false;
        }
        SetActiveWindow();
    }
    ShowFor(hall, userId, name);
    return true;
}

// Starts a fresh conversation: history and input are emptied even when the same user is passed
// again. Without a window only the hall and the peer are recorded, and the in-use mark is not set.
void CDlgPrivateChatEx::ShowFor(GameCreator *hall, DWORD userId, const char *name)
{
    // The hall is borrowed: nothing here deletes it, and Send and DrawAvatars reach the client
    // through it until Close drops it.
    m_pHall = hall;
    m_dwPeerId = userId;
    m_strPeerName = name ? name : "";
    if (!GetSafeHwnd())
        return;
    CString title;
    title.Format("正在与 %s 亲密私聊中", static_cast<const char *>(m_strPeerName));
    SetWindowText(title);
    if (m_history.GetSafeHwnd())
        m_history.SetWindowText("");
    if (CWnd *input = Input())
        input->SetWindowText("");
    m_bInUse = true;
    PlayChatSound("hall1\\Message.wav", true);
    // During a game the window appears without being activated, so the game keeps the keyboard.
    Wirefold2::GameServerClient *client = m_pHall ? m_pHall->m_pClient : nullptr;
    const bool playing = client && client->IsPlaying();
    ShowWindow(playing ? SW_SHOWNOACTIVATE : SW_SHOW);
    if (!playing)
        SetActiveWindow();
}

// Hides the window instead of destroying it, so controls and pictures are ready for the next
// ShowFor. With the hall pointer null, Send and DrawAvatars find no client and stop early.
void CDlgPrivateChatEx::Close()
{
    m_bInUse = false;
    m_dwPeerId = 0;
    m_pHall = nullptr;
    if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
}

void CDlgPrivateChatEx::Send()
{
    CWnd *input = Input();
    if (!input)
        return;
    CString text;
    input->GetWindowText(text);
    if (text.IsEmpty()) {
        AddText("系统：不允许发送空消息！");
        return;
    }
    // The length counts bytes, so a Chinese character takes more than one; a text of exactly the
    // limit still passes. The refused text stays in the box to be shortened. The notice spells out
    // 256 itself and has to follow any change of MAX_SEND_BYTES.
    if (text.GetLength() > MAX_SEND_BYTES) {
        AddText("系统：所发送内容超过允许最大发送量（256字节），请删除部分内容！");
        return;
    }
    Wirefold2::GameServerClient *client = m_pHall ? m_pHall->m_pClient : nullptr;
    if (!client || !m_bInUse)
        return;
    client->SendPrivateChatData(text, m_dwPeerId, 255, 0, 0);
    CString line;
    // The typed text is an argument, never the format, so a percent sign in it appears as typed.
    line.Format("%s 我说：%s", static_cast<const char *>(TimeStamp()), static_cast<const char *>(text));
    AddText(line);
    input->SetWindowText("");
    input->SetFocus();
    PlayChatSound("hall1\\MsgType.wav", false);
}

// Reads the whole history back from the control, appends the line, bounds the result and writes it
// all again. The line break goes in front of a new line only when text is already there, so the
// history neither starts nor ends with an added one. A null line counts as empty.
void CDlgPrivateChatEx::AddText(const char *line)
{
    if (!m_history.GetSafeHwnd())
        return;
    CString current;
    m_history.GetWindowText(current);
    std::string text = current.Str();
    if (!text.empty())
        text += "\r\n";
    text += line ? line : "";
    BoundPrivateChatHistory(text, MAX_HISTORY_BYTES);
    m_history.SetWindowText(text.c_str());
    m_history.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    if (CWnd *input = Input())
        input->SetFocus();
}

BOOL CDlgPrivateChatEx::OnInitDialog()
{
    CDlgBase::OnInitDialog();
    if (HICON icon = ::LoadIcon(HallThisModule(), MAKEINTRESOURCE(IDI_PRIVATECHAT))) {
        SetIcon(icon, TRUE);
        SetIcon(icon, FALSE);
    }
    PlaceCentred(WIDTH, HEIGHT, SWP_NOZORDER | SWP_NOACTIVATE);
    GetDlgBack()->Init(GetGraph(), GetzWnd(), m_hWnd, WIDTH, HEIGHT);
    GetDlgBack()->EnableMaxBtn(false);
    LoadBacks();

    m_history.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL, kHistoryRect,
                     this, IDC_HISTORY);
    m_font.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "宋体");
    if (m_history.GetSafeHwnd())
        m_history.SetFont(m_font);
    if (CWnd *input = Input())
        input->MoveWindow(kInputRect.left, kInputRect.top, kInputRect.right - kInputRect.left,
                          kInputRect.bottom - kInputRect.top);

    // The engine paints everywhere but over the two native boxes.
    PaintWholeClient();
    GetArea().Sub(kHistoryRect.left, kHistoryRect.top, kHistoryRect.right, kHistoryRect.bottom);
    GetArea().Sub(kInputRect.left, kInputRect.top, kInputRect.right, kInputRect.bottom);
    SetRGN(WIDTH, HEIGHT);

    ReleaseAvatars();
    LoadButton(m_btnSend, "Hall1\\PrivateChat\\btn_send.orq", 297, 413, BTN_SEND);
    LoadButton(m_btnExit, "Hall1\\PrivateChat\\btn_exit.orq", 221, 413, BTN_EXIT);
    // Ten redraws a second; the timer keeps running while the window is hidden, and OnTimer then
    // skips the drawing.
    SetTimer(TIMER_REDRAW, 100, nullptr);
    return TRUE;
}

void CDlgPrivateChatEx::LoadBacks()
{
    // Releasing first lets this run again without leaking the earlier pictures; if there is no
    // graph, all three pointers are left null and Draw passes over them.
    ReleaseBacks();
    ZGraph *graph = GetGraph();
    if (!graph)
        return;
    // A missing back or picture is logged and left out of the drawing.
    const auto back = [graph](const char *format, int height) -> ZWndBack_Ex * {
        const CString file = HallConfig::CurrentSkinPath(format);
        auto *made = new ZWndBack_Ex(graph, file);
        if (made->Create(kBackWidth, height, OSTREL_COLOR_565, 17) == 0)
            return made;
        Debug("CDlgPrivateChatEx::OnInitDialog() 背景：%s,不存在", static_cast<const char *>(file));
        delete made;
        return nullptr;
    };
    m_pChatBack = back("hall%d\\PrivateChat\\chatBack.txt", kChatBackHeight);
    m_pMidBack = back("hall%d\\PrivateChat\\chatMidBack.txt", kMidBackHeight);
    const CString user = HallConfig::CurrentSkinPath("hall%d\\PrivateChat\\user.orq");
    m_pSprUser = graph->Load(user);
    if (!m_pSprUser)
        Debug("CDlgPrivateChatEx::OnInitDialog() 图片：%s,不存在", static_cast<const char *>(user));
}

void CDlgPrivateChatEx::ReleaseBacks()
{
    // The loop goes over the addresses of the members, so the members themselves become null and
    // not just copies of them.
    for (ZWndBack_Ex **back : {&m_pChatBack, &m_pMidBack}) {
        if (*back) {
            (*back)->Release();
            delete *back;
            *back = nullptr;
        }
    }
    // The sprite came from the graph's Load and goes back to the graph, unlike the backs, which
    // were made with new here.
    if (m_pSprUser && GetGraph())
        GetGraph()->ReleaseZSprite(m_pSprUser);
    m_pSprUser = nullptr;
}

void CDlgPrivateChatEx::LoadButton(ZWndButton &button, const char *picture, int x, int y, UINT id)
{
    // Four frames side by side: normal, over, disabled, pressed (SwappedFrameButton).
    if (button.LoadEx(GetGraph(), picture, x, y, id, GetzWnd(), WM_PRIVATECHAT_BTN) != 0)
        Debug("CDlgPrivateChatEx::OnInitDialog() button %u picture missing", id);
}

// The two buttons and the dialog back were given the same message, so their ids share this one
// switch and must stay distinct.
LRESULT CDlgPrivateChatEx::OnBtnNotify(WPARAM wParam, LPARAM)
{
    switch (wParam) {
    case BTN_SEND: Send(); break;
    case BTN_EXIT:
    case DlgBack::BTN_CLOSE: Close(); break;
    case DlgBack::BTN_MIN: ShowWindow(SW_MINIMIZE); break;
    default: break;
    }
    return 0;
}

// Enter sends the message; the base OnOK is not called, since it would end the dialog.
void CDlgPrivateChatEx::OnOK() { Send(); }

void CDlgPrivateChatEx::OnClose() { Close(); }

void CDlgPrivateChatEx::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_REDRAW && IsWindowVisible())
        Draw(nullptr);
}

void CDlgPrivateChatEx::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Both head pictures take the press first.
    if (m_avatarPeer.OnLButtonDown(point.x, point.y) || m_avatarMe.OnLButtonDown(point.x, point.y))
        return;
    CDlgBase::OnLButtonDown(nFlags, point);
}

void CDlgPrivateChatEx::OnMouseMove(UINT nFlags, CPoint point)
{
    // Both pictures are asked before the results are combined; calling them inside the || would
    // hide the move from the second whenever the first reports a hit.
    const bool overPeer = m_avatarPeer.OnMouseMove(point.x, point.y);
    const bool overMe = m_avatarMe.OnMouseMove(point.x, point.y);
    if (overPeer || overMe)
        ZAvatarSystem::ChangeCursor(m_hWnd, true);
    CDlgBase::OnMouseMove(nFlags, point);
}

// Later layers cover earlier ones, so the order matters. The middle back is 30 high at y 301 and
// ends at 331, between the history's bottom at 300 and the input's top at 336; the notices at 304
// and 316 lie on it. Each head picture sits 1 right of and 8 below its frame: 373, 59 against 372,
// 51, and 373, 246 against 372, 238.
void CDlgPrivateChatEx::Draw(RECT *rect)
{
    if (!DrawDlgBack())
        return;
    ZGraph *graph = GetGraph();
    ZSprite *screen = graph->GetBackScreen();
    if (m_pChatBack)
        m_pChatBack->Draw(screen, 13, 28);
    if (m_pMidBack)
        m_pMidBack->Draw(screen, 13, 301);
    if (m_pSprUser) {
        m_pSprUser->Draw_ck(screen, 372, 51);
        m_pSprUser->Draw_ck(screen, 372, 238);
    }
    DrawAvatars();
    ZPrint(graph, 12, 19, 304, kNoticeColor, "友情提醒：我们不会通过此聊天窗口向您发送中奖信息！");
    ZPrint(graph, 12, 19, 316, kNoticeColor, "亦不会向玩家索要帐号、密码，此窗口仅供玩家之间交流！");
    ZPrint(graph, 12, 19, 417, kNoticeColor, "小提示：直接按回车即可快速发送。");
    CDlgBase::Draw(rect);
}

void CDlgPrivateChatEx::DrawAvatars()
{
    Wirefold2::GameServerClient *client = m_pHall ? m_pHall->m_pClient : nullptr;
    if (!client || !g_pHallConfig)
        return;
    // Copies of both records: the drawing runs outside the client's lock.
    Wirefold2::GS_UserData me{}, peer{};
    bool knowPeer = false;
    client->LockUserList();
    me = *client->GetMyUserData();
    // The found pointer is used only under the lock and copied at once. A peer who is not in the
    // list is simply not drawn, while the player's own picture still is.
    if (const Wirefold2::GS_UserData *found = m_bInUse ? client->FindUser(m_dwPeerId) : nullptr) {
        peer = *found;
        knowPeer = true;
    }
    client->UnlockUserList();
    const auto draw = [this](ZAvatarDownloader &slot, const Wirefold2::GS_UserData &u, int x, int y) {
        const CString link = g_pHallConfig->GetPageUrl(g_pHallConfig->URL_AVATARDL, u.dwUserID, "");
        slot.Draw(GetGraph(), link, u.dwUserID, u.bFace, u.bSex, x, y, kAvatarLeft, kAvatarTop, kAvatarRight,
                  kAvatarBottom, 255, true);
    };
    if (knowPeer)
        draw(m_avatarPeer, peer, 373, 59);
    draw(m_avatarMe, me, 373, 246);
}

void CDlgPrivateChatEx::ReleaseAvatars()
{
    m_avatarPeer.Release();
    m_avatarMe.Release();
}

// The base class comes last, because ReleaseBacks still needs the graph to give the sprite back.
void CDlgPrivateChatEx::OnDestroy()
{
    KillTimer(TIMER_REDRAW);
    m_btnSend.Release();
    m_btnExit.Release();
    if (m_history.GetSafeHwnd())
        m_history.DestroyWindow();
    ReleaseAvatars();
    ReleaseBacks();
    CDlgBase::OnDestroy();
}
