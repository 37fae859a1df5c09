// The main-server client against a real platform-server process.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Harness.h"
#include "Linkhaven25/MainServerClient.h"
#include "Linkhaven25/NetSettings.h"
#include "TestTexts.h"

using namespace Wirefold2;
using nettest::Window;

namespace {

// Runs MainServerClient against a live platform-server and checks both the notifications it posts
// and the data its getters hold afterwards. The fixture starts one server for its whole suite, so
// accounts, balances and failure counts carry over from test to test, while the Recorder is new
// for each test. A test connects under a window number, sends a request, waits for the answer's
// event and then reads the client. Because WaitFor discards the window's earlier events, a row of
// waits also checks the order of arrival.
constexpr UINT kMsg = 0x0400 + 12;

class MainServerClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("WIREFOLD2_QUIET", "1", 1);
        // Tests below count on the limit of 2: one wrong password still leaves player3 able to log
        // in, while the second one for guest brings the retry answer.
        s_server = new nettest::ServerProcess({"--quiet"}, "[server]\nlogin_max_failures = 2\nlogin_lockout = 60\n"
                                                           "hash_memlimit_kib = 8192\nhash_opslimit = 1\n");
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    // A fatal failure in SetUp keeps the test body from running, so Connect does not dereference a
    // missing server.
    void SetUp() override { ASSERT_TRUE(s_server && s_server->Ok()) << "platform-server did not start"; }

    // Taking MSC_CONNECTED here lets later waits start from a linked client. The checks are EXPECT
    // because ASSERT needs a void function; a failed connect is reported, yet the client is still
    // returned.
    std::unique_ptr<MainServerClient> Connect(int window)
    {
        auto c = std::make_unique<MainServerClient>(Window(window), kMsg);
        const sockaddr_in a = s_server->Address();
        EXPECT_EQ(0, c->Init(nullptr, &a, PROXY_NONE, nullptr, nullptr, nullptr));
        EXPECT_TRUE(rec.WaitFor(Window(window), MSC_CONNECTED));
        return c;
    }
    // Events that follow MSC_LOGIN_OK, such as MSC_SERVER_TREE, stay on the list for the caller.
    // An ASSERT here returns from this helper alone, so the calling test carries on after a
    // failure.
    void LoginOk(MainServerClient &c, int window, const char *name)
    {
        c.Login_nonencode(1979, name, "123456", 0);
        auto e = rec.WaitFor(Window(window), MSC_LOGIN_OK);
        ASSERT_TRUE(e) << "no login answer for " << name;
        ASSERT_NE(0, e->value);
    }

    nettest::Recorder rec;
    static nettest::ServerProcess *s_server;
};
nettest::ServerProcess *MainServerClientTest::s_server = nullptr;

TEST_F(MainServerClientTest, ConnectPostsConnectedAndReportsTheLink)
{
    auto c = Connect(1);
    EXPECT_TRUE(c->IsConnected());
    EXPECT_FALSE(c->IsLoggedIn());
    c->Release();
    c->Wait_Release();
    EXPECT_FALSE(c->IsConnected());
    // Release by the caller is not a lost link.
    EXPECT_FALSE(rec.Has(Window(1), MSC_SYNC_DONE));
}

TEST_F(MainServerClientTest, VersionChecksAreAcceptedOrOfferTheNewVersion)
{
    // Two keys are tried on both sides of a limit: for 0x10003 version 701080 passes and 701079 is
    // offered an update, and for 5 the same happens at 1104220 and 1104219. Key 0x17777 passes
    // even with version 0.
    struct Case {
        DWORD key, version;
        bool ok;
    } cases[] = {
        {0x10003, 701080, true}, {0x10003, 701079, false}, {0x20003, 701080, true}, {5, 1104220, true},
        {5, 1104219, false},     {0x1000a, 0, false},      {0x1000a, 1010, true},   {0x17777, 0, true},
    };
    auto c = Connect(2);
    for (const auto &t : cases) {
        c->CheckGameVer(t.key, t.version);
        auto e = rec.WaitFor(Window(2), t.ok ? MSC_VERSION_OK : MSC_NEW_VERSION);
        ASSERT_TRUE(e) << std::hex << t.key << " " << std::dec << t.version;
        EXPECT_EQ(static_cast<LPARAM>(t.key), e->value);
        if (!t.ok) {
            EXPECT_NE(nullptr, std::strstr(c->GetNewVer(), "setup.exe")) << c->GetNewVer();
            EXPECT_EQ(64u, std::strlen(c->GetNewVerSha256()));
            // The copy holds both of this one answer.
            const MainServerClient::NewVersion copy = c->GetNewVerCopy();
            EXPECT_EQ(copy.url, c->GetNewVer());
            EXPECT_EQ(copy.sha256, c->GetNewVerSha256());
        }
    }
}

TEST_F(MainServerClientTest, HallPackCheckBringsTheListsBeforeLogin)
{
    auto c = Connect(3);
    c->SetVer(701080);
    c->CheckGameVer(0x10003, 701080);
    ASSERT_TRUE(rec.WaitFor(Window(3), MSC_VERSION_OK));
    EXPECT_FALSE(rec.Has(Window(3), MSC_LISTS_READY));
    c->CheckGameVer(0x10002, 0);
    ASSERT_TRUE(rec.WaitFor(Window(3), MSC_NEW_VERSION));
    // The tree and the lists must follow the answer in this order, since a tree posted before
    // MSC_NEW_VERSION would have been discarded by the wait above.
    ASSERT_TRUE(rec.WaitFor(Window(3), MSC_SERVER_TREE));
    ASSERT_TRUE(rec.WaitFor(Window(3), MSC_LISTS_READY));
    EXPECT_EQ(12, c->GetList()->GetCount());
}

TEST_F(MainServerClientTest, LoginOkFillsMyRecordTreeCountsAndNotice)
{
    auto c = Connect(4);
    c->Login_nonencode(1979, "player1", "123456", 0);
    auto ok = rec.WaitFor(Window(4), MSC_LOGIN_OK);
    ASSERT_TRUE(ok);
    const BaseUserData *me = c->GetMyBaseData();
    EXPECT_EQ(static_cast<LPARAM>(me->dwUserID), ok->value);
    EXPECT_STREQ("player1", me->szName);
    EXPECT_GT(std::strlen(me->szNickName), 0u);
    // This balance holds while no other test on the shared server spends player1's coins; the bank
    // test uses player2.
    EXPECT_EQ(1000, me->lMoney);
    EXPECT_TRUE(c->IsLoggedIn());
    // The five waits fix the order after a login: own record, tree, lists, user counts, notice. An
    // event that came too early would be dropped by the wait before it, and its own wait would
    // time out.
    EXPECT_TRUE(rec.WaitFor(Window(4), MSC_MYINFO));
    EXPECT_TRUE(rec.WaitFor(Window(4), MSC_SERVER_TREE));
    EXPECT_TRUE(rec.WaitFor(Window(4), MSC_LISTS_READY));
    EXPECT_TRUE(rec.WaitFor(Window(4), MSC_USER_COUNTS));
    ASSERT_TRUE(rec.WaitFor(Window(4), MSC_NOTICE));
    EXPECT_GT(std::strlen(c->GetNotice()->szText), 0u);
    EXPECT_STREQ("http://127.0.0.1/notice.html", c->GetNotice()->szLink);
}

TEST_F(MainServerClientTest, WrongPasswordFailsWithTheServerText)
{
    auto c = Connect(5);
    c->Login_nonencode(1, "player3", "wrong", 0);
    auto e = rec.WaitFor(Window(5), MSC_LOGIN_FAIL);
    ASSERT_TRUE(e);
    // Addresses are compared here, not texts: the event's value points at the client's own message
    // buffer, which a later answer rewrites.
    EXPECT_EQ(reinterpret_cast<LPARAM>(c->GetMsgText()), e->value);
    EXPECT_TRUE(Wirefold2::wire::IsWellFormedGbk(c->GetMsgText()));
    EXPECT_GT(std::strlen(c->GetMsgText()), 0u);
    EXPECT_FALSE(c->IsLoggedIn());
    // An unknown account gets the same answer.
    c->Login_nonencode(1, "nobody-here", "123456", 0);
    EXPECT_TRUE(rec.WaitFor(Window(5), MSC_LOGIN_FAIL));
    // The correct password still logs in (one failure is below the limit).
    LoginOk(*c, 5, "player3");
}

TEST_F(MainServerClientTest, RepeatedFailuresAskForARetryEvenWithTheRightPassword)
{
    auto c = Connect(6);
    c->Login_nonencode(1, "guest", "bad1", 0);
    ASSERT_TRUE(rec.WaitFor(Window(6), MSC_LOGIN_FAIL));
    // The second failure reaches login_max_failures, so the answer changes from MSC_LOGIN_FAIL to
    // MSC_LOGIN_RETRY. The other tests do not log in as guest, so the lockout does not disturb
    // them.
    c->Login_nonencode(1, "guest", "bad2", 0);
    auto retry = rec.WaitFor(Window(6), MSC_LOGIN_RETRY);
    ASSERT_TRUE(retry);
    EXPECT_EQ(reinterpret_cast<LPARAM>(c->GetMsgText()), retry->value);
    c->Login_nonencode(1, "guest", "123456", 0);
    EXPECT_TRUE(rec.WaitFor(Window(6), MSC_LOGIN_RETRY));
    EXPECT_FALSE(c->IsLoggedIn());
}

TEST_F(MainServerClientTest, SecondLoginOfTheAccountEndsTheFirstSession)
{
    auto first = Connect(7);
    LoginOk(*first, 7, "player2");
    auto second = Connect(8);
    LoginOk(*second, 8, "player2");
    auto kicked = rec.WaitFor(Window(7), MSC_KICKED);
    ASSERT_TRUE(kicked);
    EXPECT_EQ(reinterpret_cast<LPARAM>(first->GetExitText()), kicked->value);
    EXPECT_STREQ(nettest::gbk::kKicked, first->GetExitText());
    first->Wait_Release();
    EXPECT_FALSE(first->IsConnected());
    EXPECT_FALSE(rec.Has(Window(7), MSC_SYNC_DONE));
    EXPECT_TRUE(second->IsLoggedIn());
    EXPECT_FALSE(rec.Has(Window(8), MSC_KICKED));
}

TEST_F(MainServerClientTest, TreeWalkGetNodeAndFind)
{
    auto c = Connect(9);
    LoginOk(*c, 9, "player1");
    ASSERT_TRUE(rec.WaitFor(Window(9), MSC_SERVER_TREE));
    ServerDataList *list = c->GetList();
    // The lock covers the walk and the field reads through the node pointers; GetList hands out
    // the client's live list, not a copy.
    list->Lock();
    // pos is the walk's cursor: it starts at 0 and GetServerData moves it on until it returns
    // null.
    int pos = 0, count = 0, roots = 0, servers = 0;
    while (ServerData *n = list->GetServerData(&pos)) {
        ++count;
        roots += (n->IsDir() && n->GetParentID() == 0 && n->GetDirID() == 1);
        servers += (n->GetPort() != 0);
    }
    EXPECT_EQ(12, count);
    EXPECT_EQ(1, roots);
    EXPECT_EQ(4, servers);
    EXPECT_EQ(nullptr, list->GetServerData(&pos));
    ServerData *chess1 = list->GetNode(4);
    ASSERT_NE(nullptr, chess1);
    EXPECT_EQ(10, chess1->GetNameID());
    EXPECT_EQ(10, chess1->GetPortID());
    // The tree names the port the game server really listens on.
    EXPECT_EQ(s_server->GamePort(4), chess1->GetPort());
    EXPECT_NE(0, chess1->GetPort());
    EXPECT_EQ(0x7f000001u, chess1->GetAddr());
    EXPECT_STREQ("chess", chess1->szFolder);
    ServerData *casino = list->GetNode(7);
    ASSERT_NE(nullptr, casino);
    EXPECT_STREQ("CasinoType", casino->szKind);
    ServerData *link = list->GetNode(10);
    ASSERT_NE(nullptr, link);
    EXPECT_TRUE(link->IsUrl());
    EXPECT_EQ(1024, link->GetNameID());
    list->Unlock();

    // The search runs after Unlock, and EndFindServer follows it both after a hit and after a
    // miss.
    ServerData *found = list->FindServer_v2(nettest::gbk::kChessServer1);
    EXPECT_EQ(chess1, found);
    list->EndFindServer();
    EXPECT_EQ(nullptr, list->FindServer_v2("no such server"));
    list->EndFindServer();

    // A new tree keeps the node records where they are.
    c->Login_nonencode(1979, "player1", "123456", 0);
    ASSERT_TRUE(rec.WaitFor(Window(9), MSC_LOGIN_OK));
    ASSERT_TRUE(rec.WaitFor(Window(9), MSC_SERVER_TREE));
    // A node pointer may be kept across a new tree: id 4 must come back at the same address.
    EXPECT_EQ(chess1, list->GetNode(4));
}

TEST_F(MainServerClientTest, UserCountsFollowTheGameServersReports)
{
    auto c = Connect(10);
    LoginOk(*c, 10, "player1");
    // The counts sent with the login are taken first, so that the next wait is left for the
    // report's counts.
    ASSERT_TRUE(rec.WaitFor(Window(10), MSC_USER_COUNTS));
    nettest::RawConnection report(s_server->mainPort);
    ASSERT_TRUE(report.Handshake(wire::kRoleGameServerReport, "demo-report-key"));
    wire::ReportUsers r;
    // An entry gives node id, users and maximum. Node 4 reports a maximum of 0 and is still read
    // back below with 200, so a 0 is not taken as the limit.
    r.counts = {{4, 77, 0}, {7, 299, 300}};
    ASSERT_TRUE(report.SendFrame(wire::kReportUsers, r.Encode()));
    ASSERT_TRUE(rec.WaitFor(Window(10), MSC_USER_COUNTS));
    EXPECT_TRUE(rec.WaitFor(Window(10), MSC_SERVER_USERS));
    auto *list = c->GetList();
    list->Lock();
    EXPECT_EQ(77u, list->GetNode(4)->GetUsers());
    EXPECT_EQ(200u, list->GetNode(4)->GetMaxUsers());
    EXPECT_EQ(299u, list->GetNode(7)->GetUsers());
    list->Unlock();
    // Asking gives the same counts again.
    c->GetList()->RequestUpdateUsers();
    EXPECT_TRUE(rec.WaitFor(Window(10), MSC_USER_COUNTS));
    // A report link with the wrong key is refused.
    nettest::RawConnection bad(s_server->mainPort);
    EXPECT_FALSE(bad.Handshake(wire::kRoleGameServerReport, "guess"));
}

TEST_F(MainServerClientTest, BankFriendsAndUserInfo)
{
    auto c = Connect(11);
    // Requests before a login are answered with a text, nothing else.
    c->RequestBank();
    ASSERT_TRUE(rec.WaitFor(Window(11), MSC_TEXT_SERVER));
    LoginOk(*c, 11, "player2");
    const LONG coins = c->GetMyBaseData()->lMoney;
    c->RequestBank();
    auto bank = rec.WaitFor(Window(11), MSC_BANK);
    ASSERT_TRUE(bank);
    const LPARAM balance = bank->value;

    // Kind 2 moves coins into the bank and kind 1 takes them out. After 100 in and 40 out the
    // coins are down by 60 and the balance is up by 60. The remaining rows, with amounts too
    // large, zero or negative and an unknown kind, must change nothing.
    struct Case {
        BYTE kind;
        int amount;
        LONG coinsDelta;
    } cases[] = {{2, 100, -100}, {1, 40, 40}, {1, 1000000, 0}, {2, 1000000, 0}, {2, 0, 0}, {1, -5, 0}, {7, 10, 0}};
    LONG expected = coins;
    LPARAM expectedBalance = balance;
    for (const auto &t : cases) {
        c->BankInOut(t.kind, t.amount);
        ASSERT_TRUE(rec.WaitFor(Window(11), MSC_TEXT_BANKINOUT)) << int(t.kind) << " " << t.amount;
        EXPECT_GT(std::strlen(c->GetMsgText()), 0u);
        // MSC_MYINFO is awaited just where coins moved; the record shows the new amount after that
        // event.
        if (t.coinsDelta) {
            ASSERT_TRUE(rec.WaitFor(Window(11), MSC_MYINFO));
            expected += t.coinsDelta;
            expectedBalance -= t.coinsDelta;
        }
        EXPECT_EQ(expected, c->GetMyBaseData()->lMoney) << int(t.kind) << " " << t.amount;
    }
    c->RequestBank();
    bank = rec.WaitFor(Window(11), MSC_BANK);
    ASSERT_TRUE(bank);
    EXPECT_EQ(expectedBalance, bank->value);

    c->BankFill("80000002", "card2");
    ASSERT_TRUE(rec.WaitFor(Window(11), MSC_TEXT_BANKFILL));
    ASSERT_TRUE(rec.WaitFor(Window(11), MSC_MYINFO));
    // The card adds 200 coins once; the used card and the wrong one below must leave this total as
    // it is.
    EXPECT_EQ(expected + 200, c->GetMyBaseData()->lMoney);
    c->BankFill("80000002", "card2");  // used
    ASSERT_TRUE(rec.WaitFor(Window(11), MSC_TEXT_BANKFILL));
    c->BankFill("80000003", "wrong");
    ASSERT_TRUE(rec.WaitFor(Window(11), MSC_TEXT_BANKFILL));
    EXPECT_EQ(expected + 200, c->GetMyBaseData()->lMoney);

    const DWORD me = c->GetUserID();
    c->AddFriend(me);
    ASSERT_TRUE(rec.WaitFor(Window(11), MSC_TEXT_SERVER));
    // Picks an id that is not the caller's own: 3 when the account is 1, otherwise 1.
    c->AddFriend(me == 1 ? 3 : 1);
    ASSERT_TRUE(rec.WaitFor(Window(11), MSC_TEXT_SERVER));
    ASSERT_TRUE(rec.WaitFor(Window(11), MSC_MYINFO));
    EXPECT_GE(c->GetMyBaseData()->bFriendCount, 1);
    c->AddFriend(me == 1 ? 3 : 1);  // already a friend
    ASSERT_TRUE(rec.WaitFor(Window(11), MSC_TEXT_SERVER));

    c->GetUserInfo(me);
    auto info = rec.WaitFor(Window(11), MSC_MYINFO);
    ASSERT_TRUE(info);
    EXPECT_EQ(1, info->value);
}

TEST_F(MainServerClientTest, EncodeIsUpperCaseMd5)
{
    // MD5 gives 16 bytes, so 32 hex digits plus the terminating zero.
    char out[33];
    MainServerClient::Encode(out, "");
    EXPECT_STREQ("D41D8CD98F00B204E9800998ECF8427E", out);
    MainServerClient::Encode(out, "123456");
    EXPECT_STREQ("E10ADC3949BA59ABBE56E057F20F883E", out);
}

// Its own server: the test stops it.
TEST(MainServerClientLink, DroppedLinkPostsSyncDoneOnceAndTheClientReconnects)
{
    setenv("WIREFOLD2_QUIET", "1", 1);
    nettest::Recorder rec;
    auto server = std::make_unique<nettest::ServerProcess>(std::vector<std::string>{"--quiet"});
    ASSERT_TRUE(server->Ok());
    MainServerClient c(Window(20), kMsg);
    sockaddr_in a = server->Address();
    ASSERT_EQ(0, c.Init(nullptr, &a, PROXY_NONE, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, server->Stop());
    ASSERT_TRUE(rec.WaitFor(Window(20), MSC_SYNC_DONE));
    c.Wait_Release();
    EXPECT_FALSE(c.IsConnected());
    // The wait above took the expected MSC_SYNC_DONE; another one on the list would mean the loss
    // was posted twice.
    EXPECT_FALSE(rec.Has(Window(20), MSC_SYNC_DONE));
    // Nothing listens there now.
    SetConnectTimeout(2000);
    EXPECT_NE(0, c.Init(nullptr, &a, PROXY_NONE, nullptr, nullptr, nullptr));
    nettest::ServerProcess again({"--quiet"});
    ASSERT_TRUE(again.Ok());
    // The new process has its own ports, so the address is fetched again before the same client
    // object is reused.
    a = again.Address();
    EXPECT_EQ(0, c.Init(nullptr, &a, PROXY_NONE, nullptr, nullptr, nullptr));
    EXPECT_TRUE(rec.WaitFor(Window(20), MSC_CONNECTED));
    SetConnectTimeout(0);
}

TEST(MainServerClientLink, RecordSizesAreFixed)
{
    // The sizes pin the record layouts: an added field or changed padding that alters a size fails
    // here.
    EXPECT_EQ(512u, sizeof(BaseUserData));
    EXPECT_EQ(472u, sizeof(ServerData));
}

}  // namespace

// A reader on another thread copies the answer text and the account record
// while the network thread rewrites them: every copy is a whole text or
// record as one answer left it, and a copy stays as it was taken.
TEST_F(MainServerClientTest, CopiesOfTheAnswerTextAndTheRecordAreWholeWhileAnswersArrive)
{
    auto c = Connect(9);
    c->Login_nonencode(1, "nobody-0", "123456", 0);
    auto fail = rec.WaitFor(Window(9), MSC_LOGIN_FAIL);
    ASSERT_TRUE(fail);
    const std::string failText = c->GetMsgTextCopy();
    EXPECT_STREQ(failText.c_str(), reinterpret_cast<const char *>(fail->value));
    ASSERT_FALSE(failText.empty());

    std::atomic<bool> stop{false};
    // The distinct copies seen.
    std::set<std::string> texts;
    std::set<std::string> names;
    // The reader alone touches both sets until join returns, so they need no lock; stop is atomic
    // because both threads use it.
    std::thread reader([&] {
        while (!stop) {
            texts.insert(c->GetMsgTextCopy());
            const BaseUserData me = c->GetMyBaseDataCopy();
            // strnlen stops at the end of the field, so a name without a terminator would show up
            // as a wrong value and not be read past its array.
            names.emplace(me.szName, strnlen(me.szName, sizeof me.szName));
            std::this_thread::yield();
        }
    });
    for (int i = 1; i <= 10; ++i) {
        // A new name in each round keeps the failures of one name below the limit of 2, so the
        // answer stays MSC_LOGIN_FAIL and the text stays failText.
        c->Login_nonencode(1, ("nobody-" + std::to_string(i)).c_str(), "123456", 0);
        ASSERT_TRUE(rec.WaitFor(Window(9), MSC_LOGIN_FAIL));
    }
    // This login changes both items while the reader runs: the text from failText to okText, the
    // name from empty to player1. A torn copy would match neither value.
    LoginOk(*c, 9, "player1");
    const std::string okText = c->GetMsgTextCopy();
    stop = true;
    reader.join();
    for (const std::string &t : texts)
        EXPECT_TRUE(t == failText || t == okText) << t;
    for (const std::string &n : names)
        EXPECT_TRUE(n.empty() || n == "player1") << n;
    EXPECT_EQ(c->GetMyBaseDataCopy().dwUserID, c->GetUserID());
    EXPECT_STREQ(c->GetMyBaseDataCopy().szName, "player1");
}
