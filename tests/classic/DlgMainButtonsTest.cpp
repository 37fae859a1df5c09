// The main window's buttons: the login gate and each button's action, the
// close question's three choices (and the frame's close and the exit
// buttons clicked as a player would), the boss key with an open game
// dialog, the skin menu, the hover feedback and the game masters' request.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "CWndGameHall.h"
#include "DlgClose.h"
#include "DlgGame.h"
#include "DlgMain.h"
#include "DlgMainTestAccess.h"
#include "RunningGameDialog.h"
#include "DlgWebFrame.h"
#include "FrameFixture.h"
#include "GameCreator.h"
#include "HallConfig.h"
#include "IniHelper.h"
#include "Linkhaven25/MainServerClient.h"
#include "Ostrel/ZExcelTable.h"
#include "PrivateProgramFolder.h"
#include "WndGame.h"
#include "mfc/WinApp.h"
#include "platform/HotKeyTestHooks.h"
#include "platform/MenuTestHooks.h"
#include "platform/ModuleExports.h"
#include "platform/ShellTestHooks.h"
#include "platform/SoundTestHooks.h"
#include "platform/TestHooks.h"
#include "platform/TrayTestHooks.h"
#include "win32/HotKey.h"
#include "win32/Icon.h"
#include "win32/Profile.h"
#include "win32/Sound.h"
#include "win32/WinUser.h"
#include "win32/WindowClass.h"

namespace {

using Access = DlgMainTestAccess;
using frame_fixture::InProgramFolder;
using frame_fixture::KeptFile;

// Presses the main window's buttons, hot key, tray icon and menus and checks the outcome through
// recorders for posted states, browser launches, message boxes, popups and sounds. ButtonsMain
// records the shell states, connection attempts and messenger download in place of running them,
// and the MainButtons fixture makes one such window per test over a private program folder. A
// button that opens a modal dialog blocks inside its call, so the answer is queued before the
// press. Posted effects show only after the message queue has been pumped. Helpers that put a
// creator into the window's first slot take it out again in their destructors, before the window
// is destroyed.
constexpr UINT kCloseDialog = 19018, kServiceDialog = 19286, kBossKeyDialog = 19040;
constexpr char kPropTitle[] = "道具商店";
constexpr char kNoMessenger[] = "您没有按装'银湾通', 是否需要下载按装?";
constexpr char kStillPlaying[] = "您还在游戏中，请先退出游戏！";
constexpr char kSkinRefused[] = "你还在游戏中,请先退出游戏,再进行操作!";

// The main window with its shell states, its connection attempts and the
// messenger installer's download recorded instead of run.
class ButtonsMain : public CDlgMain {
public:
    // The states reach this list through the message queue, so a test pumps before it reads them.
    std::vector<WPARAM> states;
    int messengerDownloads = 0;
    // Atomic because the connect worker counts here while the test polls the value from its own
    // thread.
    std::atomic<int> connectAttempts{0};

    using CDlgMain::OnBtnMsg;

protected:
    void DownloadMessenger() override { ++messengerDownloads; }
    long ClientInit(const sockaddr_in *, DWORD, const sockaddr_in *, const char *, const char *) override
    {
        // The 0 returned below counts as a successful connection, so the worker ends without a
        // failure box that would wait for an answer.
        ++connectAttempts;
        return 0;
    }
    LRESULT OnState(WPARAM state, LPARAM)
    {
        // The base handler is deliberately not called: a login state run for real would open a
        // modal dialog and block the test.
        states.push_back(state);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

// An entry of the derived map is found before the base's, so OnState takes WM_MAIN_STATE while the
// other messages still go to CDlgMain.
BEGIN_MESSAGE_MAP(ButtonsMain, CDlgMain)
    ON_MESSAGE(WM_MAIN_STATE, OnState)
END_MESSAGE_MAP()

// A running slot whose creator's game dialog has a window.
GameCreator::_Param GomokuParam()
{
    // The braces zero the whole structure, so the config path is the one field with content.
    GameCreator::_Param param{};
    std::strcpy(param.config, "gomoku\\config.txt");
    return param;
}

struct OpenGameDialog {
    explicit OpenGameDialog(CDlgMain &main) : main(main)
    {
        // The constructor cannot stop a test by itself; the result is kept here, and a test
        // asserts `created` before it uses Window().
        created = RunGameDialog(main, creator, WS_POPUP | WS_VISIBLE);
    }
    ~OpenGameDialog()
    {
        // The game dialog is released first, while the play window it uses still exists. The
        // deletion below must not come before it.
        creator.ReleaseGameDlg();
        // The play window the game dialog asked the creator for is the test's.
        delete creator.m_pWndGame;
        creator.m_pWndGame = nullptr;
        // The slot is emptied and the running count set to 0 with no front slot (-1), because the
        // creator dies with this object while the main window lives on until TearDown.
        Access::Slot(main, 0).creator = nullptr;
        Access::SetRunning(main, 0, -1);
    }
    HWND Window() const { return creator.m_pDlgGame->GetSafeHwnd(); }

    CDlgMain &main;
    // Declared before `creator`, which is built from it: members are initialised in the order of
    // their declaration.
    GameCreator::_Param param = GomokuParam();
    GameCreator creator{param};
    bool created = false;
};

// The windows titled as the site's web frames.
std::vector<HWND> WebFrames()
{
    // The enumeration runs to its end inside the call, so handing the callback the address of this
    // local vector is enough. The frames of both the prop and the box button carry the title
    // looked for.
    std::vector<HWND> found;
    ::EnumWindows(
        [](HWND h, LPARAM out) -> BOOL {
            // A longer title is cut to 63 characters, which still cannot equal the short title
            // compared below.
            char title[64] = {};
            ::GetWindowText(h, title, sizeof title);
            if (std::strcmp(title, kPropTitle) == 0 && ::IsWindowVisible(h))
                reinterpret_cast<std::vector<HWND> *>(out)->push_back(h);
            // TRUE keeps the enumeration going; stopping at the first match would hide a second
            // frame from the tests that expect exactly one.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

void CloseWebFrames()
{
    // WebFrames() has finished its enumeration before the first window is destroyed, so the
    // destruction does not disturb it.
    for (HWND h : WebFrames())
        ::DestroyWindow(h);
}

// The classic library's own module (its cursors).
HINSTANCE Library() { return platform::ModuleFromAddress(reinterpret_cast<const void *>(&CreateDlgMain)); }

class MainButtons : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Checked before anything else, since the window created below reads its configuration and
        // skins from this folder.
        ASSERT_TRUE(folder.Ok()) << folder.Error();
        // The records belong to the process and not to the fixture, so entries of an earlier test
        // are dropped here.
        platform::test::ClearShown();
        platform::test::ClearShownPopups();
        platform::test::ClearSoundRequests();
        // Takes the place of a real launch and reports success, so the window goes on as if a
        // browser had opened. It captures `this` and therefore must be taken out before the
        // fixture goes.
        platform::test::SetShellRecorder([this](const std::vector<std::string> &argv, const std::string &) {
            launches.push_back(argv);
            return true;
        });
        ASSERT_TRUE(dlg.Create(CDlgMain::IDD, nullptr));
        hWnd = dlg.m_hWnd;
        dlg.ShowWindow(SW_SHOW);
        // The window posts messages while it starts. They are handled here and their states
        // forgotten, so that a test sees just the states its own press caused.
        platform::test::PumpFor(20);
        dlg.states.clear();
    }
    void TearDown() override
    {
        CloseWebFrames();
        // From here on no launch can reach the `launches` vector of a fixture that is being torn
        // down.
        platform::test::SetShellRecorder(nullptr);
        // A test may already have closed the window, in which case there is no handle left to
        // destroy.
        if (dlg.GetSafeHwnd())
            dlg.DestroyWindow();
    }
    // The global configuration exists while the hall runs and is null once the hall has released
    // itself, so it serves as the sign of a completed close.
    bool Released() const { return g_pHallConfig == nullptr; }
    // Whether a launch opened exactly this address.
    bool Opened(const CString &url) const
    {
        // The address must equal one whole argument, at whatever position of the command line; a
        // mere part of an argument does not count.
        for (const auto &argv : launches)
            if (std::find(argv.begin(), argv.end(), url.Str()) != argv.end())
                return true;
        return false;
    }
    // A site page as the buttons open it: the demo's page template is https
    // on the platform's own web host, so the link carries the player's key.
    CString Page(int pageId) const
    {
        // Room for a 32-character key and its terminator. The key is made from the password the
        // window holds at the time of the call, so Page() has to be asked while the same user data
        // is in place.
        char key[33] = {};
        CDlgMain::Encode(key, dlg.GetUserData().password);
        return g_pHallConfig->GetPageUrl(pageId, 0, key);
    }

    // The skin menu writes "defaultFace" into ResList.ini: a private folder,
    // so that tests running beside these never read another skin.
    e2e::PrivateProgramFolder folder{7100, 8080, 8443};
    // Declared after `folder` and so destroyed before it: the window's files still exist while it
    // goes away.
    ButtonsMain dlg;
    HWND hWnd = nullptr;
    std::vector<std::vector<std::string>> launches;
};

// ---- the login gate and each button ------------------------------------------------

TEST_F(MainButtons, WithoutALoginThePlayersOwnPagesAndTheMessengerStartTheLogin)
{
    // The payment page is the one button of this table that works without a login; the others have
    // to post the login state and do nothing else.
    const struct {
        WPARAM id;
        bool gated;
    } cases[] = {
        {CDlgMain::BTN_PROP, true}, {CDlgMain::BTN_PAY, false}, {CDlgMain::BTN_BBS, true},
        {CDlgMain::BTN_SHOW, true}, {CDlgMain::BTN_MBOX, true}, {CDlgMain::BTN_CHAT, true},
    };
    Access::SetLoggedIn(dlg, false);
    for (const auto &c : cases) {
        dlg.states.clear();
        launches.clear();
        platform::test::ClearShown();
        dlg.OnBtnMsg(c.id, ZBTN_CLICK);
        // For a gated button this waits for the state to arrive. For the payment button the
        // condition holds at once, and the short pump that follows gives an unwanted state the
        // time to show up.
        ASSERT_TRUE(platform::test::PumpUntil([&] { return !dlg.states.empty() || !c.gated; }, 3000)) << c.id;
        platform::test::PumpFor(20);
        if (c.gated) {
            // Comparing the whole vector also rules out a second login state from one press.
            EXPECT_EQ(dlg.states, std::vector<WPARAM>{STATE_LOGIN}) << c.id;
            EXPECT_TRUE(launches.empty()) << c.id;
            EXPECT_TRUE(platform::test::ShownMessageBoxes().empty()) << c.id;
            EXPECT_TRUE(WebFrames().empty()) << c.id;
        } else {
            EXPECT_TRUE(dlg.states.empty()) << c.id;
            EXPECT_TRUE(Opened(Page(g_pHallConfig->URL_EPAY))) << c.id;
        }
    }
    // The messenger button was among the gated ones, so its press must not have got as far as the
    // installer.
    EXPECT_EQ(dlg.messengerDownloads, 0);
}

TEST_F(MainButtons, TheSitesPagesOpenInTheBrowserOrInAWebFrame)
{
    Access::SetLoggedIn(dlg, true);
    const struct {
        WPARAM id;
        int page;
    } browser[] = {{CDlgMain::BTN_PAY, g_pHallConfig->URL_EPAY},
                   {CDlgMain::BTN_BBS, g_pHallConfig->URL_BBS},
                   {CDlgMain::BTN_SHOW, g_pHallConfig->URL_AVATAR}};
    for (const auto &c : browser) {
        launches.clear();
        dlg.OnBtnMsg(c.id, ZBTN_CLICK);
        // Exactly one launch per press; `launches` is cleared before each, so an earlier page
        // cannot satisfy the check.
        ASSERT_EQ(launches.size(), 1u) << c.id;
        EXPECT_TRUE(Opened(Page(c.page))) << c.id;
    }
    EXPECT_TRUE(WebFrames().empty());
    launches.clear();

    const struct {
        WPARAM id;
        int page;
    } frames[] = {{CDlgMain::BTN_PROP, g_pHallConfig->URL_PROP}, {CDlgMain::BTN_MBOX, g_pHallConfig->URL_COFFER}};
    for (const auto &c : frames) {
        dlg.OnBtnMsg(c.id, ZBTN_CLICK);
        platform::test::PumpFor(20);
        const std::vector<HWND> shown = WebFrames();
        ASSERT_EQ(shown.size(), 1u) << c.id;
        // The cast succeeds only if the handle belongs to a CDlgWebFrame object; a plain wrapper
        // made for a foreign window would give null.
        auto *frame = dynamic_cast<CDlgWebFrame *>(CWnd::FromHandle(shown[0]));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(std::string(frame->m_web.GetLocationURL()), Page(c.page).Str()) << c.id;
        RECT client{};
        ::GetClientRect(shown[0], &client);
        // A client rectangle starts at 0,0, so its right and bottom are the width and height: a
        // page area of 620 by 415.
        EXPECT_EQ(client.right, 620) << c.id;
        EXPECT_EQ(client.bottom, 415) << c.id;
        // Without this the next round would find two frames and fail its count of one.
        CloseWebFrames();
    }
    EXPECT_TRUE(launches.empty());
}

TEST_F(MainButtons, TheMessengerButtonOffersTheInstallerOnceLoggedIn)
{
    // Without a login the login starts; after it, the installer is offered.
    Access::SetLoggedIn(dlg, false);
    dlg.OnBtnMsg(CDlgMain::BTN_CHAT, ZBTN_CLICK);
    ASSERT_TRUE(platform::test::PumpUntil([&] { return !dlg.states.empty(); }, 3000));
    EXPECT_EQ(dlg.states, std::vector<WPARAM>{STATE_LOGIN});
    EXPECT_TRUE(platform::test::ShownMessageBoxes().empty());

    Access::SetLoggedIn(dlg, true);
    // The order matters because the download counter is never reset: it must still be 0 after the
    // cancel and 1 after the OK.
    for (int answer : {IDCANCEL, IDOK}) {
        platform::test::ClearShown();
        platform::test::AnswerNextMessageBox(answer);
        dlg.OnBtnMsg(CDlgMain::BTN_CHAT, ZBTN_CLICK);
        const auto boxes = platform::test::ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, kNoMessenger);
        EXPECT_EQ(boxes[0].caption, "下载提示");
        // Masking leaves the other flags free: a box with a question icon, 0x21, still gives 0x1
        // here.
        EXPECT_EQ(boxes[0].flags & MB_OKCANCEL, static_cast<UINT>(MB_OKCANCEL));
        EXPECT_EQ(dlg.messengerDownloads, answer == IDOK ? 1 : 0);
    }
}

TEST_F(MainButtons, TheFrameButtonsTheServiceRequestAndTheLayoutSwitches)
{
    // Maximise and restore.
    const bool wasMax = dlg.GetMaxDlg().IsMax();
    // Compared with the state found before, so the check holds whether the window starts maximised
    // or not.
    dlg.OnBtnMsg(CDlgMain::BTN_MAX, ZBTN_CLICK);
    EXPECT_NE(dlg.GetMaxDlg().IsMax(), wasMax);
    dlg.OnBtnMsg(CDlgMain::BTN_MAX, ZBTN_CLICK);
    EXPECT_EQ(dlg.GetMaxDlg().IsMax(), wasMax);

    // The game masters' request, modal.
    platform::test::AnswerNextDialog(kServiceDialog, IDCANCEL);
    dlg.OnBtnMsg(CDlgMain::BTN_GM, ZBTN_CLICK);
    const auto dialogs = platform::test::ShownDialogs();
    EXPECT_NE(std::find(dialogs.begin(), dialogs.end(), kServiceDialog), dialogs.end());

    // The left panel goes and comes back in its look of before.
    const struct {
        // The rows build on each other: the panel is hidden first, then shown, and the two look
        // switches must leave it shown.
        WPARAM id;
        bool panel;
    } layout[] = {{CDlgMain::LAYOUT_HIDELEFT, false},
                  {CDlgMain::LAYOUT_SHOWLEFT, true},
                  {CDlgMain::LAYOUT_SECONDLOOK, true},
                  {CDlgMain::LAYOUT_FIRSTLOOK, true}};
    for (const auto &c : layout) {
        dlg.OnBtnMsg(c.id, ZBTN_CLICK);
        EXPECT_EQ(dlg.IsLeftPanelShown(), c.panel) << c.id;
        RECT list{};
        // The game list lives in the left panel, so its rectangle is empty exactly while the panel
        // is hidden.
        dlg.GetGameListRect(list);
        EXPECT_EQ(::IsRectEmpty(&list) == FALSE, c.panel) << c.id;
    }

    // Minimise.
    dlg.OnBtnMsg(CDlgMain::BTN_MIN, ZBTN_CLICK);
    platform::test::PumpFor(20);
    EXPECT_TRUE(::IsIconic(hWnd));
}

TEST_F(MainButtons, TheSkinMenuOpensUnderTheSkinButtonOnTheScreen)
{
    // The window placed away from the screen's corner: client and screen
    // coordinates differ.
    if (dlg.GetMaxDlg().IsMax())
        dlg.GetMaxDlg().MaxDlg(hWnd);
    // A maximised window is restored first, because the chosen place has to hold for the
    // coordinates below to differ.
    dlg.MoveWindow(40, 30, 800, 574);
    platform::test::PumpFor(20);
    dlg.OnBtnMsg(CDlgMain::BTN_FACE, ZBTN_CLICK);
    const auto popups = platform::test::ShownPopups();
    ASSERT_EQ(popups.size(), 1u);
    const RECT button = Access::Face(dlg).GetRect();
    POINT corner{button.left, button.bottom};
    ::ClientToScreen(hWnd, &corner);
    // Makes sure the conversion changed something: with the window 40 from the left edge, a menu
    // placed at client coordinates would fail the next check.
    EXPECT_NE(corner.x, button.left);
    EXPECT_EQ(popups[0].x, corner.x);
    EXPECT_EQ(popups[0].y, corner.y);
    EXPECT_EQ(popups[0].owner, hWnd);
    // Skin 1 and the one other skin of the program folder, 5.
    EXPECT_EQ(popups[0].texts, (std::vector<std::string>{"金色", HallConfig::GetSkinName(5).Str()}));
}

// ---- the close question ----------------------------------------------------------------

// Answers the next close question by its button.
void ChooseOnClose(UINT button)
{
    // The button is captured by value since the script runs after this helper has returned. The
    // message carries the same pair of button and ZBTN_CLICK that the close dialog's own buttons
    // send.
    platform::test::RunInNextModal([button](HWND h) { ::SendMessage(h, WM_BTN_NOTIFY, button, ZBTN_CLICK); });
}

TEST_F(MainButtons, TheCloseQuestionAsksAndCancelKeepsTheHall)
{
    for (WPARAM id : {CDlgMain::BTN_CLOSE, CDlgMain::BTN_EXIT}) {
        platform::test::ClearShown();
        ChooseOnClose(CDlgClose::BTN_CANCEL);
        dlg.OnBtnMsg(id, ZBTN_CLICK);
        const auto dialogs = platform::test::ShownDialogs();
        // The record is cleared at the start of each round, so 1 means one question per press.
        EXPECT_EQ(std::count(dialogs.begin(), dialogs.end(), kCloseDialog), 1) << id;
        // A close is posted rather than carried out in the call, so it gets time to arrive before
        // the window is said to be still there.
        platform::test::PumpFor(30);
        EXPECT_FALSE(dlg.IsExiting()) << id;
        EXPECT_FALSE(Released()) << id;
    }
}

TEST_F(MainButtons, ClosingTheRoomWithoutAHallInFrontKeepsEverything)
{
    // No game hall is in the front slot here, so the choice finds no room to close and the hall
    // must stay as it is.
    ChooseOnClose(CDlgClose::BTN_CLOSEROOM);
    dlg.OnBtnMsg(CDlgMain::BTN_EXIT, ZBTN_CLICK);
    platform::test::PumpFor(30);
    EXPECT_FALSE(dlg.IsExiting());
    EXPECT_TRUE(platform::test::ShownMessageBoxes().empty());
}

TEST_F(MainButtons, LoggingInAgainIsRefusedWhileAGameDialogIsOpen)
{
    Access::GiveClient(dlg);
    Access::SetLoggedIn(dlg, true);
    Wirefold2::MainServerClient *client = dlg.GetMSClient();
    {
        // The inner scope ends the open game before the second attempt: the destructor empties the
        // slot, after which the same choice is no longer refused.
        OpenGameDialog game(dlg);
        ASSERT_TRUE(game.created);
        ChooseOnClose(CDlgClose::BTN_RELOGIN);
        dlg.OnBtnMsg(CDlgMain::BTN_EXIT, ZBTN_CLICK);
        const auto boxes = platform::test::ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, kStillPlaying);
        // The same pointer and the untouched login show that the refusal came before anything was
        // released.
        EXPECT_EQ(dlg.GetMSClient(), client);
        EXPECT_TRUE(dlg.IsLoggedIn());
        EXPECT_EQ(dlg.connectAttempts, 0);
    }
    // Without it the client goes and a new connection starts.
    ChooseOnClose(CDlgClose::BTN_RELOGIN);
    dlg.OnBtnMsg(CDlgMain::BTN_EXIT, ZBTN_CLICK);
    EXPECT_FALSE(dlg.IsLoggedIn());
    // The new connection begins with the chosen site (the program folder has
    // none: the site choice comes back).
    ASSERT_TRUE(platform::test::PumpUntil(
        [&] {
            // Two outcomes count as the new connection having begun: an attempt was made, or the
            // window asked for the site again. Either is judged only once the worker has ended.
            return !dlg.IsConnecting() &&
                   (dlg.connectAttempts > 0 || std::count(dlg.states.begin(), dlg.states.end(), STATE_SELECTSITE) > 0);
        },
        5000));
    EXPECT_NE(dlg.GetMSClient(), nullptr);
    EXPECT_FALSE(dlg.IsExiting());
}

// The frame's close button and the exit button, clicked; the question's
// "close the hall" closes it.
TEST_F(MainButtons, TheFramesCloseAndTheExitButtonCloseTheHallThroughTheQuestion)
{
    for (int which = 0; which < 2; ++which) {
        // Each round makes its own window and configuration, since closing the hall in the round
        // before has released the global one.
        InProgramFolder again;
        ButtonsMain main;
        ASSERT_TRUE(main.Create(CDlgMain::IDD, nullptr));
        main.ShowWindow(SW_SHOW);
        // Settled at its maximised size, the frame's buttons at their places.
        platform::test::PumpFor(150);
        main.Draw(nullptr);
        const RECT r = which == 0 ? main.GetDlgBack()->GetCloseBtn().GetRect() : Access::Top(main, 7).GetRect();
        // An empty rectangle would put the click beside the button and the wait below would merely
        // time out, so this is checked first.
        ASSERT_LT(r.left, r.right) << which;
        bool asked = false;
        platform::test::RunInNextModal([&](HWND h) {
            asked = true;
            ::SendMessage(h, WM_BTN_NOTIFY, CDlgClose::BTN_CLOSEHALL, ZBTN_CLICK);
        });
        // The middle of the button: edges at 10 and 30 give 20.
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        platform::test::MoveMouse(main.m_hWnd, x, y);
        platform::test::ClickAt(main.m_hWnd, x, y);
        EXPECT_TRUE(platform::test::PumpUntil([&] { return g_pHallConfig == nullptr; }, 5000)) << which;
        EXPECT_TRUE(asked) << which;
        EXPECT_TRUE(main.IsExiting()) << which;
        // Closing the hall may already have destroyed the window.
        if (main.GetSafeHwnd())
            main.DestroyWindow();
    }
}

// ---- the boss key -----------------------------------------------------------------------

TEST_F(MainButtons, TheBossKeyHidesTheHallAndItsGameDialogThenBringsThemBack)
{
    OpenGameDialog game(dlg);
    ASSERT_TRUE(game.created);
    ASSERT_TRUE(::IsWindowVisible(game.Window()));
    // The press is delivered to the registered hot key; Alt+G is the combination the window
    // registers by default.
    ASSERT_TRUE(platform::test::PressHotKey(MOD_ALT, 'G'));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return !dlg.IsHallVisible(); }, 3000));
    EXPECT_FALSE(::IsWindowVisible(hWnd));
    EXPECT_FALSE(::IsWindowVisible(game.Window()));

    ASSERT_TRUE(platform::test::PressHotKey(MOD_ALT, 'G'));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return dlg.IsHallVisible(); }, 3000));
    EXPECT_TRUE(::IsWindowVisible(hWnd));
    // The hall must return as it was before and not as a minimised window, which would also count
    // as visible.
    EXPECT_FALSE(::IsIconic(hWnd));
    EXPECT_TRUE(::IsWindowVisible(game.Window()));
    // The game dialog in front, over the hall.
    EXPECT_EQ(::GetForegroundWindow(), game.Window());

    // Another hot key id changes nothing.
    ::SendMessage(hWnd, WM_HOTKEY, CDlgMain::HOTKEY_BOSS + 1, 0);
    EXPECT_TRUE(dlg.IsHallVisible());
    EXPECT_TRUE(::IsWindowVisible(hWnd));
}

TEST_F(MainButtons, TheTrayMenuSetsTheBossKeyToALetterOnly)
{
    // `key` is the boss key expected after the row, and the rows accumulate: "q" is stored as Q,
    // the empty text and the digit leave Q in place, "B" is cancelled, and "b" with OK finally
    // gives B.
    const struct {
        const char *typed;
        char key;
        int result;
    } cases[] = {{"q", 'Q', IDOK}, {"", 'Q', IDOK}, {"5", 'Q', IDOK}, {"B", 'Q', IDCANCEL}, {"b", 'B', IDOK}};
    for (const auto &c : cases) {
        platform::test::RunInNextModal([&](HWND h) {
            platform::test::TypeInto(::GetDlgItem(h, 19057), c.typed);
            if (c.result == IDOK)
                platform::test::ClickControl(h, IDOK);
            else
                platform::test::ClickControl(h, IDCANCEL);
        });
        // Both the script for the dialog and the menu choice are queued before the tray click,
        // which sets the whole chain going.
        platform::test::ChooseNextPopupItem(32825);
        ASSERT_TRUE(platform::test::ClickTrayIcon(hWnd, CDlgMain::TRAY_ID, platform::test::TrayClick::Right));
        ASSERT_TRUE(platform::test::PumpUntil(
            [&] {
                const auto d = platform::test::ShownDialogs();
                return std::count(d.begin(), d.end(), kBossKeyDialog) > 0;
            },
            3000));
        platform::test::PumpFor(20);
        // The wait above looks for the dialog in the record, so a leftover entry would end the
        // next round's wait too early.
        platform::test::ClearShown();
        EXPECT_EQ(dlg.GetBossKey(), c.key) << c.typed;
        // Stays false if the window has no hot key under this id. The virtual key code of a letter
        // equals its capital's character code, so it can be compared with the key directly.
        bool registered = false;
        for (const auto &k : platform::test::HotKeys())
            if (k.hwnd == hWnd && k.id == CDlgMain::HOTKEY_BOSS)
                registered = k.vk == static_cast<UINT>(c.key) && (k.modifiers & MOD_ALT);
        EXPECT_TRUE(registered) << c.typed;
    }
}

// ---- skins -------------------------------------------------------------------------------

TEST_F(MainButtons, TheSkinMenuTakesTheSkinItsCommandNames)
{
    // The test has to start from skin 1, or a switch to 5 and back would prove nothing.
    ASSERT_EQ(g_pHallConfig->DefaultFace, 1);
    // The pointer over the menu's first entry: the command decides.
    platform::test::MoveMouse(hWnd, 700, 30);
    platform::test::ChooseNextPopupItem(19295);
    dlg.OnBtnMsg(CDlgMain::BTN_FACE, ZBTN_CLICK);
    platform::test::PumpFor(20);
    EXPECT_EQ(g_pHallConfig->DefaultFace, 5);
    // Read from the file itself, with 0 as the answer for an absent entry, so the choice is known
    // to be stored and not just held in memory.
    EXPECT_EQ(::GetPrivateProfileInt("GeneralInfo", "defaultFace", 0, g_pHallConfig->GetFileName()), 5);
    CMenu *skins = Access::FaceMenu(dlg).GetSubMenu(0);
    ASSERT_NE(skins, nullptr);
    EXPECT_TRUE(skins->GetMenuState(19295, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(skins->GetMenuState(19291, MF_BYCOMMAND) & MF_CHECKED);
    // The frame and the pictures are skin 5's.
    ASSERT_NE(dlg.GetDlgBack(), nullptr);
    EXPECT_TRUE(dlg.GetDlgBack()->GetCloseBtn().IsLoaded());
    ZExcelTable skin5;
    // Skin 5's own table is opened separately, so the window's picture name is compared with the
    // source and not with itself.
    ASSERT_EQ(skin5.Open(HallConfig::GetSkinFile(5, "config.txt")), 0);
    EXPECT_EQ(dlg.GetNameFromConfig("txt_dlgback").Str(), HallConfig::GetSkinTableName(&skin5, "txt_dlgback").Str());
    EXPECT_TRUE(Access::Face(dlg).IsLoaded());
    EXPECT_NE(Access::HallTabPicture(dlg), nullptr);

    // The current skin again changes nothing.
    DlgBack *five = dlg.GetDlgBack();
    dlg.OnFaceMenu(19295);
    EXPECT_EQ(dlg.GetDlgBack(), five);
    // A command the menu does not offer neither.
    dlg.OnFaceMenu(19293);
    EXPECT_EQ(g_pHallConfig->DefaultFace, 5);
    EXPECT_EQ(dlg.GetDlgBack(), five);

    dlg.OnFaceMenu(19291);
    EXPECT_EQ(g_pHallConfig->DefaultFace, 1);
    EXPECT_EQ(::GetPrivateProfileInt("GeneralInfo", "defaultFace", 0, g_pHallConfig->GetFileName()), 1);
    EXPECT_TRUE(platform::test::AssertionFailures().empty());
}

TEST_F(MainButtons, TheSkinStaysWhileAGameDialogIsOpen)
{
    // The open dialog has to be brought back from its minimised state even though the change of
    // skin is refused.
    OpenGameDialog game(dlg);
    ASSERT_TRUE(game.created);
    // Minimised: it comes back before the player is told.
    ::ShowWindow(game.Window(), SW_MINIMIZE);
    platform::test::PumpFor(20);
    ASSERT_TRUE(::IsIconic(game.Window()));
    dlg.OnFaceMenu(19295);
    const auto boxes = platform::test::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kSkinRefused);
    EXPECT_EQ(g_pHallConfig->DefaultFace, 1);
    EXPECT_FALSE(::IsIconic(game.Window()));
}

// ---- hover, cursors and the game masters' request ---------------------------------------------------

TEST_F(MainButtons, HoverClicksOncePerButtonAndShowsTheHand)
{
    const RECT prop = Access::Top(dlg, 0).GetRect();
    ASSERT_LT(prop.left, prop.right);
    // Two positions inside the same button count as entering it once, hence a single sound.
    platform::test::MoveMouse(hWnd, prop.left + 2, prop.top + 2);
    platform::test::MoveMouse(hWnd, prop.left + 4, prop.top + 3);
    auto sounds = platform::test::SoundRequests();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].name, "hall1\\bf.wav");
    // The sound plays beside the window's work and does not cut off one that is already playing.
    EXPECT_TRUE(sounds[0].flags & SND_ASYNC);
    EXPECT_TRUE(sounds[0].flags & SND_NOSTOP);
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_HAND));

    // Away from every button and tab: the library's arrow, as the window's
    // class cursor too.
    platform::test::MoveMouse(hWnd, 400, 300);
    // The arrow is looked up in the module that holds the main window's code, not among the
    // system's cursors as the hand above is.
    const HCURSOR arrow = ::LoadCursor(Library(), MAKEINTRESOURCE(19241));
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(::GetCursor(), arrow);
    EXPECT_EQ(reinterpret_cast<HCURSOR>(::GetClassLongPtr(hWnd, GCLP_HCURSOR)), arrow);
    // Onto the next button: one more click.
    const RECT pay = Access::Top(dlg, 1).GetRect();
    platform::test::MoveMouse(hWnd, pay.left + 2, pay.top + 2);
    sounds = platform::test::SoundRequests();
    // The record was not cleared: one sound for the first button, none for leaving it, one for the
    // second.
    EXPECT_EQ(sounds.size(), 2u);
}

// With a hall in front: one click per room button entered, the hand over it.
TEST_F(MainButtons, HoverOverTheRoomButtonsOfTheHallInFront)
{
    // A hall window object in the front slot; taken out again however the
    // test ends.
    struct HallInFront {
        explicit HallInFront(CDlgMain &main) : main(main)
        {
            // The body runs after all members have been built, so the address of `hall` is valid
            // although it is declared last.
            creator.m_pWndHall = &hall;
            Access::Slot(main, 0).creator = &creator;
            // One running game, with slot 0 in front.
            Access::SetRunning(main, 1, 0);
        }
        ~HallInFront()
        {
            // The window first forgets the running game and then loses the pointers, so at no
            // moment does its count name an empty slot.
            Access::SetRunning(main, 0, -1);
            Access::Slot(main, 0).creator = nullptr;
            creator.m_pWndHall = nullptr;
        }
        CDlgMain &main;
        // The order of these three is needed: the creator is built from the parameters and the
        // hall from the creator, and they are destroyed the other way round.
        GameCreator::_Param param = GomokuParam();
        GameCreator creator{param};
        CWndGameHall hall{&creator};
    } front(dlg);
    for (int i = 0; i < 5; ++i)
        Access::Room(dlg, i).Show(true);
    // Aims 3 pixels inside the button's corner and reads its rectangle anew on each call.
    const auto moveOnto = [&](int room) {
        const RECT r = Access::Room(dlg, room).GetRect();
        platform::test::MoveMouse(hWnd, r.left + 3, r.top + 3);
    };
    const HCURSOR hand = ::LoadCursor(Library(), MAKEINTRESOURCE(19242));
    const HCURSOR arrow = ::LoadCursor(Library(), MAKEINTRESOURCE(19241));
    ASSERT_LT(Access::Room(dlg, 1).GetRect().left, Access::Room(dlg, 1).GetRect().right);
    // The expected three sounds come from entering room 1, entering room 2, and entering room 2
    // again after leaving it; the repeated move within room 1 adds none.
    moveOnto(1);
    moveOnto(1);
    EXPECT_EQ(::GetCursor(), hand);
    moveOnto(2);
    // Away and back onto the same button: it clicks again.
    platform::test::MoveMouse(hWnd, 400, 300);
    EXPECT_EQ(::GetCursor(), arrow);
    moveOnto(2);
    const auto sounds = platform::test::SoundRequests();
    ASSERT_EQ(sounds.size(), 3u);
    for (const auto &sound : sounds)
        EXPECT_EQ(sound.name, "hall1\\BF.wav");
}

TEST_F(MainButtons, ChangeCursorSetsTheClassCursorAndTheCurrentOne)
{
    // The last round repeats the hand so that the change back from the arrow is covered as well.
    for (bool hand : {true, false, true}) {
        CDlgMain::ChangeCursor(hWnd, hand);
        const HCURSOR expected = ::LoadCursor(Library(), MAKEINTRESOURCE(hand ? 19242 : 19241));
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(::GetCursor(), expected) << hand;
        EXPECT_EQ(reinterpret_cast<HCURSOR>(::GetClassLongPtr(hWnd, GCLP_HCURSOR)), expected) << hand;
    }
}

TEST_F(MainButtons, TheGameMastersRequestIsNeverSent)
{
    // Lengths on both sides of 200 characters are tried; each is refused, first without a client
    // and then with one.
    const std::string longest(200, 'a'), tooLong(201, 'a');
    for (bool client : {false, true}) {
        if (client)
            Access::GiveClient(dlg);
        for (const std::string *text : {&longest, &tooLong})
            EXPECT_FALSE(dlg.SendGMData(text->c_str())) << client << " " << text->size();
        EXPECT_FALSE(dlg.SendGMData("")) << client;
    }
    // The service dialog's text is read and left as it was.
    dlg.SetSendTaskText("我不能玩游戏了");
    ::SendMessage(hWnd, WM_SENDTASK, 0, 0);
    EXPECT_EQ(dlg.GetSendTaskText().Str(), "我不能玩游戏了");
}

}  // namespace
