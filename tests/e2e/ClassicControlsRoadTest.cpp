// The classic main window's own controls end to end, logged in against a
// real platform-server --demo: the frame's close button and the exit button
// clicked close the hall through the close question, the skin menu changes
// the skin live, and the boss key hides the hall with its game dialog and
// brings both back.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../classic/DlgMainTestAccess.h"
#include "CWndGameHall.h"
#include "DlgClose.h"
#include "DlgGame.h"
#include "DlgMain.h"
#include "HallConfig.h"
#include "HallGames.h"
#include "HallSession.h"
#include "HallTable.h"
#include "Linkhaven25/GameServerClient.h"
#include "PrivateProgramFolder.h"
#include "RoadFixture.h"
#include "ServerProcess.h"
#include "platform/HotKeyTestHooks.h"
#include "platform/MenuTestHooks.h"
#include "platform/TestHooks.h"
#include "win32/HotKey.h"
#include "win32/Profile.h"
#include "win32/WinUser.h"

namespace {

// Upper limit in milliseconds, 40 seconds, handed to hall.Run by each test here for its whole
// chain of steps.
constexpr int kBoundMs = 40000;
// The skin menu's entry of skin 5.
constexpr UINT kSkinFive = CDlgMain::IDM_FACE + 5;

// Gives an empty string when the file can't be opened, with no error of its own. The skin test
// therefore checks both pictures for emptiness before comparing them: a missing picture would
// differ from a good one and pass the comparison.
std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A click in the middle of an engine button of the window, as the mouse
// makes it.
void ClickButton(HWND window, const RECT &r)
{
    // The rectangle is taken in the window's own coordinates. With left 10 and right 31 the sum 41
    // halves to x = 20, which still lies inside.
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    platform::test::MoveMouse(window, x, y);
    platform::test::ClickAt(window, x, y);
}

class ClassicControlsRoad : public e2e::RoadFixture {
protected:
    // The server comes first because the folder is made with its ports. ASSERT_NO_FATAL_FAILURE
    // leaves SetUp when the start fails, so m_server isn't read after that. The records of shown
    // dialogs, boxes and popups are cleared because the tests compare them whole, and entries left
    // by an earlier test would break the counts.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartQuietServer({}));
        ASSERT_NO_FATAL_FAILURE(MakeFolder(m_server->mainPort, m_server->webPort, m_server->websPort));
        platform::test::ClearShown();
        platform::test::ClearShownPopups();
    }
};

// The frame's close button (0) and the exit button (1).
class ClassicCloseRoad : public ClassicControlsRoad, public ::testing::WithParamInterface<int> {};

TEST_P(ClassicCloseRoad, TheButtonAsksAndTheFirstChoiceClosesTheHall)
{
    e2e::HallSession hall({"player1", "123456"});
    bool asked = false;
    // The answer to the close question is registered before the run, since the question only comes
    // up as a result of the click made in the step below.
    hall.InDialog([&](HWND question) {
        asked = true;
        auto *dlg = dynamic_cast<CDlgClose *>(CWnd::FromHandle(question));
        // A failed ASSERT in a lambda returns from the lambda only. The test goes on with asked
        // already true and the question unanswered by this handler.
        ASSERT_NE(dlg, nullptr);
        // "关闭大厅", the first of its row.
        ClickButton(question, dlg->GetButton(0).GetRect());
    });
    bool clicked = false;
    hall.When("logged in with the game tree", e2e::LoggedInWithGameTree, [&](CDlgMain &dlg) {
        const RECT r = GetParam() == 0 ? dlg.GetDlgBack()->GetCloseBtn().GetRect()
                                       : DlgMainTestAccess::Top(dlg, 7).GetRect();
        // Noted before the click, and true only for a rectangle with some width. A button that was
        // never laid out, with left and right both 0, would otherwise be clicked at the corner
        // unnoticed.
        clicked = r.left < r.right;
        ClickButton(dlg.GetSafeHwnd(), r);
    });
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(asked);
    // Compares the whole list in order, so a second question or any other dialog on the way fails
    // the test too.
    EXPECT_EQ(platform::test::ShownDialogs(), (std::vector<UINT>{CDlgMain::IDD, CDlgClose::IDD}));
    // Closed by the player: no error on the way.
    EXPECT_TRUE(platform::test::ShownMessageBoxes().empty()) << Diagnosis(hall);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ClassicCloseRoad, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return info.param == 0 ? std::string("FrameClose") : std::string("Exit");
                         });

TEST_F(ClassicControlsRoad, TheSkinMenuChangesTheSkinLiveAndRemembersIt)
{
    e2e::HallSession hall({"player1", "123456"});
    const std::string before = m_folder->ScreenshotPath("classic-main-skin1");
    const std::string after = m_folder->ScreenshotPath("classic-main-skin5");
    bool grabbed = false;
    int skin = 0;
    hall.When("logged in with the game tree", e2e::LoggedInWithGameTree,
              [&](CDlgMain &dlg) {
                  // Drawn afresh before the grab, so that the picture shows the current skin; the
                  // second picture is made the same way.
                  dlg.Draw(nullptr);
                  grabbed = platform::test::GrabWindow(dlg.GetSafeHwnd(), before.c_str());
                  // The menu choice is queued before the click that opens the menu.
                  platform::test::ChooseNextPopupItem(kSkinFive);
                  ClickButton(dlg.GetSafeHwnd(), DlgMainTestAccess::Face(dlg).GetRect());
              })
        .When(
            "the skin changed", [](CDlgMain &) { return g_pHallConfig && g_pHallConfig->DefaultFace == 5; },
            [&](CDlgMain &dlg) {
                dlg.Draw(nullptr);
                // A failed first grab keeps the flag false, and the second grab is then skipped.
                grabbed = grabbed && platform::test::GrabWindow(dlg.GetSafeHwnd(), after.c_str());
                // Read from the file while the hall is still open, so the choice must have been
                // saved by now and not just on closing. The default 0 keeps a missing entry from
                // passing as skin 5.
                skin = static_cast<int>(::GetPrivateProfileInt("GeneralInfo", "defaultFace", 0, "ResList.ini"));
                e2e::HallSession::Close(dlg);
            });
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    EXPECT_TRUE(grabbed);
    EXPECT_EQ(skin, 5);
    const auto popups = platform::test::ShownPopups();
    // An ASSERT, because popups[0] is read next and an empty list has no such element.
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].chosen, kSkinFive);
    const std::string skinOne = ReadFile(before), skinFive = ReadFile(after);
    EXPECT_FALSE(skinOne.empty());
    EXPECT_FALSE(skinFive.empty());
    // The window drawn in skin 5's own pictures.
    EXPECT_NE(skinOne, skinFive);
    EXPECT_TRUE(platform::test::ShownMessageBoxes().empty()) << Diagnosis(hall);
}

TEST_F(ClassicControlsRoad, TheBossKeyHidesTheHallAndItsGameDialogAndBringsThemBackInFront)
{
    using e2e::kFirstHallId;
    e2e::HallSession hall({"player1", "123456"});
    // Looks the dialog up anew on each call instead of keeping a pointer, so the steps test for
    // null before using it. The steps hold this lambda by reference, so it has to outlive
    // hall.Run.
    const auto game = [](CDlgMain &dlg) { return e2e::GameDialogOf(dlg, kFirstHallId); };
    bool bothHidden = false, bothBack = false, gameInFront = false;
    hall.When("logged in with the game tree", e2e::LoggedInWithGameTree,
              [](CDlgMain &dlg) { e2e::DoubleClickServer(dlg, e2e::kGomokuServer); })
        .When(
            "the hall logged in", [](CDlgMain &dlg) { return e2e::HallLoggedIn(dlg, kFirstHallId); },
            [](CDlgMain &dlg) { e2e::HallWithId(dlg, kFirstHallId)->GetClient()->ComeInRoom(1, 0); })
        .When(
            "the game dialog shown", [&](CDlgMain &dlg) { return game(dlg) && game(dlg)->IsWindowVisible(); },
            [](CDlgMain &) { platform::test::PressHotKey(MOD_ALT, 'G'); })
        .When(
            "the hall hidden", [](CDlgMain &dlg) { return !dlg.IsHallVisible(); },
            [&](CDlgMain &dlg) {
                // Both windows are checked before the second Alt+G, the same key that hid them,
                // brings them back.
                bothHidden = !dlg.IsWindowVisible() && game(dlg) && !game(dlg)->IsWindowVisible();
                platform::test::PressHotKey(MOD_ALT, 'G');
            })
        .When(
            "the hall back", [](CDlgMain &dlg) { return dlg.IsHallVisible(); },
            [&](CDlgMain &dlg) {
                // Being visible is not enough for the main window: it must not come back minimised
                // either.
                bothBack = dlg.IsWindowVisible() && !dlg.IsIconic() && game(dlg) && game(dlg)->IsWindowVisible();
            })
        // The window system activates windows on its own turn: the game
        // dialog, raised last, ends up in front.
        .When(
            "the game dialog in front",
            [&](CDlgMain &dlg) { return game(dlg) && ::GetForegroundWindow() == game(dlg)->GetSafeHwnd(); },
            [&](CDlgMain &dlg) {
                // Reached only when the foreground condition held, so the flag stays false if the
                // run ends earlier.
                gameInFront = true;
                game(dlg)->Exit(nullptr);
            });
    // Added after the chain above, as its steps belong after the game dialog's exit.
    e2e::ThenCloseTheGameAfterItsDialog(hall);
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    EXPECT_TRUE(bothHidden);
    EXPECT_TRUE(bothBack);
    EXPECT_TRUE(gameInFront);
}

}  // namespace
