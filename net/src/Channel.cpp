/*
 * Runs one connection as separate coroutines for reading, writing and heartbeats, each holding a
 * shared pointer that keeps the channel alive. The read loop feeds the decoder and hands complete
 * frames to Admit and OnFrame. Send only queues a frame and wakes the write loop. Close ends all
 * loops by closing the socket and cancelling both timers.
 */
#include "Linkhaven25/Channel.h"

namespace Wirefold2::wire {

using asio::awaitable;
using asio::use_awaitable;
using asio::ip::tcp;

Channel::Channel(asio::io_context &io, tcp::socket sock, std::uint32_t maxFrame, std::size_t maxQueued,
                 std::size_t readBuffer)
    : m_io(io),
      m_sock(std::move(sock)),
      m_decoder(maxFrame),
      m_maxQueued(maxQueued),
      m_readBuffer(readBuffer),
      m_wake(io),
      m_beat(io)
{
    // This timer is a signal, not a clock: it never runs out, and cancelling it wakes the write
    // loop.
    m_wake.expires_at(Clock::time_point::max());
    m_lastIn = m_lastOut = Clock::now();
}

awaitable<std::size_t> Channel::ReadSome(asio::mutable_buffer b)
{
    if (m_tls)
        co_return co_await m_tls->async_read_some(b, use_awaitable);
    co_return co_await m_sock.async_read_some(b, use_awaitable);
}

awaitable<void> Channel::WriteAll(asio::const_buffer b)
{
    if (m_tls)
        co_await asio::async_write(*m_tls, b, use_awaitable);
    else
        co_await asio::async_write(m_sock, b, use_awaitable);
}

void Channel::Send(std::uint16_t type, const std::vector<std::uint8_t> &payload)
{
    if (m_closed)
        return;
    std::vector<std::uint8_t> frame;
    AppendFrame(frame, type, payload);
    m_queued += frame.size();
    m_queue.push_back(std::move(frame));
    // A peer that reads too slowly loses the connection instead of single frames, so the stream
    // has no gaps.
    if (m_queued > m_maxQueued) {
        Close("send queue full");
        return;
    }
    m_wake.cancel_one();
}

void Channel::CloseAfterFlush(const std::string &why)
{
    m_flushing = true;
    m_flushedWhy = why;
    m_wake.cancel_one();
    // With frames still queued, WriteLoop sends them first and then closes with m_flushedWhy.
    if (m_queue.empty())
        Close(why);
}

void Channel::Close(const std::string &why)
{
    if (m_closed)
        return;
    // Set before OnClosed runs, so a nested Close returns at once and OnClosed is called a single
    // time.
    m_closed = true;
    asio::error_code ignored;
    m_sock.shutdown(tcp::socket::shutdown_both, ignored);
    m_sock.close(ignored);
    m_wake.cancel();
    m_beat.cancel();
    OnClosed(why);
}

bool Channel::DeliverFrames()
{
    Frame f;
    for (;;) {
        const auto r = m_decoder.Next(f);
        if (r == FrameDecoder::Result::kError) {
            OnBadFrame(m_decoder.Error());
            Close("bad frame");
            return false;
        }
        if (r != FrameDecoder::Result::kFrame)
            return true;
        // Any complete frame counts as a sign of life, heartbeats included, even if Admit then
        // turns it down.
        m_lastIn = Clock::now();
        if (!Admit(f))
            return false;
        if (f.type != kHeartbeat)
            OnFrame(f);
        // OnFrame may have closed the channel, and frames still buffered must not be delivered
        // after that.
        if (m_closed)
            return false;
    }
}

awaitable<void> Channel::ReadLoop()
{
    auto self = shared_from_this();
    std::vector<std::uint8_t> buf(m_readBuffer);
    try {
        while (!m_closed) {
            if (!DeliverFrames())
                co_return;
            const std::size_t n = co_await ReadSome(asio::buffer(buf));
            std::size_t used = 0;
            // Feed stops after one whole frame, so a chunk with several frames is fed and
            // delivered in turns.
            while (used < n && !m_closed) {
                used += m_decoder.Feed(buf.data() + used, n - used);
                if (!DeliverFrames())
                    co_return;
            }
        }
    } catch (const std::exception &e) {
        Close(e.what());
    }
}

void Channel::StartReading()
{
    auto self = shared_from_this();
    asio::co_spawn(
        m_io, [self] { return self->ReadLoop(); }, asio::detached);
}

void Channel::StartWriting()
{
    auto self = shared_from_this();
    asio::co_spawn(
        m_io, [self] { return self->WriteLoop(); }, asio::detached);
}

awaitable<void> Channel::WriteLoop()
{
    auto self = shared_from_this();
    try {
        while (!m_closed) {
            if (m_queue.empty()) {
                if (m_flushing) {
                    Close(m_flushedWhy);
                    break;
                }
                // Send wakes the wait by cancelling it. That arrives here as an error code; as an
                // exception it would end the loop.
                asio::error_code ec;
                co_await m_wake.async_wait(asio::redirect_error(use_awaitable, ec));
                continue;
            }
            // What is queued goes out in one write.
            std::vector<std::uint8_t> out;
            // The size is tested before a frame is added, so a batch may pass 65536 by part of one
            // frame: at 65000 bytes, a frame of 2000 still joins.
            while (!m_queue.empty() && out.size() < 65536) {
                out.insert(out.end(), m_queue.front().begin(), m_queue.front().end());
                // m_queued counts waiting bytes only; a batch being written no longer weighs
                // against the limit.
                m_queued -= m_queue.front().size();
                m_queue.pop_front();
            }
            co_await WriteAll(asio::buffer(out));
            m_lastOut = Clock::now();
        }
    } catch (const std::exception &e) {
        Close(e.what());
    }
}

void Channel::StartHeartbeat(Beat beat)
{
    auto self = shared_from_this();
    asio::co_spawn(
        m_io, [self, beat] { return self->HeartbeatLoop(beat); }, asio::detached);
}

awaitable<void> Channel::HeartbeatLoop(Beat beat)
{
    auto self = shared_from_this();
    while (!m_closed) {
        m_beat.expires_after(beat.tick);
        asio::error_code ec;
        co_await m_beat.async_wait(asio::redirect_error(use_awaitable, ec));
        if (m_closed)
            break;
        const auto now = Clock::now();
        if (!OnTick(now))
            break;
        if (now - m_lastIn >= beat.silence) {
            OnSilent();
            Close("heartbeat lost");
            break;
        }
        // Queued frames will show the peer that this side is alive, so a heartbeat is added only
        // when nothing waits.
        if (MayBeat() && now - m_lastOut >= beat.idle && m_queue.empty())
            Send(kHeartbeat, {});
    }
}

}  // namespace Wirefold2::wire
