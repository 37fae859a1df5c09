// The web service of a real platform-server under hostile requests: many
// and overlapping ranges, ranges past the end, NUL bytes in paths, header
// floods, slow senders and many connections from one address. While each
// probe runs the server keeps its memory (VmRSS) within a bound and still
// serves an ordinary download and an ordinary login.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Harness.h"
#include "Linkhaven25/Frames.h"
#include "ProcessStatus.h"

namespace {

using namespace Wirefold2::wire;

// The ordinary client comes from another loopback address than the
// probes, so that the per-address bound of the probes does not hit it.
constexpr const char *kProbeAddress = "127.0.0.1";
constexpr const char *kOrdinaryAddress = "127.0.0.2";
// What the server may grow by while a probe runs (its RSS, KiB); a probe
// that made the server build answers in memory would take hundreds of MiB.
constexpr long kRssGrowthBoundKiB = 48 * 1024;
constexpr int kMaxPerAddress = 8;

long VmRssKiB(pid_t pid) { return halltest::ProcessStatusKiB(pid, "VmRSS"); }

// CPU time the process has used (user and system), in clock ticks.
long CpuTicks(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto paren = stat.rfind(')');
    if (paren == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(paren + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i)  // state ... cmajflt
        fields >> skip;
    long user = 0, system = 0;
    fields >> user >> system;
    return user + system;
}

// The download the probes fetch: 4096 bytes the suite writes over the demo's
// hall-setup.exe in its server's web root, so that every range below has a
// known answer.
std::string DemoSetup()
{
    std::string out;
    for (int i = 0; i < 4096; ++i)
        out += static_cast<char>('A' + (i * 7 + 'h') % 26);
    return out;
}

struct HttpAnswer {
    long status = 0;                             // 0: no answer (the transfer failed)
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    long connects = 0;  // new connections the transfer opened
    std::string Header(const std::string &name) const
    {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

// One libcurl handle: a client that keeps its connection between requests.
class HttpClient {
public:
    explicit HttpClient(const char *from = kOrdinaryAddress, std::string trust = {}) : m_from(from), m_trust(trust)
    {
        m_curl = curl_easy_init();
    }
    ~HttpClient() { curl_easy_cleanup(m_curl); }
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    HttpAnswer Get(const std::string &url, const std::string &range = {})
    {
        HttpAnswer a;
        curl_easy_setopt(m_curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(m_curl, CURLOPT_PATH_AS_IS, 1L);
        curl_easy_setopt(m_curl, CURLOPT_INTERFACE, m_from.c_str());
        curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, 10L);
        curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_curl, CURLOPT_RANGE, range.empty() ? nullptr : range.c_str());
        if (!m_trust.empty())
            curl_easy_setopt(m_curl, CURLOPT_CAINFO, m_trust.c_str());
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &HttpClient::Body);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &a);
        curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &HttpClient::HeaderLine);
        curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, &a);
        if (curl_easy_perform(m_curl) == CURLE_OK) {
            curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &a.status);
            curl_easy_getinfo(m_curl, CURLINFO_NUM_CONNECTS, &a.connects);
        }
        return a;
    }

private:
    static size_t Body(char *p, size_t size, size_t n, void *user)
    {
        static_cast<HttpAnswer *>(user)->body.append(p, size * n);
        return size * n;
    }
    static size_t HeaderLine(char *p, size_t size, size_t n, void *user)
    {
        const std::string line(p, size * n);
        const auto colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon), value = line.substr(colon + 1);
            for (char &c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            value.erase(0, value.find_first_not_of(' '));
            value.erase(value.find_last_not_of("\r\n ") + 1);
            static_cast<HttpAnswer *>(user)->headers[name] = value;
        }
        return size * n;
    }
    CURL *m_curl = nullptr;
    std::string m_from, m_trust;
};

// A raw TCP connection from the probes' address, for requests that no
// HTTP client sends.
class RawHttp {
public:
    explicit RawHttp(int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, kProbeAddress, &from.sin_addr);
        const sockaddr_in to = nettest::Loopback(port);
        // A send the server never reads fails after 10 s instead of hanging.
        const timeval limit{10, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        if (::bind(m_fd, reinterpret_cast<const sockaddr *>(&from), sizeof from) != 0 ||
            ::connect(m_fd, reinterpret_cast<const sockaddr *>(&to), sizeof to) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~RawHttp()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RawHttp(const RawHttp &) = delete;
    RawHttp &operator=(const RawHttp &) = delete;
    bool Ok() const { return m_fd >= 0; }
    // False once the server closed or reset the connection.
    bool Send(const std::string &bytes)
    {
        std::size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            at += static_cast<std::size_t>(n);
        }
        return true;
    }
    // True when the server has closed (or reset) the connection; waits up
    // to ms for it. Whatever the server sent is kept.
    bool Closed(int ms)
    {
        pollfd p{m_fd, POLLIN, 0};
        while (::poll(&p, 1, ms) > 0) {
            char buf[4096];
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n <= 0)
                return true;
            m_received.append(buf, static_cast<std::size_t>(n));
        }
        return false;
    }
    // The status of the server's answer (0 when none came within ms).
    int Status(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (m_received.find("\r\n") == std::string::npos && std::chrono::steady_clock::now() < end)
            if (Closed(50) && m_received.find("\r\n") == std::string::npos)
                break;
        int status = 0;
        if (m_received.rfind("HTTP/1.", 0) == 0 && m_received.size() > 12)
            status = std::atoi(m_received.c_str() + 9);
        return status;
    }

private:
    int m_fd = -1;
    std::string m_received;
};

class WebProbeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        s_server = new nettest::ServerProcess({"--quiet", "--webs-port", "0"},
                                              "[server]\nhash_memlimit_kib = 8192\nhash_opslimit = 1\n"
                                              "web_head_timeout = 1\nweb_max_per_address = " +
                                                  std::to_string(kMaxPerAddress) + "\n");
        if (s_server->Ok()) {
            std::ofstream(s_server->dir.path + "/web/hall-setup.exe", std::ios::binary | std::ios::trunc)
                << DemoSetup();
            // A file large enough that an answer built in memory shows.
            std::ofstream big(s_server->dir.path + "/web/big.bin", std::ios::binary);
            const std::string block(64 * 1024, 'b');
            for (int i = 0; i < 64; ++i)
                big << block;
            std::filesystem::create_directories(s_server->dir.path + "/web/sub");
            std::ofstream(s_server->dir.path + "/web/sub/index.html") << "<p>sub</p>\n";
        }
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
        curl_global_cleanup();
    }
    void SetUp() override { ASSERT_TRUE(s_server && s_server->Ok() && s_server->webPort > 0); }

    static std::string Url(const std::string &path) { return "http://127.0.0.1:" + std::to_string(Port()) + path; }
    static int Port() { return s_server->webPort; }

    // The ordinary traffic that must go on during a probe.
    static void OrdinaryDownload()
    {
        HttpClient http;
        const HttpAnswer a = http.Get(Url("/hall-setup.exe"));
        EXPECT_EQ(200, a.status);
        EXPECT_TRUE(a.body == DemoSetup()) << a.body.size() << " bytes";
    }
    static void OrdinaryLogin()
    {
        nettest::RawConnection c(s_server->mainPort);
        ASSERT_TRUE(c.Handshake());
        ASSERT_TRUE(c.SendLogin("player1", "123456"));
        auto f = c.Read();
        ASSERT_TRUE(f);
        ASSERT_EQ(kLoginAnswer, f->type);
        LoginAnswer a;
        const char *why = nullptr;
        ASSERT_TRUE(a.Decode(f->payload, why)) << why;
        EXPECT_EQ(kLoginOk, a.result);
    }

    // Runs `probe` on its own thread. Once it says its traffic is in
    // flight (`engaged`), this thread downloads and logs in as an ordinary
    // client, then tells the probe (`done`) that it may stop. Meanwhile the
    // server's RSS is sampled; returns its largest growth (KiB).
    struct Probe {
        std::atomic<bool> engaged{false}, done{false};
    };
    static long WhileProbing(const std::function<void(Probe &)> &probe)
    {
        const pid_t pid = s_server->Pid();
        const long before = VmRssKiB(pid);
        std::atomic<long> peak{before};
        std::atomic<bool> finished{false};
        std::thread sampler([&] {
            while (!finished) {
                const long now = VmRssKiB(pid);
                if (now > peak)
                    peak = now;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        Probe p;
        std::thread attacker([&] {
            probe(p);
            p.engaged = true;
        });
        while (!p.engaged)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        OrdinaryDownload();
        OrdinaryLogin();
        p.done = true;
        attacker.join();
        OrdinaryDownload();
        finished = true;
        sampler.join();
        EXPECT_GT(before, 0);
        return peak - before;
    }

    static nettest::ServerProcess *s_server;
};
nettest::ServerProcess *WebProbeTest::s_server = nullptr;

std::string Repeat(const std::string &item, int n, const std::string &sep = ",")
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += (i ? sep : "") + item;
    return out;
}

TEST_F(WebProbeTest, FilesKeepTheirTypesAndTheConnectionStaysOpen)
{
    struct Case {
        const char *path;
        long status;
        const char *type;
    } cases[] = {
        {"/", 200, "text/html"},
        {"/index.html", 200, "text/html"},
        {"/page.htm?site=1&page=2", 200, "text/html"},
        {"/hallpack.zip", 200, "application/zip"},
        {"/hall-setup.exe", 200, "application/octet-stream"},
        {"/game10-setup.exe", 200, "application/octet-stream"},
        {"/no-such-file", 404, ""},
        {"/../store.db", 404, ""},
        {"/%2e%2e/store.db", 404, ""},
        {"/sub/", 200, "text/html"},
        {"/sub", 404, ""},
    };
    HttpClient http;
    for (const auto &t : cases) {
        const HttpAnswer a = http.Get(Url(t.path));
        EXPECT_EQ(t.status, a.status) << t.path;
        if (t.status == 200) {
            EXPECT_EQ(t.type, a.Header("content-type")) << t.path;
        }
    }
    // One connection served every answer.
    EXPECT_EQ(0, http.Get(Url("/hall-setup.exe")).connects);
}

TEST_F(WebProbeTest, RangesAreClampedAndOverlappingOrManyRangesAreRefused)
{
    struct Case {
        const char *name;
        std::string range;
        long status;
        std::string contentRange;  // of a single range or a refusal
        std::size_t first = 0, length = 0;
    } cases[] = {
        {"head", "0-9", 206, "bytes 0-9/4096", 0, 10},
        {"tail from", "4000-", 206, "bytes 4000-4095/4096", 4000, 96},
        {"suffix", "-10", 206, "bytes 4086-4095/4096", 4086, 10},
        {"suffix longer than the file", "-5000", 206, "bytes 0-4095/4096", 0, 4096},
        {"end past the end", "100-9999", 206, "bytes 100-4095/4096", 100, 3996},
        {"start past the end", "5000-", 416, "bytes */4096"},
        {"start at the end", "4096-", 416, "bytes */4096"},
        {"empty suffix", "-0", 416, "bytes */4096"},
        {"reversed", "10-5", 416, "bytes */4096"},
        {"not a range", "abc", 416, "bytes */4096"},
        {"every range past the end", "4096-,5000-6000", 416, "bytes */4096"},
        {"overlapping", "0-99,50-149", 416, "bytes */4096"},
        {"the same range twice", "0-,0-", 416, "bytes */4096"},
        {"nine ranges", "1-1,3-3,5-5,7-7,9-9,11-11,13-13,15-15,17-17", 416, "bytes */4096"},
        {"eight ranges", "1-1,3-3,5-5,7-7,9-9,11-11,13-13,15-15", 206, ""},
    };
    HttpClient http;
    const std::string file = DemoSetup();
    for (const auto &t : cases) {
        const HttpAnswer a = http.Get(Url("/hall-setup.exe"), t.range);
        EXPECT_EQ(t.status, a.status) << t.name;
        EXPECT_EQ(t.contentRange, a.Header("content-range")) << t.name;
        if (t.status == 206 && !t.contentRange.empty())
            EXPECT_TRUE(a.body == file.substr(t.first, t.length)) << t.name;
        else if (t.status == 206)
            EXPECT_EQ(0u, a.Header("content-type").rfind("multipart/byteranges", 0)) << t.name;
        else
            EXPECT_TRUE(a.body.empty()) << t.name;
    }
    // A few separate ranges: one part each, in the order asked for.
    const HttpAnswer a = http.Get(Url("/hall-setup.exe"), "3000-3004,0-1");
    EXPECT_EQ(206, a.status);
    EXPECT_EQ(0u, a.Header("content-type").rfind("multipart/byteranges; boundary=", 0));
    const auto second = a.body.find("Content-Range: bytes 0-1/4096\r\n\r\n" + file.substr(0, 2));
    const auto first = a.body.find("Content-Range: bytes 3000-3004/4096\r\n\r\n" + file.substr(3000, 5));
    EXPECT_NE(std::string::npos, first);
    EXPECT_NE(std::string::npos, second);
    EXPECT_LT(first, second);
}

TEST_F(WebProbeTest, ManyRangesOfALargeFileAreRefusedWithoutBuildingTheAnswer)
{
    const long growth = WhileProbing([](Probe &p) {
        HttpClient http(kProbeAddress);
        for (int round = 0; round < 200 && (round < 3 || !p.done); ++round) {
            for (const std::string &range : {Repeat("0-", 100), Repeat("0-4194303", 50), Repeat("-4194304", 30)}) {
                const HttpAnswer a = http.Get(Url("/big.bin"), range);
                EXPECT_EQ(416, a.status);
                EXPECT_EQ("bytes */4194304", a.Header("content-range"));
            }
            p.engaged = true;
        }
    });
    EXPECT_LT(growth, kRssGrowthBoundKiB);
}

TEST_F(WebProbeTest, APathWithANulByteIsRefused)
{
    const long growth = WhileProbing([](Probe &p) {
        HttpClient http(kProbeAddress);
        for (int round = 0; round < 200 && (round < 3 || !p.done); ++round) {
            for (const char *path : {"/index.html%00.exe", "/hall-setup.exe%00", "/%00", "/index.html%00"}) {
                const HttpAnswer a = http.Get(Url(path));
                EXPECT_EQ(400, a.status) << path;
                EXPECT_TRUE(a.body.empty()) << path;
            }
            p.engaged = true;
        }
    });
    EXPECT_LT(growth, kRssGrowthBoundKiB);
}

TEST_F(WebProbeTest, HeaderFloodsAreRefused)
{
    struct Case {
        const char *name;
        int lines;
        std::size_t valueSize;
        bool exact;  // the server reads it whole: the answer is 431
    } cases[] = {
        {"150 short lines", 150, 1, true},
        {"one line of 64 KiB", 1, 64 * 1024, false},
        {"200,000 lines", 200000, 8, false},
    };
    for (const auto &t : cases) {
        const long growth = WhileProbing([&t](Probe &p) {
            for (int round = 0; round < 50 && (round < 2 || !p.done); ++round) {
                RawHttp c(Port());
                ASSERT_TRUE(c.Ok());
                bool sent = c.Send("GET /hall-setup.exe HTTP/1.1\r\nHost: 127.0.0.1\r\n");
                std::string chunk;
                for (int i = 0; i < t.lines && sent; ++i) {
                    chunk += "X-Flood-" + std::to_string(i) + ": " + std::string(t.valueSize, 'v') + "\r\n";
                    if (chunk.size() >= 64 * 1024 || i + 1 == t.lines) {
                        sent = c.Send(chunk);
                        chunk.clear();
                    }
                    if (i == 1000)
                        p.engaged = true;
                }
                p.engaged = true;
                if (sent)
                    sent = c.Send("\r\n");
                const int status = c.Status(5000);
                // A flood may be cut off (a reset) before its answer is read.
                if (t.exact || status != 0 || sent) {
                    EXPECT_TRUE(status == 431 || (!t.exact && status == 400)) << t.name << ": " << status;
                }
                EXPECT_TRUE(c.Closed(5000)) << t.name;
            }
        });
        EXPECT_LT(growth, kRssGrowthBoundKiB) << t.name;
    }
}

// Forty connections from one address to the HTTP port, each sending one
// header line every 200 ms, and eight to the HTTPS port, each sending one
// byte of a TLS record every 200 ms, for up to 8 s: the server closes every
// one of them (those past the per-address bound at once, the others when
// their 1 s head deadline passes, however steadily they keep sending).
TEST_F(WebProbeTest, SlowSendersAreClosedAtTheHeadDeadline)
{
    constexpr int kRounds = 40;
    struct Sender {
        std::unique_ptr<RawHttp> c;
        std::string trickle;
        bool open = true;
    };
    int senders = 0, closed = 0;
    const long cpuBefore = CpuTicks(s_server->Pid());
    long cpu = 0;
    const long growth = WhileProbing([&](Probe &p) {
        std::vector<Sender> all;
        const auto add = [&](int port, int count, const std::string &opening, const std::string &trickle) {
            for (int i = 0; i < count; ++i) {
                all.push_back({std::make_unique<RawHttp>(port), trickle});
                ASSERT_TRUE(all.back().c->Ok());
                all.back().c->Send(opening);
            }
        };
        add(Port(), 40, "GET /hall-setup.exe HTTP/1.1\r\nHost: 127.0.0.1\r\n", "X-Slow: 1\r\n");
        // A handshake record of 512 bytes: the TLS layer waits for all of it.
        add(s_server->websPort, 8, std::string("\x16\x03\x01\x02\x00", 5), "A");
        senders = static_cast<int>(all.size());
        p.engaged = true;
        for (int round = 0; round < kRounds && closed < senders; ++round) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            for (auto &s : all)
                if (s.open && (s.c->Closed(0) || !s.c->Send(s.trickle))) {
                    s.open = false;
                    ++closed;
                }
        }
        cpu = CpuTicks(s_server->Pid()) - cpuBefore;
    });
    EXPECT_EQ(48, senders);
    EXPECT_EQ(senders, closed);
    EXPECT_LT(growth, kRssGrowthBoundKiB);
    // Waiting connections cost no work: the server idled for the second
    // they waited (a server spinning on them takes the whole second).
    EXPECT_LT(cpu, sysconf(_SC_CLK_TCK) / 2);
}

// A body nothing here reads is not waited for: a request announcing one
// is answered at once and its connection closed, however slowly the body
// trickles in.
TEST_F(WebProbeTest, ABodyIsNotWaitedFor)
{
    for (const char *head : {"POST /hall-setup.exe HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000000\r\n\r\n",
                             "GET /hall-setup.exe HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                             "10000000\r\n"}) {
        RawHttp c(Port());
        ASSERT_TRUE(c.Send(head));
        bool closed = false;
        for (int round = 0; round < 40 && !closed; ++round) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            closed = c.Closed(0) || !c.Send("x");
        }
        EXPECT_TRUE(closed) << head;
        const int status = c.Status(0);
        EXPECT_TRUE(status == 404 || status == 200) << head << status;
    }
}

TEST_F(WebProbeTest, TheHttpsPortServesFilesAndRanges)
{
    ASSERT_GT(s_server->websPort, 0);
    HttpClient https(kOrdinaryAddress, s_server->trustFile);
    const std::string base = "https://127.0.0.1:" + std::to_string(s_server->websPort);
    const HttpAnswer whole = https.Get(base + "/hall-setup.exe");
    EXPECT_EQ(200, whole.status);
    EXPECT_TRUE(whole.body == DemoSetup());
    const HttpAnswer part = https.Get(base + "/hall-setup.exe", "4000-9999");
    EXPECT_EQ(206, part.status);
    EXPECT_EQ("bytes 4000-4095/4096", part.Header("content-range"));
    EXPECT_TRUE(part.body == DemoSetup().substr(4000));
}

// A server whose head deadline is long, so that connections it accepted
// stay open for the whole test: connections past the per-address bound
// are closed at once, other addresses are served, and the bound is given
// back when connections close.
TEST(WebServiceLimitsTest, ConnectionsFromOneAddressAreBounded)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    nettest::ServerProcess server({"--quiet"}, "[server]\nweb_head_timeout = 60\nweb_idle_timeout = 60\n"
                                               "web_max_per_address = 4\n");
    ASSERT_TRUE(server.Ok());
    const std::string url = "http://127.0.0.1:" + std::to_string(server.webPort) + "/hall-setup.exe";
    const long before = VmRssKiB(server.Pid());
    {
        std::vector<std::unique_ptr<RawHttp>> idle;
        for (int i = 0; i < 10; ++i) {
            idle.push_back(std::make_unique<RawHttp>(server.webPort));
            ASSERT_TRUE(idle.back()->Ok());
        }
        // The refused ones are closed at once; wait for them (5 s at most).
        std::vector<bool> closed(idle.size(), false);
        int count = 0;
        for (int round = 0; round < 100 && count < 6; ++round) {
            for (std::size_t i = 0; i < idle.size(); ++i)
                if (!closed[i] && idle[i]->Closed(0)) {
                    closed[i] = true;
                    ++count;
                }
            if (count < 6)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        for (std::size_t i = 0; i < idle.size(); ++i)
            count += !closed[i] && idle[i]->Closed(0) ? 1 : 0;
        EXPECT_EQ(6, count);
        HttpClient other(kOrdinaryAddress), same(kProbeAddress);
        EXPECT_EQ(200, other.Get(url).status);
        EXPECT_EQ(0, same.Get(url).status);
    }
    // The held connections are closed: that address is served again once
    // the server has seen them go.
    HttpClient same(kProbeAddress);
    long status = 0;
    for (int i = 0; i < 50 && status != 200; ++i) {
        status = same.Get(url).status;
        if (status != 200)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(200, status);
    EXPECT_LT(VmRssKiB(server.Pid()) - before, kRssGrowthBoundKiB);
    curl_global_cleanup();
}

TEST(WebServiceLimitsTest, LimitsOfNothingAreRefusedAtStart)
{
    for (const char *line : {"web_head_timeout = 0", "web_idle_timeout = 0", "web_max_connections = 0",
                             "web_max_per_address = 0", "web_connection_memory = 1024"}) {
        nettest::ServerProcess server({"--quiet"}, std::string("[server]\n") + line + "\n");
        EXPECT_FALSE(server.Ok()) << line;
    }
}

}  // namespace
