// The play-window base: the seat names a module reads after a player left,
// the records and seats it is refused, the faces and head pictures it
// draws, and the member timer with its stop.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameCreator.h"
#include "HallConfig.h"
#include "LaidTable.h"
#include "Linkhaven25/GameServerClient.h"
#include "Ostrel/ZGraph.h"
#include "Ostrel/ZSprite.h"
#include "WndGame.h"
#include "WndGameAvatar.h"
#include "ZFace.h"
#include "ZFaceSpr.h"
#include "platform/ProgramFolder.h"
#include "win32/Icon.h"
#include "platform/TestHooks.h"

namespace {

using Wirefold2::GS_UserData;

constexpr int kBoundMs = 20000;
constexpr WPARAM kTickCode = 0x7fff0001;  // sent by the tests' timer functions

// A play window that counts its timer's ticks and the notifications it got.
class TestPlay : public CWndGame {
public:
    using CWndGame::CWndGame;

    long OnClientMsg(WPARAM code, LPARAM data) override
    {
        if (code == kTickCode)
            ++sent;
        return CWndGame::OnClientMsg(code, data);
    }
    void CountTick() { ++ticks; }
    // Waits for the UI thread: the tick sends the window a notification.
    void SendTick()
    {
        ++ticks;
        ++sending;
        ::SendMessage(m_hWnd, WM_GSCLIENT_NOTIFY, kTickCode, 0);
    }
    // A tick is in SendTick, waiting for the UI thread.
    bool TickWaitsForTheUiThread() const { return sending > sent; }

    std::atomic<int> ticks{0};
    std::atomic<int> sending{0};
    std::atomic<int> sent{0};
};

GS_UserData User(DWORD id, const char *nick, int face = 1, bool male = true)
{
    GS_UserData u{};
    u.dwUserID = id;
    std::strcpy(u.szNickName, nick);
    u.bFace = static_cast<BYTE>(face);
    u.bSex = male ? 1 : 0;
    return u;
}

// A creator with a client playing alone (table 1, me on seat 1) and a play
// window, with the program folder as the current folder (the pictures).
class WndGameTest : public ::testing::Test {
protected:
    WndGameTest() : m_creator(m_param) {}
    void SetUp() override
    {
        char *cwd = ::getcwd(nullptr, 0);
        m_oldCwd = cwd;
        std::free(cwd);
        ASSERT_EQ(::chdir(platform::ProgramFolder().c_str()), 0);
        std::strcpy(m_param.baseData.szNickName, "me");
        m_client = std::make_unique<Wirefold2::GameServerClient>(nullptr, WM_GSCLIENT_NOTIFY, &m_param.baseData);
        ASSERT_EQ(m_client->Init_NoClient(), 0);
        m_creator.m_pClient = m_client.get();
        m_play = std::make_unique<TestPlay>(&m_creator, nullptr);
        m_table = std::make_unique<LaidTable>(*m_client, 1);
    }
    void TearDown() override
    {
        if (m_play && m_play->GetSafeHwnd())
            m_play->DestroyWindow();
        m_play.reset();
        m_table.reset();
        m_creator.m_pClient = nullptr;
        m_client.reset();
        ASSERT_EQ(::chdir(m_oldCwd.c_str()), 0);
    }
    bool MakeWindow() { return m_play->CreateEx(0, nullptr, "play", WS_POPUP, RECT{0, 0, 200, 120}, nullptr, 0); }
    GS_UserData *Me() { return m_client->GetMyUserData(); }

    std::string m_oldCwd;
    GameCreator::_Param m_param{};
    GameCreator m_creator;
    std::unique_ptr<Wirefold2::GameServerClient> m_client;
    std::unique_ptr<TestPlay> m_play;
    std::unique_ptr<LaidTable> m_table;
};

TEST_F(WndGameTest, ASeatKeepsTheNameOfThePlayerWhoLeftUntilSomeoneElseSits)
{
    GS_UserData alice = User(2, "alice"), bob = User(3, "bob");
    EXPECT_STREQ(m_play->GetSafeUserName(2), "");
    m_table->Lay({{1, Me()}, {2, &alice}});
    m_play->OnClientMsg(Wirefold2::GSC_USER_SEAT, 0);
    EXPECT_STREQ(m_play->GetSafeUserName(1), "me");
    EXPECT_STREQ(m_play->GetSafeUserName(2), "alice");
    EXPECT_EQ(std::string(m_play->GetUserNameA(2)), "alice");

    // Alice stood up: the seat's name stays, its occupant is gone.
    m_table->Lay({{1, Me()}});
    m_play->OnClientMsg(Wirefold2::GSC_ROOM_USERS_EX, 1);
    EXPECT_STREQ(m_play->GetSafeUserName(2), "alice");
    EXPECT_EQ(std::string(m_play->GetUserNameA(2)), "");
    EXPECT_EQ(m_play->GetUserData(2), nullptr);

    // Only the seat notifications refresh the names.
    m_table->Lay({{1, Me()}, {2, &bob}});
    m_play->OnClientMsg(Wirefold2::GSC_GAME_DATA, 2);
    EXPECT_STREQ(m_play->GetSafeUserName(2), "alice");
    m_play->OnClientMsg(Wirefold2::GSC_COMEINROOM_OK, 0);
    EXPECT_STREQ(m_play->GetSafeUserName(2), "bob");
    EXPECT_EQ(m_play->GetUserData(2), &bob);
}

TEST_F(WndGameTest, AtNoTableOrWithoutAClientNoSeatHasARecordOrAName)
{
    GS_UserData alice = User(2, "alice");
    m_table->Lay({{1, Me()}, {2, &alice}});
    ASSERT_EQ(m_play->GetUserData(2), &alice);
    Me()->wTableID = 0;
    for (int seat = 1; seat <= CWndGame::MAX_SEATS; ++seat) {
        EXPECT_EQ(m_play->GetUserData(seat), nullptr) << seat;
        EXPECT_EQ(std::string(m_play->GetUserNameA(seat)), "") << seat;
    }
    m_play->OnClientMsg(Wirefold2::GSC_USER_SEAT, 0);
    EXPECT_STREQ(m_play->GetSafeUserName(2), "");

    Me()->wTableID = 1;
    m_creator.m_pClient = nullptr;
    EXPECT_EQ(m_play->GetUserData(2), nullptr);
    EXPECT_EQ(std::string(m_play->GetUserNameA(2)), "");
    EXPECT_EQ(m_play->StationToLocal(2), -1);
}

TEST_F(WndGameTest, SeatsOutside1To8AreRefused)
{
    GS_UserData alice = User(2, "alice");
    m_table->Lay({{1, Me()}, {2, &alice}});
    m_play->OnClientMsg(Wirefold2::GSC_USER_SEAT, 0);
    ASSERT_TRUE(MakeWindow());
    ZSprite target(64, 64);
    for (const int seat : {0, 9, -1, 256}) {
        SCOPED_TRACE(seat);
        EXPECT_STREQ(m_play->GetSafeUserName(seat), "");
        EXPECT_EQ(std::string(m_play->GetUserNameA(seat)), "");
        EXPECT_EQ(m_play->GetUserData(seat), nullptr);
        EXPECT_EQ(m_play->StationToLocal(seat), -1);
        target.Clear(0x1234);
        m_play->DrawUser(seat, 0, 0, 40, 40, 0, 0, 255, false, &target);
        EXPECT_EQ(target.GetPixel(20, 20), 0x1234);
        m_play->DrawUserLogo(0, 0, 0, 0, 32, 32, seat);
        EXPECT_EQ(m_play->GetLogoFace(seat), 0);
    }
    // Seat 2 is two places on from mine, of the table's eight.
    EXPECT_EQ(m_play->StationToLocal(2), 1);
    EXPECT_EQ(m_play->StationToLocal(1), 0);
}

// The installed face table; a face out of it is drawn as face 1, and the
// record keeps the number the server sent. A dropped player's face is the
// disabled picture.
TEST_F(WndGameTest, AFaceOutsideTheTableIsDrawnAsFace1AndTheRecordKeepsItsNumber)
{
    ZFace table("Face\\NewFace.txt");
    ASSERT_GT(table.GetNums(), 2);
    ASSERT_TRUE(MakeWindow());
    ZFaceSpr faces(&table, m_play->GetGraph());
    m_creator.m_param.pSprFace = &faces;
    struct Case {
        int face;
        bool dropped;
        int drawn;
    } const cases[] = {
        {0, false, 1}, {table.GetNums() + 1, false, 1}, {255, false, 1}, {2, false, 2}, {0, true, 1}, {2, true, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "face " << c.face << (c.dropped ? " dropped" : ""));
        GS_UserData alice = User(2, "alice", c.face);
        if (c.dropped)
            alice.bStatus |= Wirefold2::GSUS_DROPPED;
        m_table->Lay({{1, Me()}, {2, &alice}});
        ZSprite *back = m_play->GetGraph()->GetBackScreen();
        back->Clear(0);
        m_play->DrawUserLogo(10, 20, 0, 0, 32, 32, 2);
        EXPECT_EQ(m_play->GetLogoFace(2), c.drawn);
        EXPECT_EQ(alice.bFace, c.face);
        ZSprite *picture = c.dropped ? faces.GetSpr_Cut(c.drawn) : faces.GetSpr_Normal(c.drawn);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(back->GetPixel(10 + 16, 20 + 16), picture->GetPixel(16, 16));
    }
    m_creator.m_param.pSprFace = nullptr;
    faces.Release();
}

// What the avatar library's slot is given: the page address with the
// user's id, the record's face and sex, the place and values unchanged.
TEST_F(WndGameTest, AnOccupiedSeatsAvatarIsDrawnFromItsPageAddressAnEmptySeatsNot)
{
    struct Drawn {
        std::string url;
        WndGameAvatar::Draw_Param param;
    };
    static std::vector<Drawn> drawn;
    struct Recording : WndGameAvatar {
        void Draw(const Draw_Param &p) override { drawn.push_back({p.url ? p.url : "", p}); }
        bool OnLButtonDown(int, int) override { return false; }
        bool OnMouseMove(int, int) override { return false; }
        void Stop() override {}
    };
    drawn.clear();
    SetWndGameAvatarMaker([](ZThreadSystem *) -> WndGameAvatar * { return new Recording; });
    HallConfig config("no-such-config.ini");
    std::strcpy(config.urlGameClient, "http://site.example/p?s=%d&p=%d&u=%d&k=%s");
    config.DefaultSort = 7;
    config.URL_AVATARDL = 18;
    HallConfig *old = g_pHallConfig;
    g_pHallConfig = &config;

    GS_UserData alice = User(4242, "alice", 3, false);
    m_table->Lay({{1, Me()}, {2, &alice}});
    ASSERT_TRUE(MakeWindow());
    ZSprite target(8, 8);
    m_play->DrawUser(2, 5, 6, 40, 41, 7, 8, 200, true, &target);
    m_play->DrawUser(3, 5, 6, 40, 41, 7, 8, 200, true, &target);  // empty
    Me()->wTableID = 0;
    m_play->DrawUser(2, 5, 6, 40, 41, 7, 8, 200, true, &target);  // at no table
    g_pHallConfig = old;
    SetWndGameAvatarMaker(nullptr);

    ASSERT_EQ(drawn.size(), 1u);
    const WndGameAvatar::Draw_Param &p = drawn[0].param;
    EXPECT_EQ(drawn[0].url, "http://site.example/p?s=7&p=18&u=4242&k=");
    EXPECT_EQ(p.userId, 4242u);
    EXPECT_EQ(p.face, 3);
    EXPECT_EQ(p.sex, 0);
    EXPECT_EQ(p.graph, m_play->GetGraph());
    EXPECT_EQ(std::vector<int>({p.x, p.y, p.w, p.h, p.p1, p.p2, p.alpha}), std::vector<int>({5, 6, 40, 41, 7, 8, 200}));
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.target, &target);
}

// The mouse is offered to every seat's slot at back-screen points; the
// cursor is the hand while one of them has it over its avatar.
TEST_F(WndGameTest, TheCursorIsTheHandOverAnAvatarAndClicksReachTheSlots)
{
    static std::vector<POINT> clicks;
    struct Placed : WndGameAvatar {
        RECT place{};
        void Draw(const Draw_Param &p) override { place = RECT{p.x, p.y, p.x + p.w, p.y + p.h}; }
        bool Over(int x, int y) const
        {
            return x >= place.left && x < place.right && y >= place.top && y < place.bottom;
        }
        bool OnLButtonDown(int x, int y) override
        {
            clicks.push_back(POINT{x, y});
            return Over(x, y);
        }
        bool OnMouseMove(int x, int y) override { return Over(x, y); }
        void Stop() override {}
    };
    clicks.clear();
    SetWndGameAvatarMaker([](ZThreadSystem *) -> WndGameAvatar * { return new Placed; });
    GS_UserData alice = User(2, "alice");
    m_table->Lay({{1, Me()}, {2, &alice}});
    ASSERT_TRUE(MakeWindow());
    m_play->SetEngineRect(30, 40, 200, 120);  // the window's place on a shared back screen
    m_play->DrawUser(1, 30 + 10, 40 + 10, 40, 40, 0, 0, 255, false, nullptr);
    m_play->DrawUser(2, 30 + 100, 40 + 10, 40, 40, 0, 0, 255, false, nullptr);
    SetWndGameAvatarMaker(nullptr);
    const struct {
        int x, y;
        bool hand;
    } moves[] = {{5, 5, false}, {20, 20, true}, {60, 20, false}, {110, 49, true}, {140, 20, false}};
    for (const auto &m : moves) {
        SCOPED_TRACE(testing::Message() << m.x << "," << m.y);
        ASSERT_TRUE(platform::test::MoveMouse(m_play->GetSafeHwnd(), m.x, m.y));
        EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, m.hand ? IDC_HAND : IDC_ARROW));
    }
    ASSERT_TRUE(platform::test::ClickAt(m_play->GetSafeHwnd(), 20, 25));
    ASSERT_EQ(clicks.size(), 2u);  // one offer to each slot
    EXPECT_EQ(clicks[0].x, 50);
    EXPECT_EQ(clicks[0].y, 65);
}

TEST_F(WndGameTest, ASecondSetTimerBeforeKillTimerIsRefusedAsAProgrammingError)
{
    const auto tick = static_cast<CWndGame::timerFunc>(&TestPlay::CountTick);
    const std::size_t asserted = platform::test::AssertionFailures().size();
    ASSERT_TRUE(m_play->SetTimer(tick, 1));
    EXPECT_FALSE(m_play->SetTimer(tick, 1));
    EXPECT_EQ(platform::test::AssertionFailures().size(), asserted + 1);
    EXPECT_TRUE(m_play->IsTimerRunning());
    ASSERT_TRUE(platform::test::PumpUntil([&] { return m_play->ticks >= 2; }, kBoundMs));
    m_play->KillTimer();
    EXPECT_FALSE(m_play->IsTimerRunning());
    const int ticks = m_play->ticks;
    platform::test::PumpFor(20);
    EXPECT_EQ(m_play->ticks, ticks);
    // After the stop a new timer may start.
    EXPECT_TRUE(m_play->SetTimer(tick, 1));
    m_play->KillTimer();
    EXPECT_EQ(platform::test::AssertionFailures().size(), asserted + 1);
}

// Destroying the window stops its timer; the stop comes through while the
// tick waits for the UI thread (it sends the window a message) or for the
// window's lock (a handler holds it while it stops the timer).
TEST_F(WndGameTest, DestroyingTheWindowStopsItsRunningTimerWhateverTheTickWaitsFor)
{
    struct Case {
        const char *name;
        CWndGame::timerFunc func;
        bool holdLock;
    } const cases[] = {
        {"a tick sending to the window", static_cast<CWndGame::timerFunc>(&TestPlay::SendTick), false},
        {"a tick waiting for the lock", static_cast<CWndGame::timerFunc>(&TestPlay::CountTick), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_play = std::make_unique<TestPlay>(&m_creator, nullptr);
        ASSERT_TRUE(MakeWindow());
        ASSERT_TRUE(m_play->SetTimer(c.func, 1));
        ASSERT_TRUE(platform::test::PumpUntil([&] { return m_play->ticks >= 2; }, kBoundMs));
        if (c.holdLock) {
            ZAutoLock held(m_play->GetLock());
            // The next tick comes and waits for the lock.
            const int ticks = m_play->ticks;
            platform::test::PumpFor(10);
            EXPECT_EQ(m_play->ticks, ticks);
            m_play->DestroyWindow();
        } else {
            // Without handling events here, the next tick is left waiting.
            for (int i = 0; i < kBoundMs && !m_play->TickWaitsForTheUiThread(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_TRUE(m_play->TickWaitsForTheUiThread());
            m_play->DestroyWindow();
        }
        EXPECT_FALSE(m_play->IsTimerRunning());
        const int ticks = m_play->ticks;
        platform::test::PumpFor(20);
        EXPECT_EQ(m_play->ticks, ticks);
    }
}

}  // namespace
