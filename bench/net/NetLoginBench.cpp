// Login round trip on loopback: Login_nonencode until MSC_LOGIN_OK, one
// client, argon2id at the server's default cost.
#include <benchmark/benchmark.h>

#include "Harness.h"
#include "Linkhaven25/MainServerClient.h"
#include "Linkhaven25/NetSettings.h"

using namespace Wirefold2;

// Starting the server and connecting lie outside the loop, so the login alone is timed, repeated
// on the same connection.
static void BM_LoginRoundTrip(benchmark::State &state)
{
    setenv("WIREFOLD2_QUIET", "1", 1);
    nettest::ServerProcess server({"--quiet"});
    if (!server.Ok()) {
        state.SkipWithError("platform-server did not start");
        return;
    }
    nettest::Recorder rec;
    MainServerClient c(nettest::Window(1), 0x465);
    const sockaddr_in a = server.Address();
    if (c.Init(nullptr, &a, PROXY_NONE, nullptr, nullptr, nullptr) != 0) {
        state.SkipWithError("connect failed");
        return;
    }
    for (auto _ : state) {
        c.Login_nonencode(1, "player1", "123456", 0);
        // Waits for success alone, so a refused login also ends here, as a timeout.
        if (!rec.WaitFor(nettest::Window(1), MSC_LOGIN_OK, 10000)) {
            state.SkipWithError("no login answer");
            break;
        }
        state.PauseTiming();
        // Without this the next WaitFor could be met by the answer already recorded.
        rec.Clear();
        state.ResumeTiming();
    }
}
// Real time, because the hashing runs in the server process and this process's CPU time would miss
// it.
BENCHMARK(BM_LoginRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
