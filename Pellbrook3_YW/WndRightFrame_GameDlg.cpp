/*
 * Shows one chosen user's details above the list of users at my table, the four buttons and the
 * table chat. m_showUser is the frame's own copy of the chosen record: a notice from the list
 * replaces it, an update of the same user refreshes it, and Draw paints from it, with m_lock
 * keeping these apart. Picture heights decide the vertical split, so the configuration table is
 * opened first, the pictures are loaded next and the layout follows. OnCreate, Layout, Draw and
 * GetUserListRect repeat that split and have to change together.
 */
#include "WndRightFrame_GameDlg.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "Avatar/ZAvatarSystem.h"
#include "DlgGame.h"
#include "DlgMain.h"
#include "GameCreator.h"
#include "GameModuleFile.h"
#include "HallConfig.h"
#include "Linkhaven25/GameServerClient.h"
#include "Ostrel/Debug.h"
#include "Ostrel/ZFont.h"
#include "Ostrel/ZGraph.h"
#include "RectInParent.h"
#include "RightFrameChildren.h"
#include "SkinDataPath.h"
#include "WndGame.h"
#include "platform/Dbcs.h"
#include "win32/Sound.h"
#include "win32/Icon.h"
#include "win32/Shell.h"
#include "win32/WinUser.h"

using Wirefold2::GameServerClient;
using Wirefold2::GS_UserData;

namespace {

constexpr char kCoin[] = "hall1\\frame\\coin.orq";
constexpr char kHoverSound[] = "hall1\\BF.wav";
// The four buttons' rows, left to right, and their x from the frame's left.
constexpr const char *kButtonRows[4] = {"btnSetup", "btnHall", "btnExit", "btnHelp"};
// The buttons stand 55 apart; their y comes from Layout.
constexpr int kButtonX[4] = {33, 88, 143, 198};
// The list stops this far above the chat's band.
constexpr int kListGap = 5;

ZGraph *DialogGraph(GameCreator *creator)
{
    // Null without a creator or a game dialog; the drawing and loading code tests GetGraph() for
    // that.
    return creator && creator->m_pDlgGame ? creator->m_pDlgGame->GetGraph() : nullptr;
}

const char *ConfigPath(GameCreator *creator) { return creator ? creator->m_param.config : ""; }

}  // namespace

IMPLEMENT_DYNAMIC(CWndRightFrame_GameDlg, CZWnd)

BEGIN_MESSAGE_MAP(CWndRightFrame_GameDlg, CZWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(WM_GAMEDLG_BTN, OnGameDlgBtn)
    ON_MESSAGE(WM_USERLIST_NOTIFY, OnUserListNotify)
END_MESSAGE_MAP()

CWndRightFrame_GameDlg::CWndRightFrame_GameDlg(GameCreator *creator)
    : CZWnd(DialogGraph(creator)),
      m_pCreator(creator),
      m_wndUserList(creator, WM_USERLIST_NOTIFY, ConfigPath(creator), true),
      m_wndChat(creator, DialogGraph(creator), true)
{
}

CWndRightFrame_GameDlg::~CWndRightFrame_GameDlg()
{
    // OnDestroy releases the buttons, the children and the avatar, but not the pictures. Those go
    // below, while the base class can still supply the graph that takes them back.
    if (GetSafeHwnd())
        DestroyWindow();
    ReleaseBtn();
    ReleasePictures();
}

GameServerClient *CWndRightFrame_GameDlg::Client() const { return m_pCreator ? m_pCreator->m_pClient : nullptr; }

// ---- skin files ----------------------------------------------------------------------

CString CWndRightFrame_GameDlg::SkinFolder(const char *value, int skin)
{
    // A null value is treated as an empty name.
    return SkinDataPath::Insert(CString(value ? value : ""), skin);
}

CString CWndRightFrame_GameDlg::GetSkinFile(const char *key) const
{
    // The cast is there because the lookup takes a non-const table, while this method is const.
    const CString value = HallConfig::GetSkinTableName(const_cast<ZExcelTable *>(&m_config), key);
    return SkinFolder(value, HallConfig::CurrentSkin());
}

// Each failure returns null, which is a usable result: PictureHeight counts it as 0 and Draw skips
// it, so the layout closes up over a missing picture.
ZSprite *CWndRightFrame_GameDlg::LoadPicture(const char *key)
{
    const CString file = GetSkinFile(key);
    if (file.IsEmpty()) {
        Debug("CWndRightFrame_GameDlg: configuration row %s missing", key);
        return nullptr;
    }
    if (!GameModuleFile::IsSafeRelativePath(file.View())) {
        Debug("CWndRightFrame_GameDlg: %s %s is not a name under the program folder", key, file.GetString());
        return nullptr;
    }
    // A missing file is logged by the graph.
    return GetGraph() ? GetGraph()->Load(file) : nullptr;
}

void CWndRightFrame_GameDlg::ReleasePictures()
{
    for (ZSprite **sprite : {&m_pUserInfo, &m_pShangLan, &m_pXiaLan, &m_pCoin}) {
        // The sprites came from the graph's Load and are handed back to the graph, not deleted.
        if (*sprite && GetGraph())
            GetGraph()->ReleaseZSprite(*sprite);
        *sprite = nullptr;
    }
    // Cleared so that the next drawing loads the coin again.
    m_bCoinTried = false;
}

int CWndRightFrame_GameDlg::PictureHeight(const ZSprite *sprite) const { return sprite ? sprite->GetHeight() : 0; }

void CWndRightFrame_GameDlg::LoadBtn()
{
    for (int i = 0; i < 4; ++i) {
        // Released before anything can fail, so a button whose row or file is missing ends up
        // empty and does not keep the old skin's picture. The other buttons are still loaded.
        m_btn[i].Release();
        const CString file = GetSkinFile(kButtonRows[i]);
        if (file.IsEmpty()) {
            Debug("CWndRightFrame_GameDlg: configuration row %s missing", kButtonRows[i]);
            continue;
        }
        if (!GameModuleFile::IsSafeRelativePath(file.View())) {
            Debug("CWndRightFrame_GameDlg: %s %s is not a name under the program folder", kButtonRows[i],
                  file.GetString());
            continue;
        }
        // The command is BTN_SETUP + i, so the BTN_ values have to follow the order of
        // kButtonRows. The position 0, 0 is provisional until Layout moves the button.
        if (m_btn[i].LoadEx(GetGraph(), file, 0, 0, BTN_SETUP + i, GetzWnd(), WM_GAMEDLG_BTN) != 0)
            continue;  // the engine logged the missing picture
        m_btn[i].SetOwner(m_hWnd);
    }
}

void CWndRightFrame_GameDlg::ReleaseBtn()
{
    for (SwappedFrameButton &button : m_btn)
        button.Release();
}

// ---- window --------------------------------------------------------------------------

int CWndRightFrame_GameDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CZWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    const int w = lpCreateStruct ? lpCreateStruct->cx : 0;
    const int h = lpCreateStruct ? lpCreateStruct->cy : 0;
    if (GameServerClient *client = Client()) {
        client->LockUserList();
        // The whole record is copied under the lock, so drawing later needs no access to the
        // client's list.
        m_showUser = *client->GetMyUserData();
        client->UnlockUserList();
    } else if (m_pCreator) {
        // Without a client just the base part is known; the other fields of m_showUser keep their
        // values.
        static_cast<Wirefold2::BaseUserData &>(m_showUser) = m_pCreator->m_param.baseData;
    }
    m_bChanged = true;
    // Has to come before LoadPicture, LoadBtn and the level lookup, which all read this table.
    if (m_config.Open(ConfigPath(m_pCreator)) != 0)
        Debug("CWndRightFrame_GameDlg: configuration table %s missing", ConfigPath(m_pCreator));
    m_pUserInfo = LoadPicture("userInfo");
    m_pShangLan = LoadPicture("shangLan");
    m_pXiaLan = LoadPicture("xiaLan");
    const int top = PictureHeight(m_pUserInfo) + PictureHeight(m_pShangLan);
    // The space below the two upper pictures is cut in three: one part for the list, the rest for
    // the chat and its band. With h = 700 and pictures 100 and 30 high, top is 130, third is 190
    // and the list runs from 130 to 315.
    const int third = (h - top) / 3;
    const RECT listRect{0, top, w, top + third - kListGap};
    if (!RightFrameChildren::CreateUserList(m_wndUserList, *this, listRect, IDC_USERLIST))
        Debug("CWndRightFrame_GameDlg: the user list could not be made");
    // The chat starts under the band. Continuing the example with a band 25 high, chatTop is 130 +
    // 190 + 25 - 5 = 340, which leaves 360 for the chat.
    const int chatTop = top + third + PictureHeight(m_pXiaLan) - kListGap;
    // In a frame too low for its pictures the chat still gets a height of 1.
    const RECT chatRect{0, chatTop, w, std::max(chatTop + 1, h)};
    if (!RightFrameChildren::CreateChat(m_wndChat, *this, chatRect, std::max(1, h - chatTop), IDC_CHAT))
        Debug("CWndRightFrame_GameDlg: the table chat could not be made");
    LoadBtn();
    if (m_pCreator && m_pCreator->m_param.pThreadSystem)
        ZAvatarSystem::SetThreadSystem(m_pCreator->m_param.pThreadSystem);
    const CString level = HallConfig::GetSkinTableName(&m_config, "level");
    if (level.IsEmpty()) {
        Debug("CWndRightFrame_GameDlg: configuration row level missing");
    } else if (!GameModuleFile::IsSafeRelativePath(level.View())) {
        Debug("CWndRightFrame_GameDlg: level %s is not a name under the program folder", level.GetString());
    } else {
        const bool casino = m_pCreator && std::strcmp(m_pCreator->m_param.serverData.szType, "CasinoType") == 0;
        // A level table that is missing or refused is only logged; the window is created all the
        // same.
        m_level.Init(level, casino);
    }
    // Gives the buttons their first real position.
    Layout(w, h);
    return 0;
}

void CWndRightFrame_GameDlg::OnSize(UINT nType, int cx, int cy)
{
    CZWnd::OnSize(nType, cx, cy);
    // A minimised window reports 0 x 0 and keeps its last layout.
    if (cx >= 1 && cy >= 1)
        Layout(cx, cy);
}

void CWndRightFrame_GameDlg::Layout(int w, int h)
{
    const int top = PictureHeight(m_pUserInfo) + PictureHeight(m_pShangLan);
    const int third = (h - top) / 3;
    // third can be below kListGap, or negative in a low frame, so the height is held at 0 or more.
    if (m_wndUserList.GetSafeHwnd())
        m_wndUserList.MoveWindow(0, top, w, std::max(0, third - kListGap));
    const int chatTop = top + third + PictureHeight(m_pXiaLan) - kListGap;
    const RECT &engine = GetEngineRect();
    // The engine rectangle is in the graph's coordinates and the window below in the frame's. Both
    // use the same chatTop and height, so that the chat's drawing and its window coincide.
    m_wndChat.SetEngineRect(engine.left, engine.top + chatTop, w, std::max(1, h - chatTop));
    if (m_wndChat.GetSafeHwnd())
        m_wndChat.MoveWindow(0, chatTop, w, std::max(1, h - chatTop));
    // The buttons lie kListGap below the top of the band: in the example above the band starts at
    // 315 and the buttons at 320, both from the frame's top.
    for (int i = 0; i < 4; ++i)
        m_btn[i].Move(engine.left + kButtonX[i], engine.top + top + third);
}

void CWndRightFrame_GameDlg::OnDestroy()
{
    // The buttons, the children and the avatar go before the base class handles the message.
    ReleaseBtn();
    RightFrameChildren::Destroy(m_wndUserList, m_wndChat);
    m_avatar.Release();
    CZWnd::OnDestroy();
}

void CWndRightFrame_GameDlg::ChangeFace(int)
{
    // The pictures come from the configuration values with the skin number
    // the site now has.
    ReleasePictures();
    // m_config stays open: GetSkinFile puts the current skin number into the same values, so
    // loading them again is enough.
    m_pUserInfo = LoadPicture("userInfo");
    m_pShangLan = LoadPicture("shangLan");
    m_pXiaLan = LoadPicture("xiaLan");
    LoadBtn();
    if (GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        // The new pictures may have other heights, which moves the list, the chat and the buttons.
        Layout(client.Width(), client.Height());
    }
}

// ---- users ---------------------------------------------------------------------------

void CWndRightFrame_GameDlg::FillUserList()
{
    // The walk runs under the lock, so my table is read there too.
    GameServerClient *client = Client();
    // Only users at my own table are listed, and of those only the ones not hidden.
    RightFrameChildren::FillUserList(m_wndUserList, client, [client](const GS_UserData &user) {
        return user.wTableID == client->GetMyUserData()->wTableID && !RightFrameChildren::IsHidden(user);
    });
}

void CWndRightFrame_GameDlg::RefreshUser(const GS_UserData *user)
{
    // Updates of users who are not on show are ignored. m_bChanged stays as it is, because the
    // same user keeps the avatar already loaded.
    if (!user || user->dwUserID != m_showUser.dwUserID)
        return;
    ZAutoLock l(m_lock);
    m_showUser = *user;
}

void CWndRightFrame_GameDlg::ShowUser(DWORD userId)
{
    GameServerClient *client = Client();
    // Choosing the user already shown does nothing, which avoids loading the avatar anew.
    if (!client || userId == m_showUser.dwUserID)
        return;
    // The user-list lock is taken before m_lock. Code that holds m_lock and then asks for the
    // user-list lock could deadlock with this.
    client->LockUserList();
    // My own record is taken straight from the client; any other ID is looked up and may be gone,
    // in which case the old user stays on show.
    const GS_UserData *user = userId == client->GetMyUserData()->dwUserID ? client->GetMyUserData()
                                                                          : client->FindUser(userId);
    if (user) {
        ZAutoLock l(m_lock);
        m_showUser = *user;
        // The avatar is not touched here; the flag leaves its release to DrawUserInfo.
        m_bChanged = true;
    }
    client->UnlockUserList();
    // The next drawing drops the old avatar and shows the new user.
    if (user && GetSafeHwnd())
        Invalidate(FALSE);
}

LRESULT CWndRightFrame_GameDlg::OnUserListNotify(WPARAM wParam, LPARAM lParam)
{
    // For SHOW_USER, lParam carries the user ID.
    if (wParam == SHOW_USER)
        ShowUser(static_cast<DWORD>(lParam));
    return 0;
}

void CWndRightFrame_GameDlg::AddChatData(const char *text, BYTE r, BYTE g, BYTE b)
{
    if (text && m_wndChat.GetSafeHwnd())
        m_wndChat.AddChatData(text, r, g, b);
}

void CWndRightFrame_GameDlg::GetUserListRect(RECT &rect)
{
    const CRect r = RectInParent(*this);
    const int top = PictureHeight(m_pUserInfo) + PictureHeight(m_pShangLan);
    const int h = r.Height();
    // The list's place from Layout, moved into the parent's coordinates. With the frame's top at
    // 50, its height 700 and top = 130, the result runs from 180 to 365.
    rect = RECT{r.left, r.top + top, r.right, r.top + top + (h - top) / 3 - kListGap};
}

// ---- buttons -------------------------------------------------------------------------

CString CWndRightFrame_GameDlg::RulesAddress(const char *pageTemplate, int site, int rulePage, int gameId)
{
    CString url = HallConfig::FillPageTemplate(pageTemplate, site, rulePage, 0, "");
    CString game;
    // The game number is added as a further parameter, such as "&nameid=12", so the filled
    // template has to contain the start of the query already.
    game.Format("&nameid=%d", gameId);
    url += game;
    return url;
}

void CWndRightFrame_GameDlg::OpenRules()
{
    // The address needs the site's settings from one and the game's number from the other.
    if (!g_pHallConfig || !m_pCreator)
        return;
    const CString url = RulesAddress(g_pHallConfig->urlGameClient, g_pHallConfig->DefaultSort, g_pHallConfig->URL_RULE,
                                     m_pCreator->m_param.serverData.wNameID);
    ::ShellExecute(nullptr, "open", url, nullptr, nullptr, SW_SHOWMAXIMIZED);
}

LRESULT CWndRightFrame_GameDlg::OnGameDlgBtn(WPARAM wParam, LPARAM)
{
    CDlgGame *dlg = m_pCreator ? m_pCreator->m_pDlgGame : nullptr;
    switch (wParam) {
    case BTN_SETUP:
        if (dlg)
            dlg->ConfigGame();
        break;
    case BTN_HALL:
        if (CDlgMain *main = m_pCreator ? m_pCreator->m_param.pDlgMain : nullptr) {
            // Shown first, because a hidden window cannot usefully be brought to the front.
            main->ShowWindow(SW_SHOW);
            ::SetForegroundWindow(main->GetSafeHwnd());
        }
        break;
    case BTN_EXIT:
        // The dialog's window goes, and this frame with it.
        if (dlg)
            dlg->Exit(nullptr);
        // Reached without a dialog too, so the avatar stops in either case.
        m_avatar.Stop();
        m_avatar.Release();
        break;
    case BTN_HELP: OpenRules(); break;
    default: break;
    }
    return 0;
}

void CWndRightFrame_GameDlg::PlayHoverSound()
{
    // A click that never cuts into a sound already playing.
    ::sndPlaySound(kHoverSound, SND_ASYNC | SND_NOSTOP | SND_FILENAME);
}

void CWndRightFrame_GameDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    CZWnd::OnMouseMove(nFlags, point);
    const RECT &engine = GetEngineRect();
    // The mouse position is relative to this window, while the avatar and the buttons are placed
    // in the graph's coordinates. With engine.left = 600, a point at x = 40 is tested as 640.
    const int x = point.x + engine.left;
    const int y = point.y + engine.top;
    if (m_avatar.OnMouseMove(x, y))
        ZAvatarSystem::ChangeCursor(m_hWnd, true);
    int over = -1;
    // There is no early exit, so if two buttons overlapped, the one further right in the row would
    // win.
    for (int i = 0; i < 4; ++i)
        if (m_btn[i].IsLoaded() && m_btn[i].IsShow() && m_btn[i].PtInRect(x, y))
            over = i;
    if (over < 0) {
        m_bOverBtn = false;
        // Forgetting the button makes the sound play again when the mouse comes back to it.
        m_nHoverBtn = -1;
        return;
    }
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    // Moves within one button are silent; the sound marks the change to another.
    if (over != m_nHoverBtn)
        PlayHoverSound();
    m_bOverBtn = true;
    m_nHoverBtn = over;
}

void CWndRightFrame_GameDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The avatar takes the press first.
    const RECT &engine = GetEngineRect();
    // A press the avatar has used does not reach the base class.
    if (m_avatar.OnLButtonDown(point.x + engine.left, point.y + engine.top))
        return;
    CZWnd::OnLButtonDown(nFlags, point);
}

// ---- drawing -------------------------------------------------------------------------

void CWndRightFrame_GameDlg::DrawUserInfo()
{
    // Draw calls this with m_lock held; m_showUser and m_bChanged are read here without a lock of
    // their own.
    ZSprite *back = GetGraph() ? GetGraph()->GetBackScreen() : nullptr;
    if (!back)
        return;
    const RECT &r = GetEngineRect();
    if (!m_pCoin && !m_bCoinTried) {
        // Marked before loading, so a missing file is tried once and not at every drawing.
        // ReleasePictures allows another try.
        m_bCoinTried = true;
        m_pCoin = GetGraph()->Load(kCoin);
    }
    if (m_pCoin)
        m_pCoin->Draw_ck(back, r.left + 185, r.top + 43);
    const GS_UserData &u = m_showUser;
    // The former user's avatar has to go before the Draw below asks for the new user's.
    if (m_bChanged)
        m_avatar.Release();
    m_bChanged = false;
    if (g_pHallConfig) {
        const CString link = g_pHallConfig->GetPageUrl(g_pHallConfig->URL_AVATARDL, u.dwUserID, "");
        m_avatar.Draw(GetGraph(), link, u.dwUserID, u.bFace, u.bSex, r.left + 5, r.top + 2, 25, 30, 114, 137, 255,
                      true);
    }
    ZFont *font = ZFont::GetStock(12);
    const DWORD black = 0;
    const int x1 = r.left + 105;
    const int x2 = r.left + 185;
    back->Printf(font, x1, r.top + 9, black, "用户: %s", u.szNickName);
    back->Printf(font, x1, r.top + 26, black, "用户ID: %d", static_cast<int>(u.dwUserID));
    back->Printf(font, x1, r.top + 43, black, "积分: %d", static_cast<int>(u.lScore));
    back->Printf(font, x1, r.top + 60, black, "总盘数: %d", static_cast<int>(u.dwGames));
    back->Printf(font, x1, r.top + 77, black, "胜: %d", static_cast<int>(u.dwWin));
    GameServerClient *client = Client();
    // In a money game the score itself is the coin amount; elsewhere, or without a client, the
    // silver is shown.
    const long coins = client && client->IsMoneyGame() ? u.lScore : u.lSilver;
    // The amount follows the coin picture: a coin 16 wide puts it at r.left + 201, no coin at
    // r.left + 185.
    back->Printf(font, x2 + (m_pCoin ? m_pCoin->GetWidth() : 0), r.top + 43, black, ":%d", static_cast<int>(coins));
    back->Printf(font, x2, r.top + 60, black, "等级: %s", m_level.GetUserLevel(u.lScore));
    back->Printf(font, x2, r.top + 77, black, "负: %d", static_cast<int>(u.dwLoss));
}

void CWndRightFrame_GameDlg::Draw(RECT *rect)
{
    if (!GetGraph())
        return;
    // Held to the end, so that ShowUser and RefreshUser cannot replace the record between two
    // printed lines.
    ZAutoLock l(m_lock);
    ZSprite *back = GetGraph()->GetBackScreen();
    const RECT &r = GetEngineRect();
    const int u = PictureHeight(m_pUserInfo);
    const int s = PictureHeight(m_pShangLan);
    // Has to match the third in Layout, or the band would part from the buttons, which Layout
    // places.
    const int third = (static_cast<int>(r.bottom - r.top) - u - s) / 3;
    if (m_pUserInfo)
        m_pUserInfo->Draw(back, r.left, r.top);
    if (m_pShangLan)
        m_pShangLan->Draw(back, r.left, r.top + u);
    if (m_pXiaLan)
        m_pXiaLan->Draw(back, r.left, r.top + u + s + third - kListGap);
    if (m_wndChat.GetSafeHwnd())
        m_wndChat.Draw(nullptr);
    // Comes after the m_pUserInfo picture, which would otherwise cover the text and the avatar.
    DrawUserInfo();
    CZWnd::Draw(rect);
}
