// The main of the benchmarks that run classic-library windows in their own
// process: the program folder as the current folder, the UI thread's
// application with the test hooks, and the benchmarks' setting made once
// for all of them (`current` names it while they run).
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Application.h"
#include "platform/TestHooks.h"

template <class Setting>
int RunInProgramFolder(int argc, char **argv, Setting *&current)
{
    benchmark::Initialize(&argc, argv);
    setenv("HALL_PROGRAM_DIR", HALL_BENCH_PROGRAM_DIR, 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (chdir(HALL_BENCH_PROGRAM_DIR) != 0) {
        std::fprintf(stderr, "no program folder %s\n", HALL_BENCH_PROGRAM_DIR);
        return 1;
    }
    platform::StartApplication(argc, argv, true);
    platform::test::Enable();
    {
        Setting setting;
        current = &setting;
        benchmark::RunSpecifiedBenchmarks();
        current = nullptr;
    }
    platform::StopApplication();
    benchmark::Shutdown();
    return 0;
}
