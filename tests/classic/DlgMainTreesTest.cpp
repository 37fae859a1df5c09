// The game and service trees of the main hall window: built from a server
// tree (the demo server's, and trees made for the edge cases), the local
// game table with its folders, icons and name map, the user-count texts,
// the featured copies, the tree menu, web navigation from both trees, and
// items that outlive their client's tree.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "DlgMain.h"
#include "FrameFixture.h"
#include "HallConfig.h"
#include "Linkhaven25/MainServerClient.h"
#include "Ostrel/Debug.h"
#include "ServerTreeNodes.h"
#include "platform/Dbcs.h"
#include "platform/MenuTestHooks.h"
#include "platform/ProgramFolder.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace {

using Wirefold2::ServerData;

// ---- server trees -----------------------------------------------------------------

using server_tree::Folder;
using server_tree::Game;
using server_tree::Node;
using server_tree::Server;

ServerData SiteRoot(const char *name = "游戏大厅")
{
    ServerData n = Folder(1, 0, name);
    n.wDirID = 1;
    return n;
}

ServerData ServicePage(WORD id, WORD parent, const char *name, BYTE page, bool link = false)
{
    ServerData n = Folder(id, parent, name, 1024);
    n.bPage = page;
    n.bUrl = link ? 1 : 0;
    return n;
}

// The demo server's tree (platform-server --demo), node for node.
std::vector<ServerData> DemoTree()
{
    auto chess = Game(3, 2, "中国象棋", 10, "chess");
    auto chess1 = Server(4, 3, "象棋一区", 10, "chess", 7101, 12, 200);
    auto chess2 = Server(5, 3, "象棋二区", 10, "chess", 7102, 180, 200);
    auto ddz = Game(6, 2, "斗地主", 11, "ddz");
    auto ddz1 = Server(7, 6, "斗地主一区", 11, "ddz", 7103, 41, 300);
    platform::CopyCut(ddz1.szKind, sizeof ddz1.szKind, "CasinoType");
    auto gomoku = Game(11, 2, "五子棋", 12, "gomoku");
    auto gomoku1 = Server(12, 11, "五子棋一区", 12, "gomoku", 7104, 0, 120);
    auto featured = Folder(8, 1, "特色游戏");
    featured.wDirID = 12;
    return {SiteRoot(),
            Folder(2, 1, "棋牌游戏"),
            chess,
            chess1,
            chess2,
            ddz,
            ddz1,
            gomoku,
            gomoku1,
            featured,
            ServicePage(9, 1, "帮助中心", 3),
            ServicePage(10, 1, "官方网站", 5, true)};
}

// ---- the window --------------------------------------------------------------------

// The main window with a client of its own that never connects: its server
// tree is what the test installs. The shell's state machine stays off.
class TreeWindow : public CDlgMain {
public:
    Wirefold2::MainServerClient client{nullptr, WM_MSCLIENT_NOTIFY};
    bool lendClient = true;

    using CDlgMain::GetLoginAccount;
    Wirefold2::MainServerClient *GetTreeClient() override { return lendClient ? &client : nullptr; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MAIN_STATE)
            return 0;
        return CDlgMain::WindowProc(message, wParam, lParam);
    }
};

std::string Text(const CString &s) { return s.GetString(); }

class DlgMainTrees : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::test::ClearShownPopups();
        ASSERT_TRUE(dlg.Create(CDlgMain::IDD, nullptr));
        ASSERT_NE(g_pHallConfig, nullptr);
        prefix = "treetest" + std::to_string(::getpid());
    }
    void TearDown() override
    {
        if (dlg.GetSafeHwnd())
            dlg.DestroyWindow();
        std::error_code ec;
        for (const std::string &folder : folders)
            std::filesystem::remove_all(folder, ec);
    }

    // The lists arrive: both trees, then the icons (MSC_LISTS_READY).
    void Install(const std::vector<ServerData> &nodes)
    {
        dlg.client.GetList()->Replace(nodes);
        dlg.UpdateServiceList();
        dlg.UpdateGameList();
        dlg.ShowIcon();
    }

    // A game folder of this test in the program folder (the current one):
    // its configuration table naming its icon, the icon and the busy picture,
    // each only when asked for. Returns the folder's name.
    std::string MakeGame(const std::string &suffix, bool config, bool icon, bool playing)
    {
        const std::string folder = prefix + suffix;
        std::filesystem::create_directories(folder);
        folders.push_back(folder);
        if (config)
            frame_fixture::WriteText(folder + "/config.txt", "SoftVer\t1\nicon\t" + folder + "\\game.ico\n");
        if (icon)
            std::filesystem::copy_file("chess/chess.ico", folder + "/game.ico");
        if (playing)
            std::filesystem::copy_file("chess/playing.orq", folder + "/playing.orq");
        return folder;
    }

    CTreeCtrl &GameTree() { return dlg.GetGameTree(); }
    CTreeCtrl &ServiceTree() { return dlg.GetServiceTree(); }

    // The game tree's item of a node (the first one, from the top).
    HTREEITEM ItemOf(WORD nodeId)
    {
        const ServerData *node = dlg.client.GetList()->GetNode(nodeId);
        return node ? dlg.FindGameTreeItem(TVI_ROOT, node) : nullptr;
    }
    HTREEITEM ServiceItemOf(WORD nodeId)
    {
        for (HTREEITEM root = ServiceTree().GetRootItem(); root; root = ServiceTree().GetNextSiblingItem(root))
            for (HTREEITEM h = ServiceTree().GetChildItem(root); h; h = ServiceTree().GetNextSiblingItem(h)) {
                const ServerData *node = dlg.GetItemNode(ServiceTree(), h);
                if (node && node->GetID() == nodeId)
                    return h;
            }
        return nullptr;
    }
    int ImageOf(HTREEITEM item)
    {
        int image = -1, selected = -1;
        GameTree().GetItemImage(item, image, selected);
        return image;
    }
    std::vector<std::string> Children(CTreeCtrl &tree, HTREEITEM parent)
    {
        std::vector<std::string> texts;
        for (HTREEITEM h = tree.GetChildItem(parent); h; h = tree.GetNextSiblingItem(h))
            texts.push_back(Text(tree.GetItemText(h)));
        return texts;
    }
    // The tree as indented lines, for a whole-tree comparison.
    void Outline(CTreeCtrl &tree, HTREEITEM parent, int depth, std::string &out)
    {
        for (HTREEITEM h = tree.GetChildItem(parent); h; h = tree.GetNextSiblingItem(h)) {
            out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + Text(tree.GetItemText(h)) + "\n";
            Outline(tree, h, depth + 1, out);
        }
    }
    std::string Outline(CTreeCtrl &tree)
    {
        std::string out;
        Outline(tree, TVI_ROOT, 0, out);
        return out;
    }
    // Puts the pointer on an item and presses the button there, as the
    // player does (the window's handlers read the pointer position).
    void PressOn(CTreeCtrl &tree, HTREEITEM item, UINT message)
    {
        ASSERT_NE(item, nullptr);
        tree.EnsureVisible(item);
        RECT r{};
        ASSERT_TRUE(tree.GetItemRect(item, &r, TRUE));
        POINT pt{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        POINT screen = pt;
        tree.ClientToScreen(&screen);
        ::SetCursorPos(screen.x, screen.y);
        ::SendMessage(tree.GetSafeHwnd(), message, message == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON,
                      MAKELPARAM(pt.x, pt.y));
    }
    int Navigations() { return dlg.GetWeb().GetNavigateCount(); }
    std::string Page(int page, DWORD user = 0, const char *key = "")
    {
        return Text(g_pHallConfig->GetPageUrl(page, user, key));
    }

    frame_fixture::InProgramFolder inProgramFolder;
    TreeWindow dlg;
    std::string prefix;
    std::vector<std::string> folders;
};

// ---- without a window ------------------------------------------------------------------

TEST(DlgMainTreesTexts, UserDescribeTurnsFullAboveNinetyPercent)
{
    struct Case {
        DWORD users, maxUsers;
        const char *text;
    };
    const Case cases[] = {
        {0, 200, "有座"}, {180, 200, "有座"}, {181, 200, "满座"},
        {9, 10, "有座"},  {10, 10, "满座"},   {0, 0, "有座"},
        {1, 0, "满座"},   {200, 200, "满座"}, {500000000u, 1000000000u, "有座"},  // max * 9 does not wrap
    };
    for (const Case &c : cases)
        EXPECT_EQ(Text(CDlgMain::GetUserDescribe(c.users, c.maxUsers)), c.text) << c.users << "/" << c.maxUsers;
}

// ---- the demo tree ------------------------------------------------------------------------

TEST_F(DlgMainTrees, DemoServerTreeReadsAsTheHallShowsIt)
{
    Install(DemoTree());
    // 象棋二区 holds exactly 90 % (180 of 200): still seats.
    EXPECT_EQ(Outline(GameTree()), "游戏大厅\n"
                                   "  棋牌游戏\n"
                                   "    中国象棋\n"
                                   "      象棋一区(有座)\n"
                                   "      象棋二区(有座)\n"
                                   "    斗地主\n"
                                   "      斗地主一区(有座)\n"
                                   "    五子棋\n"
                                   "      五子棋一区(有座)\n"
                                   "  特色游戏\n");
    EXPECT_EQ(Outline(ServiceTree()), "游戏大厅服务列表\n"
                                      "  帮助中心\n"
                                      "  官方网站\n");

    // Images: root, under the root, the games' own icons (installed from
    // data/chess, data/ddz and data/gomoku), game server, CasinoType server.
    const HTREEITEM root = GameTree().GetRootItem();
    EXPECT_EQ(ImageOf(root), 0);
    EXPECT_EQ(ImageOf(ItemOf(2)), 1);
    EXPECT_EQ(ImageOf(ItemOf(8)), 1);
    EXPECT_EQ(ImageOf(ItemOf(3)), 6);
    EXPECT_EQ(ImageOf(ItemOf(6)), 7);
    EXPECT_EQ(ImageOf(ItemOf(11)), 8);
    EXPECT_EQ(ImageOf(ItemOf(4)), 4);
    EXPECT_EQ(ImageOf(ItemOf(12)), 4);
    EXPECT_EQ(ImageOf(ItemOf(7)), 5);
    EXPECT_EQ(GameTree().GetImageList(TVSIL_NORMAL)->GetImageCount(), 9);
    EXPECT_EQ(ServiceTree().GetImageList(TVSIL_NORMAL), GameTree().GetImageList(TVSIL_NORMAL));
    int image = -1, selected = -1;
    ServiceTree().GetItemImage(ServiceItemOf(9), image, selected);
    EXPECT_EQ(image, 3);
    // The first 8 items are open.
    EXPECT_TRUE(GameTree().GetItemState(ItemOf(3), TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_TRUE(GameTree().GetItemState(ItemOf(6), TVIS_EXPANDED) & TVIS_EXPANDED);

    // The local table, the icons and the names.
    ASSERT_EQ(dlg.GetLocalGameCount(), 3);
    EXPECT_EQ(Text(dlg.GetLocalGame(0).name), "中国象棋");
    EXPECT_EQ(dlg.GetLocalGame(0).nameId, 10);
    EXPECT_EQ(Text(dlg.GetLocalGame(0).configPath), "chess\\config.txt");
    EXPECT_EQ(Text(dlg.GetLocalGame(0).playingPath), "chess\\playing.orq");
    EXPECT_EQ(Text(dlg.GetLocalGame(1).configPath), "ddz\\config.txt");
    EXPECT_EQ(dlg.GetLocalGame(2).nameId, 12);
    EXPECT_EQ(Text(dlg.GetLocalGame(2).configPath), "gomoku\\config.txt");
    EXPECT_EQ(Text(dlg.GetLocalGame(2).playingPath), "gomoku\\playing.orq");
    EXPECT_STREQ(dlg.GetIconPath(10), "chess\\chess.ico");
    EXPECT_STREQ(dlg.GetIconPath(11), "ddz\\ddz.ico");
    EXPECT_STREQ(dlg.GetIconPath(12), "gomoku\\gomoku.ico");
    EXPECT_TRUE(dlg.HasThisGame(10));
    EXPECT_TRUE(dlg.HasThisGame(11));
    EXPECT_TRUE(dlg.HasThisGame(12));
    EXPECT_FALSE(dlg.HasThisGame(13));
    EXPECT_EQ(Text(dlg.GetGameName(10)), "中国象棋");
    EXPECT_EQ(Text(dlg.GetGameName(11)), "斗地主");
    EXPECT_EQ(Text(dlg.GetGameName(12)), "五子棋");
    EXPECT_EQ(Text(dlg.GetGameName(13)), "");
    EXPECT_EQ(Text(dlg.GetGameName(299)), "");
    EXPECT_EQ(Text(dlg.GetGameName(300)), " ");

    // The picture, with a game server chosen.
    GameTree().SelectItem(ItemOf(4));
    platform::test::PumpFor(50);
    const std::string shot = frame_fixture::ScreenshotPath("CDlgMain-trees");
    EXPECT_TRUE(platform::test::GrabWindow(dlg.GetSafeHwnd(), shot.c_str()));
}

TEST_F(DlgMainTrees, OffLineTreeBeforeTheListsArrive)
{
    // OnInitDialog built it.
    const HTREEITEM root = GameTree().GetRootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Text(GameTree().GetItemText(root)), g_pHallConfig->HALL_ROOT_NAME);
    EXPECT_EQ(Children(GameTree(), root), std::vector<std::string>{"单机版"});
    EXPECT_TRUE(GameTree().GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(GameTree().GetImageList(TVSIL_NORMAL)->GetImageCount(), 5);
    EXPECT_EQ(GameTree().GetBkColor(), RGB(255, 255, 255));
    EXPECT_TRUE(GameTree().GetStyle() & TVS_HASBUTTONS);
    EXPECT_TRUE(ServiceTree().GetStyle() & TVS_LINESATROOT);
}

// ---- texts, images and the featured folder -------------------------------------------

TEST_F(DlgMainTrees, NodeClassesTextsAndImages)
{
    const std::string missing = MakeGame("b", false, false, false);
    std::strcpy(g_pHallConfig->LocalGamenodename, "推荐游戏");
    auto casino = Server(8, 7, "金币一区", 21, missing.c_str(), 7201, 0, 100);
    platform::CopyCut(casino.szKind, sizeof casino.szKind, "CasinoType");
    auto single = ServicePage(15, 1, "单机版游戏", 4);
    const std::vector<ServerData> nodes = {
        SiteRoot(),
        Folder(3, 1, "棋牌"),
        Game(4, 3, "中国象棋", 10, "chess"),
        Server(5, 4, "象棋一区", 10, "chess", 7101, 180, 200),
        Server(6, 4, "象棋二区", 10, "chess", 7102, 181, 200),
        Game(7, 3, "金币游戏", 21, missing.c_str()),
        casino,
        Game(9, 3, "大型游戏", 501, "big"),
        Server(10, 9, "大型一区", 501, "big", 7301, 0, 10),
        Folder(11, 3, "[新]休闲游戏"),
        Folder(12, 3, "本周特色游戏推荐"),
        ServicePage(13, 1, "帮助中心", 3),
        Folder(14, 1, "客服中心", 1024),
        single,
    };
    Install(nodes);

    struct Case {
        WORD node;
        const char *text;
        int image;
    };
    const Case cases[] = {
        {3, "棋牌", 1},              // directly under the root
        {4, "中国象棋", 6},          // installed: its own icon
        {5, "象棋一区(有座)", 4},    // 90 %
        {6, "象棋二区(满座)", 4},    // one more
        {7, "金币游戏(未安装)", 2},  // no icon: not installed
        {8, "金币一区(有座)", 5},    // CasinoType
        {11, "休闲游戏", 2},         // game id 0: after its "]"
        {12, "推荐游戏", 2},         // a "特色游戏" folder
        {14, "客服中心", 1},         // 1024 without a page: an ordinary folder
        {15, "单机版游戏", 3},       // 1024 with a page, kept for "单机版"
    };
    for (const Case &c : cases) {
        const HTREEITEM item = ItemOf(c.node);
        ASSERT_NE(item, nullptr) << c.node;
        EXPECT_EQ(Text(GameTree().GetItemText(item)), c.text) << c.node;
        EXPECT_EQ(ImageOf(item), c.image) << c.node;
    }
    // Ids above 500 and their servers are left out; service pages live in
    // the service tree only.
    EXPECT_EQ(ItemOf(9), nullptr);
    EXPECT_EQ(ItemOf(10), nullptr);
    EXPECT_EQ(ItemOf(13), nullptr);
    EXPECT_NE(ServiceItemOf(13), nullptr);
    EXPECT_EQ(Text(dlg.GetGameName(501)), " ");
    ASSERT_EQ(dlg.GetLocalGameCount(), 2);
    EXPECT_EQ(dlg.GetLocalGame(1).nameId, 21);
    EXPECT_FALSE(dlg.HasThisGame(21));
    EXPECT_EQ(Text(GameTree().GetItemText(GameTree().GetRootItem())), g_pHallConfig->HALL_ROOT_NAME);
}

TEST_F(DlgMainTrees, FeaturedFolderCopiesTheFeaturedGamesEntryZeroFirst)
{
    const std::string other = MakeGame("f", true, true, true);
    g_pHallConfig->LocalGameCount = 3;
    std::strcpy(g_pHallConfig->LocalGame[0].item, "21");
    std::strcpy(g_pHallConfig->LocalGame[1].item, "10");
    std::strcpy(g_pHallConfig->LocalGame[2].item, "12");
    auto featured = Folder(2, 1, "特色游戏");
    featured.wDirID = 12;
    auto chess = Game(4, 3, "中国象棋", 10, "chess");
    chess.wDirID = 5;
    auto early = Game(20, 3, "早到游戏", 12, "chess");  // featured, but before the folder: no copy
    early.wDirID = 5;
    auto second = Game(7, 3, "第二游戏", 21, other.c_str());
    second.wDirID = 5;
    const std::vector<ServerData> nodes = {
        SiteRoot(), Folder(3, 1, "棋牌"),
        early,      featured,
        chess,      Server(5, 4, "象棋一区", 10, "chess", 7101, 3, 200),
        second,     Server(8, 7, "第二一区", 21, other.c_str(), 7201, 1, 10),
    };
    Install(nodes);

    const HTREEITEM folder = ItemOf(2);
    ASSERT_NE(folder, nullptr);
    // Entry 0 (game 21) first although its node comes later.
    EXPECT_EQ(Children(GameTree(), folder), (std::vector<std::string>{"第二游戏", "中国象棋"}));
    const HTREEITEM copy0 = GameTree().GetChildItem(folder);
    const HTREEITEM copy1 = GameTree().GetNextSiblingItem(copy0);
    EXPECT_EQ(Children(GameTree(), copy0), std::vector<std::string>{"第二一区(有座)"});
    EXPECT_EQ(Children(GameTree(), copy1), std::vector<std::string>{"象棋一区(有座)"});
    // Copies carry the node and the image.
    EXPECT_EQ(dlg.GetItemNode(GameTree(), copy1)->GetID(), 4);
    EXPECT_EQ(ImageOf(copy1), ImageOf(ItemOf(4)));
    EXPECT_EQ(dlg.GetLocalGameID(dlg.GetItemNode(GameTree(), copy0)), 0);
    EXPECT_EQ(dlg.GetLocalGameID(dlg.GetItemNode(GameTree(), copy1)), 1);
    EXPECT_EQ(dlg.GetLocalGameID(dlg.client.GetList()->GetNode(20)), 2);
    EXPECT_EQ(dlg.GetLocalGameID(dlg.client.GetList()->GetNode(3)), -1);
    EXPECT_EQ(dlg.GetLocalGameID(nullptr), -1);

    // New counts reach the copies as well.
    dlg.client.GetList()->ApplyCount(5, 190, 200);
    dlg.UpdateGameServerUsers();
    EXPECT_EQ(Text(GameTree().GetItemText(ItemOf(5))), "象棋一区(满座)");
    EXPECT_EQ(Children(GameTree(), copy1), std::vector<std::string>{"象棋一区(满座)"});
}

TEST_F(DlgMainTrees, UserCountTextsFollowTheServer)
{
    Install(DemoTree());
    struct Case {
        WORD node;
        DWORD users, maxUsers;
        const char *text;
    };
    const Case cases[] = {
        {4, 181, 200, "象棋一区(满座)"},
        {5, 0, 200, "象棋二区(有座)"},
        {7, 270, 300, "斗地主一区(有座)"},
        {7, 271, 300, "斗地主一区(满座)"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(dlg.client.GetList()->ApplyCount(c.node, c.users, c.maxUsers));
        dlg.UpdateGameServerUsers();
        EXPECT_EQ(Text(GameTree().GetItemText(ItemOf(c.node))), c.text);
    }
    EXPECT_EQ(Text(GameTree().GetItemText(ItemOf(3))), "中国象棋");
    EXPECT_EQ(Text(GameTree().GetItemText(GameTree().GetRootItem())), "游戏大厅");
}

// ---- the local table and the game folders ----------------------------------------------

TEST_F(DlgMainTrees, GameFoldersFromTheServerMustBePlainRelativeNames)
{
    struct Case {
        const char *folder;
        bool accepted;
    };
    const Case cases[] = {
        {"chess", true},    {"games\\chess", true},   {"games/chess", true}, {"/etc", false},    {"\\chess", false},
        {"..", false},      {"chess\\..\\..", false}, {"C:\\games", false},  {"c:chess", false}, {"a\\\\b", false},
        {"chess\\", false}, {"a*b", false},           {"游戏\\象棋", true},
    };
    std::vector<std::string> logged;
    Ostrel3::SetDebugSink([&](const char *line) {
        if (std::strstr(line, "游戏目录不安全"))
            logged.emplace_back(line);
    });
    for (const Case &c : cases) {
        logged.clear();
        Install({SiteRoot(), Folder(2, 1, "棋牌"), Game(3, 2, "测试游戏", 30, c.folder),
                 Server(4, 3, "测试一区", 30, c.folder, 7000, 0, 9)});
        ASSERT_EQ(dlg.GetLocalGameCount(), 1) << c.folder;
        const LocalGameEntry &entry = dlg.GetLocalGame(0);
        if (c.accepted) {
            EXPECT_EQ(Text(entry.configPath), std::string(c.folder) + "\\config.txt") << c.folder;
            EXPECT_EQ(Text(entry.playingPath), std::string(c.folder) + "\\playing.orq") << c.folder;
            EXPECT_TRUE(logged.empty()) << c.folder;
        } else {
            EXPECT_EQ(Text(entry.configPath), "") << c.folder;
            EXPECT_EQ(Text(entry.playingPath), "") << c.folder;
            EXPECT_FALSE(dlg.HasThisGame(30)) << c.folder;
            EXPECT_EQ(ImageOf(ItemOf(3)), 2) << c.folder;
            // Once per build although the game and its server both name it
            // (the lists and the icons build the game tree twice).
            EXPECT_EQ(logged.size(), 2u) << c.folder;
        }
    }
    // A good game folder with a bad server folder: the game has no paths.
    Install({SiteRoot(), Game(2, 1, "中国象棋", 10, "chess"), Server(3, 2, "象棋一区", 10, "..\\chess", 7000, 0, 9)});
    EXPECT_EQ(Text(dlg.GetLocalGame(0).configPath), "");
    EXPECT_FALSE(dlg.HasThisGame(10));
    Ostrel3::SetDebugSink({});
}

TEST_F(DlgMainTrees, InstalledMeansConfigurationAndBusyPicture)
{
    struct Case {
        const char *suffix;
        bool config, icon, playing;
        bool has;
        int image;
    };
    const Case cases[] = {
        {"all", true, true, true, true, 6},
        {"noicon", true, false, true, true, 2},
        {"noplaying", true, true, false, false, 6},
        {"nothing", false, false, false, false, 2},
    };
    for (const Case &c : cases) {
        const std::string folder = MakeGame(c.suffix, c.config, c.icon, c.playing);
        Install({SiteRoot(), Folder(2, 1, "棋牌"), Game(3, 2, "测试游戏", 40, folder.c_str()),
                 Server(4, 3, "测试一区", 40, folder.c_str(), 7000, 0, 9)});
        EXPECT_EQ(dlg.HasThisGame(40), c.has) << c.suffix;
        EXPECT_EQ(ImageOf(ItemOf(3)), c.image) << c.suffix;
        EXPECT_EQ(Text(GameTree().GetItemText(ItemOf(3))), c.image == 2 ? "测试游戏(未安装)" : "测试游戏") << c.suffix;
    }
}

TEST_F(DlgMainTrees, TableAndIconBoundsHold)
{
    // 105 games: the table keeps 100, the tree shows them all.
    std::vector<ServerData> nodes = {SiteRoot(), Folder(2, 1, "棋牌")};
    for (WORD i = 0; i < 105; ++i)
        nodes.push_back(Game(static_cast<WORD>(10 + i), 2, "游戏", static_cast<WORD>(6 + i), "chess"));
    // Game ids 133 and up have no icon slot, 132 is the last one.
    nodes.push_back(Game(200, 2, "末位游戏", 132, "chess"));
    nodes.push_back(Game(201, 2, "超出游戏", 133, "chess"));
    Install(nodes);
    EXPECT_EQ(dlg.GetLocalGameCount(), CDlgMain::MAX_LOCALGAMES);
    EXPECT_EQ(GameTree().GetCount(), 1u + 1u + 105u + 2u);
    EXPECT_STREQ(dlg.GetIconPath(4), "");
    EXPECT_STREQ(dlg.GetIconPath(133), "");
    EXPECT_STREQ(dlg.GetIconPath(-1), "");
    EXPECT_STREQ(dlg.GetIconPath(6), "chess\\chess.ico");
    EXPECT_STREQ(dlg.GetIconPath(105), "chess\\chess.ico");  // entry 99
    EXPECT_STREQ(dlg.GetIconPath(106), "");                  // entry 100 was not kept
    EXPECT_EQ(ImageOf(ItemOf(201)), 2);
}

// ---- items and their nodes -----------------------------------------------------------

TEST_F(DlgMainTrees, ItemsKeepNodeIdsNotPointers)
{
    Install(DemoTree());
    const HTREEITEM server = ItemOf(5);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(GameTree().GetItemData(server) & 0xFFFF, 5u);
    EXPECT_EQ(dlg.GetItemNode(GameTree(), server)->GetID(), 5);
    EXPECT_EQ(dlg.GetItemNode(GameTree(), GameTree().GetRootItem()), nullptr);
    EXPECT_EQ(dlg.GetItemNode(GameTree(), nullptr), nullptr);

    // A new tree without the node: the old item finds nothing.
    std::vector<ServerData> smaller = DemoTree();
    smaller.erase(smaller.begin() + 4);  // 象棋二区
    dlg.client.GetList()->Replace(smaller);
    EXPECT_EQ(dlg.GetItemNode(GameTree(), server), nullptr);
    EXPECT_EQ(dlg.FindGameTreeItem(TVI_ROOT, nullptr), nullptr);

    // Without a client no item has a node; navigation falls back to the index.
    dlg.lendClient = false;
    EXPECT_EQ(dlg.GetItemNode(GameTree(), ItemOf(4)), nullptr);
    dlg.UpdateGameList();
    EXPECT_EQ(GameTree().GetCount(), 0u);
    dlg.UpdateServiceList();
    EXPECT_EQ(ServiceTree().GetCount(), 0u);
}

// ---- menu and clicks -----------------------------------------------------------------

TEST_F(DlgMainTrees, RightClickMenuPerNodeClass)
{
    auto zero = Folder(21, 2, "[新]休闲游戏");
    std::vector<ServerData> nodes = DemoTree();
    nodes.push_back(zero);
    nodes.push_back(Folder(24, 1, "客服中心", 1024));
    Install(nodes);
    struct Case {
        WORD node;  // 0: the root item
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {4, {"进入游戏", "收缩列表"}},
        {3, {"下载安装最新版本", "收缩列表"}},
        {24, {"下载安装最新版本", "收缩列表"}},
        {21, {"收缩列表"}},
        {0, {"下载安装最新版本"}},
    };
    for (const Case &c : cases) {
        platform::test::ClearShownPopups();
        const HTREEITEM item = c.node ? ItemOf(c.node) : GameTree().GetRootItem();
        PressOn(GameTree(), item, WM_RBUTTONDOWN);
        EXPECT_EQ(GameTree().GetSelectedItem(), item) << c.node;
        const auto shown = platform::test::ShownPopups();
        ASSERT_EQ(shown.size(), 1u) << c.node;
        EXPECT_EQ(shown[0].texts, c.entries) << c.node;
        POINT cursor{};
        ::GetCursorPos(&cursor);
        EXPECT_EQ(shown[0].x, cursor.x) << c.node;
        EXPECT_EQ(shown[0].y, cursor.y) << c.node;
        EXPECT_EQ(shown[0].owner, dlg.GetSafeHwnd());
    }

    // "收缩列表" closes the item it was opened on, and opens it again.
    const HTREEITEM chess = ItemOf(3);
    ASSERT_TRUE(GameTree().GetItemState(chess, TVIS_EXPANDED) & TVIS_EXPANDED);
    platform::test::ChooseNextPopupItem(32846);
    PressOn(GameTree(), chess, WM_RBUTTONDOWN);
    EXPECT_TRUE(platform::test::PumpUntil(
        [&] { return !(GameTree().GetItemState(chess, TVIS_EXPANDED) & TVIS_EXPANDED); }, 2000));
    dlg.OnTreeShousuo();
    EXPECT_TRUE(GameTree().GetItemState(chess, TVIS_EXPANDED) & TVIS_EXPANDED);
}

TEST_F(DlgMainTrees, ClickSelectsTheItemUnderThePointer)
{
    Install(DemoTree());
    PressOn(GameTree(), ItemOf(6), WM_LBUTTONDOWN);
    EXPECT_EQ(GameTree().GetSelectedItem(), ItemOf(6));
    PressOn(ServiceTree(), ServiceItemOf(9), WM_RBUTTONDOWN);
    EXPECT_EQ(ServiceTree().GetSelectedItem(), ServiceItemOf(9));
}

// ---- web navigation ------------------------------------------------------------------

TEST_F(DlgMainTrees, GameTreeNavigation)
{
    std::vector<ServerData> nodes = DemoTree();
    nodes.push_back(Folder(21, 2, "休闲游戏"));
    auto link = Folder(22, 2, "活动", 10);
    link.bUrl = 1;
    nodes.push_back(link);
    nodes.push_back(Folder(24, 1, "客服中心", 1024));
    Install(nodes);
    const std::string rule = Page(g_pHallConfig->URL_RULE);

    struct Case {
        WORD node;        // 0: the root item
        std::string url;  // empty: no navigation
    };
    const Case cases[] = {
        {4, rule + "&nameid=10"},              // game server
        {3, rule + "&nameid=10"},              // game: the same page, not loaded again
        {0, Page(g_pHallConfig->URL_INDEX)},   // no node
        {21, ""},                              // folder with game id 0
        {22, ""},                              // link folder
        {24, Page(g_pHallConfig->URL_INDEX)},  // 1024
        {7, rule + "&nameid=11"},
    };
    std::string last;
    for (const Case &c : cases) {
        const int before = Navigations();
        GameTree().SelectItem(c.node ? ItemOf(c.node) : GameTree().GetRootItem());
        const bool loads = !c.url.empty() && c.url != last;
        EXPECT_EQ(Navigations(), before + (loads ? 1 : 0)) << c.node;
        if (loads) {
            EXPECT_EQ(Text(dlg.GetWeb().GetLocationURL()), c.url) << c.node;
            last = c.url;
        }
    }
}

TEST_F(DlgMainTrees, SecondSelectionOfTheSameServerDoesNotReload)
{
    g_pHallConfig->LocalGameCount = 1;
    std::strcpy(g_pHallConfig->LocalGame[0].item, "10");
    auto featured = Folder(2, 1, "特色游戏");
    featured.wDirID = 12;
    auto chess = Game(4, 3, "中国象棋", 10, "chess");
    chess.wDirID = 5;
    Install({SiteRoot(), featured, Folder(3, 1, "棋牌"), chess, Server(5, 4, "象棋一区", 10, "chess", 7101, 1, 200)});
    // The featured folder comes first, so the search from the top meets the copy first.
    const HTREEITEM server = GameTree().GetChildItem(GameTree().GetChildItem(ItemOf(3)));
    const HTREEITEM copy = GameTree().GetChildItem(GameTree().GetChildItem(ItemOf(2)));
    EXPECT_EQ(ItemOf(5), copy);
    EXPECT_EQ(Text(GameTree().GetItemText(server)), "象棋一区(有座)");
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, server);

    GameTree().SelectItem(server);
    const int loaded = Navigations();
    GameTree().SelectItem(copy);  // the same server again, through its featured copy
    EXPECT_EQ(Navigations(), loaded);
    PressOn(GameTree(), server, WM_LBUTTONDOWN);  // and by the mouse
    EXPECT_EQ(GameTree().GetSelectedItem(), server);
    EXPECT_EQ(Navigations(), loaded);
}

TEST_F(DlgMainTrees, SelectionWithoutOldItemForTheShownPageClearsTheMemory)
{
    Install(DemoTree());
    const HTREEITEM root = GameTree().GetRootItem();
    GameTree().SelectItem(ItemOf(4));
    GameTree().SelectItem(root);  // the index
    GameTree().SelectItem(nullptr);
    const int before = Navigations();
    GameTree().SelectItem(root);  // no old item, the page shown: ignored, memory cleared
    EXPECT_EQ(Navigations(), before);
    GameTree().SelectItem(ItemOf(2));  // a plain folder: leads nowhere
    GameTree().SelectItem(root);       // the index again: loaded now
    EXPECT_EQ(Navigations(), before + 1);
}

TEST_F(DlgMainTrees, ServiceTreeNavigation)
{
    Install(DemoTree());
    dlg.client.GetMyBaseData()->dwUserID = 12345;
    dlg.GetLoginAccount().password = "secret";
    char key[33] = {};
    CDlgMain::Encode(key, "secret");
    const std::string index = Page(g_pHallConfig->URL_INDEX);

    // The link page carries its page byte, the own user id and the key.
    int before = Navigations();
    ServiceTree().SelectItem(ServiceItemOf(10));
    EXPECT_EQ(Navigations(), before + 1);
    EXPECT_EQ(Text(dlg.GetWeb().GetLocationURL()), Page(5, 12345, key));
    // A click on the link does not load it again.
    PressOn(ServiceTree(), ServiceItemOf(10), WM_LBUTTONDOWN);
    EXPECT_EQ(Navigations(), before + 1);

    // A service page (1024): the index.
    ServiceTree().SelectItem(ServiceItemOf(9));
    EXPECT_EQ(Navigations(), before + 2);
    EXPECT_EQ(Text(dlg.GetWeb().GetLocationURL()), index);

    // The root has no node: the index, loaded even when it is shown.
    ServiceTree().SelectItem(ServiceTree().GetRootItem());
    EXPECT_EQ(Navigations(), before + 3);
    PressOn(ServiceTree(), ServiceTree().GetRootItem(), WM_LBUTTONDOWN);
    EXPECT_EQ(Navigations(), before + 4);
}

}  // namespace
