// The game-server client against a real platform-server: logins and their
// refusals, seats and watchers, the refusal reasons, chat of the hall, the
// table and in private, invitations, moderation, dropped players, game data
// and goods.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Harness.h"
#include "Linkhaven25/GameMessages.h"
#include "Linkhaven25/GameServerClient.h"
#include "Linkhaven25/NetSettings.h"
#include "TestTexts.h"

using namespace Wirefold2;
using nettest::Window;

namespace {

// The message number given to each client here. Recorder matches events on window and code, not on
// this number, so the window alone tells several clients apart.
constexpr UINT kMsg = 0x0400 + 10;
// These numbers are the [node N] sections of kConfig and the keys for GameAddress and GamePort.
// The limits noted beside them are set there too, so the two places have to change together.
constexpr int kGame = 4;    // tables 5, seats 3, two players start
constexpr int kTiny = 5;    // one user at most
constexpr int kSilent = 6;  // no chat right for anybody
constexpr int kStrict = 7;  // a score of 5000 needed
constexpr int kCoins = 8;   // plays for game coins

// The low hash settings keep logins quick. Tests do not connect to the port numbers written here:
// ServerProcess passes --ephemeral-game-ports and reads the real ports from the server's output.
// Changing tables, seats, start_count, seat_grace or kick_block of node 4 changes what several
// tests expect.
const char *kConfig =
    "[server]\nhash_memlimit_kib = 8192\nhash_opslimit = 1\n"
    "[node 1]\nname = Root\ndir = 1\ndirid = 1\n"
    "[node 4]\nname = Game\nparent = 1\ngame = 10\naddress = 127.0.0.1\nport = 7101\nmax_users = 100\n"
    "tables = 5\nseats = 3\nstart_count = 2\nseat_grace = 2\nkick_block = 60\nwelcome = hello\n"
    "notice = rules of the house\n"
    "[node 5]\nname = Tiny\nparent = 1\ngame = 10\naddress = 127.0.0.1\nport = 7102\nmax_users = 1\n"
    "[node 6]\nname = Silent\nparent = 1\ngame = 10\naddress = 127.0.0.1\nport = 7103\nmax_users = 10\nuser_rights = 0\n"
    "[node 7]\nname = Strict\nparent = 1\ngame = 10\naddress = 127.0.0.1\nport = 7104\nmax_users = 10\nmin_score = 5000\n"
    "[node 8]\nname = Coins\nparent = 1\ngame = 10\naddress = 127.0.0.1\nport = 7105\nmax_users = 10\n"
    "currency_kind = 1\n"
    "[goods 1]\nname = flower\nprice = 10\nkind = 1\n";

// One server serves the whole suite, while each test gets its own Recorder. What one test changes
// on the server may still be there for the next, so counters such as dwDraw, dwWin and lMoney are
// compared with a value read beforehand. Clients are locals of the test body and so are destroyed
// before rec.
class GameServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Set before the spawn, because the server inherits this process's environment.
        setenv("WIREFOLD2_QUIET", "1", 1);
        s_server = new nettest::ServerProcess({"--quiet"}, kConfig);
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    // A fatal failure in SetUp makes googletest skip the test body, so no test goes on to use a
    // server that did not start.
    void SetUp() override { ASSERT_TRUE(s_server && s_server->Ok()); }

    // A client bound to window `w`, connected to a game server; logged in
    // when `login` (waits for GSC_LOGIN_OK).
    std::unique_ptr<GameServerClient> Join(int w, const char *name, int node = kGame, const char *pw = "123456",
                                           bool login = true)
    {
        BaseUserData me{};
        std::strcpy(me.szName, name);
        auto c = std::make_unique<GameServerClient>(Window(w), kMsg, &me);
        const sockaddr_in a = s_server->GameAddress(node);
        EXPECT_EQ(0, c->Init(nullptr, &a, 0, nullptr, nullptr, nullptr));
        c->LoginEx(pw);
        if (login) {
            // EXPECT and not ASSERT, which cannot be used in a function that returns a value;
            // after a failed login the client is still handed back. The wait also drops what
            // window `w` got before GSC_LOGIN_OK, so callers can only wait for events that come
            // after it.
            EXPECT_TRUE(rec.WaitFor(Window(w), GSC_LOGIN_OK)) << name;
        }
        return c;
    }
    // Reads an event's value as a pointer to a user record. That fits codes such as
    // GSC_USER_COMEIN and GSC_INVITE, but not GSC_USER_REMOVED, whose value is the bare id, or
    // GSC_LOGIN_FAIL, whose value is a reason. Nothing is copied: fields are read when Rec is
    // called, not when the event was posted.
    static const GS_UserData *Rec(const nettest::Event &e) { return reinterpret_cast<const GS_UserData *>(e.value); }

    nettest::Recorder rec;
    static nettest::ServerProcess *s_server;
};
nettest::ServerProcess *GameServerTest::s_server = nullptr;

TEST_F(GameServerTest, LoginBringsServerInformationUsersAndTheirArrival)
{
    // Built by hand rather than with Join, which would wait for GSC_LOGIN_OK and so throw away the
    // two earlier events this test looks for.
    BaseUserData me{};
    std::strcpy(me.szName, "player1");
    GameServerClient a(Window(1), kMsg, &me);
    const sockaddr_in addr = s_server->GameAddress(kGame);
    ASSERT_EQ(0, a.Init(nullptr, &addr, 0, nullptr, nullptr, nullptr));
    a.LoginEx("123456");
    // The order of these three waits is part of the check. If GSC_LOGIN_OK came before
    // GSC_GET_USERLIST, the wait for the list would drop it and the third wait would time out.
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_GET_SRVINFO));
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_GET_USERLIST));
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_LOGIN_OK));
    EXPECT_TRUE(a.IsLoginOK());
    EXPECT_EQ(5, a.GetRoomNums());
    EXPECT_EQ(3, a.GetRoomMaxUserNums());
    EXPECT_EQ(2, a.GetStartUserNums());
    EXPECT_TRUE(a.HasSafeRoomManager());
    EXPECT_STREQ("hello", a.GetLoginStatu());
    EXPECT_NE(0u, a.GetMyUserData()->dwUserID);
    EXPECT_EQ(a.GetMyUserData(), a.FindUser(a.GetMyUserData()->dwUserID));
    EXPECT_TRUE(a.CanChat());
    auto notice = rec.WaitFor(Window(1), GSC_SYS_NOTICE);
    ASSERT_TRUE(notice);
    // The event's value points at the notice inside the client's list, so the list stays locked
    // until the node has been read and removed.
    a.GetNoticeList()->Lock();
    EXPECT_EQ(1, a.GetNoticeList()->GetCount());
    auto *n = reinterpret_cast<GSC_SysNotice *>(notice->value);
    EXPECT_STREQ("rules of the house", n->szText);
    EXPECT_TRUE(a.GetNoticeList()->Remove(n));
    EXPECT_EQ(0, a.GetNoticeList()->GetCount());
    a.GetNoticeList()->Unlock();

    auto b = Join(2, "player2");
    auto came = rec.WaitFor(Window(1), GSC_USER_COMEIN);
    ASSERT_TRUE(came);
    EXPECT_EQ(b->GetMyUserData()->dwUserID, Rec(*came)->dwUserID);
    EXPECT_TRUE(rec.WaitFor(Window(1), GSC_USER_ENTER));
    EXPECT_EQ(2, a.GetUserNums());
    // Another player's private fields never reach me.
    EXPECT_EQ(0, Rec(*came)->bFriendCount);

    b->Release();
    EXPECT_TRUE(rec.WaitFor(Window(2), GSC_CLOSED));
    b->Wait_Release();
    auto removed = rec.WaitFor(Window(1), GSC_USER_REMOVED);
    ASSERT_TRUE(removed);
    GS_UserData left{};
    EXPECT_EQ(0, a.GetUserLeftData(&left));
    EXPECT_EQ(static_cast<DWORD>(removed->value), left.dwUserID);
    EXPECT_EQ(1, a.GetUserNums());
    EXPECT_FALSE(rec.Has(Window(2), GSC_DISCONNECT));
}

TEST_F(GameServerTest, LoginRefusalsCarryTheirReasons)
{
    // A wrong password and an unknown name both give reason 1, so the refusal does not tell
    // whether the name exists. player1 on kStrict has the right password but misses min_score =
    // 5000, which is reason 2.
    struct Case {
        int node;
        const char *name, *password;
        DWORD code;
        LPARAM value;
    } cases[] = {
        {kGame, "player1", "wrong", GSC_LOGIN_FAIL, 1},
        {kGame, "nobody", "123456", GSC_LOGIN_FAIL, 1},
        {kStrict, "player1", "123456", GSC_LOGIN_FAIL, 2},
    };
    int w = 10;
    for (const auto &c : cases) {
        auto cl = Join(w, c.name, c.node, c.password, false);
        auto e = rec.WaitFor(Window(w), c.code);
        ASSERT_TRUE(e) << c.name << " on " << c.node;
        EXPECT_EQ(c.value, e->value);
        EXPECT_TRUE(rec.WaitFor(Window(w), GSC_CLOSED));
        EXPECT_FALSE(rec.Has(Window(w), GSC_DISCONNECT));
        EXPECT_STRNE("", cl->GetLoginStatu());
        ++w;
    }
    // One user fills the tiny server.
    auto first = Join(20, "player1", kTiny);
    // `first` has to stay alive up to here: it holds the only place that max_users = 1 allows.
    auto second = Join(21, "player2", kTiny, "123456", false);
    EXPECT_TRUE(rec.WaitFor(Window(21), GSC_SERVER_FULL));
    EXPECT_TRUE(rec.WaitFor(Window(21), GSC_CLOSED));
}

TEST_F(GameServerTest, SeatsWatchersAndTheRefusalReasons)
{
    auto a = Join(1, "player1");
    auto b = Join(2, "player2");
    auto c = Join(3, "player3");
    auto g = Join(4, "guest");  // may play, may not watch
    const DWORD aId = a->GetMyUserData()->dwUserID;

    ASSERT_TRUE(a->ComeInRoom(1, 1));
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_COMEINROOM_OK));
    EXPECT_EQ(1, a->GetMyRoomID());
    EXPECT_EQ(1, a->GetMyStation());
    auto seat = rec.WaitFor(Window(2), GSC_USER_SEAT);
    ASSERT_TRUE(seat);
    EXPECT_EQ(aId, Rec(*seat)->dwUserID);
    ASSERT_TRUE(rec.WaitFor(Window(2), GSC_ROOM_USERS));
    b->LockRoomData();
    ASSERT_NE(nullptr, b->GetRoomData(1));
    EXPECT_EQ(1, b->GetRoomData(1)->bUserNums);
    // pUser is indexed from 0, so seat 1 is pUser[0]. The entry is the same pointer FindUser
    // returns, not a second record of the user.
    EXPECT_EQ(b->FindUser(aId), b->GetRoomData(1)->pUser[0]);
    b->UnlockRoomData();

    struct Refusal {
        GameServerClient *who;
        int window, table, seat;
        LPARAM reason;
    };
    // An occupied seat of a table that does not play cannot be watched.
    for (Refusal r : {Refusal{b.get(), 2, 1, 1, GSCF_NOT_PLAYING}}) {
        r.who->ComeInRoom(r.table, r.seat);
        auto e = rec.WaitFor(Window(r.window), GSC_COMEINROOM_FAIL);
        ASSERT_TRUE(e);
        EXPECT_EQ(r.reason, e->value);
    }

    ASSERT_TRUE(b->ComeInRoom(1, 2));
    ASSERT_TRUE(rec.WaitFor(Window(2), GSC_COMEINROOM_OK));
    auto comein = rec.WaitFor(Window(1), GSC_TABLE_USER_COMEIN);
    ASSERT_TRUE(comein);
    EXPECT_EQ(b->GetMyUserData()->dwUserID, Rec(*comein)->dwUserID);

    // A change of seat: leave, then come in elsewhere.
    ASSERT_TRUE(b->ComeInRoom(2, 1));
    ASSERT_TRUE(rec.WaitFor(Window(2), GSC_LEFTROOM_OK));
    ASSERT_TRUE(rec.WaitFor(Window(2), GSC_COMEINROOM_OK));
    EXPECT_EQ(2, b->GetMyRoomID());
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_TABLE_USER_LEFT));
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_TABLE_USER_LEAVE));
    ASSERT_TRUE(b->ComeInRoom(1, 2));
    ASSERT_TRUE(rec.WaitFor(Window(2), GSC_COMEINROOM_OK));

    // Both ready: the game starts (seat 3 stays free).
    a->SendReady(TRUE);
    auto ready = rec.WaitFor(Window(2), GSC_TABLE_USER_STATE);
    ASSERT_TRUE(ready);
    b->SendReady(TRUE);
    // On window 1 this wait also discards b's second arrival at table 1. Otherwise the later wait
    // for GSC_TABLE_USER_COMEIN would find b instead of the watcher.
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_GAME_START));
    ASSERT_TRUE(rec.WaitFor(Window(2), GSC_GAME_START));
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_TRUE(a->GetMyUserData()->IsPlaying());

    // A playing table: no new player; a watcher needs the right.
    c->ComeInRoom(1, 3);
    auto playing = rec.WaitFor(Window(3), GSC_COMEINROOM_FAIL);
    ASSERT_TRUE(playing);
    EXPECT_EQ(GSCF_PLAYING, playing->value);
    // Seat 1 is a's, so on a playing table this is a request to watch. The guest is turned down; c
    // then makes the same request and gets in, so the difference lies in the user and not in the
    // table or seat.
    g->ComeInRoom(1, 1);
    EXPECT_TRUE(rec.WaitFor(Window(4), GSC_NO_RIGHT));
    ASSERT_TRUE(c->ComeInRoom(1, 1));
    ASSERT_TRUE(rec.WaitFor(Window(3), GSC_COMEINROOM_OK));
    EXPECT_TRUE(c->GetMyUserData()->IsWatcher());
    auto watcher = rec.WaitFor(Window(1), GSC_TABLE_USER_COMEIN);
    ASSERT_TRUE(watcher);
    EXPECT_TRUE(Rec(*watcher)->IsWatcher());

    // A locked table wants its password; a full one has no seat.
    std::strcpy(g->GetMyUserData()->szTablePass, "abc");
    // Config puts the szTablePass edited above into effect, and GSC_MYDATA_CHANGED confirms it, so
    // the wait comes before ComeInRoom. The guest is the first at table 3, which is locked with
    // this password from then on.
    g->Config();
    ASSERT_TRUE(rec.WaitFor(Window(4), GSC_MYDATA_CHANGED));
    ASSERT_TRUE(g->ComeInRoom(3, 1));
    ASSERT_TRUE(rec.WaitFor(Window(4), GSC_COMEINROOM_OK));
    c->ComeInRoom(3, 2);
    auto locked = rec.WaitFor(Window(3), GSC_COMEINROOM_FAIL);
    ASSERT_TRUE(locked);
    EXPECT_EQ(GSCF_PASSWORD, locked->value);
    c->LockRoomData();
    EXPECT_EQ(1, c->GetRoomData(3)->bLocked);
    c->UnlockRoomData();
    std::strcpy(c->GetMyUserData()->szTablePass, "abc");
    c->Config();
    ASSERT_TRUE(rec.WaitFor(Window(3), GSC_MYDATA_CHANGED));
    // Seat 0 names no seat in particular. The guest has seat 1 of table 3, so c and then gm1 take
    // the two that are left, and all three seats are full.
    ASSERT_TRUE(c->ComeInRoom(3, 0));
    ASSERT_TRUE(rec.WaitFor(Window(3), GSC_COMEINROOM_OK));
    std::strcpy(b->GetMyUserData()->szTablePass, "abc");
    auto gm = Join(5, "gm1");
    std::strcpy(gm->GetMyUserData()->szTablePass, "abc");
    gm->Config();
    ASSERT_TRUE(rec.WaitFor(Window(5), GSC_MYDATA_CHANGED));
    ASSERT_TRUE(gm->ComeInRoom(3, 0));
    ASSERT_TRUE(rec.WaitFor(Window(5), GSC_COMEINROOM_OK));
    a->LeftRoom();  // leaving a running game ends it
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_LEFTROOM_OK));
    ASSERT_TRUE(rec.WaitFor(Window(2), GSC_GAME_END));
    std::strcpy(a->GetMyUserData()->szTablePass, "abc");
    a->Config();
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_MYDATA_CHANGED));
    // a holds the right password by now, so the refusal can only be about seats: 0 would accept
    // any free one, but the guest, c and gm1 have all three.
    a->ComeInRoom(3, 0);
    auto full = rec.WaitFor(Window(1), GSC_COMEINROOM_FAIL);
    ASSERT_TRUE(full);
    EXPECT_EQ(GSCF_SEAT_TAKEN, full->value);

    // Impossible numbers never leave the client.
    EXPECT_FALSE(a->ComeInRoom(6, 1));
    EXPECT_FALSE(a->ComeInRoom(1, 4));
    EXPECT_TRUE(rec.WaitFor(Window(1), GSC_COMEIN_ERROR));
}

TEST_F(GameServerTest, HallTableAndPrivateChatWithMuteEnforced)
{
    auto a = Join(1, "player1");
    auto b = Join(2, "player2");
    auto c = Join(3, "player3");
    auto gm = Join(4, "gm1");
    const DWORD aId = a->GetMyUserData()->dwUserID;

    a->SendChatData(nettest::gbk::kHello, 10, 20, 30);
    for (int w : {1, 2, 3}) {
        ASSERT_TRUE(rec.WaitFor(Window(w), GSC_HALL_CHAT)) << w;
    }
    _GS_Hall_UserChat line{};
    ASSERT_EQ(0, b->GetChatData(&line));
    EXPECT_EQ(aId, line.dwUserID);
    EXPECT_EQ(20, line.bGreen);
    EXPECT_STREQ(nettest::gbk::kHello, line.szText);
    EXPECT_NE(0, b->GetChatData(&line));
    // Twelve bytes leave room for 11 characters and the terminator. The result is the length of
    // the text actually in the buffer, so it has to stay below 12 and agree with strlen.
    char small[12];
    const int n = b->BuildChatString(&line, small, sizeof small);
    EXPECT_LT(n, 12);
    EXPECT_EQ(static_cast<int>(std::strlen(small)), n);

    // Table chat reaches the table only.
    ASSERT_TRUE(a->ComeInRoom(1, 1));
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_COMEINROOM_OK));
    ASSERT_TRUE(b->ComeInRoom(1, 2));
    ASSERT_TRUE(rec.WaitFor(Window(2), GSC_COMEINROOM_OK));
    a->SendRoomChatData("table line", 1, 2, 3);
    ASSERT_TRUE(rec.WaitFor(Window(2), GSC_ROOM_CHAT));
    ASSERT_EQ(0, b->GetRoomChatData(&line));
    EXPECT_STREQ("table line", line.szText);

    // Private: only the addressee.
    a->SendPrivateChatData("just you", c->GetMyUserData()->dwUserID, 255, 0, 0);
    ASSERT_TRUE(rec.WaitFor(Window(3), GSC_PRIVATE_CHAT));
    _GS_Private_Chat pm{};
    ASSERT_EQ(0, c->GetPrivateChatData(&pm));
    EXPECT_EQ(aId, pm.dwUserID);
    EXPECT_EQ(c->GetMyUserData()->dwUserID, pm.dwToUserID);
    EXPECT_STREQ("just you", pm.szText);

    // A plain user cannot mute; a game master can, and the server holds it.
    b->JinYan(aId);
    EXPECT_TRUE(rec.WaitFor(Window(2), GSC_NO_RIGHT));
    gm->JinYan(aId);
    auto muted = rec.WaitFor(Window(1), GSC_MUTED);
    ASSERT_TRUE(muted);
    EXPECT_EQ(1, muted->value);
    EXPECT_FALSE(a->CanChat());
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_GM_REMIND));
    EXPECT_EQ(gm->GetMyUserData()->dwUserID, a->GetGMID());
    // Empties both hall queues so that the reads below meet only new lines. If c and a each still
    // hold the greeting, the first pass takes c's, the second finds c empty and takes a's, and the
    // third finds both empty and stops.
    while (c->GetChatData(&line) == 0 || a->GetChatData(&line) == 0) {
    }
    a->SendChatData("muted line", 0, 0, 0);  // sent anyway: the server refuses it
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_HALL_CHAT));
    ASSERT_EQ(0, a->GetChatData(&line));
    EXPECT_EQ(0u, line.dwUserID);  // a system line back to me only
    // This line makes the absence of the muted one visible. Window 1 has already seen the refusal,
    // so the server dealt with the muted line first; had it been passed on, c would read it ahead
    // of "after".
    gm->SendChatData("after", 0, 0, 0);
    ASSERT_TRUE(rec.WaitFor(Window(3), GSC_HALL_CHAT));
    ASSERT_EQ(0, c->GetChatData(&line));
    EXPECT_STREQ("after", line.szText);  // the muted line never came
    EXPECT_NE(0, c->GetChatData(&line));

    // A server without the chat right refuses everybody's chat.
    auto s1 = Join(6, "player1", kSilent);
    auto s2 = Join(7, "player2", kSilent);
    EXPECT_FALSE(s1->CanChat());
    s1->SendChatData("nope", 0, 0, 0);
    ASSERT_TRUE(rec.WaitFor(Window(6), GSC_HALL_CHAT));
    ASSERT_EQ(0, s1->GetChatData(&line));
    EXPECT_EQ(0u, line.dwUserID);
}

TEST_F(GameServerTest, InvitationAndItsAnswer)
{
    auto a = Join(1, "player1");
    auto b = Join(2, "player2");
    ASSERT_TRUE(a->ComeInRoom(2, 1));
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_COMEINROOM_OK));
    a->SendMsg_Invite(b->GetMyUserData()->dwUserID);
    auto inv = rec.WaitFor(Window(2), GSC_INVITE);
    ASSERT_TRUE(inv);
    EXPECT_EQ(a->GetMyUserData()->dwUserID, Rec(*inv)->dwUserID);
    EXPECT_EQ(2, Rec(*inv)->wTableID);
    b->SendMsg_InviteReply(Rec(*inv)->dwUserID, TRUE);
    auto answer = rec.WaitFor(Window(1), GSC_INVITE_ANSWER);
    ASSERT_TRUE(answer);
    EXPECT_EQ(1, answer->value);
    EXPECT_EQ(b->GetMyUserData()->dwUserID, a->GetInviteAnswerUser());
    ASSERT_TRUE(b->ComeInRoom(Rec(*inv)->wTableID, 0));
    ASSERT_TRUE(rec.WaitFor(Window(2), GSC_COMEINROOM_OK));
    EXPECT_EQ(2, b->GetMyRoomID());
}

TEST_F(GameServerTest, ModerationIsForRightsHoldersOnly)
{
    auto a = Join(1, "player1");
    auto b = Join(2, "player2");
    auto gm = Join(3, "gm1");
    const DWORD aId = a->GetMyUserData()->dwUserID, bId = b->GetMyUserData()->dwUserID;
    ASSERT_TRUE(a->ComeInRoom(1, 1));
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_COMEINROOM_OK));

    // Refused by the server, whatever the client thinks.
    for (auto act :
         {+[](GameServerClient &c, DWORD id) { c.KickUser(id); }, +[](GameServerClient &c, DWORD id) { c.CutUser(id); },
          +[](GameServerClient &c, DWORD) { c.EndGame(1); }}) {
        // The + on each lambda turns it into a plain function pointer; without it the three have
        // different types and the braced list cannot be deduced. The third ignores the id and aims
        // at table 1, where a sits.
        act(*b, aId);
        EXPECT_TRUE(rec.WaitFor(Window(2), GSC_NO_RIGHT));
    }
    EXPECT_EQ(1, a->GetMyRoomID());

    gm->KickUser(aId);
    auto kicked = rec.WaitFor(Window(1), GSC_KICKED);
    ASSERT_TRUE(kicked);
    EXPECT_EQ(1, kicked->value);
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_LEFTROOM_OK));
    EXPECT_EQ(0, a->GetMyRoomID());
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_GM_REMIND));
    EXPECT_STRNE("", a->GetGMRemind());
    // The kick bars a from table 1 (kick_block = 60) but not from table 2. ComeInRoom is called
    // below in spite of the false answer, to get the server's own refusal.
    EXPECT_FALSE(a->CanComeInRoom(1));
    EXPECT_TRUE(a->CanComeInRoom(2));
    a->ComeInRoom(1, 1);  // the server refuses it too
    auto back = rec.WaitFor(Window(1), GSC_COMEINROOM_FAIL);
    ASSERT_TRUE(back);
    EXPECT_EQ(GSCF_UNDEFINED, back->value);

    // A game master ends a running game.
    ASSERT_TRUE(a->ComeInRoom(2, 1));
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_COMEINROOM_OK));
    ASSERT_TRUE(b->ComeInRoom(2, 2));
    ASSERT_TRUE(rec.WaitFor(Window(2), GSC_COMEINROOM_OK));
    a->SendReady();
    b->SendReady();
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_GAME_START));
    // Read after the start and before the end, so the comparison covers this one game: ended by a
    // game master, it counts as a draw.
    const DWORD draws = a->GetMyUserData()->dwDraw;
    gm->EndGame(2);
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_GAME_END));
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(draws + 1, a->GetMyUserData()->dwDraw);

    // Cut: the user leaves the server with the reason as his status text.
    gm->CutUser(bId);
    ASSERT_TRUE(rec.WaitFor(Window(2), GSC_CLOSED));
    EXPECT_FALSE(rec.Has(Window(2), GSC_DISCONNECT));
    EXPECT_STRNE("", b->GetLoginStatu());
    auto gone = rec.WaitFor(Window(1), GSC_USER_REMOVED);
    ASSERT_TRUE(gone);
    EXPECT_EQ(static_cast<LPARAM>(bId), gone->value);
}

TEST_F(GameServerTest, GameMastersAndMoneyGamesAreKnownFromTheLogin)
{
    struct Case {
        const char *name;
        int node;
        bool gm;
        bool money;
    };
    const Case cases[] = {
        {"player1", kGame, false, false}, {"gm1", kGame, true, false}, {"player2", kCoins, false, true}};
    int w = 1;
    for (const Case &c : cases) {
        auto client = Join(w++, c.name, c.node);
        EXPECT_EQ(c.gm, client->IAmGM()) << c.name;
        EXPECT_EQ(c.money, client->IsMoneyGame()) << c.name;
    }
}

// The game port decodes every frame once: a payload that does not decode,
// a type nobody knows and a frame that is not a game client's close the
// connection; a well-formed game frame before the login is only ignored.
TEST_F(GameServerTest, MalformedAndForeignFramesCloseTheGameConnection)
{
    namespace wire = Wirefold2::wire;
    // These two frames are properly encoded but are not a game client's to send, so their cases
    // must fail on the type alone. The unknown type likewise comes with an empty payload.
    wire::GsLoginAnswer answer;
    answer.result = wire::kGsLoginOk;
    wire::CheckVer check;
    struct Case {
        const char *name;
        std::uint16_t type;
        wire::Payload payload;
    } cases[] = {
        {"truncated seat request", wire::kGsComeIn, {1, 0}},
        {"chat scope out of range", wire::kGsChat, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"number with trailing bytes", wire::kGsReady, {1, 0, 0, 0, 0, 0, 0, 0, 9}},
        {"unknown type", 0x7777, {}},
        {"a frame of the server", wire::kGsLoginAnswer, answer.Encode()},
        {"a main-server frame", wire::kCheckVer, check.Encode()},
    };
    for (const auto &t : cases) {
        nettest::RawConnection raw(s_server->GamePort(kGame));
        ASSERT_TRUE(raw.Handshake(wire::kRoleGameClient)) << t.name;
        ASSERT_TRUE(raw.SendFrame(t.type, t.payload)) << t.name;
        EXPECT_TRUE(raw.ClosedWithin(3000)) << t.name;
    }
    nettest::RawConnection raw(s_server->GamePort(kGame));
    ASSERT_TRUE(raw.Handshake(wire::kRoleGameClient));
    wire::GsNumber ready;
    ready.a = 1;
    ASSERT_TRUE(raw.SendFrame(wire::kGsReady, ready.Encode()));
    // The connection still stands: a login gets its answer (a refusal here,
    // so that no user stays behind).
    wire::GsLogin l;
    l.name = "player1";
    l.password = "wrong";
    ASSERT_TRUE(raw.SendFrame(wire::kGsLogin, l.Encode()));
    // The first frame back must be the login answer. A reply to the early ready frame would arrive
    // ahead of it and fail the type check.
    auto f = raw.Read();
    ASSERT_TRUE(f) << "no login answer";
    ASSERT_EQ(wire::kGsLoginAnswer, f->type);
    wire::GsLoginAnswer a;
    const char *why = nullptr;
    ASSERT_TRUE(a.Decode(f->payload, why)) << why;
    EXPECT_EQ(wire::kGsLoginRefused, a.result);
}

// A client that drops without saying goodbye (a raw connection closed).
void DropWhileSeated(int port, const char *name, int table, int seat)
{
    namespace wire = Wirefold2::wire;
    // The drop itself is the destructor of `raw`, which closes the socket when this function
    // returns. ASSERT_* leaves only this helper, so after a failure here the calling test carries
    // on and fails at its next wait.
    nettest::RawConnection raw(port);
    ASSERT_TRUE(raw.Handshake(wire::kRoleGameClient));
    wire::GsLogin l;
    l.name = name;
    l.password = "123456";
    raw.SendFrame(wire::kGsLogin, l.Encode());
    // The user list may be spread over several frames, and `last` marks the final one. Other
    // frames are read and passed over until then.
    for (;;) {
        auto f = raw.Read();
        ASSERT_TRUE(f);
        if (f->type == wire::kGsUserList) {
            wire::GsUserList m;
            const char *why = nullptr;
            ASSERT_TRUE(m.Decode(f->payload, why));
            if (m.last)
                break;
        }
    }
    wire::GsComeIn c;
    c.table = static_cast<std::uint16_t>(table);
    c.seat = static_cast<std::uint8_t>(seat);
    raw.SendFrame(wire::kGsComeIn, c.Encode());
    // The first kGsUserState is taken as the sign that the user is seated. Closing sooner could
    // end the connection before he has a seat, and there would be no dropped player to mark.
    for (;;) {
        auto f = raw.Read();
        ASSERT_TRUE(f);
        if (f->type == wire::kGsUserState)
            break;
    }
}

TEST_F(GameServerTest, ADroppedPlayerIsMarkedAndGetsHisSeatBack)
{
    auto a = Join(1, "player1");
    ASSERT_TRUE(a->ComeInRoom(4, 1));
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_COMEINROOM_OK));
    DropWhileSeated(s_server->GamePort(kGame), "player2", 4, 2);
    auto cut = rec.WaitFor(Window(1), GSC_TABLE_USER_CUT);
    ASSERT_TRUE(cut);
    EXPECT_TRUE(Rec(*cut)->IsDropped());
    EXPECT_EQ(4, Rec(*cut)->wTableID);
    const DWORD droppedId = Rec(*cut)->dwUserID;

    auto b = Join(2, "player2");
    // Nobody calls ComeInRoom for b: logging in under the same name within seat_grace = 2 brings
    // back the old table and seat. The event has to follow GSC_LOGIN_OK, because Join has dropped
    // whatever came before it.
    ASSERT_TRUE(rec.WaitFor(Window(2), GSC_COMEINROOM_OK));
    EXPECT_EQ(4, b->GetMyRoomID());
    EXPECT_EQ(2, b->GetMyStation());
    auto back = rec.WaitFor(Window(1), GSC_TABLE_USER_BACK);
    ASSERT_TRUE(back);
    EXPECT_EQ(droppedId, Rec(*back)->dwUserID);
    EXPECT_FALSE(Rec(*back)->IsDropped());

    // Past the grace window the seat is given up.
    DropWhileSeated(s_server->GamePort(kGame), "player3", 4, 3);
    auto cut3 = rec.WaitFor(Window(1), GSC_TABLE_USER_CUT);
    ASSERT_TRUE(cut3);
    auto removed = rec.WaitFor(Window(1), GSC_USER_REMOVED, 10000);
    ASSERT_TRUE(removed);
    EXPECT_EQ(static_cast<LPARAM>(Rec(*cut3)->dwUserID), removed->value);
    a->LockRoomData();
    EXPECT_EQ(nullptr, a->GetRoomData(4)->pUser[2]);
    a->UnlockRoomData();
}

TEST_F(GameServerTest, GameDataIsRelayedToTheOthersAtTheTable)
{
    auto a = Join(1, "player1");
    auto b = Join(2, "player2");
    auto c = Join(3, "player3");
    ASSERT_TRUE(a->ComeInRoom(5, 1));
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_COMEINROOM_OK));
    ASSERT_TRUE(b->ComeInRoom(5, 2));
    ASSERT_TRUE(rec.WaitFor(Window(2), GSC_COMEINROOM_OK));
    a->SendReady();
    b->SendReady();
    ASSERT_TRUE(rec.WaitFor(Window(2), GSC_GAME_START));
    ASSERT_TRUE(c->ComeInRoom(5, 1));  // watching
    ASSERT_TRUE(rec.WaitFor(Window(3), GSC_COMEINROOM_OK));

    // An array and not a pointer, so sizeof counts the terminator too: 9 characters and 1 make 10
    // bytes. Because the terminator is sent along, the receiver can compare bData as a string.
    const char move[] = "move e2e4";
    ASSERT_TRUE(a->SendGameData(move, sizeof move));
    for (auto [client, w] : {std::pair{b.get(), 2}, std::pair{c.get(), 3}}) {
        auto e = rec.WaitFor(Window(w), GSC_GAME_DATA);
        ASSERT_TRUE(e) << w;
        EXPECT_EQ(1, e->value);
        GSC_GameData d{};
        ASSERT_EQ(0, client->GetGameData(&d));
        EXPECT_EQ(a->GetMyUserData()->dwUserID, d.dwUserID);
        ASSERT_EQ(sizeof move, d.dwSize);
        EXPECT_STREQ(move, reinterpret_cast<const char *>(d.bData));
    }
    GSC_GameData none{};
    EXPECT_NE(0, a->GetGameData(&none));

    // The modules' end of the game, told from every seat: seat 1 wins.
    const DWORD wins = b->FindUser(a->GetMyUserData()->dwUserID)->dwWin;
    // Both players report the same winner, yet the game counts once: dwWin goes up by 1, not by 2.
    // The watcher sends no report.
    a->SendGameEnd(1);
    b->SendGameEnd(1);
    ASSERT_TRUE(rec.WaitFor(Window(2), GSC_USER_SCORE));
    ASSERT_TRUE(rec.WaitFor(Window(2), GSC_GAME_END));
    EXPECT_EQ(wins + 1, b->FindUser(a->GetMyUserData()->dwUserID)->dwWin);
    EXPECT_FALSE(b->IsPlaying());
}

TEST_F(GameServerTest, GoodsAreBoughtGivenAndAnnounced)
{
    auto a = Join(1, "player1");
    auto b = Join(2, "player2");
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_GOODS_CHANGED));
    ShopGoods *flower = a->GetGoods(1);
    ASSERT_NE(nullptr, flower);
    EXPECT_STREQ("flower", flower->szName);
    EXPECT_EQ(nullptr, a->GetGoods(1, 9));
    const LONG money = a->GetMyUserData()->lMoney;
    // A second argument of 2 buys the goods with the sender's money and gives them to the other
    // user; 1, used further down, takes them from what the sender owns. One flower costs 10, so a
    // ends 10 poorer and b owns 1.
    a->SendMsg_SendGoods(b->GetMyUserData()->dwUserID, 2, 1, 1);
    ASSERT_TRUE(rec.WaitFor(Window(2), GSC_PROP_USED));
    _UserUseProp used{};
    ASSERT_EQ(0, b->GetUsedProp(&used));
    EXPECT_EQ(a->GetMyUserData()->dwUserID, used.dwUserID);
    EXPECT_EQ(1, used.wGoodsID);
    EXPECT_EQ(b->GetMyUserData()->dwUserID, used.dwToUserID);
    // The wait for GSC_PROP_USED has already discarded the GSC_GOODS_CHANGED that followed b's
    // login, so this one belongs to the gift.
    ASSERT_TRUE(rec.WaitFor(Window(2), GSC_GOODS_CHANGED));
    EXPECT_EQ(1u, b->GetGoods(1)->dwOwned);
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_MYDATA_UPDATE));
    EXPECT_EQ(money - 10, a->GetMyUserData()->lMoney);
    // B uses the one he owns; a second use finds none.
    b->SendMsg_SendGoods(a->GetMyUserData()->dwUserID, 1, 1, 1);
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_PROP_USED));
    ASSERT_TRUE(rec.WaitFor(Window(2), GSC_GOODS_CHANGED));
    EXPECT_EQ(0u, b->GetGoods(1)->dwOwned);
    b->SendMsg_SendGoods(a->GetMyUserData()->dwUserID, 1, 1, 1);
    ASSERT_TRUE(rec.WaitFor(Window(2), GSC_HALL_CHAT));  // "you have none"
}

TEST(GameServerStop, TheClientPostsDisconnectAndClosedWhenTheServerGoes)
{
    setenv("WIREFOLD2_QUIET", "1", 1);
    // Declared first so that it is destroyed last: the client goes first, then the server, and
    // then the sink the client posts to.
    nettest::Recorder rec;
    nettest::ServerProcess server({"--quiet"}, nettest::kFastHashes);
    ASSERT_TRUE(server.Ok());
    BaseUserData me{};
    std::strcpy(me.szName, "player1");
    GameServerClient a(Window(1), kMsg, &me);
    const sockaddr_in addr = server.GameAddress(4);
    ASSERT_EQ(0, a.Init(nullptr, &addr, 0, nullptr, nullptr, nullptr));
    a.LoginEx("123456");
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_LOGIN_OK));
    EXPECT_EQ(2, a.GetRoomMaxUserNums());  // the demo's chess server
    // Stop sends SIGTERM and waits for the exit, so the connection is lost from the server's side.
    // GSC_DISCONNECT must come before GSC_CLOSED, or the first wait would drop the second event.
    server.Stop();
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_DISCONNECT));
    ASSERT_TRUE(rec.WaitFor(Window(1), GSC_CLOSED));
    a.Release();
    a.Wait_Release();
    EXPECT_FALSE(rec.Has(Window(1), GSC_CLOSED));  // once per connection
}

TEST(GameServerRecords, SizesAndTheStandAloneClient)
{
    // Pins the record layout: the base part lies at offset 0 and wTableID at 512, which leaves 16
    // of the 528 bytes from there to the end. A field added or moved shows up here.
    EXPECT_EQ(528u, sizeof(GS_UserData));
    EXPECT_EQ(116u, sizeof(GSC_RoomData));
    EXPECT_EQ(332u, sizeof(GSC_SysNotice));
    GS_UserData u{};
    EXPECT_EQ(static_cast<void *>(&u), static_cast<void *>(&u.Base()));
    EXPECT_EQ(512u, reinterpret_cast<const char *>(&u.wTableID) - reinterpret_cast<const char *>(&u));

    BaseUserData me{};
    me.dwUserID = 7;
    std::strcpy(me.szName, "solo");
    GameServerClient c(Window(1), kMsg, &me);
    ASSERT_EQ(0, c.Init_NoClient());
    EXPECT_EQ(1, c.GetRoomNums());
    EXPECT_EQ(1, c.GetMyRoomID());
    EXPECT_EQ(1, c.GetMyStation());
    EXPECT_EQ(0, c.StationToLocal(1));
    EXPECT_EQ(1, c.StationToLocal(2));
    EXPECT_EQ(c.GetMyUserData(), c.FindUser(7));
    int pos = 0;
    // `pos` goes in as 0 to start and comes back as 0 when no user is left, here right after the
    // only one.
    EXPECT_EQ(c.GetMyUserData(), c.GetUser(&pos));
    EXPECT_EQ(0, pos);
}

TEST(GameServerRecords, NoticeListKeepsRemovedNodesAndLinksByNumber)
{
    GSC_NoticeList list;
    GSC_SysNotice n{};
    std::strcpy(n.szText, "one");
    // Add stores a copy, so `n` can be reused for each notice. The last check shows it: a->szText
    // is still "one" when n.szText is "three".
    GSC_SysNotice *a = list.Add(n);
    std::strcpy(n.szText, "two");
    GSC_SysNotice *b = list.Add(n);
    list.Lock();
    EXPECT_EQ(2, list.GetCount());
    EXPECT_EQ(a, list.GetHead());
    EXPECT_EQ(b, list.GetNext(a));
    EXPECT_TRUE(list.Remove(a));
    EXPECT_FALSE(list.Remove(a));
    EXPECT_EQ(b, list.GetHead());
    list.Unlock();
    std::strcpy(n.szText, "three");
    GSC_SysNotice *c = list.Add(n);
    EXPECT_NE(a, c);                 // a removed node is not reused at once
    EXPECT_STREQ("one", a->szText);  // and still readable
}

}  // namespace
