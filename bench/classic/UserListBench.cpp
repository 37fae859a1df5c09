// The classic user list with 1,000 users, in this process on the offscreen
// display, in the program folder (its icons, grade table and the sample
// game's level table):
//   - fill: the owner's emptying, my record and 1,000 AddUser calls, then
//     the sort, as the hall's right frame fills the list (bound 50 ms);
//   - update: one ChgUser of a listed user whose score changed (bound 1 ms);
//   - sort: one header click, sorting the 1,000 rows by another column and
//     direction (bound 10 ms).
// Each reports its bound; within_bound is 1 when the mean run kept it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "GameCreator.h"
#include "Linkhaven25/GameServerClient.h"
#include "UserList.h"
#include "InProgramFolder.h"
#include "platform/Application.h"
#include "platform/TestHooks.h"

using Wirefold2::GS_UserData;

namespace {

// Fills, updates and sorts a real list control with made-up users, timing only the list's own work
// by hand. Setting builds the users once, with values computed from their index, so each run sees
// the same data. The list reads my record from a client that is never connected, and the creator
// only borrows that client. Each benchmark starts from Fill, so none depends on the rows or the
// order another left behind, and passes its summed time to Bound.
constexpr int kUsers = 1000;
constexpr DWORD kMe = 1;

struct Setting {
    Setting()
    {
        creator = std::make_unique<GameCreator>(param);
        creator->m_pClient = &client;
        owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 600), nullptr, 0);
        list = std::make_unique<CUserList>(creator.get(), WM_USERLIST_NOTIFY, "gomoku\\config.txt", false);
        list->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 880, 580), &owner, 30);
        for (int i = 0; i < kUsers; ++i) {
            GS_UserData u{};
            u.dwUserID = kMe + static_cast<DWORD>(i);
            // 7919 shares no factor with 1000, so every name is different but out of order: index
            // 1 gives player0919, index 2 player0838.
            std::snprintf(u.szNickName, sizeof u.szNickName, "player%04d", (i * 7919) % kUsers);
            u.lScore = (i * 37) % 5000;
            u.lSilver = (i * 11) % 900;
            u.dwWin = static_cast<DWORD>(i % 50);
            u.dwLoss = static_cast<DWORD>(i % 30);
            // Wins and losses plus up to 6 further games: index 40 has 40 wins, 10 losses and 55
            // games.
            u.dwGames = static_cast<DWORD>(i % 50 + i % 30 + i % 7);
            // Every third user sits at no table. For the others the remainder is never 0, because
            // 60 is a multiple of 3, so they get tables 1 to 59.
            u.wTableID = static_cast<WORD>(i % 3 ? i % 60 : 0);
            u.bStation = u.wTableID ? static_cast<BYTE>(1 + i % 2) : 0;
            u.bStatus = i % 5 == 0 ? Wirefold2::GSUS_PLAYING : 0;
            u.dwRights = i % 97 == 0 ? 0x80 : 0;
            users.push_back(u);
        }
        // Taken after the last push_back, since a growing vector would invalidate the reference.
        // This user has the ID kMe.
        GS_UserData &me = users[0];
        // Both lists are filled to their limits. Friends get IDs 11, 24, 37 and so on, blacklisted
        // users 6, 77, 148 and so on.
        me.bFriendCount = Wirefold2::kMaxFriends;
        for (int i = 0; i < Wirefold2::kMaxFriends; ++i)
            me.dwFriend[i] = kMe + 10 + static_cast<DWORD>(i) * 13;
        me.bBlackCount = Wirefold2::kMaxBlacklist;
        for (int i = 0; i < Wirefold2::kMaxBlacklist; ++i)
            me.dwBlack[i] = kMe + 5 + static_cast<DWORD>(i) * 71;
        *client.GetMyUserData() = me;
    }
    ~Setting()
    {
        list.reset();
        // The client is declared after the creator and so destroyed before it; clearing the
        // pointer keeps the creator from holding a dead client.
        creator->m_pClient = nullptr;
        owner.DestroyWindow();
    }
    // My own user is also among the rows, as the first of `users`, besides being set as my record.
    void Fill()
    {
        list->DeleteAllItems();
        list->SetMyUserData(client.GetMyUserData());
        for (const GS_UserData &u : users)
            list->AddUser(&u);
        list->Sort();
    }
    // Sends the list the notice its header would send on a click. SendMessage returns after the
    // handler has run, so the caller can time the whole sort.
    void ClickHeader(int column)
    {
        NMHEADER h{};
        h.hdr.hwndFrom = list->GetHeaderCtrl()->m_hWnd;
        h.hdr.code = HDN_ITEMCLICK;
        h.iItem = column;
        list->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&h));
    }

    GameCreator::_Param param{};
    std::unique_ptr<GameCreator> creator;
    // Built without a window and never initialised; it serves to hold my user record.
    Wirefold2::GameServerClient client{nullptr, 0};
    CWnd owner;
    std::unique_ptr<CUserList> list;
    std::vector<GS_UserData> users;
};

Setting *g_setting = nullptr;

// The mean must be strictly below the bound: 100 runs in 3.2 seconds give 32 ms, which keeps a
// bound of 50. With no iterations the mean is 0 instead of a division by zero.
void Bound(benchmark::State &state, double boundMs, double totalSeconds)
{
    const double meanMs = state.iterations() ? totalSeconds * 1000.0 / static_cast<double>(state.iterations()) : 0;
    state.counters["bound_ms"] = boundMs;
    state.counters["mean_ms"] = meanMs;
    state.counters["within_bound"] = meanMs < boundMs ? 1 : 0;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_UserListFill(benchmark::State &state)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        g_setting->Fill();
        const auto took = std::chrono::steady_clock::now() - start;
        total += Seconds(took);
        state.SetIterationTime(Seconds(took));
    }
    Bound(state, 50, total);
}
BENCHMARK(BM_UserListFill)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_UserListUpdate(benchmark::State &state)
{
    // Filled outside the timed part, so that the user to be changed is already listed.
    g_setting->Fill();
    // A copy, so that `users` keeps its scores and later fills are unaffected.
    GS_UserData changed = g_setting->users[kUsers / 2];
    double total = 0;
    for (auto _ : state) {
        // A new score on each pass, so that ChgUser is never given an unchanged record.
        ++changed.lScore;
        const auto start = std::chrono::steady_clock::now();
        g_setting->list->ChgUser(&changed);
        const auto took = std::chrono::steady_clock::now() - start;
        total += Seconds(took);
        state.SetIterationTime(Seconds(took));
    }
    Bound(state, 1, total);
}
BENCHMARK(BM_UserListUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_UserListSort(benchmark::State &state)
{
    g_setting->Fill();
    // No two neighbours are equal, the step from the last back to the first included, so each
    // click in a run names a different column from the one before.
    const int columns[] = {5, 4, 13, 7, 3, 10};
    int next = 0;
    double total = 0;
    for (auto _ : state) {
        const int column = columns[next++ % 6];
        const auto start = std::chrono::steady_clock::now();
        g_setting->ClickHeader(column);
        const auto took = std::chrono::steady_clock::now() - start;
        total += Seconds(took);
        state.SetIterationTime(Seconds(took));
    }
    Bound(state, 10, total);
}
BENCHMARK(BM_UserListSort)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char **argv) { return RunInProgramFolder(argc, argv, g_setting); }
