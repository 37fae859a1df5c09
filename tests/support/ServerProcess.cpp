#include "ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char **environ;

namespace halltest {

using Clock = std::chrono::steady_clock;

TempDir::TempDir()
{
    char tmpl[] = "/tmp/halltest-XXXXXX";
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
    std::vector<std::string> args = {ServerPath(), "--demo", "--store", dir.path + "/store.db", "--port", "0",
                                     "--web-port", "0", "--web-root", dir.path + "/web", "--trust-out", trustFile,
                                     "--ephemeral-game-ports"};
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
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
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
    close(out[1]);
    m_out = out[0];
    if (m_pid <= 0)
        return;
    // The server reports "main-port N", "web-port N", "webs-port N",
    // "game-port ID N" ... and then "ready".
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
    static const std::string bundle = "/tmp/halltest-trust-" + std::to_string(getpid()) + ".pem";
    static const bool cleanup = [] {
        std::atexit([] { unlink(bundle.c_str()); });
        return true;
    }();
    (void)cleanup;
    std::ifstream in(trustFile, std::ios::binary);
    std::stringstream pem;
    pem << in.rdbuf();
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
    // Stop kills and reaps a server that does not end on SIGTERM; after it
    // m_pid is -1, which must never reach kill() (kill(-1) signals every
    // process the user may signal).
    if (m_pid > 0)
        Stop();
    if (m_out >= 0)
        close(m_out);
}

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

}  // namespace halltest
