// The classic chat window's layout on each size change: the view above, the
// input at the bottom, the send button right of the input and the other four
// buttons in a row above it, placed in the parent's coordinates; and the
// view's and the input's rectangles the owners ask for.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Ostrel/ZColor.h"
#include "Ostrel/ZSprite.h"
#include "WndChat3Fixture.h"
#include "win32/Gdi.h"

namespace {

using WndChat3Layout = wndchat3::Fixture;

// `child`'s rectangle in `parent`'s client coordinates.
CRect Within(CWnd &parent, CWnd &child)
{
    CRect r;
    child.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return r;
}

TEST_F(WndChat3Layout, EachSizeLaysOutTheViewTheInputAndTheButtons)
{
    constexpr int kLeft = 10, kTop = 20;
    Make(false, CRect(kLeft, kTop, kLeft + 280, kTop + 380));
    const struct {
        int w, h;
    } cases[] = {{280, 380}, {200, 150}, {431, 277}};
    // Each button is one frame of its picture, whatever the window's size.
    SIZE picture[5];
    for (int i = 0; i < 5; ++i) {
        const RECT r = chat->m_btn[i].GetRect();
        picture[i] = {r.right - r.left, r.bottom - r.top};
        EXPECT_GT(picture[i].cx, 0) << i;
        EXPECT_GT(picture[i].cy, 0) << i;
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        chat->MoveWindow(kLeft, kTop, c.w, c.h);
        EXPECT_EQ(Within(*chat, chat->m_wndChat), CRect(0, 0, c.w - 2, c.h - 48));
        const CRect input = Within(*chat, chat->m_edtChat);
        EXPECT_EQ(input.TopLeft(), CPoint(0, c.h - 24));
        EXPECT_EQ(input.Width(), c.w - 22);

        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(chat->m_btn[i].IsLoaded()) << i;
            const RECT r = chat->m_btn[i].GetRect();
            const CPoint at = i == 0 ? CPoint(kLeft + c.w - 22, kTop + c.h - 25)
                                     : CPoint(kLeft + 17 * i - 8, kTop + c.h - 45);
            EXPECT_EQ(CPoint(r.left, r.top), at) << i;
            EXPECT_EQ(r.right - r.left, picture[i].cx) << i;
            EXPECT_EQ(r.bottom - r.top, picture[i].cy) << i;
        }

        RECT view{}, edit{};
        chat->GetChatWndRect(&view);
        chat->GetChatEdtRect(&edit);
        EXPECT_EQ(CRect(view), CRect(kLeft, kTop, kLeft + c.w, kTop + c.h - 48));
        EXPECT_EQ(CRect(edit), CRect(kLeft, kTop + c.h - 24, kLeft + c.w - 22, kTop + c.h - 5));
    }
}

// The window shows its back screen where its buttons lie: the pixels on
// the screen there are the back screen's, and differ from one another
// (the picture is no plain colour).
TEST_F(WndChat3Layout, TheButtonsAreShownInTheWindow)
{
    ZSprite *back = chat->GetGraph()->GetBackScreen();
    CRect client;
    chat->GetClientRect(&client);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const RECT r = chat->m_btn[i].GetRect();
        // The part no later button covers and the window shows.
        const int right = std::min<int>({r.right, i >= 1 && i < 4 ? r.left + 17 : r.right, client.right});
        const int y = (r.top + r.bottom) / 2;
        const auto shown = [&] {
            HDC dc = ::GetDC(chat->m_hWnd);
            bool same = true;
            for (int x = r.left; x < right; ++x) {
                const WORD c = static_cast<WORD>(back->GetPixel(x, y));
                same = same && ::GetPixel(dc, x, y) == RGB(ZColorR(c), ZColorG(c), ZColorB(c));
            }
            ::ReleaseDC(chat->m_hWnd, dc);
            return same;
        };
        chat->Invalidate();
        EXPECT_TRUE(platform::test::PumpUntil(shown, 5000));
        std::set<WORD> colours;
        for (int x = r.left; x < right; ++x)
            colours.insert(static_cast<WORD>(back->GetPixel(x, y)));
        EXPECT_GT(colours.size(), 1u);
    }
}

}  // namespace
