// A game-server client without a server whose tables are the test's data:
// `Tables` lays out how many tables of how many seats the server reports,
// `Fill` and `Lay` seat players, and `missing` names tables without a
// record. Its connect and login succeed at once and send nothing; the
// come-in and leave requests are recorded instead of sent. Set it up before
// a hall reads it: the records stay where they are from then on.
#pragma once

#include <array>
#include <cstdio>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include "Linkhaven25/GameServerClient.h"

namespace tabled_client {

class TabledClient : public Wirefold2::GameServerClient {
public:
    TabledClient(HWND hWnd = nullptr, UINT msg = 0, const Wirefold2::BaseUserData *me = nullptr)
        : GameServerClient(hWnd, msg, me)
    {
        GetMyUserData()->dwRights |= Wirefold2::GSR_PLAY | Wirefold2::GSR_WATCH;
    }

    // `count` empty tables of `seats` seats as the server would report them
    // (any number, also one out of range).
    void Tables(int count, int seats)
    {
        m_records.assign(static_cast<std::size_t>(count), Wirefold2::GSC_RoomData{});
        m_players.assign(static_cast<std::size_t>(count), {});
        for (int t = 1; t <= count; ++t) {
            m_records[static_cast<std::size_t>(t - 1)].wTableID = static_cast<WORD>(t);
            for (int s = 1; s <= Wirefold2::GS_GAMEROOM_MAXUSERS; ++s) {
                Wirefold2::GS_UserData &u = Player(t, s);
                u.dwUserID = static_cast<DWORD>(100000 + t * 10 + s);
                std::snprintf(u.szNickName, sizeof u.szNickName, "p%d_%d", t, s);
                u.wTableID = static_cast<WORD>(t);
                u.bStation = static_cast<BYTE>(s);
            }
        }
        reportedSeats = seats;
    }
    // Players on the seats given (1-based); the seated count follows unless given.
    void Lay(int table, std::initializer_list<int> seats, bool playing = false, int seatedCount = -1)
    {
        Wirefold2::GSC_RoomData &room = m_records[static_cast<std::size_t>(table - 1)];
        for (auto &u : room.pUser)
            u = nullptr;
        for (int s : seats)
            room.pUser[s - 1] = &Player(table, s);
        room.bUserNums = static_cast<BYTE>(seatedCount >= 0 ? seatedCount : static_cast<int>(seats.size()));
        room.bPlaying = playing;
    }
    // Seats 1 .. n taken.
    void Fill(int table, int n, bool playing = false)
    {
        Wirefold2::GSC_RoomData &room = m_records[static_cast<std::size_t>(table - 1)];
        for (int s = 1; s <= Wirefold2::GS_GAMEROOM_MAXUSERS; ++s)
            room.pUser[s - 1] = s <= n ? &Player(table, s) : nullptr;
        room.bUserNums = static_cast<BYTE>(n);
        room.bPlaying = playing;
    }
    Wirefold2::GSC_RoomData &Record(int table) { return m_records[static_cast<std::size_t>(table - 1)]; }
    Wirefold2::GS_UserData &Player(int table, int seat)
    {
        return m_players[static_cast<std::size_t>(table - 1)][static_cast<std::size_t>(seat - 1)];
    }

    long Init(ZThreadSystem *, const sockaddr_in *, DWORD, const sockaddr_in *, const char *, const char *) override
    {
        return 0;
    }
    void LoginEx(const char *) override {}
    void LoginEx(const char *, const char *) override {}

    int reportedSeats = 8;
    std::set<int> missing;
    // The requests, in order: (table, seat) and the number of leaves.
    std::vector<std::pair<int, int>> comeIns;
    int leaves = 0;

protected:
    int RoomCount() const override { return static_cast<int>(m_records.size()); }
    int RoomSeats() const override { return reportedSeats; }
    Wirefold2::GSC_RoomData *RoomAt(int table) override
    {
        if (table < 1 || table > RoomCount() || missing.count(table))
            return nullptr;
        return &m_records[static_cast<std::size_t>(table - 1)];
    }
    void SendComeIn(int table, int station) override { comeIns.emplace_back(table, station); }
    void SendLeave() override { ++leaves; }

private:
    std::vector<Wirefold2::GSC_RoomData> m_records;
    std::vector<std::array<Wirefold2::GS_UserData, Wirefold2::GS_GAMEROOM_MAXUSERS>> m_players;
};

}  // namespace tabled_client
