// Message boxes under the test hooks: recorded, answered from the queue or
// with their harmless default, safe from worker threads, and held open
// (running their loop) until the test answers them.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "mfc/Afx.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

TEST(MessageBoxTest, UnansweredBoxesReturnTheirDefaultAtOnceAndAreRecorded)
{
    platform::test::ClearShown();
    struct Case {
        UINT type;
        int expected;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDCANCEL},
        {MB_YESNO, IDNO},
        {MB_YESNOCANCEL, IDCANCEL},
        {MB_RETRYCANCEL, IDCANCEL},
        {MB_OK | MB_ICONINFORMATION, IDOK},
    };
    for (const Case &c : cases)
        EXPECT_EQ(::MessageBox(nullptr, "内容", "标题", c.type), c.expected) << c.type;
    const auto shown = platform::test::ShownMessageBoxes();
    ASSERT_EQ(shown.size(), std::size(cases));
    EXPECT_EQ(shown[0].text, "内容");
    EXPECT_EQ(shown[0].caption, "标题");
    EXPECT_EQ(shown[2].flags, static_cast<UINT>(MB_YESNO));
}

TEST(MessageBoxTest, QueuedAnswersAreUsedInOrderWithTheOwner)
{
    platform::test::ClearShown();
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    platform::test::AnswerNextMessageBox(IDYES);
    platform::test::AnswerNextMessageBox(IDRETRY);
    EXPECT_EQ(owner.MessageBox("a", "b", MB_YESNO), IDYES);
    EXPECT_EQ(AfxMessageBox("c", MB_RETRYCANCEL), IDRETRY);
    const auto shown = platform::test::ShownMessageBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].owner, owner.m_hWnd);
    EXPECT_EQ(shown[1].text, "c");
}

TEST(MessageBoxTest, WorkerThreadBoxesAreAnsweredToo)
{
    platform::test::ClearShown();
    platform::test::AnswerNextMessageBox(IDOK);
    int result = 0;
    std::thread worker([&] { result = ::MessageBox(nullptr, "from worker", nullptr, MB_OKCANCEL); });
    worker.join();
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(platform::test::ShownMessageBoxes().size(), 1u);
}

namespace {

constexpr UINT WM_PING = WM_USER + 140;

// Counts the messages it is posted.
class PingWnd : public CWnd {
public:
    int pings = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PING) {
            ++pings;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

}  // namespace

// A held box stays up, with the messages posted meanwhile handled inside
// its loop, until the test answers it.
TEST(MessageBoxTest, AHeldBoxRunsItsLoopUntilTheTestAnswersIt)
{
    platform::test::ClearShown();
    PingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "ping", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    int openInside = 0, pingsInside = 0, recordedInside = -1;
    platform::test::HoldNextMessageBox([&] {
        openInside = platform::test::HeldMessageBoxesOpen();
        const auto shown = platform::test::ShownMessageBoxes();
        recordedInside = shown.empty() ? -1 : shown.back().result;
        ::PostMessage(wnd.m_hWnd, WM_PING, 0, 0);
        ::PostMessage(wnd.m_hWnd, WM_PING, 0, 0);
        platform::test::PumpUntil([&] { return wnd.pings == 2; }, 5000);
        pingsInside = wnd.pings;
        EXPECT_TRUE(platform::test::AnswerHeldMessageBox(IDYES));
        // Only one box is held: there is nothing more to answer.
        EXPECT_FALSE(platform::test::AnswerHeldMessageBox(IDNO));
    });
    EXPECT_EQ(::MessageBox(wnd.m_hWnd, "问题", "标题", MB_YESNO), IDYES);
    EXPECT_EQ(openInside, 1);
    EXPECT_EQ(recordedInside, 0);  // recorded while open, not answered yet
    EXPECT_EQ(pingsInside, 2);
    EXPECT_EQ(platform::test::HeldMessageBoxesOpen(), 0);
    const auto shown = platform::test::ShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "问题");
    EXPECT_EQ(shown[0].owner, wnd.m_hWnd);
    EXPECT_EQ(shown[0].result, IDYES);
    // The next box is answered at once again.
    EXPECT_EQ(::MessageBox(nullptr, "x", nullptr, MB_OKCANCEL), IDCANCEL);
    wnd.DestroyWindow();
}

// A worker's held box runs on the UI thread; the worker waits for it.
TEST(MessageBoxTest, AWorkersHeldBoxRunsOnTheUiThreadAndTheWorkerWaits)
{
    platform::test::ClearShown();
    std::atomic<bool> returned{false};
    bool returnedWhileOpen = true;
    std::thread::id ranOn;
    platform::test::HoldNextMessageBox([&] {
        ranOn = std::this_thread::get_id();
        platform::test::PumpFor(30);
        returnedWhileOpen = returned;
        platform::test::AnswerHeldMessageBox(IDOK);
    });
    int result = 0;
    std::thread worker([&] {
        result = ::MessageBox(nullptr, "from worker", nullptr, MB_OKCANCEL);
        returned = true;
    });
    EXPECT_TRUE(platform::test::PumpUntil([&] { return returned.load(); }, 5000));
    worker.join();
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(returnedWhileOpen);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// Nested held boxes: the answer goes to the innermost open one.
TEST(MessageBoxTest, AnAnswerGoesToTheInnermostHeldBox)
{
    platform::test::ClearShown();
    int inner = 0;
    platform::test::HoldNextMessageBox([&] {
        platform::test::HoldNextMessageBox([] { platform::test::AnswerHeldMessageBox(IDNO); });
        inner = ::MessageBox(nullptr, "inner", nullptr, MB_YESNO);
        platform::test::AnswerHeldMessageBox(IDYES);
    });
    EXPECT_EQ(::MessageBox(nullptr, "outer", nullptr, MB_YESNO), IDYES);
    EXPECT_EQ(inner, IDNO);
}

TEST(MessageBoxTest, AHeldBoxNobodyAnswersEndsWithItsDefaultAfterTheSafetyBound)
{
    platform::test::ClearShown();
    const std::size_t failures = platform::test::AssertionFailures().size();
    platform::test::SetModalSafetyBound(50);
    platform::test::HoldNextMessageBox();
    EXPECT_EQ(::MessageBox(nullptr, "nobody", nullptr, MB_OKCANCEL), IDCANCEL);
    platform::test::SetModalSafetyBound(5000);
    EXPECT_EQ(platform::test::AssertionFailures().size(), failures + 1);
}
