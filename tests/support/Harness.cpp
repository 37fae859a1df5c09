/*
 * Gives tests both ends of the protocol: Recorder collects the notifications the library sends to
 * its windows, and RawConnection talks to a server in single frames or loose bytes. The sink fills
 * m_events under m_lock and wakes WaitFor, which searches the list again. RawConnection keeps
 * received bytes in m_pending until the decoder takes them, so what follows one frame is there for
 * the next Read.
 */
#include "Harness.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "Linkhaven25/NetSettings.h"

namespace nettest {

using Clock = std::chrono::steady_clock;

HWND Window(int n) { return reinterpret_cast<HWND>(static_cast<intptr_t>(n)); }

Recorder::Recorder()
{
    // The sink holds a bare pointer to this object, so the destructor has to take it out again.
    // There is one sink: a second Recorder would replace the first one's.
    Wirefold2::SetNotifySink([this](HWND h, UINT m, WPARAM c, LPARAM v) {
        std::lock_guard<std::mutex> l(m_lock);
        m_events.push_back({h, m, c, v});
        m_cv.notify_all();
    });
}

Recorder::~Recorder() { Wirefold2::SetNotifySink(nullptr); }

std::optional<Event> Recorder::WaitFor(HWND hwnd, WPARAM code, int ms)
{
    std::unique_lock<std::mutex> l(m_lock);
    // Set once, so that events for other windows, which also wake this wait, do not lengthen it.
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        for (auto it = m_events.begin(); it != m_events.end(); ++it) {
            if (it->hwnd == hwnd && it->code == code) {
                // Copied out before the swap, which takes the list that the iterator points into
                // away. With events 1:A, 2:B, 1:C, 1:D, waiting for C in window 1 leaves 2:B and
                // 1:D.
                Event e = *it;
                // Drop this window's earlier events with it.
                std::deque<Event> rest;
                for (auto j = m_events.begin(); j != m_events.end(); ++j)
                    if (j > it || j->hwnd != hwnd)
                        rest.push_back(*j);
                m_events.swap(rest);
                return e;
            }
        }
        if (m_cv.wait_until(l, deadline) == std::cv_status::timeout)
            return std::nullopt;
    }
}

bool Recorder::Has(HWND hwnd, WPARAM code)
{
    std::lock_guard<std::mutex> l(m_lock);
    for (const auto &e : m_events)
        if (e.hwnd == hwnd && e.code == code)
            return true;
    return false;
}

void Recorder::Clear()
{
    std::lock_guard<std::mutex> l(m_lock);
    m_events.clear();
}

RawConnection::RawConnection(int port)
{
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = Loopback(port);
    if (m_fd >= 0 && connect(m_fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0) {
        close(m_fd);
        m_fd = -1;
    }
}

RawConnection::~RawConnection()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool RawConnection::SendBytes(const std::vector<std::uint8_t> &bytes)
{
    size_t off = 0;
    while (off < bytes.size()) {
        // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the server into an error return; SIGPIPE would end the test program.
        const ssize_t n = send(m_fd, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        off += static_cast<size_t>(n);
    }
    return true;
}

bool RawConnection::SendFrame(std::uint16_t type, const Wirefold2::wire::Payload &payload)
{
    std::vector<std::uint8_t> out;
    Wirefold2::wire::AppendFrame(out, type, payload);
    return SendBytes(out);
}

std::optional<Wirefold2::wire::Frame> RawConnection::Read(int ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    Wirefold2::wire::Frame f;
    for (;;) {
        // The decoder may take less than it is offered, so only the used bytes are erased and the
        // rest is offered again in the next round.
        if (!m_pending.empty()) {
            const size_t used = m_decoder.Feed(m_pending.data(), m_pending.size());
            m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(used));
        }
        const auto r = m_decoder.Next(f);
        if (r == Wirefold2::wire::FrameDecoder::Result::kFrame) {
            // Heartbeats may come at any moment and are passed over, without giving the wait more
            // time.
            if (f.type == Wirefold2::wire::kHeartbeat)
                continue;
            return f;
        }
        if (r == Wirefold2::wire::FrameDecoder::Result::kError)
            return std::nullopt;
        // The time is checked only after decoding: Read(0) still returns a frame that was received
        // earlier, but does not look at the socket.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return std::nullopt;
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0)
            return std::nullopt;
        std::uint8_t buf[4096];
        const ssize_t n = recv(m_fd, buf, sizeof buf, 0);
        if (n <= 0)
            return std::nullopt;
        m_pending.insert(m_pending.end(), buf, buf + n);
    }
}

// Reads and throws away whatever still arrives, past the decoder, so a later Read would miss those
// frames. A connection reset counts as closed too.
bool RawConnection::ClosedWithin(int ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0)
            return false;
        std::uint8_t buf[4096];
        const ssize_t n = recv(m_fd, buf, sizeof buf, 0);
        if (n <= 0)
            return true;
    }
}

// The first frame other than a heartbeat decides; if it is not kHelloOk, it is consumed and its
// content is lost to the caller.
bool RawConnection::Handshake(std::uint16_t role, const std::string &credential)
{
    Wirefold2::wire::Hello h;
    h.role = role;
    h.credential = credential;
    if (!SendFrame(Wirefold2::wire::kHello, h.Encode()))
        return false;
    auto f = Read();
    return f && f->type == Wirefold2::wire::kHelloOk;
}

// True means only that the bytes were handed to the socket; the server's answer is left for the
// caller to Read.
bool RawConnection::SendLogin(const std::string &name, const std::string &password)
{
    Wirefold2::wire::Login l;
    l.kind = 1;
    l.name = name;
    l.password = password;
    return SendFrame(Wirefold2::wire::kLogin, l.Encode());
}

}  // namespace nettest
