// The game-server hall window: its connection and login against a peer that
// never answers the login and against the platform server, the login
// time-out and its retries, every notification's effect and text, and the
// relay to the game dialog and its play window.
#include "GameHallFixture.h"
#include "SuiteServer.h"

using namespace Wirefold2;

namespace {

// ---- texts -----------------------------------------------------------------------------------

TEST(GameHallTexts, ComeInRefusalsHaveTheirTexts)
{
    // Reasons 7 and 13 have no text of their own and expect null, while 0, 20, 200 and -1 lie
    // outside the known codes and share one text. 255 keeps its own text although it is far above
    // 19.
    const struct {
        LPARAM reason;
        const char *text;
    } cases[] = {
        {1, "这个位置已经有人了！"},
        {2, "有用户觉得您的积分过低！"},
        {3, "有用户觉得您的积分太高！"},
        {4, "有用户觉得您的逃跑率过高！"},
        {5, "有用户觉得您的掉线率过高！"},
        {6, "有用户觉得您的网速过慢！"},
        {7, nullptr},
        {8, "有用户积分过低！"},
        {9, "有用户积分过高！"},
        {10, "有用户逃跑率过高！"},
        {11, "有用户掉线率过高！"},
        {12, "有用户网速！"},
        {13, nullptr},
        {14, "您的密码错误，请重新设置！"},
        {15, "您的金币不够了，不能游戏，请先充值或通过其他方式获得金币！"},
        {16, "游戏还没开始，或者已经结束，不允许旁观！"},
        {17, "您的点数不够！"},
        {18, "该桌游戏已经开始！"},
        {19, "没有用户供您旁观！"},
        {255, "服务器未定义错误！"},
        {0, "网络传入的参数错误！"},
        {20, "网络传入的参数错误！"},
        {200, "网络传入的参数错误！"},
        {-1, "网络传入的参数错误！"},
    };
    // Both sides go through Text because the null of reasons 7 and 13 has to be comparable too;
    // the streamed reason tells which row failed.
    for (const auto &c : cases)
        EXPECT_EQ(Text(CWndGameHall::ComeInFailText(c.reason)), Text(c.text)) << "reason " << c.reason;
}

TEST(GameHallTexts, FriendLineIsNicknameIdAndWhatHappened)
{
    // A nickname filling its whole field, its last character split by the
    // field's end: the line keeps only whole characters.
    std::string full(31, 'a');
    // The name is 35 bytes: 31 letters and two characters of two bytes. A 32-byte field would take
    // the letters and the lead byte 0xCE alone, so the expected line drops that half and goes
    // straight on to "[5]".
    full += "\xce\xe5\xce\xe5";  // "五五" in GBK: the field's 32 bytes end inside the second
    const struct {
        std::string nickname;
        DWORD id;
        bool entered;
        std::string line;
    } cases[] = {
        {"小明", 10001, true, "小明[10001] 进入游戏房间。"},
        {"小明", 10001, false, "小明[10001] 离开游戏房间。"},
        {"%s%n%d", 7, true, "%s%n%d[7] 进入游戏房间。"},
        {"", 0, false, "[0] 离开游戏房间。"},
        {full, 5, true, std::string(31, 'a') + "[5] 进入游戏房间。"},
    };
    // The nickname "%s%n%d" must come out letter for letter: a player's name is data, and passing
    // it on as a format string would read arguments that do not exist. The empty nickname still
    // gives a full line, starting with the bracketed id.
    for (const auto &c : cases) {
        const CString line = CWndGameHall::FriendLine(c.nickname.c_str(), c.id, c.entered);
        EXPECT_EQ(std::string(line.GetString()), c.line) << c.nickname;
    }
}

TEST(GameHallTexts, FriendsAreTheCountedFriendIds)
{
    // The braces zero the whole list, so the entries the test does not fill hold 0 and match none
    // of the ids asked for.
    BaseUserData me{};
    me.bFriendCount = 2;
    me.dwFriend[0] = 11;
    me.dwFriend[1] = 12;
    me.dwFriend[2] = 13;  // past the count
    EXPECT_TRUE(CWndGameHall::IsFriend(me, 11));
    EXPECT_TRUE(CWndGameHall::IsFriend(me, 12));
    EXPECT_FALSE(CWndGameHall::IsFriend(me, 13));
    // With the count at 255 a search has to stop at kMaxFriends. Id 99 sits in the last entry and
    // must still be found; id 100 is nowhere, so looking for it walks to the very end, which is
    // where an unbounded loop would read past the list.
    me.bFriendCount = 255;  // more than the list holds: the list's end bounds it
    me.dwFriend[kMaxFriends - 1] = 99;
    EXPECT_TRUE(CWndGameHall::IsFriend(me, 99));
    EXPECT_FALSE(CWndGameHall::IsFriend(me, 100));
}

// ---- window and connection ----------------------------------------------------------------

TEST_F(GameHall, WindowNameIsCutWholeAndTheFrameBackComesFromTheSkin)
{
    SilentPeer peer;
    // 62 bytes, then a two-byte character the 63-byte field would split.
    std::string name(62, 'x');
    // The name is now 64 bytes. Cutting it at 63 would leave a lone lead byte 0xCE at the end, so
    // the title is expected to stop after the 62 letters.
    name += "\xce\xe5";
    TestCreator &c = Hall(peer.Port(), "player1", "123456", name.c_str());
    CWndGameHall &hall = *c.m_pWndHall;
    char title[128] = {};
    ::GetWindowText(hall.GetSafeHwnd(), title, sizeof title);
    EXPECT_EQ(std::string(title), std::string(62, 'x'));
    // The name of the frame picture is looked up through the hall's configuration, so this path
    // changes with the skin and not with the code.
    EXPECT_EQ(std::string(hall.GetNameFromConfig("txt_frameback").GetString()), "hall1\\hall\\frameback.txt");
    ASSERT_NE(hall.GetFrameBack(), nullptr);
    ASSERT_NE(hall.GetFrameBack()->GetData(), nullptr);
    // The picture covers the hall without the strip at the right that belongs to the right frame,
    // at the full height of 480.
    EXPECT_EQ(hall.GetFrameBack()->GetWidth(), 760 - CWndGameHall::RIGHT_FRAME_WIDTH);
    EXPECT_EQ(hall.GetFrameBack()->GetHeight(), 480);
    EXPECT_TRUE(hall.IsShown());
    hall.Hide();
    // What the hall answers and what the system says about the window are both checked, since the
    // two could drift apart if Hide or Show changed just one of them.
    EXPECT_FALSE(hall.IsShown());
    EXPECT_FALSE(::IsWindowVisible(hall.GetSafeHwnd()));
    hall.Show();
    EXPECT_TRUE(::IsWindowVisible(hall.GetSafeHwnd()));
}

TEST_F(GameHall, MatchHallsHaveACloseBracketAfterTheirFirstCharacter)
{
    SilentPeer peer;
    // The name decides the kind of hall. A bracket as the very first character does not count, and
    // neither does the last row: 0xCE 0x5D is one GBK character whose second byte equals the code
    // of "]". A search by bytes would find it at index 1 and report a match hall, so the search
    // has to step by whole characters.
    const struct {
        const char *name;
        bool match;
    } cases[] = {
        {"比赛[一区]", true},
        {"]一区", false},
        {"五子棋一区", false},
        {"\xce\x5d", false},  // a trail byte that looks like "]"
    };
    for (const auto &k : cases)
        EXPECT_EQ(Hall(peer.Port(), "player1", "123456", k.name).m_pWndHall->IsMatchGame(), k.match) << k.name;
}

TEST_F(GameHall, ConnectsOnceAndSendsItsLoginWithTheCountdownRunning)
{
    SilentPeer peer;
    TestCreator &c = Hall(peer.Port());
    // The peer takes the connection and stays silent, so the hall remains in this state for the
    // checks that follow.
    ASSERT_TRUE(LoggingIn(c));
    // One handshake and one client together show that the connection was not opened twice and that
    // no spare client was made on the way.
    EXPECT_EQ(peer.Handshakes(), 1);
    EXPECT_EQ(c.clientsMade, 1);
    // The hall and its creator refer to the same client object, which is why later tests may
    // change the client through the creator and see the effect in the hall.
    EXPECT_EQ(c.m_pWndHall->GetClient(), c.m_pClient);
    EXPECT_EQ(std::string(main.GetDlgInfo()->GetInfoText().GetString()), "正在从游戏服务器验证用户信息......");
    EXPECT_FALSE(c.m_pWndHall->IsLoginOK());
    EXPECT_FALSE(c.m_pWndHall->CanControl());
}

TEST_F(GameHall, AClientThatCannotConnectTellsTheMainWindow)
{
    // Nothing in this test listens on the port, so the attempt to connect has to fail.
    const int port = halltest::FreePort();
    ASSERT_GT(port, 0);
    TestCreator &c = Hall(static_cast<WORD>(port));
    // The failure reaches the main window while messages are pumped, so it is awaited and not
    // checked right after Hall returns.
    ASSERT_TRUE(platform::test::PumpUntil([&] { return main.Count(GMM_CONNECT_FAILED) == 1; }, 10000));
    // The message carries the creator's address, by which the main window can tell the module
    // concerned from others that are open.
    EXPECT_EQ(main.Datum(GMM_CONNECT_FAILED), reinterpret_cast<LPARAM>(&c));
    EXPECT_FALSE(main.GetDlgInfo()->IsUsed());
}

TEST_F(GameHall, AnExceptionWhileConnectingIsLoggedAndToldAndHidesTheInfoBox)
{
    SilentPeer peer;
    std::mutex linesLock;  // the worker logs
    std::vector<std::string> lines;
    // The sink is called on the worker's thread while this thread pumps messages, so each append
    // to the list takes the lock.
    Ostrel3::SetDebugSink([&](const char *line) {
        std::lock_guard<std::mutex> l(linesLock);
        lines.emplace_back(line);
    });
    // The last argument sets this hall apart from the others here: with it, connecting ends in the
    // exception whose box and log line are checked below.
    TestCreator &c = Hall(peer.Port(), "player1", "123456", "五子棋一区", true);
    const bool told = platform::test::PumpUntil(
        [&] { return BoxesWith("连接游戏服务器时出现 异常！请重新下载安装本游戏后再试 或 请报告客服！") == 1; }, 5000);
    ASSERT_TRUE(platform::test::PumpUntil([&] { return !c.m_pWndHall->IsConnecting(); }, 5000));
    // The sink refers to locals of this test and must not outlive them. With connecting over and
    // the sink removed, the list can be searched without the lock.
    Ostrel3::SetDebugSink(nullptr);
    ASSERT_TRUE(told);
    EXPECT_EQ(platform::test::ShownMessageBoxes()[0].caption, "提示");
    EXPECT_EQ(platform::test::ShownMessageBoxes()[0].owner, c.m_pWndHall->GetSafeHwnd());
    platform::test::PumpFor(20);
    EXPECT_FALSE(main.GetDlgInfo()->IsUsed());
    // An exception is told to the player by the box alone. Unlike a plain failure to connect, it
    // sends no GMM_CONNECT_FAILED to the main window.
    EXPECT_TRUE(main.moduleMsgs.empty());
    // rfind with position 0 matches at the very start of a line or not at all. Just the fixed
    // beginning is compared because the error number after it can differ from run to run.
    EXPECT_NE(std::find_if(
                  lines.begin(), lines.end(),
                  [](const std::string &l) { return l.rfind("CWndGameHall::_connect() Fail,LastError : ", 0) == 0; }),
              lines.end());
}

// A peer that never answers the login: each time-out (timer 2 posted as the
// system would) retries with the same client, three times for this hall;
// the fourth goes to the disconnected path. Another hall keeps its own count.
TEST_F(GameHall, LoginTimeOutsRetryThreeTimesPerHallThenDisconnect)
{
    // Both halls use the same peer, so its handshake counter is shared and starts at 2 once both
    // are logging in.
    SilentPeer peer;
    TestCreator &a = Hall(peer.Port());
    TestCreator &b = Hall(peer.Port());
    CWndGameHall &hallA = *a.m_pWndHall;
    ASSERT_TRUE(LoggingIn(a));
    ASSERT_TRUE(LoggingIn(b));
    ASSERT_EQ(peer.Handshakes(), 2);

    // Each round runs out one login and then waits for the next one to be sent, since a time-out
    // needs a login in progress. The handshakes go 3, 4, 5 while the hall's own retry count goes
    // 1, 2, 3.
    for (int retry = 1; retry <= CWndGameHall::MAX_LOGIN_RETRIES; ++retry) {
        RunOutLogin(hallA);
        EXPECT_EQ(hallA.GetLoginRetries(), retry);
        ASSERT_TRUE(LoggingIn(a)) << retry;
        EXPECT_EQ(peer.Handshakes(), 2 + retry);
    }
    EXPECT_EQ(a.clientsMade, 1);  // every retry reconnects the same client
    EXPECT_TRUE(main.moduleMsgs.empty());
    // The count belongs to the hall object. If it were shared, the three retries of the first hall
    // would show up here and use up the second hall's.
    EXPECT_EQ(b.m_pWndHall->GetLoginRetries(), 0);

    // The answer is set before the time-out because the box opens inside the handling of it. With
    // IDNO the hall is marked as leaving; IDYES would ask for a new connection.
    platform::test::AnswerNextMessageBox(IDNO);
    RunOutLogin(hallA);
    ASSERT_TRUE(platform::test::PumpUntil([&] { return main.Count(GMM_DISCONNECTED) == 1; }, 5000));
    EXPECT_EQ(main.Datum(GMM_DISCONNECTED), reinterpret_cast<LPARAM>(&a));
    EXPECT_EQ(hallA.GetLoginCountdown(), -1);
    EXPECT_EQ(BoxesWith("您与游戏服务器断开连接,需要重新连接吗!"), 1);
    EXPECT_TRUE(hallA.IsWillingExit());
    // The extra pumping gives a mistaken fifth connection time to reach the peer; the handshakes
    // must stay at 2 + 3 = 5.
    platform::test::PumpFor(50);
    EXPECT_EQ(peer.Handshakes(), 2 + CWndGameHall::MAX_LOGIN_RETRIES);
    // The other hall never retried and still waits for its own login.
    EXPECT_EQ(b.m_pWndHall->GetLoginRetries(), 0);
    EXPECT_FALSE(b.m_pWndHall->IsWillingExit());
}

TEST_F(GameHall, AnAcceptedLoginResetsTheRetries)
{
    SilentPeer peer;
    TestCreator &c = Hall(peer.Port());
    CWndGameHall &hall = *c.m_pWndHall;
    ASSERT_TRUE(LoggingIn(c));
    // Two retries stay below the limit of three, so the hall is still logging in when the
    // acceptance comes and the count has something to reset.
    for (int retry = 1; retry <= 2; ++retry) {
        RunOutLogin(hall);
        ASSERT_TRUE(LoggingIn(c));
    }
    EXPECT_EQ(hall.GetLoginRetries(), 2);
    // The peer does not answer, so the acceptance is handed to the hall directly as a
    // notification.
    Notify(hall, GSC_LOGIN_OK);
    EXPECT_EQ(hall.GetLoginRetries(), 0);
    EXPECT_EQ(hall.GetLoginCountdown(), -1);
    EXPECT_TRUE(hall.IsLoginOK());
    EXPECT_TRUE(hall.CanControl());
    // The main window hears of the login through a message that needs pumping, whereas the hall's
    // own state has already changed by the time Notify returns.
    ASSERT_TRUE(platform::test::PumpUntil([&] { return main.Count(GMM_RELAYOUT) == 1; }, 5000));
    EXPECT_EQ(main.Datum(GMM_RELAYOUT), 0);
}

// ---- notifications ------------------------------------------------------------------------------

// Each code on a hall that has sent its login: what it shows and tells.
TEST_F(GameHall, EachNotificationHasItsEffectAndText)
{
    constexpr WPARAM kNone = 0;
    // This is the text the login leaves in the info box. A row that expects it after its
    // notification shows that the notification left the box alone.
    const char *const kVerifying = "正在从游戏服务器验证用户信息......";
    // Similar rows differ on purpose. A refusal without a text (value 9) still disconnects; a full
    // server makes the hall leave without marking the login as refused; server info stops the
    // countdown but the user list does not. Reasons 7 and 13 for a table are silent, and the rows
    // with table 0 or 100000 or a null record must change nothing.
    const struct Case {
        const char *name;
        WPARAM code;
        LPARAM value;
        const char *box;      // the one message box shown, or null
        const char *caption;  // its caption (null: not looked at)
        const char *notice;   // the corner notice captioned "提示", or null
        const char *info;     // the info box's text after ("" hidden)
        WPARAM moduleMsg;     // what the main window is told
        bool refused;         // login refused
        bool leaving;         // the willing-exit mark
        // Off means that GetLoginCountdown gives -1, the value that stands for no login time-out
        // running.
        bool countdownOff;
    } cases[] = {
        {"login refused", GSC_LOGIN_FAIL, 1, "你不能进入这个服务器！", nullptr, nullptr, "", GMM_DISCONNECTED, true,
         true, true},
        {"score too low", GSC_LOGIN_FAIL, 2, "您的分数不满足要求！", nullptr, nullptr, "", GMM_DISCONNECTED, true, true,
         true},
        {"refused, no text", GSC_LOGIN_FAIL, 9, nullptr, nullptr, nullptr, "", GMM_DISCONNECTED, true, true, true},
        {"no right", GSC_NO_RIGHT, 0, "您没有权利进入该服务器！", "提示", nullptr, "", GMM_DISCONNECTED, true, true,
         true},
        {"version low", GSC_VERSION_LOW, 0, "服务器版本过低！", "提示", nullptr, "", GMM_DISCONNECTED, true, true,
         true},
        {"server full", GSC_SERVER_FULL, 0, "服务器已经人满为患，请尝试连接其它服务器，或 稍后再试！", "提示", nullptr,
         "", GMM_DISCONNECTED, false, true, true},
        {"server info", GSC_GET_SRVINFO, 0, nullptr, nullptr, nullptr, "获取游戏服务器信息......", kNone, false, false,
         true},
        {"user list", GSC_GET_USERLIST, 0, nullptr, nullptr, nullptr, "获取用户列表......", kNone, false, false, false},
        {"disconnect", GSC_DISCONNECT, 0, nullptr, nullptr, nullptr, "", kNone, false, false, false},
        {"login ok", GSC_LOGIN_OK, 0, nullptr, nullptr, nullptr, "", GMM_RELAYOUT, false, false, true},
        {"seat taken", GSC_COMEINROOM_FAIL, 1, nullptr, nullptr, "这个位置已经有人了！", kVerifying, kNone, false,
         false, false},
        {"retry search", GSC_COMEINROOM_FAIL, 7, nullptr, nullptr, nullptr, kVerifying, kNone, false, false, false},
        {"retry search 13", GSC_COMEINROOM_FAIL, 13, nullptr, nullptr, nullptr, kVerifying, kNone, false, false, false},
        {"no watchers", GSC_COMEINROOM_FAIL, 19, nullptr, nullptr, "没有用户供您旁观！", kVerifying, kNone, false,
         false, false},
        {"undefined", GSC_COMEINROOM_FAIL, 255, nullptr, nullptr, "服务器未定义错误！", kVerifying, kNone, false, false,
         false},
        {"bad reason", GSC_COMEINROOM_FAIL, 200, nullptr, nullptr, "网络传入的参数错误！", kVerifying, kNone, false,
         false, false},
        {"game master", GSC_GM_REMIND, 0, "GM（编号：0）", "提示", nullptr, kVerifying, kNone, false, false, false},
        {"no right in the hall", GSC_NO_RIGHT, 1, "您没有权利进入该服务器！", "提示", nullptr, "", kNone, false, false,
         true},
        {"unknown", 0x40040003, 0, nullptr, nullptr, nullptr, kVerifying, kNone, false, false, false},
        {"out of range", 0x40050000, 0, nullptr, nullptr, nullptr, kVerifying, kNone, false, false, false},
        {"bad table", GSC_ROOM_USERS, 0, nullptr, nullptr, nullptr, kVerifying, kNone, false, false, false},
        {"bad table 2", GSC_ROOM_USERS_EX, 100000, nullptr, nullptr, nullptr, kVerifying, kNone, false, false, false},
        {"null comer", GSC_USER_COMEIN, 0, nullptr, nullptr, nullptr, kVerifying, kNone, false, false, false},
        {"null change", GSC_USER_CHANGED, 0, nullptr, nullptr, nullptr, kVerifying, kNone, false, false, false},
        {"null state", GSC_USER_STATE, 0, nullptr, nullptr, nullptr, kVerifying, kNone, false, false, false},
    };
    SilentPeer peer;
    // Every case gets a hall of its own because the refused and leaving marks stay set and would
    // spoil the next row.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        TestCreator &c = Hall(peer.Port());
        CWndGameHall &hall = *c.m_pWndHall;
        ASSERT_TRUE(LoggingIn(c));
        // The same code means something else after login: the box is shown, but the hall neither
        // leaves nor disconnects. The relayout message of this extra login has to arrive before
        // the lists are cleared, or it would be counted as an effect of the code under test.
        if (std::string(k.name) == "no right in the hall") {
            Notify(hall, GSC_LOGIN_OK);
            ASSERT_TRUE(platform::test::PumpUntil([&] { return main.Count(GMM_RELAYOUT) == 1; }, 5000));
        }
        main.moduleMsgs.clear();
        platform::test::ClearShown();
        Notify(hall, k.code, k.value);
        if (k.moduleMsg) {
            ASSERT_TRUE(platform::test::PumpUntil([&] { return main.Count(k.moduleMsg) > 0; }, 5000));
        }
        // After the expected message has arrived, a little more pumping lets a second one or a
        // late box show up, so the exact counts below mean something.
        platform::test::PumpFor(30);
        const auto boxes = platform::test::ShownMessageBoxes();
        if (k.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, k.box);
            if (k.caption) {
                EXPECT_EQ(boxes[0].caption, k.caption);
            }
        } else {
            // The text of the first box is read just when the check fails, and then the list is
            // not empty.
            EXPECT_TRUE(boxes.empty()) << boxes.front().text;
        }
        EXPECT_EQ(NoticeText("提示"), Text(k.notice));
        EXPECT_EQ(std::string(main.GetDlgInfo()->GetInfoText().GetString()), k.info);
        ASSERT_EQ(main.moduleMsgs.size(), k.moduleMsg ? 1u : 0u);
        if (k.moduleMsg == GMM_DISCONNECTED) {
            EXPECT_EQ(main.Datum(GMM_DISCONNECTED), reinterpret_cast<LPARAM>(&c));
        }
        EXPECT_EQ(hall.IsLoginRefused(), k.refused);
        EXPECT_EQ(hall.IsWillingExit(), k.leaving);
        EXPECT_EQ(hall.GetLoginCountdown() == -1, k.countdownOff);
        // Two rows end logged in: the one that delivers the acceptance and the one that received
        // it beforehand. A login still under way must not count as done.
        EXPECT_EQ(hall.IsLoginOK(), k.code == GSC_LOGIN_OK || std::string(k.name) == "no right in the hall");
    }
}

TEST_F(GameHall, AComeInErrorIsLogged)
{
    SilentPeer peer;
    TestCreator &c = Hall(peer.Port());
    ASSERT_TRUE(LoggingIn(c));
    // The sink writes to this local list, so it is taken off again before the list is searched.
    std::vector<std::string> lines;
    Ostrel3::SetDebugSink([&](const char *line) { lines.emplace_back(line); });
    Notify(*c.m_pWndHall, GSC_COMEIN_ERROR);
    Ostrel3::SetDebugSink(nullptr);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "用户进入房间错误！"), lines.end());
}

TEST_F(GameHall, TheLoginStatusTextIsANoticeOnceLoggedIn)
{
    SilentPeer peer;
    TestCreator &c = Hall(peer.Port());
    ASSERT_TRUE(LoggingIn(c));
    // The text contains format marks and must reach the notice unchanged, so it may not be used as
    // a format string.
    c.m_pClient->SetLoginInfo("欢迎 %s%n 光临");
    Notify(*c.m_pWndHall, GSC_LOGIN_OK);
    // This notice is captioned with the software's name, unlike the refusals for a table, which
    // appear under "提示".
    EXPECT_EQ(NoticeText(g_pHallConfig->SOFT_NAME), "欢迎 %s%n 光临");
    // The text is used up once shown. A closed connection shows the client's status text in place
    // of the reconnect question, so a greeting left behind would come up again as the reason for
    // the close.
    EXPECT_STREQ(c.m_pClient->GetLoginStatu(), "");
}

// The ends of a connection: the server's text, the question and its answers.
TEST_F(GameHall, AClosedConnectionTellsTheMainWindow)
{
    const struct {
        const char *name;
        // With a text the box just informs and the hall leaves even though the answer is IDOK.
        // With null no text is set, and the hall asks whether to reconnect.
        const char *status;  // the client's login-status text
        int answer;
        const char *box;
        bool leaving;
    } cases[] = {
        {"server text", "您的帐号在别处登录了", IDOK, "您的帐号在别处登录了", true},
        {"reconnect", nullptr, IDYES, "您与游戏服务器断开连接,需要重新连接吗!", false},
        {"leave", nullptr, IDNO, "您与游戏服务器断开连接,需要重新连接吗!", true},
    };
    SilentPeer peer;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        TestCreator &c = Hall(peer.Port());
        ASSERT_TRUE(LoggingIn(c));
        // The hall is logged in first, so that the close ends a working connection and not a login
        // attempt.
        Notify(*c.m_pWndHall, GSC_LOGIN_OK);
        main.moduleMsgs.clear();
        platform::test::ClearShown();
        if (k.status)
            c.m_pClient->SetLoginInfo(k.status);
        // The box is shown and answered within the Notify that follows, so its answer has to be
        // waiting.
        platform::test::AnswerNextMessageBox(k.answer);
        Notify(*c.m_pWndHall, GSC_CLOSED);
        const auto boxes = platform::test::ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, k.box);
        EXPECT_EQ(boxes[0].caption, g_pHallConfig->SOFT_NAME);
        EXPECT_EQ(boxes[0].owner, c.m_pWndHall->GetSafeHwnd());
        // The main window is told in all three cases, also when the player wants to reconnect. The
        // leaving mark checked below is what tells the two outcomes apart.
        ASSERT_EQ(main.Count(GMM_DISCONNECTED), 1);
        EXPECT_EQ(main.Datum(GMM_DISCONNECTED), reinterpret_cast<LPARAM>(&c));
        EXPECT_EQ(c.m_pWndHall->IsWillingExit(), k.leaving);
    }
}

// A box's loop that releases the module: the handler that showed it stops.
TEST_F(GameHall, AHandlerGoesOnOnlyWhileItsHallExists)
{
    SilentPeer peer;
    for (const WPARAM code :
         {static_cast<WPARAM>(GSC_CLOSED), static_cast<WPARAM>(GSC_SERVER_FULL), static_cast<WPARAM>(GSC_LOGIN_FAIL)}) {
        SCOPED_TRACE(code);
        TestCreator &c = Hall(peer.Port());
        ASSERT_TRUE(LoggingIn(c));
        main.moduleMsgs.clear();
        // The handle is copied now because the hall object cannot be asked for it once the module
        // is released.
        const HWND hall = c.m_pWndHall->GetSafeHwnd();
        // The callback runs while the box is open, with the handler that opened it still on the
        // stack. It releases the module first and answers afterwards, so the handler resumes after
        // its hall has gone.
        platform::test::HoldNextMessageBox([&] {
            c.Release();
            platform::test::AnswerHeldMessageBox(IDNO);
        });
        ::PostMessage(hall, WM_GSCLIENT_NOTIFY, code, 1);
        // The value 1 posted with each code matters for GSC_LOGIN_FAIL: refusal 1 has a text and
        // so opens a box, while one without a text, such as 9, would not open any and the callback
        // would not run.
        ASSERT_TRUE(platform::test::PumpUntil([&] { return c.m_pWndHall == nullptr; }, 5000));
        platform::test::PumpFor(30);
        EXPECT_FALSE(::IsWindow(hall));
        // Each of these codes ends with GMM_DISCONNECTED when its hall survives the box. None may
        // be sent here, as it would carry the address of a module already released.
        EXPECT_EQ(main.Count(GMM_DISCONNECTED), 0);
        for (const auto &f : platform::test::AssertionFailures())
            ADD_FAILURE() << f;
    }
}

TEST_F(GameHall, FriendsComingAndGoingAreSystemLinesAndOnlyMyRecordIsMine)
{
    SilentPeer peer;
    TestCreator &c = Hall(peer.Port());
    CWndGameHall &hall = *c.m_pWndHall;
    ASSERT_TRUE(LoggingIn(c));
    GS_UserData me{};
    // The id is taken from the hall, so that the record is recognised as the player's own; the
    // other record gets the next id.
    me.dwUserID = hall.GetMyBaseData().dwUserID;
    std::strcpy(me.szNickName, "我");
    me.bFriendCount = 1;
    me.dwFriend[0] = 77;
    GS_UserData other{};
    other.dwUserID = me.dwUserID + 1;
    other.bFriendCount = 3;
    Notify(hall, GSC_USER_CHANGED, reinterpret_cast<LPARAM>(&me));
    // The other user's record comes second on purpose. If the hall stored it without comparing
    // ids, the friend count would read 3 and the nickname would be empty.
    Notify(hall, GSC_USER_CHANGED, reinterpret_cast<LPARAM>(&other));
    EXPECT_STREQ(hall.GetMyBaseData().szNickName, "我");
    EXPECT_EQ(hall.GetMyBaseData().bFriendCount, 1);

    GS_UserData stranger{};
    stranger.dwUserID = 78;
    std::strcpy(stranger.szNickName, "路人");
    // User 78 is not among the player's friends, whose list holds just 77, so the arrival writes
    // no system line. This also shows that the line found later stems from the friend.
    Notify(hall, GSC_USER_COMEIN, reinterpret_cast<LPARAM>(&stranger));
    EXPECT_TRUE(hall.GetLastSystemLine().IsEmpty());
    GS_UserData friendly{};
    friendly.dwUserID = 77;
    std::strcpy(friendly.szNickName, "小红");
    Notify(hall, GSC_USER_COMEIN, reinterpret_cast<LPARAM>(&friendly));
    EXPECT_EQ(std::string(hall.GetLastSystemLine().GetString()), "小红[77] 进入游戏房间。");
    EXPECT_EQ(hall.GetLastSystemLineColor(), RGB(220, 246, 79));
}

TEST_F(GameHall, TheRightFrameFollowsTheServersUsers)
{
    SilentPeer peer;
    TestCreator &c = Hall(peer.Port());
    CWndGameHall &hall = *c.m_pWndHall;
    ASSERT_TRUE(LoggingIn(c));
    CRect place;
    ASSERT_TRUE(hall.GetRightFrame().GetSafeHwnd());
    EXPECT_EQ(::GetDlgItem(hall.GetSafeHwnd(), CWndGameHall::IDC_RIGHTFRAME), hall.GetRightFrame().GetSafeHwnd());
    // GetWindowRect gives screen coordinates, which are turned into the hall's own before the
    // comparison. The frame ends at the hall's right and bottom edges, 760 and 480.
    hall.GetRightFrame().GetWindowRect(&place);
    hall.ScreenToClient(&place);
    EXPECT_EQ(place, CRect(760 - CWndGameHall::RIGHT_FRAME_WIDTH, 2, 760, 480));
    GameServerClient *client = c.m_pClient;
    ASSERT_NE(client, nullptr);
    // No server has assigned an id here, so one is set before the acceptance, which puts the
    // player's own record into the list as its first row.
    client->GetMyUserData()->dwUserID = 500;
    CUserList &list = hall.GetRightFrame().GetUserList();
    // The ids are read from the rows in the order shown, so the comparisons check the order as
    // well as who is listed.
    const auto rows = [&] {
        std::vector<DWORD> ids;
        for (int r = 0; r < list.GetItemCount(); ++r)
            ids.push_back(static_cast<DWORD>(list.GetItemData(r)));
        return ids;
    };
    Notify(hall, GSC_LOGIN_OK);
    EXPECT_EQ(rows(), (std::vector<DWORD>{500}));
    GS_UserData stranger{};
    stranger.dwUserID = 78;
    std::strcpy(stranger.szNickName, "路人");
    GS_UserData hidden{};
    hidden.dwUserID = 79;
    hidden.dwRights = CWndRightFrame::kRightHidden;
    Notify(hall, GSC_USER_COMEIN, reinterpret_cast<LPARAM>(&stranger));
    Notify(hall, GSC_USER_COMEIN, reinterpret_cast<LPARAM>(&hidden));
    // A hidden user must not slip in by an update either, so both ways into the list are tried
    // before the rows are compared.
    Notify(hall, GSC_USER_UPDATE, reinterpret_cast<LPARAM>(&hidden));
    EXPECT_EQ(rows(), (std::vector<DWORD>{500, 78}));
    stranger.lScore = 4321;
    // The change must reach the existing row: user 78 stays at row 1 with the new score and is not
    // added a second time.
    Notify(hall, GSC_USER_CHANGED, reinterpret_cast<LPARAM>(&stranger));
    ASSERT_EQ(list.FindRow(78), 1);
    EXPECT_EQ(list.RowUser(1)->lScore, 4321);
    // Here the value is the user's id itself, whereas the other user notifications pass the
    // address of a record.
    Notify(hall, GSC_USER_REMOVED, 78);
    EXPECT_EQ(rows(), (std::vector<DWORD>{500}));
}

// ---- table visits and the relay ---------------------------------------------------------------

TEST_F(GameHall, ASeatOpensTheVisitAndEveryLaterCodeGoesOnUnchanged)
{
    SilentPeer peer;
    TestCreator &c = Hall(peer.Port());
    CWndGameHall &hall = *c.m_pWndHall;
    ASSERT_TRUE(LoggingIn(c));
    Notify(hall, GSC_LOGIN_OK);
    GameDialog game(c);
    GS_UserData someone{};
    // The dialog already exists, but relaying begins with the seat and not with the dialog, so
    // this code must not arrive there.
    Notify(hall, GSC_USER_SEAT, reinterpret_cast<LPARAM>(&someone));
    EXPECT_TRUE(game.dlg.got.empty());  // no visit yet

    Notify(hall, GSC_COMEINROOM_OK);
    EXPECT_TRUE(hall.IsSeatDown());
    EXPECT_TRUE(hall.IsRelayOn());
    EXPECT_EQ(hall.GetDlgGame(), &game.dlg);
    // The game dialog does not block the main window, which has to stay usable during a visit.
    EXPECT_TRUE(::IsWindowEnabled(main.GetSafeHwnd()));
    // The list mixes known codes with unknown ones, a negative value and a null record. The hall
    // may ignore such values for itself, but it has to pass them on as they are.
    const Notified later = {
        {GSC_USER_SEAT, reinterpret_cast<LPARAM>(&someone)},
        {0x40040003, 5},
        {GSC_GAME_DATA, 2},
        {GSC_ROOM_USERS, 3},
        {0x4004ffff, -7},
        {GSC_USER_COMEIN, 0},
    };
    for (const auto &n : later)
        Notify(hall, n.first, n.second);
    platform::test::PumpFor(20);
    // The code that opens the visit is itself the first one relayed, followed by the later ones in
    // the order sent. The dialog and its play window must each get the whole sequence once.
    Notified expected = {{GSC_COMEINROOM_OK, 0}};
    expected.insert(expected.end(), later.begin(), later.end());
    EXPECT_EQ(game.dlg.got, expected);
    EXPECT_EQ(game.play.got, expected);

    // Leaving the table keeps the dialog, minimised; a refusal closes it.
    Notify(hall, GSC_LEFTROOM_OK);
    EXPECT_FALSE(hall.IsSeatDown());
    EXPECT_TRUE(::IsIconic(game.dlg.GetSafeHwnd()));
    Notify(hall, GSC_COMEINROOM_FAIL, 18);
    EXPECT_EQ(game.dlg.GetSafeHwnd(), nullptr);
    EXPECT_EQ(NoticeText("提示"), "该桌游戏已经开始！");
    // The count is taken after the refusal, so a further code shows whether the relay really ended
    // with the dialog.
    const size_t seen = game.dlg.got.size();
    Notify(hall, GSC_USER_SEAT, reinterpret_cast<LPARAM>(&someone));
    EXPECT_EQ(game.dlg.got.size(), seen);
    // The dialog is a local object that ends with this test while the creator lives on in the
    // fixture, so the creator must let go of the pointer first.
    c.m_pDlgGame = nullptr;
}

TEST_F(GameHall, TwoHallsOneSeatedNeverRelayToEachOther)
{
    SilentPeer peer;
    TestCreator &a = Hall(peer.Port());
    TestCreator &b = Hall(peer.Port());
    ASSERT_TRUE(LoggingIn(a));
    ASSERT_TRUE(LoggingIn(b));
    GameDialog gameA(a);
    GameDialog gameB(b);
    Notify(*a.m_pWndHall, GSC_COMEINROOM_OK);
    ASSERT_TRUE(a.m_pWndHall->IsRelayOn());
    // The second hall's game needs 1024 x 768 and the player refuses: it
    // keeps its dialog but leaves the table, so it never relays.
    b.m_nVideoMode = 1;
    DEVMODE desktop{};
    desktop.dmSize = sizeof desktop;
    desktop.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    desktop.dmPelsWidth = 1280;
    desktop.dmPelsHeight = 1024;
    // The desktop is set to 1280 x 1024 because the question about 1024 x 768 is for a player
    // whose screen has another size. The saved mode is restored right after the notification.
    ASSERT_EQ(::ChangeDisplaySettings(&desktop, 0), DISP_CHANGE_SUCCESSFUL);
    platform::test::ClearShown();
    platform::test::AnswerNextMessageBox(IDCANCEL);
    Notify(*b.m_pWndHall, GSC_COMEINROOM_OK);
    ::ChangeDisplaySettings(nullptr, 0);
    EXPECT_EQ(BoxesWith("本游戏要求在 1024 X 768 模式下运行，点击确定就会改变您的显示分辨率！"), 1);
    EXPECT_EQ(b.m_pWndHall->GetDlgGame(), &gameB.dlg);
    EXPECT_FALSE(b.m_pWndHall->IsSeatDown());
    EXPECT_FALSE(b.m_pWndHall->IsRelayOn());
    EXPECT_TRUE(::IsWindowEnabled(main.GetSafeHwnd()));
    platform::test::PumpFor(20);
    // The first dialog has already received its seat code and starts afresh here. The second is
    // left uncleared, so finding it empty at the end also proves that its own seat code was not
    // relayed.
    gameA.dlg.got.clear();
    gameA.play.got.clear();

    // The seatless hall gets its codes first and the seated one gets its own last, with different
    // values. The seated dialog must hold the single entry with value 2; a 1 there would have come
    // from the other hall.
    Notify(*b.m_pWndHall, GSC_USER_SEAT, 0);
    Notify(*b.m_pWndHall, GSC_GAME_DATA, 1);
    Notify(*a.m_pWndHall, GSC_GAME_DATA, 2);
    platform::test::PumpFor(20);
    EXPECT_EQ(gameA.dlg.got, (Notified{{GSC_GAME_DATA, 2}}));
    EXPECT_EQ(gameA.play.got, (Notified{{GSC_GAME_DATA, 2}}));
    EXPECT_TRUE(gameB.dlg.got.empty());
    EXPECT_TRUE(gameB.play.got.empty());
    a.m_pDlgGame = nullptr;
    b.m_pDlgGame = nullptr;
}

TEST_F(GameHall, ExitAsksOnlyWithAnOpenGameDialog)
{
    SilentPeer peer;
    TestCreator &c = Hall(peer.Port());
    CWndGameHall &hall = *c.m_pWndHall;
    ASSERT_TRUE(LoggingIn(c));
    {
        GameDialog game(c);
        // Cancelling comes first because it must leave everything as it was: no leaving mark and
        // the dialog still open. The same hall can then be asked again and agree.
        platform::test::AnswerNextMessageBox(IDCANCEL);
        EXPECT_FALSE(hall.Exit(true));
        ASSERT_EQ(BoxesWith("您还在游戏中，点击确定将强行退出。"), 1);
        EXPECT_EQ(platform::test::ShownMessageBoxes()[0].caption, "提示");
        EXPECT_FALSE(hall.IsWillingExit());
        EXPECT_NE(game.dlg.GetSafeHwnd(), nullptr);
        platform::test::AnswerNextMessageBox(IDOK);
        EXPECT_TRUE(hall.Exit(true));
        EXPECT_EQ(game.dlg.GetSafeHwnd(), nullptr);
        // The dialog object ends with this block, so the creator's pointer is cleared before that.
        c.m_pDlgGame = nullptr;
    }
    EXPECT_TRUE(hall.IsWillingExit());
    ASSERT_TRUE(platform::test::PumpUntil([&] { return main.Count(GMM_DISCONNECTED) == 1; }, 5000));
    EXPECT_EQ(main.Datum(GMM_DISCONNECTED), reinterpret_cast<LPARAM>(&c));
    // The boxes were not cleared in between, so the count covers both calls to Exit: one question
    // cancelled and one confirmed.
    EXPECT_EQ(BoxesWith("您还在游戏中，点击确定将强行退出。"), 2);
}

// ---- against the platform server --------------------------------------------------------------

class GameHallOnServer : public suite_server::WithSuiteServer<GameHall> {
protected:
    // The port is asked for at each call because it belongs to the server running for the suite
    // and is not a fixed number.
    static WORD GamePort() { return static_cast<WORD>(s_server->GamePort(kGame)); }
    static constexpr int kGame = 4;
};

TEST_F(GameHallOnServer, LogsInAndTellsTheMainWindow)
{
    ASSERT_TRUE(s_server->Ok());
    TestCreator &c = Hall(GamePort());
    // This login goes through a real exchange with the server, hence the long limit; the wait ends
    // as soon as the message arrives.
    ASSERT_TRUE(platform::test::PumpUntil([&] { return main.Count(GMM_RELAYOUT) == 1; }, 15000));
    CWndGameHall &hall = *c.m_pWndHall;
    EXPECT_TRUE(hall.IsLoginOK());
    EXPECT_EQ(hall.GetLoginCountdown(), -1);
    EXPECT_EQ(hall.GetLoginRetries(), 0);
    EXPECT_FALSE(main.GetDlgInfo()->IsUsed());
    EXPECT_TRUE(platform::test::ShownMessageBoxes().empty());
    // Leaving: the close tells the main window to release the module.
    EXPECT_TRUE(hall.Exit(true));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return main.Count(GMM_DISCONNECTED) == 1; }, 5000));
    // Leaving on one's own accord asks nothing about reconnecting, unlike a connection that closes
    // under a hall that wants to stay.
    EXPECT_TRUE(platform::test::ShownMessageBoxes().empty());
}

TEST_F(GameHallOnServer, TheTableGridIsPlacedAndCountsTheServersTables)
{
    ASSERT_TRUE(s_server->Ok());
    TestCreator &c = Hall(GamePort(), "player1", "123456", "五子棋一区", false, "gomoku\\config.txt");
    CWndGameHall &hall = *c.m_pWndHall;
    CWndHallView &grid = hall.GetHallView();
    ASSERT_EQ(::GetDlgItem(hall.GetSafeHwnd(), CWndGameHall::IDC_HALLVIEW), grid.GetSafeHwnd());
    // 760 x 480 with the right frame shown: 6 from the left, 18 from the top,
    // 760 - 14 - 289 wide and 480 - 26 high.
    RECT placed{};
    grid.GetWindowRect(&placed);
    hall.ScreenToClient(&placed);
    EXPECT_EQ(placed.left, 6);
    EXPECT_EQ(placed.top, 18);
    EXPECT_EQ(placed.right - placed.left, 457);
    EXPECT_EQ(placed.bottom - placed.top, 454);
    RECT bar{};
    hall.GetTablesListRect(bar);
    // Before the login the number of tables is not known, so the grid has no rows to scroll and
    // reports an empty bar.
    EXPECT_TRUE(::IsRectEmpty(&bar));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return main.Count(GMM_RELAYOUT) == 1; }, 15000));
    // The count comes from the server's answer by way of the client; the second check makes sure
    // that the two are not equal merely because both are 0.
    EXPECT_EQ(grid.GetTableCount(), hall.GetClient()->GetRoomNums());
    EXPECT_GT(grid.GetTableCount(), 0);
    // More rows than the grid shows: the bar shows, right of the drawing area.
    hall.GetTablesListRect(bar);
    ASSERT_FALSE(::IsRectEmpty(&bar));
    RECT client{};
    grid.GetClientRect(&client);
    // The grid's client width ends where its bar begins, and the bar reaches to the grid's outer
    // edge at 457. Both are shifted by the left of the engine rectangle to give the coordinates of
    // the drawing area.
    EXPECT_EQ(bar.left, grid.GetEngineRect().left + client.right);
    EXPECT_EQ(bar.right, grid.GetEngineRect().left + 457);
    // The hall's drawing area leaves the bar out and keeps the grid's cells.
    EXPECT_FALSE(hall.GetArea().PtInArea(bar.left + 1, bar.top + 1));
    // One pixel on either side of the bar's left edge pins down the border: the bar keeps its own
    // mouse and painting area, and the cells next to it stay with the hall.
    EXPECT_TRUE(hall.GetArea().PtInArea(bar.left - 1, bar.top + 1));
    // A resize while logged in gives the count again, for the new size.
    hall.MoveWindow(0, 0, 1100, 480);
    platform::test::PumpFor(5);
    grid.GetWindowRect(&placed);
    EXPECT_EQ(placed.right - placed.left, 1100 - 14 - 289);
    // The new width is 1100 - 14 - 289 = 797. The bar's width is taken off and the rest divided by
    // the width of a cell in whole numbers, so a column that fits just in part is not counted. The
    // bar rectangle dates from before the resize, but its width alone is used.
    EXPECT_EQ(grid.GetColumns(), (1100 - 14 - 289 - (bar.right - bar.left)) / grid.GetCellWidth());
    EXPECT_TRUE(hall.Exit(true));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return main.Count(GMM_DISCONNECTED) == 1; }, 5000));
}

TEST_F(GameHallOnServer, ARefusedLoginIsToldOnceAndReleasesTheModule)
{
    ASSERT_TRUE(s_server->Ok());
    TestCreator &c = Hall(GamePort(), "player1", "wrong");
    ASSERT_TRUE(platform::test::PumpUntil([&] { return main.Count(GMM_DISCONNECTED) == 1; }, 15000));
    // The extra time would let a second notification or box appear, for instance from the
    // connection closing after the refusal. The player and the main window must hear of it once.
    platform::test::PumpFor(300);
    EXPECT_EQ(main.Count(GMM_DISCONNECTED), 1);
    EXPECT_EQ(main.Count(GMM_RELAYOUT), 0);
    EXPECT_EQ(main.Datum(GMM_DISCONNECTED), reinterpret_cast<LPARAM>(&c));
    const auto boxes = platform::test::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // This is the text for refusal 1, so the server's answer to a wrong password takes the same
    // path as the first row of the notification table.
    EXPECT_EQ(boxes[0].text, "你不能进入这个服务器！");
    // The main window releases a hall that is leaving; it never builds it again.
    EXPECT_TRUE(c.m_pWndHall->IsWillingExit());
    EXPECT_TRUE(c.m_pWndHall->IsLoginRefused());
}

}  // namespace
