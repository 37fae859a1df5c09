// The classic main window's change of skin, as the skin menu makes it:
// skin 1 to 5 and back to 1, each change on its own (bound 200 ms each):
// the skin table, the frame, the pictures and the buttons made again and one
// full redraw. The window is the modeless main window of the program folder,
// its shell states held back (no site choice, no connection).
// Each reports its bound; within_bound is 1 when the mean run kept it.
#include <benchmark/benchmark.h>

#include <chrono>

#include "DlgMain.h"
#include "HallConfig.h"
#include "InProgramFolder.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace {

constexpr double kBoundMs = 200.0;

// The main window without its state machine: nothing asks for a site.
class QuietMain : public CDlgMain {
protected:
    LRESULT OnState(WPARAM, LPARAM) { return 0; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(QuietMain, CDlgMain)
    ON_MESSAGE(WM_MAIN_STATE, OnState)
END_MESSAGE_MAP()

struct Setting {
    Setting()
    {
        main.Create(CDlgMain::IDD, nullptr);
        main.ShowWindow(SW_SHOW);
        platform::test::PumpFor(50);
    }
    ~Setting()
    {
        main.ChangeFace(1);
        main.Release();
        if (main.GetSafeHwnd())
            main.DestroyWindow();
    }
    QuietMain main;
};

Setting *g_setting = nullptr;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Each iteration times the change to `to` alone; the way back is untimed.
void Measure(benchmark::State &state, int from, int to)
{
    CDlgMain &main = g_setting->main;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (g_pHallConfig && g_pHallConfig->DefaultFace != from)
            main.ChangeFace(from);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        main.ChangeFace(to);
        const auto took = std::chrono::steady_clock::now() - start;
        total += Seconds(took);
        state.SetIterationTime(Seconds(took));
    }
    const double meanMs = state.iterations() ? total * 1000.0 / static_cast<double>(state.iterations()) : 0;
    state.counters["bound_ms"] = kBoundMs;
    state.counters["mean_ms"] = meanMs;
    state.counters["within_bound"] = meanMs < kBoundMs ? 1 : 0;
}

void BM_SkinOneToFive(benchmark::State &state) { Measure(state, 1, 5); }
BENCHMARK(BM_SkinOneToFive)->Name("skin_1_to_5")->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_SkinFiveToOne(benchmark::State &state) { Measure(state, 5, 1); }
BENCHMARK(BM_SkinFiveToOne)->Name("skin_5_to_1")->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char **argv) { return RunInProgramFolder(argc, argv, g_setting); }
