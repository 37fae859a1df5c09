// A window's own vertical scroll bar: range, page and position, the client
// area it takes while it shows, and its state through a stale handle.
#include <gtest/gtest.h>

#include "mfc/Wnd.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace {

class CSizedWnd : public CWnd {
public:
    int lastWidth = -1;
    int sizes = 0;

protected:
    afx_msg void OnSize(UINT, int cx, int)
    {
        lastWidth = cx;
        ++sizes;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSizedWnd, CWnd)
    ON_WM_SIZE()
END_MESSAGE_MAP()

int ClientWidth(HWND hWnd)
{
    RECT r{};
    ::GetClientRect(hWnd, &r);
    return static_cast<int>(r.right);
}

class WindowScrollBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "bar", WS_POPUP | WS_VSCROLL, CRect(0, 0, 200, 100), nullptr, 0));
        wnd.ShowWindow(SW_SHOWNA);
        platform::test::PumpFor(5);
    }
    void TearDown() override { wnd.DestroyWindow(); }
    HWND H() const { return wnd.GetSafeHwnd(); }
    CSizedWnd wnd;
};

TEST_F(WindowScrollBar, ShowsOnlyWhileTheRangeHoldsMoreThanAPage)
{
    EXPECT_TRUE(::SetScrollRange(H(), SB_VERT, 0, 0, TRUE));
    EXPECT_EQ(ClientWidth(H()), 200);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 500, 100, 0, 0};
    ::SetScrollInfo(H(), SB_VERT, &info, TRUE);
    const int narrow = ClientWidth(H());
    EXPECT_LT(narrow, 200);
    EXPECT_GT(narrow, 150);
    // The window hears of its smaller client area as of any resize.
    EXPECT_EQ(wnd.lastWidth, narrow);
    // A page as large as the range: nothing to scroll.
    info = SCROLLINFO{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 501, 0, 0};
    ::SetScrollInfo(H(), SB_VERT, &info, TRUE);
    EXPECT_EQ(ClientWidth(H()), 200);
    EXPECT_EQ(wnd.lastWidth, 200);
    // ShowScrollBar overrides the range until the range changes.
    EXPECT_TRUE(::ShowScrollBar(H(), SB_VERT, TRUE));
    EXPECT_EQ(ClientWidth(H()), narrow);
    ::SetScrollRange(H(), SB_VERT, 0, 0, TRUE);
    EXPECT_EQ(ClientWidth(H()), 200);
}

TEST_F(WindowScrollBar, PositionStaysWithinTheRangeLessThePage)
{
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 10, 500, 100, 50, 0};
    EXPECT_EQ(::SetScrollInfo(H(), SB_VERT, &info, TRUE), 50);
    const struct {
        int set, got;
    } cases[] = {{1000, 401}, {-5, 10}, {200, 200}};
    for (const auto &c : cases) {
        ::SetScrollPos(H(), SB_VERT, c.set, TRUE);
        EXPECT_EQ(::GetScrollPos(H(), SB_VERT), c.got) << c.set;
    }
    SCROLLINFO got{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(::GetScrollInfo(H(), SB_VERT, &got));
    EXPECT_EQ(got.nMin, 10);
    EXPECT_EQ(got.nMax, 500);
    EXPECT_EQ(got.nPage, 100u);
    EXPECT_EQ(got.nPos, 200);
    int lo = -1, hi = -1;
    EXPECT_TRUE(::GetScrollRange(H(), SB_VERT, &lo, &hi));
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, 500);
    // Only the vertical bar is kept.
    EXPECT_FALSE(::SetScrollRange(H(), SB_HORZ, 0, 10, TRUE));
}

TEST_F(WindowScrollBar, StaleHandleFailsCleanly)
{
    const HWND stale = H();
    wnd.DestroyWindow();
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_FALSE(::SetScrollRange(stale, SB_VERT, 0, 10, TRUE));
    EXPECT_FALSE(::GetScrollInfo(stale, SB_VERT, &info));
    EXPECT_EQ(::SetScrollPos(stale, SB_VERT, 3, TRUE), 0);
    EXPECT_FALSE(::ShowScrollBar(stale, SB_VERT, TRUE));
}

}  // namespace
