/*
 * Starts a real server as a child process and gives tests two ways to observe it: the events that
 * clients post, and a bare socket that speaks frames. ServerProcess lets the server choose its
 * ports, reads them from its output and adds its certificate to a file that an environment
 * variable names for the clients. Recorder installs itself as the notify sink, keeps posted events
 * in order and lets a test wait for one by window and code. RawConnection sends and reads single
 * frames, so a test can also send malformed ones.
 */
#include "Harness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Linkhaven25/NetSettings.h"

extern char **environ;

namespace nettest {

using Clock = std::chrono::steady_clock;

TempDir::TempDir()
{
    // mkdtemp writes the chosen name into this array, so it cannot be a literal. On failure the
    // path is the shared /tmp, which the destructor must leave alone.
    char tmpl[] = "/tmp/nettest-XXXXXX";
    path = mkdtemp(tmpl) ? tmpl : "/tmp";
}

TempDir::~TempDir()
{
    std::error_code ec;
    if (path != "/tmp")
        std::filesystem::remove_all(path, ec);
}

std::string ServerPath() { return PLATFORM_SERVER_PATH; }

bool HaveProgram(const char *path) { return access(path, X_OK) == 0; }

sockaddr_in Loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

HWND Window(int n) { return reinterpret_cast<HWND>(static_cast<intptr_t>(n)); }

ServerProcess::ServerProcess(std::vector<std::string> extra, std::string configText)
{
    trustFile = dir.path + "/trust.pem";
    std::vector<std::string> args = {ServerPath(), "--demo", "--store", dir.path + "/store.db", "--port", "0",
                                     "--web-port", "0", "--web-root", dir.path + "/web", "--trust-out", trustFile,
                                     "--ephemeral-game-ports"};
    // kTlsOnly (a harness marker, not a server option) leaves plain TCP off.
    bool plain = true;
    for (auto it = extra.begin(); it != extra.end();)
        if (*it == kTlsOnly) {
            plain = false;
            it = extra.erase(it);
        } else {
            ++it;
        }
    if (plain)
        args.push_back("--allow-plain");
    if (!configText.empty()) {
        std::ofstream(dir.path + "/server.conf") << configText;
        args.push_back("--config");
        args.push_back(dir.path + "/server.conf");
    }
    args.insert(args.end(), extra.begin(), extra.end());
    // argv points into the strings of args, so args must not change before posix_spawn; the null
    // entry ends the list.
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy that adddup2 makes as
    // descriptor 1 does not carry the flag.
    if (pipe2(out, O_CLOEXEC) != 0)
        return;
    const std::string errPath = dir.path + "/stderr.log";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&m_pid, argv[0], &fa, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    // With the parent's write end shut, read returns 0 as soon as the server dies. Left open, a
    // server that failed early would cost the full 20 seconds.
    close(out[1]);
    m_out = out[0];
    if (m_pid <= 0)
        return;
    // Read "main-port N" ... "ready".
    std::string text;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline && text.find("ready\n") == std::string::npos) {
        pollfd p{m_out, POLLIN, 0};
        if (poll(&p, 1, 200) > 0) {
            char buf[256];
            const ssize_t n = read(m_out, buf, sizeof buf);
            if (n <= 0)
                break;
            text.append(buf, static_cast<size_t>(n));
        }
    }
    std::istringstream s(text);
    std::string key;
    int value;
    while (s >> key) {
        if (key == "ready")
            break;
        s >> value;
        // This key has two numbers: "game-port 4 41234" puts 41234 in gamePorts[4]. The other keys
        // have one.
        if (key == "game-port") {
            int port = 0;
            s >> port;
            gamePorts[value] = port;
            continue;
        }
        if (key == "main-port") mainPort = value;
        else if (key == "web-port") webPort = value;
        else if (key == "webs-port") websPort = value;
    }
    if (text.find("ready\n") == std::string::npos) {
        mainPort = 0;
        return;
    }
    // One bundle per test process: every server's certificate is trusted.
    static const std::string bundle = "/tmp/nettest-trust-" + std::to_string(getpid()) + ".pem";
    // Registered after `bundle` is built, so at exit the handler runs before that string is
    // destroyed.
    static const bool cleanup = [] {
        std::atexit([] { unlink(bundle.c_str()); });
        return true;
    }();
    (void)cleanup;
    std::ifstream in(trustFile, std::ios::binary);
    std::stringstream pem;
    pem << in.rdbuf();
    // Appended, not replaced, so the certificates of servers started earlier in this process stay
    // in the file.
    std::ofstream(bundle, std::ios::binary | std::ios::app) << pem.str();
    setenv("WIREFOLD2_TRUST_FILE", bundle.c_str(), 1);
}

int ServerProcess::GamePort(int nodeId) const
{
    auto it = gamePorts.find(nodeId);
    return it == gamePorts.end() ? 0 : it->second;
}

ServerProcess::~ServerProcess()
{
    if (m_pid > 0 && Stop() < 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0)
        close(m_out);
}

// Returns the exit status, 128 plus the signal number if a signal ended the server (143 for
// SIGTERM, 15), or -1 when there is nothing to stop or SIGKILL was needed after five seconds.
// m_pid becomes -1 once the child is reaped, because the system may reuse its number.
int ServerProcess::Stop()
{
    if (m_pid <= 0)
        return -1;
    kill(m_pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        int status = 0;
        const pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    return -1;
}

std::string ServerProcess::Stderr() const
{
    std::ifstream in(dir.path + "/stderr.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

sockaddr_in ServerProcess::Address() const { return Loopback(mainPort); }

// The sink captures `this`, so the destructor has to take it out. Events are stored under m_lock,
// which WaitFor gives up while it sleeps.
Recorder::Recorder()
{
    Wirefold2::SetNotifySink([this](HWND h, UINT m, WPARAM c, LPARAM v) {
        std::lock_guard<std::mutex> l(m_lock);
        m_events.push_back({h, m, c, v});
        m_cv.notify_all();
    });
}

Recorder::~Recorder() { Wirefold2::SetNotifySink(nullptr); }

// Takes the first match and drops everything the same window received before it; later events and
// those of other windows stay. With A, B and C queued for one window, waiting for B leaves C, and
// a later wait for A finds nothing old. Waits on one window must therefore follow the order of
// posting. A timeout removes nothing.
std::optional<Event> Recorder::WaitFor(HWND hwnd, WPARAM code, int ms)
{
    std::unique_lock<std::mutex> l(m_lock);
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        for (auto it = m_events.begin(); it != m_events.end(); ++it) {
            if (it->hwnd == hwnd && it->code == code) {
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

// Neither waits nor removes: it answers only for the events still queued at this moment.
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
        // send may take only part of the bytes, hence the offset. MSG_NOSIGNAL makes a closed peer
        // an error return instead of a SIGPIPE that would end the test process.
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

// The decoder is asked before the socket, because one recv can bring several frames; bytes it has
// not taken yet wait in m_pending. Heartbeats are skipped. A timeout, a closed connection and a
// bad frame all give an empty result.
std::optional<Wirefold2::wire::Frame> RawConnection::Read(int ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    Wirefold2::wire::Frame f;
    for (;;) {
        if (!m_pending.empty()) {
            const size_t used = m_decoder.Feed(m_pending.data(), m_pending.size());
            m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(used));
        }
        const auto r = m_decoder.Next(f);
        if (r == Wirefold2::wire::FrameDecoder::Result::kFrame) {
            if (f.type == Wirefold2::wire::kHeartbeat)
                continue;
            return f;
        }
        if (r == Wirefold2::wire::FrameDecoder::Result::kError)
            return std::nullopt;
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

// Throws away what still arrives, since the server may send before it closes. End of stream and a
// receive error both count as closed. The bytes bypass the decoder, so Read cannot be relied on
// afterwards.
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

}  // namespace nettest
