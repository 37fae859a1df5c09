// One framed connection of the wire protocol, either side: a TCP socket,
// TLS over it when the owner sets up a stream, the bounded frame decoder,
// the send queue and its write loop, the read loop and the heartbeat. The
// client's Link and the server's Peer are channels that add how they open
// and what they do with frames. Everything runs on one Asio thread.
#pragma once

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Linkhaven25/Wire.h"

namespace Wirefold2::wire {

class Channel : public std::enable_shared_from_this<Channel> {
public:
    using Clock = std::chrono::steady_clock;
    // How often the heartbeat looks (`tick`), after how long without a frame
    // the other side counts as gone (`silence`), and after how long without
    // a write a heartbeat frame goes out (`idle`, when nothing is queued).
    struct Beat {
        std::chrono::milliseconds tick, silence, idle;
    };

    // `maxQueued`: bytes that may wait to be sent (SIZE_MAX: no bound); above
    // it the channel closes. `readBuffer`: bytes read at most at once.
    Channel(asio::io_context &io, asio::ip::tcp::socket sock, std::uint32_t maxFrame, std::size_t maxQueued,
            std::size_t readBuffer);
    virtual ~Channel() = default;

    // Queues one frame (dropped once the channel is closed).
    void Send(std::uint16_t type, const std::vector<std::uint8_t> &payload);
    // Closes once the queue is sent; `why` goes to OnClosed.
    void CloseAfterFlush(const std::string &why);
    // Closes now: OnClosed(why) runs once, on the first call.
    void Close(const std::string &why);
    bool Closed() const { return m_closed; }
    bool Flushing() const { return m_flushing; }

protected:
    // Every frame read, heartbeats too, before it is handed on; false when
    // reading is to stop (the owner has closed the channel).
    virtual bool Admit(const Frame &) { return true; }
    // Every frame but heartbeats.
    virtual void OnFrame(Frame &f) = 0;
    // The decoder refused what came in (the channel then closes: "bad frame").
    virtual void OnBadFrame(const std::string &error) = 0;
    // Once a heartbeat tick, before the silence is checked; false when the
    // owner has closed the channel.
    virtual bool OnTick(Clock::time_point) { return true; }
    // The other side was silent too long (the channel then closes: "heartbeat lost").
    virtual void OnSilent() {}
    // Whether heartbeat frames may go out yet.
    virtual bool MayBeat() const { return true; }
    virtual void OnClosed(const std::string &why) = 0;

    // Loops of the channel; each holds the channel alive while it runs.
    // The read loop first hands on frames the decoder already holds.
    asio::awaitable<void> ReadLoop();
    void StartReading();
    void StartWriting();
    void StartHeartbeat(Beat beat);

    asio::awaitable<std::size_t> ReadSome(asio::mutable_buffer b);
    asio::awaitable<void> WriteAll(asio::const_buffer b);
    bool QueueEmpty() const { return m_queue.empty(); }

    asio::io_context &m_io;
    asio::ip::tcp::socket m_sock;
    std::unique_ptr<asio::ssl::stream<asio::ip::tcp::socket &>> m_tls;
    FrameDecoder m_decoder;
    Clock::time_point m_lastIn, m_lastOut;

private:
    // Hands on the complete frames the decoder holds; false when reading is to stop.
    bool DeliverFrames();
    asio::awaitable<void> WriteLoop();
    asio::awaitable<void> HeartbeatLoop(Beat beat);

    std::size_t m_maxQueued, m_readBuffer;
    std::deque<std::vector<std::uint8_t>> m_queue;
    std::size_t m_queued = 0;
    asio::steady_timer m_wake, m_beat;
    std::string m_flushedWhy;
    bool m_closed = false, m_flushing = false;
};

}  // namespace Wirefold2::wire
