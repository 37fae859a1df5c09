// The game dialog's right frame, standing alone in a test window: the skin
// number's folder rule, the users of my table (hidden users left out, my own
// record first and once, under the client's lock), the shown user, the
// rules page's address, the hover sound between buttons, and the
// configuration rows (missing, outside the program folder, or the game's).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "GameCreator.h"
#include "HallConfig.h"
#include "Ostrel/Debug.h"
#include "Ostrel/ZGraph.h"
#include "RightFrameFixture.h"
#include "WndRightFrame_GameDlg.h"
#include "platform/SoundTestHooks.h"
#include "win32/Sound.h"
#include "platform/ShellTestHooks.h"
#include "platform/TestHooks.h"

using Wirefold2::GS_UserData;

namespace {

using frame_fixture::InProgramFolder;

constexpr DWORD kMe = 100;
constexpr DWORD kHidden = CWndRightFrame_GameDlg::kRightHidden;
constexpr WORD kMyTable = 3;

// Everything not set here is zero, the score included, which the refresh checks below rely on.
GS_UserData User(DWORD id, WORD table, DWORD rights = 0)
{
    GS_UserData u{};
    u.dwUserID = id;
    std::snprintf(u.szNickName, sizeof u.szNickName, "user%u", static_cast<unsigned>(id));
    u.wTableID = table;
    u.dwRights = rights;
    return u;
}

TEST(RightFrameGameDlgSkin, TheSkinNumberFollowsTheFirstFolderNamedData)
{
    // A skin of 2 or more is appended to the first path component that is exactly "data" in either
    // case of letters; 0 and 1 leave the path alone. In "gomoku\metadata\data\data\x.orq" with
    // skin 2, "metadata" is passed over as only ending in the word, the next component becomes
    // "data2", and the second "data" stays. A component that already has a number, such as
    // "data2", does not match, and neither does a file name like "userdata.orq".
    const struct {
        const char *value;
        int skin;
        const char *file;
    } cases[] = {
        {"gomoku\\data\\userinfo.orq", 1, "gomoku\\data\\userinfo.orq"},
        {"gomoku\\data\\userinfo.orq", 0, "gomoku\\data\\userinfo.orq"},
        {"gomoku\\data\\userinfo.orq", 2, "gomoku\\data2\\userinfo.orq"},
        {"gomoku\\data\\userinfo.orq", 3, "gomoku\\data3\\userinfo.orq"},
        {"data\\userinfo.orq", 12, "data12\\userinfo.orq"},
        {"gomoku/data/userinfo.orq", 3, "gomoku/data3/userinfo.orq"},
        {"gomoku\\data2\\userinfo.orq", 3, "gomoku\\data2\\userinfo.orq"},
        {"gomoku\\data3\\userinfo.orq", 2, "gomoku\\data3\\userinfo.orq"},
        {"gomoku\\metadata\\userinfo.orq", 2, "gomoku\\metadata\\userinfo.orq"},
        {"gomoku\\metadata\\data\\data\\x.orq", 2, "gomoku\\metadata\\data2\\data\\x.orq"},
        {"gomoku\\userdata.orq", 2, "gomoku\\userdata.orq"},
        {"gomoku\\Data\\x.orq", 2, "gomoku\\Data2\\x.orq"},
        // A character whose trail byte is "\" does not end its component.
        {"\x95\\data\\x.orq", 2, "\x95\\data\\x.orq"},
        {"", 3, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(std::string(CWndRightFrame_GameDlg::SkinFolder(c.value, c.skin).GetString()), c.file)
            << c.value << " skin " << c.skin;
}

TEST(RightFrameGameDlgRules, TheAddressEndsWithTheGameId)
{
    // The number places are filled in order with the site, the page and then 0, and "%s" with
    // nothing, so the first template gives s=7, p=3, u=0 and an empty k. A template with fewer
    // places just uses fewer values. "%n" stays as text and "%%" becomes "%", which is how "%n%%"
    // ends as "%n%". The game's id is added last as "&nameid=".
    const struct {
        const char *templ;
        int site, page, game;
        const char *url;
    } cases[] = {
        {"http://127.0.0.1:8080/page.asp?s=%d&p=%d&u=%d&k=%s", 7, 3, 12,
         "http://127.0.0.1:8080/page.asp?s=7&p=3&u=0&k=&nameid=12"},
        {"http://x/p?u=%u", 30000, 5, 0, "http://x/p?u=30000&nameid=0"},
        {"http://x/%n%%", 1, 2, 65535, "http://x/%n%&nameid=65535"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(std::string(CWndRightFrame_GameDlg::RulesAddress(c.templ, c.site, c.page, c.game).GetString()), c.url)
            << c.templ;
}

class RightFrameGameDlgTest : public right_frame::Fixture<CWndRightFrame_GameDlg> {
protected:
    void SetUp() override
    {
        // The game's name id, which the rules page's address ends with.
        param.serverData.wNameID = 12;
        // The base builds the creator from param here, so the id has to be in param before this
        // call.
        Fixture::SetUp();
        if (HasFatalFailure())
            return;
        *client.GetMyUserData() = User(kMe, kMyTable);
    }
    // The layout figures in the tests below rest on this size of 287 by 600.
    CWndRightFrame_GameDlg &Make() { return MakeFrame("RightFrame", CRect(0, 0, 287, 600), 40); }

    InProgramFolder folder;
};

TEST_F(RightFrameGameDlgTest, FillListsMeFirstOnceAndTheOthersOfMyTable)
{
    const struct {
        const char *name;
        std::vector<GS_UserData> users;
        int mePos;
        std::vector<DWORD> rows;
    } cases[] = {
        {"me alone", {}, 0, {kMe}},
        {"my table only", {User(1, kMyTable), User(2, 4), User(3, 0), User(4, kMyTable)}, 2, {kMe, 1, 4}},
        {"hidden at my table", {User(1, kMyTable, kHidden), User(2, kMyTable)}, 1, {kMe, 2}},
        {"me last", {User(1, kMyTable)}, 1, {kMe, 1}},
    };
    // One frame serves all the cases, so each exact list of rows also shows that the rows of the
    // fill before it are gone.
    Make();
    for (const auto &c : cases)
        ExpectFill(c.users, c.mePos, c.rows, c.name);
}

TEST_F(RightFrameGameDlgTest, TheShownUser)
{
    client.users = {User(1, kMyTable), User(2, kMyTable)};
    client.mePos = 0;
    CWndRightFrame_GameDlg &f = Make();
    EXPECT_EQ(f.GetShownUser().dwUserID, kMe);
    // Drawing takes the changed mark away, so the first case starts without it.
    f.Draw(nullptr);
    EXPECT_FALSE(f.IsShownUserChanged());
    // The cases run in order, each starting from the user the one before left shown. An unknown id
    // such as 55 leaves user 1 in place and marks nothing, and so does a click on the user already
    // shown.
    const struct {
        const char *name;
        DWORD clicked;
        DWORD shown;
        bool changed;
    } cases[] = {
        {"me while I am shown", kMe, kMe, false},
        {"another user", 1, 1, true},
        {"the same user again", 1, 1, false},
        {"a user the client does not know", 55, 1, false},
        {"a second user", 2, 2, true},
        {"me again", kMe, kMe, true},
    };
    for (const auto &c : cases) {
        // The count is set back for each case, so a look-up outside the client's lock is charged
        // to the click that made it.
        client.unlocked = 0;
        // This notification carries the user's id itself in the LPARAM, while notification 1, sent
        // further down, carries a pointer to the record.
        f.SendMessage(WM_USERLIST_NOTIFY, CWndRightFrame_GameDlg::SHOW_USER, static_cast<LPARAM>(c.clicked));
        EXPECT_EQ(f.GetShownUser().dwUserID, c.shown) << c.name;
        EXPECT_EQ(f.IsShownUserChanged(), c.changed) << c.name;
        EXPECT_EQ(client.unlocked, 0) << c.name;
        f.Draw(nullptr);
        EXPECT_FALSE(f.IsShownUserChanged()) << c.name;
        EXPECT_EQ(f.GetAvatar().GetUserID(), c.shown) << c.name << ": the panel's head picture";
    }
    // The list's first notification (1, the record) shows nobody.
    f.SendMessage(WM_USERLIST_NOTIFY, 1, reinterpret_cast<LPARAM>(&client.users[0]));
    EXPECT_EQ(f.GetShownUser().dwUserID, kMe);
    // A refresh reaches the shown copy only from the shown user's record.
    GS_UserData other = User(1, kMyTable);
    other.lScore = 900;
    f.RefreshUser(&other);
    EXPECT_EQ(f.GetShownUser().lScore, 0);
    GS_UserData mine = *client.GetMyUserData();
    mine.lScore = 1234;
    f.RefreshUser(&mine);
    EXPECT_EQ(f.GetShownUser().lScore, 1234);
    // A refresh alters the copy but not who is shown, so it does not set the mark.
    EXPECT_FALSE(f.IsShownUserChanged());
}

TEST_F(RightFrameGameDlgTest, TheRulesButtonOpensTheGamesRulesPage)
{
    std::strcpy(config.urlGameClient, "http://127.0.0.1:8080/page.asp?s=%d&p=%d&u=%d&k=%s");
    config.DefaultSort = 7;
    config.URL_RULE = 3;
    std::vector<std::string> opened;
    // The recorder stands in for the shell: it keeps the last argument, the address, and reports
    // success. It holds a reference to the local list, so it is taken out again before the list
    // goes.
    platform::test::SetShellRecorder([&](const std::vector<std::string> &argv, const std::string &) {
        opened.push_back(argv.empty() ? std::string() : argv.back());
        return true;
    });
    CWndRightFrame_GameDlg &f = Make();
    // Sends the frame what a click on the button would send, so the test needs no mouse position.
    f.SendMessage(WM_GAMEDLG_BTN, CWndRightFrame_GameDlg::BTN_HELP, ZBTN_CLICK);
    platform::test::SetShellRecorder(nullptr);
    // The 7 and the 3 come from the configuration above and the 12 from the name id set in SetUp.
    EXPECT_EQ(opened, (std::vector<std::string>{"http://127.0.0.1:8080/page.asp?s=7&p=3&u=0&k=&nameid=12"}));
}

TEST_F(RightFrameGameDlgTest, TheGamesPicturesAndButtonsAreLaidOut)
{
    CWndRightFrame_GameDlg &f = Make();
    RECT list{};
    f.GetUserListRect(list);
    // userInfo 100 and shangLan 24 high, a third of the rest less 5.
    EXPECT_EQ(list.top, 124);
    // In numbers: 600 - 124 is 476, a third of that is 158, less 5 is 153, so the list ends at
    // 277.
    EXPECT_EQ(list.bottom, 124 + (600 - 124) / 3 - 5);
    EXPECT_EQ(list.right, 287);
    CRect rows;
    // The window's rectangle comes in screen coordinates and has to be turned into the frame's own
    // before it can be compared with the layout.
    f.GetUserList().GetWindowRect(&rows);
    f.ScreenToClient(&rows);
    EXPECT_EQ(rows.top, list.top);
    EXPECT_EQ(rows.bottom, list.bottom);
    // Starts from my own record to keep its user id; with another id the frame would not take the
    // refresh.
    GS_UserData shown = *client.GetMyUserData();
    std::strcpy(shown.szNickName, "五子棋手");
    shown.lScore = 1500;
    shown.lSilver = 88;
    shown.dwGames = 12;
    shown.dwWin = 7;
    shown.dwLoss = 5;
    f.RefreshUser(&shown);
    f.Draw(nullptr);
    platform::test::PumpFor(50);
    EXPECT_TRUE(
        platform::test::GrabWindow(host.m_hWnd, frame_fixture::ScreenshotPath("ClassicRightFrameGameDlg").c_str()));
}

TEST_F(RightFrameGameDlgTest, MovingFromButtonToButtonPlaysTheHoverSound)
{
    CWndRightFrame_GameDlg &f = Make();
    platform::test::ClearSoundRequests();
    // This is 287, ten below the list's end at 277, in the row where the buttons lie.
    const int y = 124 + (600 - 124) / 3 + 5;
    // The sounds are running totals, not counts for one move. Entering a button adds one, moving
    // within it or off it adds none, and coming back to "rules" after leaving it adds one again:
    // 1, 1, 2, 2, 3.
    const struct {
        const char *name;
        int x;
        int sounds;
    } moves[] = {
        {"onto leave", 150, 1},      {"within leave", 160, 1},    {"onto rules", 205, 2},
        {"off the buttons", 270, 2}, {"back onto rules", 205, 3},
    };
    for (const auto &m : moves) {
        f.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(m.x, y));
        const auto requests = platform::test::SoundRequests();
        EXPECT_EQ(static_cast<int>(requests.size()), m.sounds) << m.name;
        for (const auto &r : requests) {
            EXPECT_EQ(r.name, "hall1\\BF.wav");
            // SND_ASYNC returns without waiting for the sound to end, and SND_NOSTOP lets a sound
            // already playing go on rather than cutting it off.
            EXPECT_EQ(r.flags, static_cast<DWORD>(SND_ASYNC | SND_NOSTOP | SND_FILENAME));
        }
    }
}

TEST_F(RightFrameGameDlgTest, MissingRowsAndNamesOutsideTheProgramFolderAreDrawnWithout)
{
    halltest::TempFolder dir("rightframe-game");
    ASSERT_FALSE(dir.path.empty());
    const auto old = std::filesystem::current_path();
    // The configuration's names are relative, so the test's folder has to be the current one while
    // the frame is made and drawn. The old one comes back before the folder object goes.
    std::filesystem::current_path(dir.path);
    std::filesystem::create_directories(dir("game/data"));
    ASSERT_TRUE(frame_fixture::WritePicture(dir("game/data/info.png"), 287, 60, 0x1234));
    ASSERT_TRUE(frame_fixture::WriteButton(dir("game/data/btn.png"), 50, 20));
    // The creator was already built in SetUp, so its own copy of the parameters is changed, and
    // before Make, since the frame reads its rows from this file.
    std::strcpy(creator->m_param.config, "game\\config.txt");
    // Each row is a name, a tab and a path. userInfo and btnSetup are good; shangLan climbs out of
    // the folder and btnHall is absolute, so both are refused by name. btnExit stays inside the
    // folder but its file does not exist, which adds no line to those expected below. xiaLan,
    // btnHelp and level have no row at all.
    frame_fixture::WriteText(dir("game/config.txt"), "userInfo\tgame\\data\\info.png\n"
                                                     "shangLan\t..\\info.png\n"
                                                     "btnSetup\tgame\\data\\btn.png\n"
                                                     "btnHall\t/tmp/btn.png\n"
                                                     "btnExit\tgame\\data\\none.png\n");
    std::vector<std::string> lines;
    Ostrel3::SetDebugSink([&](const char *line) {
        // The prefix is 23 characters long with its colon; lines from other classes are left out,
        // so the exact count below holds.
        if (std::strncmp(line, "CWndRightFrame_GameDlg:", 23) == 0)
            lines.emplace_back(line);
    });
    CWndRightFrame_GameDlg &f = Make();
    f.Draw(nullptr);
    Ostrel3::SetDebugSink(nullptr);
    std::filesystem::current_path(old);
    const std::vector<std::string> want = {
        "shangLan ..\\info.png is not a name under the program folder",
        "configuration row xiaLan missing",
        "btnHall /tmp/btn.png is not a name under the program folder",
        "configuration row btnHelp missing",
        "configuration row level missing",
    };
    // Fatal on purpose: the loop indexes lines by the positions of want.
    ASSERT_EQ(lines.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NE(lines[i].find(want[i]), std::string::npos) << lines[i];
    RECT list{};
    f.GetUserListRect(list);
    // Only the 60 of userInfo stand above the list, as the refused shangLan takes no height. With
    // both pictures, in the layout test, it is 100 + 24.
    EXPECT_EQ(list.top, 60);
}

}  // namespace

// The frame on the graph it shares with its dialog, away from the graph's
// origin as the dialog places it: the table chat's buttons lie in the
// chat's own part of that graph, where they are drawn and hit, at each size.
TEST_F(RightFrameGameDlgTest, TheChatsButtonsLieInTheChatOnASharedGraph)
{
    // The frame's place in the graph (745) differs from its place in the host (12), so a button
    // laid out by the host's coordinates would fall outside the chat's part. The larger size still
    // fits the 1024 by 768 graph: 745 + 273 is 1018 and 26 + 700 is 726. Going from 700 to 520
    // checks that the buttons follow when the frame shrinks.
    ExpectChatButtonsOnSharedGraph("RightFrame", 40, POINT{745, 26}, POINT{12, 26}, 273, {700, 520});
}
