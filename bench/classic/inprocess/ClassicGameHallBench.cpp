// The classic hall's way into a game server, in this process against
// platform-server --demo on loopback (TLS), with the sample gomoku module
// installed in a private program folder. The main window logs in through
// the host's argument list; then, with the window's own loop running:
//   - double click to hall: the game tree's double click on "五子棋一区" up
//     to the hall in its tab logged in to the game server (the version
//     check at the main server, the module's digest and load, the slot, the
//     hall window, its connection and login); the aggregates give the median;
//   - module start: StartGame alone once the version was accepted (the
//     module file's digest, its load, the slot and the hall window, the
//     connect worker started).
// After each run the hall is closed and its module freed (not timed).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "CWndGameHall.h"
#include "DemoServerHall.h"
#include "DlgMain.h"
#include "DlgMainTestAccess.h"
#include "GameCreator.h"
#include "HallGames.h"
#include "HallSession.h"
#include "Linkhaven25/MainServerClient.h"
#include "PrivateProgramFolder.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBoundMs = 20000;

CDlgMain *g_dlg = nullptr;
const e2e::PrivateProgramFolder *g_folder = nullptr;

// Why a run did not reach its end: the window's state, its boxes and log.
void Diagnose(benchmark::State &state, const char *what)
{
    std::fprintf(stderr, "%s: %d running, server pending %d\n", what, g_dlg->GetRunningCount(),
                 g_dlg->HasPendingServer() ? 1 : 0);
    SkipWithHallLog(state, what, *g_folder);
}

const Wirefold2::ServerData *GomokuServer()
{
    Wirefold2::MainServerClient *client = g_dlg ? g_dlg->GetMSClient() : nullptr;
    return client ? client->GetList()->GetNode(e2e::kGomokuServer) : nullptr;
}

CWndGameHall *RunningHall()
{
    if (g_dlg->GetRunningCount() != 1)
        return nullptr;
    GameCreator *creator = DlgMainTestAccess::Slot(*g_dlg, 0).creator;
    return creator ? creator->m_pWndHall : nullptr;
}

bool HallLoggedIn()
{
    CWndGameHall *hall = RunningHall();
    return hall && hall->IsLoginOK();
}

// The game tree's double click on the item.
void DoubleClick(HTREEITEM item)
{
    g_dlg->GetGameTree().SelectItem(item);
    NMHDR header{g_dlg->GetGameTree().GetSafeHwnd(), CDlgMain::IDC_TREE_GAME, NM_DBLCLK};
    g_dlg->SendMessage(WM_NOTIFY, CDlgMain::IDC_TREE_GAME, reinterpret_cast<LPARAM>(&header));
}

// Closes the running hall and waits until its module is freed.
bool CloseTheHall()
{
    if (g_dlg->GetRunningCount() == 1)
        g_dlg->ReleaseGameModule(DlgMainTestAccess::Slot(*g_dlg, 0).creator);
    return platform::test::PumpUntil(
        [] { return g_dlg->GetRunningCount() == 0 && g_dlg->GetRetiredModuleCount() == 0; }, kBoundMs);
}

void DoubleClickToLoggedInHall(benchmark::State &state)
{
    const Wirefold2::ServerData *server = GomokuServer();
    HTREEITEM item = server ? g_dlg->FindGameTreeItem(TVI_ROOT, server) : nullptr;
    if (!item) {
        state.SkipWithError("no 五子棋一区 in the game tree");
        return;
    }
    for (auto _ : state) {
        const auto start = Clock::now();
        DoubleClick(item);
        const bool in = platform::test::PumpUntil(HallLoggedIn, kBoundMs);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!in) {
            Diagnose(state, "the hall did not log in");
            return;
        }
        if (!CloseTheHall()) {
            state.SkipWithError("the module was not freed");
            return;
        }
    }
}
BENCHMARK(DoubleClickToLoggedInHall)->Apply(TimedHallRuns);

void ModuleStart(benchmark::State &state)
{
    const Wirefold2::ServerData *found = GomokuServer();
    if (!found) {
        state.SkipWithError("no 五子棋一区");
        return;
    }
    const Wirefold2::ServerData server = *found;
    // StartGame follows an accepted version check: one double click first.
    DoubleClick(g_dlg->FindGameTreeItem(TVI_ROOT, found));
    if (!platform::test::PumpUntil(HallLoggedIn, kBoundMs) || !CloseTheHall()) {
        Diagnose(state, "the first double click did not reach a logged-in hall");
        return;
    }
    for (auto _ : state) {
        const auto start = Clock::now();
        g_dlg->StartGame(&server);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!RunningHall()) {
            Diagnose(state, "no hall after StartGame");
            return;
        }
        // Its login ends before it is closed, as a player's would.
        platform::test::PumpUntil(HallLoggedIn, kBoundMs);
        if (!CloseTheHall()) {
            state.SkipWithError("the module was not freed");
            return;
        }
    }
}
BENCHMARK(ModuleStart)->Apply(TimedHallRuns);

}  // namespace

int main(int argc, char **argv)
{
    return RunWithDemoServerHall(argc, argv, g_folder, [](e2e::HallSession &hall) {
        hall.When("logged in with the game tree", e2e::LoggedInWithGameTree, [](CDlgMain &dlg) {
            RunTheBenchmarks(dlg, g_dlg);
            e2e::HallSession::Close(dlg);
        });
    });
}
