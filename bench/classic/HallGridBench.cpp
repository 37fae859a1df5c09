// The classic table grid over a game server of 100 tables (platform-server
// --demo with a configuration of its own, on loopback), two seated players
// with their faces at every table:
//   - redraw: one full repaint of the grid (the cells of the visible rows,
//     faces, nicknames and hands) and its copy to the window;
//   - scroll_step: one scroll-bar line step with the repaint it makes.
// The players' records are laid on the logged-in client's tables by the
// benchmark (under the client's table lock) and taken away at the end.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CWndHallView.h"
#include "GameCreator.h"
#include "Linkhaven25/GameServerClient.h"
#include "Ostrel/ZGraph.h"
#include "Ostrel/ZThreadSystem.h"
#include "ServerProcess.h"
#include "ZFace.h"
#include "ZFaceSpr.h"
#include "mfc/Wnd.h"
#include "platform/Application.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

using namespace Wirefold2;

namespace {

// Times the table grid on a live client: Setting starts a server, logs a client in over it, builds
// the grid window on that client and fills the tables with invented players. Both benchmarks reach
// the finished window through g_setting, so Start has to succeed before they run. The view draws
// from the client's own table records, which Seat points at players held by Setting. Stop
// therefore puts the old records back before it takes the client, the threads and the server down.
constexpr int kTables = 100;
constexpr int kGameNode = 4;
// The table count here must equal kTables and the node number kGameNode: Start waits for exactly
// kTables tables and asks for that node's address.
constexpr char kConfig[] = "[server]\nhash_memlimit_kib = 8192\nhash_opslimit = 1\n"
                           "[node 1]\nname = Root\ndir = 1\ndirid = 1\n"
                           "[node 4]\nname = Gomoku\nparent = 1\ngame = 10\naddress = 127.0.0.1\nport = 7101\n"
                           "max_users = 400\ntables = 100\nseats = 2\nstart_count = 2\n";

class GridCreator : public GameCreator {
public:
    using GameCreator::GameCreator;
    // The client is owned by Setting and only lent to the creator. This body runs before the base
    // destructor, which so finds no client.
    ~GridCreator() override { m_pClient = nullptr; }
};

struct Setting {
    // Returns false at the first step that fails and leaves what was already made in place, so the
    // caller must run Stop after a failure too.
    bool Start()
    {
        // The face table and the game's configuration are named below by relative paths, so the
        // folder is changed first.
        if (chdir(HALL_BENCH_PROGRAM_DIR) != 0)
            return false;
        server = std::make_unique<halltest::ServerProcess>(std::vector<std::string>{"--quiet"}, kConfig);
        if (!server->Ok() || threads.Init() != 0)
            return false;
        if (!parent.CreateEx(0, nullptr, "grid", WS_POPUP, CRect(0, 0, 820, 660), nullptr, 0))
            return false;
        parent.ShowWindow(SW_SHOWNA);
        std::strncpy(me.szName, "player1", sizeof me.szName - 1);
        client = std::make_unique<GameServerClient>(parent.GetSafeHwnd(), WM_USER + 10, &me);
        const sockaddr_in addr = server->GameAddress(kGameNode);
        if (client->Init(&threads, &addr, 0, nullptr, nullptr, nullptr) != 0)
            return false;
        client->LoginEx("123456");
        // Login and the table list arrive while messages are pumped. All three conditions are
        // needed, since Seat looks up every table from 1 to kTables. The wait ends in failure
        // after 20 seconds.
        if (!platform::test::PumpUntil(
                [&] { return client->IsLoginOK() && client->HasSafeRoomManager() && client->GetRoomNums() == kTables; },
                20000))
            return false;
        if (pictures.Init(nullptr, 1, 1) != 0)
            return false;
        face = std::make_unique<ZFace>("Face\\NewFace.txt");
        faces = std::make_unique<ZFaceSpr>(face.get(), &pictures);
        GameCreator::_Param param{};
        std::strncpy(param.config, "gomoku\\config.txt", sizeof param.config - 1);
        std::strncpy(param.serverData.szName, "五子棋一区", sizeof param.serverData.szName - 1);
        param.pSprFace = faces.get();
        creator = std::make_unique<GridCreator>(param);
        creator->m_pClient = client.get();
        view = std::make_unique<CWndHallView>(creator.get());
        if (!view->Create(nullptr, "HallView", WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, 820, 660), &parent, 10))
            return false;
        // The players are seated before the view learns the table count, and the short pump lets
        // pending window work finish outside the measured loops.
        Seat();
        view->SetTableCount(client->GetRoomNums());
        platform::test::PumpFor(20);
        // Without a scroll range the scroll_step benchmark would have nothing to move, so that
        // counts as a failed start.
        return view->GetScrollMaximum() > 0;
    }
    // Two players at every table, every third one ready.
    void Seat()
    {
        // Sized once, before any address is taken: the tables keep pointers into this vector, and
        // a later resize could leave them dangling.
        users.resize(2 * kTables);
        client->LockRoomData();
        saved.resize(kTables);
        for (int t = 1; t <= kTables; ++t) {
            GSC_RoomData *room = client->GetRoomData(t);
            // Table numbers start at 1 and vector indexes at 0. The whole record is copied before
            // it is changed, for Stop to put back.
            saved[static_cast<std::size_t>(t - 1)] = *room;
            for (int seat = 1; seat <= 2; ++seat) {
                // Two entries per table: table 1 takes indexes 0 and 1, table 100 takes 198 and
                // 199.
                GS_UserData &u = users[static_cast<std::size_t>(2 * (t - 1) + seat - 1)];
                u.dwUserID = static_cast<DWORD>(100000 + 2 * t + seat);
                std::snprintf(u.szNickName, sizeof u.szNickName, "棋手%03d", 2 * t + seat);
                u.lScore = (t * 97 + seat * 31) % 9000;
                u.bSex = static_cast<BYTE>(seat - 1);
                // Table 1 has seat 2 ready (1 + 2 = 3), table 2 has seat 1, table 3 has neither;
                // the pattern then repeats.
                u.bStatus = (t + seat) % 3 == 0 ? GSUS_READY : 0;
                u.wTableID = static_cast<WORD>(t);
                u.bStation = static_cast<BYTE>(seat);
                room->pUser[seat - 1] = &u;
            }
            room->bUserNums = 2;
        }
        client->UnlockRoomData();
    }
    void Stop()
    {
        // An empty `saved` means Start failed before Seat, so no table was touched.
        if (client && !saved.empty()) {
            client->LockRoomData();
            for (int t = 1; t <= kTables; ++t)
                *client->GetRoomData(t) = saved[static_cast<std::size_t>(t - 1)];
            client->UnlockRoomData();
        }
        // Taken down in reverse order of dependence: the view was built on the creator, and the
        // creator was given the faces and the client.
        view.reset();
        creator.reset();
        faces.reset();
        if (client)
            client->Release();
        client.reset();
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
        // The client's Init was handed this thread system, so it is released only after the client
        // is gone.
        threads.Release();
        server.reset();
    }

    std::unique_ptr<halltest::ServerProcess> server;
    ZThreadSystem threads;
    CWnd parent;
    BaseUserData me{};
    std::unique_ptr<GameServerClient> client;
    ZGraph pictures;
    std::unique_ptr<ZFace> face;
    std::unique_ptr<ZFaceSpr> faces;
    std::unique_ptr<GridCreator> creator;
    std::unique_ptr<CWndHallView> view;
    std::vector<GS_UserData> users;
    std::vector<GSC_RoomData> saved;
};

Setting *g_setting = nullptr;

void BM_GridRedraw(benchmark::State &state)
{
    CWndHallView &view = *g_setting->view;
    for (auto _ : state)
        view.Draw(nullptr);
    state.counters["tables"] = kTables;
    // The height Start gives the view, over the cell height; part rows count, so a cell of 200
    // would give 3.3.
    state.counters["visible_rows"] = 660.0 / view.GetCellHeight();
}
BENCHMARK(BM_GridRedraw)->Name("redraw")->Unit(benchmark::kMillisecond);

void BM_GridScrollStep(benchmark::State &state)
{
    CWndHallView &view = *g_setting->view;
    const HWND h = view.GetSafeHwnd();
    // Going down and up in turn keeps a long run from reaching the end of the range, where a
    // further step would move nothing.
    bool down = true;
    for (auto _ : state) {
        ::SendMessage(h, WM_VSCROLL, MAKEWPARAM(down ? SB_LINEDOWN : SB_LINEUP, 0), 0);
        down = !down;
    }
}
BENCHMARK(BM_GridScrollStep)->Name("scroll_step")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    // The final 0 keeps a value that is already set in the environment.
    setenv("HALL_PROGRAM_DIR", HALL_BENCH_PROGRAM_DIR, 0);
    platform::StartApplication(argc, argv, true);
    platform::test::Enable();
    benchmark::Initialize(&argc, argv);
    Setting setting;
    g_setting = &setting;
    if (!setting.Start()) {
        std::fprintf(stderr, "bench_HallGridBench: the grid over the test server could not be set up\n");
        setting.Stop();
        platform::StopApplication();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The windows are destroyed while the application is still running.
    setting.Stop();
    platform::StopApplication();
    return 0;
}
