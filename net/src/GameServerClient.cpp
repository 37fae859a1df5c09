/*
 * Keeps a local copy of a game server's users, tables, goods and messages, and notifies a window
 * when it changes. Frames arrive on the loop's thread, where the On handlers of Impl update the
 * copy, mostly under m_listLock, and then post a notification. Callers look records up through the
 * getters or drain queues of chat, game data, used props and departed users. Requests go the other
 * way: a public method encodes a message and hands it to the loop. Init must succeed before a
 * login can reach a server, and Release followed by Wait_Release ends the connection.
 */
#include "Linkhaven25/GameServerClient.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <unordered_map>

#include "Linkhaven25/GameMessages.h"
#include "platform/Dbcs.h"
#include "ClientLoop.h"
#include "FrameDispatch.h"

namespace Wirefold2 {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kMaxQueued = 512;  // records per drain queue; the oldest go first
// A limit of its own for game data; when it is reached, the oldest record makes way like in the
// other queues.
constexpr std::size_t kMaxGameData = 256;
constexpr auto kKeepRecords = 60s;  // posted records are kept at least this long

// Based on the steady clock, so setting the system time does not disturb it. Only differences
// between two values mean anything.
unsigned long long NowMs()
{
    return static_cast<unsigned long long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

// Makes room before adding, so the queue never grows past max. With 512 records and a max of 512,
// the front one is dropped and the new one becomes the 512th. The loss is silent, so a slow reader
// can have seen more notifications than it finds records.
template <typename T>
void PushBounded(std::deque<T> &q, T &&v, std::size_t max)
{
    if (q.size() >= max)
        q.pop_front();
    q.push_back(std::move(v));
}

// Texts from the game server, cut to fit (never splitting a character).
template <std::size_t N>
void Copy(char (&dst)[N], const std::string &s)
{
    wire::CopyText(dst, N, s);
}

}  // namespace

// ---- the bases ---------------------------------------------------------------

GS_UserData *GSC_UserDataManage::FindUser(DWORD userId)
{
    std::lock_guard<std::recursive_mutex> l(m_listLock);
    // Id 0 stands for no user and is answered without a search.
    return userId ? ListFind(userId) : nullptr;
}

// Walks the list with the caller's cursor. With three users, *pos goes 0, 1, 2 and back to 0, so a
// walk is complete when the cursor returns to 0. A position outside the list, for instance after
// users have left, is reset to 0 and gives null, as does an empty list.
GS_UserData *GSC_UserDataManage::GetUser(int *pos)
{
    std::lock_guard<std::recursive_mutex> l(m_listLock);
    if (!pos || *pos < 0 || *pos >= ListCount()) {
        if (pos)
            *pos = 0;
        return nullptr;
    }
    GS_UserData *u = ListAt(*pos);
    *pos = *pos + 1 < ListCount() ? *pos + 1 : 0;
    return u;
}

int GSC_UserDataManage::GetUserNums() const
{
    std::lock_guard<std::recursive_mutex> l(m_listLock);
    return ListCount();
}

// These calls pass straight on to the Module hooks. GameServerClient defines hooks such as
// ModuleReady and ModuleSend further down, and there the call becomes a frame or a queue read.
void GSC_GameModule::LeftRoom() { ModuleLeave(); }
void GSC_GameModule::SendReady(BOOL ready) { ModuleReady(ready); }
BOOL GSC_GameModule::SendGameData(const void *data, int size) { return ModuleSend(data, size); }
long GSC_GameModule::GetGameData(GSC_GameData *out) { return ModuleReceive(out); }
void GSC_GameModule::SendGameEnd(int winnerStation) { ModuleEnd(winnerStation); }
int GSC_GameModule::StationToLocal(int station) { return ModuleStationToLocal(station); }

ShopGoods *GoodsModule::GetGoods(WORD goodsId, WORD kind) { return GoodsFind(goodsId, kind); }
int GoodsModule::GetGoodsCount() { return GoodsCount(); }
ShopGoods *GoodsModule::GetGoodsAt(int index) { return GoodsAt(index); }
long GoodsModule::GetUsedProp(_UserUseProp *out) { return GoodsUsedProp(out); }
void GoodsModule::SendMsg_SendGoods(DWORD toUserId, WORD kind, WORD goodsId, WORD count)
{
    GoodsSend(toUserId, kind, goodsId, count);
}

int GSC_NoticeList::GetCount() const
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    return static_cast<int>(m_order.size());
}

GSC_SysNotice *GSC_NoticeList::GetHead()
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    return m_order.empty() ? nullptr : &m_order.front()->rec;
}

// Follows the number in dwNext, not an address, and looks it up among the linked nodes. A removed
// record keeps its old dwNext, so a walk can go on from it as long as the following record is
// still linked. Null means the end of the list or a successor that has gone.
GSC_SysNotice *GSC_NoticeList::GetNext(const GSC_SysNotice *node)
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    if (!node || !node->dwNext)
        return nullptr;
    for (Node *n : m_order)
        if (n->number == node->dwNext)
            return &n->rec;
    return nullptr;
}

// Rewrites the links of the whole list after a change; the caller holds m_lock. Nodes numbered 3,
// 5 and 2 in that order get dwNext 5, 2 and 0.
void GSC_NoticeList::Relink()
{
    for (std::size_t i = 0; i < m_order.size(); ++i)
        m_order[i]->rec.dwNext = i + 1 < m_order.size() ? m_order[i + 1]->number : 0;
}

// Finds the record by address and takes it off the list without freeing it. The node stays in
// m_nodes, and freedAt starts the waiting time before Add may use it again. A record that is not
// linked, such as one removed before, gives false.
bool GSC_NoticeList::Remove(GSC_SysNotice *node)
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    for (auto it = m_order.begin(); it != m_order.end(); ++it)
        if (&(*it)->rec == node) {
            (*it)->linked = false;
            (*it)->freedAt = NowMs();
            m_order.erase(it);
            Relink();
            return true;
        }
    return false;
}

// Copies the notice into a node and returns the address of that copy, which stays in place for as
// long as the list object lives. The caller's dwNext is ignored, since Relink sets the links.
GSC_SysNotice *GSC_NoticeList::Add(const GSC_SysNotice &notice)
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    constexpr std::size_t kMaxLinked = 64;
    if (m_order.size() >= kMaxLinked) {
        // Nobody takes them off: the oldest leaves the list (its record stays).
        m_order.front()->linked = false;
        m_order.front()->freedAt = NowMs();
        m_order.erase(m_order.begin());
    }
    // Reuse a node only when it left the list long ago, so that a notification
    // still on its way never finds its record overwritten.
    Node *slot = nullptr;
    // kKeepRecords / 1ms is 60000, so a node freed at 5000 can be taken again from 65000 on. If no
    // node is old enough, a new one is made, and m_nodes can therefore grow beyond the 64 linked
    // ones.
    const auto now = NowMs();
    for (auto &n : m_nodes)
        if (!n->linked && now - n->freedAt >= static_cast<unsigned long long>(kKeepRecords / 1ms)) {
            slot = n.get();
            break;
        }
    if (!slot) {
        m_nodes.push_back(std::make_unique<Node>());
        slot = m_nodes.back().get();
        // The number is the node's position in m_nodes plus one. Nodes are never erased there, so
        // numbers stay unique, and 0 remains free to mean that no record follows.
        slot->number = static_cast<DWORD>(m_nodes.size());
    }
    slot->rec = notice;
    slot->rec.dwNext = 0;
    slot->linked = true;
    m_order.push_back(slot);
    Relink();
    return &slot->rec;
}

// Empties the list but keeps the nodes, so pointers already given out stay valid. Each node begins
// its waiting time now.
void GSC_NoticeList::Clear()
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    for (Node *n : m_order) {
        n->linked = false;
        n->freedAt = NowMs();
    }
    m_order.clear();
}

// ---- the client ---------------------------------------------------------------

struct GameServerClient::Impl {
    explicit Impl(GameServerClient *o) : owner(o) {}

    // Handlers on the loop's thread reach the client through this plain pointer, which is why the
    // client joins the loop before it goes away.
    GameServerClient *owner;
    detail::ClientLoop loop;
    // The three atomics are read by callers without the list lock while the loop's thread may be
    // writing them.
    std::atomic<bool> connected{false};
    std::atomic<bool> loggedIn{false};
    // Set by Init_NoClient, which works without a server. It makes IsLoginOK true and ComeInRoom
    // refuse.
    std::atomic<bool> offline{false};

    // Asio thread only.
    bool released = false, closedPosted = false, refused = false, ended = false;

    // Under the owner's list lock.
    wire::GsServerInfo info{};
    // False until the server info arrives or Init_NoClient fills it in; until then counts and
    // modes read as 0.
    bool haveInfo = false;
    std::unique_ptr<GSC_RoomData[]> tables;
    std::vector<std::unique_ptr<GSC_RoomData[]>> oldTables;  // kept: pointers may be out
    // Finds a record by user id, including users who have left. When such a user returns, the same
    // record is filled again.
    std::unordered_map<DWORD, GS_UserData *> byId;
    // Owns the records that byId points to. None is released while Impl lives, so a pointer sent
    // with a notification still leads to a record after the user has left.
    std::vector<std::unique_ptr<GS_UserData>> pool;
    // The users who are here now, in the order they were added. It may hold the address of m_me,
    // which does not belong to pool.
    std::vector<GS_UserData *> present;
    // The last known state of each table, with table 1 at index 0. Rebuild copies it into tables.
    std::vector<wire::GsTableFlags> flags;
    std::deque<_GS_Hall_UserChat> hallChat, roomChat;
    std::deque<_GS_Private_Chat> privateChat;
    std::deque<GS_UserData> leftUsers;
    std::deque<std::unique_ptr<GSC_GameData>> gameData;
    std::deque<_UserUseProp> props;
    std::vector<std::unique_ptr<ShopGoods>> goods;
    struct Kept {
        std::unique_ptr<GSC_MatchNotice> rec;
        Clock::time_point at;
    };
    // Notifications carry the address of a match notice, so the records are held with their time
    // of arrival and dropped by age.
    std::deque<Kept> matchNotices;
    // For each table number, the moment from which CanComeInRoom lets me in again after a kick.
    std::map<int, Clock::time_point> kickedUntil;
    bool listComplete = false;

    void Notify(DWORD code, LPARAM value)
    {
        detail::PostNotify(owner->m_hWnd, owner->m_uMsg, code, value);
        // The second window hears about a finished login and the closing, and about nothing else.
        if (owner->m_hWnd2 && (code == GSC_LOGIN_OK || code == GSC_CLOSED))
            detail::PostNotify(owner->m_hWnd2, owner->m_uMsg2, code, value);
    }
    static LPARAM Ptr(const void *p) { return reinterpret_cast<LPARAM>(p); }

    void Send(std::uint16_t type, wire::Payload payload) { loop.Send(type, std::move(payload)); }
    void SendNumber(std::uint16_t type, std::uint32_t a, std::uint32_t b = 0)
    {
        wire::GsNumber n;
        n.a = a;
        n.b = b;
        Send(type, n.Encode());
    }

    // Both Release and OnClosed end up here, in either order. The flag keeps GSC_CLOSED to one per
    // connection, and Init clears it for the next.
    void PostClosed()
    {
        if (closedPosted)
            return;
        closedPosted = true;
        Notify(GSC_CLOSED, 0);
    }

    // Runs when the connection has ended. After a Release it posts nothing, because Release sends
    // the closing notification itself. GSC_DISCONNECT is left out when the login was refused or
    // the server had announced the end, so it marks an unexpected loss; GSC_CLOSED follows in
    // either case.
    void OnClosed(const std::string &why)
    {
        connected = false;
        loggedIn = false;
        detail::Log("GameServerClient: connection ended: %s", why.c_str());
        if (released)
            return;
        if (!refused && !ended)
            Notify(GSC_DISCONNECT, 0);
        PostClosed();
    }

    void Broken(const char *what, const char *why)
    {
        detail::Log("GameServerClient: malformed %s from the server (%s); closing", what, why ? why : "?");
        // A frame that does not decode leaves the local copy in doubt, so the connection is given
        // up instead of skipping the frame.
        loop.CloseLink();
        OnClosed("malformed frame");
    }

    // -- users and tables (list lock held) --

    int Seats() const { return haveInfo ? info.seats : 0; }
    // Being 0 without server info, it makes range checks such as the one in RoomAt turn down any
    // table number.
    int TableCount() const { return haveInfo ? info.tables : 0; }

    // Returns the record for an id and makes a blank one for an id not seen before, so the result
    // is never null. My own id leads to m_me, not to a pool record; the extra test keeps id 0 from
    // matching an m_me that has no id yet. Creating a record does not make the user present.
    GS_UserData *Record(DWORD id)
    {
        if (id == owner->m_me.dwUserID && id)
            return &owner->m_me;
        auto it = byId.find(id);
        if (it != byId.end())
            return it->second;
        pool.push_back(std::make_unique<GS_UserData>());
        GS_UserData *r = pool.back().get();
        byId[id] = r;
        return r;
    }

    bool IsPresent(const GS_UserData *r) const
    {
        for (const GS_UserData *p : present)
            if (p == r)
                return true;
        return false;
    }

    GS_UserData *Upsert(const GS_UserData &in)
    {
        GS_UserData *r = Record(in.dwUserID);
        if (r == &owner->m_me) {
            // My rule fields and lists are mine; the server echoes them.
            *r = in;
        } else {
            *r = in;
        }
        // A record is listed once, however many messages arrive about the same user. A second
        // entry would make Rebuild count a watcher twice.
        if (!IsPresent(r))
            present.push_back(r);
        return r;
    }

    // Works out the seats and counts of all tables anew from present and flags, so no counter has
    // to be adjusted step by step. It must be called under the list lock after either of the two
    // has changed.
    void Rebuild()
    {
        if (!tables)
            return;
        const int n = TableCount();
        for (int i = 0; i < n; ++i) {
            GSC_RoomData &t = tables[i];
            // The old seat pointers have to go first, since a seat that is already filled is not
            // filled again below.
            std::memset(t.pUser, 0, sizeof t.pUser);
            t.bUserNums = t.bReadyNums = t.bWatchers = 0;
            std::memset(t.bSeatWatchers, 0, sizeof t.bSeatWatchers);
            t.wTableID = static_cast<WORD>(i + 1);
            if (static_cast<std::size_t>(i) < flags.size()) {
                t.bPlaying = flags[i].playing;
                t.bLocked = flags[i].locked;
                t.dwGameCount = flags[i].games;
                t.dwStartTime = flags[i].started;
            }
        }
        for (GS_UserData *u : present) {
            // Tables and stations count from 1, and 0 means none. A user at table 3, station 2
            // goes to tables[2].pUser[1]; numbers outside the announced ranges are passed over.
            if (u->wTableID < 1 || u->wTableID > n || u->bStation < 1 || u->bStation > Seats())
                continue;
            GSC_RoomData &t = tables[u->wTableID - 1];
            // Watchers are counted per seat but do not occupy it. If two players claim the same
            // seat, the one earlier in present keeps it and the other is not counted.
            if (u->IsWatcher()) {
                ++t.bWatchers;
                ++t.bSeatWatchers[u->bStation - 1];
            } else if (!t.pUser[u->bStation - 1]) {
                t.pUser[u->bStation - 1] = u;
                ++t.bUserNums;
                if (u->IsReady())
                    ++t.bReadyNums;
            }
        }
    }

    // Posts both forms of the user-count notification for a table. Table 0, meaning no seat, and
    // unknown numbers are ignored, so callers may pass them.
    void RoomUsers(int table)
    {
        if (table >= 1 && table <= TableCount()) {
            Notify(GSC_ROOM_USERS, table);
            Notify(GSC_ROOM_USERS_EX, table);
        }
    }

    // -- frames (FrameDispatch.h) --

    template <std::uint16_t Type>
    using Tag = wire::FrameTag<Type>;

    void On(Tag<wire::kGsLoginAnswer>, const wire::GsLoginAnswer &m)
    {
        // Stored before any notification goes out, so the text is in place when the window reacts.
        Copy(owner->m_loginStatus, m.text);
        switch (m.result) {
        case wire::kGsLoginOk: {
            std::lock_guard<std::recursive_mutex> l(owner->m_listLock);
            owner->m_me.dwUserID = m.userId;  // the lists follow
            return;
        }
        // A refusal sets the flag before it is reported, so that OnClosed later posts GSC_CLOSED
        // without GSC_DISCONNECT. GSC_LOGIN_FAIL carries 1 for a plain refusal and 2 for one over
        // the score.
        case wire::kGsLoginRefused: refused = true; return Notify(GSC_LOGIN_FAIL, 1);
        case wire::kGsLoginScore: refused = true; return Notify(GSC_LOGIN_FAIL, 2);
        case wire::kGsLoginNoRight: refused = true; return Notify(GSC_NO_RIGHT, 0);
        case wire::kGsLoginFull: refused = true; return Notify(GSC_SERVER_FULL, 0);
        case wire::kGsLoginVersion: refused = true; return Notify(GSC_VERSION_LOW, 0);
        default: return;
        }
    }

    // Starts the hall afresh: new tables, cleared flags and nobody present until the user lists
    // arrive. User records remain in pool and are filled again when their ids come up.
    void On(Tag<wire::kGsServerInfo>, const wire::GsServerInfo &m)
    {
        {
            std::lock_guard<std::recursive_mutex> l(owner->m_listLock);
            if (tables)
                oldTables.push_back(std::move(tables));
            info = m;
            haveInfo = true;
            // At least one element is allocated, so tables is not null even when the server
            // reports no tables; TableCount still returns 0 then.
            tables = std::make_unique<GSC_RoomData[]>(m.tables ? m.tables : 1);
            std::memset(tables.get(), 0, sizeof(GSC_RoomData) * (m.tables ? m.tables : 1));
            flags.assign(m.tables, {});
            for (DWORD i = 0; i < m.tables; ++i)
                flags[i].table = static_cast<std::uint16_t>(i + 1);
            present.clear();
            listComplete = false;
            Rebuild();
        }
        Notify(GSC_GET_SRVINFO, 0);
    }

    // Takes over new table states and remembers under the lock what changed; the notifications go
    // out after it is released. The kGsTables frame comes here with notify off, so it updates
    // silently, while kGsTableState reports its changes.
    void ApplyFlags(const wire::GsTables &m, bool notify)
    {
        std::vector<std::pair<int, int>> changes;  // table, 1 started / -1 ended / 0 other
        {
            std::lock_guard<std::recursive_mutex> l(owner->m_listLock);
            for (const auto &t : m.tables) {
                if (t.table < 1 || t.table > flags.size())
                    continue;
                auto &f = flags[t.table - 1];
                // Compared before f is overwritten. A table going from idle to playing gives 1,
                // the reverse gives -1, and a repeated state gives 0, so a game is not announced
                // as started twice.
                const int d = (t.playing && !f.playing) ? 1 : (!t.playing && f.playing) ? -1 : 0;
                f = t;
                changes.push_back({t.table, d});
            }
            Rebuild();
        }
        if (!notify)
            return;
        const int mine = owner->m_me.wTableID;
        // Start and end are posted for my own table alone, while the user counts are posted for
        // each table in the message.
        for (auto [table, d] : changes) {
            if (table == mine && d > 0)
                Notify(GSC_GAME_START, table);
            if (table == mine && d < 0)
                Notify(GSC_GAME_END, table);
            RoomUsers(table);
        }
    }

    void On(Tag<wire::kGsTables>, const wire::GsTables &m) { ApplyFlags(m, false); }
    void On(Tag<wire::kGsTableState>, const wire::GsTables &m) { ApplyFlags(m, true); }

    // The list may come in several parts. Each part is merged at once, but the login counts as
    // complete only with the part marked last.
    void On(Tag<wire::kGsUserList>, const wire::GsUserList &m)
    {
        bool seated = false;
        {
            std::lock_guard<std::recursive_mutex> l(owner->m_listLock);
            for (const auto &u : m.users)
                Upsert(u);
            if (m.last) {
                listComplete = true;
                if (!IsPresent(&owner->m_me) && owner->m_me.dwUserID)
                    present.push_back(&owner->m_me);
                seated = owner->m_me.wTableID != 0;
            }
            Rebuild();
        }
        if (!m.last)
            return;
        // Set before the notifications, so IsLoginOK already answers true when the window handles
        // GSC_LOGIN_OK.
        loggedIn = true;
        Notify(GSC_GET_USERLIST, 0);
        Notify(GSC_LOGIN_OK, 0);
        if (seated)  // a held seat given back
            Notify(GSC_COMEINROOM_OK, 0);
    }

    void On(Tag<wire::kGsUserCame>, const wire::GsUserRecord &m)
    {
        if (!m.user.dwUserID)
            return;
        GS_UserData *r;
        {
            std::lock_guard<std::recursive_mutex> l(owner->m_listLock);
            r = Upsert(m.user);
            Rebuild();
        }
        // An arrival is reported twice: once with the address of the record and once with the user
        // id.
        Notify(GSC_USER_COMEIN, Ptr(r));
        Notify(GSC_USER_ENTER, static_cast<LPARAM>(r->dwUserID));
        if (r->wTableID)
            RoomUsers(r->wTableID);
    }

    void On(Tag<wire::kGsUserGone>, const wire::GsNumber &m)
    {
        const DWORD id = m.a;
        GS_UserData *r = nullptr;
        int oldTable = 0;
        {
            std::lock_guard<std::recursive_mutex> l(owner->m_listLock);
            auto it = byId.find(id);
            // Ignores users who are unknown or have already gone, and never removes me.
            if (it == byId.end() || !IsPresent(it->second) || it->second == &owner->m_me)
                return;
            r = it->second;
            oldTable = r->wTableID;
            for (auto p = present.begin(); p != present.end(); ++p)
                if (*p == r) {
                    present.erase(p);
                    break;
                }
            // GetUserLeftData reads this copy later. The record itself stays in pool, so the
            // pointer posted below remains usable. Rebuild follows because the user's seat has to
            // become empty.
            PushBounded(leftUsers, GS_UserData(*r), kMaxQueued);
            Rebuild();
        }
        const int mine = owner->m_me.wTableID;
        if (oldTable && oldTable == mine) {
            Notify(GSC_TABLE_USER_LEFT, Ptr(r));
            Notify(GSC_TABLE_USER_LEAVE, static_cast<LPARAM>(id));
        }
        Notify(GSC_USER_LEFT, 0);
        Notify(GSC_USER_REMOVED, static_cast<LPARAM>(id));
        if (oldTable)
            RoomUsers(oldTable);
    }

    // Stores the new record and compares it with a copy of the old one to decide which
    // notifications are due. The kind of change named by the server picks the group, and the
    // comparison picks the members within it.
    void On(Tag<wire::kGsUserState>, const wire::GsUserRecord &m)
    {
        if (!m.user.dwUserID)
            return;
        GS_UserData *r;
        GS_UserData old{};
        int myOldTable;
        {
            std::lock_guard<std::recursive_mutex> l(owner->m_listLock);
            myOldTable = owner->m_me.wTableID;
            r = Record(m.user.dwUserID);
            old = *r;
            const bool wasPresent = IsPresent(r);
            r = Upsert(m.user);
            // A record left from an earlier visit may still name a table. Comparing with an empty
            // record instead avoids reporting that the user left it just now.
            if (!wasPresent)
                old = GS_UserData{};
            Rebuild();
        }
        const bool me = r == &owner->m_me;
        const int mine = owner->m_me.wTableID;
        const LPARAM rec = Ptr(r);
        const LPARAM id = static_cast<LPARAM>(r->dwUserID);
        switch (m.change) {
        case wire::kGsChSeat:
        case wire::kGsChPlaced: {
            const bool moved = old.wTableID != r->wTableID || old.bStation != r->bStation ||
                               (old.bStatus & GSUS_WATCHING) != (r->bStatus & GSUS_WATCHING);
            if (me) {
                if (old.wTableID && moved)
                    Notify(GSC_LEFTROOM_OK, 0);
                // Being placed by the server is reported with GSC_USER_PLACED and my id, in place
                // of the answer to a request of my own.
                if (r->wTableID && moved)
                    Notify(m.change == wire::kGsChPlaced ? GSC_USER_PLACED : GSC_COMEINROOM_OK,
                           m.change == wire::kGsChPlaced ? id : 0);
            } else {
                // Reported only when the user gives up my table altogether; taking another seat
                // there does not count as leaving.
                if (old.wTableID && old.wTableID == myOldTable && moved &&
                    (old.wTableID != r->wTableID || !r->wTableID)) {
                    Notify(GSC_TABLE_USER_LEFT, rec);
                    Notify(GSC_TABLE_USER_LEAVE, id);
                }
                if (r->wTableID) {
                    // Taking a seat is reported for any table, but GSC_TABLE_USER_COMEIN only when
                    // it is mine.
                    Notify(GSC_USER_SEAT, rec);
                    if (r->wTableID == mine)
                        Notify(GSC_TABLE_USER_COMEIN, rec);
                }
                if (m.change == wire::kGsChPlaced)
                    Notify(GSC_USER_PLACED, id);
            }
            Notify(GSC_USER_STATE, rec);
            // On a change of table both tables have new counts. If the table is the same, the
            // second call alone reports it.
            if (old.wTableID && old.wTableID != r->wTableID)
                RoomUsers(old.wTableID);
            if (r->wTableID)
                RoomUsers(r->wTableID);
            break;
        }
        case wire::kGsChState:
            Notify(GSC_USER_STATE, rec);
            if (r->wTableID && r->wTableID == mine)
                Notify(GSC_TABLE_USER_STATE, rec);
            if (me) {
                Notify(GSC_MYDATA_CHANGED, 0);
                Notify(GSC_MYDATA_CHANGED_EX, 0);
            }
            if (r->wTableID)
                RoomUsers(r->wTableID);
            break;
        case wire::kGsChData:
            Notify(GSC_USER_CHANGED, rec);
            // The score and money notifications go out only if one of their own fields differs
            // from the old copy, while GSC_USER_CHANGED is posted for any data change.
            if (old.dwWin != r->dwWin || old.dwLoss != r->dwLoss || old.dwDraw != r->dwDraw ||
                old.lScore != r->lScore || old.lGameScore != r->lGameScore)
                Notify(GSC_USER_SCORE, id);
            if (old.lMoney != r->lMoney || old.lSilver != r->lSilver)
                Notify(GSC_USER_GOODS, id);
            if (me) {
                if (old.bMuted != r->bMuted)
                    Notify(GSC_MUTED, r->bMuted ? 1 : 0);
                Notify(GSC_MYDATA_CHANGED, 0);
                Notify(GSC_MYDATA_CHANGED_EX, 0);
                Notify(GSC_MYDATA_UPDATE, 0);
            }
            break;
        case wire::kGsChCut:
            Notify(GSC_TABLE_USER_CUT, rec);
            Notify(GSC_USER_STATE, rec);
            if (r->wTableID)
                RoomUsers(r->wTableID);
            break;
        case wire::kGsChBack:
            Notify(GSC_TABLE_USER_BACK, rec);
            Notify(GSC_USER_STATE, rec);
            if (r->wTableID)
                RoomUsers(r->wTableID);
            break;
        case wire::kGsChShow: Notify(GSC_USER_UPDATE, rec); break;
        default: Notify(GSC_USER_STATE, rec); break;
        }
    }

    void On(Tag<wire::kGsChatLine>, const wire::GsChatLine &m) { OnChat(m); }
    void On(Tag<wire::kGsPrivateLine>, const wire::GsChatLine &m) { OnChat(m); }

    // Scope 2 is private, 0 is the hall and anything else goes to the room queue. The line is
    // queued before its notification is posted, so the window finds it when it drains the queue.
    void OnChat(const wire::GsChatLine &m)
    {
        std::lock_guard<std::recursive_mutex> l(owner->m_listLock);
        if (m.scope == 2) {
            _GS_Private_Chat c{};
            c.dwUserID = m.from;
            c.dwToUserID = m.to;
            c.bRed = m.rgb[0], c.bGreen = m.rgb[1], c.bBlue = m.rgb[2];
            Copy(c.szText, m.text);
            PushBounded(privateChat, std::move(c), kMaxQueued);
            Notify(GSC_PRIVATE_CHAT, 0);
            return;
        }
        _GS_Hall_UserChat c{};
        c.dwUserID = m.from;
        c.bRed = m.rgb[0], c.bGreen = m.rgb[1], c.bBlue = m.rgb[2];
        Copy(c.szText, m.text);
        if (m.scope == 0) {
            PushBounded(hallChat, std::move(c), kMaxQueued);
            // The value tells the window whether the line is to be shown as a notice.
            Notify(GSC_HALL_CHAT, m.asNotice ? 1 : 0);
        } else {
            PushBounded(roomChat, std::move(c), kMaxQueued);
            Notify(GSC_ROOM_CHAT, 0);
        }
    }

    void On(Tag<wire::kGsMatchNotice>, const wire::GsMatchNotice &m)
    {
        GSC_MatchNotice *rec;
        {
            std::lock_guard<std::recursive_mutex> l(owner->m_listLock);
            const auto now = Clock::now();
            // Both conditions must hold: 20 records that are all 30 seconds old are kept. A burst
            // can therefore exceed 16, because addresses posted moments ago must stay valid.
            while (matchNotices.size() > 16 && now - matchNotices.front().at > kKeepRecords)
                matchNotices.pop_front();
            auto n = std::make_unique<GSC_MatchNotice>();
            std::memset(n.get(), 0, sizeof *n);
            n->dwServerID = haveInfo ? info.matchServerId : 0;
            n->bType = m.type;
            Copy(n->szText, m.text);
            // The address is taken before the pointer is moved into the queue; the move changes
            // the owner, not the place of the record.
            rec = n.get();
            matchNotices.push_back({std::move(n), now});
        }
        Notify(GSC_MATCH_NOTICE, Ptr(rec));
    }

    void On(Tag<wire::kGsGoods>, const wire::GsGoods &m)
    {
        {
            std::lock_guard<std::recursive_mutex> l(owner->m_listLock);
            // Records keep their address: update in place, add new ones.
            for (const auto &g : m.goods) {
                // Matched by goods id alone. Goods that the message does not mention stay in the
                // list as they were.
                ShopGoods *slot = nullptr;
                for (auto &old : goods)
                    if (old->wGoodsID == g.wGoodsID)
                        slot = old.get();
                if (!slot) {
                    goods.push_back(std::make_unique<ShopGoods>());
                    slot = goods.back().get();
                }
                *slot = g;
            }
        }
        Notify(GSC_GOODS_CHANGED, 0);
    }

    void On(Tag<wire::kGsComeInFail>, const wire::GsNumber &m)
    {
        // Only the low byte is passed on as the reason, so 0x105 arrives as 5.
        Notify(GSC_COMEINROOM_FAIL, static_cast<LPARAM>(m.a & 0xff));
    }

    void On(Tag<wire::kGsKicked>, const wire::GsNumber &m)
    {
        {
            std::lock_guard<std::recursive_mutex> l(owner->m_listLock);
            // m.b is a time in seconds: with 30, CanComeInRoom refuses this table for the next 30
            // seconds. A later kick from the same table replaces the time.
            kickedUntil[static_cast<int>(m.a)] = Clock::now() + std::chrono::seconds(m.b);
        }
        Notify(GSC_KICKED, static_cast<LPARAM>(m.a));
    }

    // Uses the same code as a login without rights but leaves refused unset, so a later loss of
    // the connection is still reported with GSC_DISCONNECT.
    void On(Tag<wire::kGsRefused>, const wire::GsNumber &) { Notify(GSC_NO_RIGHT, 0); }

    void On(Tag<wire::kGsInvited>, const wire::GsNumber &m)
    {
        GS_UserData *inviter = owner->FindUser(m.a);
        // The notification carries the inviter's record, so an invitation from someone not in the
        // list is dropped.
        if (inviter)
            Notify(GSC_INVITE, Ptr(inviter));
    }

    void On(Tag<wire::kGsQueueState>, const wire::GsNumber &m)
    {
        switch (m.a) {
        case wire::kGsQueueWait: return Notify(GSC_QUEUE_WAIT, static_cast<LPARAM>(m.b));
        case wire::kGsQueueTimeout: return Notify(GSC_PAIR_TIMEOUT, 0);
        case wire::kGsQueueLeft: return Notify(GSC_QUEUE_LEFT, 0);
        case wire::kGsQueueRoundDone: return Notify(GSC_ROUND_DONE, 0);
        case wire::kGsQueueGameOver: return Notify(GSC_GAME_OVER, 0);
        default: return;
        }
    }

    void On(Tag<wire::kGsEnded>, const wire::GsNotify &m)
    {
        Copy(owner->m_loginStatus, m.text);
        // Nothing is posted here. The flag makes OnClosed leave out GSC_DISCONNECT, and the stored
        // text can explain the GSC_CLOSED that follows.
        ended = true;
    }

    void On(Tag<wire::kGsGmRemind>, const wire::GsGmRemind &m)
    {
        owner->m_gmId = m.gmId;
        Copy(owner->m_gmRemind, m.text);
        Notify(GSC_GM_REMIND, 0);
    }

    void On(Tag<wire::kGsInviteAnswer>, const wire::GsInviteReply &m)
    {
        // The notification has room for the answer only, so the user id is kept here, until the
        // next answer overwrites it.
        owner->m_inviteAnswerUser = m.inviterId;
        Notify(GSC_INVITE_ANSWER, m.accepted ? 1 : 0);
    }

    void On(Tag<wire::kGsSysNotice>, const wire::GsSysNotice &m)
    {
        GSC_SysNotice n{};
        Copy(n.szText, m.text);
        Copy(n.szLink, m.link);
        n.bTitleLen = m.titleLen;
        std::memcpy(n.bValue, m.values, 3);
        n.bReplace = m.replace;
        n.bPopup = m.popup;
        // Posts the address of the list's own copy; n ends with this call.
        Notify(GSC_SYS_NOTICE, Ptr(owner->m_notices.Add(n)));
    }

    void On(Tag<wire::kGsGameDataRelay>, const wire::GsGameData &m)
    {
        auto d = std::make_unique<GSC_GameData>();
        d->dwUserID = m.from;
        d->bStation = m.seat;
        d->dwSize = static_cast<DWORD>(m.data.size());
        std::memcpy(d->bData, m.data.data(), m.data.size());
        {
            std::lock_guard<std::recursive_mutex> l(owner->m_listLock);
            PushBounded(gameData, std::move(d), kMaxGameData);
        }
        // Tells only the seat. The data waits in the queue, and ModuleReceive hands it out in
        // order of arrival.
        Notify(GSC_GAME_DATA, m.seat);
    }

    void On(Tag<wire::kGsPropUsed>, const wire::GsPropUsed &m)
    {
        {
            std::lock_guard<std::recursive_mutex> l(owner->m_listLock);
            PushBounded(props, _UserUseProp(m.prop), kMaxQueued);
        }
        Notify(GSC_PROP_USED, 1);
    }
};

GameServerClient::GameServerClient(HWND hWnd, UINT uMsg, const BaseUserData *me)
    : m_hWnd(hWnd), m_uMsg(uMsg), m_impl(std::make_unique<Impl>(this))
{
    if (me)
        SetUserData(*me);
}

GameServerClient::GameServerClient(HWND hWnd, UINT uMsg, HWND hWnd2, UINT uMsg2)
    : m_hWnd(hWnd), m_uMsg(uMsg), m_hWnd2(hWnd2), m_uMsg2(uMsg2), m_impl(std::make_unique<Impl>(this))
{
}

GameServerClient::~GameServerClient()
{
    // The loop's handlers hold a plain pointer to Impl, so the thread has to end before the
    // members are destroyed.
    Release();
    Wait_Release();
}

void GameServerClient::SetUserData(const BaseUserData &me)
{
    std::lock_guard<std::recursive_mutex> l(m_listLock);
    // Replaces the base part only; what GS_UserData adds, such as table and station, stays as it
    // is.
    static_cast<BaseUserData &>(m_me) = me;
}

long GameServerClient::Init(ZThreadSystem * /*threads: the connection runs on the library's own thread*/,
                            const sockaddr_in *server, DWORD proxyType, const sockaddr_in *proxy, const char *proxyUser,
                            const char *proxyPassword)
{
    // An earlier connection is ended first. Its thread must be gone before the flags below are
    // reset, since they belong to the loop's thread and are not locked.
    Release();
    Wait_Release();
    detail::ProxyRoute route;
    if (!detail::RouteFromInit(server, proxyType, proxy, proxyUser, proxyPassword, route))
        return E_FAIL;
    // No loop runs now: the connection's state starts afresh.
    m_impl->released = m_impl->closedPosted = m_impl->refused = m_impl->ended = false;
    m_impl->offline = false;
    m_impl->loggedIn = false;
    Impl *impl = m_impl.get();
    const std::string why = m_impl->loop.Open(wire::kRoleGameClient, *server, route,
                                              [impl](const std::shared_ptr<detail::Link> &link) {
                                                  // Set before frames and the end of the link are
                                                  // handled, so that the false written by OnClosed is
                                                  // not overwritten by a late true.
                                                  impl->connected = true;
                                                  detail::StartDispatch(*link, impl);
                                              });
    if (!why.empty()) {
        detail::Log("GameServerClient::Init: %s", why.c_str());
        // A connection that never opened ends without notifications.
        m_impl->loop.Post([impl](const std::shared_ptr<detail::Link> &) { impl->released = true; });
        Release();
        Wait_Release();
        return E_FAIL;
    }
    return 0;
}

// Sets up a hall of one table without any server, with me in the first seat. The same getters then
// work as after a login. Earlier tables are kept aside because pointers to them may be in use.
long GameServerClient::Init_NoClient()
{
    Release();
    Wait_Release();
    std::lock_guard<std::recursive_mutex> l(m_listLock);
    Impl &d = *m_impl;
    d.offline = true;
    if (d.tables)
        d.oldTables.push_back(std::move(d.tables));
    d.info = wire::GsServerInfo{};
    d.info.tables = 1;
    d.info.seats = GS_GAMEROOM_MAXUSERS;
    d.info.startCount = 1;
    d.haveInfo = true;
    d.tables = std::make_unique<GSC_RoomData[]>(1);
    std::memset(d.tables.get(), 0, sizeof(GSC_RoomData));
    d.flags.assign(1, {});
    d.flags[0].table = 1;
    m_me.wTableID = 1;
    m_me.bStation = 1;
    m_me.bStatus = 0;
    // No server will grant rights here, so the ones needed to chat, watch and play are added
    // locally.
    m_me.dwRights |= GSR_CHAT | GSR_WATCH | GSR_PLAY;
    d.present.clear();
    d.present.push_back(&m_me);
    // With table and station both 1 and the watching status cleared, this puts m_me into
    // tables[0].pUser[0].
    d.Rebuild();
    return 0;
}

void GameServerClient::LoginEx(const char *password) { LoginEx(m_me.szName, password); }

void GameServerClient::LoginEx(const char *name, const char *password)
{
    wire::GsLogin m;
    m.userId = m_me.dwUserID;
    m.version = m_dwVersion;
    // A null name or password is sent as an empty text.
    m.name = name ? name : "";
    m.password = password ? password : "";
    // Compares addresses, not texts: the shorter overload passes szName itself, which then needs
    // no copying back.
    if (name && name != m_me.szName) {
        std::lock_guard<std::recursive_mutex> l(m_listLock);
        wire::CopyText(m_me.szName, sizeof m_me.szName, m.name);
    }
    m_impl->Send(wire::kGsLogin, m.Encode());
}

// Only posts the work and returns; Wait_Release waits for the result. Everything runs on the
// loop's thread, where the flags may be touched without a lock. Without a loop, Post does nothing.
void GameServerClient::Release()
{
    Impl *impl = m_impl.get();
    m_impl->loop.Post([impl](const std::shared_ptr<detail::Link> &lk) {
        if (impl->released)
            return;
        const bool wasOpen = lk->IsOpen();
        // Set before the link is ended, so that an OnClosed caused by that stays silent and the
        // one notification comes from PostClosed below.
        impl->released = true;
        if (wasOpen) {
            // Tell the server this is a departure, not a drop: no seat is held.
            lk->Send(wire::kGsBye, wire::GsNumber{}.Encode());
            lk->Shutdown();
        } else {
            lk->Close();
        }
        impl->connected = false;
        impl->loggedIn = false;
        impl->PostClosed();
    });
}

void GameServerClient::Wait_Release()
{
    // Join returns false if there was no loop or if this is the loop's own thread; the flags are
    // then left alone.
    if (!m_impl->loop.Join())
        return;
    m_impl->connected = false;
    m_impl->loggedIn = false;
}

bool GameServerClient::IsConnected() const { return m_impl->connected; }
bool GameServerClient::IsLoginOK() const { return m_impl->loggedIn || m_impl->offline; }

void GameServerClient::Close()
{
    // Posted ahead of the release, so that the request to leave the table goes out while the link
    // is still open.
    LeftRoom();
    Release();
}

void GameServerClient::SetLoginInfo(const char *text)
{
    wire::CopyText(m_loginStatus, sizeof m_loginStatus, text ? text : "");
}

int GameServerClient::GetRoomNums() const
{
    std::lock_guard<std::recursive_mutex> l(m_listLock);
    return RoomCount();
}
int GameServerClient::GetRoomMaxUserNums() const
{
    std::lock_guard<std::recursive_mutex> l(m_listLock);
    return RoomSeats();
}
int GameServerClient::RoomCount() const { return m_impl->TableCount(); }
int GameServerClient::RoomSeats() const { return m_impl->Seats(); }
int GameServerClient::GetStartUserNums() const { return m_impl->haveInfo ? m_impl->info.startCount : 0; }
int GameServerClient::GetRoomMode() const { return m_impl->haveInfo ? m_impl->info.roomMode : 0; }
bool GameServerClient::IsMatch() const { return m_impl->haveInfo && m_impl->info.match; }
BYTE GameServerClient::GetArenaTableNum() const { return m_impl->haveInfo ? m_impl->info.arenaTables : 0; }
int GameServerClient::GetCurrencyKind() const { return m_impl->haveInfo ? m_impl->info.currency : 0; }
DWORD GameServerClient::GetMatchServerID() const { return m_impl->haveInfo ? m_impl->info.matchServerId : 0; }
bool GameServerClient::HasSafeRoomManager() const
{
    std::lock_guard<std::recursive_mutex> l(m_listLock);
    // The table array exists even if the server reported no tables, so the count has to be checked
    // as well.
    return m_impl->tables != nullptr && m_impl->TableCount() > 0;
}

GSC_RoomData *GameServerClient::GetRoomData(int table)
{
    std::lock_guard<std::recursive_mutex> l(m_listLock);
    return RoomAt(table);
}

// Table numbers start at 1, so table 1 is tables[0]. The caller holds the list lock; an unknown
// table gives null.
GSC_RoomData *GameServerClient::RoomAt(int table)
{
    if (!m_impl->tables || table < 1 || table > m_impl->TableCount())
        return nullptr;
    return &m_impl->tables[table - 1];
}

// Judges by the local copy without asking the server. A kick that has run out is erased on the
// way, so the map does not keep it.
BOOL GameServerClient::CanComeInRoom(int table)
{
    std::lock_guard<std::recursive_mutex> l(m_listLock);
    if (table < 1 || table > m_impl->TableCount())
        return FALSE;
    auto it = m_impl->kickedUntil.find(table);
    if (it != m_impl->kickedUntil.end()) {
        if (Clock::now() < it->second)
            return FALSE;
        m_impl->kickedUntil.erase(it);
    }
    return TRUE;
}

BOOL GameServerClient::ComeInRoom(int table, int station)
{
    bool ok;
    {
        std::lock_guard<std::recursive_mutex> l(m_listLock);
        ok = table >= 1 && table <= RoomCount() && station >= 0 && station <= RoomSeats();
    }
    if (!ok || m_impl->offline) {
        if (!ok)
            m_impl->Notify(GSC_COMEIN_ERROR, 0);
        return FALSE;
    }
    SendComeIn(table, station);
    return TRUE;
}

void GameServerClient::SendComeIn(int table, int station)
{
    wire::GsComeIn m;
    m.table = static_cast<std::uint16_t>(table);
    m.seat = static_cast<std::uint8_t>(station);
    {
        std::lock_guard<std::recursive_mutex> l(m_listLock);
        // strnlen bounds the read to the field, even if the password fills it without a
        // terminating zero.
        m.password = std::string(m_me.szTablePass, strnlen(m_me.szTablePass, sizeof m_me.szTablePass));
    }
    m_impl->Send(wire::kGsComeIn, m.Encode());
}

void GameServerClient::LeftRoom() { SendLeave(); }

void GameServerClient::SendLeave() { m_impl->SendNumber(wire::kGsLeave, 0); }

void GameServerClient::AutoSitDown(int table)
{
    // The frame carries an unsigned number, so a negative table is sent as 0 and not as a huge
    // value.
    m_impl->SendNumber(wire::kGsAutoSit, static_cast<std::uint32_t>(table < 0 ? 0 : table));
}

void GameServerClient::Quene(bool on) { m_impl->SendNumber(wire::kGsQueue, on ? 1 : 0); }

void GameServerClient::Config()
{
    wire::GsConfig m;
    {
        // The rule fields are copied together under the lock, so the message does not mix old and
        // new values; encoding and sending need no lock.
        std::lock_guard<std::recursive_mutex> l(m_listLock);
        m.minScore = m_me.lMinScore;
        m.scoreDiff = m_me.lScoreDiff;
        m.dropLimit = m_me.bDropLimit;
        m.escapeLimit = m_me.bEscapeLimit;
        m.flag = m_me.bFlag;
        m.password = std::string(m_me.szTablePass, strnlen(m_me.szTablePass, sizeof m_me.szTablePass));
    }
    m_impl->Send(wire::kGsConfig, m.Encode());
}

bool GameServerClient::IAmGM() const
{
    std::lock_guard<std::recursive_mutex> l(m_listLock);
    // Either of the two bits is enough: rights of 0x81 give true, rights of 0x01 give false.
    return (m_me.dwRights & (0x80u | 0x800000u)) != 0;
}

WORD GameServerClient::GetMyRoomID() { return m_me.wTableID; }
BYTE GameServerClient::GetMyStation() { return m_me.bStation; }

BOOL GameServerClient::RoomStationIsValid(int table, int station)
{
    std::lock_guard<std::recursive_mutex> l(m_listLock);
    return table >= 1 && table <= m_impl->TableCount() && station >= 1 && station <= m_impl->Seats();
}

BOOL GameServerClient::IsPlaying()
{
    std::lock_guard<std::recursive_mutex> l(m_listLock);
    const int t = m_me.wTableID;
    if (t < 1 || t > m_impl->TableCount())
        return FALSE;
    return m_impl->tables[t - 1].bPlaying ? TRUE : FALSE;
}

// Takes the oldest departed user off the queue. It returns 0 with a record and 1 when there is
// none or out is null; a null out removes nothing. Callers can repeat it until it returns 1. The
// chat, game data and prop getters follow the same pattern.
long GameServerClient::GetUserLeftData(GS_UserData *out)
{
    std::lock_guard<std::recursive_mutex> l(m_listLock);
    if (!out || m_impl->leftUsers.empty())
        return 1;
    *out = m_impl->leftUsers.front();
    m_impl->leftUsers.pop_front();
    return 0;
}

BOOL GameServerClient::CanChat()
{
    std::lock_guard<std::recursive_mutex> l(m_listLock);
    return (m_me.dwRights & GSR_CHAT) && !m_me.bMuted ? TRUE : FALSE;
}

namespace {
wire::Payload ChatPayload(std::uint8_t scope, DWORD to, const char *text, BYTE r, BYTE g, BYTE b)
{
    wire::GsChat m;
    m.scope = scope;
    m.to = to;
    m.rgb[0] = r, m.rgb[1] = g, m.rgb[2] = b;
    m.text = text ? text : "";
    // Cut to the limit without splitting a character; bytes that are not
    // well-formed GBK become '?' so that the frame stays valid.
    char cut[wire::kMaxChatLen + 1];
    wire::CopyText(cut, sizeof cut, m.text);
    m.text = cut;
    platform::ReplaceIllFormedGbk(m.text);
    return m.Encode();
}
}  // namespace

void GameServerClient::SendChatData(const char *text, BYTE r, BYTE g, BYTE b)
{
    m_impl->Send(wire::kGsChat, ChatPayload(0, 0, text, r, g, b));
}
void GameServerClient::SendRoomChatData(const char *text, BYTE r, BYTE g, BYTE b)
{
    m_impl->Send(wire::kGsChat, ChatPayload(1, 0, text, r, g, b));
}
void GameServerClient::SendPrivateChatData(const char *text, DWORD toUserId, BYTE r, BYTE g, BYTE b)
{
    // The scope stays 0 here, and the frame type is what makes the line private. Lines coming back
    // from the server use scope 2 for that.
    m_impl->Send(wire::kGsPrivateChat, ChatPayload(0, toUserId, text, r, g, b));
}

long GameServerClient::GetChatData(_GS_Hall_UserChat *out)
{
    std::lock_guard<std::recursive_mutex> l(m_listLock);
    if (!out || m_impl->hallChat.empty())
        return 1;
    *out = m_impl->hallChat.front();
    m_impl->hallChat.pop_front();
    return 0;
}
long GameServerClient::GetRoomChatData(_GS_Hall_UserChat *out)
{
    std::lock_guard<std::recursive_mutex> l(m_listLock);
    if (!out || m_impl->roomChat.empty())
        return 1;
    *out = m_impl->roomChat.front();
    m_impl->roomChat.pop_front();
    return 0;
}
long GameServerClient::GetPrivateChatData(_GS_Private_Chat *out)
{
    std::lock_guard<std::recursive_mutex> l(m_listLock);
    if (!out || m_impl->privateChat.empty())
        return 1;
    *out = m_impl->privateChat.front();
    m_impl->privateChat.pop_front();
    return 0;
}

// Formats a chat line for display and returns its length in bytes after cutting to the buffer. A
// line from user 0 has no speaker and is shown as it is. If the sender is no longer in the list,
// the name is left empty but the rest of the prefix remains.
int GameServerClient::BuildChatString(const _GS_Hall_UserChat *chat, char *buf, int size)
{
    if (!buf || size <= 0)
        return 0;
    // Done before chat is checked, so a null chat still leaves a valid empty string.
    buf[0] = '\0';
    if (!chat)
        return 0;
    const std::string text(chat->szText, strnlen(chat->szText, sizeof chat->szText));
    std::string line;
    if (chat->dwUserID == 0) {
        line = text;
    } else {
        std::lock_guard<std::recursive_mutex> l(m_listLock);
        const GS_UserData *u = ListFind(chat->dwUserID);
        const std::string nick = u ? std::string(u->szNickName, strnlen(u->szNickName, sizeof u->szNickName)) : "";
        line = nick + " 说：" + text;
    }
    wire::CopyText(buf, static_cast<std::size_t>(size), line);
    return static_cast<int>(std::strlen(buf));
}

void GameServerClient::KickUser(DWORD userId) { m_impl->SendNumber(wire::kGsKick, userId); }
void GameServerClient::CutUser(DWORD userId) { m_impl->SendNumber(wire::kGsCut, userId); }
void GameServerClient::JinYan(DWORD userId, BOOL mute)
{
    wire::GsMute m;
    m.userId = userId;
    m.on = mute ? 1 : 0;
    m_impl->Send(wire::kGsMute, m.Encode());
}
void GameServerClient::EndGame(int table) { m_impl->SendNumber(wire::kGsEndGame, static_cast<std::uint32_t>(table)); }
void GameServerClient::SendMsg_Invite(DWORD userId) { m_impl->SendNumber(wire::kGsInvite, userId); }
void GameServerClient::SendMsg_InviteReply(DWORD inviterId, BOOL accept)
{
    wire::GsInviteReply m;
    m.inviterId = inviterId;
    m.accepted = accept ? 1 : 0;
    m_impl->Send(wire::kGsInviteReply, m.Encode());
}
void GameServerClient::SendShow(int value) { m_impl->SendNumber(wire::kGsShow, static_cast<std::uint32_t>(value)); }
void GameServerClient::SendNotify(int kind, const char *text)
{
    wire::GsNotify m;
    m.kind = static_cast<std::uint32_t>(kind);
    // Room for 250 bytes of text and the terminating zero.
    char cut[251];
    wire::CopyText(cut, sizeof cut, text ? text : "");
    m.text = cut;
    // Text that is not well-formed is dropped without a message to the caller. Chat lines differ:
    // ChatPayload replaces the bad bytes and sends the rest.
    if (!wire::IsWellFormedGbk(m.text))
        return;
    m_impl->Send(wire::kGsNotify, m.Encode());
}

GS_UserData *GameServerClient::ListFind(DWORD userId)
{
    if (userId == m_me.dwUserID && userId)
        return &m_me;
    auto it = m_impl->byId.find(userId);
    return it != m_impl->byId.end() && m_impl->IsPresent(it->second) ? it->second : nullptr;
}
GS_UserData *GameServerClient::ListAt(int index)
{
    return index >= 0 && index < static_cast<int>(m_impl->present.size()) ? m_impl->present[index] : nullptr;
}
int GameServerClient::ListCount() const { return static_cast<int>(m_impl->present.size()); }

void GameServerClient::ModuleReady(BOOL ready) { m_impl->SendNumber(wire::kGsReady, ready ? 1 : 0); }

// Refuses data without a seat, a null pointer and sizes outside 0 to GS_GAMEDATA_MAX; a size of 0
// is allowed. TRUE means that the data was passed to the loop, not that it has arrived.
BOOL GameServerClient::ModuleSend(const void *data, int size)
{
    if (!data || size < 0 || size > GS_GAMEDATA_MAX || !m_me.wTableID)
        return FALSE;
    wire::GsGameData m;
    m.data.assign(static_cast<const std::uint8_t *>(data), static_cast<const std::uint8_t *>(data) + size);
    m_impl->Send(wire::kGsGameData, m.Encode());
    return TRUE;
}

long GameServerClient::ModuleReceive(GSC_GameData *out)
{
    std::lock_guard<std::recursive_mutex> l(m_listLock);
    if (!out || m_impl->gameData.empty())
        return 1;
    *out = *m_impl->gameData.front();
    m_impl->gameData.pop_front();
    return 0;
}

void GameServerClient::ModuleEnd(int winnerStation)
{
    // A negative station is sent as 0, because the field is unsigned.
    m_impl->SendNumber(wire::kGsGameEnd, static_cast<std::uint32_t>(winnerStation < 0 ? 0 : winnerStation));
}

// Turns the table so that my own seat becomes 0 and the others follow in order. With 4 seats and
// me at station 3, stations 3, 4, 1 and 2 become 0, 1, 2 and 3. Adding seats keeps the value from
// going negative: (1 - 3 + 4) % 4 is 2. An invalid station gives -1.
int GameServerClient::ModuleStationToLocal(int station)
{
    std::lock_guard<std::recursive_mutex> l(m_listLock);
    const int seats = m_impl->Seats();
    if (seats <= 0 || station < 1 || station > seats)
        return -1;
    // Without a valid seat of my own, the view is that of station 1.
    const int mine = m_me.bStation >= 1 && m_me.bStation <= seats ? m_me.bStation : 1;
    return (station - mine + seats) % seats;
}

void GameServerClient::GoodsSend(DWORD toUserId, WORD kind, WORD goodsId, WORD count)
{
    wire::GsSendGoods m;
    m.to = toUserId;
    m.kind = kind;
    m.goodsId = goodsId;
    m.count = count;
    m_impl->Send(wire::kGsSendGoods, m.Encode());
}

ShopGoods *GameServerClient::GoodsFind(WORD goodsId, WORD kind)
{
    std::lock_guard<std::recursive_mutex> l(m_listLock);
    // Kind 0 matches any kind, so goods can be found by id alone.
    for (auto &g : m_impl->goods)
        if (g->wGoodsID == goodsId && (kind == 0 || g->wKind == kind))
            return g.get();
    return nullptr;
}
int GameServerClient::GoodsCount()
{
    std::lock_guard<std::recursive_mutex> l(m_listLock);
    return static_cast<int>(m_impl->goods.size());
}
ShopGoods *GameServerClient::GoodsAt(int index)
{
    std::lock_guard<std::recursive_mutex> l(m_listLock);
    return index >= 0 && index < static_cast<int>(m_impl->goods.size()) ? m_impl->goods[index].get() : nullptr;
}
long GameServerClient::GoodsUsedProp(_UserUseProp *out)
{
    std::lock_guard<std::recursive_mutex> l(m_listLock);
    if (!out || m_impl->props.empty())
        return 1;
    *out = m_impl->props.front();
    m_impl->props.pop_front();
    return 0;
}

}  // namespace Wirefold2
