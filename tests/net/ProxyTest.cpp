// The main-server client through real proxies (Debian's dante-server for
// SOCKS4 and SOCKS5, tinyproxy for HTTP CONNECT), and over TLS.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "Harness.h"
#include "Linkhaven25/MainServerClient.h"
#include "Linkhaven25/NetSettings.h"

// Takes MainServerClient through real proxy programs and through TLS to a real platform-server.
// Child starts a helper program, WaitAccepts holds the test until the proxy's port answers, and
// the client then connects and logs in through it; a test whose program is not installed is
// skipped. The proxy tests share one server, while the TLS tests start their own in TLS-only mode.
// Trust file, connect timeout, plain-TCP switch and environment are set for the process and not
// for one client, so the order of those calls decides what the next Init does.
extern char **environ;

using namespace Wirefold2;
using nettest::Window;

namespace {

constexpr UINT kMsg = 0x0400 + 101;
const char *kDanted = "/usr/sbin/danted";
const char *kTinyproxy = "/usr/bin/tinyproxy";
const char *kOpenssl = "/usr/bin/openssl";
const char *kProxyUser = "hallproxy";
const char *kProxyPassword = "hallproxy-pw";

using halltest::Accepts;
using halltest::FreePort;

// A helper program with its output in a log file; killed by the destructor.
class Child {
public:
    // args is taken by value because argv borrows the strings' buffers, which must live until
    // posix_spawn returns. The first one must be a path, as posix_spawn does not search PATH.
    Child(std::vector<std::string> args, const std::string &log)
    {
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // Both outputs are opened in append mode, so stdout, stderr and a second run with the same
        // log, as with the two openssl runs, do not overwrite one another.
        posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        // posix_spawn reports an error through its return value; -1 then marks that there is no
        // child, and the destructor has nothing to stop.
        if (posix_spawn(&m_pid, argv[0], &fa, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    // Asks with SIGTERM, polls up to 100 times at 20 ms, about 2 s, and then uses SIGKILL. The
    // last waitpid blocks until the child is reaped, so no zombie stays behind.
    ~Child()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    // Runs to its end (bounded); the exit status or -1.
    int Wait(int ms)
    {
        for (int waited = 0; waited < ms; waited += 20) {
            int st = 0;
            if (waitpid(m_pid, &st, WNOHANG) == m_pid) {
                // The child is reaped, so its pid may be given to another process; -1 keeps the
                // destructor from signalling it.
                m_pid = -1;
                return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // On a time-out the child is still running and m_pid is kept, so that the destructor ends
        // it.
        return -1;
    }
    bool Running() const { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }

private:
    pid_t m_pid = -1;
};

// Polls up to 250 times with 20 ms between, about 5 s plus the probes, and gives up early when the
// program has exited, for instance over a bad configuration.
bool WaitAccepts(int port, const Child &c)
{
    for (int i = 0; i < 250; ++i) {
        if (Accepts(port))
            return true;
        if (!c.Running())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class ProxyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("WIREFOLD2_QUIET", "1", 1);
        s_server = new nettest::ServerProcess({"--quiet"});
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_server && s_server->Ok()); }

    // Connects through the proxy and logs in: the whole path works.
    void ConnectAndLogin(DWORD type, int proxyPort, const char *user, const char *password, int window)
    {
        MainServerClient c(Window(window), kMsg);
        const sockaddr_in server = s_server->Address();
        const sockaddr_in proxy = nettest::Loopback(proxyPort);
        // A return of 0 is just the first step: the login and the 12 nodes of the tree show that
        // data passes the proxy in both directions.
        ASSERT_EQ(0, c.Init(nullptr, &server, type, &proxy, user, password));
        ASSERT_TRUE(rec.WaitFor(Window(window), MSC_CONNECTED));
        c.Login_nonencode(1, "player1", "123456", 0);
        ASSERT_TRUE(rec.WaitFor(Window(window), MSC_LOGIN_OK));
        ASSERT_TRUE(rec.WaitFor(Window(window), MSC_SERVER_TREE));
        EXPECT_EQ(12, c.GetList()->GetCount());
    }

    // Writes one of two danted configurations and returns its path; userAuth picks the file name
    // and the SOCKS method. The rules let loopback clients connect to loopback targets alone.
    std::string DanteConfig(int port, bool userAuth)
    {
        const std::string path = dir.path + (userAuth ? "/danted-auth.conf" : "/danted.conf");
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before danted is started with it.
        std::ofstream(path) << "logoutput: " << dir.path << "/danted.log\n"
                            << "internal: 127.0.0.1 port = " << port << "\n"
                            << "external: 127.0.0.1\n"
                            << "clientmethod: none\n"
                            << "socksmethod: " << (userAuth ? "username" : "none") << "\n"
                            << "user.privileged: root\nuser.unprivileged: nobody\n"
                            << "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
                            << "socks pass { from: 127.0.0.0/8 to: 127.0.0.0/8 command: connect }\n";
        return path;
    }

    nettest::Recorder rec;
    nettest::TempFolder dir;
    static nettest::ServerProcess *s_server;
};
nettest::ServerProcess *ProxyTest::s_server = nullptr;

TEST_F(ProxyTest, Socks4AndSocks5WithoutAuthentication)
{
    if (!nettest::HaveProgram(kDanted))
        GTEST_SKIP() << kDanted << " is missing (Debian package dante-server; scripts/setup installs it)";
    const int port = FreePort();
    Child dante({kDanted, "-f", DanteConfig(port, false), "-N", "1", "-p", dir.path + "/danted.pid"},
                dir.path + "/danted.out");
    ASSERT_TRUE(WaitAccepts(port, dante)) << "danted did not start";
    // One danted serves both versions on the same port; the client's proxy type decides which
    // protocol it speaks.
    ConnectAndLogin(PROXY_SOCKS4, port, nullptr, nullptr, 1);
    ConnectAndLogin(PROXY_SOCKS5, port, nullptr, nullptr, 2);
}

TEST_F(ProxyTest, Socks5WithUserAndPassword)
{
    if (!nettest::HaveProgram(kDanted))
        GTEST_SKIP() << kDanted << " is missing (Debian package dante-server; scripts/setup installs it)";
    // The username method needs an account on the system itself. Root creates it below; other
    // users can run the test just when it exists already.
    if (getuid() != 0 && system("id hallproxy >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "the SOCKS5 user test needs the system user " << kProxyUser
                     << " (run tests/net/proxy-user.sh as root once)";
    if (getuid() == 0) {
        Child setup({std::string(NET_TEST_DIR "/proxy-user.sh"), kProxyUser, kProxyPassword}, dir.path + "/user.log");
        ASSERT_EQ(0, setup.Wait(10000)) << "could not create the proxy user";
    }
    const int port = FreePort();
    Child dante({kDanted, "-f", DanteConfig(port, true), "-N", "1", "-p", dir.path + "/danted-auth.pid"},
                dir.path + "/danted-auth.out");
    ASSERT_TRUE(WaitAccepts(port, dante)) << "danted did not start";
    ConnectAndLogin(PROXY_SOCKS5, port, kProxyUser, kProxyPassword, 3);

    // A wrong password is refused by the proxy: Init fails, and the client is reusable.
    MainServerClient c(Window(4), kMsg);
    const sockaddr_in server = s_server->Address();
    const sockaddr_in proxy = nettest::Loopback(port);
    EXPECT_NE(0, c.Init(nullptr, &server, PROXY_SOCKS5, &proxy, kProxyUser, "wrong"));
    // This configuration accepts the username method alone, so an Init without credentials fails
    // too.
    EXPECT_NE(0, c.Init(nullptr, &server, PROXY_SOCKS5, &proxy, nullptr, nullptr));
    EXPECT_EQ(0, c.Init(nullptr, &server, PROXY_SOCKS5, &proxy, kProxyUser, kProxyPassword));
}

TEST_F(ProxyTest, HttpConnectThroughTinyproxyAndTheSystemProxy)
{
    if (!nettest::HaveProgram(kTinyproxy))
        GTEST_SKIP() << kTinyproxy << " is missing (Debian package tinyproxy; scripts/setup installs it)";
    const int port = FreePort();
    const std::string conf = dir.path + "/tinyproxy.conf";
    // ConnectPort limits CONNECT to the server's main port, which the last check of this test
    // relies on.
    std::ofstream(conf) << "Port " << port << "\nListen 127.0.0.1\nTimeout 30\nAllow 127.0.0.1\n"
                        << "MaxClients 16\nLogLevel Warning\nUser nobody\nGroup nogroup\n"
                        << "PidFile \"" << dir.path << "/tinyproxy.pid\"\n"
                        << "ConnectPort " << s_server->mainPort << "\n";
    // With -d tinyproxy stays in the foreground, so the pid held by Child is the proxy itself, and
    // Running and the destructor act on it.
    Child proxy({kTinyproxy, "-d", "-c", conf}, dir.path + "/tinyproxy.out");
    ASSERT_TRUE(WaitAccepts(port, proxy)) << "tinyproxy did not start";
    ConnectAndLogin(PROXY_HTTP, port, nullptr, nullptr, 5);

    // Type 4 takes the proxy from the environment.
    const std::string url = "http://127.0.0.1:" + std::to_string(port);
    setenv("https_proxy", url.c_str(), 1);
    MainServerClient c(Window(6), kMsg);
    const sockaddr_in server = s_server->Address();
    // No proxy address is passed; it comes from https_proxy, which is removed right after this
    // call so that later tests do not pick it up.
    EXPECT_EQ(0, c.Init(nullptr, &server, PROXY_SYSTEM, nullptr, nullptr, nullptr));
    unsetenv("https_proxy");
    // A port tinyproxy does not allow is refused.
    const sockaddr_in other = nettest::Loopback(s_server->webPort);
    const sockaddr_in p = nettest::Loopback(port);
    EXPECT_NE(0, c.Init(nullptr, &other, PROXY_HTTP, &p, nullptr, nullptr));
}

class TlsTest : public ::testing::Test {
protected:
    bool MakeCert(const std::string &name)
    {
        Child c({kOpenssl, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                 "-keyout", dir.path + "/" + name + ".key", "-out", dir.path + "/" + name + ".pem", "-days", "2",
                 "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
                dir.path + "/openssl.log");
        return c.Wait(20000) == 0;
    }
    nettest::TempFolder dir;
    nettest::Recorder rec;
};

TEST_F(TlsTest, TrustedCertificateConnectsAndAnUntrustedOneIsRefused)
{
    if (!nettest::HaveProgram(kOpenssl))
        GTEST_SKIP() << kOpenssl << " is missing (Debian package openssl)";
    setenv("WIREFOLD2_QUIET", "1", 1);
    ASSERT_TRUE(MakeCert("server"));
    ASSERT_TRUE(MakeCert("other"));
    nettest::ServerProcess server({"--quiet", nettest::kTlsOnly, "--tls-cert", dir.path + "/server.pem", "--tls-key",
                                   dir.path + "/server.key", "--webs-port", "0"});
    ASSERT_TRUE(server.Ok());
    EXPECT_GT(server.websPort, 0);
    const sockaddr_in a = server.Address();
    MainServerClient c(Window(30), kMsg);

    SetTrustFile((dir.path + "/other.pem").c_str());
    EXPECT_NE(0, c.Init(nullptr, &a, PROXY_NONE, nullptr, nullptr, nullptr));
    EXPECT_FALSE(rec.Has(Window(30), MSC_CONNECTED));

    SetTrustFile((dir.path + "/server.pem").c_str());
    ASSERT_EQ(0, c.Init(nullptr, &a, PROXY_NONE, nullptr, nullptr, nullptr));
    c.Login_nonencode(1, "player1", "123456", 0);
    EXPECT_TRUE(rec.WaitFor(Window(30), MSC_LOGIN_OK));

    // Without a trust file the system's store decides: it does not know this certificate.
    SetTrustFile(nullptr);
    // The harness lists its servers' certificates in the bundle this variable names, so both
    // sources have to go before the system's store is the one that decides.
    unsetenv("WIREFOLD2_TRUST_FILE");
    // Limits the two attempts below that are meant to fail; 0 is set again at the end.
    SetConnectTimeout(2000);
    EXPECT_NE(0, c.Init(nullptr, &a, PROXY_NONE, nullptr, nullptr, nullptr));
    // Plain TCP on our side: the server does not talk to us.
    SetAllowPlainTcp(true);
    EXPECT_NE(0, c.Init(nullptr, &a, PROXY_NONE, nullptr, nullptr, nullptr));
    SetAllowPlainTcp(false);
    SetConnectTimeout(0);
}

TEST_F(TlsTest, WithoutACertificateTheServerMakesOneAndWritesTheTrustFile)
{
    setenv("WIREFOLD2_QUIET", "1", 1);
    nettest::ServerProcess server({"--quiet", nettest::kTlsOnly});
    ASSERT_TRUE(server.Ok());
    // Its own certificate and key in its data folder, the certificate as the trust file.
    EXPECT_EQ(0, access((server.dir.path + "/server-cert.pem").c_str(), R_OK));
    EXPECT_EQ(0, access((server.dir.path + "/server-key.pem").c_str(), R_OK));
    struct stat st {};
    ASSERT_EQ(0, stat((server.dir.path + "/server-key.pem").c_str(), &st));
    // The mask drops the file type bits; 0600 leaves the private key readable and writable for its
    // owner alone.
    EXPECT_EQ(0600u, st.st_mode & 0777);
    // The trust file has to be set before Init, which is when the server's certificate is checked.
    SetTrustFile(server.trustFile.c_str());
    const sockaddr_in a = server.Address();
    MainServerClient c(Window(31), kMsg);
    ASSERT_EQ(0, c.Init(nullptr, &a, PROXY_NONE, nullptr, nullptr, nullptr));
    c.Login_nonencode(1, "player1", "123456", 0);
    EXPECT_TRUE(rec.WaitFor(Window(31), MSC_LOGIN_OK));
    // A plain Hello is not answered on a port that speaks TLS only.
    nettest::RawConnection raw(server.mainPort);
    EXPECT_FALSE(raw.Handshake());
    SetTrustFile(nullptr);
}

}  // namespace
