// The creator's switch of the desktop to 1024 x 768 on a 1280 x 1024 screen:
// when it asks, what the player's answer and the display's answer lead to,
// and that only a change it made is given back, once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DlgGame.h"
#include "GameCreator.h"
#include "WndGame.h"
#include "Ostrel/Debug.h"
#include "platform/DisplayTestHooks.h"
#include "mfc/Geometry.h"
#include "platform/TestHooks.h"
#include "win32/Display.h"
#include "win32/WinUser.h"

namespace {

using platform::test::DisplayModeRequest;

// Drives a GameCreator through ChgVideoMode and RestoreVideoMode on an offscreen screen whose
// message boxes and display changes are recorded. Answers and failures are set up before the call
// that meets them. Afterwards the tests compare the result, the desktop's size, the recorded
// requests and the log. The creator's m_bVideoChanged ties the two calls together: it is set by a
// change that worked, and as long as it stays set a restore still has work to do.
const char kQuestion[] = "本游戏要求在 1024 X 768 模式下运行，点击确定就会改变您的显示分辨率！";

// Measured afresh at each call, so one function tells the size before, during and after the game.
CSize DesktopSize()
{
    RECT r{0, 0, 0, 0};
    ::GetClientRect(::GetDesktopWindow(), &r);
    return CSize(r.right - r.left, r.bottom - r.top);
}

class GameCreatorVideoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the size check, so that a mode left by an earlier test cannot fail this
        // one.
        platform::test::ResetDisplayMode();
        platform::test::ClearShown();
        ASSERT_EQ(DesktopSize(), CSize(1280, 1024)) << "runs on a 1280 x 1024 offscreen screen (through ctest)";
        std::memset(&m_param, 0, sizeof(m_param));
        // The sink holds a pointer to this fixture, so TearDown has to take it away before the
        // fixture is destroyed.
        Ostrel3::SetDebugSink([this](const char *line) { m_log.emplace_back(line); });
    }
    void TearDown() override
    {
        Ostrel3::SetDebugSink({});
        platform::test::ResetDisplayMode();
    }

    // Finds a part of a line, so callers need to know only the text that names the method.
    bool Logged(const char *part) const
    {
        for (const std::string &line : m_log)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    GameCreator::_Param m_param;
    std::vector<std::string> m_log;
};

}  // namespace

TEST_F(GameCreatorVideoTest, ChangeAndRestoreCases)
{
    enum Answer { None, Ok, Cancel };
    struct Case {
        const char *what;
        long videoMode;
        bool startAt1024;   // the desktop already is 1024 x 768
        Answer answer;      // the player's answer to the question (None: not asked)
        bool displayFails;  // the display refuses the mode
        long result;
        bool changed;
        CSize during;  // the desktop while the game runs
    };
    // The two failures differ: a player's refusal gives E_FAIL, a display's refusal
    // VIDEO_MODE_NOT_CHANGED. A mode other than 0 and 1 changes nothing and still answers
    // VIDEO_MODE_OK. Only one case ends with a change to give back.
    const Case cases[] = {
        {"keep the desktop", 0, false, None, false, GameCreator::VIDEO_MODE_OK, false, CSize(1280, 1024)},
        {"already 1024 x 768", 1, true, None, false, GameCreator::VIDEO_MODE_OK, false, CSize(1024, 768)},
        {"player agrees", 1, false, Ok, false, GameCreator::VIDEO_MODE_OK, true, CSize(1024, 768)},
        {"player refuses", 1, false, Cancel, false, E_FAIL, false, CSize(1280, 1024)},
        {"display refuses", 1, false, Ok, true, GameCreator::VIDEO_MODE_NOT_CHANGED, false, CSize(1280, 1024)},
        {"unknown mode", 2, false, None, false, GameCreator::VIDEO_MODE_OK, false, CSize(1280, 1024)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Needed in each round, as the case that starts at 1024 x 768 leaves the desktop there:
        // its creator changed nothing and so gives nothing back.
        platform::test::ResetDisplayMode();
        platform::test::ClearShown();
        m_log.clear();
        if (c.startAt1024) {
            DEVMODE mode{};
            mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
            mode.dmPelsWidth = 1024;
            mode.dmPelsHeight = 768;
            ASSERT_EQ(::ChangeDisplaySettings(&mode, 0), DISP_CHANGE_SUCCESSFUL);
            // The test's own switch was recorded as a request too; without this it would be
            // counted as the creator's.
            platform::test::ClearDisplayModeRequests();
        }
        // This is 1024 x 768 in the second case, and the restore must then leave it so.
        const CSize before = DesktopSize();
        // Both answers are laid down beforehand because ChgVideoMode asks the player and the
        // display within the one call.
        if (c.answer != None)
            platform::test::AnswerNextMessageBox(c.answer == Ok ? IDOK : IDCANCEL);
        if (c.displayFails)
            platform::test::FailNextDisplayModeRequest(DISP_CHANGE_FAILED);

        GameCreator creator(m_param);
        creator.m_nVideoMode = c.videoMode;
        EXPECT_EQ(creator.ChgVideoMode(), c.result);
        EXPECT_EQ(creator.m_bVideoChanged != 0, c.changed);
        EXPECT_EQ(DesktopSize(), c.during);

        const auto boxes = platform::test::ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), c.answer != None ? 1u : 0u);
        if (c.answer != None) {
            EXPECT_EQ(boxes[0].text, kQuestion);
            EXPECT_EQ(boxes[0].caption, "提示");
            EXPECT_EQ(boxes[0].owner, nullptr);
            // Only these two flags are compared, so the box may carry others as well.
            EXPECT_EQ(boxes[0].flags & (MB_OKCANCEL | MB_SYSTEMMODAL), static_cast<UINT>(MB_OKCANCEL | MB_SYSTEMMODAL));
            // The old size is noted once the question has come up, even if the player or the
            // display then refuses.
            EXPECT_EQ(creator.m_nOldWidth, 1280);
            EXPECT_EQ(creator.m_nOldHeight, 1024);
        }
        const std::vector<DisplayModeRequest> asked = platform::test::DisplayModeRequests();
        // A request the display refuses was still sent, so it counts here although nothing
        // changed.
        const bool requested = c.answer == Ok;
        ASSERT_EQ(asked.size(), requested ? 1u : 0u);
        if (requested) {
            // Applied for the game only: never written as the stored default.
            EXPECT_TRUE(asked[0].hasMode);
            EXPECT_EQ(asked[0].width, 1024u);
            EXPECT_EQ(asked[0].height, 768u);
            EXPECT_EQ(asked[0].fields, static_cast<DWORD>(DM_PELSWIDTH | DM_PELSHEIGHT));
            EXPECT_EQ(asked[0].flags & (CDS_UPDATEREGISTRY | CDS_NORESET), 0u);
        }
        // Only the display's refusal and the unknown mode are logged; the player's own refusal is
        // not.
        EXPECT_EQ(Logged("GameCreator::ChgVideoMode()"), c.displayFails || c.videoMode == 2);

        // Given back only when changed, and only once.
        platform::test::ClearDisplayModeRequests();
        // Called in all cases, also after a refusal, where it must send nothing to the display.
        creator.RestoreVideoMode();
        EXPECT_EQ(DesktopSize(), before);
        EXPECT_EQ(creator.m_bVideoChanged, 0);
        const std::vector<DisplayModeRequest> restored = platform::test::DisplayModeRequests();
        ASSERT_EQ(restored.size(), c.changed ? 1u : 0u);
        if (c.changed) {
            EXPECT_FALSE(restored[0].hasMode) << "the empty call ends the game's mode";
        }
        // The first call cleared m_bVideoChanged, so the number of requests must stay as it was.
        creator.RestoreVideoMode();
        EXPECT_EQ(platform::test::DisplayModeRequests().size(), restored.size());
        EXPECT_EQ(DesktopSize(), before);
    }
}

TEST_F(GameCreatorVideoTest, SecondChangeKeepsTheSizeToGoBackTo)
{
    GameCreator creator(m_param);
    creator.m_nVideoMode = 1;
    platform::test::AnswerNextMessageBox(IDOK);
    ASSERT_EQ(creator.ChgVideoMode(), GameCreator::VIDEO_MODE_OK);
    ASSERT_EQ(DesktopSize(), CSize(1024, 768));
    // The desktop is at 1024 x 768 by now, so no second question comes up. The size noted must
    // stay 1280: taking it again here would lose the way back.
    EXPECT_EQ(creator.ChgVideoMode(), GameCreator::VIDEO_MODE_OK);
    EXPECT_EQ(platform::test::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(creator.m_nOldWidth, 1280);
    creator.RestoreVideoMode();
    EXPECT_EQ(DesktopSize(), CSize(1280, 1024));
}

TEST_F(GameCreatorVideoTest, FailedRestoreIsLoggedAndTriedAgain)
{
    GameCreator creator(m_param);
    creator.m_nVideoMode = 1;
    platform::test::AnswerNextMessageBox(IDOK);
    ASSERT_EQ(creator.ChgVideoMode(), GameCreator::VIDEO_MODE_OK);
    // Set only after the change has worked, so that it strikes the restore.
    platform::test::FailNextDisplayModeRequest(DISP_CHANGE_FAILED);
    creator.RestoreVideoMode();
    EXPECT_TRUE(Logged("GameCreator::RestoreVideoMode()"));
    EXPECT_EQ(DesktopSize(), CSize(1024, 768));
    // The flag survives the failed attempt, and that is what lets the next call try again. The set
    // failure holds for one request only, so that call succeeds.
    EXPECT_EQ(creator.m_bVideoChanged, 1);
    creator.RestoreVideoMode();
    EXPECT_EQ(DesktopSize(), CSize(1280, 1024));
    EXPECT_EQ(creator.m_bVideoChanged, 0);
}

TEST_F(GameCreatorVideoTest, GameDialogGivesTheDesktopBackWhenItsWindowGoes)
{
    GameCreator creator(m_param);
    creator.m_nVideoMode = 1;
    creator.m_pDlgGame = new CDlgGame(&creator, "back.txt");
    // The second visit uses the same creator and dialog object. The flag was cleared when the
    // first window went, so the question comes up again and needs its own answer.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        platform::test::AnswerNextMessageBox(IDOK);
        ASSERT_EQ(creator.ChgVideoMode(), GameCreator::VIDEO_MODE_OK);
        ASSERT_TRUE(creator.m_pDlgGame->Create(nullptr));
        EXPECT_EQ(DesktopSize(), CSize(1024, 768));
        ::SendMessage(creator.m_pDlgGame->GetSafeHwnd(), WM_CLOSE, 0, 0);
        // SendMessage returns after the message is handled, so the window is already gone here.
        // The dialog object stays and can be created anew.
        EXPECT_EQ(creator.m_pDlgGame->GetSafeHwnd(), nullptr);
        EXPECT_EQ(DesktopSize(), CSize(1280, 1024));
        EXPECT_EQ(creator.m_bVideoChanged, 0);
    }
    creator.Release();
    delete creator.m_pWndGame;  // the library's own play window
    creator.m_pWndGame = nullptr;
}
