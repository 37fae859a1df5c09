// The classic hall's way from its tables into a game, in this process
// against platform-server --demo on loopback (TLS), with the sample gomoku
// module installed in a private program folder. The main window logs in
// through the host's argument list and enters 五子棋一区; then, with the
// window's own loop running:
//   - sit-down click to game dialog: a click on seat 1 of an empty table in
//     the grid up to the game dialog shown with its play window (the seat
//     request, the server's grant, the dialog's skin, its play window and
//     right frame, the table chat's page asked for); the aggregates give
//     the median.
// After each run the player leaves the table again (not timed).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "CWndGameHall.h"
#include "DemoServerHall.h"
#include "DlgGame.h"
#include "DlgMain.h"
#include "GameCreator.h"
#include "HallGames.h"
#include "HallGrid.h"
#include "HallSession.h"
#include "Linkhaven25/GameServerClient.h"
#include "PrivateProgramFolder.h"
#include "WndGame.h"
#include "platform/TestHooks.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBoundMs = 20000;
constexpr int kTable = 1;

CDlgMain *g_dlg = nullptr;
const e2e::PrivateProgramFolder *g_folder = nullptr;

CWndGameHall *Hall() { return g_dlg ? e2e::HallWithId(*g_dlg, e2e::kFirstHallId) : nullptr; }

CDlgGame *GameDialog()
{
    CWndGameHall *hall = Hall();
    CDlgGame *game = hall && hall->GetCreator() ? hall->GetCreator()->m_pDlgGame : nullptr;
    return game && game->GetSafeHwnd() ? game : nullptr;
}

bool DialogShown()
{
    CDlgGame *game = GameDialog();
    CWndGame *wnd = game ? game->GetWndGame() : nullptr;
    return game && game->IsWindowVisible() && wnd && wnd->GetSafeHwnd() && wnd->IsWindowVisible();
}

// The dialog gone and the table left, as the hall and the server know.
bool LeftTheTable()
{
    CWndGameHall *hall = Hall();
    return hall && !g_dlg->IsGameDialogOpen() && !hall->IsSeatDown() && hall->GetClient()->GetMyRoomID() == 0 &&
           !e2e::SeatedAt(*hall->GetClient(), kTable, 1, "player1");
}

void Diagnose(benchmark::State &state, const char *what)
{
    std::fprintf(stderr, "%s: %d running, dialog open %d\n", what, g_dlg->GetRunningCount(),
                 g_dlg->IsGameDialogOpen() ? 1 : 0);
    SkipWithHallLog(state, what, *g_folder);
}

void SitDownClickToGameDialog(benchmark::State &state)
{
    CWndGameHall *hall = Hall();
    if (!hall || !e2e::HallLoggedIn(*g_dlg, e2e::kFirstHallId)) {
        state.SkipWithError("no logged-in hall of 五子棋一区");
        return;
    }
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool clicked = e2e::ClickSeat(hall->GetHallView(), kTable, 1);
        const bool shown = clicked && platform::test::PumpUntil(DialogShown, kBoundMs);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!shown) {
            Diagnose(state, clicked ? "the game dialog did not show" : "the seat was not clicked");
            return;
        }
        GameDialog()->Exit(nullptr);
        if (!platform::test::PumpUntil(LeftTheTable, kBoundMs)) {
            Diagnose(state, "the table was not left");
            return;
        }
    }
}
BENCHMARK(SitDownClickToGameDialog)->Apply(TimedHallRuns);

}  // namespace

int main(int argc, char **argv)
{
    return RunWithDemoServerHall(argc, argv, g_folder, [](e2e::HallSession &hall) {
        hall.When("logged in with the game tree", e2e::LoggedInWithGameTree,
                  [](CDlgMain &dlg) { e2e::DoubleClickServer(dlg, e2e::kGomokuServer); })
            .When(
                "the hall logged in", [](CDlgMain &dlg) { return e2e::HallLoggedIn(dlg, e2e::kFirstHallId); },
                [](CDlgMain &dlg) {
                    RunTheBenchmarks(dlg, g_dlg);
                    e2e::DoubleClickTab(dlg, 0);
                });
        e2e::ThenCloseOnceTheGameIsFreed(hall);
    });
}
