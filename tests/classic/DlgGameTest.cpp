// The game dialog: its geometry on small and large desktops, the right
// frame's buttons, the skin folders of its pictures, the questions on closing,
// Enter and Escape, the main window given back after every way it ends, and
// against a real server the countdown for a player who keeps a table waiting.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DlgGame.h"
#include "FrameFixture.h"
#include "GameCreator.h"
#include "Linkhaven25/GameServerClient.h"
#include "LoggedInClient.h"
#include "Ostrel/ZGraph.h"
#include "ServerProcess.h"
#include "SkinDataPath.h"
#include "TempFolder.h"
#include "WndGame.h"
#include "mfc/Afx.h"
#include "platform/TestHooks.h"
#include "win32/Display.h"
#include "win32/WinUser.h"

using namespace Wirefold2;

// Rectangles compared and printed by the checks (RECT is a global type).
static bool operator==(const RECT &a, const RECT &b)
{
    // Kept outside the unnamed namespace below: gtest's templates find the operators through the
    // namespace of their argument, which for RECT is the global one.
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

static std::ostream &operator<<(std::ostream &out, const RECT &r)
{
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

using frame_fixture::InProgramFolder;

// The desktop at `width` x `height` while the object lives.
class Desktop {
public:
    // Has to be made before the dialog opens, since the dialog takes its size from the work area.
    // dmFields names the two members that count.
    Desktop(int width, int height)
    {
        DEVMODE mode{};
        mode.dmSize = sizeof mode;
        mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
        mode.dmPelsWidth = static_cast<DWORD>(width);
        mode.dmPelsHeight = static_cast<DWORD>(height);
        EXPECT_EQ(::ChangeDisplaySettings(&mode, 0), DISP_CHANGE_SUCCESSFUL);
    }
    // A null mode returns to the desktop's default settings, not to whatever was set just before
    // this object.
    ~Desktop() { ::ChangeDisplaySettings(nullptr, 0); }
};

// A play window that can refuse to close and counts its settings calls.
class PlayWindow : public CWndGame {
public:
    using CWndGame::CWndGame;
    // Read at the time of a close, so a test can change the answer while the dialog is open.
    bool canClose = true;
    int configs = 0;
    bool CanClose() override { return canClose; }
    void ConfigGame() override { ++configs; }
};

// Stands in for a game module: it supplies the play window and owns it, while the client it points
// to belongs to the test. The dialog reaches both through it.
class Creator : public GameCreator {
public:
    explicit Creator(_Param &param) : GameCreator(param) {}
    // The client is dropped first so that Release() has none to let go. Release() is called here
    // and not left to the base destructor, because by then virtual calls would no longer reach the
    // overrides of this class.
    ~Creator() override
    {
        m_pClient = nullptr;  // the test's
        Release();
    }
    CWndGame *CreateGameWnd(ZGraph *graph) override
    {
        // Makes a window only when there is none. With one already present, `graph` is ignored and
        // that window is returned as it is, still on its old graph.
        if (!m_pWndGame)
            m_pWndGame = new PlayWindow(this, graph);
        return m_pWndGame;
    }
    void ReleaseGameWnd() override
    {
        GameCreator::ReleaseGameWnd();
        delete m_pWndGame;
        // Cleared so that the next CreateGameWnd() makes a new window instead of handing out the
        // deleted one.
        m_pWndGame = nullptr;
    }
    // Only forgets the pointer: the client is held by a unique_ptr in the test body.
    void ReleaseGameServerClient() override { m_pClient = nullptr; }
    // The cast holds because the tests put nothing but a PlayWindow into m_pWndGame. The result is
    // null until a window has been made.
    PlayWindow *Play() const { return static_cast<PlayWindow *>(m_pWndGame); }
};

GameCreator::_Param GameParam(const char *config = "gomoku\\config.txt")
{
    // Zeroed first, so copying at most size - 1 bytes leaves a terminating null even when the name
    // is too long.
    GameCreator::_Param p{};
    std::strncpy(p.config, config, sizeof p.config - 1);
    std::strcpy(p.serverData.szName, "五子棋一区[新手]");
    return p;
}

// Converts the child's screen rectangle to the parent's client coordinates, so the expected values
// do not depend on where the dialog stands. It returns a RECT because the comparison above is
// defined for that type.
RECT ChildRect(CWnd &parent, CWnd &child)
{
    CRect r;
    child.GetWindowRect(r);
    parent.ScreenToClient(r);
    return RECT{r.left, r.top, r.right, r.bottom};
}

class DlgGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests count message boxes from zero, so those of earlier tests have to go.
        platform::test::ClearShown();
        param = GameParam();
        creator = std::make_unique<Creator>(param);
    }
    void TearDown() override { creator.reset(); }

    // Makes the dialog and hands it to the creator. ReleaseGameDlg() has to come before the next
    // Open(), which would otherwise overwrite the pointer; the reference returned is no good after
    // that release.
    CDlgGame &Open()
    {
        creator->m_pDlgGame = new CDlgGame(creator.get(), "gomoku\\dlgback.txt");
        EXPECT_TRUE(creator->m_pDlgGame->Create(nullptr));
        // Lets messages posted during creation run, so the checks see the dialog settled.
        platform::test::PumpFor(20);
        return *creator->m_pDlgGame;
    }
    CSize Client(CDlgGame &dlg)
    {
        CRect r;
        dlg.GetClientRect(r);
        return CSize(r.Width(), r.Height());
    }

    InProgramFolder here;
    GameCreator::_Param param;
    std::unique_ptr<Creator> creator;
};

TEST_F(DlgGameTest, OpensMaximisedAndTheRightFrameShowsFromAWorkAreaOf1024)
{
    const struct {
        int width, height;
        bool frameAtStart;
    } cases[] = {{800, 600, false}, {1024, 768, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        // Declared before the dialog opens and destroyed at the end of the round, after the dialog
        // has been released.
        Desktop desktop(c.width, c.height);
        CDlgGame &dlg = Open();
        CRect window;
        dlg.GetWindowRect(window);
        RECT work{};
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        EXPECT_EQ(RECT(window), work) << "maximised to the work area";
        const CSize client = Client(dlg);
        // The two rectangles differ in the right edge alone: 287 pixels off the client width with
        // the frame, 8 without, so the frame takes 279.
        const RECT shown{0, 26, client.cx - 287, client.cy - 12};
        const RECT hidden{0, 26, client.cx - 8, client.cy - 12};
        // Despite its name, IsHideLeft() is true while the right frame is showing.
        EXPECT_EQ(dlg.IsHideLeft(), c.frameAtStart);
        EXPECT_EQ(creator->Play()->IsHideLeft(), c.frameAtStart) << "the play window asks the dialog";
        EXPECT_EQ(ChildRect(dlg, *creator->Play()), c.frameAtStart ? shown : hidden);
        EXPECT_EQ(dlg.GetShowFrameBtn().IsShow(), !c.frameAtStart);
        EXPECT_EQ(dlg.GetHideFrameBtn().IsShow(), c.frameAtStart);

        // The two buttons swap the play window's right edge.
        dlg.SendMessage(WM_GAMEDLG_BTN, CDlgGame::BTN_SHOWFRAME, 0);
        // In the 800 round this opens the frame; in the 1024 round it is already open and the
        // message must leave it so.
        EXPECT_TRUE(dlg.IsHideLeft());
        EXPECT_EQ(ChildRect(dlg, *creator->Play()), shown);
        EXPECT_FALSE(dlg.GetShowFrameBtn().IsShow());
        dlg.SendMessage(WM_GAMEDLG_BTN, CDlgGame::BTN_HIDEFRAME, 0);
        EXPECT_FALSE(dlg.IsHideLeft());
        EXPECT_FALSE(creator->Play()->IsHideLeft());
        EXPECT_EQ(ChildRect(dlg, *creator->Play()), hidden);

        // Restored, the dialog is 774 x 600 at the desktop's corner.
        dlg.SendMessage(WM_GAMEDLG_BTN, CDlgGame::BTN_MAX, 0);
        dlg.GetWindowRect(window);
        EXPECT_EQ(RECT(window), (RECT{0, 0, 774, 600}));
        // The client size is asked again because restoring changed it. The frame was hidden just
        // before, so the right edge is again 8 pixels in.
        EXPECT_EQ(ChildRect(dlg, *creator->Play()), (RECT{0, 26, Client(dlg).cx - 8, Client(dlg).cy - 12}));
        creator->ReleaseGameDlg();
    }
}

// A module may hand over the play window it already has, made on another
// graph (an earlier visit's dialog, gone since): it draws on this dialog's.
TEST_F(DlgGameTest, APlayWindowTheCreatorAlreadyHasDrawsOnTheDialogsGraph)
{
    ZGraph earlier;
    ASSERT_EQ(earlier.Init(nullptr, 64, 64), 0);
    // Placed before Open(), so CreateGameWnd() returns this window and passes over the dialog's
    // graph. The dialog therefore has to move it to its own graph, or it would go on drawing on
    // `earlier`.
    creator->m_pWndGame = new PlayWindow(creator.get(), &earlier);
    CDlgGame &dlg = Open();
    EXPECT_EQ(creator->Play()->GetGraph(), dlg.GetGraph());
    creator->ReleaseGameDlg();
}

TEST_F(DlgGameTest, TheSkinNumberGoesAfterTheFirstFolderNamedData)
{
    // Skin 1 leaves the path alone. From 2 on the number follows the first folder whose whole name
    // is "data", in either case and with either slash; "data2", "metadata" and the file "data.orq"
    // do not match, and only the first of two such folders changes.
    const struct {
        const char *path;
        int skin;
        const char *expected;
    } cases[] = {
        {"gomoku\\data\\back.orq", 1, "gomoku\\data\\back.orq"},
        {"gomoku\\data\\back.orq", 2, "gomoku\\data2\\back.orq"},
        {"data\\x\\data\\back.orq", 3, "data3\\x\\data\\back.orq"},
        {"gomoku\\data2\\back.orq", 3, "gomoku\\data2\\back.orq"},
        {"gomoku\\metadata\\back.orq", 3, "gomoku\\metadata\\back.orq"},
        {"gomoku\\data.orq", 3, "gomoku\\data.orq"},
        {"gomoku/DATA/back.orq", 2, "gomoku/DATA2/back.orq"},
        // "\x95\x5c" is one character whose trail byte is a backslash: the
        // folder it starts is not "data".
        {"gomoku\\\x95\\data\\back.orq", 2, "gomoku\\\x95\\data\\back.orq"},
        {"\x95\\\\data\\back.orq", 2, "\x95\\\\data2\\back.orq"},
    };
    // The last case holds the bytes 95 5c 5c before "data": the first two form one character and
    // the third is a real separator, so this folder does get its number.
    for (const auto &c : cases)
        EXPECT_STREQ(SkinDataPath::Insert(c.path, c.skin), c.expected) << c.path << " skin " << c.skin;
}

TEST_F(DlgGameTest, OnlyRelativeNamesUnderTheProgramFolderAreRead)
{
    halltest::TempFolder folder;
    {
        // The inner block closes the stream, so the table is complete on disk before the dialog
        // reads it.
        std::ofstream table(folder("config.txt"));
        table << "leftBtn\tGame\\Vd\\btn_left.orq\n"
                 "rightBtn\t/etc/passwd\n"
                 "icon\t..\\..\\hall.ico\n"
                 "frameBack\tC:\\back.txt\n";
    }
    std::strncpy(creator->m_param.config, folder("config.txt").c_str(), sizeof creator->m_param.config - 1);
    // The window is never created: looking up names in the table needs the object alone.
    CDlgGame dlg(creator.get(), "");
    // A name that is taken comes back in lower case. Those starting with a slash, climbing with
    // ".." or carrying a drive letter come back empty, just like a key that has no row.
    EXPECT_STREQ(dlg.GetNameFromConfig("leftBtn"), "game\\vd\\btn_left.orq");
    for (const char *key : {"rightBtn", "icon", "frameBack", "no such row"})
        EXPECT_STREQ(dlg.GetNameFromConfig(key), "") << key;
}

TEST_F(DlgGameTest, AMissingConfigurationEndsTheVisitWithAMessage)
{
    std::strcpy(creator->m_param.config, "nothere\\config.txt");
    CDlgGame &dlg = Open();
    // Creation itself succeeds and the dialog closes afterwards through its messages, perhaps
    // already during the pumping in Open(). The object stays until it is released, so it can still
    // be asked for its handle.
    platform::test::PumpUntil([&] { return !dlg.GetSafeHwnd(); }, 2000);
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
    ASSERT_EQ(platform::test::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::test::ShownMessageBoxes()[0].caption, "出错提示");
    creator->ReleaseGameDlg();
}

TEST_F(DlgGameTest, EscapeDoesNothingWhileTheVisitRunsAndTheCloseButtonEndsIt)
{
    CDlgGame &dlg = Open();
    // IDCANCEL and IDOK are the commands a dialog gets for Escape and Enter; unhandled, they would
    // end it.
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    // A close that was merely posted would take effect here, so the check after it also covers
    // that.
    platform::test::PumpFor(20);
    EXPECT_NE(dlg.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(platform::test::ShownMessageBoxes().empty());
    // Without a client there is no game to ask about.
    dlg.SendMessage(WM_GAMEDLG_BTN, CDlgGame::BTN_CLOSE, 0);
    platform::test::PumpUntil([&] { return !dlg.GetSafeHwnd(); }, 2000);
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(platform::test::ShownMessageBoxes().empty());
    creator->ReleaseGameDlg();
}

TEST_F(DlgGameTest, TheMainWindowIsGivenBackHoweverTheDialogEnds)
{
    const struct {
        const char *how;
        // Lambdas without captures convert to plain function pointers. They take the dialog as an
        // argument because every round opens a new one.
        void (*end)(CDlgGame &);
    } ways[] = {
        {"closed", [](CDlgGame &d) { d.SendMessage(WM_CLOSE, 0, 0); }},
        {"exit", [](CDlgGame &d) { d.Exit(nullptr); }},
        {"destroyed by the hall", [](CDlgGame &d) { d.DestroyWindow(); }},
        {"skin change", [](CDlgGame &d) { d.GetCreator()->ReleaseGameDlg(); }},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.how);
        CDlgGame &dlg = Open();
        EXPECT_EQ(AfxGetApp()->m_pMainWnd, &dlg);
        w.end(dlg);
        platform::test::PumpFor(20);
        EXPECT_NE(AfxGetApp()->m_pMainWnd, &dlg);
        // The skin change has already released the dialog; after the other ways the creator may
        // still hold the object, and it must be gone before the next round opens one.
        if (creator->m_pDlgGame)
            creator->ReleaseGameDlg();
    }
}

TEST_F(DlgGameTest, TheSettingsGoToThePlayWindow)
{
    CDlgGame &dlg = Open();
    dlg.ConfigGame();
    EXPECT_EQ(creator->Play()->configs, 1);
    creator->ReleaseGameDlg();
}

// ---- a real server ------------------------------------------------------------------

// A server with one game of eight seats whose games start with two players.
constexpr int kNode = 40;
std::string EightSeatConfig()
{
    // The node number has to agree with kNode, which LogIn() passes on. The tests use tables 1 and
    // 2 of the four.
    return "[node 40]\nname = 八人桌\nparent = 11\ngame = 12\nfolder = gomoku\naddress = 127.0.0.1\nport = 7240\n"
           "max_users = 100\ntables = 4\nseats = 8\nstart_count = 2\n";
}

// Shares one server among its tests, while the clients are locals of each test body. They are
// destroyed before TearDown() resets the creator, which is why the creator must never release them
// itself.
class DlgGameOnServer : public DlgGameTest {
protected:
    // Eight players of their own (bench00000 ...), so that no demo
    // account's blacklist or hidden rights change the table.
    static void SetUpTestSuite()
    {
        s_server = new halltest::ServerProcess({"--bench-accounts", "8"}, EightSeatConfig());
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    // Bench player `n` (0 to 7).
    std::unique_ptr<GameServerClient> LogIn(int n)
    {
        // Five digits with leading zeros: player 3 is bench00003.
        char account[sizeof BaseUserData::szName] = {};
        std::snprintf(account, sizeof account, "bench%05d", n);
        return logged_in_client::LogIn(*s_server, account, kNode, "benchpw");
    }
    // `client` at `seat` of table 1, ready or not, as everybody sees it.
    static bool Sit(GameServerClient &client, int seat, bool ready)
    {
        client.ComeInRoom(1, seat);
        if (!platform::test::PumpUntil([&] { return client.GetMyRoomID() == 1; }, 5000))
            return false;
        if (ready)
            client.SendReady(TRUE);
        return !ready || platform::test::PumpUntil([&] { return client.GetMyUserData()->IsReady(); }, 5000);
    }
    // Waits until `client` sees `seated` users and `ready` of them ready at table 1.
    static bool Sees(GameServerClient &client, int seated, int ready)
    {
        return platform::test::PumpUntil(
            [&] {
                // The room and its users are read under the lock, and nothing returns before the
                // unlock. A table that is not there counts as nobody seated and nobody ready.
                client.LockRoomData();
                const GSC_RoomData *room = client.GetRoomData(1);
                int s = 0, r = 0;
                if (room)
                    for (int seat = 0; seat < GS_GAMEROOM_MAXUSERS; ++seat)
                        if (const GS_UserData *u = room->pUser[seat]) {
                            ++s;
                            r += u->IsReady();
                        }
                client.UnlockRoomData();
                return s == seated && r == ready;
            },
            5000);
    }
    // `a` and `b` at seats 1 and 2 of table 2, playing.
    static bool Sit2(GameServerClient &a, GameServerClient &b)
    {
        // Both are seated before either gets ready, so the game starts with the pair. The final
        // wait asks both clients, as each learns of the start over its own connection.
        for (auto [c, seat] : {std::pair{&a, 1}, std::pair{&b, 2}}) {
            c->ComeInRoom(2, seat);
            if (!platform::test::PumpUntil([&] { return c->GetMyRoomID() == 2; }, 5000))
                return false;
        }
        a.SendReady(TRUE);
        b.SendReady(TRUE);
        return platform::test::PumpUntil([&] { return a.IsPlaying() && b.IsPlaying(); }, 5000);
    }
    CDlgGame &OpenAtTable(GameServerClient &me)
    {
        // The client is set before Open() so that the dialog has it from its creation. It took its
        // seat before there was a dialog to tell, so the notice of coming in is sent by hand.
        creator->m_pClient = &me;
        CDlgGame &dlg = Open();
        dlg.SendMessage(WM_GSCLIENT_NOTIFY, GSC_COMEINROOM_OK, 0);
        return dlg;
    }
    // Sends the timer messages directly, so a countdown of many seconds runs through at once.
    static void Tick(CDlgGame &dlg, int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            dlg.SendMessage(WM_TIMER, CDlgGame::TIMER_DRAW, 0);
    }

    static halltest::ServerProcess *s_server;
};
halltest::ServerProcess *DlgGameOnServer::s_server = nullptr;

TEST_F(DlgGameOnServer, ThePlayerWhoKeepsTheOthersWaitingLeavesAfterTwentySeconds)
{
    ASSERT_TRUE(s_server->Ok());
    // I sit first: with me not ready no game starts while the others come.
    auto me = LogIn(0);
    ASSERT_TRUE(me);
    ASSERT_TRUE(Sit(*me, 1, false));
    std::vector<std::unique_ptr<GameServerClient>> ready;
    for (int i = 0; i < 3; ++i) {
        ready.push_back(LogIn(i + 1));
        ASSERT_TRUE(ready.back());
        ASSERT_TRUE(Sit(*ready.back(), i + 2, true));
    }
    // Asked of my own client, because that is the one the dialog was given: four seated, three
    // ready.
    ASSERT_TRUE(Sees(*me, 4, 3));
    CDlgGame &dlg = OpenAtTable(*me);
    EXPECT_EQ(dlg.GetReadyCountdown(), CDlgGame::READY_TICKS);

    // Pressing ready stops it (my record changes).
    dlg.SendMessage(WM_GSCLIENT_NOTIFY, GSC_MYDATA_CHANGED, 0);
    // -1 means no countdown is running. My record still says not ready, so it is the notice itself
    // that stops it, and the table notice that follows finds the same situation and starts it
    // again from the full count.
    EXPECT_EQ(dlg.GetReadyCountdown(), -1);
    dlg.SendMessage(WM_GSCLIENT_NOTIFY, GSC_TABLE_USER_STATE, reinterpret_cast<LPARAM>(me->GetMyUserData()));
    EXPECT_EQ(dlg.GetReadyCountdown(), CDlgGame::READY_TICKS);

    // Nothing pumps messages between the restart and the last tick, so no queued timer message can
    // add to the count and the end falls on the exact tick.
    Tick(dlg, CDlgGame::READY_TICKS - 1);
    EXPECT_NE(dlg.GetSafeHwnd(), nullptr) << "a tick before the end";
    Tick(dlg, 1);
    EXPECT_TRUE(platform::test::PumpUntil([&] { return !dlg.GetSafeHwnd(); }, 2000)) << "closed after 20 s";
    // Closing the window is not enough: room 0 shows that the server was told and the seat given
    // up.
    EXPECT_TRUE(platform::test::PumpUntil([&] { return me->GetMyRoomID() == 0; }, 5000)) << "and left the table";
    creator->ReleaseGameDlg();
}

TEST_F(DlgGameOnServer, NoCountdownWhileAnotherIsNotReadyAndItStopsWhenTheOtherLeaves)
{
    ASSERT_TRUE(s_server->Ok());
    // Eight seats, the eighth holding the one other player who is not ready.
    auto me = LogIn(0);
    ASSERT_TRUE(me);
    ASSERT_TRUE(Sit(*me, 1, false));
    std::vector<std::unique_ptr<GameServerClient>> others;
    for (int seat = 2; seat <= 8; ++seat) {
        others.push_back(LogIn(seat - 1));
        ASSERT_TRUE(others.back()) << seat;
        // Seats 2 to 7 get ready and seat 8 does not. With me that makes eight seated and six
        // ready, the numbers waited for below.
        ASSERT_TRUE(Sit(*others.back(), seat, seat != 8));
    }
    ASSERT_TRUE(Sees(*me, 8, 6));
    CDlgGame &dlg = OpenAtTable(*me);
    EXPECT_EQ(dlg.GetReadyCountdown(), -1) << "all eight seats are counted";

    // The eighth gets ready: now only I keep the table waiting.
    others.back()->SendReady(TRUE);
    // The client must know the new state before the dialog is notified, as the dialog judges the
    // table at that moment.
    ASSERT_TRUE(Sees(*me, 8, 7));
    dlg.SendMessage(WM_GSCLIENT_NOTIFY, GSC_TABLE_USER_STATE, reinterpret_cast<LPARAM>(me->GetMyUserData()));
    EXPECT_EQ(dlg.GetReadyCountdown(), CDlgGame::READY_TICKS);
    // Everybody else leaves: nobody waits any more, and the count stops.
    for (auto &o : others)
        o->LeftRoom();
    ASSERT_TRUE(Sees(*me, 1, 0));
    dlg.SendMessage(WM_GSCLIENT_NOTIFY, GSC_TABLE_USER_LEFT, reinterpret_cast<LPARAM>(me->GetMyUserData()));
    EXPECT_EQ(dlg.GetReadyCountdown(), -1);
    creator->ReleaseGameDlg();
}

TEST_F(DlgGameOnServer, ClosingWhilePlayingAsksAndOtherwiseThePlayWindowDecides)
{
    ASSERT_TRUE(s_server->Ok());
    auto other = LogIn(1);
    ASSERT_TRUE(other);
    auto me = LogIn(0);
    ASSERT_TRUE(me);
    ASSERT_TRUE(Sit(*other, 2, true));
    ASSERT_TRUE(Sit(*me, 1, false));
    me->SendReady(TRUE);
    ASSERT_TRUE(platform::test::PumpUntil([&] { return me->IsPlaying(); }, 5000));
    CDlgGame &dlg = OpenAtTable(*me);

    // The answer has to be set beforehand: the question comes up inside the SendMessage call,
    // which does not return until it is answered.
    platform::test::AnswerNextMessageBox(IDCANCEL);
    dlg.SendMessage(WM_CLOSE, 0, 0);
    EXPECT_NE(dlg.GetSafeHwnd(), nullptr) << "Cancel stays";
    ASSERT_EQ(platform::test::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::test::ShownMessageBoxes()[0].text, "您还在游戏中，确定要离开吗？");
    platform::test::AnswerNextMessageBox(IDOK);
    dlg.SendMessage(WM_CLOSE, 0, 0);
    // No pumping is needed: the window is already gone when SendMessage returns.
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr) << "OK leaves";
    creator->ReleaseGameDlg();

    // Not playing: the play window decides.
    ASSERT_TRUE(platform::test::PumpUntil([&] { return !me->IsPlaying(); }, 5000));
    CDlgGame &again = OpenAtTable(*me);
    // Set after opening, since the play window may only come into being with the dialog.
    creator->Play()->canClose = false;
    again.SendMessage(WM_CLOSE, 0, 0);
    EXPECT_NE(again.GetSafeHwnd(), nullptr);
    creator->Play()->canClose = true;
    again.SendMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(again.GetSafeHwnd(), nullptr);
    // The two are the questions asked during the game; the two later closes added none.
    EXPECT_EQ(platform::test::ShownMessageBoxes().size(), 2u) << "nothing asked when not playing";
    creator->ReleaseGameDlg();
}

TEST_F(DlgGameOnServer, ClosingWhileWatchingAsksNothing)
{
    ASSERT_TRUE(s_server->Ok());
    // Two players play at table 2; I watch the first of them.
    auto black = LogIn(2);
    auto white = LogIn(3);
    auto me = LogIn(0);
    ASSERT_TRUE(black && white && me);
    ASSERT_TRUE(Sit2(*black, *white));
    // Seat 1 is already taken by the first player, so coming in there makes me a watcher instead
    // of a player.
    me->ComeInRoom(2, 1);
    ASSERT_TRUE(platform::test::PumpUntil([&] { return me->GetMyUserData()->IsWatcher(); }, 5000));
    CDlgGame &dlg = OpenAtTable(*me);
    creator->Play()->canClose = false;
    dlg.SendMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr) << "a watcher leaves at once";
    EXPECT_TRUE(platform::test::ShownMessageBoxes().empty());
    creator->ReleaseGameDlg();
}

}  // namespace
