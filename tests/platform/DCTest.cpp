// The MFC device-context and GDI object classes.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mfc/DC.h"
#include "mfc/Wnd.h"
#include "platform/ImageCodec.h"
#include "platform/TestHooks.h"

namespace {

// A memory DC over a colour bitmap of the screen's kind.
struct MfcMemDC {
    // Members die in reverse order, so bmp goes before dc. The destructor body runs ahead of both
    // and takes bmp out of the DC first, because GDI should not delete a bitmap that is still
    // selected.
    CDC dc;
    CBitmap bmp;
    // Wrapper of the bitmap the new memory DC started with. The class does not own that bitmap and
    // only selects it back at the end.
    CBitmap *old = nullptr;
    MfcMemDC(int w, int h)
    {
        // The screen DC is only borrowed. Detach takes the handle out of the CDC again, so
        // ReleaseDC gives it back and the CDC destructor has nothing to delete.
        CDC screen;
        screen.Attach(::GetDC(nullptr));
        dc.CreateCompatibleDC(&screen);
        // Compatible with the screen and not with dc: a fresh memory DC holds a monochrome bitmap,
        // and a bitmap made to match that would be monochrome too.
        bmp.CreateCompatibleBitmap(&screen, w, h);
        ::ReleaseDC(nullptr, screen.Detach());
        old = dc.SelectObject(&bmp);
        // White everywhere gives the tests a known colour for pixels that a drawing call must
        // leave alone.
        dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    }
    ~MfcMemDC() { dc.SelectObject(old); }
};

TEST(DC, SelectObjectReturnsTemporariesOfTheRightClass)
{
    MfcMemDC m(8, 8);
    ASSERT_NE(m.old, nullptr);
    BITMAP bm{};
    m.old->GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 1);  // the initial 1x1 monochrome bitmap
    EXPECT_EQ(bm.bmBitsPixel, 1);

    CFont font;
    // The size is in tenths of a point: 90 is 9 points, which at 96 dots per inch is 9 * 96 / 72 =
    // 12 pixels. The height below is negative because it measures the character and not the cell.
    ASSERT_TRUE(font.CreatePointFont(90, "宋体"));
    LOGFONT lf{};
    font.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -12);
    CFont *oldFont = m.dc.SelectObject(&font);
    ASSERT_NE(oldFont, nullptr);
    EXPECT_TRUE(oldFont->IsKindOf(RUNTIME_CLASS(CFont)));
    // A memory DC starts with stock objects, so the first font taken out is the system font and
    // the first pen the black one.
    EXPECT_EQ(oldFont->m_hObject, ::GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(m.dc.GetCurrentFont()->m_hObject, font.m_hObject);
    CPen pen(PS_SOLID, 1, RGB(1, 2, 3));
    CPen *oldPen = m.dc.SelectObject(&pen);
    EXPECT_EQ(oldPen->m_hObject, ::GetStockObject(BLACK_PEN));
    // The stock call returns the plain base pointer, so the runtime class of the wrapper has to
    // follow from the kind of object that was replaced.
    CGdiObject *prev = m.dc.SelectStockObject(NULL_BRUSH);
    EXPECT_TRUE(prev->IsKindOf(RUNTIME_CLASS(CBrush)));
    // font and pen are destroyed before m, so both leave the DC here, while they still exist.
    m.dc.SelectObject(oldFont);
    m.dc.SelectObject(oldPen);
    EXPECT_EQ(m.dc.GetCurrentFont()->m_hObject, ::GetStockObject(SYSTEM_FONT));

    // FromHandle wrappers do not own the handle.
    CBrush *b = CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsKindOf(RUNTIME_CLASS(CBrush)));
    // This frees the temporary wrappers, so b must not be used below. The handle is asked directly
    // and still has to be a brush.
    CGdiObject::DeleteTempMap();
    EXPECT_EQ(::GetObjectType(::GetStockObject(BLACK_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));
}

TEST(DC, FillSolidRectKeepsTheBackgroundColour)
{
    MfcMemDC m(6, 6);
    // Right and bottom are exclusive: the rectangle covers pixels 1 and 2 in both directions, so
    // (3,3) stays white.
    m.dc.FillSolidRect(CRect(1, 1, 3, 3), RGB(10, 20, 30));
    EXPECT_EQ(m.dc.GetPixel(1, 1), RGB(10, 20, 30));
    EXPECT_EQ(m.dc.GetPixel(3, 3), RGB(255, 255, 255));
    // The fill works through the background colour and does not put the old one back. Text drawn
    // opaquely afterwards would get this colour behind it.
    EXPECT_EQ(m.dc.GetBkColor(), RGB(10, 20, 30));
}

TEST(DC, Draw3dRectEdges)
{
    MfcMemDC m(6, 6);
    const COLORREF tl = RGB(255, 0, 0), br = RGB(0, 0, 255);
    // The first colour takes the top and left edges but stops one pixel short of the far corners:
    // in a 6 pixel square the top edge runs from x = 0 to 4, and x = 5 is left to the second
    // colour.
    m.dc.Draw3dRect(CRect(0, 0, 6, 6), tl, br);
    EXPECT_EQ(m.dc.GetPixel(0, 0), tl);
    EXPECT_EQ(m.dc.GetPixel(4, 0), tl);
    EXPECT_EQ(m.dc.GetPixel(0, 4), tl);
    EXPECT_EQ(m.dc.GetPixel(5, 0), br);  // the top-right corner belongs to the right edge
    EXPECT_EQ(m.dc.GetPixel(0, 5), br);  // the bottom-left corner to the bottom edge
    EXPECT_EQ(m.dc.GetPixel(5, 5), br);
    // The frame is one pixel thick and the inside is not filled.
    EXPECT_EQ(m.dc.GetPixel(2, 2), RGB(255, 255, 255));
}

TEST(DC, BlitBetweenMemoryDCsAndTextExtent)
{
    MfcMemDC a(4, 4), b(4, 4);
    a.dc.FillSolidRect(0, 0, 4, 4, RGB(9, 8, 7));
    // Two by two pixels land at 1 and 2 in both directions, so (0,0) keeps its white.
    ASSERT_TRUE(b.dc.BitBlt(1, 1, 2, 2, &a.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(b.dc.GetPixel(1, 1), RGB(9, 8, 7));
    EXPECT_EQ(b.dc.GetPixel(0, 0), RGB(255, 255, 255));
    // A single source pixel is stretched over the whole bitmap, which also reaches the corner the
    // first copy missed.
    ASSERT_TRUE(b.dc.StretchBlt(0, 0, 4, 4, &a.dc, 0, 0, 1, 1, SRCCOPY));
    EXPECT_EQ(b.dc.GetPixel(3, 3), RGB(9, 8, 7));

    CFont font;
    font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    CFont *old = a.dc.SelectObject(&font);
    // The count is in bytes. The CString form has to measure the same text with the same result.
    const CSize ab = a.dc.GetTextExtent("ab", 2);
    EXPECT_GT(ab.cx, 0);
    EXPECT_EQ(a.dc.GetTextExtent(CString("ab")).cx, ab.cx);
    TEXTMETRIC tm{};
    a.dc.GetTextMetrics(&tm);
    // The height of an extent is the line height of the selected font, whichever characters are
    // measured.
    EXPECT_EQ(ab.cy, tm.tmHeight);
    a.dc.SelectObject(old);
}

TEST(DC, RegionClassAndClip)
{
    CRgn a, b, c;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRoundRectRgn(0, 0, 10, 10, 6, 6);
    // CombineRgn and CopyRgn write into a region that already exists, so the target is first
    // created empty.
    c.CreateRectRgn(0, 0, 0, 0);
    // The square minus the rounded square leaves four separate corner pieces. That makes the
    // result complex, with (0,0) inside it and the middle outside.
    EXPECT_EQ(c.CombineRgn(&a, &b, RGN_DIFF), COMPLEXREGION);
    EXPECT_TRUE(c.PtInRegion(0, 0));
    EXPECT_FALSE(c.PtInRegion(5, 5));
    CRgn d;
    d.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(d.CopyRgn(&a), SIMPLEREGION);
    EXPECT_TRUE(d.EqualRgn(&a));
    CRect box;
    d.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 10, 10));

    MfcMemDC m(10, 10);
    CRgn clip;
    clip.CreateRectRgn(0, 0, 5, 10);
    // The fill below covers the whole bitmap, but only columns 0 to 4 may change.
    m.dc.SelectClipRgn(&clip);
    m.dc.FillSolidRect(0, 0, 10, 10, RGB(0, 0, 0));
    EXPECT_EQ(m.dc.GetPixel(4, 4), RGB(0, 0, 0));
    // The clip has to go before (5,4) is read, because GetPixel gives no colour for a point
    // outside the clipping region.
    m.dc.SelectClipRgn(nullptr);
    EXPECT_EQ(m.dc.GetPixel(5, 4), RGB(255, 255, 255));
    CRect cb;
    // With no clip region left, the box is the full area of the selected bitmap.
    m.dc.GetClipBox(&cb);
    EXPECT_EQ(cb, CRect(0, 0, 10, 10));
}

// ---- Window DCs ------------------------------------------------------------------

class WindowDC : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A popup without a border has a client area as large as the window, so the tests can
        // count on 64 by 48. A failed assertion here skips the test body.
        ASSERT_TRUE(m_wnd.CreateEx(0, nullptr, "gdi", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr, nullptr));
        // Messages left over from creating and showing the window are handled now, before a test
        // draws.
        platform::test::PumpFor(20);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when there may be no window to destroy.
        if (m_wnd.GetSafeHwnd())
            m_wnd.DestroyWindow();
    }
    CWnd m_wnd;
};

TEST_F(WindowDC, ClientDCDrawingLandsInTheSurface)
{
    {
        // The block releases this DC before the next one is opened, so what the second one reads
        // must have been kept by the window itself.
        CClientDC dc(&m_wnd);
        ASSERT_NE(dc.GetSafeHdc(), nullptr);
        EXPECT_EQ(dc.GetWindow(), &m_wnd);
        CRect clip;
        dc.GetClipBox(&clip);
        EXPECT_EQ(clip, CRect(0, 0, 64, 48));
        dc.FillSolidRect(0, 0, 64, 48, RGB(0, 128, 0));
        dc.FillSolidRect(10, 10, 20, 10, RGB(200, 0, 0));
    }
    {
        CClientDC again(&m_wnd);
        EXPECT_EQ(again.GetPixel(15, 15), RGB(200, 0, 0));
        EXPECT_EQ(again.GetPixel(40, 40), RGB(0, 128, 0));
    }
    // A grab of the window shows it.
    const std::string path = std::string(::testing::TempDir()) + "gdi_client_dc.png";
    ASSERT_TRUE(platform::test::GrabWindow(m_wnd.GetSafeHwnd(), path.c_str()));
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    platform::ArgbPicture pic;
    ASSERT_TRUE(platform::DecodePicture(bytes.data(), bytes.size(), pic));
    // The picture may be larger than the window, so the lookups below step by its own width and
    // not by 64.
    ASSERT_GE(pic.width, 64);
    ASSERT_GE(pic.height, 48);
    // The mask drops alpha. These pixels hold red in the high byte, the reverse of a COLORREF: red
    // 200 is 0xC8, hence 0xC80000.
    EXPECT_EQ(pic.pixels[static_cast<std::size_t>(15 * pic.width + 15)] & 0xFFFFFFu, 0xC80000u);
    EXPECT_EQ(pic.pixels[static_cast<std::size_t>(40 * pic.width + 40)] & 0xFFFFFFu, 0x008000u);
    std::remove(path.c_str());
}

TEST_F(WindowDC, BlitFromAMemoryDCToTheWindow)
{
    MfcMemDC mem(64, 48);
    mem.dc.FillSolidRect(0, 0, 64, 48, RGB(1, 2, 3));
    CClientDC dc(&m_wnd);
    ASSERT_TRUE(dc.BitBlt(0, 0, 64, 48, &mem.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(dc.GetPixel(63, 47), RGB(1, 2, 3));
    // And back: a window DC is a blit source too.
    MfcMemDC back(4, 4);
    // The source square starts at (60,44), so its last pixel (63,47) is the bottom right corner of
    // the window and lands at (3,3).
    ASSERT_TRUE(back.dc.BitBlt(0, 0, 4, 4, &dc, 60, 44, SRCCOPY));
    EXPECT_EQ(back.dc.GetPixel(3, 3), RGB(1, 2, 3));
}

}  // namespace
