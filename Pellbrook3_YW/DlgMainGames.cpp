// The game-module slots of the main hall window: entering a game server from
// the game tree, the version check of the installed module, loading and
// starting the module, the module messages, releasing the modules, and the
// tabs along the bottom that switch between the web pane and the halls.
//
// A module library runs only after two checks: its configuration table names
// it by a safe relative path under the program folder (checked before the
// version is asked for), and the very file that is loaded has the SHA-256 the
// main server's accepted version answer stated. A module is freed only once
// its hall's connect worker (which runs the module's CreateClient) ended;
// until then it waits on TIMER_MODULES, never in a loop of its own, as the
// worker may wait for a box whose loop runs the release.
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "CWndGameHall.h"
#include "DlgGame.h"
#include "DlgMain.h"
#include "GameCreator.h"
#include "GameModuleFile.h"
#include "Linkhaven25/GameServerClient.h"
#include "Linkhaven25/MainServerClient.h"
#include "Ostrel/Debug.h"
#include "Ostrel/ZExcelTable.h"
#include "Ostrel/ZSprite.h"
#include "platform/Dbcs.h"
#include "win32/Error.h"
#include "win32/File.h"
#include "win32/Module.h"
#include "win32/WinUser.h"

using Wirefold2::ServerData;

namespace {

// Layout ids the shell posts to itself: the left panel hidden for a hall,
// and shown again with the web pane.
constexpr WPARAM kLayoutHall = 50, kLayoutWeb = 51;
// The bottom strip of tabs (see DlgMain.cpp).
constexpr int kTabStripHeight = 33;
constexpr int kWebTabHitLeft = 121, kHallTabX = 205;
// The error logged for a library that is not the file the answer vouched
// for (the system's ERROR_INVALID_DATA).
constexpr DWORD kNotTheVouchedFile = 13;
// How often released modules look again whether their workers ended.
constexpr UINT kModuleRetryMs = 20;
// Old module versions of games 6 and 7 are checked without their files.
constexpr WORD kGame6 = 6, kGame7 = 7;
constexpr DWORD kGame6Current = 1004, kGame7Current = 1053;

constexpr char kSessionEnded[] =
    "服务器将您断开连接，可能另外一个用户用相同帐号登陆或其它异常网络消息，请您退出重新登陆。";
constexpr char kLinkLost[] = "您和服务器之间断开连接，重新连接。";
constexpr char kLinkLostReconnecting[] = "您和服务器之间断开连接，正在重新连接。";
constexpr char kStillBusy[] = "上一个操作还没完成，请稍后再试。";
constexpr char kTooManyGames[] = "您最多只能启动5个游戏，请先关闭其它游戏，谢谢！";
constexpr char kGettingGames[] = "获取新游戏......";
constexpr char kCheckingModule[] = "验证客户端游戏模块版本......";
constexpr char kInitFailed[] = "游戏模块初始化失败！";
constexpr char kHallFailed[] = "游戏模块初始化失败！（大厅创建失败）";
constexpr char kCannotConnect[] = "您好！无法连接到您选择的服务器，可能是网络原因或服务器正在维护中，请稍后再试，"
                                  "或联系网管，谢谢！";

constexpr const char *kNamedFiles[] = {"level", "table_data", "playing"};

// A text field of a record, read within its array and cut to the bytes
// before its zero without splitting a character.
template <std::size_t N>
CString FieldText(const char (&field)[N])
{
    const std::string_view text(field, strnlen(field, N));
    return CString(field, static_cast<int>(platform::CutBytes(text, N - 1)));
}

bool FileExists(const CString &path) { return !path.IsEmpty() && ::GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

bool IsGameId(WORD id) { return id >= 6 && id <= 500; }

// "SoftVer": decimal digits only (blanks around them allowed), at most 9.
bool ParseSoftVer(const char *text, DWORD &version)
{
    if (!text)
        return false;
    while (*text == ' ' || *text == '\t')
        ++text;
    DWORD value = 0;
    int digits = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (++digits > 9)
            return false;
        value = value * 10 + static_cast<DWORD>(*text - '0');
    }
    while (*text == ' ' || *text == '\t' || *text == '\r')
        ++text;
    if (digits == 0 || *text != '\0')
        return false;
    version = value;
    return true;
}

// What a game's configuration table says about its installed module.
struct GameFiles {
    enum Result { Ok, NoTable, BadVersion, BadFiles };
    DWORD softVer = 0;
    CString main;             // the library's hall path as the table has it
    std::string libraryPath;  // the file it names (POSIX)
    CString problem;          // what was wrong, for the log
};

GameFiles::Result ReadGameFiles(const CString &configPath, GameFiles &files)
{
    ZExcelTable table;
    if (table.Open(configPath) != 0) {
        files.problem = "没有配置表";
        return GameFiles::NoTable;
    }
    const auto cell = [&table](const char *key) -> const char * {
        const int row = table.Find_Y(0, key);
        return row < 0 ? nullptr : table.GetData(1, row);
    };
    if (!ParseSoftVer(cell("SoftVer"), files.softVer)) {
        files.problem = "SoftVer 不是数字";
        return GameFiles::BadVersion;
    }
    const char *main = cell("main");
    files.main = main ? main : "";
    files.libraryPath = GameModuleFile::ExistingFile(files.main.View(), true);
    if (files.libraryPath.empty()) {
        files.problem = "main 不是程序目录下的安全路径或文件不存在：" + files.main;
        return GameFiles::BadFiles;
    }
    for (const char *key : kNamedFiles) {
        const char *path = cell(key);
        if (!path || GameModuleFile::ExistingFile(path, false).empty()) {
            files.problem = CString(key) + " 不是程序目录下的安全路径或文件不存在：" + (path ? path : "");
            return GameFiles::BadFiles;
        }
    }
    return GameFiles::Ok;
}

bool IsOldModuleOfItsGame(WORD gameId, DWORD softVer)
{
    return (gameId == kGame7 && softVer < kGame7Current) || (gameId == kGame6 && softVer < kGame6Current);
}

CWndGameHall *HallOf(const GameModuleSlot &slot) { return slot.creator ? slot.creator->m_pWndHall : nullptr; }

}  // namespace

CWndGameHall *CDlgMain::ActiveHall() const
{
    if (m_nActiveSlot < 0 || m_nActiveSlot >= m_nRunning)
        return nullptr;
    return HallOf(m_slots[m_nActiveSlot]);
}

// ---- the slots --------------------------------------------------------------------

void CDlgMain::InitGameModule()
{
    for (GameModuleSlot &slot : m_slots) {
        if (slot.module)
            ::FreeLibrary(slot.module);
        slot = GameModuleSlot{};
    }
    m_nRunning = 0;
    m_nFreeHallIds = 0;
    for (UINT id = FIRST_HALL_ID; id < static_cast<UINT>(FIRST_HALL_ID) + MAX_SLOTS; ++id)
        PushHallId(id);
    m_nActiveSlot = -1;
}

UINT CDlgMain::PopHallId() { return m_nFreeHallIds > 0 ? m_freeHallIds[--m_nFreeHallIds] : 0; }

void CDlgMain::PushHallId(UINT id)
{
    if (id != 0 && m_nFreeHallIds < HALL_ID_ROOM)
        m_freeHallIds[m_nFreeHallIds++] = id;
}

int CDlgMain::FindGameModule(const ServerData *server) const
{
    if (!server)
        return -1;
    for (int i = 0; i < m_nRunning; ++i)
        if (m_slots[i].nodeId == server->GetID())
            return i;
    return -1;
}

int CDlgMain::FindGameModule(const GameCreator *creator) const
{
    if (!creator)
        return -1;
    for (int i = 0; i < m_nRunning; ++i)
        if (m_slots[i].creator == creator)
            return i;
    return -1;
}

bool CDlgMain::IsGameDialogOpen() const
{
    for (int i = 0; i < m_nRunning; ++i) {
        const GameCreator *creator = m_slots[i].creator;
        if (creator && creator->m_pDlgGame && creator->m_pDlgGame->GetSafeHwnd())
            return true;
    }
    return false;
}

DWORD CDlgMain::GameVersionKey(const ServerData &server) const
{
    const DWORD sort = m_pHallConfig ? static_cast<DWORD>(m_pHallConfig->DefaultSort) : 0;
    return ((sort + 1) << 16) + server.GetPortID();
}

bool CDlgMain::CopyNode(int nodeId, ServerData &out)
{
    Wirefold2::MainServerClient *client = GetTreeClient();
    if (!client || nodeId < 0)
        return false;
    Wirefold2::ServerDataList *list = client->GetList();
    list->Lock();
    const ServerData *node = list->GetNode(static_cast<WORD>(nodeId));
    if (node)
        out = *node;
    list->Unlock();
    return node != nullptr;
}

const LocalGameEntry *CDlgMain::FindLocalGame(WORD nameId, bool installed) const
{
    for (int i = 0; i < m_nLocalGames; ++i) {
        const LocalGameEntry &entry = m_localGames[i];
        if (entry.nameId != nameId)
            continue;
        if (!installed)
            return &entry;
        if (FileExists(entry.configPath) && FileExists(entry.playingPath))
            return &entry;
    }
    return nullptr;
}

void CDlgMain::SendVersionCheck(DWORD key, DWORD version)
{
    if (m_pMSClient)
        m_pMSClient->CheckGameVer(key, version);
}

std::string CDlgMain::GetVersionDigest(DWORD key)
{
    return m_pMSClient ? m_pMSClient->GetVerSha256(key) : std::string();
}

// ---- entering a game server ---------------------------------------------------------

void CDlgMain::OnNMDblclkTreeGame(NMHDR *, LRESULT *pResult)
{
    *pResult = 0;
    ComeInSelected(false);
}

void CDlgMain::OnTreeMenuComeIn() { ComeInSelected(true); }

void CDlgMain::ComeInSelected(bool fromMenu)
{
    const char *softName = m_pHallConfig ? m_pHallConfig->SOFT_NAME : "";
    if (m_nConnectState == -1) {
        ::MessageBox(GetSafeHwnd(), kSessionEnded, nullptr, MB_OK);
        return;
    }
    if (m_nConnectState > 0 && (m_nConnectState & 1)) {
        // A worker that still runs is not waited for here (this may run
        // inside the loop of a box it waits for): the timer's watch goes on.
        if (IsConnecting())
            return;
        ReleaseClient();
        if (fromMenu) {
            Connect();
            ::MessageBox(GetSafeHwnd(), kLinkLostReconnecting, nullptr, MB_OK);
        } else {
            ::MessageBox(GetSafeHwnd(), kLinkLost, nullptr, MB_OK);
            Connect();
        }
        return;
    }
    if (HasPendingServer()) {
        ::MessageBox(GetSafeHwnd(), kStillBusy, softName, MB_OK);
        return;
    }
    ServerData node{};
    {
        Wirefold2::MainServerClient *client = GetTreeClient();
        if (!client)
            return;
        Wirefold2::ServerDataList *list = client->GetList();
        list->Lock();
        const ServerData *found = GetItemNode(m_treeGame, m_treeGame.GetSelectedItem());
        if (found)
            node = *found;
        list->Unlock();
        if (!found)
            return;
    }
    if (!node.IsDir()) {
        if (!IsLoggedIn()) {
            PostState(STATE_LOGIN, 0);
            return;
        }
        m_nPendingServer = node.GetID();
        const int running = FindGameModule(&node);
        if (running >= 0) {
            RunGameModule(running);
            m_nPendingServer = -1;
        } else if (m_nRunning >= MAX_RUNNING) {
            ::MessageBox(GetSafeHwnd(), kTooManyGames, softName, MB_OK);
            m_nPendingServer = -1;
        } else {
            ComeInGameHall(&node);
        }
        return;
    }
    // Only a game's folder leads anywhere: its users, or the offer of its
    // download.
    if (!IsGameId(node.GetNameID()))
        return;
    if (HasThisGame(node.GetNameID())) {
        RequestServerUsers();
        return;
    }
    m_nPendingServer = node.GetID();
    ShowInfo(kGettingGames);
    SendVersionCheck(GameVersionKey(node), 0);
}

void CDlgMain::ComeInGameHall(ServerData *server)
{
    if (!server)
        return;
    // The record as the tree holds it now, read under its lock (the network
    // thread writes the user counts); a node of no tree as it is given.
    ServerData node{};
    if (!CopyNode(server->GetID(), node))
        node = *server;
    m_nPendingServer = node.GetID();
    const DWORD key = GameVersionKey(node);
    const LocalGameEntry *entry = FindLocalGame(node.GetNameID(), false);
    if (!entry || !FileExists(entry->configPath) || !FileExists(entry->playingPath)) {
        ShowInfo(kGettingGames);
        SendVersionCheck(key, 0);
        return;
    }
    // The block holds the path whole or not at all.
    if (entry->configPath.GetLength() > CONFIG_PATH_MAX) {
        Debug("CDlgMain::ComeInGameHall() 配置表路径超过 %d 字节：%s", CONFIG_PATH_MAX, entry->configPath.GetString());
        ShowInfo(nullptr);
        m_nPendingServer = -1;
        return;
    }
    ShowInfo(kCheckingModule);
    GameFiles files;
    const GameFiles::Result read = ReadGameFiles(entry->configPath, files);
    if (read == GameFiles::NoTable || read == GameFiles::BadVersion) {
        Debug("CDlgMain::ComeInGameHall() %s：%s", entry->configPath.GetString(), files.problem.GetString());
        SendVersionCheck(key, 0);
        return;
    }
    if (IsOldModuleOfItsGame(node.GetNameID(), files.softVer)) {
        SendVersionCheck(key, files.softVer);
        return;
    }
    if (read != GameFiles::Ok) {
        Debug("CDlgMain::ComeInGameHall() %s：%s", entry->configPath.GetString(), files.problem.GetString());
        SendVersionCheck(key, 0);
        return;
    }
    SendVersionCheck(key, files.softVer);
}

// ---- starting a module --------------------------------------------------------------

void CDlgMain::ModuleLoadFailed(DWORD error)
{
    ShowInfo(nullptr);
    OnTreeDownload();
    Debug("CDlgMain::StartGame() 启动游戏模块失败1！(0x%x)", static_cast<unsigned>(error));
}

void CDlgMain::StartGame(const ServerData *server)
{
    if (!server)
        return;
    const ServerData node = *server;

    // The advert list the last download left, over the old one in one step.
    if (::GetFileAttributes("hall\\urllist.tmp1") != INVALID_FILE_ATTRIBUTES &&
        !::MoveFileEx("hall\\urllist.tmp1", "hall\\urllist.ini", MOVEFILE_REPLACE_EXISTING))
        Debug("CDlgMain::StartGame() hall\\urllist.tmp1 不能改名 (0x%x)", static_cast<unsigned>(::GetLastError()));

    const LocalGameEntry *entry = FindLocalGame(node.GetNameID(), true);
    if (!entry || m_nRunning >= MAX_RUNNING || m_nFreeHallIds == 0)
        return;
    const DWORD key = GameVersionKey(node);
    GameFiles files;
    if (entry->configPath.GetLength() > CONFIG_PATH_MAX) {
        Debug("CDlgMain::StartGame() 配置表路径超过 %d 字节：%s", CONFIG_PATH_MAX, entry->configPath.GetString());
        return;
    }
    if (ReadGameFiles(entry->configPath, files) != GameFiles::Ok) {
        Debug("CDlgMain::StartGame() %s：%s", entry->configPath.GetString(), files.problem.GetString());
        return;
    }

    // The file is opened once: its digest is taken from it, and the library
    // loaded must be that same file.
    const GameModuleFile::OpenFile file(files.libraryPath);
    const std::string digest = GetVersionDigest(key);
    if (!file.IsOpen() || digest.empty() || !GameModuleFile::SameDigest(file.Sha256(), digest)) {
        if (digest.empty())
            Debug("CDlgMain::StartGame() 版本回答没有模块摘要：%s", files.main.GetString());
        else
            Debug("CDlgMain::StartGame() 模块摘要不符：%s", files.main.GetString());
        ModuleLoadFailed(kNotTheVouchedFile);
        return;
    }
    HMODULE module = ::LoadLibrary(files.main);
    if (!module) {
        ModuleLoadFailed(::GetLastError());
        return;
    }
    if (!file.IsFileOf(module)) {
        ::FreeLibrary(module);
        Debug("CDlgMain::StartGame() 加载的不是验证过的文件：%s", files.main.GetString());
        ModuleLoadFailed(kNotTheVouchedFile);
        return;
    }
    const auto version = reinterpret_cast<GameModuleSlot::GetVerFn>(::GetProcAddress(module, MAKEINTRESOURCE(2)));
    const DWORD moduleVersion = version ? version() : 0;
    if (!version || moduleVersion != files.softVer) {
        ::FreeLibrary(module);
        Debug("CDlgMain::StartGame() 模块版本 %u 与 SoftVer %u 不符：%s", static_cast<unsigned>(moduleVersion),
              static_cast<unsigned>(files.softVer), files.main.GetString());
        // Checked again as not installed: the answer offers the download.
        m_nPendingServer = node.GetID();
        ShowInfo(kGettingGames);
        SendVersionCheck(key, 0);
        return;
    }
    const auto create = reinterpret_cast<GameModuleSlot::CreateFn>(::GetProcAddress(module, MAKEINTRESOURCE(1)));
    const auto release = reinterpret_cast<GameModuleSlot::ReleaseFn>(::GetProcAddress(module, MAKEINTRESOURCE(3)));
    if (!create || !release) {
        ::FreeLibrary(module);
        Debug("CDlgMain::StartGame() 模块缺少入口 %s：%s", create ? "3" : "1", files.main.GetString());
        Exit(kInitFailed);
        return;
    }

    const int n = m_nRunning;
    GameModuleSlot &slot = m_slots[n];
    slot = GameModuleSlot{};
    slot.module = module;
    slot.create = create;
    slot.release = release;
    slot.version = version;
    slot.nodeId = node.GetID();
    slot.server = std::make_shared<const ServerData>(node);
    slot.serverName = FieldText(node.szName);

    GameCreator::_Param param;
    std::memset(&param, 0, sizeof param);
    param.ip = node.dwAddr;
    param.port = node.wPort;
    platform::CopyCut(param.password, sizeof param.password, m_UserData.password);
    std::memcpy(param.config, entry->configPath.GetString(), static_cast<std::size_t>(entry->configPath.GetLength()));
    if (m_pMSClient)
        param.baseData = m_pMSClient->GetMyBaseDataCopy();
    param.pThreadSystem = &m_threadSystem;
    param.pDlgInfo = &m_dlgInfo;
    param.pDlgChatFace = &m_dlgChatFace;
    param.pDlgMain = this;
    param.pSprFace = m_pSprFace;
    param.pPrivateChatMgr = &m_privateChatMgr;
    param.serverData = node;

    GameCreator *creator = create(&param);
    if (!creator) {
        ::FreeLibrary(module);
        slot = GameModuleSlot{};
        Exit(kInitFailed);
        return;
    }
    slot.creator = creator;
    CWndGameHall *hall = creator->CreateWndHall();
    RECT rect;
    GetGameModuleRect(rect);
    const UINT id = hall ? PopHallId() : 0;
    if (!hall || !hall->Create(slot.serverName, WS_CHILD | WS_VISIBLE, rect, this, id)) {
        PushHallId(id);
        FreeModule(slot);
        slot = GameModuleSlot{};
        Exit(kHallFailed);
        return;
    }
    slot.hallId = id;
    m_nActiveSlot = n;
    ++m_nRunning;
    RunGameModule(n);
}

// ---- releasing modules ----------------------------------------------------------------

bool CDlgMain::IsHallConnecting(const GameCreator *creator) const
{
    return creator && creator->m_pWndHall && creator->m_pWndHall->IsConnecting();
}

void CDlgMain::FreeModule(GameModuleSlot &slot)
{
    if (slot.creator) {
        slot.creator->Release();
        GameCreator *creator = slot.creator;
        if (slot.release)
            slot.release(&creator);
        slot.creator = nullptr;
    }
    // At the shell's end the libraries stay loaded.
    if (slot.module && !m_bReleased)
        ::FreeLibrary(slot.module);
    slot.module = nullptr;
    PushHallId(slot.hallId);
    slot.hallId = 0;
}

void CDlgMain::RetireModule(GameModuleSlot &slot)
{
    if (!IsHallConnecting(slot.creator)) {
        FreeModule(slot);
        return;
    }
    if (CWndGameHall *hall = HallOf(slot))
        hall->Hide();
    m_retired.push_back(slot);
    if (GetSafeHwnd())
        SetTimer(TIMER_MODULES, kModuleRetryMs);
}

void CDlgMain::FreeRetiredModules()
{
    for (std::size_t i = 0; i < m_retired.size();) {
        if (!m_bReleased && IsHallConnecting(m_retired[i].creator)) {
            ++i;
            continue;
        }
        GameModuleSlot slot = m_retired[i];
        m_retired.erase(m_retired.begin() + static_cast<std::ptrdiff_t>(i));
        FreeModule(slot);
    }
    if (m_retired.empty() && GetSafeHwnd())
        KillTimer(TIMER_MODULES);
}

void CDlgMain::ReleaseGameModule(GameCreator *creator)
{
    const int i = FindGameModule(creator);
    if (i < 0)
        return;
    GameModuleSlot slot = m_slots[i];
    for (int k = i; k + 1 < m_nRunning; ++k)
        m_slots[k] = m_slots[k + 1];
    m_slots[m_nRunning - 1] = GameModuleSlot{};
    --m_nRunning;
    if (m_nTabUnderMenu >= m_nRunning)
        m_nTabUnderMenu = -1;
    RetireModule(slot);
    m_nActiveSlot = m_nRunning > 0 ? 0 : -1;
    if (!m_bReleased)
        RunGameModule(m_nActiveSlot);
}

void CDlgMain::ReleaseGameModule()
{
    // Exit may release a slot at once: each creator is looked up again.
    GameCreator *creators[MAX_SLOTS] = {};
    const int running = m_nRunning;
    for (int i = 0; i < running; ++i)
        creators[i] = m_slots[i].creator;
    for (int i = 0; i < running; ++i) {
        const int slot = FindGameModule(creators[i]);
        if (slot >= 0 && HallOf(m_slots[slot]))
            HallOf(m_slots[slot])->Exit(false);
    }
}

void CDlgMain::ExitHall(int slot, bool ask)
{
    if (slot < 0 || slot >= m_nRunning)
        return;
    GameCreator *creator = m_slots[slot].creator;
    CWndGameHall *hall = HallOf(m_slots[slot]);
    if (!hall) {
        ReleaseGameModule(creator);
        return;
    }
    if (!hall->Exit(ask))
        return;
    // The hall may be gone already; one that never had a connection sends
    // no closing notice, so it is released here.
    if (FindGameModule(creator) < 0 || creator->m_pWndHall != hall)
        return;
    const Wirefold2::GameServerClient *client = hall->GetClient();
    if (!hall->IsLoginOK() && !(client && client->IsConnected()))
        ReleaseGameModule(creator);
}

LRESULT CDlgMain::OnGameModuleMsg(WPARAM code, LPARAM lParam)
{
    auto *creator = reinterpret_cast<GameCreator *>(lParam);
    // A message about a creator that is in no slot (released already) is
    // not looked at: its object may be gone.
    if (creator && FindGameModule(creator) < 0)
        return 0;
    switch (code) {
    case GMM_CONNECT_FAILED:
        ::MessageBox(GetSafeHwnd(), kCannotConnect, m_pHallConfig ? m_pHallConfig->SOFT_NAME : "", MB_OK);
        ReleaseGameModule(creator);
        break;
    case GMM_DISCONNECTED: {
        if (!creator)
            break;
        const int i = FindGameModule(creator);
        CWndGameHall *hall = creator->m_pWndHall;
        if (!hall || hall->IsWillingExit() || hall->IsLoginRefused()) {
            ReleaseGameModule(creator);
            break;
        }
        // The hall is built anew in its slot, under the same child id.
        const UINT id = m_slots[i].hallId;
        creator->Release();
        CWndGameHall *fresh = creator->CreateWndHall();
        RECT rect;
        GetGameModuleRect(rect);
        if (!fresh ||
            !fresh->Create(FieldText(creator->m_param.serverData.szName), WS_CHILD | WS_VISIBLE, rect, this, id)) {
            ReleaseGameModule(creator);
            break;
        }
        if (i == m_nActiveSlot)
            RunGameModule(i);
        else
            fresh->Hide();
        break;
    }
    case GMM_RELAYOUT: {
        const CSize client = GetClientSize();
        ChangeSize_Area(client.cx, client.cy);
        break;
    }
    default: break;
    }
    return 0;
}

void CDlgMain::PostGameModuleMsg(DWORD code, GameCreator *creator)
{
    PostMessage(WM_GAMEMODULEMSG, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(creator));
}

// ---- showing a slot ---------------------------------------------------------------------

void CDlgMain::RunGameModule(int slot)
{
    m_nActiveSlot = slot;
    HideMainFrame();
    const CSize client = GetClientSize();
    const int w = client.cx, h = client.cy;
    if (slot == -1) {
        PostMessage(WM_BTN_NOTIFY, kLayoutWeb, 0);
        for (ZWndButton &button : m_btnTop)
            button.Show(true);
        for (ZWndButton &button : m_btnRoom)
            button.Show(false);
        // The web pane comes back on its rectangle at once; the left panel
        // follows with the layout id.
        ChangeSize_Web(w, h);
    } else if (slot >= 0 && slot < m_nRunning && m_slots[slot].creator) {
        CWndGameHall *hall = HallOf(m_slots[slot]);
        for (ZWndButton &button : m_btnTop)
            button.Show(false);
        for (int i = 1; i < 5; ++i)
            m_btnRoom[i].Show(true);
        m_btnRoom[0].Show(hall && hall->IsMatchGame());
        m_treeGame.ShowWindow(SW_HIDE);
        m_treeService.ShowWindow(SW_HIDE);
        PostMessage(WM_BTN_NOTIFY, kLayoutHall, 0);
        if (hall)
            hall->Show();
        ChangeSize_GameModule(w, h);
    }
    ChangeSize_Area(w, h);
}

void CDlgMain::HideMainFrame()
{
    for (int i = 0; i < m_nRunning; ++i) {
        CWndGameHall *hall = HallOf(m_slots[i]);
        if (i != m_nActiveSlot && hall && hall->GetSafeHwnd())
            hall->Hide();
    }
    if (m_nActiveSlot >= 0)
        HideWeb();
}

void CDlgMain::ChangeSize_GameModule(int, int)
{
    if (m_nActiveSlot < 0 || m_nActiveSlot >= m_nRunning)
        return;
    CWndGameHall *hall = HallOf(m_slots[m_nActiveSlot]);
    if (!hall || !hall->GetSafeHwnd())
        return;
    RECT rect;
    GetGameModuleRect(rect);
    // The hall was made on the web pane's rectangle: what it draws on this
    // window's graph follows it to where it shows.
    hall->SetEngineRect(rect);
    hall->MoveWindow(&rect);
}

// ---- the tabs ------------------------------------------------------------------------------

bool CDlgMain::IsOnWebTab(CPoint point) const
{
    const int stripTop = GetClientSize().cy - kTabStripHeight;
    return m_sprHall && point.y >= stripTop && point.y < stripTop + m_sprHall->GetHeight() &&
           point.x >= kWebTabHitLeft && point.x < kHallTabX;
}

int CDlgMain::HallTabAt(CPoint point) const
{
    const int stripTop = GetClientSize().cy - kTabStripHeight;
    const int half = m_sprGame ? m_sprGame->GetWidth() / 2 : 0;
    if (half <= 0 || point.y < stripTop || point.y >= stripTop + m_sprGame->GetHeight() || point.x <= kHallTabX ||
        point.x >= kHallTabX + half * m_nRunning)
        return -1;
    return (point.x - kHallTabX) / half;
}

void CDlgMain::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    const int tab = HallTabAt(point);
    if (tab >= 0) {
        ExitHall(tab, true);
        return;
    }
    if (IsOnWebTab(point))
        return;
    CDlgBase::OnLButtonDblClk(nFlags, point);
}

void CDlgMain::OnRButtonDown(UINT nFlags, CPoint point)
{
    const int tab = HallTabAt(point);
    if (tab < 0) {
        CDlgBase::OnRButtonDown(nFlags, point);
        return;
    }
    m_nTabUnderMenu = tab;
    CMenu menu;
    if (!menu.LoadMenu(IDM_TREE))
        return;
    CMenu *popup = menu.GetSubMenu(TAB_SUBMENU);
    if (!popup)
        return;
    POINT screen{point.x, point.y};
    ClientToScreen(&screen);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

void CDlgMain::OnModuleExit()
{
    const int tab = m_nTabUnderMenu;
    m_nTabUnderMenu = -1;
    ExitHall(tab, true);
}
