// Test helpers: a real platform-server process (tests/support), a recorder
// of the clients' notifications, and a raw frame connection.
#pragma once

#include <netinet/in.h>
#include <sys/types.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Linkhaven25/Messages.h"
#include "ServerProcess.h"
#include "win32/WinTypes.h"

namespace nettest {

// The server process and its helpers live in the shared test support.
using halltest::HaveProgram;
using halltest::kFastHashes;
using halltest::kProgramPrefix;
using halltest::kTlsOnly;
using halltest::Loopback;
using halltest::ServerPath;
using halltest::ServerProcess;
using halltest::TempFolder;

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
    // Sends a main-port login of an account with its password.
    bool SendLogin(const std::string &name, const std::string &password);

private:
    int m_fd = -1;
    Wirefold2::wire::FrameDecoder m_decoder;
    std::vector<std::uint8_t> m_pending;  // received, not yet taken by the decoder
};

HWND Window(int n);

}  // namespace nettest
