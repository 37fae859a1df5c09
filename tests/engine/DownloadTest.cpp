// Downloads against a local HTTP server: progress, done, a broken link and
// its resume, an error answer, an unwritable target, stopping.
#include <gtest/gtest.h>

#include <httplib.h>

#include "Ostrel/DownloadFile.h"
#include "Ostrel/ZFile.h"
#include "Ostrel/ZThreadSystem.h"
#include "ServerProcess.h"
#include "mfc/Wnd.h"
#include "platform/TestHooks.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A download without a window that notes each state, its value and the size received by then,
// before the base class handles it. The states come while the test waits on another thread, so the
// lists are shared under `lock`.
class Recorder : public Ostrel3::DownloadFile {
public:
    explicit Recorder(ZThreadSystem *threads) : DownloadFile(nullptr, 0, threads) {}
    // The transfer must have ended before the members go: ChangeState is virtual and writes to
    // lists that this class owns.
    ~Recorder() override { Exit(5000); }
    long ChangeState(int state, LPARAM value) override
    {
        std::lock_guard<std::mutex> guard(lock);
        states.emplace_back(state, value);
        // Same index as in `states`. Take() empties only `states`, so the two lists match up to
        // the first Take() and no longer after it.
        sizes.push_back(GetRecvSize());
        return DownloadFile::ChangeState(state, value);
    }
    // Waits (bounded) for a final state: done, failed or broken.
    std::pair<int, LPARAM> WaitEnd()
    {
        // About 10 s at least; {0, 0} is the answer when no final state came.
        for (int i = 0; i < 10000; ++i) {
            {
                std::lock_guard<std::mutex> guard(lock);
                // Searched from the oldest entry, so a final state left over from an earlier run
                // is found again. Call Take() before a second run on the same object.
                for (const auto &s : states)
                    if (s.first == stateDone || s.first == stateFail || s.first == stateBroken)
                        return s;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return {0, 0};
    }
    std::vector<std::pair<int, LPARAM>> Take()
    {
        std::lock_guard<std::mutex> guard(lock);
        auto out = states;
        states.clear();
        return out;
    }
    std::mutex lock;
    std::vector<std::pair<int, LPARAM>> states;
    std::vector<DWORD> sizes;  // received when each state came
};

constexpr UINT WM_DOWNLOAD_NOTIFY = WM_USER + 100;

// The window a download posts to; it reads the received size on every
// progress notice, as the download dialog does.
class CNoticeSink : public CWnd {
public:
    // Must be set before messages are pumped, as OnNotify uses it without a check.
    Ostrel3::DownloadFile *download = nullptr;
    int progress = 0;
    bool ended = false;

protected:
    afx_msg LRESULT OnNotify(WPARAM state, LPARAM)
    {
        if (state == Ostrel3::DownloadFile::stateProgress) {
            ++progress;
            download->GetRecvSize();
        }
        // Stays true once set, until the test resets it. A broken link does not set it.
        ended = ended || state == Ostrel3::DownloadFile::stateDone || state == Ostrel3::DownloadFile::stateFail;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNoticeSink, CWnd)
    ON_MESSAGE(WM_DOWNLOAD_NOTIFY, OnNotify)
END_MESSAGE_MAP()

std::string Body()
{
    // Letters in steps of 7, moved on by one every 1000 bytes: index 0 gives 'a', index 1 gives
    // 'h', and index 1000 gives 7001 % 26 = 7, again 'h'. A lost piece of 3000 bytes would move
    // the letters behind it by 21003 % 26 = 21 places, so comparing the files would show it.
    std::string s(200000, '\0');
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<char>('a' + (i * 7 + i / 1000) % 26);
    return s;
}

// Runs the HTTP server on its own thread and gives each test a started thread system and an open
// download session. Tests pick a server behaviour by path and compare the target file with `body`.
class Download : public ::testing::Test {
protected:
    void SetUp() override
    {
        body = Body();
        server.Get("/file", [this](const httplib::Request &, httplib::Response &res) {
            res.set_content(body, "application/octet-stream");
        });
        // Without a range: promises everything, sends 30000 bytes and drops
        // the link. With one: answers it.
        server.Get("/flaky", [this](const httplib::Request &req, httplib::Response &res) {
            if (req.has_header("Range")) {
                // The library cuts the requested range out of the full body by itself.
                res.set_content(body, "application/octet-stream");
                return;
            }
            res.set_content_provider(body.size(), "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink &sink) {
                                         // The first call sends bytes 0 to 29999. The next one
                                         // arrives with offset 30000, and false drops the
                                         // connection with 170000 promised bytes still owing.
                                         if (offset >= 30000)
                                             return false;
                                         sink.write(body.data(), 30000);
                                         return true;
                                     });
        });
        server.Get("/slow", [](const httplib::Request &, httplib::Response &res) {
            // 100 bytes every 20 ms would need 200 s for the whole, so a test can count on
            // stopping it halfway.
            res.set_content_provider(1000000, "application/octet-stream", [](size_t, size_t, httplib::DataSink &sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                char chunk[100] = {};
                sink.write(chunk, sizeof chunk);
                return true;
            });
        });
        // No size ahead: 150000 bytes in pieces of 3000.
        server.Get("/chunked", [this](const httplib::Request &, httplib::Response &res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [this](size_t offset, httplib::DataSink &sink) {
                                                 // 50 pieces of 3000 land exactly on 150000, and
                                                 // `body` has 200000 bytes, so no piece reads past
                                                 // its end.
                                                 if (offset >= 150000) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 sink.write(body.data() + offset, 3000);
                                                 return true;
                                             });
        });
        // Bound before the thread starts, so the port is known to the test from here on.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        // Waits for the listening loop, up to about 5 s, before a test sends its first request.
        for (int i = 0; i < 5000 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(threads.Init(), S_OK);
        Ostrel3::DownloadFile::OpenSession();
    }
    void TearDown() override
    {
        // Stopping makes listen_after_bind return, without which the join would wait forever. The
        // worker threads are released before the session they download through is closed.
        server.stop();
        thread.join();
        threads.Release(5000);
        Ostrel3::DownloadFile::CloseSession();
        ZFile::DelFile(file.c_str());
        ZFile::DelFile((file + ".part").c_str());
    }
    std::string Url(const char *path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    std::string ReadFile(const char *path)
    {
        ZFile f;
        // A marker that no body equals, so a missing file is told apart from an empty one.
        if (f.Open(path, ZFile::modeRead) != S_OK)
            return "<none>";
        std::string s(f.GetSize(), '\0');
        f.Read(s.data(), static_cast<DWORD>(s.size()));
        return s;
    }

    std::string body;
    // Tests of this file may run at once in one folder: each its own target.
    const std::string file = std::string("engine_dl_") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin";
    // Points into `file`, which therefore has to be declared before it and is const.
    const char *target = file.c_str();
    httplib::Server server;
    std::thread thread;
    int port = 0;
    ZThreadSystem threads;
};

TEST_F(Download, ReportsProgressAndDone)
{
    Recorder d(&threads);
    ASSERT_EQ(d.Run(Url("/file").c_str(), target), S_OK);
    const auto end = d.WaitEnd();
    EXPECT_EQ(end.first, Ostrel3::DownloadFile::stateDone);
    EXPECT_EQ(end.second, static_cast<LPARAM>(body.size()));
    // The final state may be noted while the worker is still finishing; the file and the counters
    // are read once it has ended.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 5000 && d.IsRunning(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return !d.IsRunning();
    }());
    const auto states = d.Take();
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states.front().first, Ostrel3::DownloadFile::stateStart);
    LPARAM last = -1;
    DWORD lastBlock = 0;
    // Leaves out the first entry (start) and the last (done); each one between must be progress.
    for (std::size_t i = 1; i + 1 < states.size(); ++i) {
        EXPECT_EQ(states[i].first, Ostrel3::DownloadFile::stateProgress);
        // Rising, once per change of the percent or of the 10240-byte block.
        EXPECT_GE(states[i].second, last);
        // With 200000 bytes a percent is 2000 bytes and a block 10240, so the percent usually
        // moves first. A notice that repeats the percent is accepted only if the block number
        // rose.
        EXPECT_TRUE(states[i].second > last || d.sizes[i] / 10240 > lastBlock) << i;
        EXPECT_LE(states[i].second, 100);
        last = states[i].second;
        lastBlock = d.sizes[i] / 10240;
    }
    EXPECT_EQ(last, 100);
    EXPECT_EQ(d.GetRecvSize(), body.size());
    EXPECT_EQ(d.GetTotalSize(), body.size());
    EXPECT_EQ(ReadFile(target), body);
    EXPECT_FALSE(ZFile::HasFile((file + ".part").c_str()));
}

TEST_F(Download, BrokenLinkThenResume)
{
    Recorder d(&threads);
    ASSERT_EQ(d.Run(Url("/flaky").c_str(), target), S_OK);
    const auto broken = d.WaitEnd();
    ASSERT_EQ(broken.first, Ostrel3::DownloadFile::stateBroken);
    // The value of a broken link is the number of bytes received, which serves as the resume
    // offset below.
    EXPECT_EQ(broken.second, 30000);
    EXPECT_FALSE(ZFile::HasFile(target));  // nothing under the name yet
    // Run refuses a second transfer while the first is still running.
    for (int i = 0; i < 5000 && d.IsRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Drops the old broken state, which WaitEnd would otherwise return at once for the second run.
    d.Take();
    // The offset has to reach the server as a Range header: without one, /flaky would break off
    // again instead of finishing.
    ASSERT_EQ(d.Run(Url("/flaky").c_str(), target, static_cast<DWORD>(broken.second)), S_OK);
    const auto end = d.WaitEnd();
    EXPECT_EQ(end.first, Ostrel3::DownloadFile::stateDone);
    // The value counts the whole file, 200000, not just the 170000 bytes fetched by the second
    // run.
    EXPECT_EQ(end.second, static_cast<LPARAM>(body.size()));
    EXPECT_EQ(ReadFile(target), body);
}

TEST_F(Download, FailuresPostTwo)
{
    // The value is the HTTP status where the server answered with an error, and 0 where the
    // failure lies elsewhere: a folder that does not exist, a refused connection, a scheme that is
    // not HTTP.
    struct {
        std::string url;
        const char *file;
        LPARAM value;
    } cases[] = {
        {Url("/missing"), target, 404},
        {Url("/file"), "no_such_folder_zz\\sub\\x.bin", 0},
        {"http://127.0.0.1:1/x", target, 0},
        {"file:///etc/passwd", target, 0},
    };
    for (const auto &c : cases) {
        Recorder d(&threads);
        // Run accepts even these: the failure arrives as a state, not as the return value.
        ASSERT_EQ(d.Run(c.url.c_str(), c.file), S_OK);
        const auto end = d.WaitEnd();
        EXPECT_EQ(end.first, Ostrel3::DownloadFile::stateFail) << c.url;
        EXPECT_EQ(end.second, c.value) << c.url;
        d.Exit(5000);
        EXPECT_FALSE(ZFile::HasFile(target)) << c.url;
    }
}

TEST_F(Download, ExitStopsWithinBoundAndReportsNothingMore)
{
    Recorder d(&threads);
    ASSERT_EQ(d.Run(Url("/slow").c_str(), target), S_OK);
    EXPECT_EQ(d.Run(Url("/slow").c_str(), target), E_FAIL);  // one at a time
    // Waits for the first bytes, so that Exit interrupts a transfer under way and not one about to
    // start.
    for (int i = 0; i < 5000 && d.GetRecvSize() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    d.Exit(5000);
    EXPECT_FALSE(d.IsRunning());
    const auto states = d.Take();
    // A stopped download must not report done, failed or broken.
    for (const auto &s : states)
        EXPECT_TRUE(s.first == Ostrel3::DownloadFile::stateStart || s.first == Ostrel3::DownloadFile::stateProgress);
    EXPECT_FALSE(ZFile::HasFile(target));
    // The earlier transfer has ended by now, so this refusal is due to the null address and not to
    // a running download.
    EXPECT_EQ(d.Run(nullptr, "x"), E_FAIL);
    Ostrel3::DownloadFile noThreads(nullptr, 0, nullptr);
    EXPECT_EQ(noThreads.Run(Url("/file").c_str(), target), E_FAIL);
}

TEST_F(Download, ProgressComesAtEveryBlockOfTenKilobytesWhenTheSizeIsUnknown)
{
    Recorder d(&threads);
    ASSERT_EQ(d.Run(Url("/chunked").c_str(), target), S_OK);
    ASSERT_EQ(d.WaitEnd().first, Ostrel3::DownloadFile::stateDone);
    // Ends the worker, after which `states` and `sizes` can be read without the lock.
    d.Exit(5000);
    std::vector<DWORD> blocks;  // received / 10240 at each progress notice before the closing 100
    for (std::size_t i = 0; i < d.states.size(); ++i) {
        // Skips start and done, and the closing 100 that comes when the transfer is complete.
        if (d.states[i].first != Ostrel3::DownloadFile::stateProgress || d.states[i].second == 100)
            continue;
        EXPECT_EQ(d.states[i].second, 0) << "no percent without a size";
        blocks.push_back(d.sizes[i] / 10240);
    }
    ASSERT_FALSE(blocks.empty());
    for (std::size_t i = 1; i < blocks.size(); ++i)
        EXPECT_GT(blocks[i], blocks[i - 1]) << "a notice only when a boundary was crossed";
    // 150000 / 10240 is 14: the last boundary lies at 143360 bytes, and crossing it must have
    // given a notice.
    EXPECT_EQ(blocks.back(), 150000u / 10240u);
    EXPECT_EQ(ReadFile(target), body.substr(0, 150000));
}

TEST_F(Download, AtMostOneProgressNoticeWaitsInTheWindowsQueue)
{
    CNoticeSink sink;
    // The window belongs to this thread, so posted notices stay in its queue until the test pumps
    // messages.
    ASSERT_TRUE(sink.CreateEx(0, nullptr, "sink", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    Ostrel3::DownloadFile d(sink.m_hWnd, WM_DOWNLOAD_NOTIFY, &threads);
    sink.download = &d;
    // The whole transfer while the window takes nothing.
    ASSERT_EQ(d.Run(Url("/chunked").c_str(), target), S_OK);
    // Sleeps without pumping on purpose: the transfer crosses 14 block boundaries while nothing is
    // taken from the queue.
    for (int i = 0; i < 10000 && d.IsRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(d.IsRunning());
    ASSERT_TRUE(platform::test::PumpUntil([&] { return sink.ended; }, 10000));
    // Of all those changes only one notice was waiting.
    EXPECT_EQ(sink.progress, 1);
    // Taken notices make room for the next ones.
    sink.progress = 0;
    sink.ended = false;
    ASSERT_EQ(d.Run(Url("/chunked").c_str(), target), S_OK);
    // Also waits for the worker to end, since the closing notice can be taken before it has.
    ASSERT_TRUE(platform::test::PumpUntil([&] { return sink.ended && !d.IsRunning(); }, 10000));
    // How many arrive depends on how fast the window takes them, so only the lower bound is fixed.
    EXPECT_GE(sink.progress, 1);
    sink.DestroyWindow();
}

// https: the server's certificate must verify against the networking
// library's trust file, not merely be offered.
TEST(DownloadTls, HttpsServersVerifyAgainstTheNetworkingLibrarysTrustFile)
{
    if (!halltest::HaveProgram(halltest::ServerPath().c_str()))
        GTEST_SKIP() << "platform-server is not built";
    halltest::ServerProcess server({"--quiet", "--webs-port", "0"});
    ASSERT_TRUE(server.Ok()) << server.Stderr();
    ASSERT_GT(server.websPort, 0);
    const char *bundle = std::getenv("WIREFOLD2_TRUST_FILE");
    ASSERT_TRUE(bundle && *bundle);
    // Copied, because the pointer from getenv need not survive the setenv and unsetenv calls
    // below.
    const std::string trusted = bundle;
    ZThreadSystem threads;
    ASSERT_EQ(threads.Init(), S_OK);
    const std::string url = "https://127.0.0.1:" + std::to_string(server.websPort) + "/";
    const std::string file = "engine_dl_tls.bin";
    // The same server and address each time; only the trust file changes, so a different outcome
    // comes from the certificate check alone.
    const struct {
        const char *what;
        const char *trust;  // null: not set
        bool answered;
    } cases[] = {
        {"the server's certificate in the trust file", trusted.c_str(), true},
        {"a trust file without it", "/etc/ssl/certs/ca-certificates.crt", false},
        {"no trust file: the system's store", nullptr, false},
    };
    for (const auto &c : cases) {
        if (c.trust)
            setenv("WIREFOLD2_TRUST_FILE", c.trust, 1);
        else
            unsetenv("WIREFOLD2_TRUST_FILE");
        // A new recorder for each case, made after the variable is changed, so no state or setting
        // of the case before is carried over.
        Recorder d(&threads);
        ASSERT_EQ(d.Run(url.c_str(), file.c_str()), S_OK);
        const auto end = d.WaitEnd();
        d.Exit(5000);
        // Answered: the file, or an HTTP status; refused: a failure without one.
        const bool answered = end.first == Ostrel3::DownloadFile::stateDone ||
                              (end.first == Ostrel3::DownloadFile::stateFail && end.second >= 200);
        // An error page counts as answered: a 404 for "/" still shows that the certificate was
        // accepted. A refused certificate ends in a failure whose value is below 200.
        EXPECT_EQ(answered, c.answered) << c.what << ": state " << end.first << ", value " << end.second;
        ZFile::DelFile(file.c_str());
        ZFile::DelFile((file + ".part").c_str());
    }
    // The variable belongs to the whole process, so tests that run later need it back.
    setenv("WIREFOLD2_TRUST_FILE", trusted.c_str(), 1);
    threads.Release(5000);
}

}  // namespace
