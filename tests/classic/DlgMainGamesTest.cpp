// The game-module slots of the main hall window: entering a game server from
// the game tree, the version check of the installed files, starting a module
// only from the file the version answer vouched for, the hall ids, releasing,
// the module messages and the tabs with their menu. The modules are small
// test libraries (tests/classic/modules) copied into game folders of the
// program folder.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CWndGameHall.h"
#include "DlgMain.h"
#include "DlgMainTestAccess.h"
#include "FrameFixture.h"
#include "GameCreator.h"
#include "HallConfig.h"
#include "Linkhaven25/MainServerClient.h"
#include "Ostrel/Debug.h"
#include "ServerTreeNodes.h"
#include "platform/Dbcs.h"
#include "platform/MenuTestHooks.h"
#include "platform/TestHooks.h"
#include "win32/Module.h"
#include "win32/WinUser.h"

namespace {

namespace fs = std::filesystem;
using Access = DlgMainTestAccess;
using Wirefold2::ServerData;

constexpr char kSessionEnded[] =
    "服务器将您断开连接，可能另外一个用户用相同帐号登陆或其它异常网络消息，请您退出重新登陆。";
constexpr char kStillBusy[] = "上一个操作还没完成，请稍后再试。";
constexpr char kTooManyGames[] = "您最多只能启动5个游戏，请先关闭其它游戏，谢谢！";
constexpr char kGettingGames[] = "获取新游戏......";
constexpr char kCheckingModule[] = "验证客户端游戏模块版本......";
constexpr char kInitFailed[] = "游戏模块初始化失败！";
constexpr char kCannotConnect[] = "您好！无法连接到您选择的服务器，可能是网络原因或服务器正在维护中，请稍后再试，"
                                  "或联系网管，谢谢！";
constexpr char kLoadFailedLog[] = "启动游戏模块失败1！";

// ---- server trees -----------------------------------------------------------------

using server_tree::Game;
using server_tree::Server;

std::string Sha256Of(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
    static const char kHex[] = "0123456789ABCDEF";  // upper case: the comparison ignores case
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

// ---- the window -------------------------------------------------------------------

// The main window with a client of its own that never connects (its tree is
// what the test installs), its version checks recorded and their digests
// stated by the test, and the shell's states recorded instead of run.
class GamesMain : public CDlgMain {
public:
    Wirefold2::MainServerClient client{nullptr, WM_MSCLIENT_NOTIFY};
    std::vector<std::pair<DWORD, DWORD>> checks;
    std::map<DWORD, std::string> digests;
    std::vector<WPARAM> states;
    int userRequests = 0;

protected:
    Wirefold2::MainServerClient *GetTreeClient() override { return &client; }
    void SendVersionCheck(DWORD key, DWORD version) override { checks.emplace_back(key, version); }
    std::string GetVersionDigest(DWORD key) override
    {
        const auto it = digests.find(key);
        return it == digests.end() ? std::string() : it->second;
    }
    void RequestServerUsers() override { ++userRequests; }
    bool IsHallConnecting(const GameCreator *creator) const override
    {
        return (creator && creator == connecting) || CDlgMain::IsHallConnecting(creator);
    }

public:
    // The hall of this creator is taken as running its connect worker.
    const GameCreator *connecting = nullptr;
    // A module message of the test is being handed over.
    bool handing = false;
    // The module messages that arrived by the queue (and were kept out).
    std::vector<std::pair<WPARAM, LPARAM>> posted;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MAIN_STATE) {
            states.push_back(wParam);
            return 0;
        }
        // The halls' own notices (their connections to servers that are not
        // there) stay out; the tests hand the window theirs.
        if (message == WM_GAMEMODULEMSG && !handing) {
            posted.emplace_back(wParam, lParam);
            return 0;
        }
        return CDlgMain::WindowProc(message, wParam, lParam);
    }
};

// Game folders: "ga" (game 12, servers 4, 5 and 6), "g6" (game 6, server 8),
// "g7" (game 7, server 10), a game without folder (13, server 12) and one
// whose configuration path is too long for the module's block (14, server 16).
enum : WORD {
    kGameFolder = 3,
    kServer1 = 4,
    kServer2 = 5,
    kServer3 = 6,
    kServer6 = 8,
    kServer7 = 10,
    kBareGame = 11,
    kBareServer = 12,
    kLongServer = 16,
    kPlainFolder = 2,
};

class DlgMainGames : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::test::ClearShown();
        platform::test::ClearShownPopups();
        prefix = "gm" + std::to_string(::getpid());
        for (const char *suffix : {"a", "6", "7"})
            fs::create_directories(prefix + suffix);
        longFolder = prefix + "-a-rather-long-folder";
        fs::create_directories(longFolder);
        Ostrel3::SetDebugSink([this](const char *line) {
            std::lock_guard<std::mutex> l(m_logLock);
            m_log.emplace_back(line);
        });
        NewWindow();
    }
    void TearDown() override
    {
        CloseWindow();
        Ostrel3::SetDebugSink(nullptr);
        std::error_code ec;
        for (const char *suffix : {"a", "6", "7"})
            fs::remove_all(prefix + suffix, ec);
        fs::remove_all(longFolder, ec);
    }

    void NewWindow()
    {
        CloseWindow();
        dlg = std::make_unique<GamesMain>();
        ASSERT_TRUE(dlg->Create(CDlgMain::IDD, nullptr));
        Install();
        Access::SetLoggedIn(*dlg, true);
    }
    void CloseWindow()
    {
        if (dlg && dlg->GetSafeHwnd())
            dlg->DestroyWindow();
        dlg.reset();
    }

    void Install()
    {
        const std::string a = prefix + "a", six = prefix + "6", seven = prefix + "7";
        ServerData root = Game(1, 0, "游戏大厅", 0, "");
        root.wDirID = 1;
        root.wNameID = root.wPortID = 0;
        dlg->client.GetList()->Replace({
            root,
            Game(kPlainFolder, 1, "棋牌游戏", 0, ""),
            Game(kGameFolder, 2, "测试棋", 12, a),
            Server(kServer1, 3, "测试一区", 12, a, 7101),
            Server(kServer2, 3, "测试二区", 12, a, 7102),
            Server(kServer3, 3, "测试三区", 12, a, 7103),
            Game(7, 2, "游戏六", 6, six),
            Server(kServer6, 7, "六区", 6, six, 7104),
            Game(9, 2, "游戏七", 7, seven),
            Server(kServer7, 9, "七区", 7, seven, 7105),
            Game(kBareGame, 2, "未装", 13, ""),
            Server(kBareServer, kBareGame, "未装区", 13, "", 7106),
            Game(15, 2, "长路径", 14, longFolder),
            Server(kLongServer, 15, "长路径区", 14, longFolder, 7107),
        });
        dlg->UpdateGameList();
    }

    static DWORD Key(WORD game) { return ((static_cast<DWORD>(g_pHallConfig->DefaultSort) + 1) << 16) + game; }

    struct Files {
        std::string softVer = "1001";
        std::string main;  // empty: "<folder>\<module>.dll"
        bool mainRow = true;
        bool level = true, table = true, playing = true;
        std::string module = "full";  // the test module's variant, "" for no library file
        std::string file = "game";    // its file name in the folder (without ".so")
    };
    // A game folder as installed: the configuration table, the files it
    // names and the module library. Returns the library's path.
    std::string WriteGame(const std::string &folder, const Files &f)
    {
        std::error_code ec;
        for (const auto &entry : fs::directory_iterator(folder, ec))
            fs::remove(entry.path(), ec);
        std::string table = "SoftVer\t" + f.softVer + "\n";
        if (f.mainRow)
            table += "main\t" + (f.main.empty() ? folder + "\\" + f.file + ".dll" : f.main) + "\n";
        table += "level\t" + folder + "\\level.txt\n";
        table += "table_data\t" + folder + "\\table.txt\n";
        table += "playing\t" + folder + "\\playing.orq\n";
        frame_fixture::WriteText(folder + "/config.txt", table);
        if (f.level)
            frame_fixture::WriteText(folder + "/level.txt", "1\n");
        if (f.table)
            frame_fixture::WriteText(folder + "/table.txt", "1\n");
        if (f.playing)
            frame_fixture::WriteText(folder + "/playing.orq", "busy\n");
        const std::string library = folder + "/" + f.file + ".so";
        if (f.module == "garbage")
            frame_fixture::WriteText(library, "not a library\n");
        else if (!f.module.empty())
            fs::copy_file(std::string(CLASSIC_TEST_MODULES) + "/classic_test_module_" + f.module + ".so", library,
                          fs::copy_options::overwrite_existing);
        return library;
    }

    HTREEITEM ItemOf(WORD nodeId)
    {
        const ServerData *node = dlg->client.GetList()->GetNode(nodeId);
        return node ? dlg->FindGameTreeItem(TVI_ROOT, node) : nullptr;
    }
    // The selected item entered, by the tree menu's command or a double click.
    void Enter(WORD nodeId, bool menu)
    {
        ASSERT_NE(ItemOf(nodeId), nullptr) << nodeId;
        dlg->GetGameTree().SelectItem(ItemOf(nodeId));
        if (menu) {
            dlg->SendMessage(WM_COMMAND, 32844, 0);
        } else {
            NMHDR header{dlg->GetGameTree().GetSafeHwnd(), CDlgMain::IDC_TREE_GAME, NM_DBLCLK};
            dlg->SendMessage(WM_NOTIFY, CDlgMain::IDC_TREE_GAME, reinterpret_cast<LPARAM>(&header));
        }
    }
    void Accept(DWORD key)
    {
        dlg->SendMessage(WM_MSCLIENT_NOTIFY, Wirefold2::MSC_VERSION_OK, static_cast<LPARAM>(key));
    }
    // Enters a server of the installed game "a" and answers its check with
    // the library's digest.
    void Start(WORD server, const std::string &library)
    {
        Enter(server, false);
        dlg->digests[Key(12)] = Sha256Of(library);
        Accept(Key(12));
    }

    std::vector<std::string> Log()
    {
        std::lock_guard<std::mutex> l(m_logLock);
        return m_log;
    }
    bool Logged(const std::string &part)
    {
        for (const std::string &line : Log())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    void ClearLog()
    {
        std::lock_guard<std::mutex> l(m_logLock);
        m_log.clear();
    }
    std::vector<std::string> BoxTexts()
    {
        std::vector<std::string> texts;
        for (const auto &box : platform::test::ShownMessageBoxes())
            texts.push_back(box.text);
        return texts;
    }
    std::vector<int> SlotNodes()
    {
        std::vector<int> nodes;
        for (int i = 0; i < dlg->GetRunningCount(); ++i)
            nodes.push_back(Access::Slot(*dlg, i).nodeId);
        return nodes;
    }
    std::vector<UINT> HallIds()
    {
        std::vector<UINT> ids;
        for (int i = 0; i < dlg->GetRunningCount(); ++i) {
            const GameCreator *creator = Access::Slot(*dlg, i).creator;
            ids.push_back(creator && creator->m_pWndHall ? creator->m_pWndHall->GetDlgCtrlID() : 0);
        }
        return ids;
    }
    UINT NextHallId() { return dlg->GetFreeHallId(dlg->GetFreeHallIdCount() - 1); }
    // A module message as a hall posts it, handled now.
    void HandOver(DWORD code, GameCreator *creator)
    {
        dlg->handing = true;
        dlg->SendMessage(WM_GAMEMODULEMSG, code, reinterpret_cast<LPARAM>(creator));
        dlg->handing = false;
    }
    // Released modules whose halls' workers still ran are freed.
    bool RetiredFreed()
    {
        return platform::test::PumpUntil([&] { return dlg->GetRetiredModuleCount() == 0; }, 5000);
    }
    // A point inside a tab of the bottom strip: hall tab `tab`, -1 the web tab.
    CPoint TabPoint(int tab)
    {
        const int h = dlg->GetClientSize().cy;
        if (tab < 0)
            return CPoint(150, h - 20);
        const int half = Access::HallTabPicture(*dlg)->GetWidth() / 2;
        return CPoint(205 + tab * half + half / 2, h - 20);
    }
    void Press(UINT message, CPoint point)
    {
        dlg->SendMessage(message, message == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON, MAKELPARAM(point.x, point.y));
    }

    frame_fixture::InProgramFolder inProgramFolder;
    std::unique_ptr<GamesMain> dlg;
    std::string prefix, longFolder;
    std::mutex m_logLock;
    std::vector<std::string> m_log;
};

// ---- entering -------------------------------------------------------------------------

TEST_F(DlgMainGames, EntryPathsWithTheirTexts)
{
    WriteGame(prefix + "a", Files{});
    const std::string softName = g_pHallConfig->SOFT_NAME;
    struct Case {
        const char *name;
        WORD node;
        int connectState;
        bool loggedIn;
        int pending;
        std::vector<int> running;  // node ids of running slots
        // What follows.
        std::string box, caption;
        std::vector<WPARAM> states;
        std::vector<std::pair<DWORD, DWORD>> checks;
        int pendingAfter;
        int activeAfter;
        int userRequests;
        std::string info;
    };
    const std::vector<std::pair<DWORD, DWORD>> none, check12{{Key(12), 1001}}, check13{{Key(13), 0}};
    const Case cases[] = {
        {"session ended", kServer1, -1, true, -1, {}, kSessionEnded, "", {}, none, -1, -1, 0, ""},
        {"pending", kServer1, 2, true, kServer2, {}, kStillBusy, softName, {}, none, kServer2, -1, 0, ""},
        {"not logged in", kServer1, 2, false, -1, {}, "", "", {STATE_LOGIN}, none, -1, -1, 0, ""},
        {"running", kServer1, 2, true, -1, {kServer2, kServer1}, "", "", {}, none, -1, 1, 0, ""},
        {"fifth game", kServer1, 2, true, -1, {20, 21, 22, 23, 24}, kTooManyGames, softName, {}, none, -1, -1, 0, ""},
        {"fourth game", kServer1, 2, true, -1, {20, 21, 22, 23}, "", "", {}, check12, kServer1, -1, 0, kCheckingModule},
        {"no local entry", kBareServer, 2, true, -1, {}, "", "", {}, check13, kBareServer, -1, 0, kGettingGames},
        {"installed game", kGameFolder, 2, true, -1, {}, "", "", {}, none, -1, -1, 1, ""},
        {"game not installed", kBareGame, 2, true, -1, {}, "", "", {}, check13, kBareGame, -1, 0, kGettingGames},
        {"a folder of games", kPlainFolder, 2, true, -1, {}, "", "", {}, none, -1, -1, 0, ""},
    };
    for (const Case &c : cases) {
        for (bool menu : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (menu ? " (menu)" : " (double click)"));
            platform::test::PumpFor(5);  // what the window posted itself
            platform::test::ClearShown();
            dlg->ShowInfo(nullptr);
            dlg->checks.clear();
            dlg->states.clear();
            dlg->userRequests = 0;
            Access::SetConnectState(*dlg, c.connectState);
            Access::SetLoggedIn(*dlg, c.loggedIn);
            Access::SetPendingServer(*dlg, c.pending);
            for (std::size_t i = 0; i < c.running.size(); ++i)
                Access::Slot(*dlg, static_cast<int>(i)).nodeId = c.running[i];
            Access::SetRunning(*dlg, static_cast<int>(c.running.size()), -1);

            Enter(c.node, menu);
            platform::test::PumpFor(5);

            const auto boxes = platform::test::ShownMessageBoxes();
            if (c.box.empty()) {
                EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
            } else {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].text, c.box);
                EXPECT_EQ(boxes[0].caption, c.caption);
            }
            std::vector<WPARAM> states = dlg->states;
            EXPECT_EQ(states, c.states);
            EXPECT_EQ(dlg->checks, c.checks);
            EXPECT_EQ(Access::PendingServer(*dlg), c.pendingAfter);
            EXPECT_EQ(dlg->GetActiveSlot(), c.activeAfter);
            EXPECT_EQ(dlg->userRequests, c.userRequests);
            if (!c.info.empty()) {
                EXPECT_STREQ(dlg->GetDlgInfo()->GetInfoText(), c.info.c_str());
            }
            EXPECT_EQ(dlg->GetRunningCount(), static_cast<int>(c.running.size()));

            for (int i = 0; i < CDlgMain::MAX_SLOTS; ++i)
                Access::Slot(*dlg, i) = GameModuleSlot{};
            Access::SetRunning(*dlg, 0, -1);
        }
    }
}

// ---- the version check ----------------------------------------------------------------

TEST_F(DlgMainGames, TheVersionCheckReadsTheInstalledFilesAndLoadsNothing)
{
    const std::string a = prefix + "a";
    const std::string absolute = fs::absolute(a + "/game.so").string();
    struct Case {
        const char *name;
        Files files;
        DWORD version;
    };
    const auto with = [](auto change) {
        Files f;
        change(f);
        return f;
    };
    const Case cases[] = {
        {"installed", Files{}, 1001},
        {"main names the .so itself", with([&](Files &f) { f.main = a + "\\game.so"; }), 1001},
        {"main with forward slashes", with([&](Files &f) { f.main = a + "/game.dll"; }), 1001},
        {"SoftVer a word", with([](Files &f) { f.softVer = "abc"; }), 0},
        {"SoftVer a fraction", with([](Files &f) { f.softVer = "1001.5"; }), 0},
        {"SoftVer negative", with([](Files &f) { f.softVer = "-1001"; }), 0},
        {"SoftVer hexadecimal", with([](Files &f) { f.softVer = "0x3e9"; }), 0},
        {"SoftVer empty", with([](Files &f) { f.softVer = ""; }), 0},
        {"SoftVer too long", with([](Files &f) { f.softVer = "10000000001"; }), 0},
        {"main from the root", with([&](Files &f) { f.main = "\\" + a + "\\game.dll"; }), 0},
        {"main absolute", with([&](Files &f) { f.main = absolute; }), 0},
        {"main with a drive", with([&](Files &f) { f.main = "C:\\" + a + "\\game.dll"; }), 0},
        {"main with ..", with([&](Files &f) { f.main = a + "\\..\\" + a + "\\game.dll"; }), 0},
        {"main with a control byte", with([&](Files &f) { f.main = a + "\\ga\x01me.dll"; }), 0},
        {"main with an empty component", with([&](Files &f) { f.main = a + "\\\\game.dll"; }), 0},
        {"no main row", with([](Files &f) { f.mainRow = false; }), 0},
        {"no library file", with([](Files &f) { f.module = ""; }), 0},
        {"no level file", with([](Files &f) { f.level = false; }), 0},
        {"no table file", with([](Files &f) { f.table = false; }), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteGame(a, c.files);
        dlg->checks.clear();
        Access::SetPendingServer(*dlg, -1);
        ClearLog();
        Enter(kServer1, false);
        ASSERT_EQ(dlg->checks.size(), 1u);
        EXPECT_EQ(dlg->checks[0], (std::pair<DWORD, DWORD>{Key(12), c.version}));
        EXPECT_EQ(Access::PendingServer(*dlg), kServer1);
        EXPECT_STREQ(dlg->GetDlgInfo()->GetInfoText(), kCheckingModule);
        // A refusal says why in the log.
        EXPECT_EQ(Logged("CDlgMain::ComeInGameHall()"), c.version == 0);
        EXPECT_EQ(::GetModuleHandle((a + "\\game.dll").c_str()), nullptr);
    }
}

TEST_F(DlgMainGames, OldModulesOfGames6And7AreCheckedWithoutTheirFiles)
{
    struct Case {
        WORD server;
        const char *folder;
        const char *softVer;
        bool files;
        DWORD version;
    };
    const Case cases[] = {
        {kServer6, "6", "1003", false, 1003}, {kServer6, "6", "1004", false, 0}, {kServer6, "6", "1004", true, 1004},
        {kServer7, "7", "1052", false, 1052}, {kServer7, "7", "1053", false, 0}, {kServer7, "7", "1053", true, 1053},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + c.softVer + (c.files ? " with files" : ""));
        Files f;
        f.softVer = c.softVer;
        f.level = f.table = c.files;
        if (!c.files)
            f.module = "";
        WriteGame(prefix + c.folder, f);
        dlg->checks.clear();
        Access::SetPendingServer(*dlg, -1);
        Enter(c.server, false);
        ASSERT_EQ(dlg->checks.size(), 1u);
        EXPECT_EQ(dlg->checks[0], (std::pair<DWORD, DWORD>{Key(c.server == kServer6 ? 6 : 7), c.version}));
    }
}

// The module's block holds the configuration path whole or not at all.
TEST_F(DlgMainGames, AConfigurationPathTooLongForTheBlockIsRefused)
{
    WriteGame(longFolder, Files{});
    ASSERT_GT(longFolder.size() + std::strlen("\\config.txt"), 32u);
    Enter(kLongServer, false);
    EXPECT_TRUE(dlg->checks.empty());
    EXPECT_EQ(Access::PendingServer(*dlg), -1);
    EXPECT_FALSE(dlg->GetDlgInfo()->IsUsed());
    EXPECT_TRUE(Logged("超过 32 字节"));
}

// ---- starting ---------------------------------------------------------------------------

TEST_F(DlgMainGames, AModuleStartsOnlyFromTheVouchedFileWithItsEntries)
{
    const std::string a = prefix + "a";
    enum Digest { Right, None, Wrong, OtherFile };
    struct Case {
        const char *name;
        const char *module;
        Digest digest;
        bool otherKey;
        // What follows.
        bool started;
        std::string box;  // the hall closes with it
        bool logged;      // the load failure's line
        // A module refused or not loading is offered for download again
        // (the tree's download command: the game checked with version 0).
        std::vector<std::pair<DWORD, DWORD>> checks;
    };
    const std::vector<std::pair<DWORD, DWORD>> none, checkedAgain{{Key(12), 0}};
    const Case cases[] = {
        {"vouched", "full", Right, false, true, "", false, none},
        {"no digest stated", "full", None, false, false, "", true, checkedAgain},
        {"another digest", "full", Wrong, false, false, "", true, checkedAgain},
        {"another file's digest", "full", OtherFile, false, false, "", true, checkedAgain},
        {"the answer of another game", "full", Right, true, false, "", false, none},
        {"a file that does not load", "garbage", Right, false, false, "", true, checkedAgain},
        {"refused by its start-up", "refuses", Right, false, false, "", true, checkedAgain},
        {"ordinal 2 another version", "wrong_ver", Right, false, false, "", false, checkedAgain},
        {"no ordinals 1 and 3", "no_entries", Right, false, false, kInitFailed, false, none},
        {"a null creator", "null_creator", Right, false, false, kInitFailed, false, none},
    };
    // The shipped advert list stays what it was after the hand-overs below.
    const frame_fixture::KeptFile shippedList("Hall/urllist.ini");
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NewWindow();
        platform::test::ClearShown();
        ClearLog();
        Files f;
        f.module = c.module;
        f.file = "m" + std::to_string(n++);
        const std::string library = WriteGame(a, f);
        const std::string hallName = a + "\\" + f.file + ".dll";
        // The advert list a download left is handed over by the start.
        frame_fixture::WriteText("Hall/urllist.ini", "old");
        frame_fixture::WriteText("Hall/urllist.tmp1", "new");
        Enter(kServer1, false);
        ASSERT_EQ(dlg->checks, (std::vector<std::pair<DWORD, DWORD>>{{Key(12), 1001}}));
        dlg->checks.clear();
        if (c.digest == Right)
            dlg->digests[Key(12)] = Sha256Of(library);
        else if (c.digest == Wrong)
            dlg->digests[Key(12)] = std::string(64, 'a');
        else if (c.digest == OtherFile)
            dlg->digests[Key(12)] = Sha256Of(a + "/config.txt");
        Accept(c.otherKey ? Key(13) : Key(12));
        if (!c.otherKey) {
            std::ifstream list("Hall/urllist.ini");
            std::string text;
            list >> text;
            EXPECT_EQ(text, "new");
            EXPECT_FALSE(fs::exists("Hall/urllist.tmp1"));
        }
        std::error_code ec;
        fs::remove("Hall/urllist.ini", ec);
        fs::remove("Hall/urllist.tmp1", ec);

        EXPECT_EQ(dlg->GetRunningCount(), c.started ? 1 : 0);
        EXPECT_EQ(::GetModuleHandle(hallName.c_str()) != nullptr, c.started);
        EXPECT_EQ(Logged(kLoadFailedLog), c.logged);
        EXPECT_EQ(dlg->checks, c.checks);
        EXPECT_EQ(Access::PendingServer(*dlg), c.checks.empty() ? -1 : kServer1);
        const auto boxes = platform::test::ShownMessageBoxes();
        if (c.box.empty()) {
            EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
            EXPECT_FALSE(dlg->IsExiting());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.box);
            EXPECT_EQ(boxes[0].caption, "出错提示");
            EXPECT_TRUE(dlg->IsExiting());
        }
        if (!c.started) {
            // No slot left behind.
            EXPECT_EQ(Access::Slot(*dlg, 0).module, nullptr);
            EXPECT_EQ(Access::Slot(*dlg, 0).creator, nullptr);
            EXPECT_EQ(dlg->GetFreeHallIdCount(), 8);
            continue;
        }
        // The slot, its hall and the block the module was given.
        const GameModuleSlot &slot = Access::Slot(*dlg, 0);
        EXPECT_EQ(slot.nodeId, kServer1);
        ASSERT_NE(slot.server, nullptr);
        EXPECT_STREQ(slot.server->szName, "测试一区");
        EXPECT_EQ(slot.serverName.Str(), "测试一区");
        EXPECT_EQ(dlg->GetActiveSlot(), 0);
        ASSERT_NE(slot.creator, nullptr);
        ASSERT_NE(slot.creator->m_pWndHall, nullptr);
        EXPECT_EQ(slot.creator->m_pWndHall->GetDlgCtrlID(), 87);
        char title[128] = {};
        ::GetWindowText(slot.creator->m_pWndHall->GetSafeHwnd(), title, sizeof title);
        EXPECT_STREQ(title, "测试一区");
        using ParamFn = const GameCreatorParam *(*)();
        const auto param = reinterpret_cast<ParamFn>(::GetProcAddress(slot.module, "test_module_last_param"))();
        EXPECT_EQ(param->ip, 0x7f000001u);
        EXPECT_EQ(param->port, 7101);
        EXPECT_STREQ(param->config, (a + "\\config.txt").c_str());
        EXPECT_EQ(param->pDlgMain, dlg.get());
        EXPECT_EQ(param->pDlgInfo, dlg->GetDlgInfo());
        EXPECT_NE(param->pThreadSystem, nullptr);
        ASSERT_NE(dlg->GetSprFace(), nullptr);
        EXPECT_EQ(param->pSprFace, dlg->GetSprFace());
        EXPECT_EQ(param->pDlgChatFace, dlg->GetDlgChatFace());
        EXPECT_EQ(param->pPrivateChatMgr, dlg->GetPrivateChatMgr());
        EXPECT_STREQ(param->serverData.szName, "测试一区");
        EXPECT_EQ(std::memcmp(&slot.creator->m_param, param, sizeof *param), 0);
        // Room buttons 2 to 5 for a hall that is no match hall.
        EXPECT_FALSE(Access::Room(*dlg, 0).IsShow());
        for (int i = 1; i < 5; ++i)
            EXPECT_TRUE(Access::Room(*dlg, i).IsShow()) << i;
    }
}

// A name that fills its field, a character across its last byte: the tab
// and the hall window take it without that character.
TEST_F(DlgMainGames, AServerNameFillingItsFieldIsCutBeforeItsSplitCharacter)
{
    // Its own library name: the library stays loaded after the window's end.
    Files f;
    f.file = "fullname";
    const std::string library = WriteGame(prefix + "a", f);
    ServerData full = Server(17, kGameFolder, "", 12, prefix + "a", 7108);
    const std::string name = std::string(62, 'a') + "\xb0\xa1";
    std::memcpy(full.szName, name.data(), sizeof full.szName);
    std::vector<ServerData> nodes;
    for (int pos = 0; ServerData *n = dlg->client.GetList()->GetServerData(&pos);)
        nodes.push_back(*n);
    nodes.push_back(full);
    dlg->client.GetList()->Replace(nodes);
    dlg->UpdateGameList();
    Start(17, library);
    ASSERT_EQ(dlg->GetRunningCount(), 1);
    EXPECT_EQ(Access::Slot(*dlg, 0).serverName.Str(), std::string(62, 'a'));
    char title[128] = {};
    ::GetWindowText(Access::Slot(*dlg, 0).creator->m_pWndHall->GetSafeHwnd(), title, sizeof title);
    EXPECT_EQ(std::string(title), std::string(62, 'a'));
}

// ---- hall ids and releasing ------------------------------------------------------------

TEST_F(DlgMainGames, HallIdsComeOffTheStackAndTheMiddleOfThreeClosesUp)
{
    const std::string library = WriteGame(prefix + "a", Files{});
    const HMODULE loaded = nullptr;
    EXPECT_EQ(NextHallId(), 87u);
    Start(kServer1, library);
    Start(kServer2, library);
    Start(kServer3, library);
    EXPECT_EQ(SlotNodes(), (std::vector<int>{kServer1, kServer2, kServer3}));
    EXPECT_EQ(HallIds(), (std::vector<UINT>{87, 86, 85}));
    EXPECT_EQ(dlg->GetActiveSlot(), 2);
    const HMODULE module = Access::Slot(*dlg, 0).module;
    ASSERT_NE(module, loaded);

    // The middle one: the later slot moves down, slot 0 is in front, and
    // its id is the next one given.
    dlg->ReleaseGameModule(Access::Slot(*dlg, 1).creator);
    EXPECT_EQ(SlotNodes(), (std::vector<int>{kServer1, kServer3}));
    EXPECT_EQ(HallIds(), (std::vector<UINT>{87, 85}));
    EXPECT_EQ(dlg->GetActiveSlot(), 0);
    // Its id comes back with its module, once its hall's connect worker ended.
    EXPECT_TRUE(RetiredFreed());
    EXPECT_EQ(NextHallId(), 86u);
    Start(kServer2, library);
    EXPECT_EQ(SlotNodes(), (std::vector<int>{kServer1, kServer3, kServer2}));
    EXPECT_EQ(HallIds(), (std::vector<UINT>{87, 85, 86}));

    // Entering a running server brings it to the front only.
    dlg->checks.clear();
    Enter(kServer1, false);
    EXPECT_EQ(dlg->GetActiveSlot(), 0);
    EXPECT_TRUE(dlg->checks.empty());

    // A creator in no slot releases nothing.
    GameCreator::_Param param{};
    GameCreator stranger(param);
    dlg->ReleaseGameModule(&stranger);
    dlg->ReleaseGameModule(nullptr);
    EXPECT_EQ(dlg->GetRunningCount(), 3);

    // The last one released: the web pane; every id is back and the library gone.
    for (int left = 3; left > 0; --left)
        dlg->ReleaseGameModule(Access::Slot(*dlg, 0).creator);
    EXPECT_TRUE(RetiredFreed());
    EXPECT_EQ(dlg->GetRunningCount(), 0);
    EXPECT_EQ(dlg->GetActiveSlot(), -1);
    EXPECT_EQ(dlg->GetFreeHallIdCount(), 8);
    EXPECT_EQ(dlg->GetRetiredModuleCount(), 0);
    EXPECT_EQ(::GetModuleHandle((prefix + "a\\game.dll").c_str()), nullptr);
}

// A hall is made on the web pane's rectangle and then moved in front: what
// it and its children draw on the main window's graph lies where it shows.
TEST_F(DlgMainGames, AHallInFrontDrawsWhereItsWindowIs)
{
    const std::string library = WriteGame(prefix + "a", Files{});
    Start(kServer1, library);
    CWndGameHall *hall = Access::Slot(*dlg, 0).creator->m_pWndHall;
    ASSERT_NE(hall, nullptr);
    CRect shown;
    hall->GetWindowRect(&shown);
    dlg->ScreenToClient(&shown);
    const RECT &drawn = hall->GetEngineRect();
    EXPECT_EQ(CRect(drawn), shown) << drawn.left << ", " << drawn.top << " - " << drawn.right << ", " << drawn.bottom;
    dlg->ReleaseGameModule(Access::Slot(*dlg, 0).creator);
    EXPECT_TRUE(RetiredFreed());
}

TEST_F(DlgMainGames, TheTabMenuClosesAHallAndTheWebTabHasNone)
{
    const std::string library = WriteGame(prefix + "a", Files{});
    Start(kServer1, library);
    Start(kServer2, library);
    ASSERT_EQ(dlg->GetRunningCount(), 2);
    ASSERT_NE(Access::HallTabPicture(*dlg), nullptr);
    // Away from the screen's corner, so that client and screen points differ.
    if (dlg->GetMaxDlg().IsMax())
        dlg->GetMaxDlg().MaxDlg(dlg->GetSafeHwnd());
    dlg->MoveWindow(40, 30, 800, 574);
    platform::test::PumpFor(10);

    // The right button on a hall tab: "关闭" where the pointer is, on the screen.
    const CPoint second = TabPoint(1);
    Press(WM_RBUTTONDOWN, second);
    auto popups = platform::test::ShownPopups();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].texts, (std::vector<std::string>{"关闭"}));
    POINT screen{second.x, second.y};
    dlg->ClientToScreen(&screen);
    ASSERT_NE(screen.x, second.x);
    EXPECT_EQ(popups[0].x, screen.x);
    EXPECT_EQ(popups[0].y, screen.y);
    EXPECT_EQ(popups[0].owner, dlg->GetSafeHwnd());
    EXPECT_EQ(Access::TabUnderMenu(*dlg), 1);
    EXPECT_EQ(dlg->GetRunningCount(), 2);

    // None on the web tab.
    platform::test::ClearShownPopups();
    Press(WM_RBUTTONDOWN, TabPoint(-1));
    EXPECT_TRUE(platform::test::ShownPopups().empty());

    // "关闭" closes the hall under the menu; its client never connected, so
    // its module goes at once.
    platform::test::ChooseNextPopupItem(32848);
    Press(WM_RBUTTONDOWN, second);
    ASSERT_TRUE(platform::test::PumpUntil([&] { return dlg->GetRunningCount() == 1; }, 3000));
    EXPECT_EQ(SlotNodes(), (std::vector<int>{kServer1}));

    // A double click: nothing on the web tab, the hall closes on its tab.
    Press(WM_LBUTTONDBLCLK, TabPoint(-1));
    EXPECT_EQ(dlg->GetRunningCount(), 1);
    Press(WM_LBUTTONDBLCLK, TabPoint(0));
    EXPECT_EQ(dlg->GetRunningCount(), 0);
    EXPECT_TRUE(RetiredFreed());
    EXPECT_EQ(dlg->GetActiveSlot(), -1);
    EXPECT_EQ(dlg->GetFreeHallIdCount(), 8);
}

TEST_F(DlgMainGames, ModuleMessagesRebuildOrReleaseTheHall)
{
    const std::string library = WriteGame(prefix + "a", Files{});
    Start(kServer1, library);
    Start(kServer2, library);
    GameCreator *first = Access::Slot(*dlg, 0).creator;
    GameCreator *second = Access::Slot(*dlg, 1).creator;
    const std::string softName = g_pHallConfig->SOFT_NAME;

    // The creator travels whole, also above 32 bits.
    auto *far = reinterpret_cast<GameCreator *>(static_cast<std::uintptr_t>(0x123456789abcULL));
    dlg->PostGameModuleMsg(GMM_DISCONNECTED, far);
    ASSERT_TRUE(platform::test::PumpUntil(
        [&] {
            for (const auto &m : dlg->posted)
                if (m.first == GMM_DISCONNECTED && m.second == reinterpret_cast<LPARAM>(far))
                    return true;
            return false;
        },
        3000));

    // A new layout is only a new redraw area.
    HandOver(GMM_RELAYOUT, nullptr);
    EXPECT_EQ(dlg->GetRunningCount(), 2);

    // A lost connection of a hall that is not leaving: a new hall under the
    // same id, in the same slot.
    HandOver(GMM_DISCONNECTED, first);
    ASSERT_EQ(dlg->GetRunningCount(), 2);
    ASSERT_NE(first->m_pWndHall, nullptr);
    EXPECT_EQ(first->m_pWndHall->GetDlgCtrlID(), 87);
    EXPECT_EQ(HallIds(), (std::vector<UINT>{87, 86}));

    // Of a hall that is leaving: released.
    first->m_pWndHall->Exit(false);
    HandOver(GMM_DISCONNECTED, first);
    ASSERT_EQ(dlg->GetRunningCount(), 1);
    EXPECT_EQ(SlotNodes(), (std::vector<int>{kServer2}));

    // Messages about a creator in no slot are not looked at.
    platform::test::ClearShown();
    HandOver(GMM_CONNECT_FAILED, first);
    HandOver(GMM_DISCONNECTED, first);
    EXPECT_TRUE(platform::test::ShownMessageBoxes().empty());
    EXPECT_EQ(dlg->GetRunningCount(), 1);

    // A failed connection: the player is told, the module released.
    HandOver(GMM_CONNECT_FAILED, second);
    ASSERT_EQ(dlg->GetRunningCount(), 0);
    const auto boxes = platform::test::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kCannotConnect);
    EXPECT_EQ(boxes[0].caption, softName);
    EXPECT_TRUE(RetiredFreed());
    EXPECT_EQ(dlg->GetFreeHallIdCount(), 8);
}

// A module is freed only once its hall's connect worker ended: until then
// it waits on the window's timer, its hall hidden and its id kept.
TEST_F(DlgMainGames, AModuleWaitsForItsHallsWorkerBeforeItIsFreed)
{
    Files f;
    f.file = "waits";
    const std::string library = WriteGame(prefix + "a", f);
    Start(kServer1, library);
    Start(kServer2, library);
    GameCreator *first = Access::Slot(*dlg, 0).creator;
    const HMODULE module = Access::Slot(*dlg, 0).module;
    using CountFn = int (*)();
    const auto releases = reinterpret_cast<CountFn>(::GetProcAddress(module, "test_module_releases"));
    ASSERT_NE(releases, nullptr);

    dlg->connecting = first;
    dlg->ReleaseGameModule(first);
    EXPECT_EQ(SlotNodes(), (std::vector<int>{kServer2}));
    EXPECT_EQ(dlg->GetRetiredModuleCount(), 1);
    EXPECT_EQ(releases(), 0);
    ASSERT_NE(first->m_pWndHall, nullptr);
    EXPECT_FALSE(first->m_pWndHall->IsShown());
    EXPECT_EQ(dlg->GetFreeHallIdCount(), 6);
    platform::test::PumpFor(100);
    EXPECT_EQ(dlg->GetRetiredModuleCount(), 1);
    EXPECT_EQ(releases(), 0);

    // The worker ended: the creator goes through the module, the id comes back.
    dlg->connecting = nullptr;
    ASSERT_TRUE(RetiredFreed());
    EXPECT_EQ(releases(), 1);
    EXPECT_EQ(dlg->GetFreeHallIdCount(), 7);
    EXPECT_EQ(NextHallId(), 87u);

    // At the shell's end a module still waiting is released and stays loaded.
    GameCreator *second = Access::Slot(*dlg, 0).creator;
    dlg->connecting = second;
    dlg->ReleaseGameModule(second);
    EXPECT_EQ(dlg->GetRetiredModuleCount(), 1);
    dlg->Release();
    EXPECT_EQ(dlg->GetRetiredModuleCount(), 0);
    EXPECT_EQ(releases(), 2);
    EXPECT_NE(::GetModuleHandle((prefix + "a\\waits.dll").c_str()), nullptr);
}

// A library still loaded (another server of its game runs) whose file was
// replaced since is not the file the answer vouched for.
TEST_F(DlgMainGames, ALibraryStillLoadedFromAReplacedFileIsNotTaken)
{
    Files f;
    f.file = "replaced";
    Start(kServer1, WriteGame(prefix + "a", f));
    ASSERT_EQ(dlg->GetRunningCount(), 1);
    ClearLog();
    const std::string library = WriteGame(prefix + "a", f);
    Start(kServer2, library);
    EXPECT_EQ(dlg->GetRunningCount(), 1);
    EXPECT_TRUE(Logged(kLoadFailedLog));
    EXPECT_TRUE(Logged("加载的不是验证过的文件"));
}

// At the end every creator is released through its module once, and the
// libraries stay loaded.
TEST_F(DlgMainGames, ReleaseGivesBackEachCreatorOnceAndKeepsTheLibraries)
{
    Files f;
    f.file = "release";
    const std::string library = WriteGame(prefix + "a", f);
    Start(kServer1, library);
    Start(kServer2, library);
    ASSERT_EQ(dlg->GetRunningCount(), 2);
    const HMODULE module = Access::Slot(*dlg, 0).module;
    using CountFn = int (*)();
    const auto releases = reinterpret_cast<CountFn>(::GetProcAddress(module, "test_module_releases"));
    ASSERT_NE(releases, nullptr);
    EXPECT_EQ(releases(), 0);
    dlg->Release();
    EXPECT_EQ(releases(), 2);
    EXPECT_EQ(dlg->GetRunningCount(), 0);
    EXPECT_NE(::GetModuleHandle((prefix + "a\\release.dll").c_str()), nullptr);
    dlg->Release();
    EXPECT_EQ(releases(), 2);
}

}  // namespace
