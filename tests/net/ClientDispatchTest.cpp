// The clients' frame dispatch against a scripted server: a frame the client
// does not take is skipped, and a frame it takes whose payload does not
// decode closes the connection.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "Harness.h"
#include "Linkhaven25/Frames.h"
#include "Linkhaven25/GameServerClient.h"
#include "Linkhaven25/MainServerClient.h"
#include "Linkhaven25/NetSettings.h"

using namespace Wirefold2;
using nettest::Window;

namespace {

// Runs the real MainServerClient and GameServerClient against a ScriptedServer on loopback. The
// server's thread answers the handshake while the client's Init waits; Handshaken then joins that
// thread, and from there the test itself sends frames on the connection. What the client makes of
// them is read from the Recorder, by window and event code. Each connection gets its own window
// number, so an event of one case cannot satisfy the wait of the next.
constexpr UINT kMsg = 0x0400 + 14;

// One plain-TCP connection on loopback: accepts the client and answers its
// handshake on a thread of its own (the client's Init waits for it), then
// sends what the test scripts.
class ScriptedServer {
public:
    // Listens before it returns, so a client may connect at once, even if the thread has not
    // reached accept. Port 0 lets the system choose, and getsockname fetches the chosen port for
    // Address.
    ScriptedServer()
    {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = Loopback(0);
        bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a);
        listen(m_listen, 1);
        socklen_t len = sizeof a;
        getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
        m_address = a;
        // Started last, because Serve uses m_listen.
        m_thread = std::thread([this] { Serve(); });
    }
    ~ScriptedServer()
    {
        // Still joinable only if the test ended before it called Handshaken; destroying a joinable
        // std::thread would terminate the process.
        if (m_thread.joinable())
            m_thread.join();
        if (m_conn >= 0)
            close(m_conn);
        close(m_listen);
    }
    const sockaddr_in &Address() const { return m_address; }
    // After the client's Init: the handshake is done.
    bool Handshaken()
    {
        // The join also makes m_conn, written by the server's thread, readable here without a
        // lock. Call this once: joining a second time throws.
        m_thread.join();
        return m_conn >= 0;
    }
    // Needs a successful Handshaken first, since m_conn is -1 until then. ASSERT_EQ works only in
    // a function returning void, and its failure leaves Send but not the test that called it.
    void Send(std::uint16_t type, const wire::Payload &payload)
    {
        std::vector<std::uint8_t> out;
        wire::AppendFrame(out, type, payload);
        ASSERT_EQ(static_cast<ssize_t>(out.size()), write(m_conn, out.data(), out.size()));
    }

private:
    static sockaddr_in Loopback(unsigned short port)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }
    // m_conn is set only at the very end, so each way out before that leaves -1, which Handshaken
    // reports as a failure.
    void Serve()
    {
        const int fd = accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            return;
        wire::FrameDecoder decoder;
        wire::Frame f;
        std::uint8_t buf[512];
        // Next is asked before the first read and has no frame yet; the hello may then arrive in
        // several pieces, each fed until one frame is whole.
        while (decoder.Next(f) != wire::FrameDecoder::Result::kFrame) {
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) {
                close(fd);
                return;
            }
            decoder.Feed(buf, static_cast<std::size_t>(n));
        }
        std::vector<std::uint8_t> out;
        wire::AppendFrame(out, wire::kHelloOk, wire::HelloOk{}.Encode());
        // The type is tested first, so a client that opens with something other than kHello gets
        // no answer, just a closed connection.
        if (f.type != wire::kHello || write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size())) {
            close(fd);
            return;
        }
        m_conn = fd;
    }

    int m_listen = -1, m_conn = -1;
    sockaddr_in m_address{};
    std::thread m_thread;
};

class ClientDispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("WIREFOLD2_QUIET", "1", 1);
        // The setting outlives the test object, so TearDown takes it back for the tests that run
        // later in the process.
        SetAllowPlainTcp(true);
    }
    void TearDown() override { SetAllowPlainTcp(false); }

    // Belongs to the fixture and so outlives the clients, which are locals of the test bodies.
    nettest::Recorder rec;
};

// A frame of the other direction, with a payload that decodes as nothing.
const wire::Payload kGarbage = {0xff, 0xff, 0xff};

TEST_F(ClientDispatchTest, MainClientSkipsWhatItDoesNotTakeAndClosesOnAMalformedFrame)
{
    // Each payload breaks one rule of its type. {5, 0, 1}, for instance, announces five tree nodes
    // with a single byte left, and {1, 0, 0} is one byte short of the four-byte key.
    struct Case {
        const char *name;
        std::uint16_t type;
        wire::Payload payload;
    } cases[] = {
        {"truncated version answer", wire::kVersionAnswer, {1, 0, 0}},
        {"unknown login result", wire::kLoginAnswer, {7, 0, 0}},
        {"tree count above the frame", wire::kServerTree, {5, 0, 1}},
        {"session end with trailing bytes", wire::kSessionEnded, {0, 0, 9}},
    };
    int window = 40;
    for (const auto &t : cases) {
        ScriptedServer server;
        MainServerClient c(Window(window), kMsg);
        ASSERT_EQ(0, c.Init(nullptr, &server.Address(), PROXY_NONE, nullptr, nullptr, nullptr)) << t.name;
        ASSERT_TRUE(server.Handshaken()) << t.name;
        ASSERT_TRUE(rec.WaitFor(Window(window), MSC_CONNECTED)) << t.name;
        // Skipped, not decoded: the answer behind it still comes.
        server.Send(wire::kLogin, kGarbage);
        server.Send(0x7777, kGarbage);
        wire::VersionAnswer ok;
        ok.key = 5;
        ok.ok = 1;
        server.Send(wire::kVersionAnswer, ok.Encode());
        // Frames arrive in the order sent, so this event proves that both frames before it were
        // passed over with the connection still up.
        auto e = rec.WaitFor(Window(window), MSC_VERSION_OK);
        ASSERT_TRUE(e) << t.name;
        EXPECT_EQ(5, e->value) << t.name;
        server.Send(t.type, t.payload);
        // Wait for the event before asking IsConnected: the frame is handled asynchronously, and
        // the flag could still be the old one right after Send.
        EXPECT_TRUE(rec.WaitFor(Window(window), MSC_SYNC_DONE)) << t.name;
        EXPECT_FALSE(c.IsConnected()) << t.name;
        ++window;
    }
}

// An accepted version answer's digest is kept per key until the next answer
// for that key; a refusal or an answer without one leaves none for the key.
TEST_F(ClientDispatchTest, MainClientKeepsTheDigestOfEachAcceptedVersion)
{
    const std::string digestA(64, 'a'), digestB(64, 'b'), digestC(64, 'c');
    // The steps share one connection and build on each other. The third replaces key 5's digest a
    // with c and leaves b at key 6; the fourth accepts key 5 without a digest and clears it. The
    // sixth refuses key 5 while carrying digest c, and the result is empty, neither the old a nor
    // the new c.
    struct Step {
        std::uint32_t key;
        std::uint8_t ok;
        std::string sha256;
        std::string expected5, expected6;  // what the keys 5 and 6 have after it
    } steps[] = {
        {5, 1, digestA, digestA, ""}, {6, 1, digestB, digestA, digestB}, {5, 1, digestC, digestC, digestB},
        {5, 1, "", "", digestB},      {5, 1, digestA, digestA, digestB}, {5, 0, digestC, "", digestB},
        {6, 0, "", "", ""},
    };
    ScriptedServer server;
    MainServerClient c(Window(60), kMsg);
    ASSERT_EQ(0, c.Init(nullptr, &server.Address(), PROXY_NONE, nullptr, nullptr, nullptr));
    ASSERT_TRUE(server.Handshaken());
    ASSERT_TRUE(rec.WaitFor(Window(60), MSC_CONNECTED));
    EXPECT_EQ(c.GetVerSha256(5), "");
    int n = 0;
    for (const Step &s : steps) {
        wire::VersionAnswer answer;
        answer.key = s.key;
        answer.ok = s.ok;
        answer.sha256 = s.sha256;
        server.Send(wire::kVersionAnswer, answer.Encode());
        // The digest is looked up as soon as the event is seen, so the client has to update it
        // before it reports the answer.
        auto e = rec.WaitFor(Window(60), s.ok ? MSC_VERSION_OK : MSC_NEW_VERSION);
        ASSERT_TRUE(e) << n;
        EXPECT_EQ(static_cast<LPARAM>(s.key), e->value) << n;
        EXPECT_EQ(c.GetVerSha256(5), s.expected5) << n;
        EXPECT_EQ(c.GetVerSha256(6), s.expected6) << n;
        // No answer names key 7, so a digest here would mean that one leaked across keys.
        EXPECT_EQ(c.GetVerSha256(7), "") << n;
        ++n;
    }
}

TEST_F(ClientDispatchTest, GameClientSkipsWhatItDoesNotTakeAndClosesOnAMalformedFrame)
{
    // In the last row the count says 5 while a single byte of data follows; the second and third
    // rows are refused for a value out of range.
    struct Case {
        const char *name;
        std::uint16_t type;
        wire::Payload payload;
    } cases[] = {
        {"truncated number", wire::kGsKicked, {1, 0, 0, 0}},
        {"seat count out of range", wire::kGsServerInfo, {1, 0, 9, 2, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"chat scope out of range", wire::kGsPrivateLine, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"game data over its count", wire::kGsGameDataRelay, {0, 0, 0, 0, 1, 5, 0, 1}},
    };
    // Numbers 50 to 53 stay clear of the 40 to 43 and the 60 used by the tests above.
    int window = 50;
    for (const auto &t : cases) {
        ScriptedServer server;
        GameServerClient c(Window(window), kMsg);
        ASSERT_EQ(0, c.Init(nullptr, &server.Address(), PROXY_NONE, nullptr, nullptr, nullptr)) << t.name;
        ASSERT_TRUE(server.Handshaken()) << t.name;
        server.Send(wire::kGsComeIn, kGarbage);
        server.Send(wire::kGsGameData, kGarbage);
        wire::GsGmRemind remind;
        remind.gmId = 9;
        server.Send(wire::kGsGmRemind, remind.Encode());
        // The reminder is sent last, so its event shows that the two garbage frames neither closed
        // the connection nor stopped the dispatch.
        ASSERT_TRUE(rec.WaitFor(Window(window), GSC_GM_REMIND)) << t.name;
        server.Send(t.type, t.payload);
        // The game client must report both events for a malformed frame, where the main client's
        // test waits for one.
        EXPECT_TRUE(rec.WaitFor(Window(window), GSC_DISCONNECT)) << t.name;
        EXPECT_TRUE(rec.WaitFor(Window(window), GSC_CLOSED)) << t.name;
        EXPECT_FALSE(c.IsConnected()) << t.name;
        ++window;
    }
}

}  // namespace
