// The chat view taking 1,000 received lines, as the chat window appends
// them: each line (GBK text in the sender's font wrapper, a face code in
// most) is filtered, expanded and queued to the installed page on the UI
// thread, one call each; then the UI thread runs its events while the page
// takes them all. stall_ms is the longest the UI thread was held: the
// longest single line's call or the longest turn of its event loop while the
// page caught up (bound 50 ms); within_bound is 1 when every run kept it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "WebChat.h"
#include "InProgramFolder.h"
#include "platform/Application.h"
#include "platform/TestHooks.h"
#include "win32/File.h"

namespace {

constexpr int kLines = 1000;
constexpr double kBoundMs = 50;
constexpr int kTurnMs = 2;
constexpr int kLoadMs = 30000;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Setting {
    Setting()
    {
        owner.CreateEx(0, nullptr, "chat", WS_POPUP | WS_VISIBLE, CRect(0, 0, 420, 320), nullptr, 0);
        view.Create(nullptr, "Chat", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &owner, 4130);
        char folder[MAX_PATH] = {};
        ::GetCurrentDirectory(MAX_PATH, folder);
        CString url;
        url.Format("file://%s/Chat/tmp/chat.htm", folder);
        view.Navigate(url, nullptr, nullptr, nullptr, nullptr);
        loaded = platform::test::PumpUntil(
            [&] { return !view.GetBusy() && std::string(view.GetLocationName()) == "chat"; }, kLoadMs);
        const std::string words = "你好，这盘下得不错 ";
        for (int i = 0; i < kLines; ++i) {
            std::string text = "<font color=#0000FF>" + words + std::to_string(i);
            if (i % 4)
                text += " {01}";
            lines.push_back(text + "</font>");
        }
    }
    ~Setting()
    {
        view.DestroyWindow();
        owner.DestroyWindow();
    }
    int Shown()
    {
        CString count;
        if (!view.RunScript("document.querySelectorAll('#chat br').length", &count))
            return -1;
        return std::atoi(count);
    }

    CWnd owner;
    CWebChat view;
    bool loaded = false;
    std::vector<std::string> lines;
};

Setting *g_setting = nullptr;

void BM_WebChatReceive(benchmark::State &state)
{
    Setting &s = *g_setting;
    if (!s.loaded) {
        state.SkipWithError("the chat page did not load");
        return;
    }
    double worst = 0;
    double total = 0;
    for (auto _ : state) {
        s.view.ClearChatList();
        const auto start = Clock::now();
        for (const std::string &line : s.lines) {
            const auto before = Clock::now();
            s.view.AddChat(line.c_str(), "player2");
            worst = std::max(worst, Ms(Clock::now() - before));
        }
        // The event loop turns while the page takes the lines.
        const auto deadline = Clock::now() + std::chrono::milliseconds(kLoadMs);
        while (s.Shown() < kLines && Clock::now() < deadline) {
            const auto before = Clock::now();
            platform::test::PumpFor(kTurnMs);
            worst = std::max(worst, Ms(Clock::now() - before) - kTurnMs);
        }
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        total += took;
        state.SetIterationTime(took);
        if (s.Shown() < kLines) {
            state.SkipWithError("the page did not show every line");
            return;
        }
    }
    state.counters["stall_ms"] = worst;
    state.counters["bound_ms"] = kBoundMs;
    state.counters["within_bound"] = worst < kBoundMs ? 1 : 0;
    state.counters["lines_per_second"] = total > 0 ? static_cast<double>(state.iterations()) * kLines / total : 0;
}
BENCHMARK(BM_WebChatReceive)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char **argv) { return RunInProgramFolder(argc, argv, g_setting); }
