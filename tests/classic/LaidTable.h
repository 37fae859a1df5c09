// A table state laid on a table of a logged-in game-server client for as long
// as the object lives: the grid and seat tests draw and click states the
// server would take a whole game to reach.
#pragma once

#include <initializer_list>
#include <utility>

#include "Linkhaven25/GameServerClient.h"

class LaidTable {
public:
    LaidTable(Wirefold2::GameServerClient &client, int table) : m_client(client), m_table(table)
    {
        client.LockRoomData();
        if (Wirefold2::GSC_RoomData *room = client.GetRoomData(table))
            m_saved = *room;
        client.UnlockRoomData();
    }
    ~LaidTable()
    {
        m_client.LockRoomData();
        if (Wirefold2::GSC_RoomData *room = m_client.GetRoomData(m_table))
            *room = m_saved;
        m_client.UnlockRoomData();
    }
    LaidTable(const LaidTable &) = delete;
    LaidTable &operator=(const LaidTable &) = delete;
    // Seats (1-based) get the records; the table plays and is locked as told.
    void Lay(std::initializer_list<std::pair<int, Wirefold2::GS_UserData *>> seats, bool playing = false,
             bool locked = false, int watchers = 0)
    {
        m_client.LockRoomData();
        if (Wirefold2::GSC_RoomData *room = m_client.GetRoomData(m_table)) {
            *room = m_saved;
            for (const auto &[seat, user] : seats) {
                room->pUser[seat - 1] = user;
                user->wTableID = static_cast<WORD>(m_table);
                user->bStation = static_cast<BYTE>(seat);
            }
            room->bUserNums = static_cast<BYTE>(seats.size());
            room->bPlaying = playing;
            room->bLocked = locked;
            room->bWatchers = static_cast<BYTE>(watchers);
            room->bSeatWatchers[0] = static_cast<BYTE>(watchers);
        }
        m_client.UnlockRoomData();
    }

private:
    Wirefold2::GameServerClient &m_client;
    int m_table;
    Wirefold2::GSC_RoomData m_saved{};
};
