// Chat line expansion as the chat view runs it for every received line, with
// the installed face and action tables: a mix of 1,000 lines of GBK text in
// the sender's font wrapper, most with face codes, one in five with an action
// aimed at another player (target: at least 100,000 lines/s).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ChatAction.h"
#include "ChatFace.h"
#include "ChatLine.h"
#include "Ostrel/ZExcelTable.h"

namespace {

std::vector<std::string> Lines()
{
    const std::string folder = HALL_BENCH_PROGRAM_DIR "/Chat/";
    ZExcelTable faces((folder + "Face.txt").c_str());
    ZExcelTable actions((folder + "Action.txt").c_str());
    std::vector<std::string> lines;
    const std::string words = "\xC4\xE3\xBA\xC3\xA3\xAC\xD5\xE2\xC5\xCC\xCF\xC2\xB5\xC3\xB2\xBB\xB4\xED";
    for (int i = 0; i < 1000; ++i) {
        std::string text = "<font color=#0000FF>" + words;
        for (int f = 0; f < i % 4 && faces.GetRowNums() > 0; ++f)
            text += faces.GetData(0, (i * 7 + f) % faces.GetRowNums());
        text += " ok {not a face} " + words;
        if (i % 5 == 0 && actions.GetRowNums() > 0)
            text = std::string("<font color=#0000FF>") + actions.GetData(0, i % actions.GetRowNums()) + " player2";
        lines.push_back(text + "</font>");
    }
    return lines;
}

void BM_ChatLineExpand(benchmark::State &state)
{
    const std::string folder = HALL_BENCH_PROGRAM_DIR "/Chat/";
    const ChatFace faces((folder + "Face.txt").c_str());
    const ChatAction actions((folder + "Action.txt").c_str());
    if (faces.GetCount() == 0 || actions.GetCount() == 0) {
        state.SkipWithError("no installed chat tables");
        return;
    }
    const std::vector<std::string> lines = Lines();
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string &text : lines) {
            ChatLine line("player1", text.c_str());
            line.Expand(faces, actions);
            bytes += line.GetResult().GetLength();
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["lines_per_second"] = benchmark::Counter(static_cast<double>(state.iterations() * lines.size()),
                                                            benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ChatLineExpand)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
