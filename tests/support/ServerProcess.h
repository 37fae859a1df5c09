// A real platform-server process for the tests: --demo data, a store in a
// temporary folder, ephemeral loopback ports and a trust file that the
// clients of the test process verify its certificate with.
#pragma once

#include <netinet/in.h>
#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempFolder.h"

namespace halltest {

// Loopback address and port, network byte order.
sockaddr_in Loopback(int port);
// A loopback port the kernel just gave out and nobody holds (0 when none).
int FreePort();
// True when something accepts TCP connections on the loopback port.
bool Accepts(int port);
// The platform-server program of this build.
std::string ServerPath();
bool HaveProgram(const char *path);

// A marker for ServerProcess's `extra` arguments (not a server option):
// leave plain TCP off, so the server speaks TLS only.
inline constexpr const char *kTlsOnly = "harness:tls-only";
// Another marker: "harness:program=<path>" runs the server program at <path>
// (a copy in a folder of its own: a demo without the program folder's demo
// downloads beside it).
inline constexpr const char *kProgramPrefix = "harness:program=";

// A configuration file's text that makes the server's password checks cheap,
// for the tests that log in often (the demo's own cost is a real one).
inline constexpr const char *kFastHashes = "[server]\nhash_memlimit_kib = 8192\nhash_opslimit = 1\n";

class ServerProcess {
public:
    // Starts platform-server --demo with a store in a temporary folder plus
    // `extra` arguments (and `configText` as its configuration file, when
    // given) and waits (20 s at most) until it reports its ports. Its game
    // servers and both web ports (plain and HTTPS) take ephemeral ports;
    // the server also accepts plain TCP unless kTlsOnly is given. The
    // clients of this process verify its certificate through
    // WIREFOLD2_TRUST_FILE, a bundle of every server the process started.
    explicit ServerProcess(std::vector<std::string> extra = {}, std::string configText = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    bool Ok() const { return m_child && m_child->Started() && mainPort > 0; }
    sockaddr_in Address() const;  // the main port, network byte order
    // SIGTERM and wait (5 s at most); returns the exit status or -1.
    int Stop();
    std::string Stderr() const;  // what the server logged so far
    pid_t Pid() const { return m_child ? m_child->Pid() : -1; }

    // The port of a game server of the tree (by node id), 0 when none.
    int GamePort(int nodeId) const;
    sockaddr_in GameAddress(int nodeId) const { return Loopback(GamePort(nodeId)); }

    int mainPort = 0, webPort = 0, websPort = 0;
    std::map<int, int> gamePorts;
    std::string trustFile;  // the server's certificate (also added to the process's trust bundle)
    TempFolder dir;

private:
    std::unique_ptr<ChildProcess> m_child;
};

}  // namespace halltest
