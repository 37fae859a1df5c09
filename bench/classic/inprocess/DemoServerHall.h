// The main of the benchmarks that run the classic hall in their own process
// against platform-server --demo on loopback (TLS), with the sample gomoku
// module installed in a private program folder: the server, the folder, the
// UI thread's application with the test hooks and the hall's session logged
// in as player1 through the host's argument list. The benchmark adds the
// session's steps; one of them runs the benchmarks inside the window's own
// loop (RunTheBenchmarks).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "DlgMain.h"
#include "HallSession.h"
#include "PrivateProgramFolder.h"
#include "ServerProcess.h"
#include "platform/Application.h"
#include "platform/TestHooks.h"

// `folder` names the program folder from before the session starts until
// it ends; `steps` adds the session's steps.
inline int RunWithDemoServerHall(int argc, char **argv, const e2e::PrivateProgramFolder *&folder,
                                 const std::function<void(e2e::HallSession &)> &steps)
{
    benchmark::Initialize(&argc, argv);
    setenv("HALL_PROGRAM_DIR", HALL_BENCH_PROGRAM_DIR, 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    halltest::ServerProcess server({"--quiet", halltest::kTlsOnly});
    if (!server.Ok()) {
        std::fprintf(stderr, "platform-server did not start:\n%s\n", server.Stderr().c_str());
        return 1;
    }
    e2e::PrivateProgramFolder programFolder(server.mainPort, server.webPort, server.websPort);
    if (!programFolder.Ok()) {
        std::fprintf(stderr, "program folder: %s\n", programFolder.Error().c_str());
        return 1;
    }
    folder = &programFolder;
    platform::StartApplication(argc, argv, true);
    platform::test::Enable();
    int rc = 0;
    {
        e2e::HallSession hall({"player1", "123456"});
        steps(hall);
        // The benchmarks run inside a step: its bound covers them all.
        hall.Run(10 * 60 * 1000);
        if (!hall.Missed().empty()) {
            std::fprintf(stderr, "the hall missed: %s\n%s\nhall log:\n%s\n", hall.Missed().c_str(),
                         hall.State().c_str(), programFolder.HallLog().c_str());
            rc = 1;
        }
    }
    platform::StopApplication();
    benchmark::Shutdown();
    return rc;
}

// Runs the benchmarks with `current` naming the main window meanwhile.
inline void RunTheBenchmarks(CDlgMain &dlg, CDlgMain *&current)
{
    current = &dlg;
    benchmark::RunSpecifiedBenchmarks();
    current = nullptr;
}

// The setting of these benchmarks: each run timed by hand, in milliseconds,
// ten runs a repetition, five repetitions, only their aggregates reported.
inline void TimedHallRuns(benchmark::internal::Benchmark *b)
{
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
}

// The rest of why a run did not reach its end, after the benchmark's own
// line on the window's state: the message boxes shown and the hall log; the
// benchmark then ends with `what`.
inline void SkipWithHallLog(benchmark::State &state, const char *what, const e2e::PrivateProgramFolder &folder)
{
    for (const auto &box : platform::test::ShownMessageBoxes())
        std::fprintf(stderr, "  box [%s] %s\n", box.caption.c_str(), box.text.c_str());
    std::fprintf(stderr, "hall log:\n%s\n", folder.HallLog().c_str());
    state.SkipWithError(what);
}
