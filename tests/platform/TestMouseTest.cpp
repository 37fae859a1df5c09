// The test hooks' mouse: moves and clicks reach the window through the
// message path, and the cursor position follows them.
#include <gtest/gtest.h>

#include <vector>

#include "mfc/Wnd.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace {

class CMouseWnd : public CWnd {
public:
    // Both vectors gain one entry per move, so index i in one belongs to index i in the other.
    std::vector<CPoint> moves, cursorAtMove;

protected:
    afx_msg void OnMouseMove(UINT, CPoint point)
    {
        moves.push_back(point);
        // Read inside the handler, so the test can tell a cursor moved before the message from one
        // moved after it.
        POINT cursor{};
        ::GetCursorPos(&cursor);
        cursorAtMove.push_back(cursor);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMouseWnd, CWnd)
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CPoint Cursor()
{
    POINT p{};
    ::GetCursorPos(&p);
    return p;
}

}  // namespace

TEST(TestMouseTest, TheCursorFollowsMovesClicksAndSetCursorPos)
{
    CMouseWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "mouse", WS_POPUP | WS_VISIBLE, CRect(40, 30, 240, 130), nullptr, 0));
    CPoint origin(0, 0);
    // Client (0, 0) in screen coordinates is the offset that turns the client points given to the
    // hooks into the expected cursor positions.
    wnd.ClientToScreen(&origin);

    ASSERT_TRUE(platform::test::MoveMouse(wnd.m_hWnd, 15, 25));
    ASSERT_EQ(wnd.moves.size(), 1u);
    EXPECT_EQ(wnd.moves[0], CPoint(15, 25));
    EXPECT_EQ(wnd.cursorAtMove[0], origin + CPoint(15, 25));  // already there when the move arrives
    EXPECT_EQ(Cursor(), origin + CPoint(15, 25));

    ASSERT_TRUE(platform::test::ClickAt(wnd.m_hWnd, 100, 50));
    EXPECT_EQ(Cursor(), origin + CPoint(100, 50));
    // SetCursorPos takes screen coordinates, so no origin is added here.
    ASSERT_TRUE(::SetCursorPos(7, 8));
    EXPECT_EQ(Cursor(), CPoint(7, 8));
    wnd.DestroyWindow();
    EXPECT_FALSE(platform::test::MoveMouse(wnd.m_hWnd, 1, 1));
}
