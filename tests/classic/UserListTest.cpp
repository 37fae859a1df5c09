// The user list: its two layouts and row texts, status and grade icons, row
// colours, the order (me first, friends, game masters, the blacklist last)
// under every column and header click, double clicks, the menus and their
// refusals, and the rows of a real game server's users.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CWndGameHall.h"
#include "FrameFixture.h"
#include "GameCreator.h"
#include "PrivateChatMgr.h"
#include "DlgPrivateChatEx.h"
#include "HallConfig.h"
#include "Linkhaven25/GameServerClient.h"
#include "LoggedInClient.h"
#include "ServerProcess.h"
#include "SuiteServer.h"
#include "UserList.h"
#include "mfc/Menu.h"
#include "win32/Icon.h"
#include "platform/MenuTestHooks.h"
#include "platform/ModuleExports.h"
#include "platform/ProgramFolder.h"
#include "platform/TestHooks.h"

using Wirefold2::GameServerClient;
using Wirefold2::GS_UserData;

namespace {

using frame_fixture::InProgramFolder;

// The list's child window id. The notifications in Reflect carry it both as wParam and in idFrom.
constexpr UINT kListId = 30;
// My own user id in the tests without a server. The other users there have different ids, so a row
// is told to be mine by its id alone.
constexpr DWORD kMe = 100;

// The list's parent window. It records what the list reports and hands every message on to CWnd,
// because the base class reflects WM_NOTIFY back to the list; without that, clicks and custom
// drawing would not reach the list's handlers.
class ListOwner : public CWnd {
public:
    // The wParam and lParam of each report, in the order of arrival.
    std::vector<std::pair<WPARAM, LPARAM>> notes;
    BOOL Make() { return CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 400), nullptr, 0); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USERLIST_NOTIFY)
            notes.emplace_back(wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Starts from an all-zero record, so a test sets only the fields it is about. Copying at most size
// - 1 bytes leaves the last zero in place, and a long nickname stays terminated.
GS_UserData User(DWORD id, const char *nick, long score = 0)
{
    GS_UserData u{};
    u.dwUserID = id;
    std::strncpy(u.szNickName, nick, sizeof u.szNickName - 1);
    u.lScore = score;
    return u;
}

// The pieces depend on each other in order: the program folder is current first, then the owner
// window and the creator with its client exist, and only then does Make build a list. ListMe comes
// after Make, since it writes to the list.
class UserListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorded boxes and popups are shared by all tests of the process, so leftovers of an
        // earlier test would spoil the counts.
        platform::test::ClearShown();
        platform::test::ClearShownPopups();
        ASSERT_TRUE(owner.Make());
        creator = std::make_unique<GameCreator>(param);
        creator->m_pClient = &client;
        me = User(kMe, "我自己", 1500);
        *client.GetMyUserData() = me;
    }
    // The list goes first because it uses the creator, the client and its parent window. The
    // client member is destroyed before the creator, being declared after it, so the creator's
    // pointer is cleared here.
    void TearDown() override
    {
        list.reset();
        creator->m_pClient = nullptr;
        owner.DestroyWindow();
    }
    // Builds a fresh list and replaces the fixture's one. Settings such as the layout and the
    // grade table are taken up while it is built, so tests arrange them before the call. The
    // reference is valid until the next Make or list.reset().
    CUserList &Make(bool tableMode = false)
    {
        list = std::make_unique<CUserList>(creator.get(), WM_USERLIST_NOTIFY, "gomoku\\config.txt", tableMode);
        // EXPECT and not ASSERT, because a fatal assertion can only return from a void function.
        EXPECT_TRUE(list->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 880, 380), &owner, kListId));
        return *list;
    }
    // Sets my record (client and list) and lists me.
    void ListMe()
    {
        *client.GetMyUserData() = me;
        list->SetMyUserData(client.GetMyUserData());
        list->AddUser(client.GetMyUserData());
    }
    // Plays the header control: it sends the notification straight to the list, which is the
    // header's parent.
    void ClickHeader(int column, UINT code = HDN_ITEMCLICK)
    {
        NMHEADER h{};
        h.hdr.hwndFrom = list->GetHeaderCtrl()->m_hWnd;
        h.hdr.idFrom = 0;
        h.hdr.code = code;
        h.iItem = column;
        list->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&h));
    }
    // The row alone selected, then the list's notification.
    void Reflect(UINT code, int row)
    {
        for (int r = 0; r < list->GetItemCount(); ++r)
            list->SetItemState(r, r == row ? LVIS_SELECTED : 0, LVIS_SELECTED);
        // Sent to the owner as a real list would do. The owner reflects it back, so the list's own
        // handler runs before SendMessage returns.
        NMITEMACTIVATE n{};
        n.hdr.hwndFrom = list->m_hWnd;
        n.hdr.idFrom = kListId;
        n.hdr.code = code;
        n.iItem = row;
        owner.SendMessage(WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&n));
    }
    // The user ids from top to bottom, taken from the item data, so an order can be checked even
    // when the row texts are equal.
    std::vector<DWORD> Order() const
    {
        std::vector<DWORD> ids;
        for (int r = 0; r < list->GetItemCount(); ++r)
            ids.push_back(static_cast<DWORD>(list->GetItemData(r)));
        return ids;
    }
    // Asks for the image of one cell. The tests expect -1 for a cell without an icon.
    int Image(int row, int column) const
    {
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        item.iSubItem = column;
        list->GetItem(&item);
        return item.iImage;
    }
    std::string Text(int row, int column) const { return list->GetItemText(row, column).GetString(); }

    // Declared first, so it is set up before the creator and undone last; the relative paths below
    // need the program folder as the current one.
    InProgramFolder folder;
    GameCreator::_Param param{};
    std::unique_ptr<GameCreator> creator;
    GameServerClient client{nullptr, 0};
    // The test's draft of my record. Changes to it reach the client and the list only when a test
    // copies them over, which ListMe does.
    GS_UserData me{};
    ListOwner owner;
    std::unique_ptr<CUserList> list;
};

// ---- layouts and row texts -----------------------------------------------------------

struct LayoutCase {
    int site;
    int columns;
    // Zero-based position of the table number. The fields after it keep their order, so this
    // number also tells how far they move.
    int tableColumn;
    const char *columnThree;
};
// Sites 0 and 7 get the same layout. The branch site has one more column at position 3, which
// pushes the table number to 4 and makes 19 columns of 18.
const LayoutCase kLayouts[] = {
    {0, 18, 3, "桌号"},
    {7, 18, 3, "桌号"},
    {CUserList::kBranchSite, 19, 4, "S"},
};

TEST_F(UserListTest, BothLayoutsShowEveryField)
{
    for (const LayoutCase &c : kLayouts) {
        HallConfig config("no-such-list.ini");
        config.DefaultSort = c.site;
        // The global setting is swapped only around Make. The rows added later still follow the
        // chosen layout, so it is fixed at creation, and the pointer to this local config does not
        // outlive the turn.
        HallConfig *old = g_pHallConfig;
        g_pHallConfig = &config;
        CUserList &l = Make();
        g_pHallConfig = old;
        ASSERT_EQ(l.GetHeaderCtrl()->GetItemCount(), c.columns) << c.site;
        EXPECT_EQ(l.m_nColumnCount, c.columns);
        // Column 0 exists but has no width, so the first column the player sees is 1.
        EXPECT_EQ(l.GetColumnWidth(0), 0);
        EXPECT_EQ(l.GetColumnWidth(1), 18);
        EXPECT_EQ(l.TableColumn(), c.tableColumn);
        LVCOLUMN col{};
        char name[32] = {};
        col.mask = LVCF_TEXT;
        col.pszText = name;
        col.cchTextMax = sizeof name;
        l.GetColumn(3, &col);
        EXPECT_STREQ(name, c.columnThree);

        GS_UserData u = User(7, "小明", 1234);
        u.wBranch = 2;
        u.wTableID = 3;
        u.bStation = 1;
        u.lSilver = 88;
        std::strcpy(u.szClubName, "棋社");
        std::strcpy(u.szClubPost, "社长");
        u.dwWin = 3;
        u.dwLoss = 1;
        u.dwDraw = 2;
        u.dwEscape = 2;
        // The rate expected below comes from wins, losses, draws and escapes: 3 x 100 / (3 + 1 + 2
        // + 2) = 37.5, cut to 37%. The 9 games play no part in it.
        u.dwGames = 9;
        u.bEscapeRate = 12;
        u.bDropRate = 5;
        u.wNetSpeed = 40;
        l.AddUser(&u);
        // 0 in the plain layout and 1 in the branch layout: the shift for columns behind the extra
        // one.
        const int k = c.tableColumn - 3;
        const std::vector<std::string> want = {"3", "小明", "1234", "",    "88", "棋社", "社长", "3",
                                               "2", "1",    "37%",  "12%", "5%", "40",   ""};
        // The level column names the score's level of the game's table.
        for (size_t i = 0; i < want.size(); ++i) {
            if (i == 3)
                continue;
            EXPECT_EQ(Text(0, c.tableColumn + static_cast<int>(i)), want[i]) << c.site << " column " << i;
        }
        // The level's name comes from the game's installed level file, so the test asks only that
        // there is one and that it is not the "undefined" answer.
        EXPECT_FALSE(Text(0, 6 + k).empty());
        EXPECT_STRNE(Text(0, 6 + k).c_str(), "未定义");
        if (k) {
            EXPECT_EQ(Text(0, 3), "2");
        }
        // The item data is the user id and not the row number, which keeps rows identifiable after
        // sorting.
        EXPECT_EQ(l.GetItemData(0), 7u);
        list.reset();
    }
}

TEST_F(UserListTest, RowsKeepTheirCopyAndChgUserRefreshesOrAppends)
{
    CUserList &l = Make();
    ListMe();
    GS_UserData u = User(7, "小明", 10);
    u.dwWin = 1;
    u.dwLoss = 1;
    u.dwDraw = 0;
    u.dwEscape = 2;
    u.dwGames = 6;
    l.AddUser(&u);
    // Changes the caller's record only. Until ChgUser hands it over, the row must go on showing
    // 10.
    u.lScore = 99;
    EXPECT_EQ(Text(1, 5), "10");  // the row's own copy
    l.ChgUser(&u);
    EXPECT_EQ(Text(1, 5), "99");
    EXPECT_EQ(Text(1, 11), "0");    // draws as the record has them
    EXPECT_EQ(Text(1, 13), "25%");  // 1 x 100 / (1 + 1 + 0 + 2)

    // Appended by ChgUser: draws and rate from the games count.
    GS_UserData v = u;
    // An unknown id, so ChgUser appends a row. Its draws are 6 games - 1 win - 1 loss = 4, unlike
    // the 0 that the refreshed row took from the record.
    v.dwUserID = 8;
    l.ChgUser(&v);
    ASSERT_EQ(l.FindRow(8), 2);
    EXPECT_EQ(Text(2, 11), "4");
    EXPECT_EQ(Text(2, 13), "16%");  // 1 x 100 / (1 + 1 + 4)
    // Without any games the rates are 0.
    GS_UserData none = User(9, "新手");
    l.ChgUser(&none);
    // The id is already listed, so no second row may appear: me, 7, 8 and 9 make four. With all
    // counts zero the rate must also not divide by zero.
    l.AddUser(&none);
    EXPECT_EQ(Text(l.FindRow(9), 13), "0%");
    EXPECT_EQ(l.GetItemCount(), 4);
    l.DelUser(8);
    EXPECT_EQ(l.FindRow(8), -1);
    EXPECT_EQ(l.GetItemCount(), 3);
}

TEST_F(UserListTest, TablesAndSeatsOffTheServerAreBoundedFirst)
{
    CUserList &l = Make();
    GS_UserData u = User(7, "远方");
    u.wTableID = 4;
    // Seat numbers come from the server and are used to look up players, so the row's copy is
    // bounded to 0 before any use.
    u.bStation = 200;
    u.bStatus = Wirefold2::GSUS_WATCHING;
    l.AddUser(&u);
    EXPECT_EQ(l.RowUser(0)->bStation, 0);
    EXPECT_EQ(Text(0, 3), "4");  // the client knows no tables: the number stays
    // The last column names the player being watched. The client knows no such table here, so
    // there is nobody to name.
    EXPECT_EQ(Text(0, 17), "");
}

// ---- icons -----------------------------------------------------------------------------

struct StatusCase {
    BYTE status;
    WORD table;
    BYTE seat;
    // Whether the user's table has a game running, passed in separately from his own status flags.
    bool tablePlaying;
    int image;
};
// The rows fix the precedence: dropped wins over watching's rivals playing and ready, watching
// wins over playing, and playing wins over ready. A running table makes a seated user "playing"
// even without the flag, but without a table he stays idle.
const StatusCase kStatuses[] = {
    {0, 0, 0, false, CUserList::IMAGE_IDLE},
    {0, 2, 1, false, CUserList::IMAGE_SEATED},
    {Wirefold2::GSUS_READY, 2, 1, false, CUserList::IMAGE_READY},
    {Wirefold2::GSUS_PLAYING, 2, 1, false, CUserList::IMAGE_PLAYING},
    {Wirefold2::GSUS_PLAYING | Wirefold2::GSUS_READY, 2, 1, false, CUserList::IMAGE_PLAYING},
    {Wirefold2::GSUS_WATCHING, 2, 1, false, CUserList::IMAGE_WATCHING},
    {Wirefold2::GSUS_WATCHING | Wirefold2::GSUS_PLAYING, 2, 1, true, CUserList::IMAGE_WATCHING},
    {Wirefold2::GSUS_DROPPED | Wirefold2::GSUS_PLAYING, 2, 1, true, CUserList::IMAGE_DROPPED},
    {0, 2, 1, true, CUserList::IMAGE_PLAYING},
    {Wirefold2::GSUS_READY, 2, 1, true, CUserList::IMAGE_PLAYING},
    {0, 0, 0, true, CUserList::IMAGE_IDLE},
};

TEST_F(UserListTest, StatusIcons)
{
    for (const StatusCase &c : kStatuses) {
        GS_UserData u = User(7, "x");
        u.bStatus = c.status;
        u.wTableID = c.table;
        u.bStation = c.seat;
        EXPECT_EQ(CUserList::StatusImage(u, c.tablePlaying), c.image)
            << int(c.status) << " " << c.table << " " << c.tablePlaying;
    }
    CUserList &l = Make();
    GS_UserData u = User(7, "x");
    u.wTableID = 2;
    u.bStation = 1;
    u.bStatus = Wirefold2::GSUS_READY;
    l.AddUser(&u);
    // Column 0 carries no icon; the status icon belongs to column 2.
    EXPECT_EQ(Image(0, 0), -1);
    EXPECT_EQ(Image(0, 2), CUserList::IMAGE_READY);
    // The grade icons follow the fixed ones, one place for each grade row read, so a grade's image
    // number is IMAGE_GRADE plus its row index.
    EXPECT_EQ(l.GetImageList(LVSIL_SMALL)->GetImageCount(), CUserList::IMAGE_GRADE + l.GetGradeCount());
    // The library's own icons.
    const HINSTANCE library = platform::ModuleFromAddress(reinterpret_cast<const void *>(&CUserList::StatusImage));
    for (UINT id : {19021, 19022, 19028, 19031, 19030, 19029, 19020, 19217, 19256, 19036, 19271})
        EXPECT_NE(::LoadIcon(library, MAKEINTRESOURCE(id)), nullptr) << id;
}

// A grade table in a folder of its own, with the program folder's icons.
class GradeFolder {
public:
    // Builds a small program folder with the given grade table and makes it current. That comes
    // last, when all files are in place, because the list opens them by relative path.
    explicit GradeFolder(const std::string &table) : m_old(std::filesystem::current_path())
    {
        const std::string program = platform::ProgramFolder();
        std::filesystem::create_directories(m_dir.path + "/Face/grade");
        for (const char *icon : {"gm.ico", "patrol.ico"})
            std::filesystem::copy_file(program + "/Face/grade/" + icon, m_dir.path + "/Face/grade/" + icon);
        // Make still reads "gomoku\config.txt" from the current folder, so the real game folder is
        // linked in.
        std::filesystem::create_symlink(program + "/gomoku", m_dir.path + "/gomoku");
        frame_fixture::WriteText(m_dir.path + "/Face/Gradeicon.txt", table);
        std::filesystem::current_path(m_dir.path);
    }
    // Leaves the folder before the m_dir member is destroyed. The error_code form is used because
    // an exception leaving a destructor would end the program.
    ~GradeFolder()
    {
        std::error_code ec;
        std::filesystem::current_path(m_old, ec);
    }

private:
    halltest::TempFolder m_dir;
    std::filesystem::path m_old;
};

// Repeats one table row n times; zero or less gives an empty text.
std::string Rows(int n, const std::string &row)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += row;
    return s;
}

struct GradeCase {
    const char *name;
    std::string table;
    DWORD rights;
    bool friendOfMine;
    // 11 is the first grade row's icon and 12 the second's; -1 means no icon.
    int column1;  // the image of column 1
    // Rows taken into the table, which includes rows that cannot give an icon but not rows with
    // too few columns.
    int grades;   // grade rows read
};
// The first row whose mask bits are all in the user's rights decides. Rights 0x80 lack the 0x200
// of mask 0x280, so the second row wins there, as mask 0 fits everyone. A matching row with an
// unusable icon path still ends the search: -1, not 12. The short row is dropped, so the row
// behind it becomes number 11. In the twenty-row case the fitting row is the 21st and is not read,
// leaving the friend icon.
const GradeCase kGrades[] = {
    {"the first matching row", "a\t0x80\tFace\\grade\\gm.ico\nb\t0\tFace\\grade\\patrol.ico\n", 0x80, false, 11, 2},
    {"all bits of the mask", "a\t0x280\tFace\\grade\\gm.ico\nb\t0\tFace\\grade\\patrol.ico\n", 0x80, false, 12, 2},
    {"decimal mask", "a\t512\tFace\\grade\\gm.ico\n", 0x200, false, 11, 1},
    {"no match, a friend", "a\t0x80\tFace\\grade\\gm.ico\n", 0x2, true, CUserList::IMAGE_FRIEND, 1},
    {"no match, nobody", "a\t0x80\tFace\\grade\\gm.ico\n", 0x2, false, -1, 1},
    {"a mask that is no number", "a\tgm\tFace\\grade\\gm.ico\nb\t0\tFace\\grade\\patrol.ico\n", 0x80, false, -1, 2},
    {"missing icon", "a\t0x80\tFace\\grade\\none.ico\nb\t0\tFace\\grade\\patrol.ico\n", 0x80, false, -1, 2},
    {"absolute path", "a\t0x80\t/tmp/gm.ico\nb\t0\tFace\\grade\\patrol.ico\n", 0x80, false, -1, 2},
    {"path out of the folder", "a\t0x80\t..\\gm.ico\n", 0x80, false, -1, 1},
    {"short row", "a\t0x80\nb\t0\tFace\\grade\\patrol.ico\n", 0x80, false, 11, 1},
    {"twenty rows at most", Rows(20, "a\t0x4\tFace\\grade\\gm.ico\n") + "b\t0\tFace\\grade\\patrol.ico\n", 0x80, true,
     CUserList::IMAGE_FRIEND, 20},
    {"no table", "", 0x80, false, -1, 0},
};

TEST_F(UserListTest, GradeIcons)
{
    for (const GradeCase &c : kGrades) {
        // Hides the fixture's member of the same name for one turn. The list is reset at the end
        // of the turn, while this folder still exists.
        GradeFolder folder(c.table);
        me.bFriendCount = 1;
        me.dwFriend[0] = 7;
        // The id 7 stays in the array; the count alone decides how many entries are friends.
        if (!c.friendOfMine)
            me.bFriendCount = 0;
        CUserList &l = Make();
        ListMe();
        EXPECT_EQ(l.GetGradeCount(), c.grades) << c.name;
        GS_UserData u = User(7, "x");
        u.dwRights = c.rights;
        l.AddUser(&u);
        EXPECT_EQ(Image(l.FindRow(7), 1), c.column1) << c.name;
        list.reset();
    }
}

// ---- colours ---------------------------------------------------------------------------

struct ColourCase {
    // Which user's row is drawn; the colours depend on his relation to me.
    DWORD id;
    bool selected;
    COLORREF text;
    COLORREF back;
};

TEST_F(UserListTest, RowColours)
{
    CUserList &l = Make();
    me.bFriendCount = 2;
    me.dwFriend[0] = 2;
    me.dwFriend[1] = 5;
    me.bBlackCount = 2;
    me.dwBlack[0] = 3;
    // The same id is on both lists, and the friend's colours are expected, so friendship is
    // checked before the blacklist.
    me.dwBlack[1] = 5;  // a friend as well: a friend
    ListMe();
    GS_UserData gm = User(1, "管理", 0);
    gm.dwRights = 0x80;
    GS_UserData users[] = {gm, User(2, "好友"), User(3, "黑名单"), User(4, "路人"), User(5, "两者")};
    for (const GS_UserData &u : users)
        l.AddUser(&u);
    // Selection changes only the background of my row, but both colours of a game master's: red
    // text turns white, because red would be hard to read on the darker blue.
    const ColourCase cases[] = {
        {kMe, false, RGB(255, 255, 255), RGB(165, 211, 182)}, {kMe, true, RGB(255, 255, 255), RGB(165, 211, 122)},
        {1, false, RGB(255, 0, 0), RGB(165, 211, 222)},       {1, true, RGB(255, 255, 255), RGB(49, 105, 198)},
        {2, false, RGB(0, 0, 0), RGB(255, 255, 255)},         {3, false, RGB(0, 0, 0), RGB(188, 159, 0)},
        {4, false, RGB(255, 255, 255), RGB(107, 142, 198)},   {5, false, RGB(0, 0, 0), RGB(255, 255, 255)},
    };
    for (const ColourCase &c : cases) {
        const int row = l.FindRow(c.id);
        // Clears the selection on all other rows too, so a state left by the previous case cannot
        // decide the colours.
        for (int r = 0; r < l.GetItemCount(); ++r)
            l.SetItemState(r, r == row && c.selected ? LVIS_SELECTED : 0, LVIS_SELECTED);
        NMLVCUSTOMDRAW cd{};
        cd.nmcd.hdr.hwndFrom = l.m_hWnd;
        cd.nmcd.hdr.idFrom = kListId;
        cd.nmcd.hdr.code = NM_CUSTOMDRAW;
        // The stage at which a report list asks for the colours of a single cell. The handler
        // writes its answer into cd, which is read after the call.
        cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
        cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
        owner.SendMessage(WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&cd));
        EXPECT_EQ(cd.clrText, c.text) << c.id << " " << c.selected;
        EXPECT_EQ(cd.clrTextBk, c.back) << c.id << " " << c.selected;
    }
}

// ---- order -----------------------------------------------------------------------------

TEST_F(UserListTest, IAmFirstInEveryColumnAndDirection)
{
    CUserList &l = Make();
    // My record is not at the same end in each column: my score of 1500 lies between those of
    // users 1 and 2, while fields such as silver and wins are zero. Only the rule for my own row
    // can keep me on top in both directions.
    me.wTableID = 0;
    me.bFriendCount = 1;
    me.dwFriend[0] = 2;
    *client.GetMyUserData() = me;
    l.SetMyUserData(client.GetMyUserData());
    for (DWORD id = 1; id <= 6; ++id) {
        GS_UserData u = User(id, std::string(1, static_cast<char>('a' + id)).c_str(), static_cast<long>(id * 1000));
        // One game master and, through dwFriend above, one friend take part, so both are shown to
        // rank below me.
        u.dwRights = id == 1 ? 0x80 : 0;
        u.wTableID = static_cast<WORD>(id);
        u.lSilver = static_cast<long>(id);
        u.dwWin = id;
        u.dwGames = id * 2;
        u.bEscapeRate = static_cast<BYTE>(id);
        u.wNetSpeed = static_cast<WORD>(id);
        l.AddUser(&u);
    }
    l.AddUser(client.GetMyUserData());  // the last row before the first sort
    for (int column = 0; column < l.m_nColumnCount; ++column)
        for (int pass = 0; pass < 2; ++pass) {
            // Every column is clicked twice, which sorts it once in each direction; the hidden
            // column 0 is included.
            ClickHeader(column);
            EXPECT_EQ(l.GetSortColumn(), column);
            EXPECT_EQ(l.GetItemData(0), kMe) << "column " << column << " ascending " << l.IsAscending();
            EXPECT_EQ(l.GetItemCount(), 7);
        }
}

TEST_F(UserListTest, FriendsThenGameMastersThenOthersThenTheBlacklist)
{
    CUserList &l = Make();
    me.bFriendCount = 2;
    me.dwFriend[0] = 11;  // a friend and a game master
    me.dwFriend[1] = 12;
    me.bBlackCount = 1;
    me.dwBlack[0] = 15;
    ListMe();
    // The scores work against the groups: the blacklisted user 15 has the highest score, and game
    // master friend 11 the lowest. They must still come last and right behind me.
    const struct {
        DWORD id;
        DWORD rights;
        long score;
    } users[] = {{15, 0, 9000}, {14, 0, 100}, {13, 0x80, 50}, {12, 0, 10}, {11, 0x80, 5}, {16, 0, 7000}};
    for (const auto &x : users) {
        GS_UserData u = User(x.id, "u", x.score);
        u.dwRights = x.rights;
        l.AddUser(&u);
    }
    // Among friends too, game masters first.
    ClickHeader(5);  // descending by score
    EXPECT_FALSE(l.IsAscending());
    // Score decides only inside a group. User 11 stands before 12 with 5 against 10 points because
    // he is also a game master; among the others 16 (7000) comes before 14 (100).
    EXPECT_EQ(Order(), (std::vector<DWORD>{kMe, 11, 12, 13, 16, 14, 15}));
    ClickHeader(5);  // the same header again: each group reversed
    EXPECT_TRUE(l.IsAscending());
    EXPECT_EQ(Order(), (std::vector<DWORD>{kMe, 11, 12, 13, 14, 16, 15}));
    // The header shows 1 for ascending and -1 for descending.
    EXPECT_EQ(l.m_HeaderCtrl.GetSortImage(5), 1);
}

TEST_F(UserListTest, HeaderClicksToggleDoubleClicksOnlyPickTheColumn)
{
    CUserList &l = Make();
    // A new list is set to the nickname column, ascending, before any click.
    EXPECT_EQ(l.GetSortColumn(), 4);
    EXPECT_TRUE(l.IsAscending());
    EXPECT_EQ(l.m_HeaderCtrl.GetSortImage(4), 1);
    ListMe();
    for (DWORD id = 1; id <= 4; ++id) {
        GS_UserData u = User(id, "u", static_cast<long>(id) * 10);
        l.AddUser(&u);
    }
    // A click turns the current direction round even when it picks another column: ascending at
    // the start, so this first click on the score sorts descending.
    ClickHeader(5);
    EXPECT_EQ(l.m_HeaderCtrl.GetSortImage(5), -1);
    EXPECT_EQ(Order(), (std::vector<DWORD>{kMe, 4, 3, 2, 1}));
    ClickHeader(5);
    EXPECT_EQ(Order(), (std::vector<DWORD>{kMe, 1, 2, 3, 4}));
    ClickHeader(10, HDN_ITEMDBLCLICK);
    EXPECT_EQ(l.GetSortColumn(), 10);
    // A double click changes the column but keeps the direction and leaves the rows as they are.
    EXPECT_TRUE(l.IsAscending());
    EXPECT_EQ(Order(), (std::vector<DWORD>{kMe, 1, 2, 3, 4}));  // not sorted yet
}

struct ColumnCase {
    int column;
    // Uses the comparison for games played for money, in which the score column sorts by silver
    // and the silver column by score.
    bool money;
    std::vector<DWORD> ascending;
};

TEST_F(UserListTest, EachColumnSortsByItsValue)
{
    CUserList &l = Make();
    // 1: many games, few wins; 2: no games; 3: the best rate.
    GS_UserData a = User(1, "b", 30);
    a.lSilver = 1;
    a.dwWin = 5;
    a.dwLoss = 1;
    a.dwGames = 100;
    GS_UserData b = User(2, "c", 10);
    b.lSilver = 3;
    b.dwWin = 7;
    GS_UserData c = User(3, "a", 20);
    c.lSilver = 2;
    c.dwWin = 3;
    c.dwLoss = 2;
    c.dwGames = 6;
    for (const GS_UserData *u : {&a, &b, &c})
        l.AddUser(u);
    // For the rate in column 13 all games count: 5 of 100 is 5% and 3 of 6 is 50%, so user 1 comes
    // before 3. By wins against losses alone, 5:1 and 3:2, it would be the other way round. User 2
    // has no games and comes last.
    const ColumnCase cases[] = {
        {4, false, {3, 1, 2}},  {5, false, {2, 3, 1}},  {6, false, {2, 3, 1}},
        {7, false, {1, 3, 2}},  {10, false, {3, 1, 2}}, {11, false, {2, 3, 1}},
        {13, false, {1, 3, 2}}, {5, true, {1, 3, 2}},   {7, true, {2, 3, 1}},
    };
    for (const ColumnCase &k : cases) {
        ClickHeader(k.column);
        ClickHeader(k.column);  // ascending
        ASSERT_TRUE(l.IsAscending());
        // The client here is not logged in to a money game, so the comparison is passed by hand.
        // It receives the list as its parameter and reads column and direction from there, which
        // is why the clicks come first.
        l.SortItems(k.money ? CUserList::CompareMoney : CUserList::CompareNormal, reinterpret_cast<DWORD_PTR>(&l));
        EXPECT_EQ(Order(), k.ascending) << k.column << " money " << k.money;
    }
    // Descending, the player without games stays after those with games.
    ClickHeader(13);
    // The rates turn round to 50% and 5%, but "no games" is not treated as a low rate and stays at
    // the end.
    EXPECT_EQ(Order(), (std::vector<DWORD>{3, 1, 2}));
}

// Equal scores compare "greater" both ways: an order that is no order. The
// list still ends with every row once, me first and the groups in place.
TEST_F(UserListTest, InconsistentAnswersOverAThousandRowsKeepEveryRowOnce)
{
    CUserList &l = Make();
    me.bFriendCount = 50;
    // The friends are 1000 to 1343 in steps of 7 and the blacklist is 1003 to 1124 in steps of 11.
    // They overlap: 1014 is on both and, being 13 x 78, is a game master too.
    for (int i = 0; i < 50; ++i)
        me.dwFriend[i] = static_cast<DWORD>(1000 + i * 7);
    me.bBlackCount = 12;
    for (int i = 0; i < 12; ++i)
        me.dwBlack[i] = static_cast<DWORD>(1003 + i * 11);
    *client.GetMyUserData() = me;
    l.SetMyUserData(client.GetMyUserData());
    for (DWORD id = 1000; id < 1999; ++id) {
        // Two nicknames and three scores over 999 users make most comparisons end in a tie, which
        // is where the answers contradict each other.
        GS_UserData u = User(id, (id % 2) ? "甲" : "乙", static_cast<long>(id % 3));
        u.dwRights = id % 13 == 0 ? 0x80 : 0;
        l.AddUser(&u);
        // My row goes into the middle, so the sort has to bring it to the top from there.
        if (id == 1500)
            l.AddUser(client.GetMyUserData());
    }
    // Column 5 comes twice to cover both directions.
    for (int column : {5, 5, 4, 13, 17}) {
        ClickHeader(column);
        const std::vector<DWORD> order = Order();
        ASSERT_EQ(order.size(), 1000u);
        // A set drops repeated ids, so 1000 entries in it mean that no row was lost or doubled:
        // 999 users and me.
        EXPECT_EQ(std::set<DWORD>(order.begin(), order.end()).size(), 1000u);
        EXPECT_EQ(order[0], kMe);
        // Groups: friends (0), game masters (1), others (2), blacklist (3).
        int last = 0;
        for (size_t i = 1; i < order.size(); ++i) {
            const DWORD id = order[i];
            const bool isFriend = (id - 1000) % 7 == 0 && id < 1000 + 7 * 50;
            const bool black = id >= 1003 && (id - 1003) % 11 == 0 && id <= 1003 + 11 * 11;
            // The tests run in order of rank, so a user on several lists gets the strongest group.
            // User 1014 is friend, game master and blacklisted and counts as a friend.
            const int group = isFriend ? 0 : id % 13 == 0 ? 1 : black ? 3 : 2;
            // Group numbers may only rise from one row to the next, so one row out of its block
            // fails here whatever the order inside the blocks.
            EXPECT_GE(group, last) << "column " << column << " row " << i;
            last = group;
        }
    }
}

// ---- double click and menus --------------------------------------------------------------

TEST_F(UserListTest, DoubleClickTellsTheOwnerTwice)
{
    CUserList &l = Make();
    ListMe();
    GS_UserData u = User(7, "x");
    l.AddUser(&u);
    Reflect(NM_DBLCLK, l.FindRow(7));
    // Handles waiting messages for up to two seconds until both notes are in; without them the
    // indexes below would read past the end.
    ASSERT_TRUE(platform::test::PumpUntil([&] { return owner.notes.size() == 2; }, 2000));
    EXPECT_EQ(owner.notes[0].first, 1u);
    EXPECT_EQ(owner.notes[0].second, 0);  // the client does not list him
    // The second note carries the user id itself, so the owner learns whom it concerns even when
    // the client has no record of him.
    EXPECT_EQ(owner.notes[1], (std::pair<WPARAM, LPARAM>{100, 7}));
}

// Reads the expected texts from the same menu resource the list uses. Separators come out as empty
// strings, and a menu or submenu that cannot be found gives an empty result.
std::vector<std::string> SubMenuTexts(int position)
{
    CMenu menu;
    std::vector<std::string> texts;
    if (!menu.LoadMenu(CUserList::IDM_USERLIST))
        return texts;
    CMenu *sub = menu.GetSubMenu(position);
    for (UINT i = 0; sub && i < sub->GetMenuItemCount(); ++i) {
        CString s;
        sub->GetMenuString(i, s, MF_BYPOSITION);
        texts.push_back(s.GetString());
    }
    return texts;
}

TEST_F(UserListTest, TheMenuFollowsMyRightsAndTheMode)
{
    struct Case {
        DWORD myRights;
        bool tableMode;
        int subMenu;
    };
    // Either of the two rights bits gives the game master's menu, in the hall as at a table.
    // Without them, table mode gives the short submenu 3.
    for (const Case c : {Case{0x80, false, 1}, Case{0x800000, true, 1}, Case{0, true, 3}}) {
        me.dwRights = c.myRights;
        CUserList &l = Make(c.tableMode);
        ListMe();
        GS_UserData u = User(7, "x");
        l.AddUser(&u);
        platform::test::ClearShownPopups();
        Reflect(NM_RCLICK, l.FindRow(7));
        const auto shown = platform::test::ShownPopups();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].texts, SubMenuTexts(c.subMenu)) << c.myRights << " " << c.tableMode;
        // The menu's user must still be known after the popup has closed, because the commands
        // sent later act on him.
        ASSERT_NE(l.GetMenuUser(), nullptr);
        EXPECT_EQ(l.GetMenuUser()->dwUserID, 7u);
        list.reset();
    }
    // Spelled out once, since comparing two empty results above would also pass if the menu could
    // not be loaded.
    EXPECT_EQ(SubMenuTexts(3), (std::vector<std::string>{"好友", "黑名单", "接收语音"}));
}

TEST_F(UserListTest, ThePlayersMenuDescribesTheUser)
{
    CUserList &l = Make();
    ListMe();
    GS_UserData u = User(7, "小明", 1234);
    u.wBranch = 3;
    u.lSilver = 66;
    u.dwWin = 3;
    u.dwLoss = 1;
    // The draws shown are 8 - 3 - 1 = 4, and the rate is 3 x 100 / 8 = 37.5, cut to 37%.
    u.dwGames = 8;
    u.wNetSpeed = 20;
    u.bEscapeRate = 4;
    u.bDropRate = 2;
    u.wTableID = 5;
    u.bStation = 2;
    u.bStatus = Wirefold2::GSUS_WATCHING;
    l.AddUser(&u);
    Reflect(NM_RCLICK, l.FindRow(7));
    const auto shown = platform::test::ShownPopups();
    ASSERT_EQ(shown.size(), 1u);
    // Information lines come first and commands last; the empty strings are separators. The line
    // about table 5 says "watching" because of the status flag set above.
    const std::vector<std::string> want = {"用户名:小明  用户ID:7",
                                           "积分:1234,赢:3,输:1,平:4",
                                           "银子:66 两  单击复制该用户用户名",
                                           "",
                                           "用户类别: 新疆岚峪网用户",
                                           "网速:20   逃跑率:4%",
                                           "胜率:37%   掉线率:2%",
                                           "",
                                           "在5桌旁观",
                                           "",
                                           "旁观用户",
                                           "添加至游戏好友",
                                           "邀请用户",
                                           "发送私聊消息"};
    EXPECT_EQ(shown[0].texts, want);
}

struct InviteCase {
    const char *name;
    BYTE myStatus;
    WORD myTable;
    // The user whose row is right-clicked; kMe stands for my own row.
    DWORD target;
    BYTE targetStatus;
    WORD targetTable;
    const char *server;
    const char *refusal;  // null: sent
};
// Each refused row but the last also breaks a later rule, so the text shows which check runs
// first. In "he plays" the target is at my table on a match server as well, yet his game is the
// reason given. The [AM] rows are refused as match servers once nothing else applies.
const InviteCase kInvites[] = {
    {"I play", Wirefold2::GSUS_PLAYING, 1, kMe, 0, 1, "五子棋一区", "正在游戏中，不允许发送邀请信息！"},
    {"myself", 0, 0, kMe, 0, 0, "五子棋一区", "对不起，您不能邀请自己！"},
    {"no table", 0, 0, 7, Wirefold2::GSUS_PLAYING, 2, "五子棋一区", "对不起，您还没有坐下来，无法邀请他人。"},
    {"he plays", 0, 1, 7, Wirefold2::GSUS_PLAYING, 1, "[AM]比赛", "该用户当前正在游戏，不能发送邀请信息！"},
    {"my table", 0, 1, 7, 0, 1, "[AM]比赛", "此用户已与您同桌，不能再接受邀请！"},
    {"match server", 0, 1, 7, 0, 0, "[AM]比赛", "本比赛服务器不能发送邀请信息！"},
    {"sent", 0, 1, 7, 0, 2, "五子棋一区", nullptr},
};

TEST_F(UserListTest, InvitationRefusalsInOrder)
{
    for (const InviteCase &c : kInvites) {
        std::strcpy(creator->m_param.serverData.szName, c.server);
        me.bStatus = c.myStatus;
        me.wTableID = c.myTable;
        // Seat and table are set together: no table, no seat.
        me.bStation = c.myTable ? 1 : 0;
        CUserList &l = Make();
        ListMe();
        GS_UserData u = User(7, "他");
        u.bStatus = c.targetStatus;
        u.wTableID = c.targetTable;
        u.bStation = c.targetTable ? 2 : 0;
        l.AddUser(&u);
        platform::test::ClearShown();
        // The right click chooses the user the command will act on; the test popup picks no entry,
        // so the command is then sent by hand.
        Reflect(NM_RCLICK, l.FindRow(c.target));
        l.SendMessage(WM_COMMAND, CUserList::ID_INVITE, 0);
        const auto boxes = platform::test::ShownMessageBoxes();
        if (c.refusal) {
            ASSERT_EQ(boxes.size(), 1u) << c.name;
            EXPECT_EQ(boxes[0].text, c.refusal) << c.name;
            EXPECT_EQ(boxes[0].caption, "提示");
        } else {
            EXPECT_TRUE(boxes.empty()) << c.name;
        }
        list.reset();
    }
}

TEST_F(UserListTest, TheFiftyFirstFriendIsRefused)
{
    // 50 friends are the limit and 49 the last count that may still grow. The second turn leaves
    // an old id in the array, which must not count.
    for (const int friends : {50, 49}) {
        me.bFriendCount = static_cast<BYTE>(friends);
        for (int i = 0; i < friends; ++i)
            me.dwFriend[i] = static_cast<DWORD>(500 + i);
        CUserList &l = Make();
        ListMe();
        GS_UserData u = User(7, "新朋友");
        l.AddUser(&u);
        platform::test::ClearShown();
        Reflect(NM_RCLICK, l.FindRow(7));
        l.SendMessage(WM_COMMAND, CUserList::ID_ADD_FRIEND, 0);
        const auto boxes = platform::test::ShownMessageBoxes();
        if (friends == 50) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "您的好友已经满了，请先删除不常用的好友。");
        } else {
            // With room for one more, the request goes through without a question or message.
            EXPECT_TRUE(boxes.empty());
        }
        list.reset();
    }
}

TEST_F(UserListTest, APrivateChatWithAPlayerAtATableIsAskedFirst)
{
    CUserList &l = Make();
    ListMe();
    GS_UserData u = User(7, "忙人");
    u.wTableID = 2;
    u.bStation = 1;
    l.AddUser(&u);
    Reflect(NM_RCLICK, l.FindRow(7));
    // The answer is queued before the command, since the box is asked and answered inside
    // SendMessage.
    platform::test::AnswerNextMessageBox(IDCANCEL);
    l.SendMessage(WM_COMMAND, CUserList::ID_PRIVATE_CHAT, 0);
    const auto boxes = platform::test::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "忙人当前正玩游戏，他/她不能马上看到消息。\n确定要发送消息?");
    // The user must have a choice: the flags have to hold the OK and Cancel buttons, whatever icon
    // comes with them.
    EXPECT_EQ(boxes[0].flags & MB_OKCANCEL, static_cast<UINT>(MB_OKCANCEL));
}

TEST_F(UserListTest, SendingAPrivateMessageOpensAChatWithTheMenuUser)
{
    // The chat manager is a local of this test, so its windows are destroyed and the creator's
    // pointer is cleared before it goes out of scope.
    PrivateChatMgr chats;
    creator->m_param.pPrivateChatMgr = &chats;
    CUserList &l = Make();
    ListMe();
    GS_UserData idle = User(7, "闲人");
    GS_UserData busy = User(8, "忙人");
    busy.wTableID = 2;
    busy.bStation = 1;
    l.AddUser(&idle);
    l.AddUser(&busy);
    // The cases build on each other: the window opened by the first is still there later, so
    // declining leaves one window, still with user 7, and accepting makes it two with user 8 as
    // the newest.
    const struct {
        const char *name;
        DWORD user;
        int answer;  // to the question about a seated user; 0: no question
        int windows;
        DWORD peer;  // of the newest window
    } cases[] = {
        {"a user at no table", 7, 0, 1, 7},
        {"a seated user, declined", 8, IDCANCEL, 1, 7},
        {"a seated user, accepted", 8, IDOK, 2, 8},
    };
    for (const auto &c : cases) {
        platform::test::ClearShown();
        // An answer is queued only when a question is expected; an unused one could be taken by a
        // later box.
        if (c.answer)
            platform::test::AnswerNextMessageBox(c.answer);
        Reflect(NM_RCLICK, l.FindRow(c.user));
        l.SendMessage(WM_COMMAND, CUserList::ID_PRIVATE_CHAT, 0);
        EXPECT_EQ(platform::test::ShownMessageBoxes().size(), c.answer ? 1u : 0u) << c.name;
        ASSERT_EQ(chats.GetCount(), c.windows) << c.name;
        EXPECT_EQ(chats.GetAt(c.windows - 1)->GetPeerId(), c.peer) << c.name;
        EXPECT_EQ(chats.GetAt(c.windows - 1)->GetHall(), creator.get()) << c.name;
    }
    chats.DestroyAll();
    creator->m_param.pPrivateChatMgr = nullptr;
}

// The table grid's window in the hall, as far as the list needs it.
class GridStandIn : public CWnd {
public:
    // Table number and seat of each request, in the order they came.
    std::vector<std::pair<WPARAM, LPARAM>> seats;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_GOTO_SEAT)
            seats.emplace_back(wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(UserListTest, WatchingAPlayerSendsTheHallsGridToHisSeat)
{
    CWndGameHall *hall = creator->CreateWndHall();
    ASSERT_TRUE(hall->Create("hall", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &owner, 87));
    // The stand-in takes the place of the hall's own grid.
    hall->GetHallView().DestroyWindow();
    GridStandIn grid;
    ASSERT_TRUE(grid.CreateEx(0, nullptr, "HallView", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), hall,
                              CWndGameHall::IDC_HALLVIEW));
    CUserList &l = Make();
    ListMe();
    GS_UserData playing = User(7, "下棋");
    playing.wTableID = 3;
    playing.bStation = 2;
    playing.bStatus = Wirefold2::GSUS_PLAYING;
    GS_UserData waiting = User(8, "等待");
    waiting.wTableID = 4;
    waiting.bStation = 1;
    // The user who is only waiting comes first and must cause no message; the single pair {3, 2}
    // expected below belongs to the player in a game.
    for (const GS_UserData *u : {&waiting, &playing}) {
        l.AddUser(u);
        Reflect(NM_RCLICK, l.FindRow(u->dwUserID));
        l.SendMessage(WM_COMMAND, CUserList::ID_WATCH, 0);
    }
    // Pumps for a fixed time and not until the first message, so that a wrong request for the
    // waiting user would also have arrived.
    platform::test::PumpFor(50);
    EXPECT_EQ(grid.seats, (std::vector<std::pair<WPARAM, LPARAM>>{{3, 2}}));
    grid.DestroyWindow();
    creator->ReleaseWndHall();
}

// ---- a real server ------------------------------------------------------------------

using UserListOnServer = suite_server::WithSuiteServer<UserListTest>;
using logged_in_client::LogIn;
using logged_in_client::LogInTwo;
using logged_in_client::WaitLocked;

// The owner's fill: every user of the client's walk, under its lock.
void ListEveryUser(CUserList &list, GameServerClient &client)
{
    // The lock covers the whole walk, because the records belong to the client and the server's
    // messages can change them. The list copies each one, so the rows remain valid after the
    // unlock.
    client.LockUserList();
    // 0 means both "start" and "finished", so the test for the end must come after the first
    // GetUser. A null user in between is skipped, not taken as the end.
    int pos = 0;
    do {
        if (GS_UserData *u = client.GetUser(&pos))
            list.AddUser(u);
    } while (pos != 0);
    client.UnlockUserList();
}

TEST_F(UserListOnServer, EveryUserOnceAndMeFirst)
{
    ASSERT_TRUE(s_server->Ok());
    std::unique_ptr<GameServerClient> other, mine;
    ASSERT_TRUE(LogInTwo(*s_server, other, mine));
    // My client learns of the other user by a server message, so the fill waits until both are
    // known.
    ASSERT_TRUE(platform::test::PumpUntil([&] { return mine->GetUserNums() >= 2; }, 5000));
    creator->m_pClient = mine.get();
    CUserList &l = Make();
    l.SetMyUserData(mine->GetMyUserData());
    // The owner fills the list from the client's walk, which holds my own
    // record too; my record comes once more with my own notifications.
    ListEveryUser(l, *mine);
    // My record comes a second time and must refresh my row, not add another.
    l.AddUser(mine->GetMyUserData());
    l.ChgUser(mine->GetMyUserData());
    l.Sort();
    const DWORD myId = mine->GetMyUserData()->dwUserID;
    const DWORD otherId = other->GetMyUserData()->dwUserID;
    EXPECT_EQ(Order(), (std::vector<DWORD>{myId, otherId}));
    EXPECT_FALSE(mine->IAmGM());
    EXPECT_EQ(Text(0, 4), std::string(mine->GetMyUserData()->szNickName));
    // The order matters: the list goes first, then the creator returns to the fixture's client,
    // and only then are the logged-in clients released. Otherwise the list or the creator would
    // hold pointers to a client that is gone.
    list.reset();
    creator->m_pClient = &client;
    other->Release();
    mine->Release();
    other->Wait_Release();
    mine->Wait_Release();
}


// Waits (pumping) until `done` holds under the client's lock.
TEST_F(UserListOnServer, APlayingTableAndItsWatcher)
{
    ASSERT_TRUE(s_server->Ok());
    auto mine = LogIn(*s_server, "player1");
    auto other = LogIn(*s_server, "player2");
    auto gm = LogIn(*s_server, "gm1");
    ASSERT_TRUE(mine && other && gm);
    ASSERT_TRUE(mine->ComeInRoom(1, 1));
    ASSERT_TRUE(WaitLocked(*mine, [&] { return mine->GetMyRoomID() == 1; }));
    ASSERT_TRUE(other->ComeInRoom(1, 2));
    ASSERT_TRUE(WaitLocked(*other, [&] { return other->GetMyRoomID() == 1; }));
    // Both players have to be ready before the table starts to play.
    mine->SendReady();
    other->SendReady();
    ASSERT_TRUE(WaitLocked(*mine, [&] { return mine->IsPlaying() != FALSE; }));
    ASSERT_TRUE(gm->ComeInRoom(1, 1));  // watches my seat
    const DWORD gmId = gm->GetMyUserData()->dwUserID;
    const DWORD otherId = other->GetMyUserData()->dwUserID;
    // Waits until my client knows the game master as a watcher. The pointer from FindUser is used
    // only inside the condition, which runs under the client's lock, and is null until he is
    // known.
    ASSERT_TRUE(WaitLocked(*mine, [&] {
        const GS_UserData *u = mine->FindUser(gmId);
        return u && u->IsWatcher();
    }));

    creator->m_pClient = mine.get();
    CUserList &l = Make();
    l.SetMyUserData(mine->GetMyUserData());
    ListEveryUser(l, *mine);
    l.Sort();
    ASSERT_EQ(l.GetItemCount(), 3);
    EXPECT_EQ(l.GetItemData(0), mine->GetMyUserData()->dwUserID);
    EXPECT_EQ(l.GetItemData(1), gmId);  // game master: a red name
    const int watcher = l.FindRow(gmId);
    EXPECT_EQ(Image(watcher, 2), CUserList::IMAGE_WATCHING);
    // The last column names the player at the watched seat. He took table 1, seat 1, which is
    // mine, so my nickname is expected.
    EXPECT_EQ(Text(watcher, 17), std::string(mine->GetMyUserData()->szNickName));
    EXPECT_EQ(Text(watcher, 3), "1");
    EXPECT_EQ(Image(l.FindRow(otherId), 2), CUserList::IMAGE_PLAYING);
    // A player in the game watches nobody, so his cell stays empty.
    EXPECT_EQ(Text(l.FindRow(otherId), 17), "");
    list.reset();
    creator->m_pClient = &client;
    for (auto *c : {gm.get(), other.get(), mine.get()})
        c->Release();
    for (auto *c : {gm.get(), other.get(), mine.get()})
        c->Wait_Release();
}


TEST_F(UserListOnServer, AGameMasterMutesFromHisMenu)
{
    ASSERT_TRUE(s_server->Ok());
    auto gm = LogIn(*s_server, "gm1");
    auto other = LogIn(*s_server, "player2");
    ASSERT_TRUE(gm && other);
    const DWORD otherId = other->GetMyUserData()->dwUserID;
    // The row is made from the game master's own copy of the other user's record, so that has to
    // arrive first.
    ASSERT_TRUE(WaitLocked(*gm, [&] { return gm->FindUser(otherId) != nullptr; }));
    EXPECT_TRUE(gm->IAmGM());
    // Checked beforehand, since the wait at the end would pass at once if he could not chat from
    // the start.
    EXPECT_TRUE(other->CanChat());
    creator->m_pClient = gm.get();
    CUserList &l = Make();
    l.SetMyUserData(gm->GetMyUserData());
    l.AddUser(gm->GetMyUserData());
    // Keeps the record found by FindUser from changing or vanishing while AddUser copies it.
    gm->LockUserList();
    l.AddUser(gm->FindUser(otherId));
    gm->UnlockUserList();
    Reflect(NM_RCLICK, l.FindRow(otherId));
    l.SendMessage(WM_COMMAND, CUserList::ID_GM_MUTE, 0);
    // The result is read from the other player's client: the order has to travel through the
    // server and back, hence the long limit.
    EXPECT_TRUE(platform::test::PumpUntil([&] { return !other->CanChat(); }, 10000));
    list.reset();
    creator->m_pClient = &client;
    for (auto *c : {gm.get(), other.get()})
        c->Release();
    for (auto *c : {gm.get(), other.get()})
        c->Wait_Release();
}


// The card game plays for E-coins: its silver column shows the score, and
// the score column sorts by the silver field.
TEST_F(UserListOnServer, AMoneyServerShowsTheScoreAsSilver)
{
    ASSERT_TRUE(s_server->Ok());
    // Selects the card game at login; both players must enter the same one to see each other.
    constexpr int kCards = 7;
    auto mine = LogIn(*s_server, "player1", kCards);
    auto other = LogIn(*s_server, "player2", kCards);
    ASSERT_TRUE(mine && other);
    EXPECT_TRUE(mine->IsMoneyGame());
    const DWORD otherId = other->GetMyUserData()->dwUserID;
    ASSERT_TRUE(WaitLocked(*mine, [&] { return mine->FindUser(otherId) != nullptr; }));
    creator->m_pClient = mine.get();
    CUserList &l = Make();
    mine->LockUserList();
    // Copies taken under the lock; the changes below touch only these copies, not the clients'
    // records.
    GS_UserData a = *mine->GetMyUserData();
    GS_UserData b = *mine->FindUser(otherId);
    mine->UnlockUserList();
    // Two rows whose score and silver orders disagree.
    a.lScore = 10, a.lSilver = 900;
    b.lScore = 20, b.lSilver = 100;
    l.AddUser(&a);
    l.AddUser(&b);
    // The silver column of this row shows 10, the score, although the record's silver is 900.
    EXPECT_EQ(Text(l.FindRow(a.dwUserID), 7), "10");
    ClickHeader(5);
    ClickHeader(5);  // ascending
    // Ascending by silver gives b (100) before a (900); by score it would be a (10) before b (20).
    // SetMyUserData is not called here, because a row known as mine would be held on top and hide
    // the difference.
    EXPECT_EQ(Order(), (std::vector<DWORD>{b.dwUserID, a.dwUserID}));
    list.reset();
    creator->m_pClient = &client;
    for (auto *c : {other.get(), mine.get()})
        c->Release();
    for (auto *c : {other.get(), mine.get()})
        c->Wait_Release();
}

}  // namespace
