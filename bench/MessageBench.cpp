// Posted-message throughput from worker threads to a window on the UI thread,
// and the latency of one posted message (post -> handler).
#include <benchmark/benchmark.h>

// <chrono> itself is left out: its unit suffixes do not survive the GBK
// execution character set; <thread> brings the clocks.
#include <atomic>
#include <thread>
#include <vector>

#include "mfc/Wnd.h"
#include "platform/Application.h"
#include "platform/TestHooks.h"

namespace {

constexpr UINT WM_BENCH = WM_USER + 1;

class CCounter : public CWnd {
public:
    std::atomic<long> count{0};
    std::chrono::steady_clock::time_point lastArrival;

protected:
    afx_msg LRESULT OnBench(WPARAM, LPARAM)
    {
        lastArrival = std::chrono::steady_clock::now();
        count.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCounter, CWnd)
    ON_MESSAGE(WM_BENCH, OnBench)
END_MESSAGE_MAP()

CCounter *g_window = nullptr;

// Messages per second: `threads` workers post `perThread` messages each while
// the UI thread (the benchmark thread) handles them.
void BM_PostFromWorkers(benchmark::State &state)
{
    const int threads = static_cast<int>(state.range(0));
    constexpr int perThread = 20000;
    for (auto _ : state) {
        g_window->count = 0;
        const long total = static_cast<long>(threads) * perThread;
        std::vector<std::thread> workers;
        HWND target = g_window->m_hWnd;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([target] {
                for (int i = 0; i < perThread; ++i)
                    ::PostMessage(target, WM_BENCH, 0, i);
            });
        platform::test::PumpUntil([&] { return g_window->count.load() >= total; }, 60000);
        for (auto &w : workers)
            w.join();
    }
    state.SetItemsProcessed(state.iterations() * threads * perThread);
}
BENCHMARK(BM_PostFromWorkers)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// One message posted by a worker while the UI thread waits in its loop: the
// time from the post to the handler.
void BM_PostLatency(benchmark::State &state)
{
    HWND target = g_window->m_hWnd;
    double totalMicros = 0;
    for (auto _ : state) {
        const long before = g_window->count.load();
        std::chrono::steady_clock::time_point posted;
        std::thread worker([&] {
            posted = std::chrono::steady_clock::now();
            ::PostMessage(target, WM_BENCH, 0, 0);
        });
        platform::test::PumpUntil([&] { return g_window->count.load() > before; }, 5000);
        worker.join();
        const auto micros = std::chrono::duration<double, std::micro>(g_window->lastArrival - posted).count();
        totalMicros += micros;
        state.SetIterationTime(micros / 1e6);
    }
    state.counters["latency_us"] = benchmark::Counter(totalMicros / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PostLatency)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

// A send on the UI thread: a direct dispatch through the message map.
void BM_SendOnUiThread(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_window->SendMessage(WM_BENCH, 0, 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendOnUiThread);

}  // namespace

int main(int argc, char **argv)
{
    platform::StartApplication(argc, argv, true);
    CCounter window;
    window.CreateEx(0, nullptr, "bench", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    g_window = &window;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window.DestroyWindow();
    platform::StopApplication();
    return 0;
}
