// platform-server as a process: robustness of the main port, shutdown, logs
// and the web service.
#include <gtest/gtest.h>

#include <httplib.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "Harness.h"
#include "Linkhaven25/Frames.h"

namespace {

using namespace Wirefold2::wire;

// Fixture whose tests share one server process: SetUpTestSuite starts it, each test opens
// connections of its own to its ports, and TearDownTestSuite deletes it. The process, its log and
// its accounts carry over from one test to the next, so a test here must not stop the server;
// those that do start their own under ServerProcessTest.
class ServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Tests below rely on these values: the one-second handshake timeout ends the silent
        // connection in time, a 4096-byte frame limit makes a length of 65535 oversized, and
        // --verbose writes the "logged in" line the log test looks for. The low hash limits keep
        // each login cheap.
        s_server = new nettest::ServerProcess({"--verbose"}, "[server]\nhandshake_timeout = 1\nmax_frame = 4096\n"
                                                             "hash_memlimit_kib = 8192\nhash_opslimit = 1\n");
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    // A fatal failure in SetUp makes googletest skip the test body, so the tests use s_server
    // without checking it again.
    void SetUp() override { ASSERT_TRUE(s_server && s_server->Ok()); }
    static nettest::ServerProcess *s_server;
};
nettest::ServerProcess *ServerTest::s_server = nullptr;

TEST_F(ServerTest, AMalformedFrameClosesOnlyItsConnection)
{
    // Opened before the bad connections and kept through all of them, so it shows that their
    // closing did not touch it.
    nettest::RawConnection good(s_server->mainPort);
    ASSERT_TRUE(good.Handshake());
    // Each entry starts with an 8-byte header: payload length in four bytes, low byte first, then
    // two bytes of type and two that must be zero. {3, 0, 0, 0, ...} thus announces the three
    // bytes 1, 2, 3, while {0xff, 0xff, 0, 0, ...} announces 65535, above max_frame.
    struct Case {
        const char *name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"oversized header", {0xff, 0xff, 0, 0, 0x03, 0x01, 0, 0}},
        {"reserved field", {0, 0, 0, 0, 0x04, 0, 1, 0}},
        {"truncated check", {3, 0, 0, 0, 0x01, 0x01, 0, 0, 1, 2, 3}},
        {"unknown type", {0, 0, 0, 0, 0x77, 0x77, 0, 0}},
        {"second hello", {}},
    };
    for (const auto &t : cases) {
        nettest::RawConnection bad(s_server->mainPort);
        ASSERT_TRUE(bad.Handshake()) << t.name;
        // An empty list stands for the one case that is a valid frame: a Hello, wrong only because
        // the handshake is already done.
        if (t.bytes.empty()) {
            Hello h;
            ASSERT_TRUE(bad.SendFrame(kHello, h.Encode()));
        } else {
            ASSERT_TRUE(bad.SendBytes(t.bytes)) << t.name;
        }
        EXPECT_TRUE(bad.ClosedWithin(3000)) << t.name;
    }
    // The well-behaved connection still gets its answers.
    CheckVer c;
    c.key = 5;
    c.version = 1104220;
    ASSERT_TRUE(good.SendFrame(kCheckVer, c.Encode()));
    auto f = good.Read();
    ASSERT_TRUE(f);
    EXPECT_EQ(kVersionAnswer, f->type);
}

TEST_F(ServerTest, HandshakeRulesAndTimeOut)
{
    {
        nettest::RawConnection c(s_server->mainPort);
        CheckVer v;
        // The frame itself is well formed, so only its place before the Hello can be the reason
        // for closing.
        ASSERT_TRUE(c.SendFrame(kCheckVer, v.Encode()));  // before the handshake
        EXPECT_TRUE(c.ClosedWithin(3000));
    }
    {
        nettest::RawConnection c(s_server->mainPort);
        Hello h;
        h.version = 99;
        ASSERT_TRUE(c.SendFrame(kHello, h.Encode()));
        // A refused version is told so before the connection ends, so the answer is read first and
        // the close awaited after it.
        auto f = c.Read();
        ASSERT_TRUE(f);
        EXPECT_EQ(kHelloRefused, f->type);
        EXPECT_TRUE(c.ClosedWithin(3000));
    }
    {
        nettest::RawConnection silent(s_server->mainPort);  // says nothing: closed after 1 s
        // The limit leaves three seconds beyond the configured timeout of one, for a slow machine.
        EXPECT_TRUE(silent.ClosedWithin(4000));
    }
}

// Before the login a well-formed request that needs one, or one the main
// port does not serve, is answered with a text; after the login one it does
// not serve closes the connection. A payload that does not decode closes it
// either way.
TEST_F(ServerTest, MainPortGatesRequestsOnTheLogin)
{
    // Sent both before and after the login with the same payload, so the login alone accounts for
    // the different outcome.
    GsComeIn seat;
    struct Case {
        const char *name;
        std::uint16_t type;
        Payload payload;
        bool closes;
    } before[] = {
        {"bank query", kBankQuery, BankQuery{}.Encode(), false},
        {"friend request", kAddFriend, UserId{}.Encode(), false},
        {"a game-server frame", kGsComeIn, seat.Encode(), false},
        {"a report from a client", kReportUsers, ReportUsers{}.Encode(), false},
        {"truncated bank transfer", kBankInOut, {1, 0}, true},
    };
    for (const auto &t : before) {
        // A new connection for each case, because a closing case would leave nothing to send the
        // next one on.
        nettest::RawConnection c(s_server->mainPort);
        ASSERT_TRUE(c.Handshake()) << t.name;
        ASSERT_TRUE(c.SendFrame(t.type, t.payload)) << t.name;
        if (t.closes) {
            EXPECT_TRUE(c.ClosedWithin(3000)) << t.name;
            continue;
        }
        auto f = c.Read();
        ASSERT_TRUE(f) << t.name;
        EXPECT_EQ(kServerText, f->type) << t.name;
    }
    nettest::RawConnection c(s_server->mainPort);
    ASSERT_TRUE(c.Handshake());
    ASSERT_TRUE(c.SendLogin("player2", "123456"));
    // Other frames may come ahead of the login answer and are passed over; a read that yields
    // nothing ends the loop through the assertion.
    for (;;) {
        auto f = c.Read();
        ASSERT_TRUE(f) << "no login answer";
        if (f->type == kLoginAnswer)
            break;
    }
    ASSERT_TRUE(c.SendFrame(kGsComeIn, seat.Encode()));
    EXPECT_TRUE(c.ClosedWithin(3000));
}

TEST_F(ServerTest, PasswordsNeverReachTheLog)
{
    nettest::RawConnection c(s_server->mainPort);
    ASSERT_TRUE(c.Handshake());
    // Both attempts go over one connection, so the first answer must leave it open for the second.
    for (const char *pw : {"Secret-Typed-1", "123456"}) {
        ASSERT_TRUE(c.SendLogin("player1", pw));
        auto f = c.Read();
        ASSERT_TRUE(f);
        EXPECT_EQ(kLoginAnswer, f->type);
    }
    const std::string log = s_server->Stderr();
    // Without this line the checks for absent text would also pass on an empty log.
    EXPECT_NE(std::string::npos, log.find("logged in"));  // verbose logging is on
    EXPECT_EQ(std::string::npos, log.find("Secret-Typed-1"));
    EXPECT_EQ(std::string::npos, log.find("123456"));
    // Encoded Argon2id hashes begin with this text, so the stored hash must stay out of the log as
    // well as the typed password.
    EXPECT_EQ(std::string::npos, log.find("$argon2id$"));
}

// The demo's player1 keeps player3 out of his table: the blacklist comes
// in his own record, and in nobody else's. Each demo player has his own
// score (another level in the games' level tables).
TEST_F(ServerTest, TheOwnRecordCarriesTheBlacklistAndTheDemoScore)
{
    // Returns a default LoginAnswer if the connection or login fails, leaving the verdict to the
    // caller: googletest's ASSERT macros return void and cannot be used in a lambda that returns a
    // value.
    const auto logIn = [](const char *name) {
        nettest::RawConnection c(s_server->mainPort);
        LoginAnswer a;
        if (!c.Handshake() || !c.SendLogin(name, "123456"))
            return a;
        while (auto f = c.Read()) {
            const char *why = nullptr;
            if (f->type == kLoginAnswer && a.Decode(f->payload, why))
                break;
        }
        return a;
    };
    const LoginAnswer p1 = logIn("player1"), p3 = logIn("player3");
    ASSERT_EQ(kLoginOk, p1.result);
    ASSERT_EQ(kLoginOk, p3.result);
    // Fatal, since the next line reads the first blacklist entry. The expected id comes from
    // player3's own login, so no id is fixed here.
    ASSERT_EQ(1, p1.user.bBlackCount);
    EXPECT_EQ(p3.user.dwUserID, p1.user.dwBlack[0]);
    EXPECT_EQ(0, p3.user.bBlackCount);
    EXPECT_EQ(1000, p1.user.lScore);
    EXPECT_EQ(3000, p3.user.lScore);
}

TEST_F(ServerTest, WebServiceServesFilesWithRanges)
{
    httplib::Client http("127.0.0.1", s_server->webPort);
    http.set_connection_timeout(5);
    http.set_read_timeout(5);
    auto whole = http.Get("/hall-setup.exe");
    ASSERT_TRUE(whole);
    EXPECT_EQ(200, whole->status);
    std::ifstream in(s_server->dir.path + "/web/hall-setup.exe", std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The range request below starts at byte 4000, so the file must be longer than that for a 206
    // with a non-empty part; substr would throw if the body were shorter than 4000.
    ASSERT_GT(file.size(), 4000u);
    ASSERT_EQ(file, whole->body);
    auto part = http.Get("/hall-setup.exe", {{"Range", "bytes=4000-"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(206, part->status);
    EXPECT_EQ(whole->body.substr(4000), part->body);
    // The path climbs out of the web folder. Any answer but a 200 will do, yet there must be an
    // answer.
    auto missing = http.Get("/../store.db");
    ASSERT_TRUE(missing);
    EXPECT_NE(200, missing->status);
}

TEST(ServerProcessTest, SigtermEndsTheServerCleanlyWithClientsConnected)
{
    // A server of its own, because Stop ends it and the shared one is still needed by other tests.
    nettest::ServerProcess server({"--quiet"});
    ASSERT_TRUE(server.Ok());
    nettest::RawConnection c(server.mainPort);
    ASSERT_TRUE(c.Handshake());
    EXPECT_EQ(0, server.Stop());
    EXPECT_TRUE(c.ClosedWithin(3000));
}

TEST(ServerProcessTest, ABadConfigurationIsRefusedAtStart)
{
    nettest::ServerProcess server({}, "[server]\nno_such_key = 1\n");
    EXPECT_FALSE(server.Ok());
}

// The helper processes a server starts (password hashing), from /proc.
std::vector<pid_t> ChildrenOf(pid_t pid)
{
    std::vector<pid_t> out;
    std::error_code ec;
    // A child is listed under the thread that started it, so the lists of all the threads are
    // gathered. With the error code, a process that no longer exists gives an empty result instead
    // of an exception.
    for (const auto &task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "children");
        for (pid_t c; in >> c;)
            out.push_back(c);
    }
    return out;
}

// Signal 0 delivers nothing and only asks whether the process exists. One that has ended but was
// not yet reaped still exists, so its state is read too: in "123 (name) Z" the first two fields
// are skipped and Z, a zombie, counts as gone.
bool Gone(pid_t pid)
{
    if (::kill(pid, 0) != 0)
        return true;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string skip, state;
    in >> skip >> skip >> state;
    return state == "Z";
}

TEST(ServerProcessTest, PasswordChecksRunInHelpersThatLeaveWithTheServer)
{
    nettest::ServerProcess server({"--quiet"},
                                  "[server]\nhash_memlimit_kib = 8192\nhash_opslimit = 1\nhash_threads = 3\n");
    ASSERT_TRUE(server.Ok());
    // An unknown name gets the same result as a wrong password, so the answer does not tell which
    // names exist.
    struct Case {
        const char *name, *password;
        std::uint8_t result;
    } cases[] = {
        {"player1", "123456", kLoginOk},
        {"player2", "wrong", kLoginFail},
        {"nobody", "123456", kLoginFail},
        {"player3", "123456", kLoginOk},
    };
    for (const auto &t : cases) {
        nettest::RawConnection c(server.mainPort);
        ASSERT_TRUE(c.Handshake());
        ASSERT_TRUE(c.SendLogin(t.name, t.password));
        auto f = c.Read();
        ASSERT_TRUE(f) << t.name;
        ASSERT_EQ(kLoginAnswer, f->type) << t.name;
        LoginAnswer a;
        const char *why = nullptr;
        ASSERT_TRUE(a.Decode(f->payload, why)) << t.name;
        EXPECT_EQ(t.result, a.result) << t.name << " / " << t.password;
    }
    // Taken while the server still runs: once it has ended, its children can no longer be found
    // through its pid. The list must not be empty, or the loop below would check nothing.
    const auto helpers = ChildrenOf(server.Pid());
    EXPECT_FALSE(helpers.empty());
    EXPECT_EQ(0, server.Stop());
    for (const pid_t h : helpers) {
        bool gone = false;
        // Helpers may end a little after the server, so each is polled up to 100 times, 50 ms
        // apart, about five seconds in all.
        for (int i = 0; i < 100 && !gone; ++i) {
            gone = Gone(h);
            if (!gone)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(gone) << "helper " << h;
    }
}

}  // namespace
