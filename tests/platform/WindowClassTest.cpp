// The class cursor of a window: kept per window, answered back, gone with
// the window; other class values are not kept.
#include <gtest/gtest.h>

#include "mfc/Wnd.h"
#include "win32/Icon.h"
#include "win32/WinUser.h"
#include "win32/WindowClass.h"

namespace {

HCURSOR ClassCursor(HWND h) { return reinterpret_cast<HCURSOR>(::GetClassLongPtr(h, GCLP_HCURSOR)); }

TEST(WindowClassTest, TheClassCursorIsTheWindowsOwnUntilItGoes)
{
    CWnd first, second;
    ASSERT_TRUE(first.CreateEx(0, nullptr, "first", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    ASSERT_TRUE(second.CreateEx(0, nullptr, "second", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    const HWND h = first.GetSafeHwnd();
    const HCURSOR hand = ::LoadCursor(nullptr, IDC_HAND), arrow = ::LoadCursor(nullptr, IDC_ARROW);
    ASSERT_NE(hand, nullptr);

    EXPECT_EQ(ClassCursor(h), nullptr);
    EXPECT_EQ(::SetClassLongPtr(h, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(hand)), 0u);
    EXPECT_EQ(ClassCursor(h), hand);
    EXPECT_EQ(reinterpret_cast<HCURSOR>(::SetClassLongPtr(h, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(arrow))), hand);
    EXPECT_EQ(ClassCursor(h), arrow);
    // The other window keeps its own.
    EXPECT_EQ(ClassCursor(second.GetSafeHwnd()), nullptr);
    // Nothing but the cursor is kept.
    EXPECT_EQ(::SetClassLongPtr(h, -10, 5), 0u);
    EXPECT_EQ(::GetClassLongPtr(h, -10), 0u);

    first.DestroyWindow();
    EXPECT_EQ(ClassCursor(h), nullptr);
    EXPECT_EQ(::SetClassLongPtr(h, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(hand)), 0u);
    second.DestroyWindow();
}

}  // namespace
