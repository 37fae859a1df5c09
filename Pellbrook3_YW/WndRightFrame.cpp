/*
 * Joins a user list and a hall chat over one skinned background and feeds the list from the server
 * client's records. The creator supplies the client, the configuration path and the graph; without
 * a creator there is no client or graph and the path is empty. Window creation makes the
 * background and the children, a size change lays them out again, and destruction takes them down.
 * Records are read between LockUserList and UnlockUserList, while the head count is gathered under
 * that lock and written to the chat after its release.
 */
#include "WndRightFrame.h"

#include <algorithm>

#include "DlgMain.h"
#include "GameCreator.h"
#include "GameModuleFile.h"
#include "HallConfig.h"
#include "Linkhaven25/GameServerClient.h"
#include "Ostrel/Debug.h"
#include "Ostrel/ZGraph.h"
#include "RectInParent.h"
#include "RightFrameChildren.h"
#include "win32/Time.h"

using Wirefold2::GameServerClient;
using Wirefold2::GS_UserData;

namespace {

ZGraph *MainGraph(GameCreator *creator)
{
    return creator && creator->m_param.pDlgMain ? creator->m_param.pDlgMain->GetGraph() : nullptr;
}

const char *ConfigPath(GameCreator *creator) { return creator ? creator->m_param.config : ""; }

}  // namespace

IMPLEMENT_DYNAMIC(CWndRightFrame, CZWnd)

BEGIN_MESSAGE_MAP(CWndRightFrame, CZWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CWndRightFrame::CWndRightFrame(GameCreator *creator)
    : CZWnd(MainGraph(creator)),
      m_pCreator(creator),
      m_wndUserList(creator, WM_USERLIST_NOTIFY, ConfigPath(creator), false),
      m_wndChat(creator, MainGraph(creator), false)
{
    const CString table = HallConfig::CurrentSkinPath("hall%d\\config.txt");
    if (m_skinTable.Open(table) != 0)
        Debug("CWndRightFrame: skin table %s missing", table.GetString());
}

CWndRightFrame::~CWndRightFrame()
{
    // Destroying the window runs OnDestroy while the children are still members. It also frees
    // m_pBack and clears it, so the delete below matters only for a frame whose window was never
    // made.
    if (GetSafeHwnd())
        DestroyWindow();
    delete m_pBack;
    m_pBack = nullptr;
}

GameServerClient *CWndRightFrame::Client() const { return m_pCreator ? m_pCreator->m_pClient : nullptr; }

CString CWndRightFrame::GetSkinValue(const char *key) const
{
    return HallConfig::GetSkinTableName(const_cast<ZExcelTable *>(&m_skinTable), key);
}

void CWndRightFrame::MakeBack(int w, int h)
{
    // The old background goes first, so every early return leaves m_pBack null and Draw leaves the
    // background out.
    delete m_pBack;
    m_pBack = nullptr;
    const CString file = GetSkinValue("txt_rightback");
    if (file.IsEmpty()) {
        Debug("CWndRightFrame: skin row txt_rightback missing");
        return;
    }
    if (!GameModuleFile::IsSafeRelativePath(file.View())) {
        Debug("CWndRightFrame: txt_rightback %s is not a name under the program folder", file.GetString());
        return;
    }
    if (!GetGraph())
        return;
    auto *back = new ZWndBack_Ex(GetGraph());
    // Create runs only after Load has returned 0. The frame may still be 0 wide or high here, so
    // each side is raised to at least 1.
    if (back->Load(file) != 0 || back->Create(std::max(1, w), std::max(1, h), OSTREL_COLOR_565, 17) != 0) {
        Debug("CWndRightFrame: background %s missing", file.GetString());
        delete back;
        return;
    }
    m_pBack = back;
}

int CWndRightFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CZWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    const int w = lpCreateStruct ? lpCreateStruct->cx : 0;
    const int h = lpCreateStruct ? lpCreateStruct->cy : 0;
    MakeBack(w, h);
    // These are starting positions, replaced by the first OnSize with a positive size. At h = 600
    // the list runs from 82 to 382 and the chat from 341 to 600, a height of 259.
    const RECT listRect{0, LIST_CREATE_TOP, w, h / 2 + LIST_CREATE_TOP};
    if (!RightFrameChildren::CreateUserList(m_wndUserList, *this, listRect, IDC_USERLIST))
        Debug("CWndRightFrame: the user list could not be made");
    // The chat draws where the frame draws (the frame's own graph when it
    // was made without the main window's).
    const RECT chatRect{0, h / 2 + CHAT_CREATE_GAP, w, h};
    // A child that cannot be made is only logged, and the frame is still created; that is why
    // later calls test the child's window handle.
    if (!RightFrameChildren::CreateChat(m_wndChat, *this, chatRect, h / 2 - CHAT_CREATE_GAP, IDC_CHAT))
        Debug("CWndRightFrame: the hall chat could not be made");
    return 0;
}

void CWndRightFrame::OnSize(UINT nType, int cx, int cy)
{
    CZWnd::OnSize(nType, cx, cy);
    // A minimised window reports 0 x 0; the last layout is kept then.
    if (cx < 1 || cy < 1)
        return;
    if (m_pBack)
        m_pBack->Resize(cx, cy);
    if (m_wndUserList.GetSafeHwnd())
        m_wndUserList.MoveWindow(0, 0, cx - EDGE, cy / 2);
    const RECT &engine = GetEngineRect();
    // The chat is placed twice: here in the graph's coordinates for its drawing, and below as a
    // window in the frame's own coordinates.
    m_wndChat.SetEngineRect(engine.left, engine.top + cy / 2, static_cast<int>(engine.right - engine.left) - EDGE,
                            cy / 2);
    // cy - cy / 2 gives an odd row to the chat: at cy = 601 the list is 300 high and the chat 301.
    if (m_wndChat.GetSafeHwnd())
        m_wndChat.MoveWindow(0, cy / 2, cx - EDGE, cy - cy / 2);
}

void CWndRightFrame::OnDestroy()
{
    delete m_pBack;
    m_pBack = nullptr;
    RightFrameChildren::Destroy(m_wndUserList, m_wndChat);
    CZWnd::OnDestroy();
}

void CWndRightFrame::FillUserList()
{
    // The filter drops users with the hidden bit.
    RightFrameChildren::FillUserList(m_wndUserList, Client(),
                                     [](const GS_UserData &user) { return !RightFrameChildren::IsHidden(user); });
}

void CWndRightFrame::UpdateUser(const GS_UserData *user, bool comeIn)
{
    GameServerClient *client = Client();
    if (!user || !client || !m_wndUserList.GetSafeHwnd())
        return;
    // `user` may point into the client's list, so the lock covers both the reading of the record
    // and the list's use of it.
    client->LockUserList();
    if (user->dwUserID == client->GetMyUserData()->dwUserID || !RightFrameChildren::IsHidden(*user)) {
        if (comeIn)
            m_wndUserList.AddUser(user);
        else
            m_wndUserList.ChgUser(user);
    }
    client->UnlockUserList();
}

void CWndRightFrame::UpdateMyRow()
{
    if (GameServerClient *client = Client())
        UpdateUser(client->GetMyUserData(), false);
}

void CWndRightFrame::RemoveUser(DWORD userId)
{
    if (m_wndUserList.GetSafeHwnd())
        m_wndUserList.DelUser(userId);
}

void CWndRightFrame::RememberMe()
{
    GameServerClient *client = Client();
    if (!client)
        return;
    client->LockUserList();
    // My record is handed over under the lock, as it can change with the client's updates.
    m_wndUserList.SetMyUserData(client->GetMyUserData());
    client->UnlockUserList();
}

void CWndRightFrame::SortUsers()
{
    if (m_wndUserList.GetSafeHwnd())
        m_wndUserList.Sort();
}

void CWndRightFrame::AddSystemLine(const char *text, BYTE r, BYTE g, BYTE b)
{
    if (!m_wndChat.m_wndChat.GetSafeHwnd())
        return;
    // The hall's own line: coloured as CWndChat3::AddChatData colours a line,
    // but past the word filter.
    CString line;
    // The colour becomes two hex digits per part: 255, 0, 0 gives #ff0000. A null text leaves just
    // the prefix.
    line.Format("<font color=\"#%02x%02x%02x\">【系统】 %s</font>", r, g, b, text ? text : "");
    m_wndChat.m_wndChat.AddSystemChat(line, "系统");
}

void CWndRightFrame::Send()
{
    if (m_wndChat.GetSafeHwnd())
        m_wndChat.Send();
}

void CWndRightFrame::GetUserListRect(RECT &rect)
{
    const CRect r = RectInParent(*this);
    rect = RECT{r.left, r.top, r.right - EDGE, r.top + (r.bottom - r.top) / 2 + LIST_CREATE_TOP};
}

void CWndRightFrame::ChangeFace()
{
    if (m_wndUserList.GetSafeHwnd())
        m_wndUserList.Invalidate();
    // MakeBack needs the client size, so without a window the old background stays.
    if (GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        MakeBack(client.Width(), client.Height());
    }
    Draw(nullptr);
}

std::vector<CWndRightFrame::CountLine> CWndRightFrame::CountLines(GameServerClient *client, int year, int month,
                                                                  int day)
{
    std::vector<int> counts(kBranches, 0);
    if (client) {
        client->LockUserList();
        int pos = 0;
        // Position 0 both starts and ends the walk, so it can be tested only after GetUser has
        // moved it. An empty list is covered by the null check.
        do {
            const GS_UserData *user = client->GetUser(&pos);
            // The bound on wBranch keeps the index inside `counts`: branch 299 is counted, 300 is
            // left out.
            if (user && !RightFrameChildren::IsHidden(*user) && user->wBranch < kBranches)
                ++counts[user->wBranch];
        } while (pos != 0);
        client->UnlockUserList();
    }
    std::vector<CountLine> lines;
    CString text;
    text.Format("时间：%d-%d-%d", year, month, day);
    lines.push_back({text.GetString(), 255, 0, 0});
    for (int branch = 0; branch < kBranches; ++branch) {
        // Branches without users get no line; two users in branch 3 give "分站号 3: 人数 2".
        if (!counts[branch])
            continue;
        text.Format("分站号 %d: 人数 %d", branch, counts[branch]);
        lines.push_back({text.GetString(), 0, 0, 255});
    }
    return lines;
}

void CWndRightFrame::CalUserNums()
{
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    for (const CountLine &line : CountLines(Client(), now.wYear, now.wMonth, now.wDay))
        AddSystemLine(line.text.c_str(), line.r, line.g, line.b);
}

void CWndRightFrame::Draw(RECT *rect)
{
    if (!GetGraph())
        return;
    const RECT &r = GetEngineRect();
    // The background is drawn first, as it would otherwise cover the chat.
    if (m_pBack)
        m_pBack->Draw(GetGraph()->GetBackScreen(), r.left, r.top);
    if (m_wndChat.GetSafeHwnd())
        m_wndChat.Draw(nullptr);
    CZWnd::Draw(rect);
}
