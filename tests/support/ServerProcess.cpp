/*
 * Starts a server as a child process, learns its ports from what it prints and makes its
 * certificate known to the clients of this process. The constructor does all of this in order:
 * build the arguments, wait for "ready", parse the ports, then extend the trust bundle. An early
 * return leaves mainPort at 0, which is how Ok() tells a failed start. The socket helpers work on
 * loopback addresses alone and keep no state.
 */
#include "ServerProcess.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace halltest {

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

// Binds to port 0 so that the kernel picks a port, then reads the choice back with getsockname.
// The socket is closed before returning, so nothing reserves the port afterwards.
int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(0);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// The probe is a real connection that is closed at once, so the listener sees a client come and
// go.
bool Accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = Loopback(port);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

ServerProcess::ServerProcess(std::vector<std::string> extra, std::string configText)
{
    trustFile = dir.path + "/trust.pem";
    std::vector<std::string> args = {ServerPath(),
                                     "--demo",
                                     "--store",
                                     dir.path + "/store.db",
                                     "--port",
                                     "0",
                                     "--web-port",
                                     "0",
                                     "--webs-port",
                                     "0",
                                     "--web-root",
                                     dir.path + "/web",
                                     "--trust-out",
                                     trustFile,
                                     "--ephemeral-game-ports"};
    bool plain = true;
    // Takes the harness markers out of `extra`, since the rest goes to the server as it is. erase
    // returns the next element, so the iterator advances by hand only when nothing was erased. For
    // example "harness:program=/x/srv" makes args[0] "/x/srv" and disappears from the list.
    for (auto it = extra.begin(); it != extra.end();)
        if (*it == kTlsOnly) {
            plain = false;
            it = extra.erase(it);
        } else if (it->rfind(kProgramPrefix, 0) == 0) {
            args[0] = it->substr(std::string(kProgramPrefix).size());
            it = extra.erase(it);
        } else {
            ++it;
        }
    if (plain)
        args.push_back("--allow-plain");
    if (!configText.empty()) {
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the server starts.
        std::ofstream(dir.path + "/server.conf") << configText;
        args.push_back("--config");
        args.push_back(dir.path + "/server.conf");
    }
    args.insert(args.end(), extra.begin(), extra.end());

    m_child = std::make_unique<ChildProcess>(args, std::string(), dir.path + "/stderr.log");
    if (!m_child->Started())
        return;
    // The server reports "main-port N", "web-port N", "webs-port N",
    // "game-port ID N" ... and then "ready".
    const auto ready = [](const std::string &out) { return out.find("ready\n") != std::string::npos; };
    if (!m_child->WaitForOutput(ready, 20000))
        return;  // no ports: not Ok()
    std::istringstream s(m_child->Output());
    std::string key;
    int value;
    while (s >> key) {
        if (key == "ready")
            break;
        // Every key before "ready" is followed by a number, and a game port by two: "game-port 12
        // 40001" reads value 12, then port 40001, and stores gamePorts[12] = 40001. Text that is
        // not a number fails the stream and ends the loop.
        s >> value;
        if (key == "game-port") {
            int port = 0;
            s >> port;
            gamePorts[value] = port;
            continue;
        }
        if (key == "main-port")
            mainPort = value;
        else if (key == "web-port")
            webPort = value;
        else if (key == "webs-port")
            websPort = value;
    }
    // One bundle per test process: every server's certificate is trusted.
    static const std::string bundle = "/tmp/halltest-trust-" + std::to_string(getpid()) + ".pem";
    // A static initialiser runs once, so the exit handler is registered once however many servers
    // start. It is registered after `bundle` is built and therefore runs before that string is
    // destroyed.
    static const bool cleanup = [] {
        std::atexit([] { unlink(bundle.c_str()); });
        return true;
    }();
    (void)cleanup;
    std::ifstream in(trustFile, std::ios::binary);
    std::stringstream pem;
    pem << in.rdbuf();
    // Appending keeps the certificates of servers started earlier in this process.
    std::ofstream(bundle, std::ios::binary | std::ios::app) << pem.str();
    setenv("WIREFOLD2_TRUST_FILE", bundle.c_str(), 1);
}

int ServerProcess::GamePort(int nodeId) const
{
    auto it = gamePorts.find(nodeId);
    return it == gamePorts.end() ? 0 : it->second;
}

// m_child is declared after dir and so is destroyed first: the server's folder is removed only
// after the child object has gone.
ServerProcess::~ServerProcess() = default;  // the child stops a server still running

int ServerProcess::Stop() { return m_child ? m_child->Stop(5000) : -1; }

std::string ServerProcess::Stderr() const
{
    std::ifstream in(dir.path + "/stderr.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

sockaddr_in ServerProcess::Address() const { return Loopback(mainPort); }

}  // namespace halltest
