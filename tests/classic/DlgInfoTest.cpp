// The shared wait box: text limits, placement, reuse, the dialog keys,
// painting, and showing and hiding from a worker thread.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "DlgInfo.h"
#include "FrameFixture.h"
#include "Ostrel/ZGraph.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace {

bool Visible(const CDlgInfo &box) { return box.m_hWnd && ::IsWindowVisible(box.m_hWnd); }

RECT WindowRect(HWND h)
{
    RECT r{0, 0, 0, 0};
    ::GetWindowRect(h, &r);
    return r;
}

// Runs `work` on a worker thread while the UI thread goes on handling events.
void OnWorker(const std::function<void()> &work)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    const bool finished = platform::test::PumpUntil([&] { return done.load(); }, 5000);
    worker.join();
    ASSERT_TRUE(finished);
}

TEST(DlgInfo, HideBeforeTheWindowExistsDoesNothing)
{
    CDlgInfo box;
    box.Show(nullptr, nullptr);
    EXPECT_EQ(box.m_hWnd, nullptr);
    EXPECT_FALSE(box.IsUsed());
    box.Hide();
    EXPECT_EQ(box.m_hWnd, nullptr);
}

TEST(DlgInfo, ShowsTopmostCentredAndCutsLongText)
{
    CDlgInfo box;
    const std::string text(300, 'a');
    box.Show(nullptr, text.c_str());
    ASSERT_NE(box.m_hWnd, nullptr);
    platform::test::PumpFor(20);
    EXPECT_TRUE(Visible(box));
    EXPECT_TRUE(box.IsUsed());
    EXPECT_EQ(std::string(box.GetInfoText()), std::string(254, 'a'));
    EXPECT_FALSE(box.IsExiting());

    const RECT r = WindowRect(box.m_hWnd);
    EXPECT_EQ(r.right - r.left, 251);
    EXPECT_EQ(r.bottom - r.top, 46);
    RECT desk{0, 0, 0, 0};
    ::GetWindowRect(::GetDesktopWindow(), &desk);
    EXPECT_EQ(r.left, (desk.right - desk.left - 251) / 2);
    EXPECT_EQ(r.top, (desk.bottom - desk.top - 46) / 2);
    EXPECT_TRUE(::GetWindowLong(box.m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);

    // A long GBK text is cut without splitting a character.
    std::string chinese;
    for (int i = 0; i < 150; ++i)
        chinese += "中";
    box.Show(nullptr, chinese.c_str());
    EXPECT_EQ(std::string(box.GetInfoText()).size(), 254u);
    EXPECT_EQ(std::string(box.GetInfoText()), chinese.substr(0, 254));
}

TEST(DlgInfo, TwoShowsReuseTheWindowAndReplaceTheText)
{
    CDlgInfo box;
    box.Show(nullptr, "正在连接服务器...");
    const HWND first = box.m_hWnd;
    ASSERT_NE(first, nullptr);
    box.Show(nullptr, "正在登录...");
    EXPECT_EQ(box.m_hWnd, first);
    EXPECT_STREQ(box.GetInfoText(), "正在登录...");
    EXPECT_TRUE(Visible(box));

    box.Hide();
    EXPECT_FALSE(Visible(box));
    EXPECT_FALSE(box.IsUsed());
    EXPECT_EQ(box.m_hWnd, first);

    // SetInfoData takes the text without showing anything.
    box.SetInfoData("稍候");
    EXPECT_TRUE(box.IsUsed());
    EXPECT_FALSE(Visible(box));
    box.SetInfoData(nullptr);
    EXPECT_FALSE(box.IsUsed());
    EXPECT_TRUE(box.Create());
    EXPECT_EQ(box.m_hWnd, first);
}

TEST(DlgInfo, EnterAndEscapeLeaveTheBoxOpenUntilItCloses)
{
    CDlgInfo box;
    box.Show(nullptr, "请稍候");
    platform::test::PumpFor(20);
    for (UINT key : {VK_RETURN, VK_ESCAPE}) {
        platform::test::PressKey(box.m_hWnd, key);
        platform::test::PumpFor(20);
        EXPECT_TRUE(Visible(box)) << key;
    }
    EXPECT_FALSE(box.IsExiting());

    ::SendMessage(box.m_hWnd, WM_CLOSE, 0, 0);
    platform::test::PumpFor(20);
    EXPECT_TRUE(box.IsExiting());
    EXPECT_FALSE(Visible(box));

    // Once exiting, a key ends it.
    box.Show(nullptr, "请稍候");
    platform::test::PumpFor(20);
    ASSERT_TRUE(Visible(box));
    platform::test::PressKey(box.m_hWnd, VK_RETURN);
    platform::test::PumpFor(20);
    EXPECT_FALSE(Visible(box));
}

TEST(DlgInfo, ShownAndHiddenFromAWorkerThread)
{
    CDlgInfo box;
    // No window yet: the UI thread makes it.
    OnWorker([&] { box.Show(nullptr, "正在连接服务器..."); });
    EXPECT_TRUE(box.IsUsed());
    ASSERT_TRUE(platform::test::PumpUntil([&] { return Visible(box); }, 3000));
    EXPECT_STREQ(box.GetInfoText(), "正在连接服务器...");
    const HWND made = box.m_hWnd;

    OnWorker([&] { box.Hide(); });
    EXPECT_FALSE(box.IsUsed());
    ASSERT_TRUE(platform::test::PumpUntil([&] { return !Visible(box); }, 3000));

    // With a window: posted to it; the last call wins.
    OnWorker([&] {
        box.Show(nullptr, "一");
        box.Show(nullptr, "二");
    });
    ASSERT_TRUE(platform::test::PumpUntil([&] { return Visible(box); }, 3000));
    EXPECT_STREQ(box.GetInfoText(), "二");
    EXPECT_EQ(box.m_hWnd, made);
    OnWorker([&] {
        box.Show(nullptr, "三");
        box.Show(nullptr, nullptr);
    });
    ASSERT_TRUE(platform::test::PumpUntil([&] { return !Visible(box); }, 3000));
    EXPECT_FALSE(box.IsUsed());
}

BOOL CALLBACK CountWindow(HWND, LPARAM counter)
{
    ++*reinterpret_cast<int *>(counter);
    return TRUE;
}

int TopLevelWindows()
{
    int n = 0;
    ::EnumWindows(CountWindow, reinterpret_cast<LPARAM>(&n));
    return n;
}

TEST(DlgInfo, ABoxGoneBeforeTheUiThreadGotToItIsForgotten)
{
    // The worker's requests wait for a thread timer of at least 10 ms, so the
    // box is nearly always deleted before the UI thread gets to it; a slow
    // run in which it got there first is tried again.
    bool deletedWhileWaiting = false;
    for (int attempt = 0; attempt < 5 && !deletedWhileWaiting; ++attempt) {
        const int before = TopLevelWindows();
        CDlgInfo kept;
        auto *gone = new CDlgInfo;
        OnWorker([&] {
            gone->Show(nullptr, "x");
            kept.Show(nullptr, "y");
        });
        deletedWhileWaiting = gone->m_hWnd == nullptr && kept.m_hWnd == nullptr;
        delete gone;
        // The UI thread makes and shows only the box that is still there.
        ASSERT_TRUE(platform::test::PumpUntil([&] { return Visible(kept); }, 3000));
        platform::test::PumpFor(50);
        EXPECT_STREQ(kept.GetInfoText(), "y");
        EXPECT_EQ(TopLevelWindows(), before + 1);
    }
    EXPECT_TRUE(deletedWhileWaiting);
}

// A box whose window can never be made.
class UnmadeBox : public CDlgInfo {
protected:
    BOOL PreCreateWindow(CREATESTRUCT &) override { return FALSE; }
};

TEST(DlgInfo, AShowFromAWorkerWhoseWindowCannotBeMadeLeavesTheBoxAsItWas)
{
    for (const char *before : {static_cast<const char *>(nullptr), "稍候"}) {
        const std::string label = before ? before : "(empty)";
        UnmadeBox box;
        if (before)
            box.SetInfoData(before);
        OnWorker([&] { box.Show(nullptr, "正在连接服务器..."); });
        // The UI thread takes the request, cannot make the window and drops it.
        const std::string expected = before ? before : "";
        EXPECT_TRUE(platform::test::PumpUntil(
            [&] { return std::string(box.GetInfoText()) == expected && box.IsUsed() == (before != nullptr); }, 3000))
            << label;
        platform::test::PumpFor(20);
        EXPECT_EQ(std::string(box.GetInfoText()), expected) << label;
        EXPECT_EQ(box.IsUsed(), before != nullptr) << label;
        EXPECT_EQ(box.m_hWnd, nullptr) << label;
        // On the UI thread it is the same.
        box.Show(nullptr, "正在登录...");
        EXPECT_EQ(std::string(box.GetInfoText()), expected) << label;
        EXPECT_EQ(box.IsUsed(), before != nullptr) << label;
    }
}

TEST(DlgInfo, TheTextIsReadWholeWhileAWorkerRewritesIt)
{
    CDlgInfo box;
    box.Show(nullptr, "start");
    ASSERT_NE(box.m_hWnd, nullptr);
    const std::string longText(254, 'a'), shortText(100, 'b');
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < 20000; ++i) {
            box.Show(nullptr, longText.c_str());
            box.Show(nullptr, shortText.c_str());
        }
        done = true;
    });
    int reads = 0, torn = 0;
    while (!done.load() || reads < 1000) {
        const std::string text(box.GetInfoText());
        ++reads;
        if (text != "start" && text != longText && text != shortText)
            ++torn;
    }
    worker.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    ASSERT_TRUE(platform::test::PumpUntil([&] { return std::string(box.GetInfoText()) == shortText; }, 5000));
}

TEST(DlgInfo, PaintsADoubleFrameAndCentredTextScreenshot)
{
    CDlgInfo box;
    box.Show(nullptr, "正在连接服务器,请稍候...");
    platform::test::PumpFor(30);
    ::UpdateWindow(box.m_hWnd);
    platform::test::PumpFor(30);
    ASSERT_NE(box.GetGraph(), nullptr);
    ZSprite *screen = box.GetGraph()->GetBackScreen();
    const WORD frame = rgb(99, 101, 123), back = rgb(255, 251, 255);
    EXPECT_EQ(screen->GetPixel(0, 0), frame);
    EXPECT_EQ(screen->GetPixel(250, 45), frame);
    EXPECT_EQ(screen->GetPixel(1, 1), back);
    EXPECT_EQ(screen->GetPixel(2, 2), frame);
    EXPECT_EQ(screen->GetPixel(248, 43), frame);
    EXPECT_EQ(screen->GetPixel(3, 3), back);
    // The text is dark pixels around the middle, none near the edges.
    int dark = 0;
    for (int y = 4; y < 42; ++y)
        for (int x = 4; x < 247; ++x)
            if (screen->GetPixel(x, y) != back)
                ++dark;
    EXPECT_GT(dark, 50);
    EXPECT_TRUE(platform::test::GrabWindow(box.m_hWnd, frame_fixture::ScreenshotPath("ClassicDlgInfo").c_str()));
}

}  // namespace
