// Static controls: text, STN_CLICKED only with SS_NOTIFY, colours asked of the
// parent's OnCtlColor, pictures.
#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "mfc/Dialog.h"
#include "platform/DialogTemplate.h"
#include "win32/Gdi.h"

using namespace ctltest;

namespace {

// Answers the colour request of a child and notes who asked and for what, so a test can tell that
// painting went through the parent.
class CColorParent : public CNoteParent {
public:
    int asked = 0;
    CWnd *askedFor = nullptr;
    // Starts at a value that is no CTLCOLOR code, so a match proves the handler ran.
    UINT kind = 99;
    // A stock brush belongs to the system, so nobody here has to delete it.
    HBRUSH hollow = static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));

protected:
    afx_msg HBRUSH OnCtlColor(CDC *, CWnd *pWnd, UINT nCtlColor)
    {
        ++asked;
        askedFor = pWnd;
        kind = nCtlColor;
        return hollow;
    }
    DECLARE_MESSAGE_MAP()
};

// Naming CNoteParent as the base map keeps its own handlers working for messages not handled here.
BEGIN_MESSAGE_MAP(CColorParent, CNoteParent)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

}  // namespace

TEST(StaticTest, TextRoundTripsInGbk)
{
    CNoteParent parent;
    ASSERT_TRUE(parent.Make());
    CStatic label;
    ASSERT_TRUE(label.Create("安装包：", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 10, 200, 30), &parent, 19083));
    EXPECT_EQ(TextOf(label), "安装包：");
    label.SetWindowText("下载状态：正在计算文件大小");
    CString s;
    label.GetWindowText(s);
    EXPECT_EQ(s, "下载状态：正在计算文件大小");
    EXPECT_EQ(::SendMessage(label, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST(StaticTest, ClicksNotifyOnlyWithSsNotify)
{
    CNoteParent parent;
    ASSERT_TRUE(parent.Make());
    // The two labels differ in SS_NOTIFY and in their ids, 1 and 2, by which the notifications are
    // told apart below.
    CStatic quiet;
    CStatic link;
    ASSERT_TRUE(quiet.Create("a", WS_CHILD | WS_VISIBLE, CRect(10, 10, 100, 30), &parent, 1));
    ASSERT_TRUE(link.Create("b", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(10, 40, 100, 60), &parent, 2));
    EXPECT_TRUE(platform::test::ClickAt(quiet, 5, 5));
    EXPECT_TRUE(platform::test::ClickAt(link, 5, 5));
    ::SendMessage(link, WM_LBUTTONDBLCLK, MK_LBUTTON, Pt(5, 5));
    EXPECT_EQ(parent.Count(STN_CLICKED, 1), 0);
    // Still one: the double-click message sent above adds an STN_DBLCLK and not a second
    // STN_CLICKED.
    EXPECT_EQ(parent.Count(STN_CLICKED, 2), 1);
    EXPECT_EQ(parent.Count(STN_DBLCLK, 2), 1);
    // A static without SS_NOTIFY lets the mouse through to the window beneath it, while one with
    // the style claims the point as its own.
    EXPECT_EQ(::SendMessage(quiet, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
    EXPECT_EQ(::SendMessage(link, WM_NCHITTEST, 0, 0), HTCLIENT);
}

TEST(StaticTest, PaintAsksTheParentForColours)
{
    CColorParent parent;
    ASSERT_TRUE(parent.Make());
    CStatic label;
    ASSERT_TRUE(label.Create("透明", WS_CHILD | WS_VISIBLE, CRect(10, 10, 100, 30), &parent, 5));
    label.UpdateWindow();
    // The paint may come from UpdateWindow or later from the message loop; pumping for up to two
    // seconds covers both.
    ASSERT_TRUE(platform::test::PumpUntil([&]() { return parent.asked > 0; }, 2000));
    EXPECT_EQ(parent.askedFor, &label);
    EXPECT_EQ(parent.kind, static_cast<UINT>(CTLCOLOR_STATIC));
}

TEST(StaticTest, BitmapPictureTakesTheBitmapSize)
{
    CNoteParent parent;
    ASSERT_TRUE(parent.Make());
    CStatic pic;
    // Created 95 pixels wide and high, so the 32 by 16 client area checked below can only come
    // from the bitmap.
    ASSERT_TRUE(pic.Create(nullptr, WS_CHILD | WS_VISIBLE | SS_BITMAP, CRect(5, 5, 100, 100), &parent, 6));
    HDC screen = ::GetDC(nullptr);
    HBITMAP a = ::CreateCompatibleBitmap(screen, 32, 16);
    HBITMAP b = ::CreateCompatibleBitmap(screen, 8, 8);
    ::ReleaseDC(nullptr, screen);
    ASSERT_NE(a, nullptr);
    // SetBitmap hands back the picture it replaces: nothing the first time, the first bitmap on
    // the second call. The bitmaps stay the caller's to delete.
    EXPECT_EQ(pic.SetBitmap(a), nullptr);
    CRect rc;
    pic.GetClientRect(&rc);
    EXPECT_EQ(rc.Width(), 32);
    EXPECT_EQ(rc.Height(), 16);
    EXPECT_EQ(pic.SetBitmap(b), a);
    EXPECT_EQ(pic.GetBitmap(), b);
    HICON none = nullptr;
    EXPECT_EQ(pic.SetIcon(none), nullptr);
    // The control goes first, so no bitmap is deleted while it is still being shown.
    pic.DestroyWindow();
    ::DeleteObject(a);
    ::DeleteObject(b);
}

TEST(StaticTest, TemplateStaticBecomesCStaticByClassName)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(DialogOf(
        9300, RECT{0, 0, 200, 100},
        {{"STATIC", 19084, RECT{10, 10, 150, 30}, "正在计算文件大小", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 0}})));
    CStatic member;
    // Attaches the member to the window the template already made, so its text is there at once
    // and a change made through the member shows through the raw handle.
    ASSERT_TRUE(member.SubclassDlgItem(19084, &dlg));
    EXPECT_EQ(TextOf(member), "正在计算文件大小");
    member.SetWindowText("已下载");
    EXPECT_EQ(TextOf(::GetDlgItem(dlg, 19084)), "已下载");
    // The member lets go of the window before the dialog destroys it.
    member.UnsubclassWindow();
    dlg.DestroyWindow();
}

namespace {
class COwnerStatic : public CStatic {
public:
    std::vector<DRAWITEMSTRUCT> drawn;
    // Copies the structure because the pointer is good only during the call. The device context in
    // the copy is stale afterwards, so tests read just the plain values.
    void DrawItem(LPDRAWITEMSTRUCT dis) override { drawn.push_back(*dis); }
};
}  // namespace

TEST(StaticTest, OwnerDrawnStaticIsHandedBackToDrawItem)
{
    CNoteParent parent;
    ASSERT_TRUE(parent.Make());
    COwnerStatic s;
    ASSERT_TRUE(s.Create("", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, CRect(5, 5, 65, 25), &parent, 8));
    s.UpdateWindow();
    ASSERT_TRUE(platform::test::PumpUntil([&]() { return !s.drawn.empty(); }, 2000));
    EXPECT_EQ(s.drawn.back().CtlType, static_cast<UINT>(ODT_STATIC));
    EXPECT_EQ(s.drawn.back().CtlID, 8u);
    // The item rectangle starts at the control's own corner: 65 - 5 gives 60 across and 25 - 5
    // gives 20 down.
    EXPECT_EQ(s.drawn.back().rcItem.right, 60);
    EXPECT_EQ(s.drawn.back().rcItem.bottom, 20);
}
