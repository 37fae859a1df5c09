// Test helpers: a real platform-server process on ephemeral loopback ports,
// a recorder of the clients' notifications, and a raw frame connection.
#pragma once

#include <netinet/in.h>
#include <sys/types.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Linkhaven25/Messages.h"
#include "win32/WinTypes.h"

namespace nettest {

// A fresh temporary folder, removed by the destructor.
struct TempDir {
    TempDir();
    ~TempDir();
    std::string path;
};

sockaddr_in Loopback(int port);

inline constexpr const char *kTlsOnly = "harness:tls-only";

class ServerProcess {
public:
    // Starts platform-server --demo with a store in a temporary folder plus
    // `extra` arguments and waits (10 s at most) until it reports its ports.
    // Its game servers take ephemeral ports; the server also accepts plain
    // TCP (for the raw connections). The clients of this process verify its
    // certificate through WIREFOLD2_TRUST_FILE, a bundle of every server the
    // process started.
    explicit ServerProcess(std::vector<std::string> extra = {}, std::string configText = {});
    ~ServerProcess();
    bool Ok() const { return m_pid > 0 && mainPort > 0; }
    sockaddr_in Address() const;  // the main port, network byte order
    // SIGTERM and wait (5 s at most); returns the exit status or -1.
    int Stop();
    std::string Stderr() const;   // what the server logged so far
    pid_t Pid() const { return m_pid; }

    // The port of a game server of the tree (by node id), 0 when none.
    int GamePort(int nodeId) const;
    sockaddr_in GameAddress(int nodeId) const { return Loopback(GamePort(nodeId)); }

    int mainPort = 0, webPort = 0, websPort = 0;
    std::map<int, int> gamePorts;
    std::string trustFile;  // the server's certificate (also added to the process's trust bundle)
    TempDir dir;

private:
    pid_t m_pid = -1;
    int m_out = -1;
};

struct Event {
    HWND hwnd;
    UINT msg;
    WPARAM code;
    LPARAM value;
};

// Installs itself as the library's notification sink for its lifetime.
class Recorder {
public:
    Recorder();
    ~Recorder();
    // Waits (5 s by default) for the next event of `code` for `hwnd`, taking
    // it and every earlier event of that window off the list.
    std::optional<Event> WaitFor(HWND hwnd, WPARAM code, int ms = 5000);
    // True when an event of `code` for `hwnd` is waiting (no wait).
    bool Has(HWND hwnd, WPARAM code);
    void Clear();

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::deque<Event> m_events;
};

// A raw connection speaking frames, for the tests that misbehave on purpose.
class RawConnection {
public:
    explicit RawConnection(int port);
    ~RawConnection();
    bool Ok() const { return m_fd >= 0; }
    bool SendBytes(const std::vector<std::uint8_t> &bytes);
    bool SendFrame(std::uint16_t type, const Wirefold2::wire::Payload &payload);
    // Next frame within ms, or nothing (closed, time-out, broken).
    std::optional<Wirefold2::wire::Frame> Read(int ms = 5000);
    // True when the server closed the connection within ms.
    bool ClosedWithin(int ms);
    bool Handshake(std::uint16_t role = Wirefold2::wire::kRoleMainClient, const std::string &credential = {});

private:
    int m_fd = -1;
    Wirefold2::wire::FrameDecoder m_decoder;
    std::vector<std::uint8_t> m_pending;  // received, not yet taken by the decoder
};

sockaddr_in Loopback(int port);
HWND Window(int n);
std::string ServerPath();
bool HaveProgram(const char *path);

}  // namespace nettest
