// Two players and a watcher of the five-in-a-row module at one table of the
// demo's 五子棋一区: each play window has its own client (bound to the window
// itself here, where the game dialog would pass the notifications on), the
// players click as a player does, and every window keeps its own board from
// the game data.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "GameCreator.h"
#include "Linkhaven25/GameServerClient.h"
#include "ServerProcess.h"
#include "Ostrel/Debug.h"
#include "WndGomoku.h"
#include "ZFace.h"
#include "ZFaceSpr.h"
#include "platform/ProgramFolder.h"
#include "platform/TestHooks.h"
#include "win32/Module.h"

namespace {

using CreateFn = GameCreator *(*)(GameCreator::_Param *);
using ReleaseFn = void (*)(GameCreator **);

constexpr int kGomokuNode = 12;  // 五子棋一区 of the demo tree
constexpr int kBoundMs = 20000;
constexpr int kSize = 400;  // the play windows' client size

// One player's (or watcher's) module objects: the creator, its play window
// and its client, logged in to the game server.
struct Visit {
    GameCreator *creator = nullptr;
    CWndGomoku *wnd = nullptr;
    Wirefold2::GameServerClient *client = nullptr;

    const GomokuBoard &Board() const { return wnd->GetBoard(); }
    // A click on cell (x, y) of the board.
    bool Click(int x, int y) const
    {
        const GomokuGeometry g{kSize, kSize};
        return platform::test::ClickAt(wnd->GetSafeHwnd(), g.PointX(x), g.PointY(y));
    }
    // A click on the ready button of a window `width` wide.
    bool ClickReady(int width = kSize) const
    {
        return platform::test::ClickAt(wnd->GetSafeHwnd(), width - CWndGomoku::READY_RIGHT - CWndGomoku::READY_W / 2,
                                       CWndGomoku::READY_TOP + CWndGomoku::READY_H / 2);
    }
};

// The program folder as the current folder (the windows' pictures), and
// the log lines that name a text, while the object lives.
class InProgramFolder {
public:
    explicit InProgramFolder(const char *watched) : m_watched(watched)
    {
        char *cwd = ::getcwd(nullptr, 0);
        m_old = cwd;
        std::free(cwd);
        m_ok = ::chdir(platform::ProgramFolder().c_str()) == 0;
        Ostrel3::SetDebugSink([this](const char *line) {
            std::lock_guard<std::mutex> guard(m_lock);
            if (std::strstr(line, m_watched))
                m_lines.emplace_back(line);
        });
    }
    ~InProgramFolder()
    {
        Ostrel3::SetDebugSink(nullptr);
        if (::chdir(m_old.c_str()) != 0)
            ADD_FAILURE() << m_old;
    }
    bool Ok() const { return m_ok; }
    std::size_t Lines()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines.size();
    }

private:
    const char *m_watched;
    std::string m_old;
    bool m_ok = false;
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

class GomokuPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("WIREFOLD2_QUIET", "1", 1);
        m_server = std::make_unique<halltest::ServerProcess>(std::vector<std::string>{"--quiet"},
                                                             "[server]\nhash_memlimit_kib = 8192\nhash_opslimit = 1\n");
        ASSERT_TRUE(m_server->Ok()) << m_server->Stderr();
        m_module = LoadLibrary((platform::ProgramFolder() + "/gomoku/gomoku.so").c_str());
        ASSERT_NE(m_module, nullptr);
        m_create = reinterpret_cast<CreateFn>(GetProcAddress(m_module, MAKEINTRESOURCE(1)));
        m_release = reinterpret_cast<ReleaseFn>(GetProcAddress(m_module, MAKEINTRESOURCE(3)));
        ASSERT_TRUE(m_create && m_release);
    }
    void TearDown() override
    {
        for (Visit &v : m_visits)
            if (v.creator)
                m_release(&v.creator);
        if (m_module)
            FreeLibrary(m_module);
    }

    // Logs `name` in to the game server through the module's creator and
    // client, with a play window of its own.
    void Join(Visit &v, const char *name)
    {
        GameCreator::_Param param{};
        std::strcpy(param.baseData.szName, name);
        v.creator = m_create(&param);
        ASSERT_NE(v.creator, nullptr);
        v.wnd = static_cast<CWndGomoku *>(v.creator->CreateGameWnd(nullptr));
        ASSERT_NE(v.wnd, nullptr);
        ASSERT_STREQ(v.wnd->GetRuntimeClass()->m_lpszClassName, "CWndGomoku");
        ASSERT_TRUE(v.wnd->CreateEx(0, nullptr, name, WS_POPUP | WS_VISIBLE, RECT{0, 0, kSize, kSize}, nullptr, 0));
        v.client = v.creator->CreateClient(v.wnd->GetSafeHwnd(), WM_GSCLIENT_NOTIFY, param.baseData);
        ASSERT_NE(v.client, nullptr);
        const sockaddr_in address = m_server->GameAddress(kGomokuNode);
        ASSERT_EQ(v.client->Init(nullptr, &address, 0, nullptr, nullptr, nullptr), 0);
        v.client->LoginEx("123456");
        ASSERT_TRUE(platform::test::PumpUntil([&] { return v.client->IsLoginOK(); }, kBoundMs)) << name;
    }
    void ComeIn(Visit &v, int seat)
    {
        ASSERT_TRUE(v.client->ComeInRoom(1, seat));
        ASSERT_TRUE(platform::test::PumpUntil([&] { return v.client->GetMyRoomID() == 1; }, kBoundMs));
    }
    // `mover` places on (x, y); every other window of the table sees it.
    void Play(const Visit &mover, int x, int y, std::initializer_list<const Visit *> others)
    {
        const int stone = mover.Board().Turn();
        ASSERT_NE(stone, 0);
        ASSERT_TRUE(mover.Click(x, y));
        EXPECT_EQ(mover.Board().At(x, y), stone) << x << "," << y;
        for (const Visit *o : others)
            ASSERT_TRUE(platform::test::PumpUntil([&] { return o->Board().At(x, y) == stone; }, kBoundMs))
                << x << "," << y;
    }

    std::unique_ptr<halltest::ServerProcess> m_server;
    HMODULE m_module = nullptr;
    CreateFn m_create = nullptr;
    ReleaseFn m_release = nullptr;
    Visit m_visits[3];
};

TEST_F(GomokuPlay, BlackAndWhitePlayAFiveTheWatcherGetsTheBoardAndTheServerCountsTheAgreedResult)
{
    Visit &black = m_visits[0], &white = m_visits[1], &watcher = m_visits[2];
    Join(black, "player1");
    Join(white, "player2");
    Join(watcher, "player3");
    ComeIn(black, 1);
    ComeIn(white, 2);

    // Both click to be ready; the server starts the game.
    ASSERT_TRUE(black.Click(0, 0));
    ASSERT_TRUE(white.Click(0, 0));
    ASSERT_TRUE(
        platform::test::PumpUntil([&] { return black.Board().IsRunning() && white.Board().IsRunning(); }, kBoundMs));
    const DWORD blackWins = black.client->GetMyUserData()->dwWin;
    const DWORD whiteLosses = white.client->GetMyUserData()->dwLoss;

    // White cannot move first; black can, then not twice in a row.
    ASSERT_TRUE(white.Click(3, 3));
    EXPECT_EQ(white.Board().At(3, 3), GomokuBoard::EMPTY);
    Play(black, 7, 7, {&white});
    ASSERT_TRUE(black.Click(8, 7));
    EXPECT_EQ(black.Board().At(8, 7), GomokuBoard::EMPTY);
    Play(white, 0, 0, {&black});
    Play(black, 8, 7, {&white});
    Play(white, 0, 1, {&black});

    // A watcher coming in gets the board from seat 1 and follows the game.
    ComeIn(watcher, 1);
    ASSERT_TRUE(platform::test::PumpUntil([&] { return watcher.Board().Stones() == 4; }, kBoundMs));
    EXPECT_TRUE(watcher.Board().IsRunning());
    EXPECT_EQ(watcher.Board().At(8, 7), GomokuBoard::BLACK);
    EXPECT_EQ(watcher.Board().At(0, 1), GomokuBoard::WHITE);
    ASSERT_TRUE(watcher.Click(9, 7));  // a watcher places nothing
    EXPECT_EQ(watcher.Board().At(9, 7), GomokuBoard::EMPTY);

    Play(black, 9, 7, {&white, &watcher});
    Play(white, 0, 2, {&black, &watcher});
    Play(black, 10, 7, {&white, &watcher});
    Play(white, 0, 3, {&black, &watcher});
    Play(black, 11, 7, {&white, &watcher});
    for (const Visit *v : {&black, &white, &watcher}) {
        EXPECT_FALSE(v->Board().IsRunning());
        EXPECT_EQ(v->Board().Winner(), GomokuBoard::BLACK);
    }
    // Both players reported black's win; the server counted it.
    EXPECT_TRUE(platform::test::PumpUntil(
        [&] {
            return black.client->GetMyUserData()->dwWin == blackWins + 1 &&
                   white.client->GetMyUserData()->dwLoss == whiteLosses + 1;
        },
        kBoundMs));
    EXPECT_TRUE(platform::test::PumpUntil([&] { return !black.client->IsPlaying(); }, kBoundMs));

    const std::string shot = platform::ProgramFolder() + "/../screenshots/CWndGomoku.png";
    EXPECT_TRUE(platform::test::GrabWindow(black.wnd->GetSafeHwnd(), shot.c_str()));
}

// Each player's window shows both seats; the ready button readies; the
// clock runs while the game does; a broken move of the other side is
// ignored and logged; a player who leaves keeps his name on his seat.
TEST_F(GomokuPlay, TheSeatsTheReadyButtonTheMoveClockABrokenMoveAndALeave)
{
    InProgramFolder folder("CWndGomoku::TakeGameData() bad game data");
    ASSERT_TRUE(folder.Ok());
    Visit &black = m_visits[0], &white = m_visits[1];
    Join(black, "player1");
    Join(white, "player2");
    ZFace table("Face\\NewFace.txt");
    ZFaceSpr faces(&table, black.wnd->GetGraph());
    black.creator->m_param.pSprFace = &faces;
    const std::string blackName = black.client->GetMyUserData()->szNickName;
    const std::string whiteName = white.client->GetMyUserData()->szNickName;
    ComeIn(black, 1);
    ComeIn(white, 2);
    ASSERT_TRUE(platform::test::PumpUntil(
        [&] { return blackName == black.wnd->GetSafeUserName(1) && whiteName == black.wnd->GetSafeUserName(2); },
        kBoundMs));
    EXPECT_TRUE(black.wnd->IsReadyShown());
    EXPECT_FALSE(black.wnd->IsTimerRunning());

    // The button keeps to the right edge of a wider window.
    black.wnd->MoveWindow(0, 0, kSize + 100, kSize);
    ASSERT_TRUE(black.ClickReady(kSize + 100));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return !black.wnd->IsReadyShown(); }, kBoundMs));
    black.wnd->MoveWindow(0, 0, kSize, kSize);
    ASSERT_TRUE(white.ClickReady());
    ASSERT_TRUE(
        platform::test::PumpUntil([&] { return black.Board().IsRunning() && white.Board().IsRunning(); }, kBoundMs));
    for (const Visit *v : {&black, &white}) {
        EXPECT_FALSE(v->wnd->IsReadyShown());
        EXPECT_TRUE(v->wnd->IsTimerRunning());
        EXPECT_FALSE(v->wnd->CanClose());
    }

    // Off the board, and a move one byte too long: black's board stays.
    const BYTE offBoard[] = {GomokuBoard::GD_MOVE, 15, 0};
    const BYTE tooLong[] = {GomokuBoard::GD_MOVE, 3, 3, 0};
    ASSERT_TRUE(white.client->SendGameData(offBoard, sizeof offBoard));
    ASSERT_TRUE(white.client->SendGameData(tooLong, sizeof tooLong));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return folder.Lines() >= 2; }, kBoundMs));
    EXPECT_EQ(black.Board().Stones(), 0);
    EXPECT_EQ(black.Board().Turn(), GomokuBoard::BLACK);
    Play(black, 7, 7, {&white});
    Play(white, 8, 8, {&black});
    const std::string shot = platform::ProgramFolder() + "/../screenshots/CWndGomoku_seats.png";
    EXPECT_TRUE(platform::test::GrabWindow(black.wnd->GetSafeHwnd(), shot.c_str()));

    // White stands up: the server ends the game; the seat keeps the name.
    white.client->LeftRoom();
    ASSERT_TRUE(platform::test::PumpUntil(
        [&] { return !black.Board().IsRunning() && std::string(black.wnd->GetUserNameA(2)).empty(); }, kBoundMs));
    EXPECT_EQ(black.wnd->GetSafeUserName(2), whiteName);
    EXPECT_FALSE(black.wnd->IsTimerRunning());
    EXPECT_TRUE(black.wnd->CanClose());
    EXPECT_EQ(folder.Lines(), 2u);
    black.creator->m_param.pSprFace = nullptr;
    faces.Release();
}

}  // namespace
