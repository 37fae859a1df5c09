// Who may do what, against a real platform-server: every privileged call of
// the game port and the main port made by a guest, a player, the holders of
// one right (kick, cut) and a game master. Each cell checks the caller's
// answer and the target's side: where a call is refused, or nothing happens,
// the target receives nothing at all.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Harness.h"
#include "Linkhaven25/Frames.h"
#include "Linkhaven25/GameMessages.h"
#include "Passwords.h"
#include "Store.h"

namespace {

namespace wire = Wirefold2::wire;
using namespace Wirefold2;

constexpr int kNode = 4;
constexpr const char *kPassword = "matrix-pw";
constexpr DWORD kPlayerRights = GSR_PLAY | GSR_WATCH | GSR_CHAT | GSR_INVITE;
constexpr DWORD kGmRights = 0x80620e;

// The accounts of the store; the game server grants nobody anything more
// (user_rights = 0), so each has exactly the rights listed.
const struct {
    const char *name;
    DWORD rights;
} kAccounts[] = {
    {"guest", GSR_PLAY},
    {"player", kPlayerRights},
    {"kicker", kPlayerRights | GSR_KICK},
    {"cutter", kPlayerRights | GSR_CUT},
    {"gm", kGmRights},
    {"victim", kPlayerRights},   // the usual target
    {"partner", kPlayerRights},  // plays against the target
    {"gm2", kGmRights},          // a game master as the target
    {"observer", kPlayerRights},
    {"returner", kPlayerRights},  // muted and kicked, then back
};

const char *kConfig = "[server]\nhash_memlimit_kib = 8192\nhash_opslimit = 1\nreport_key = matrix-report-key\n"
                      "[node 1]\nname = Root\ndir = 1\ndirid = 1\n"
                      "[node 4]\nname = Game\nparent = 1\ngame = 10\naddress = 127.0.0.1\nport = 7101\n"
                      "max_users = 100\ntables = 200\nseats = 2\nstart_count = 2\nuser_rights = 0\n";

// What one connection received up to a sync point; `closed` when the
// connection ended before it.
struct Seen {
    std::vector<wire::Frame> frames;
    bool closed = false;

    bool Has(std::uint16_t type) const
    {
        for (const auto &f : frames)
            if (f.type == type)
                return true;
        return false;
    }
    template <class M>
    std::vector<M> All(std::uint16_t type) const
    {
        std::vector<M> out;
        for (const auto &f : frames) {
            M m;
            const char *why = nullptr;
            if (f.type == type && m.Decode(f.payload, why))
                out.push_back(m);
        }
        return out;
    }
};

// One logged-in user of the game port on a raw connection.
class GameUser {
public:
    GameUser(int port, std::string name) : name(std::move(name)), m_raw(port) {}
    ~GameUser() { Send(wire::kGsBye, wire::GsNumber{}.Encode()); }

    bool LogIn()
    {
        if (!m_raw.Handshake(wire::kRoleGameClient))
            return false;
        wire::GsLogin l;
        l.name = name;
        l.password = kPassword;
        Send(wire::kGsLogin, l.Encode());
        while (auto f = m_raw.Read()) {
            const char *why = nullptr;
            if (f->type == wire::kGsLoginAnswer) {
                wire::GsLoginAnswer a;
                if (!a.Decode(f->payload, why) || a.result != wire::kGsLoginOk)
                    return false;
                id = a.userId;
            }
            wire::GsUserList list;
            if (f->type != wire::kGsUserList || !list.Decode(f->payload, why))
                continue;
            for (const auto &u : list.users)
                if (u.dwUserID == id)
                    me = u;
            if (list.last)
                return id != 0;
        }
        return false;
    }
    void Send(std::uint16_t type, const wire::Payload &payload) { m_raw.SendFrame(type, payload); }
    void Number(std::uint16_t type, std::uint32_t a)
    {
        wire::GsNumber n;
        n.a = a;
        Send(type, n.Encode());
    }
    void ComeIn(int table, int seat, const char *password = "")
    {
        wire::GsComeIn c;
        c.table = static_cast<std::uint16_t>(table);
        c.seat = static_cast<std::uint8_t>(seat);
        c.password = password;
        Send(wire::kGsComeIn, c.Encode());
    }
    // What the server sent since the last sync. The sync is a notice of kind
    // 10, which comes back to its sender alone as a system line; the server
    // handles one connection's frames in order, so whatever an earlier
    // request caused has been sent by then.
    Seen Sync()
    {
        const std::string mark = "sync " + std::to_string(++m_syncs);
        wire::GsNotify n;
        n.kind = 10;
        n.text = mark;
        Send(wire::kGsNotify, n.Encode());
        Seen seen;
        while (auto f = m_raw.Read()) {
            wire::GsChatLine l;
            const char *why = nullptr;
            if (f->type == wire::kGsChatLine && l.Decode(f->payload, why) && l.from == 0 && l.text == mark)
                return seen;
            seen.frames.push_back(*f);
        }
        seen.closed = true;
        return seen;
    }

    const std::string name;
    std::uint32_t id = 0;
    GS_UserData me{};  // my record as the login's user list had it

private:
    nettest::RawConnection m_raw;
    int m_syncs = 0;
};

// One user of the main port on a raw connection (logged in or not).
class MainUser {
public:
    MainUser(int port, std::string name) : name(std::move(name)), m_raw(port) {}

    bool Connect() { return m_raw.Handshake(); }
    bool LogIn()
    {
        m_raw.SendLogin(name, kPassword);
        while (auto f = m_raw.Read()) {
            wire::LoginAnswer a;
            const char *why = nullptr;
            if (f->type == wire::kLoginAnswer) {
                if (!a.Decode(f->payload, why) || a.result != wire::kLoginOk)
                    return false;
                id = a.user.dwUserID;
                Sync();  // the record, the tree, the counts and the notices that follow a login
                return id != 0;
            }
        }
        return false;
    }
    void Send(std::uint16_t type, const wire::Payload &payload) { m_raw.SendFrame(type, payload); }
    // What the server sent since the last sync, without the user counts the
    // game servers' reports bring to everybody at any time. The sync is a
    // version check of a key nobody configured, answered with that key,
    // before a login as after it.
    Seen Sync()
    {
        wire::CheckVer c;
        c.key = 0x1000u + static_cast<std::uint32_t>(++m_syncs);
        c.version = 1;
        Send(wire::kCheckVer, c.Encode());
        Seen seen;
        while (auto f = m_raw.Read()) {
            wire::VersionAnswer a;
            const char *why = nullptr;
            if (f->type == wire::kVersionAnswer && a.Decode(f->payload, why) && a.key == c.key)
                return seen;
            if (f->type != wire::kUserCounts)
                seen.frames.push_back(*f);
        }
        seen.closed = true;
        return seen;
    }
    // Every frame up to and with the first of `type` (an answer that comes
    // after a password check, later than a sync would).
    Seen ReadUntil(std::uint16_t type)
    {
        Seen seen;
        while (auto f = m_raw.Read()) {
            if (f->type == wire::kUserCounts)
                continue;
            seen.frames.push_back(*f);
            if (f->type == type)
                return seen;
        }
        seen.closed = true;
        return seen;
    }
    std::int64_t Balance()
    {
        Send(wire::kBankQuery, wire::BankQuery{}.Encode());
        const auto answers = Sync().All<wire::BankAnswer>(wire::kBankAnswer);
        return answers.empty() ? -1 : answers.back().balance;
    }

    const std::string name;
    std::uint32_t id = 0;

private:
    nettest::RawConnection m_raw;
    int m_syncs = 0;
};

class RightsMatrixTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A store of our own accounts, made before the server starts (a
        // --demo server seeds only an empty store); the later --store wins.
        s_dir = new nettest::TempFolder("rights");
        const std::string path = s_dir->path + "/store.db";
        {
            platform_server::Store store;
            std::string error;
            ASSERT_TRUE(store.Open(path, error)) << error;
            platform_server::SetHashCost(1, 8192);
            const std::string hash = platform_server::HashPassword(kPassword);
            for (const auto &a : kAccounts) {
                ASSERT_TRUE(store.CreateAccount(a.name, hash, a.name, 1, 0, 1000, 500));
                ASSERT_TRUE(store.SetRights(a.name, a.rights));
            }
            // A friend of the target: another player's friend list is not for the asker.
            ASSERT_EQ(platform_server::Store::FriendResult::kOk,
                      store.AddFriend(store.FindByName("victim")->id, store.FindByName("partner")->id));
        }
        s_server = new nettest::ServerProcess({"--store", path}, kConfig);
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_server && s_server->Ok()); }

    static std::unique_ptr<GameUser> Game(const std::string &name)
    {
        auto u = std::make_unique<GameUser>(s_server->GamePort(kNode), name);
        EXPECT_TRUE(u->LogIn()) << name;
        return u;
    }
    static std::unique_ptr<MainUser> Main(const std::string &name, bool login = true)
    {
        auto u = std::make_unique<MainUser>(s_server->mainPort, name);
        EXPECT_TRUE(u->Connect()) << name;
        EXPECT_TRUE(!login || u->LogIn()) << name;
        return u;
    }
    // The server's log from `from` on.
    static std::string LogSince(std::size_t from)
    {
        const std::string log = s_server->Stderr();
        return from < log.size() ? log.substr(from) : std::string();
    }

    static nettest::TempFolder *s_dir;
    static nettest::ServerProcess *s_server;
};
nettest::TempFolder *RightsMatrixTest::s_dir = nullptr;
nettest::ServerProcess *RightsMatrixTest::s_server = nullptr;

// The state of the case's table before the call.
enum class Scene {
    kAtNoTable,      // the target sits nowhere
    kSeated,         // the target sits at the table
    kPlaying,        // the target and his partner play at the table
    kLockedSeated,   // the target sits at the table, locked with "key"
    kLockedPlaying,  // the target and his partner play at the table, locked with "key"
    kCallerSeated,   // the caller sits at the table, the target nowhere
    kTogether,       // the caller and the target sit at the table
};

using GameCall = std::function<void(GameUser &caller, GameUser &target, int table)>;

GameCall Notice(std::uint32_t kind)
{
    return [kind](GameUser &c, GameUser &, int) {
        wire::GsNotify n;
        n.kind = kind;
        n.text = "notice";
        c.Send(wire::kGsNotify, n.Encode());
    };
}

GameCall Chat(std::uint8_t scope, bool toTarget)
{
    return [scope, toTarget](GameUser &c, GameUser &t, int) {
        wire::GsChat m;
        m.scope = scope;
        m.to = toTarget ? t.id : 0;
        m.text = "hello";
        c.Send(toTarget ? wire::kGsPrivateChat : wire::kGsChat, m.Encode());
    };
}

TEST_F(RightsMatrixTest, GamePortCallsAreAnsweredAsTheRightsSayAndRefusedOnesLeaveTheTargetUntouched)
{
    // The callers, in the order of the `cells` letters.
    const char *callers[] = {"guest", "player", "kicker", "cutter", "gm"};
    // A cell: A the call takes effect and the target gets `effect`; R Refused;
    // F the seat is refused for the table password (14); S a system line back
    // to the caller; N nothing happens, and nobody is told.
    const struct Row {
        const char *call;
        Scene scene;
        const char *target;
        GameCall act;
        const char *cells;
        std::uint16_t effect;
    } rows[] = {
        {"kick a seated player", Scene::kSeated, "victim",
         [](GameUser &c, GameUser &t, int) { c.Number(wire::kGsKick, t.id); }, "RRARA", wire::kGsKicked},
        {"kick a seated game master", Scene::kSeated, "gm2",
         [](GameUser &c, GameUser &t, int) { c.Number(wire::kGsKick, t.id); }, "RRRRA", wire::kGsKicked},
        {"kick a user at no table", Scene::kAtNoTable, "victim",
         [](GameUser &c, GameUser &t, int) { c.Number(wire::kGsKick, t.id); }, "RRNRN", 0},
        {"cut a player", Scene::kSeated, "victim", [](GameUser &c, GameUser &t, int) { c.Number(wire::kGsCut, t.id); },
         "RRRAA", wire::kGsEnded},
        {"cut a game master", Scene::kAtNoTable, "gm2",
         [](GameUser &c, GameUser &t, int) { c.Number(wire::kGsCut, t.id); }, "RRRRA", wire::kGsEnded},
        {"mute", Scene::kAtNoTable, "victim",
         [](GameUser &c, GameUser &t, int) {
             wire::GsMute m;
             m.userId = t.id;
             c.Send(wire::kGsMute, m.Encode());
         },
         "RRRRA", wire::kGsGmRemind},
        {"end a running game", Scene::kPlaying, "victim",
         [](GameUser &c, GameUser &, int table) { c.Number(wire::kGsEndGame, static_cast<std::uint32_t>(table)); },
         "RRRRA", wire::kGsGmRemind},
        {"a system notice", Scene::kAtNoTable, "victim", Notice(1), "RRRRA", wire::kGsSysNotice},
        {"a match notice", Scene::kAtNoTable, "victim", Notice(100), "RRRRA", wire::kGsMatchNotice},
        {"the last match notice", Scene::kAtNoTable, "victim", Notice(199), "RRRRA", wire::kGsMatchNotice},
        {"a notice of no known kind", Scene::kAtNoTable, "victim", Notice(2), "RRRRN", 0},
        {"a notice to oneself", Scene::kAtNoTable, "victim", Notice(10), "SSSSS", 0},
        {"watch a running game", Scene::kPlaying, "victim",
         [](GameUser &c, GameUser &, int table) { c.ComeIn(table, 1); }, "RAAAA", wire::kGsUserState},
        {"watch a locked game without its password", Scene::kLockedPlaying, "victim",
         [](GameUser &c, GameUser &, int table) { c.ComeIn(table, 1); }, "RFFFF", 0},
        {"watch a locked game with its password", Scene::kLockedPlaying, "victim",
         [](GameUser &c, GameUser &, int table) { c.ComeIn(table, 1, "key"); }, "RAAAA", wire::kGsUserState},
        {"sit at a locked table without its password", Scene::kLockedSeated, "victim",
         [](GameUser &c, GameUser &, int table) { c.ComeIn(table, 2); }, "FFFFF", 0},
        {"invite", Scene::kCallerSeated, "victim",
         [](GameUser &c, GameUser &t, int) { c.Number(wire::kGsInvite, t.id); }, "RAAAA", wire::kGsInvited},
        {"answer an invitation nobody sent", Scene::kAtNoTable, "victim",
         [](GameUser &c, GameUser &t, int) {
             wire::GsInviteReply r;
             r.inviterId = t.id;
             r.accepted = 1;
             c.Send(wire::kGsInviteReply, r.Encode());
         },
         "NNNNN", 0},
        {"hall chat", Scene::kAtNoTable, "victim", Chat(0, false), "SAAAA", wire::kGsChatLine},
        {"table chat", Scene::kTogether, "victim", Chat(1, false), "SAAAA", wire::kGsChatLine},
        {"private chat", Scene::kAtNoTable, "victim", Chat(0, true), "SAAAA", wire::kGsPrivateLine},
    };

    auto observer = Game("observer");  // sees every user leave between the cells
    int table = 0;
    for (const auto &row : rows) {
        for (std::size_t col = 0; col < std::size(callers); ++col) {
            const char cell = row.cells[col];
            const std::string name = std::string(row.call) + ", by " + callers[col];
            SCOPED_TRACE(name);
            ++table;  // a table of its own: a kick's block stays with the account
            std::vector<std::uint32_t> ids;
            {
                auto caller = Game(callers[col]);
                auto target = Game(row.target);
                std::unique_ptr<GameUser> partner;
                ASSERT_TRUE(caller->id && target->id);
                ids = {caller->id, target->id};
                const bool playing = row.scene == Scene::kPlaying || row.scene == Scene::kLockedPlaying;
                const bool locked = row.scene == Scene::kLockedSeated || row.scene == Scene::kLockedPlaying;
                const char *key = locked ? "key" : "";
                if (locked) {
                    wire::GsConfig cfg;
                    cfg.password = key;
                    target->Send(wire::kGsConfig, cfg.Encode());
                }
                if (row.scene == Scene::kCallerSeated || row.scene == Scene::kTogether) {
                    caller->ComeIn(table, 1);
                    caller->Sync();
                }
                if (row.scene != Scene::kAtNoTable && row.scene != Scene::kCallerSeated)
                    target->ComeIn(table, row.scene == Scene::kTogether ? 2 : 1, key);
                target->Sync();
                if (playing) {
                    partner = Game("partner");
                    ids.push_back(partner->id);
                    partner->ComeIn(table, 2, key);
                    partner->Sync();
                    target->Number(wire::kGsReady, 1);
                    target->Sync();
                    partner->Number(wire::kGsReady, 1);
                    partner->Sync();
                    ASSERT_TRUE(target->Sync().Has(wire::kGsTableState)) << "the game did not start";
                }
                caller->Sync();
                target->Sync();
                const std::size_t logFrom = s_server->Stderr().size();

                row.act(*caller, *target, table);
                const Seen byCaller = caller->Sync(), byTarget = target->Sync();

                bool refusedSeat = false, systemLine = false;
                for (const auto &f : byCaller.All<wire::GsNumber>(wire::kGsComeInFail))
                    refusedSeat = refusedSeat || f.a == GSCF_PASSWORD;
                for (const auto &l : byCaller.All<wire::GsChatLine>(wire::kGsChatLine))
                    systemLine = systemLine || l.from == 0;
                EXPECT_EQ(cell == 'R', byCaller.Has(wire::kGsRefused));
                EXPECT_EQ(cell == 'F', byCaller.Has(wire::kGsComeInFail));
                EXPECT_EQ(cell == 'F', refusedSeat);
                EXPECT_EQ(cell == 'S', systemLine);
                if (cell == 'A') {
                    EXPECT_TRUE(byTarget.Has(row.effect)) << "the target saw " << byTarget.frames.size() << " frames";
                } else {
                    EXPECT_TRUE(byTarget.frames.empty() && !byTarget.closed)
                        << "the target saw " << byTarget.frames.size() << " frames, the first of type 0x" << std::hex
                        << (byTarget.frames.empty() ? 0 : byTarget.frames[0].type);
                }
                EXPECT_TRUE(!playing || cell == 'A' || partner->Sync().frames.empty());
                // Only a kick that moved somebody is logged as one.
                const bool kickLogged = LogSince(logFrom).find(" kicks user ") != std::string::npos;
                EXPECT_EQ(cell == 'A' && row.effect == wire::kGsKicked, kickLogged) << LogSince(logFrom);
            }
            // Everybody of the cell is gone before the next one begins.
            std::vector<std::uint32_t> left = ids;
            for (int round = 0; !left.empty() && round < 500; ++round) {
                const Seen seen = observer->Sync();
                ASSERT_FALSE(seen.closed);
                for (const auto &g : seen.All<wire::GsNumber>(wire::kGsUserGone))
                    std::erase(left, g.a);
                if (!left.empty())
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            ASSERT_TRUE(left.empty()) << "a user of the cell stayed";
        }
    }
}

// A mute and the block after a kick belong to the account: logging in again
// does not lift them.
TEST_F(RightsMatrixTest, AMuteAndAKickOutlastTheConnection)
{
    constexpr int kTable = 150;
    auto gm = Game("gm");
    std::uint32_t id = 0;
    {
        auto r = Game("returner");
        id = r->id;
        r->ComeIn(kTable, 1);
        r->Sync();
        wire::GsMute m;
        m.userId = id;
        gm->Send(wire::kGsMute, m.Encode());
        gm->Number(wire::kGsKick, id);
        gm->Sync();
        EXPECT_TRUE(r->Sync().Has(wire::kGsKicked));
    }
    bool gone = false;
    for (int round = 0; !gone && round < 500; ++round) {
        for (const auto &g : gm->Sync().All<wire::GsNumber>(wire::kGsUserGone))
            gone = gone || g.a == id;
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(gone);

    auto r = Game("returner");
    EXPECT_EQ(1, r->me.bMuted);
    wire::GsChat line;
    line.text = "I am back";
    r->Send(wire::kGsChat, line.Encode());
    r->ComeIn(kTable, 1);
    const Seen back = r->Sync();
    ASSERT_EQ(1u, back.All<wire::GsChatLine>(wire::kGsChatLine).size());
    EXPECT_EQ(0u, back.All<wire::GsChatLine>(wire::kGsChatLine)[0].from);  // a system line: still muted
    ASSERT_EQ(1u, back.All<wire::GsNumber>(wire::kGsComeInFail).size());
    EXPECT_EQ(GSCF_UNDEFINED, back.All<wire::GsNumber>(wire::kGsComeInFail)[0].a);  // still blocked there
    for (const auto &l : gm->Sync().All<wire::GsChatLine>(wire::kGsChatLine))
        EXPECT_NE(id, l.from);
}

TEST_F(RightsMatrixTest, APrivateLineOverTheLimitIsRefusedWithASystemLineToItsSender)
{
    auto from = Game("player");
    auto to = Game("observer");
    std::string chinese256;
    for (int i = 0; i < 128; ++i)
        chinese256 += "字";
    const struct {
        const char *name;
        std::string text;
        bool relayed;
    } cases[] = {
        {"256 bytes", std::string(256, 'x'), true},
        {"128 two-byte characters", chinese256, true},
        {"257 bytes", std::string(257, 'x'), false},
        {"258 bytes of characters", chinese256 + "字", false},
    };
    for (const auto &c : cases) {
        wire::GsChat m;
        m.to = to->id;
        m.text = c.text;
        from->Send(wire::kGsPrivateChat, m.Encode());
        const auto back = from->Sync().All<wire::GsChatLine>(wire::kGsChatLine);
        const auto got = to->Sync().All<wire::GsChatLine>(wire::kGsPrivateLine);
        if (c.relayed) {
            EXPECT_TRUE(back.empty()) << c.name;
            ASSERT_EQ(got.size(), 1u) << c.name;
            EXPECT_EQ(got[0].text, c.text) << c.name;
            EXPECT_EQ(got[0].from, from->id) << c.name;
        } else {
            EXPECT_TRUE(got.empty()) << c.name;
            ASSERT_EQ(back.size(), 1u) << c.name;
            EXPECT_EQ(back[0].from, 0u) << c.name;
            EXPECT_EQ(back[0].text, "私聊消息超过256字节，没有发出。") << c.name;
        }
    }
}

TEST_F(RightsMatrixTest, MainPortCallsActOnTheCallersOwnAccountOnly)
{
    // "" is a connection that never logs in.
    const char *callers[] = {"", "guest", "player", "kicker", "gm"};
    const struct Row {
        const char *call;
        std::function<void(MainUser &caller, const MainUser &target)> act;
        std::uint16_t answer;  // what a logged-in caller gets (before a login: a text)
    } rows[] = {
        {"bank query", [](MainUser &c, const MainUser &) { c.Send(wire::kBankQuery, wire::BankQuery{}.Encode()); },
         wire::kBankAnswer},
        {"deposit",
         [](MainUser &c, const MainUser &) {
             wire::BankInOut m;
             m.kind = 2;
             m.amount = 1;
             c.Send(wire::kBankInOut, m.Encode());
         },
         wire::kUserRecord},
        {"withdrawal",
         [](MainUser &c, const MainUser &) {
             wire::BankInOut m;
             m.kind = 1;
             m.amount = 1;
             c.Send(wire::kBankInOut, m.Encode());
         },
         wire::kUserRecord},
        {"a card with a wrong password",
         [](MainUser &c, const MainUser &) {
             wire::BankFill m;
             m.card = "99999999";
             m.password = "wrong";
             c.Send(wire::kBankFill, m.Encode());
         },
         wire::kServerText},
        {"information of another user",
         [](MainUser &c, const MainUser &t) {
             wire::UserId m;
             m.userId = t.id;
             c.Send(wire::kGetUserInfo, m.Encode());
         },
         wire::kUserRecord},
        {"a report link with the account's password",
         [](MainUser &c, const MainUser &) {
             nettest::RawConnection link(s_server->mainPort);
             wire::Hello h;
             h.role = wire::kRoleGameServerReport;
             h.credential = c.name.empty() ? "" : kPassword;
             ASSERT_TRUE(link.SendFrame(wire::kHello, h.Encode()));
             auto f = link.Read();
             ASSERT_TRUE(f);
             EXPECT_EQ(wire::kHelloRefused, f->type);
             EXPECT_TRUE(link.ClosedWithin(3000));
         },
         0},
    };
    auto target = Main("victim");
    const std::int64_t balance = target->Balance();
    for (const auto &row : rows) {
        for (const char *who : callers) {
            const std::string caller = who;
            SCOPED_TRACE(std::string(row.call) + ", by " + (caller.empty() ? "a connection without login" : caller));
            auto c = Main(caller, !caller.empty());
            row.act(*c, *target);
            const std::uint16_t expected = row.answer && caller.empty() ? static_cast<std::uint16_t>(wire::kServerText)
                                                                        : row.answer;
            Seen byCaller = expected ? c->ReadUntil(expected) : Seen{};
            for (auto &f : c->Sync().frames)
                byCaller.frames.push_back(f);
            const Seen byTarget = target->Sync();
            EXPECT_FALSE(byCaller.closed);
            // Before a login: "please log in" and nothing else.
            EXPECT_TRUE(!caller.empty() || !row.answer || byCaller.frames.size() == 1u);
            EXPECT_TRUE(row.answer || byCaller.frames.empty());
            for (const auto &r : byCaller.All<wire::UserRecord>(wire::kUserRecord)) {
                if (r.requested) {
                    EXPECT_EQ(target->id, r.user.dwUserID);
                    EXPECT_EQ(0, r.user.bFriendCount);  // another player's friends stay his
                } else {
                    EXPECT_EQ(c->id, r.user.dwUserID);  // a change of the caller's own record
                }
            }
            EXPECT_TRUE(byTarget.frames.empty() && !byTarget.closed);
        }
    }
    EXPECT_EQ(balance, target->Balance());
}

}  // namespace
