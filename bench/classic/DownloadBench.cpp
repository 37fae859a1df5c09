// A download as the hall's progress dialog makes one: the engine's
// downloader fetches a 256 MiB file (noise that does not compress) from
// platform-server's web service on loopback into a file, posting its notices
// to a window on the UI thread, which reads the sizes on each progress notice
// as the dialog does; the transfer ends when the window has its done notice.
// The same over the web service's https port, for comparison. Then the
// SHA-256 of the received file, as the hall checks a download against its
// version answer, timed on its own. At the end the transfer's rate (target:
// at least 100 MB/s) and the digest's time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GameModuleFile.h"
#include "InProgramFolder.h"
#include "Ostrel/DownloadFile.h"
#include "Ostrel/ZThreadSystem.h"
#include "ServerProcess.h"
#include "TempFolder.h"
#include "mfc/Wnd.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace {

// 268,435,456 bytes. It is a whole number of WriteNoise's 1 MiB blocks, so the file comes out at
// exactly this size, which a finished transfer is checked against.
constexpr std::uint64_t kFileBytes = 256ull << 20;
constexpr UINT WM_BENCH_DOWNLOAD = WM_USER + 301;
// Five minutes for one transfer: anything slower than about 0.9 MB/s counts as not ended.
constexpr int kTransferBoundMs = 300000;
constexpr char kServedName[] = "bench-download.bin";
constexpr double kTargetMBps = 100;

using Clock = std::chrono::steady_clock;

// The notices' window: what the progress dialog does with them, no more.
class NoticeWnd : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Without a current download the notice goes to the base class, so one handled between two
        // runs touches neither the flags nor a download that is gone.
        if (message != WM_BENCH_DOWNLOAD || !download)
            return CWnd::WindowProc(message, wParam, lParam);
        switch (static_cast<int>(wParam)) {
        case Ostrel3::DownloadFile::stateProgress:
            ++progressNotices;
            received = download->GetRecvSize();
            break;
        case Ostrel3::DownloadFile::stateDone: done = true; break;
        case Ostrel3::DownloadFile::stateFail:
        case Ostrel3::DownloadFile::stateBroken: failed = true; break;
        default: break;
        }
        return 0;
    }

    // Not owned. The benchmark sets it before Run and clears it before the download goes out of
    // scope.
    Ostrel3::DownloadFile *download = nullptr;
    bool done = false;
    bool failed = false;
    long progressNotices = 0;
    DWORD received = 0;
};

struct Setting {
    // Each step needs the ones before it. An early return leaves ready false, and the benchmarks
    // then skip themselves instead of failing midway.
    Setting()
    {
        server = std::make_unique<halltest::ServerProcess>(std::vector<std::string>{"--quiet", "--webs-port", "0"});
        if (!server->Ok() || threads.Init() != 0 || !Ostrel3::DownloadFile::OpenSession())
            return;
        // Kept apart from ready: a later step may still fail, and the destructor must close the
        // session even then.
        session = true;
        const std::string web = server->dir.path + "/web";
        std::filesystem::create_directories(web);
        served = web + "/" + kServedName;
        if (!WriteNoise(served))
            return;
        // Taken from the served file before any transfer, so the later comparison covers the whole
        // way through server and downloader. An empty digest leaves ready false.
        expectedDigest = GameModuleFile::OpenFile(served).Sha256();
        url = "http://127.0.0.1:" + std::to_string(server->webPort) + "/" + kServedName;
        tlsUrl = "https://127.0.0.1:" + std::to_string(server->websPort) + "/" + kServedName;
        target = local("received.bin");
        if (!window.CreateEx(0, nullptr, "download", WS_POPUP, CRect(0, 0, 100, 60), nullptr, 0))
            return;
        ready = !expectedDigest.empty();
    }
    ~Setting()
    {
        // The body runs before the members are destroyed, so the server object still exists while
        // the window, the threads and the session are shut down in turn. The error_code overload
        // of remove keeps a failed delete from throwing out of the destructor.
        if (window.GetSafeHwnd())
            window.DestroyWindow();
        threads.Release();
        if (session)
            Ostrel3::DownloadFile::CloseSession();
        std::error_code ignored;
        std::filesystem::remove(served, ignored);
    }
    static bool WriteNoise(const std::string &path)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        std::vector<std::uint64_t> block(1 << 17);
        // Must not be zero: shifts and xors would keep it zero and the file would compress to
        // almost nothing. A fixed start gives the same file each time.
        std::uint64_t x = 0x9E3779B97F4A7C15ull;
        // The block holds 131,072 words of 8 bytes, 1 MiB, so 256 passes fill the file. A failed
        // write ends the loop early and the result is false.
        for (std::uint64_t written = 0; written < kFileBytes && out; written += block.size() * sizeof(std::uint64_t)) {
            for (std::uint64_t &w : block) {
                x ^= x << 13;
                x ^= x >> 7;
                x ^= x << 17;
                w = x;
            }
            out.write(reinterpret_cast<const char *>(block.data()),
                      static_cast<std::streamsize>(block.size() * sizeof(std::uint64_t)));
        }
        return static_cast<bool>(out);
    }

    std::unique_ptr<halltest::ServerProcess> server;
    ZThreadSystem threads;
    halltest::TempFolder local{"hall-downloadbench"};
    NoticeWnd window;
    std::string served, url, tlsUrl, target, expectedDigest;
    bool session = false;
    bool ready = false;
};

Setting *g_setting = nullptr;
double g_transferMBps = 0;
double g_tlsTransferMBps = 0;
double g_digestMs = 0;
double g_digestMBps = 0;

void BM_DownloadLoopback(benchmark::State &state)
{
    Setting &s = *g_setting;
    const bool tls = state.range(0) != 0;
    // Tested before the target is removed, so skipping https leaves the plain run's file for
    // BM_DownloadDigest.
    if (tls && s.server->websPort <= 0) {
        state.SkipWithError("the server has no https port: not measured");
        return;
    }
    if (!s.ready) {
        state.SkipWithError("no platform-server or no file to serve");
        return;
    }
    double seconds = 0;
    long notices = 0;
    for (auto _ : state) {
        std::error_code ignored;
        std::filesystem::remove(s.target, ignored);
        Ostrel3::DownloadFile download(s.window.GetSafeHwnd(), WM_BENCH_DOWNLOAD, &s.threads);
        // Set before Run, since WindowProc passes over notices while the pointer is null.
        s.window.download = &download;
        s.window.done = s.window.failed = false;
        s.window.progressNotices = 0;
        const auto start = Clock::now();
        // The window's flags change only while PumpUntil dispatches messages on this thread. If
        // Run fails nothing is pumped and ended stays false.
        const bool started = download.Run((tls ? s.tlsUrl : s.url).c_str(), s.target.c_str()) == S_OK;
        const bool ended = started && platform::test::PumpUntil([&] { return s.window.done || s.window.failed; },
                                                                kTransferBoundMs);
        // Counts only from Run to the last notice. The benchmark's own time column also includes
        // removing the old file, building the download and Exit.
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        notices += s.window.progressNotices;
        // Exit and the clearing of the pointer come before the check, so the early return below
        // cannot leave the window pointing at a destroyed download.
        download.Exit();
        s.window.download = nullptr;
        if (!ended || s.window.failed || download.GetTotalSize() != kFileBytes) {
            state.SkipWithError("the download failed or did not end");
            return;
        }
    }
    const double bytes = static_cast<double>(kFileBytes) * static_cast<double>(state.iterations());
    // In units of 1,000,000 bytes: three runs are 805,306,368 bytes, so 4 s in all gives about 201
    // MB/s.
    const double rate = seconds > 0 ? bytes / seconds / 1e6 : 0;
    (tls ? g_tlsTransferMBps : g_transferMBps) = rate;
    state.counters["MB_per_second"] = rate;
    state.counters["file_MB"] = static_cast<double>(kFileBytes) / 1e6;
    state.counters["progress_notices"] = static_cast<double>(notices) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DownloadLoopback)->ArgName("https")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DownloadDigest(benchmark::State &state)
{
    // Works on the file the last download left, so it has to be registered after
    // BM_DownloadLoopback. If a filter leaves the downloads out, there is no file and it skips.
    Setting &s = *g_setting;
    if (!s.ready || !std::filesystem::exists(s.target)) {
        state.SkipWithError("nothing downloaded to check");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const std::string digest = GameModuleFile::OpenFile(s.target).Sha256();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        // Outside the timed span, which covers opening and hashing. A mismatch returns before the
        // globals are set, so main prints no digest line.
        if (!GameModuleFile::SameDigest(digest, s.expectedDigest)) {
            state.SkipWithError("the received file's digest differs from the served one");
            return;
        }
    }
    const double runs = static_cast<double>(state.iterations());
    // Three runs taking 0.6 s together give 200 ms each and about 1342 MB/s.
    g_digestMs = seconds > 0 ? seconds * 1000 / runs : 0;
    g_digestMBps = seconds > 0 ? static_cast<double>(kFileBytes) * runs / seconds / 1e6 : 0;
    state.counters["digest_ms"] = g_digestMs;
    state.counters["MB_per_second"] = g_digestMBps;
}
BENCHMARK(BM_DownloadDigest)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv)
{
    // The figures come back through the globals, as each benchmark's state is gone by now. One
    // still at zero was not measured and its line is left out. The target is only printed beside
    // the rate; main does not compare them.
    const int result = RunInProgramFolder(argc, argv, g_setting);
    if (g_transferMBps > 0)
        std::printf("Download of %llu MiB on loopback: %.0f MB/s (target: at least %.0f MB/s)\n",
                    static_cast<unsigned long long>(kFileBytes >> 20), g_transferMBps, kTargetMBps);
    if (g_tlsTransferMBps > 0)
        std::printf("The same over the web service's https port: %.0f MB/s\n", g_tlsTransferMBps);
    if (g_digestMs > 0)
        std::printf("Its SHA-256: %.0f ms (%.0f MB/s)\n", g_digestMs, g_digestMBps);
    return result;
}
