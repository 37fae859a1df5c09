// Message boxes under the test hooks: recorded, answered from the queue or
// with their harmless default, and safe from worker threads.
#include <gtest/gtest.h>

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
