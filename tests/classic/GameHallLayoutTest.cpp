// The game-server hall's frame: where the grid, the right frame and the two
// frame buttons go, the buttons forwarded to the hall, the hover sound, the
// title line, the skin change, and the welcome and signed advert lines.
#include <optional>

#include "DlgConfig.h"
#include "DlgMainTestAccess.h"
#include "GameHallFixture.h"
#include "Ostrel/MD5.h"
#include "platform/SoundTestHooks.h"
#include "win32/Sound.h"

using namespace Wirefold2;

namespace {

// MacOf appends this key last. If it differs from the key the hall signs with, the Mac comparisons
// fail while the other parts of the advert line still match.
constexpr char kSignKey[] = "K7Q2M9X4T1B8R5W3Z6N0";  // the program folder's ResList.ini

// GetWindowRect gives screen coordinates, and ScreenToClient moves both corners into the parent's
// client area. The expected numbers therefore don't depend on where the main window stands on the
// screen.
RECT PlacedIn(CWnd &child, CWnd &parent)
{
    RECT r{};
    child.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return r;
}

// Fixture for the layout tests. LaidOut makes a hall through the base fixture, and the login
// result is sent as a notification instead of waiting for the peer. Fixture fields such as nameId,
// serverId, userId and nickname are set before LaidOut where a test needs them, because the hall
// is created there.
class GameHallFrame : public GameHall {
protected:
    // A hall at 0, 0 of the main window, w x 480, logged in (or only
    // logging in) on a silent peer.
    CWndGameHall &LaidOut(int w, bool login = true)
    {
        TestCreator &c = Hall(peer.Port());
        EXPECT_TRUE(LoggingIn(c));
        CWndGameHall &hall = *c.m_pWndHall;
        hall.MoveWindow(0, 0, w, kHeight);
        platform::test::PumpFor(5);
        if (login)
            Notify(hall, GSC_LOGIN_OK);
        // The main window's record is emptied last, so a test compares just the messages its own
        // buttons cause, not those from creating the hall or logging in.
        main.btnMsgs.clear();
        return hall;
    }
    std::vector<std::string> Lines(const CWndGameHall &hall) const
    {
        std::vector<std::string> out;
        for (const CString &l : hall.GetRecentSystemLines())
            out.emplace_back(l.GetString());
        return out;
    }
    // Returns a copy, and an empty string when the hall has no lines yet, since back() on an empty
    // list is undefined.
    static std::string LastLine(const CWndGameHall &hall)
    {
        const auto &lines = hall.GetRecentSystemLines();
        return lines.empty() ? std::string() : std::string(lines.back().GetString());
    }

    static constexpr int kHeight = 480;
    SilentPeer peer;
};

// The grid's left edge, the frame's width and the margins are fixed, and the grid takes what is
// left. At w = 760 the grid runs from 6 to 463 (457 wide) and the frame from 471 to 760, which
// leaves 8 between them. Vertically it runs from 18 to 472 of 480.
TEST_F(GameHallFrame, TheGridTheRightFrameAndTheButtonsFollowTheWidth)
{
    for (const int w : {700, 760, 1024}) {
        CWndGameHall &hall = LaidOut(w);
        CWndHallView &grid = hall.GetHallView();
        CWndRightFrame &frame = hall.GetRightFrame();
        ZWndButton &hide = hall.GetHideFrameButton();
        ZWndButton &show = hall.GetShowFrameButton();
        ASSERT_TRUE(hide.IsLoaded());
        ASSERT_TRUE(show.IsLoaded());
        // The button's width is measured and not written as a number, so the check of its place
        // below holds for whatever width the loaded button has.
        const int bw = hide.GetRect().right - hide.GetRect().left;

        // Shown: a hall 700 wide gives the grid 397 and the frame starts at 411.
        RECT g = PlacedIn(grid, hall), f = PlacedIn(frame, hall);
        EXPECT_EQ(g.left, 6) << w;
        EXPECT_EQ(g.top, 18) << w;
        EXPECT_EQ(g.right - g.left, w - 14 - 289) << w;
        EXPECT_EQ(g.bottom - g.top, kHeight - 26) << w;
        EXPECT_EQ(f.left, w - 289) << w;
        EXPECT_EQ(f.right - f.left, 289) << w;
        EXPECT_TRUE(hall.IsLeftBtnHide());
        EXPECT_TRUE(hide.IsShow());
        EXPECT_FALSE(show.IsShow());
        // The hide button's right edge touches the frame's left edge: w - bw - 289 plus bw is w -
        // 289. The show button stands 1 pixel from the hall's right edge.
        EXPECT_EQ(hide.GetRect().left, w - bw - 289) << w;
        EXPECT_EQ(hide.GetRect().top, kHeight / 2 - 10) << w;
        EXPECT_EQ(show.GetRect().left, w - (show.GetRect().right - show.GetRect().left) - 1) << w;
        ASSERT_NE(hall.GetFrameBack(), nullptr);
        // The background spans the hall without the right frame while that is shown, and the full
        // width while it is hidden. At 760 that is 471 against 760, so it has to be rebuilt on
        // each switch.
        EXPECT_EQ(hall.GetFrameBack()->GetWidth(), w - 289) << w;

        // Hidden: the grid takes the width, 8 free at the right and the bottom.
        hall.SendMessage(WM_HALL_BTN, CWndGameHall::HALL_BTN_HIDEFRAME, 0);
        g = PlacedIn(grid, hall);
        EXPECT_EQ(g.left, 6) << w;
        EXPECT_EQ(g.right, w - 8) << w;
        EXPECT_EQ(g.bottom, kHeight - 8) << w;
        // The grid's engine rectangle must follow the window, or the grid would keep working with
        // the old width. At 760 it is 752 - 6 = 746 here and 463 - 6 = 457 once the frame is back.
        EXPECT_EQ(grid.GetEngineRect().right - grid.GetEngineRect().left, (w - 8) - 6) << w;
        EXPECT_FALSE(::IsWindowVisible(frame.GetSafeHwnd())) << w;
        EXPECT_FALSE(hall.IsLeftBtnHide());
        EXPECT_FALSE(hide.IsShow());
        EXPECT_TRUE(show.IsShow());
        EXPECT_EQ(hall.GetFrameBack()->GetWidth(), w) << w;

        // Shown again.
        hall.SendMessage(WM_HALL_BTN, CWndGameHall::HALL_BTN_SHOWFRAME, 0);
        g = PlacedIn(grid, hall);
        EXPECT_EQ(g.right, w - 297) << w;
        EXPECT_EQ(grid.GetEngineRect().right - grid.GetEngineRect().left, (w - 297) - 6) << w;
        EXPECT_TRUE(::IsWindowVisible(frame.GetSafeHwnd())) << w;
        EXPECT_TRUE(hall.IsLeftBtnHide());
        EXPECT_TRUE(hide.IsShow());
        EXPECT_FALSE(show.IsShow());
        EXPECT_EQ(hall.GetFrameBack()->GetWidth(), w - 289) << w;
        // The main window heard of both, to relayout.
        const std::vector<std::pair<WPARAM, LPARAM>> told{{18, 18}, {19, 19}};
        // The order is hide, then show, with the same number in both parameters. The comparison is
        // exact, so a doubled or missing message fails too. LaidOut empties the record at the
        // start of each width.
        EXPECT_EQ(main.btnMsgs, told) << w;
    }
}

TEST_F(GameHallFrame, ButtonsBeforeTheLoginDoNothing)
{
    CWndGameHall &hall = LaidOut(760, false);
    // One hall takes all nine ids in turn, including 18 and 19 for the frame. IsLeftBtnHide
    // staying true means that the right frame was not hidden.
    for (WPARAM id = 13; id <= 21; ++id) {
        hall.SendMessage(WM_HALL_BTN, id, 0);
        platform::test::PumpFor(2);
        EXPECT_TRUE(platform::test::ShownMessageBoxes().empty()) << id;
        EXPECT_TRUE(main.btnMsgs.empty()) << id;
        EXPECT_TRUE(hall.IsLeftBtnHide()) << id;
        EXPECT_FALSE(hall.IsWillingExit()) << id;
    }
}

TEST_F(GameHallFrame, ButtonsAfterTheLoginAct)
{
    // One row per button and state. Ids 18 and 19 are left to the layout test above. The dialog
    // decides the outcome for 13 and 17: 13 needs a game dialog to go back to, while 17 is refused
    // as long as there is one.
    const struct {
        WPARAM id;
        bool withDialog;
        const char *box;                                // null: none
        std::vector<std::pair<WPARAM, LPARAM>> toMain;  // WM_BTN_NOTIFY
        bool exits;
    } cases[] = {
        {13, false, "您还没有在本游戏大厅中进入任何游戏房间", {}, false},
        {13, true, nullptr, {}, false},
        // The search dialog (modeless) and the conditions dialog (modal) open.
        {14, false, nullptr, {}, false},
        {15, false, nullptr, {}, false},
        {17, true, "您还在游戏中,请先退出游戏!", {}, false},
        {17, false, nullptr, {}, false},
        {20, false, nullptr, {{3, 0}}, false},
        {21, false, nullptr, {{1, 0}}, false},
        {16, false, nullptr, {}, true},
    };
    for (const auto &k : cases) {
        platform::test::ClearShown();
        // Each row gets its own hall, so a state left by one row, such as the wish to exit after
        // 16, can't change the next.
        CWndGameHall &hall = LaidOut(760);
        std::optional<GameDialog> dialog;
        if (k.withDialog) {
            dialog.emplace(*hall.GetCreator());
            dialog->dlg.ShowWindow(SW_SHOW);
            // The main window is made active first, so that finding the game dialog active after
            // button 13 proves that the button did it.
            main.SetActiveWindow();
            platform::test::PumpFor(5);
        }
        // The answer has to be queued before the button is sent. The conditions dialog is modal,
        // so SendMessage doesn't return until it is closed.
        if (k.id == CWndGameHall::HALL_BTN_CONDITIONS)
            platform::test::AnswerNextDialog(CDlgConfig::IDD, IDCANCEL);
        const std::size_t dialogsBefore = platform::test::ShownDialogs().size();
        hall.SendMessage(WM_HALL_BTN, k.id, 0);
        platform::test::PumpFor(5);
        const auto dialogs = platform::test::ShownDialogs();
        if (k.id == CWndGameHall::HALL_BTN_CONDITIONS) {
            ASSERT_EQ(dialogs.size(), dialogsBefore + 1) << k.id;
            EXPECT_EQ(dialogs.back(), static_cast<UINT>(CDlgConfig::IDD)) << k.id;
        }
        // The search dialog is modeless and stays open after SendMessage returns, so it is
        // destroyed here before the next row makes another hall.
        if (k.id == CWndGameHall::HALL_BTN_SEARCH) {
            EXPECT_NE(hall.GetDlgFindTable().GetSafeHwnd(), nullptr) << k.id;
            hall.GetDlgFindTable().DestroyWindow();
        }
        const auto boxes = platform::test::ShownMessageBoxes();
        // The count is asserted, not just expected, because boxes[0] is read next and must exist.
        ASSERT_EQ(boxes.size(), k.box ? 1u : 0u) << k.id;
        if (k.box) {
            EXPECT_EQ(boxes[0].text, k.box) << k.id;
            EXPECT_EQ(boxes[0].caption, "游戏大厅") << k.id;
            EXPECT_EQ(boxes[0].owner, hall.GetSafeHwnd()) << k.id;
        }
        if (k.id == 13 && k.withDialog) {
            const HWND want = dialog->dlg.GetSafeHwnd();
            EXPECT_TRUE(platform::test::PumpUntil([&] { return ::GetActiveWindow() == want; }, 2000));
        }
        EXPECT_EQ(main.btnMsgs, k.toMain) << k.id;
        EXPECT_EQ(hall.IsWillingExit(), k.exits) << k.id;
        // The dialog object belongs to the local optional and dies at the end of this pass. The
        // creator's pointer is cleared first, or it would point to a destroyed object that the
        // creator takes for its own.
        if (dialog)
            hall.GetCreator()->m_pDlgGame = nullptr;
    }
}

TEST_F(GameHallFrame, EnteringAFrameButtonPlaysTheClickOnce)
{
    CWndGameHall &hall = LaidOut(760);
    const RECT hide = hall.GetHideFrameButton().GetRect();
    const RECT show = hall.GetShowFrameButton().GetRect();
    // Cleared once and not inside the loop, so the `sounds` column is a running total: 0, 1, 1, 1,
    // 2, 2. Moving within the button adds nothing, leaving it adds nothing, and coming back adds
    // one.
    platform::test::ClearSoundRequests();
    const struct {
        const char *name;
        int x, y;
        int sounds;
    } moves[] = {
        {"on the grid", 100, 100, 0},
        {"onto the hide button", hide.left + 2, hide.top + 5, 1},
        {"within it", hide.left + 3, hide.top + 30, 1},
        {"off it", hide.left - 20, hide.top + 30, 1},
        {"onto it again", hide.left + 2, hide.top + 30, 2},
        {"onto the hidden show button", show.left + 2, show.top + 5, 2},
    };
    for (const auto &m : moves) {
        hall.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(m.x, m.y));
        const auto requests = platform::test::SoundRequests();
        EXPECT_EQ(static_cast<int>(requests.size()), m.sounds) << m.name;
        for (const auto &r : requests) {
            EXPECT_EQ(r.name, "hall1\\BF.wav");
            // SND_NOSTOP lets a sound that is already playing finish, and SND_ASYNC returns
            // without waiting for the end, so moving the mouse isn't held up.
            EXPECT_EQ(r.flags, static_cast<DWORD>(SND_ASYNC | SND_NOSTOP | SND_FILENAME));
        }
    }
}

TEST_F(GameHallFrame, TheTitleLineCutsTheServersNameBeforeItsBracket)
{
    // The name is cut at the first bracket that has text before it, so a bracket in first place
    // leaves the whole name. The last row needs a search by characters: its \xce starts a
    // double-byte character whose second byte equals "[", and a plain byte search would cut there.
    const struct {
        const char *server;
        const char *title;
    } cases[] = {
        {"五子棋一区", " > 五子棋一区 "},
        {"比赛[一区]", " > 比赛 "},
        {"[一区]", " > [一区] "},
        {"\xce[x", " > \xce[x "},  // a trail byte that looks like "["
    };
    for (const auto &c : cases) {
        TestCreator &t = Hall(peer.Port(), "player1", "123456", c.server);
        EXPECT_STREQ(t.m_pWndHall->GetTitleLine(), c.title) << c.server;
    }
}

TEST_F(GameHallFrame, ASkinChangeClosesTheGameDialog)
{
    CWndGameHall &hall = LaidOut(760);
    GameCreator &c = *hall.GetCreator();
    std::strcpy(c.m_param.config, "gomoku\\config.txt");
    // The creator owns its dialog: the skin change frees it.
    auto *dlg = new CDlgGame(&c, "");
    c.m_pDlgGame = dlg;
    platform::DialogTemplate t;
    t.rect = RECT{0, 0, 400, 300};
    t.style = WS_POPUP;
    ASSERT_TRUE(dlg->CreateIndirect(t, nullptr));
    // The handle is kept because ChangeFace deletes the object behind `dlg`. After that call only
    // the handle may be used to ask whether the window is gone.
    const HWND dlgWindow = dlg->GetSafeHwnd();
    ASSERT_TRUE(::IsWindow(dlgWindow));
    // The right frame is hidden before the skin change so that the rebuilt background shows which
    // state it used: 760 wide for hidden, where 471 would mean the shown frame was assumed.
    hall.SendMessage(WM_HALL_BTN, CWndGameHall::HALL_BTN_HIDEFRAME, 0);

    hall.ChangeFace();
    EXPECT_EQ(c.m_pDlgGame, nullptr);
    EXPECT_EQ(hall.GetDlgGame(), nullptr);
    EXPECT_FALSE(::IsWindow(dlgWindow));
    // The frame background is built again for the hidden right frame.
    ASSERT_NE(hall.GetFrameBack(), nullptr);
    EXPECT_EQ(hall.GetFrameBack()->GetWidth(), 760);
    // Without a dialog a skin change closes nothing.
    hall.ChangeFace();
    EXPECT_EQ(c.m_pDlgGame, nullptr);
    // The library's own plain play window keeps its object after its
    // resources went; nobody but its maker frees it.
    delete c.m_pWndGame;
    // Cleared so that the creator's own cleanup doesn't meet the deleted window.
    c.m_pWndGame = nullptr;
}

TEST_F(GameHallFrame, TheWelcomeLinesOfTheProgramFolder)
{
    const std::string site0 = "欢迎来到游戏大厅（站点 1），请文明游戏，健康娱乐。";
    const std::string site1 = "抵制不良游戏，拒绝盗版游戏；注意自我保护，谨防受骗上当。";
    // The two site lines come first and the lines of a matching section follow. With ids 12 and 12
    // both lookups lead to the same section, which must not be written twice. Ids 11 and 7 match
    // none and leave the site lines alone.
    const struct {
        const char *name;
        WORD nameId, serverId;
        std::vector<std::string> lines;
    } cases[] = {
        // 五子棋一区: the game and the server are both 12, its section shows once.
        {"gomoku", 12, 12, {site0, site1, "五子棋：黑白双方轮流落子，先连成五子者胜。"}},
        {"chess", 10, 4, {site0, site1, "象棋一区：每晚八点举行积分赛，欢迎报名。"}},
        {"neither", 11, 7, {site0, site1}},
    };
    for (const auto &k : cases) {
        nameId = k.nameId;
        serverId = k.serverId;
        CWndGameHall &hall = LaidOut(760);
        EXPECT_EQ(Lines(hall), k.lines) << k.name;
    }
}

TEST_F(GameHallFrame, WithoutWelcomeSectionsOnlyTheWelcomeTextShows)
{
    CWndGameHall &hall = LaidOut(760, false);
    // The hall isn't logged in, and the file is replaced before GetSrvInfo is called by hand, so
    // the list holds just what this one call wrote.
    OwnAdvertFiles own("hall1/urllist.ini", "; nothing for this site\n[9]\nCount=3\n");
    hall.GetSrvInfo();
    EXPECT_EQ(Lines(hall), std::vector<std::string>{"欢迎来到游戏大厅，祝您游戏愉快！"});
    EXPECT_EQ(hall.GetLastSystemLineColor(), RGB(255, 0, 0));
}

// The Mac of a line's query, computed here from its parts.
std::string MacOf(DWORD id, const std::string &nickname, const std::string &dateTime)
{
    // The signed text differs from the query: it has no "&" between its parts and takes the
    // nickname raw, not percent-encoded. For id 7 and nickname p it begins
    // "UserID=7LoginName=pDateTime=".
    const std::string text = "UserID=" + std::to_string(id) + "LoginName=" + nickname + "DateTime=" + dateTime +
                             "Key=" + kSignKey;
    // An MD5 digest is 16 bytes, so 32 hex digits and the closing zero.
    char hex[33];
    Ostrel3::MD5::EncodeHex(text.c_str(), hex, false);
    return hex;
}

TEST_F(GameHallFrame, TheSignedAdvertLinesOfThisSite)
{
    // The nickname mixes double-byte characters, a space, "&" and "%n", which tests both the
    // encoding of the query and that the name isn't taken as a format string.
    nickname = "玩家 一&%n";
    userId = 10001;
    // The entries the program folder ships (its own copy: other tests
    // replace the program folder's file).
    OwnAdvertFiles own(
        "hall/urllist.ini",
        "[count]\nCount=3\n"
        "[setting0]\nspacetime=300\nsortid=30000\ntext=<a href=\"http://127.0.0.1:8080/ad_hall.asp?%s\" "
        "target=\"_blank\">【活动】每日登录领奖励，点击这里领取！</a>\n"
        "[setting1]\nspacetime=600\nsortid=1\ntext=<a href=\"http://127.0.0.1:8080/ad_hall.asp?ad=1&%s\" "
        "target=\"_blank\">【本站】五子棋大赛报名开始了！</a>\n"
        "[setting2]\nspacetime=600\nsortid=2\ntext=<a href=\"http://127.0.0.1:8080/ad_hall.asp?ad=2&%s\" "
        "target=\"_blank\">【二站】新用户注册送金币。</a>\n");
    CWndGameHall &hall = LaidOut(760);
    // Every site (entry 0) and this one (1) are armed; another site's (2) is not.
    EXPECT_TRUE(hall.IsAdvertArmed(0));
    EXPECT_TRUE(hall.IsAdvertArmed(1));
    EXPECT_FALSE(hall.IsAdvertArmed(2));
    const struct {
        // An entry's timer id is 1174 plus its index: 1174 for entry 0, 1175 for entry 1, and 1176
        // for the other site's entry 2, tried at the end.
        UINT timer;
        std::string head, tail;  // around the query
    } cases[] = {
        {1174, "<a href=\"http://127.0.0.1:8080/ad_hall.asp?",
         "\" target=\"_blank\">【活动】每日登录领奖励，点击这里领取！</a>"},
        {1175, "<a href=\"http://127.0.0.1:8080/ad_hall.asp?ad=1&",
         "\" target=\"_blank\">【本站】五子棋大赛报名开始了！</a>"},
    };
    for (const auto &k : cases) {
        hall.SendMessage(WM_TIMER, k.timer, 0);
        const std::string line = LastLine(hall);
        ASSERT_EQ(line.compare(0, k.head.size(), k.head), 0) << line;
        // Without this check head and tail might overlap in a short line, and the length computed
        // for the query would wrap round to a huge unsigned number.
        ASSERT_GT(line.size(), k.head.size() + k.tail.size());
        ASSERT_EQ(line.compare(line.size() - k.tail.size(), k.tail.size(), k.tail), 0) << line;
        const std::string query = line.substr(k.head.size(), line.size() - k.head.size() - k.tail.size());
        // Each byte of a double-byte character is encoded on its own, so 玩 becomes %CD%E6. The
        // space becomes %20, "&" becomes %26 and "%" becomes %25, while the plain n stays.
        const std::string start = "UserID=10001&LoginName=%CD%E6%BC%D2%20%D2%BB%26%25n&DateTime=";
        ASSERT_EQ(query.compare(0, start.size(), start), 0) << query;
        // The time comes from the clock, so its ten characters are read from the line and used to
        // compute the Mac again. Comparing the whole rest of the query also proves that nothing
        // follows the Mac.
        const std::string dateTime = query.substr(start.size(), 10);
        EXPECT_EQ(query.substr(start.size() + 10), "&Mac=" + MacOf(10001, "玩家 一&%n", dateTime)) << query;
        EXPECT_EQ(hall.GetLastSystemLineColor(), RGB(255, 0, 0));
    }
    // Another site's timer never writes.
    const std::size_t before = hall.GetRecentSystemLines().size();
    // The message is sent by hand although entry 2 isn't armed. This shows that the handler itself
    // refuses the entry and doesn't rely on the timer being absent.
    hall.SendMessage(WM_TIMER, 1176, 0);
    EXPECT_EQ(hall.GetRecentSystemLines().size(), before);
}

TEST_F(GameHallFrame, AnEntryPastTwentyIsArmedButNeverShownAndTextsStayLiteral)
{
    userId = 7;
    nickname = "p";
    CWndGameHall &hall = LaidOut(760, false);
    // Count=23 gives the entries 0 to 22. Entry 0 has a period of 0 and a text full of format
    // signs; entries 1 to 22 repeat and carry their own number in the text.
    std::string ini = "[count]\nCount=23\n[setting0]\nspacetime=0\nsortid=30000\ntext=%n %s %s %d\n";
    for (int i = 1; i < 23; ++i)
        ini += "[setting" + std::to_string(i) + "]\nspacetime=5\nsortid=1\ntext=t" + std::to_string(i) + " %s\n";
    OwnAdvertFiles own("hall/urllist.ini", ini);
    hall.GetUrlInfo(-1);
    EXPECT_FALSE(hall.IsAdvertArmed(0));  // a period of 0 repeats nothing
    EXPECT_TRUE(hall.IsAdvertArmed(20));
    EXPECT_TRUE(hall.IsAdvertArmed(21));
    EXPECT_TRUE(hall.IsAdvertArmed(22));
    EXPECT_TRUE(hall.GetRecentSystemLines().empty());

    // Entry 21 is armed but its timer 1195 writes nothing, while 1194 for entry 20 does. The limit
    // is in the writing, not in the arming.
    hall.SendMessage(WM_TIMER, 1174 + 21, 0);
    EXPECT_TRUE(hall.GetRecentSystemLines().empty());
    hall.SendMessage(WM_TIMER, 1174 + 20, 0);
    ASSERT_EQ(hall.GetRecentSystemLines().size(), 1u);
    EXPECT_EQ(LastLine(hall).rfind("t20 UserID=7&LoginName=p&DateTime=", 0), 0u) << LastLine(hall);

    // Entry 0 written (as its timer would): only its first %s takes the query.
    hall.GetUrlInfo(0);
    // From "%n %s %s %d" the first %s gives way to the query, and the rest stays as typed. The
    // last six characters, " %s %d", are therefore still there.
    const std::string line = LastLine(hall);
    ASSERT_EQ(line.rfind("%n UserID=7&LoginName=p&DateTime=", 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - 6), " %s %d") << line;
    EXPECT_FALSE(hall.IsAdvertArmed(0));
}

TEST_F(GameHallFrame, TheMainWindowForwardsItsRoomButtonsToTheActiveLoggedInHall)
{
    using Access = DlgMainTestAccess;
    for (const bool login : {false, true}) {
        platform::test::ClearShown();
        CWndGameHall &hall = LaidOut(700, login);
        Access::Slot(main, 0).creator = hall.GetCreator();
        // One running module with slot 0 active, so the main window has this hall to forward its
        // buttons to.
        Access::SetRunning(main, 1, 0);
        // Button 13 (back to the game) without a game dialog: the hall's box.
        Access::BtnMsg(main, CDlgMain::BTN_ROOM2);
        platform::test::PumpFor(5);
        EXPECT_EQ(BoxesWith("您还没有在本游戏大厅中进入任何游戏房间"), login ? 1 : 0) << login;
        // The hall hid its right frame: the main window places it again.
        Access::BtnMsg(main, CWndGameHall::HALL_BTN_HIDEFRAME);
        RECT area{}, placed{};
        main.GetGameModuleRect(area);
        hall.GetWindowRect(&placed);
        main.ScreenToClient(&placed);
        EXPECT_EQ(placed.left, area.left) << login;
        EXPECT_EQ(placed.right - placed.left, area.right - area.left) << login;
        // Enter sends the hall's chat line; the main window stays.
        main.OnOK();
        EXPECT_TRUE(::IsWindow(main.GetSafeHwnd()));
        // Undone in each pass, since the main window outlives the pass and must not keep pointing
        // to a creator it doesn't own.
        Access::SetRunning(main, 0, -1);
        Access::Slot(main, 0).creator = nullptr;
        hall.MoveWindow(0, 0, 700, kHeight);
    }
}

}  // namespace
