// Notifications decoded per second by one client: a game server's report
// link pushes user counts; the server relays each as one frame; the client
// decodes it, updates its tree and posts MSC_USER_COUNTS and MSC_SERVER_USERS.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>

#include "Harness.h"
#include "Linkhaven25/MainServerClient.h"
#include "Linkhaven25/NetSettings.h"

using namespace Wirefold2;

// Logs one client in, then times batches pushed over a separate report connection until the client
// has posted a matching number of count messages. The notify sink links the two sides: it counts
// posts and wakes this thread, which sleeps on the condition variable. Login must finish before
// the first batch, and both waits have a time limit.
static void BM_NotificationsDecoded(benchmark::State &state)
{
    setenv("WIREFOLD2_QUIET", "1", 1);
    nettest::ServerProcess server({"--quiet"}, nettest::kFastHashes);
    if (!server.Ok()) {
        state.SkipWithError("platform-server did not start");
        return;
    }
    std::mutex m;
    std::condition_variable cv;
    std::atomic<long> counts{0};
    bool logged = false;
    SetNotifySink([&](HWND, UINT, WPARAM code, LPARAM) {
        if (code == MSC_USER_COUNTS)
            ++counts;
        if (code == MSC_LOGIN_OK) {
            std::lock_guard<std::mutex> l(m);
            logged = true;
        }
        cv.notify_all();
    });
    MainServerClient c(nettest::Window(1), 0x465);
    const sockaddr_in a = server.Address();
    c.Init(nullptr, &a, PROXY_NONE, nullptr, nullptr, nullptr);
    c.Login_nonencode(1, "player1", "123456", 0);
    {
        std::unique_lock<std::mutex> l(m);
        cv.wait_for(l, std::chrono::seconds(10), [&] { return logged; });
    }
    nettest::RawConnection report(server.mainPort);
    if (!logged || !report.Handshake(wire::kRoleGameServerReport, "demo-report-key")) {
        state.SkipWithError("set-up failed");
        // The sink captures this function's locals by reference, so it is removed before they go
        // out of scope.
        SetNotifySink(nullptr);
        return;
    }
    const long batch = 20000;
    long total = 0;
    for (auto _ : state) {
        // The counter keeps running across iterations, so each batch is measured from its own
        // starting value.
        const long start = counts.load();
        std::vector<std::uint8_t> bytes;
        for (long i = 0; i < batch; ++i) {
            wire::ReportUsers r;
            // The first count cycles through 0 to 199, so consecutive reports differ.
            r.counts = {{4, static_cast<std::uint32_t>(i % 200), 0}, {5, 3, 0}, {7, 9, 0}};
            wire::AppendFrame(bytes, wire::kReportUsers, r.Encode());
        }
        report.SendBytes(bytes);
        std::unique_lock<std::mutex> l(m);
        cv.wait_for(l, std::chrono::seconds(30), [&] { return counts.load() - start >= batch; });
        // Adds what actually arrived, so a wait that times out contributes only its partial batch.
        total += counts.load() - start;
    }
    // Doubled because the sink counts just one of the two messages posted per frame: 60000 counted
    // give 120000.
    state.counters["notifications_per_s"] = benchmark::Counter(static_cast<double>(total) * 2,
                                                               benchmark::Counter::kIsRate);
    SetNotifySink(nullptr);
}
BENCHMARK(BM_NotificationsDecoded)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
