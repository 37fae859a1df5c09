// The classic hall's table searches over 1,000 tables of 8 seats, as they run
// on the UI thread under the client's table lock (bound 0.5 ms each):
//   - find_table: one search of the search dialog's kind 1 (one seat left),
//     walking through the matching tables; find_table_none: a kind no table
//     matches, every table read;
//   - find_match: one quick match (the start drawn afresh each time);
//     find_match_none: every table full, so all four passes read every table.
// The tables are data of a client without a server; the hall has no window,
// so what is measured is the search and the highlight it sets (the grid's
// repaint and its seat rules have benchmarks of their own).
// Each reports its bound; within_bound is 1 when the mean run kept it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "CWndGameHall.h"
#include "GameCreator.h"
#include "InProgramFolder.h"
#include "TabledClient.h"

using tabled_client::TabledClient;

namespace {

constexpr int kTables = 1000;
constexpr int kSeats = 8;
constexpr double kBoundMs = 0.5;

class BenchCreator : public GameCreator {
public:
    using GameCreator::GameCreator;
    ~BenchCreator() override { Release(); }
    Wirefold2::GameServerClient *CreateClient(HWND, UINT, Wirefold2::BaseUserData &) override
    {
        m_pClient = client;
        return client;
    }
    void ReleaseGameServerClient() override { m_pClient = nullptr; }
    TabledClient *client = nullptr;
};

// One hall over a client of 1,000 tables.
struct Hall {
    explicit Hall(bool full)
    {
        client.Tables(kTables, kSeats);
        for (int t = 1; t <= kTables; ++t)
            client.Fill(t, full ? kSeats : (t * 37) % (kSeats + 1), !full && t % 5 == 0);
        creator = std::make_unique<BenchCreator>(param);
        creator->client = &client;
        hall = creator->CreateWndHall();
        hall->InitClient();
    }
    GameCreator::_Param param{};
    TabledClient client;
    std::unique_ptr<BenchCreator> creator;
    CWndGameHall *hall = nullptr;
};

struct Setting {
    Hall mixed{false};
    Hall full{true};
};

Setting *g_setting = nullptr;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

template <class Run>
void Measure(benchmark::State &state, Run run)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(run());
        const auto took = std::chrono::steady_clock::now() - start;
        total += Seconds(took);
        state.SetIterationTime(Seconds(took));
    }
    const double meanMs = state.iterations() ? total * 1000.0 / static_cast<double>(state.iterations()) : 0;
    state.counters["tables"] = kTables;
    state.counters["bound_ms"] = kBoundMs;
    state.counters["mean_ms"] = meanMs;
    state.counters["within_bound"] = meanMs < kBoundMs ? 1 : 0;
}

void BM_FindTable(benchmark::State &state)
{
    CWndGameHall &hall = *g_setting->mixed.hall;
    Measure(state, [&] { return hall.FindTable(1); });
}
BENCHMARK(BM_FindTable)->Name("find_table")->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_FindTableNone(benchmark::State &state)
{
    CWndGameHall &hall = *g_setting->full.hall;
    Measure(state, [&] { return hall.FindTable(0); });
}
BENCHMARK(BM_FindTableNone)->Name("find_table_none")->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_FindMatchTable(benchmark::State &state)
{
    CWndGameHall &hall = *g_setting->mixed.hall;
    Measure(state, [&] { return hall.FindMatchTable(0); });
}
BENCHMARK(BM_FindMatchTable)->Name("find_match")->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_FindMatchTableNone(benchmark::State &state)
{
    CWndGameHall &hall = *g_setting->full.hall;
    Measure(state, [&] { return hall.FindMatchTable(0); });
}
BENCHMARK(BM_FindMatchTableNone)->Name("find_match_none")->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5);

}  // namespace

int main(int argc, char **argv) { return RunInProgramFolder(argc, argv, g_setting); }
