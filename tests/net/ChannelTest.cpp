// The channel both sides ride on, over a loopback socket pair in this
// process: frames in and out, heartbeats, the silence that ends a
// connection, the bound of the send queue, a close after the queue is
// sent, and frames the decoder or the owner refuses.
#include <gtest/gtest.h>

#include <asio.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Linkhaven25/Channel.h"

namespace {

using namespace Wirefold2::wire;
using asio::ip::tcp;
using namespace std::chrono_literals;

// Drives a real Channel over loopback TCP, all on the test's own thread. The fixture's Make
// connects a raw socket to a TestChannel, whose hooks record in public fields what they are told,
// and RunUntil turns the io_context in short slices until the state a test waits for is reached.
// What the channel writes comes back through ReadRaw, which decodes it into m_read. Between two
// runs of the loop nothing asynchronous moves, so checks made straight after Send or
// CloseAfterFlush see the state before anything has gone out.
constexpr std::uint16_t kOne = 0x0101, kTwo = 0x0102, kThree = 0x0103, kRefused = 0x0177;

class TestChannel : public Channel {
public:
    TestChannel(asio::io_context &io, tcp::socket sock, std::size_t maxQueued)
        : Channel(io, std::move(sock), 4096, maxQueued, 512)
    {
    }
    void Start(Beat beat)
    {
        StartReading();
        StartWriting();
        StartHeartbeat(beat);
    }

    std::vector<std::uint16_t> frames;
    // The tests take a non-empty text as the sign that the hook ran, so every reason given to
    // Close has to be non-empty.
    std::string badFrame, closed;
    bool silent = false;

private:
    // Closes with a reason of its own before it returns false. The refusal therefore shows up in
    // closed as the owner's text, while badFrame stays empty and OnFrame does not see the frame.
    bool Admit(const Frame &f) override
    {
        if (f.type != kRefused)
            return true;
        Close("refused by the owner");
        return false;
    }
    void OnFrame(Frame &f) override { frames.push_back(f.type); }
    void OnBadFrame(const std::string &error) override { badFrame = error; }
    void OnSilent() override { silent = true; }
    void OnClosed(const std::string &why) override { closed = why; }
};

class ChannelTest : public ::testing::Test {
protected:
    // The channel's loops end before the loop they run on goes.
    ~ChannelTest() override
    {
        if (m_channel)
            m_channel->Close("test over");
        // Drops only the fixture's reference; work still pending on m_io may need the run below to
        // finish.
        m_channel.reset();
        // An earlier run may have left the context stopped, and run_for would then return at once
        // without running the handlers that the close has queued.
        m_io.restart();
        // One second is an upper bound: the call returns as soon as no work is left.
        m_io.run_for(1s);
    }

    // A channel on one end of a loopback connection; m_raw is the other end.
    TestChannel &Make(std::size_t maxQueued = SIZE_MAX, Channel::Beat beat = {10ms, 60s, 60s})
    {
        // Port 0 lets the system pick a free port, which local_endpoint then reports.
        tcp::acceptor acceptor(m_io, tcp::endpoint(asio::ip::address_v4::loopback(), 0));
        // Connecting before accept does not block: the system completes the connection in the
        // listening socket's backlog.
        m_raw.connect(acceptor.local_endpoint());
        // ReadRaw polls between slices of the loop. A blocking read would stop the only thread
        // that can make the channel write.
        m_raw.non_blocking(true);
        m_channel = std::make_shared<TestChannel>(m_io, acceptor.accept(), maxQueued);
        m_channel->Start(beat);
        return *m_channel;
    }
    // Runs the loop until `done` holds (false after 5 s).
    bool RunUntil(const std::function<bool()> &done)
    {
        const auto until = std::chrono::steady_clock::now() + 5s;
        // The condition is tested before the loop runs and again after each slice, so one that
        // already holds returns at once.
        while (!done()) {
            if (std::chrono::steady_clock::now() >= until)
                return false;
            if (m_io.stopped())
                m_io.restart();  // it stops whenever it runs out of work
            m_io.run_for(5ms);
        }
        return true;
    }
    void Write(const std::vector<std::uint8_t> &bytes) { asio::write(m_raw, asio::buffer(bytes)); }
    static std::vector<std::uint8_t> FrameBytes(std::uint16_t type, std::vector<std::uint8_t> payload = {})
    {
        std::vector<std::uint8_t> out;
        AppendFrame(out, type, payload);
        return out;
    }
    // Takes what the channel wrote so far; false once the channel's end is closed.
    bool ReadRaw()
    {
        std::uint8_t buf[4096];
        asio::error_code ec;
        // Bytes sent before a close are still delivered first, so the end of the stream is
        // reported only after all of them were read.
        const std::size_t n = m_raw.read_some(asio::buffer(buf), ec);
        if (ec == asio::error::would_block)
            return true;
        if (ec)
            return false;
        for (std::size_t used = 0; used < n;) {
            // Feed may take less than it is offered, because the decoder does not buffer beyond
            // one frame. Draining Next makes room for the rest.
            used += m_decoder.Feed(buf + used, n - used);
            Frame f;
            while (m_decoder.Next(f) == FrameDecoder::Result::kFrame)
                m_read.push_back(f.type);
        }
        return true;
    }

    // Declared first, so that it is built before the socket and the channel that use it and
    // destroyed after them.
    asio::io_context m_io;
    tcp::socket m_raw{m_io};
    std::shared_ptr<TestChannel> m_channel;
    FrameDecoder m_decoder{4096};
    std::vector<std::uint16_t> m_read;
};

TEST_F(ChannelTest, FramesArriveInOrderWithoutTheHeartbeats)
{
    auto &c = Make();
    std::vector<std::uint8_t> bytes = FrameBytes(kOne, {1, 2, 3});
    for (std::uint16_t type : {std::uint16_t{kHeartbeat}, kTwo}) {
        const auto more = FrameBytes(type);
        bytes.insert(bytes.end(), more.begin(), more.end());
    }
    // A byte at a time: frames are put together from the pieces.
    for (std::uint8_t b : bytes)
        Write({b});
    // The heartbeat lies between the two frames, so once kTwo is in, the heartbeat has been
    // handled as well and would show in frames if it were passed on.
    ASSERT_TRUE(RunUntil([&] { return c.frames.size() == 2; }));
    EXPECT_EQ(c.frames, (std::vector<std::uint16_t>{kOne, kTwo}));
    EXPECT_TRUE(c.closed.empty());
}

TEST_F(ChannelTest, SentFramesGoOutInOrder)
{
    auto &c = Make();
    c.Send(kOne, {9});
    c.Send(kTwo, {});
    c.Send(kThree, std::vector<std::uint8_t>(600, 7));
    ASSERT_TRUE(RunUntil([&] { return ReadRaw() && m_read.size() == 3; }));
    EXPECT_EQ(m_read, (std::vector<std::uint16_t>{kOne, kTwo, kThree}));
}

TEST_F(ChannelTest, AnIdleChannelSendsHeartbeats)
{
    Make(SIZE_MAX, {10ms, 60s, 20ms});
    ASSERT_TRUE(RunUntil([&] { return ReadRaw() && !m_read.empty(); }));
    EXPECT_EQ(m_read.front(), kHeartbeat);
}

TEST_F(ChannelTest, SilenceEndsTheChannel)
{
    // Only the second value differs from the default: 50 ms without input is enough to end the
    // channel, and the raw side sends nothing.
    auto &c = Make(SIZE_MAX, {10ms, 50ms, 60s});
    ASSERT_TRUE(RunUntil([&] { return !c.closed.empty(); }));
    EXPECT_EQ(c.closed, "heartbeat lost");
    EXPECT_TRUE(c.silent);
    EXPECT_TRUE(c.Closed());
}

TEST_F(ChannelTest, AFullSendQueueEndsTheChannel)
{
    // The loop does not run between the sends, so the queue cannot drain. The first 40 bytes fit
    // under 64; the second payload would bring it to 80 even without headers, and OnClosed is
    // called from within that Send.
    auto &c = Make(64);
    c.Send(kOne, std::vector<std::uint8_t>(40, 1));
    EXPECT_FALSE(c.Closed());
    c.Send(kTwo, std::vector<std::uint8_t>(40, 2));
    EXPECT_EQ(c.closed, "send queue full");
    c.Send(kOne, {});  // closed: dropped
    // Waiting for the end of the stream shows that the close also discards the first frame, which
    // had fitted.
    ASSERT_TRUE(RunUntil([&] { return !ReadRaw(); }));
    EXPECT_TRUE(m_read.empty());
}

TEST_F(ChannelTest, CloseAfterFlushSendsTheQueueFirst)
{
    auto &c = Make();
    c.Send(kOne, {});
    c.Send(kTwo, std::vector<std::uint8_t>(1000, 3));
    c.CloseAfterFlush("ended");
    EXPECT_FALSE(c.Closed());
    EXPECT_TRUE(c.Flushing());
    ASSERT_TRUE(RunUntil([&] { return !ReadRaw(); }));
    EXPECT_EQ(m_read, (std::vector<std::uint16_t>{kOne, kTwo}));
    EXPECT_EQ(c.closed, "ended");
}

TEST_F(ChannelTest, RefusedInputEndsTheChannel)
{
    const struct Case {
        const char *name;
        std::vector<std::uint8_t> bytes;
        const char *closed;
        bool badFrame;
    } cases[] = {
        {"reserved header field", {0, 0, 0, 0, 0x04, 0, 1, 0}, "bad frame", true},
        {"oversized frame", {0xff, 0xff, 0, 0, 0x01, 0x01, 0, 0}, "bad frame", true},
        {"refused by the owner", FrameBytes(kRefused), "refused by the owner", false},
    };
    for (const auto &t : cases) {
        // A connected socket cannot be connected again, and the decoder may hold leftovers, so
        // each case starts with new ones.
        m_raw = tcp::socket(m_io);
        m_decoder = FrameDecoder(4096);
        auto &c = Make();
        auto bytes = t.bytes;
        const auto after = FrameBytes(kOne);
        // A valid frame follows directly behind the bad one, so a channel that read on after the
        // refusal would record kOne.
        bytes.insert(bytes.end(), after.begin(), after.end());
        Write(bytes);
        ASSERT_TRUE(RunUntil([&] { return !c.closed.empty(); })) << t.name;
        EXPECT_EQ(c.closed, t.closed) << t.name;
        EXPECT_EQ(!c.badFrame.empty(), t.badFrame) << t.name;
        EXPECT_TRUE(c.frames.empty()) << t.name;  // nothing after the refusal
    }
}

TEST_F(ChannelTest, TheOtherSideClosing)
{
    auto &c = Make();
    m_raw.close();
    ASSERT_TRUE(RunUntil([&] { return c.Closed(); }));
    EXPECT_FALSE(c.closed.empty());
    // The reason's wording depends on how the system reports the close, so only the one text it
    // must not be is checked.
    EXPECT_NE(c.closed, "heartbeat lost");
}

}  // namespace
