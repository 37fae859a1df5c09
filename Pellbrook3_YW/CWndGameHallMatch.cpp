// CWndGameHall: the table search of the search dialog, the quick match and
// its retry, the modules' automatic seat and the answer to an invitation.
//
// The searches read the client's tables under its table lock and let it go
// before the grid acts on what they found: the grid's seat rules take the
// lock themselves and may ask the player. Every count the client gives is
// bounded before it indexes (seats per table to 1..8, tables to 1..N), and a
// table without a record is passed over.
#include <algorithm>
#include <cstring>

#include "CWndGameHall.h"
#include "DlgMain.h"
#include "GameCreator.h"
#include "Linkhaven25/GameServerClient.h"
#include "NtMessage.h"
#include "Ostrel/ZRandom.h"
#include "SeatRules.h"
#include "win32/WinUser.h"

using namespace Wirefold2;

namespace {

constexpr char kInviteCaption[] = "接到用户邀请";
constexpr char kTableUnavailable[] = "该桌已经开始游戏或人数已满无法进入，请换其他桌游戏。";
constexpr char kAlreadyPlaying[] = "您已经开始游戏了，无法再次响应邀请";
constexpr int kInviteSeconds = 10;
// Table numbers are 16 bits.
constexpr int kMaxTables = 0xFFFF;
// The kinds of FindTable.
constexpr int kKindEmpty = 0;
constexpr int kKindSomePlayers = 3;
// The quick match's passes: a table with 1, 2, 3 seats left, then one with
// at least 4.
constexpr int kMatchPasses = 4;

// The client's tables (N) and seats per table (m), bounded.
struct Counts {
    int tables;
    int seats;
};

Counts Bounded(const GameServerClient &client)
{
    return {std::clamp(client.GetRoomNums(), 0, kMaxTables),
            std::clamp(client.GetRoomMaxUserNums(), 1, GS_GAMEROOM_MAXUSERS)};
}

int Seated(const GSC_RoomData &room) { return room.bUserNums; }

// The cyclic search from `start`: tables start + 1 .. N in order, then, when
// start is one of the tables, 1 .. start. The first whose record fits; 0 when
// none does.
template <class Fits>
int CyclicSearch(GameServerClient &client, int tables, long start, const Fits &fits)
{
    const auto look = [&](long from, long to) {
        for (long t = std::max(from, 1L); t <= to; ++t) {
            const GSC_RoomData *room = client.GetRoomData(static_cast<int>(t));
            if (room && fits(*room, static_cast<int>(t)))
                return static_cast<int>(t);
        }
        return 0;
    };
    if (const int found = look(start + 1, tables))
        return found;
    return start >= 1 && start <= tables ? look(1, start) : 0;
}

// The table's first seat 1 .. m without an occupant; 0 when none is free.
int FreeSeat(GameServerClient &client, int table, int seats)
{
    const GSC_RoomData *room = client.GetRoomData(table);
    if (!room)
        return 0;
    for (int seat = 1; seat <= seats; ++seat) {
        if (!room->pUser[seat - 1])
            return seat;
    }
    return 0;
}

bool KindFits(int kind, int n, int m)
{
    switch (kind) {
    case kKindEmpty: return n == 0;
    case 1: return n + 1 == m;
    case 2: return n + 2 == m;
    case kKindSomePlayers: return n != 0 && n != m;
    default: return false;
    }
}

// I play: my record says so, or my table's does.
bool IPlay(GameServerClient &client)
{
    const GS_UserData *me = client.GetMyUserData();
    if (me->IsPlaying())
        return true;
    const GSC_RoomData *mine = me->wTableID ? client.GetRoomData(me->wTableID) : nullptr;
    return mine && mine->bPlaying;
}

}  // namespace

unsigned short CWndGameHall::FindTable(int kind)
{
    if (kind != m_nLastFindKind)
        m_nFindCursor = 0;
    m_nLastFindKind = kind;
    GameServerClient *client = m_pClient;
    if (kind < kKindEmpty || kind > kKindSomePlayers || !client)
        return 0;
    client->LockRoomData();
    const Counts c = Bounded(*client);
    const int table = CyclicSearch(*client, c.tables, m_nFindCursor, [&](const GSC_RoomData &room, int) {
        return !room.bPlaying && KindFits(kind, Seated(room), c.seats);
    });
    if (table)
        m_nFindCursor = table;
    const int seat = table ? FreeSeat(*client, table, c.seats) : 0;
    client->UnlockRoomData();
    if (!seat)
        return 0;
    ShowFind(table, seat);
    return static_cast<unsigned short>(table);
}

unsigned short CWndGameHall::FindMatchTable(int retry)
{
    GameServerClient *client = m_pClient;
    if (!m_pCreator || !client)
        return 0;
    client->LockRoomData();
    const Counts c = Bounded(*client);
    // The start lies in 1 .. L, L the last table anyone sits at (1 when
    // nobody sits anywhere).
    int last = 1;
    for (int t = c.tables; t >= 1; --t) {
        const GSC_RoomData *room = client->GetRoomData(t);
        if (room && Seated(*room) > 0) {
            last = t;
            break;
        }
    }
    const int span = last + 1;
    const int drawn = m_random ? m_random(span) : ZRandom::Random(span);
    long start = (drawn % span + span) % span;
    if (start == 0)
        start = 1;
    m_bSeatDown = false;
    m_wndView.SetEntering(false);
    const std::size_t marks = static_cast<std::size_t>(c.tables) + 1;
    int table = 0;
    int seat = 0;
    if (retry != 1) {
        // A new quick match: no table tried yet.
        m_matchTried.assign(marks, false);
        for (int pass = 1; pass <= kMatchPasses && !seat; ++pass) {
            m_nFindCursor = start;
            table = CyclicSearch(*client, c.tables, m_nFindCursor, [&](const GSC_RoomData &room, int) {
                const int n = Seated(room);
                return !room.bPlaying && (pass < kMatchPasses ? n + pass == c.seats : n + pass <= c.seats);
            });
            if (table) {
                m_nFindCursor = table;
                seat = FreeSeat(*client, table, c.seats);
            }
        }
    } else {
        // The refused table is the one the grid asked for last. When the
        // running quick match asked for it, it goes on; otherwise the refusal
        // starts one. A table once refused is not asked for again, so the
        // retries end once every table was tried.
        const long refused = m_wndView.GetSelectedTable();
        if (m_matchTried.size() != marks || refused == 0 || refused != m_wMatchAsked)
            m_matchTried.assign(marks, false);
        if (refused >= 1 && refused <= c.tables)
            m_matchTried[static_cast<std::size_t>(refused)] = true;
        // Tables start .. N, then 1 .. start.
        table = CyclicSearch(*client, c.tables, start - 1, [&](const GSC_RoomData &room, int t) {
            return !room.bPlaying && Seated(room) < c.seats && !m_matchTried[static_cast<std::size_t>(t)];
        });
        if (table) {
            m_nFindCursor = table;
            seat = FreeSeat(*client, table, c.seats);
        }
    }
    client->UnlockRoomData();
    if (!seat) {
        // A retry that gave up keeps the table it asked for: a late refusal
        // of that table finds the same tables tried.
        if (retry != 1)
            m_wMatchAsked = 0;
        return 0;
    }
    m_wMatchAsked = static_cast<unsigned short>(table);
    // The seat rules may ask the player: nothing of this hall is read after.
    m_wndView.ShowFindAndSit(table, seat);
    return static_cast<unsigned short>(table);
}

void CWndGameHall::AutoSeatDown()
{
    GameServerClient *client = m_pClient;
    if (!client)
        return;
    client->LockRoomData();
    const Counts c = Bounded(*client);
    int best = 0;
    int bestCount = -1;
    for (int t = 1; t <= c.tables; ++t) {
        const GSC_RoomData *room = client->GetRoomData(t);
        if (!room)
            continue;
        const int n = Seated(*room);
        if (!room->bPlaying && n < c.seats && n > bestCount && t != m_nFindCursor) {
            best = t;
            bestCount = n;
            m_nFindCursor = t;
        }
    }
    client->UnlockRoomData();
    // Without a table there is nothing to ask for.
    if (best)
        client->ComeInRoom(best, 0);
}

void CWndGameHall::QuickMatch() { FindMatchTable(0); }

bool CWndGameHall::OnInvite(const GS_UserData *inviter)
{
    GameServerClient *client = m_pClient;
    if (!inviter || !client || m_bInviteOpen)
        return false;
    // The inviter's record may change or go while the question is open:
    // what the question needs is copied first.
    client->LockRoomData();
    const bool playing = IPlay(*client);
    const int myTable = client->GetMyUserData()->wTableID;
    const int tables = Bounded(*client).tables;
    const int table = inviter->wTableID;
    const DWORD inviterId = inviter->dwUserID;
    const CString nickname = SeatNickName(*inviter);
    client->UnlockRoomData();
    if (playing)
        return false;
    if (table == 0 || table == myTable)
        return true;
    if (table > tables)
        return false;
    const ServerData &server = m_pCreator->m_param.serverData;
    const CString serverName(server.szName, static_cast<int>(strnlen(server.szName, sizeof server.szName)));
    CDlgMain *main = m_pCreator->m_param.pDlgMain;
    const CString game = main ? main->GetGameName(server.GetNameID()) : CString();
    CString text;
    // The names go in as arguments, never as the format.
    text.Format("用户 %s[%d] 邀请您去 %s 游戏的 %s 服务器第 %d 桌游戏！", nickname.GetString(),
                static_cast<int>(inviterId), game.GetString(), serverName.GetString(), table);
    m_bInviteOpen = true;
    const unsigned long long serial = m_nSerial;
    const BOOL accepted = NtMessage(text, kInviteCaption, kInviteSeconds, NTMESSAGE_QUESTION, 1);
    // The question's loop may have released the module.
    if (!StillHere(this, serial))
        return false;
    const bool relay = accepted ? AcceptInvite(table) : true;
    if (StillHere(this, serial))
        m_bInviteOpen = false;
    return relay;
}

bool CWndGameHall::AcceptInvite(int table)
{
    // Looked up again: the client and the table may have changed meanwhile.
    GameServerClient *client = m_pClient;
    if (!client)
        return false;
    client->LockRoomData();
    const Counts c = Bounded(*client);
    const GSC_RoomData *room = table >= 1 && table <= c.tables ? client->GetRoomData(table) : nullptr;
    const bool unavailable = room && (room->bPlaying || Seated(*room) >= c.seats);
    const bool atNoTable = client->GetMyUserData()->wTableID == 0;
    const bool playing = IPlay(*client);
    client->UnlockRoomData();
    if (!room)
        return false;
    if (unavailable) {
        ::MessageBox(GetSafeHwnd(), kTableUnavailable, nullptr, MB_OK);
        return false;
    }
    if (atNoTable) {
        client->ComeInRoom(table, 0);
        return true;
    }
    if (playing) {
        ::MessageBox(GetSafeHwnd(), kAlreadyPlaying, nullptr, MB_OK);
        return false;
    }
    ChangeRoom(table, 0);
    return true;
}
