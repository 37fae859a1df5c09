// Engine speed: table parsing, sprite blits, Render of a full back buffer
// beside a plain copy of the same frame, and the idle cost of a window whose
// redraw timer finds nothing dirty.
#include <benchmark/benchmark.h>

#include "Ostrel/CZDialog.h"
#include "Ostrel/ZExcelTable.h"
#include "Ostrel/ZGraph.h"
#include "platform/Application.h"
#include "platform/DialogTemplate.h"
#include "platform/TestHooks.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kW = 800, kH = 574;

std::string MakeTable(std::size_t bytes)
{
    std::string text;
    for (int row = 0; text.size() < bytes; ++row)
        text += "normal_" + std::to_string(row) + "\tFace\\人物" + std::to_string(row % 60) +
                ".orq\t12\t3\t1\t说明文字，一些中文\r\n";
    return text;
}

void BM_TableParse(benchmark::State &state)
{
    const std::string text = MakeTable(4 << 20);
    for (auto _ : state) {
        ZExcelTable t;
        t.Load(text.data(), text.size());
        benchmark::DoNotOptimize(t.GetRowNums());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TableParse)->Unit(benchmark::kMillisecond);

void BM_Blit(benchmark::State &state)
{
    ZSprite back(kW, kH), picture(kW, kH, state.range(0) == 2);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            picture.SetPixel(x, y, (x * 7 + y) % 13 == 0 ? ZCOLOR_KEY_DEFAULT : static_cast<WORD>(x * y));
    picture.SetColorKey(ZCOLOR_KEY_DEFAULT);
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0: picture.Draw(&back, 0, 0); break;
        case 1: picture.Draw_ck(&back, 0, 0); break;
        default: picture.Draw_alpha(&back, 0, 0, 160); break;
        }
        benchmark::DoNotOptimize(back.GetBits()[1000]);
    }
    state.SetLabel(state.range(0) == 0 ? "Draw" : state.range(0) == 1 ? "Draw_ck" : "Draw_alpha");
}
BENCHMARK(BM_Blit)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

class IdleDialog : public CZDialog {
public:
    ZArea dirty;
    int fullRedraws = 0;
    void Draw(RECT *rect) override
    {
        ++fullRedraws;
        CZDialog::Draw(rect);
    }
    void OnTimer(UINT_PTR)
    {
        // The 100 ms redraw: only what is dirty, nothing when nothing is.
        if (dirty.IsEmpty())
            return;
        RECT b = dirty.GetBound();
        Draw(&b);
        dirty.Clear();
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(IdleDialog, CZDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

IdleDialog *Window()
{
    static IdleDialog *dlg = [] {
        auto *d = new IdleDialog;
        platform::DialogTemplate t;
        t.id = 30002;
        t.rect = RECT{0, 0, kW, kH};
        t.style = WS_POPUP | WS_VISIBLE;
        d->CreateIndirect(t, nullptr);
        d->ShowWindow(SW_SHOW);
        platform::ProcessPendingEvents();
        return d;
    }();
    return dlg;
}

// The window's graph, or none (and the benchmark skipped) when the window
// did not come up at its full size.
ZGraph *WindowGraph(benchmark::State &state)
{
    ZGraph *g = Window()->GetGraph();
    if (!g || g->GetWidth() != kW) {
        state.SkipWithError("no window");
        return nullptr;
    }
    return g;
}

void BM_RenderFullFrame(benchmark::State &state)
{
    ZGraph *g = WindowGraph(state);
    if (!g)
        return;
    g->Clear(rgb(30, 120, 200));
    for (auto _ : state)
        g->Render(nullptr);
}
BENCHMARK(BM_RenderFullFrame)->Unit(benchmark::kMicrosecond);

// A full frame that differs from the one shown on every row (the drawing
// between the frames is not timed).
void BM_RenderChangedFrame(benchmark::State &state)
{
    ZGraph *g = WindowGraph(state);
    if (!g)
        return;
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        g->Clear(flip ? rgb(30, 120, 200) : rgb(200, 120, 30));
        flip = !flip;
        state.ResumeTiming();
        g->Render(nullptr);
    }
}
BENCHMARK(BM_RenderChangedFrame)->Unit(benchmark::kMicrosecond);

// The reference for Render: a plain copy of the same 5-6-5 frame.
void BM_FrameCopy(benchmark::State &state)
{
    ZGraph *g = WindowGraph(state);
    if (!g)
        return;
    g->Clear(rgb(30, 120, 200));
    const ZSprite *back = g->GetBackScreen();
    const std::size_t bytes = static_cast<std::size_t>(back->GetPitch()) * back->GetHeight() * sizeof(WORD);
    std::vector<WORD> copy(bytes / sizeof(WORD));
    for (auto _ : state) {
        std::memcpy(copy.data(), back->GetBits(), bytes);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(copy.data());
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);

void BM_IdleTimerTick(benchmark::State &state)
{
    IdleDialog *d = Window();
    const int before = d->fullRedraws;
    for (auto _ : state)
        d->SendMessage(WM_TIMER, 1, 0);
    if (d->fullRedraws != before)
        state.SkipWithError("the idle timer redrew");
}
BENCHMARK(BM_IdleTimerTick)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char **argv)
{
    platform::StartApplication(argc, argv, true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::StopApplication();
    return 0;
}
