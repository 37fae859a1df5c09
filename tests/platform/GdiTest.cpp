// GDI objects, blits and pixel drawing checked on memory DCs.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "win32/Gdi.h"

namespace {

// A colour memory DC over a fresh 32-bit bitmap, filled white.
struct MemDC {
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    // The bitmap the DC was created with. A test that takes bmp out of the DC for a while must
    // store the result of selecting it again here, since the destructor relies on it.
    HGDIOBJ old = nullptr;
    // The new bitmap goes in before the fill, because a fresh memory DC holds only a 1x1
    // monochrome one. With mono set the bitmap has one bit to a pixel.
    MemDC(int w, int h, bool mono = false)
    {
        dc = CreateCompatibleDC(nullptr);
        bmp = mono ? CreateBitmap(w, h, 1, 1, nullptr) : CreateBitmap(w, h, 1, 32, nullptr);
        old = SelectObject(dc, bmp);
        RECT r{0, 0, w, h};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // Takes the bitmap out of the DC first, so that it is no longer selected when it is deleted.
    ~MemDC()
    {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    // Gives CLR_INVALID for a point outside the bitmap or the clip region, and takes logical
    // coordinates.
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
    // Right and bottom are not painted. The brush is handed to FillRect directly, so the DC's
    // selected brush stays as it was.
    void Fill(int l, int t, int r, int b, COLORREF c)
    {
        HBRUSH br = CreateSolidBrush(c);
        RECT rc{l, t, r, b};
        FillRect(dc, &rc, br);
        DeleteObject(br);
    }
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

TEST(GdiColor, RgbMacroAndByteOrder)
{
    // A COLORREF is 0x00BBGGRR: red is in the lowest byte, so 0x12 ends up last in the number.
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x00563412u);
    EXPECT_EQ(GetRValue(RGB(1, 2, 3)), 1);
    EXPECT_EQ(GetGValue(RGB(1, 2, 3)), 2);
    EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);

    MemDC m(4, 1);
    m.Fill(0, 0, 4, 1, RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(m.At(2, 0), RGB(0x12, 0x34, 0x56));
    // Device-dependent 32-bit pixels are stored blue, green, red.
    BYTE bits[16] = {};
    // Four pixels of four bytes make 16. Only the first pixel is looked at, as all four have the
    // same colour.
    ASSERT_EQ(GetBitmapBits(m.bmp, sizeof bits, bits), 16);
    EXPECT_EQ(bits[0], 0x56);
    EXPECT_EQ(bits[1], 0x34);
    EXPECT_EQ(bits[2], 0x12);
}

TEST(GdiColor, SystemColoursAreTheClassicScheme)
{
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), kWhite);
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), kBlack);
    EXPECT_EQ(GetSysColor(COLOR_3DSHADOW), RGB(128, 128, 128));
    EXPECT_EQ(GetSysColor(COLOR_3DHILIGHT), kWhite);
    EXPECT_EQ(GetSysColor(COLOR_3DDKSHADOW), RGB(64, 64, 64));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHTTEXT), kWhite);
    // One shared brush per index, never deleted.
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    EXPECT_EQ(face, GetSysColorBrush(COLOR_BTNFACE));
    // The call reports success but leaves the shared brush alone; GetObject below still reads it.
    EXPECT_TRUE(DeleteObject(face));
    LOGBRUSH lb{};
    ASSERT_EQ(GetObject(face, sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbColor, RGB(212, 208, 200));
}

TEST(GdiFill, FillRectExcludesRightAndBottomEdges)
{
    MemDC m(10, 10);
    // Covers columns 2 to 4 and rows 3 to 6. The checks take the first and last painted pixels and
    // neighbours just outside.
    m.Fill(2, 3, 5, 7, RGB(255, 0, 0));
    EXPECT_EQ(m.At(2, 3), RGB(255, 0, 0));
    EXPECT_EQ(m.At(4, 6), RGB(255, 0, 0));
    EXPECT_EQ(m.At(5, 6), kWhite);
    EXPECT_EQ(m.At(4, 7), kWhite);
    EXPECT_EQ(m.At(1, 3), kWhite);
}

TEST(GdiFill, SystemColourIndexAsBrush)
{
    MemDC m(4, 4);
    RECT r{0, 0, 4, 4};
    // FillRect also takes a system colour index plus one in place of a brush. The one keeps index
    // 0 from looking like a null handle.
    FillRect(m.dc, &r, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1)));
    EXPECT_EQ(m.At(3, 3), GetSysColor(COLOR_BTNFACE));
}

TEST(GdiFill, PatternBrushTilesFromTheOrigin)
{
    // A 2x1 pattern: black, white.
    MemDC pat(2, 1);
    SetPixel(pat.dc, 0, 0, kBlack);
    SelectObject(pat.dc, pat.old);  // let the bitmap go so the brush can copy it
    HBRUSH brush = CreatePatternBrush(pat.bmp);
    // Puts the bitmap back and stores the DC's own one again, which the destructor will select.
    pat.old = SelectObject(pat.dc, pat.bmp);
    ASSERT_NE(brush, nullptr);
    MemDC m(6, 2);
    RECT r{0, 0, 6, 2};
    FillRect(m.dc, &r, brush);
    // The 2-pixel pattern repeats from x = 0, so even columns are black and odd ones white.
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(m.At(x, 1), x % 2 == 0 ? kBlack : kWhite) << x;
    DeleteObject(brush);
}

TEST(GdiFill, FrameAndInvertRect)
{
    MemDC m(8, 8);
    RECT r{1, 1, 7, 7};
    // The frame is one pixel wide and lies inside the rectangle: columns and rows 1 and 6 are
    // black, 7 is outside.
    FrameRect(m.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(m.At(1, 1), kBlack);
    EXPECT_EQ(m.At(6, 6), kBlack);
    EXPECT_EQ(m.At(6, 3), kBlack);
    EXPECT_EQ(m.At(3, 3), kWhite);
    EXPECT_EQ(m.At(7, 7), kWhite);
    RECT inner{2, 2, 4, 4};
    // Turns white into black in columns and rows 2 and 3; pixel (4, 4) is past the exclusive edge.
    InvertRect(m.dc, &inner);
    EXPECT_EQ(m.At(2, 2), kBlack);
    EXPECT_EQ(m.At(4, 4), kWhite);
}

// ---- Blits -------------------------------------------------------------------

struct RopCase {
    // Also serves as the test's name, so it may hold only letters, digits and underscores.
    const char *name;
    DWORD rop;
    COLORREF src, dst, expected;
};

class GdiRop : public ::testing::TestWithParam<RopCase> {};

// Fills source and destination with one colour each, so any pixel shows the result of the raster
// operation.
TEST_P(GdiRop, CombinesKnownPixels)
{
    const RopCase &c = GetParam();
    MemDC src(2, 2), dst(2, 2);
    src.Fill(0, 0, 2, 2, c.src);
    dst.Fill(0, 0, 2, 2, c.dst);
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, c.rop));
    EXPECT_EQ(dst.At(1, 1), c.expected) << c.name;
}

// The operations work bit by bit on each colour channel. For red, SRCAND gives 0xF0 & 0x3C = 0x30,
// SRCPAINT 0xF0 | 0x0C = 0xFC and SRCINVERT 0xFF ^ 0x0F = 0xF0. BLACKNESS, WHITENESS and DSTINVERT
// do not use the source at all.
INSTANTIATE_TEST_SUITE_P(
    Table, GdiRop,
    ::testing::Values(
        RopCase{"SRCCOPY", SRCCOPY, RGB(0x12, 0x34, 0x56), kWhite, RGB(0x12, 0x34, 0x56)},
        RopCase{"SRCAND", SRCAND, RGB(0xF0, 0x0F, 0xFF), RGB(0x3C, 0xFF, 0x81), RGB(0x30, 0x0F, 0x81)},
        RopCase{"SRCPAINT", SRCPAINT, RGB(0xF0, 0x0F, 0x00), RGB(0x0C, 0x30, 0x81), RGB(0xFC, 0x3F, 0x81)},
        RopCase{"SRCINVERT", SRCINVERT, RGB(0xFF, 0x0F, 0x00), RGB(0x0F, 0x0F, 0x81), RGB(0xF0, 0x00, 0x81)},
        RopCase{"NOTSRCCOPY", NOTSRCCOPY, RGB(0xFF, 0x0F, 0x00), kWhite, RGB(0x00, 0xF0, 0xFF)},
        RopCase{"BLACKNESS", BLACKNESS, kWhite, kWhite, kBlack},
        RopCase{"WHITENESS", WHITENESS, kBlack, kBlack, kWhite},
        RopCase{"DSTINVERT", DSTINVERT, kBlack, RGB(0x0F, 0xF0, 0x00), RGB(0xF0, 0x0F, 0xFF)}),
    [](const ::testing::TestParamInfo<RopCase> &i) { return std::string(i.param.name); });

TEST(GdiBlit, MaskedTransparentBlitPattern)
{
    const COLORREF key = RGB(255, 0, 255);
    const COLORREF ink = RGB(10, 200, 30);
    const COLORREF back = RGB(0, 0, 120);
    // The picture: key colour around a 2x2 ink square at (1, 1).
    MemDC image(4, 4);
    image.Fill(0, 0, 4, 4, key);
    image.Fill(1, 1, 3, 3, ink);
    // The mask: white where the key is, black where the picture is.
    MemDC mask(4, 4, true);
    // When a colour bitmap is copied to a monochrome one, pixels equal to the source DC's
    // background colour become white and all others black. Setting that colour to the key is what
    // builds the mask.
    SetBkColor(image.dc, key);
    ASSERT_TRUE(BitBlt(mask.dc, 0, 0, 4, 4, image.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(mask.At(0, 0), kWhite);
    EXPECT_EQ(mask.At(1, 1), kBlack);
    // The picture's key pixels become black.
    SetBkColor(image.dc, kBlack);
    // A monochrome source takes its colours from the destination DC: black becomes the text
    // colour, white the background colour. Here the mask turns into black at the key and white at
    // the ink, so the AND clears the key and keeps the ink.
    SetTextColor(image.dc, kWhite);
    ASSERT_TRUE(BitBlt(image.dc, 0, 0, 4, 4, mask.dc, 0, 0, SRCAND));
    EXPECT_EQ(image.At(0, 0), kBlack);
    EXPECT_EQ(image.At(1, 1), ink);
    // Destination: the mask clears the picture's pixels, the picture is OR-ed in.
    MemDC dst(4, 4);
    dst.Fill(0, 0, 4, 4, back);
    // The colours are the other way round than for the picture, so the AND now keeps the
    // destination around the ink and clears it beneath.
    SetBkColor(dst.dc, kWhite);
    SetTextColor(dst.dc, kBlack);
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 4, 4, mask.dc, 0, 0, SRCAND));
    // Each pixel has one side black by now, so OR picks the other: back | 0 at (0, 0) and 0 | ink
    // at (1, 1).
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 4, 4, image.dc, 0, 0, SRCPAINT));
    EXPECT_EQ(dst.At(0, 0), back);
    EXPECT_EQ(dst.At(3, 3), back);
    EXPECT_EQ(dst.At(1, 1), ink);
    EXPECT_EQ(dst.At(2, 2), ink);
}

TEST(GdiBlit, MonochromeToColourUsesTextAndBackgroundColours)
{
    MemDC mono(2, 1, true);
    SetPixel(mono.dc, 0, 0, kBlack);
    MemDC dst(2, 1);
    // Two colours that are neither black nor white, so a plain copy of the bits would not pass.
    // The black pixel must take the first and the white one the second.
    SetTextColor(dst.dc, RGB(1, 2, 3));
    SetBkColor(dst.dc, RGB(4, 5, 6));
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 2, 1, mono.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(dst.At(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(dst.At(1, 0), RGB(4, 5, 6));
}

TEST(GdiBlit, OntoItselfOverlapping)
{
    MemDC m(4, 1);
    const COLORREF c[4] = {RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0)};
    for (int x = 0; x < 4; ++x)
        SetPixel(m.dc, x, 0, c[x]);
    // Moves columns 0 to 2 onto 1 to 3. A copy that ran left to right without a buffer would read
    // pixels it had just overwritten and spread c[0] over the whole row.
    ASSERT_TRUE(BitBlt(m.dc, 1, 0, 3, 1, m.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(m.At(0, 0), c[0]);
    EXPECT_EQ(m.At(1, 0), c[0]);
    EXPECT_EQ(m.At(2, 0), c[1]);
    EXPECT_EQ(m.At(3, 0), c[2]);
}

TEST(GdiBlit, StretchDoublesAndMirrors)
{
    MemDC src(2, 2);
    SetPixel(src.dc, 0, 0, RGB(255, 0, 0));
    SetPixel(src.dc, 1, 0, RGB(0, 255, 0));
    SetPixel(src.dc, 0, 1, RGB(0, 0, 255));
    SetPixel(src.dc, 1, 1, kBlack);
    MemDC dst(4, 4);
    // Each source pixel becomes a 2x2 block: (2, 0) comes from source (1, 0), and (0, 3) from (0,
    // 1).
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(dst.At(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(dst.At(2, 0), RGB(0, 255, 0));
    EXPECT_EQ(dst.At(0, 3), RGB(0, 0, 255));
    EXPECT_EQ(dst.At(3, 3), kBlack);
    // A negative destination width mirrors left to right.
    MemDC mir(2, 2);
    // Starts at x = 2 and runs left over columns 1 and 0, so source column 0 lands in column 1.
    ASSERT_TRUE(StretchBlt(mir.dc, 2, 0, -2, 2, src.dc, 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(mir.At(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(mir.At(1, 0), RGB(255, 0, 0));
}

TEST(GdiBlit, PatBltUsesTheSelectedBrush)
{
    MemDC m(4, 4);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(m.dc, red);
    ASSERT_TRUE(PatBlt(m.dc, 1, 1, 2, 2, PATCOPY));
    EXPECT_EQ(m.At(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(m.At(3, 3), kWhite);
    // XORs with the red brush: the red square becomes black, and white becomes (0, 255, 255).
    ASSERT_TRUE(PatBlt(m.dc, 0, 0, 4, 4, PATINVERT));
    EXPECT_EQ(m.At(1, 1), kBlack);
    EXPECT_EQ(m.At(0, 0), RGB(0, 255, 255));
    // The brush leaves the DC before it is deleted.
    SelectObject(m.dc, old);
    DeleteObject(red);
}

// ---- Objects -----------------------------------------------------------------

TEST(GdiObject, SelectObjectReturnsThePrevious)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen1 = CreatePen(PS_SOLID, 1, RGB(1, 1, 1));
    HPEN pen2 = CreatePen(PS_DOT, 1, RGB(2, 2, 2));
    // A new DC starts with the stock black pen, and below with the stock white brush and system
    // font. Each SelectObject returns what the call before it put in.
    EXPECT_EQ(SelectObject(dc, pen1), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, pen2), pen1);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen2);
    HBRUSH brush = CreateSolidBrush(RGB(3, 3, 3));
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FONT)), GetStockObject(SYSTEM_FONT));
    // A fresh memory DC holds a 1x1 monochrome bitmap.
    HBITMAP bmp = CreateBitmap(3, 3, 1, 32, nullptr);
    HGDIOBJ first = SelectObject(dc, bmp);
    ASSERT_NE(first, nullptr);
    BITMAP bm{};
    GetObject(first, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // Putting the first bitmap back returns ours, which is then free of the DC.
    EXPECT_EQ(SelectObject(dc, first), bmp);
    // pen2 and the brush are still selected here, so the DC goes before they are deleted.
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(pen1));
    EXPECT_TRUE(DeleteObject(pen2));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(bmp));
}

TEST(GdiObject, StaleAndSelectedHandles)
{
    HBRUSH b = CreateSolidBrush(RGB(9, 9, 9));
    EXPECT_TRUE(DeleteObject(b));
    // The first call ended the handle. From then on deleting it fails, reading it gives 0 bytes,
    // and it is not accepted as a DC either.
    EXPECT_FALSE(DeleteObject(b));
    LOGBRUSH lb{};
    EXPECT_EQ(GetObject(b, sizeof lb, &lb), 0);
    EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(b)));

    // Deleting an object still selected is safe: the DC keeps drawing with it.
    MemDC m(2, 2);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(m.dc, red);
    EXPECT_TRUE(DeleteObject(red));
    // The handle is gone, yet the DC fills with the red brush until another one is selected.
    EXPECT_TRUE(PatBlt(m.dc, 0, 0, 2, 2, PATCOPY));
    EXPECT_EQ(m.At(0, 0), RGB(255, 0, 0));
    SelectObject(m.dc, GetStockObject(WHITE_BRUSH));

    // A bitmap lives in one memory DC at a time.
    HDC other = CreateCompatibleDC(nullptr);
    // m still holds the bitmap, so the second DC refuses it and returns null.
    EXPECT_EQ(SelectObject(other, m.bmp), nullptr);
    DeleteDC(other);
    // Stock objects survive DeleteObject.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), static_cast<DWORD>(OBJ_PEN));
}

TEST(GdiObject, GetObjectRoundTrips)
{
    HPEN pen = CreatePen(PS_DASH, 3, RGB(1, 2, 3));
    LOGPEN lp{};
    ASSERT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
    // The pen width is in the x member of a POINT.
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));

    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    LOGBRUSH lb{};
    ASSERT_EQ(GetObject(brush, sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(lb.lbColor, RGB(4, 5, 6));

    const BYTE bits[] = {0xA0, 0x00, 0x50, 0x00};  // 4x2 monochrome, rows word aligned
    HBITMAP mono = CreateBitmap(4, 2, 1, 1, bits);
    BITMAP bm{};
    ASSERT_EQ(GetObject(mono, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmHeight, 2);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(bm.bmPlanes, 1);
    // Four pixels need half a byte, but rows are padded to a multiple of two bytes.
    EXPECT_EQ(bm.bmWidthBytes, 2);
    // With a null buffer GetObject only tells the size it would need.
    EXPECT_EQ(GetObject(mono, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
    BYTE back[4] = {};
    ASSERT_EQ(GetBitmapBits(mono, sizeof back, back), 4);
    EXPECT_EQ(back[0], 0xA0);
    EXPECT_EQ(back[2], 0x50);

    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, mono);
    // The high bit of a byte is the leftmost pixel, and a set bit is white: 0xA0 starts with bits
    // 1, 0, and 0x50 in the second row with 0, 1.
    EXPECT_EQ(GetPixel(dc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(dc, 1, 0), kBlack);
    EXPECT_EQ(GetPixel(dc, 1, 1), kWhite);
    // A bitmap compatible with a DC holding a monochrome bitmap is monochrome.
    HBITMAP compat = CreateCompatibleBitmap(dc, 5, 5);
    GetObject(compat, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // Takes the monochrome bitmap out of the DC, so that it can be deleted with the rest below.
    SelectObject(dc, old);
    DeleteDC(dc);
    // The casts give the list a single element type, without which the loop would not compile.
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(brush), static_cast<HGDIOBJ>(mono),
                      static_cast<HGDIOBJ>(compat)})
        DeleteObject(o);
}

TEST(GdiObject, DeviceCaps)
{
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
    EXPECT_GT(GetDeviceCaps(screen, HORZRES), 0);
    EXPECT_GT(GetDeviceCaps(screen, VERTRES), 0);
    // Screen-compatible bitmaps are colour bitmaps.
    HBITMAP b = CreateCompatibleBitmap(screen, 3, 3);
    BITMAP bm{};
    GetObject(b, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    DeleteObject(b);
    // A DC from GetDC is given back with ReleaseDC, while those from CreateCompatibleDC are
    // deleted.
    ReleaseDC(nullptr, screen);
}

// ---- Shapes, lines, pixels -------------------------------------------------------

TEST(GdiDraw, RectangleCoverage)
{
    MemDC m(10, 10);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(m.dc, red);
    // The outline comes from the DC's default black pen, one pixel wide, and the inside from the
    // red brush.
    ASSERT_TRUE(Rectangle(m.dc, 1, 1, 6, 6));
    EXPECT_EQ(m.At(1, 1), kBlack);  // outline
    EXPECT_EQ(m.At(5, 5), kBlack);  // outline ends at right - 1
    EXPECT_EQ(m.At(6, 6), kWhite);
    EXPECT_EQ(m.At(3, 3), RGB(255, 0, 0));
    // Without a pen the fill stops one pixel short of right and bottom.
    HGDIOBJ oldPen = SelectObject(m.dc, GetStockObject(NULL_PEN));
    // Wipes the first rectangle. Fill uses neither the selected pen nor the selected brush, so
    // both may stay in place.
    m.Fill(0, 0, 10, 10, kWhite);
    ASSERT_TRUE(Rectangle(m.dc, 1, 1, 6, 6));
    EXPECT_EQ(m.At(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(m.At(4, 4), RGB(255, 0, 0));
    // With the null pen the fill covers 1 to 4, where the outline took up 5 before.
    EXPECT_EQ(m.At(5, 5), kWhite);
    SelectObject(m.dc, oldPen);
    SelectObject(m.dc, oldBrush);
    DeleteObject(red);
}

TEST(GdiDraw, LinesLeaveOutTheLastPoint)
{
    MemDC m(10, 3);
    MoveToEx(m.dc, 1, 1, nullptr);
    ASSERT_TRUE(LineTo(m.dc, 6, 1));
    EXPECT_EQ(m.At(1, 1), kBlack);
    EXPECT_EQ(m.At(5, 1), kBlack);
    EXPECT_EQ(m.At(6, 1), kWhite);
    POINT p{};
    GetCurrentPositionEx(m.dc, &p);
    // The current position moves to the end point although that pixel is not drawn. A following
    // LineTo starts there and paints it, so joined lines have no gap and no pixel drawn twice.
    EXPECT_EQ(p.x, 6);
}

TEST(GdiDraw, DottedPenAlternatesAndFillsGapsWhenOpaque)
{
    MemDC m(8, 2);
    HPEN dot = CreatePen(PS_DOT, 1, kBlack);
    HGDIOBJ old = SelectObject(m.dc, dot);
    // Transparent mode leaves the gaps between dots as they were, here green from the fill.
    SetBkMode(m.dc, TRANSPARENT);
    m.Fill(0, 0, 8, 2, RGB(0, 255, 0));
    MoveToEx(m.dc, 0, 0, nullptr);
    LineTo(m.dc, 8, 0);
    EXPECT_EQ(m.At(0, 0), kBlack);
    EXPECT_EQ(m.At(1, 0), RGB(0, 255, 0));
    EXPECT_EQ(m.At(2, 0), kBlack);
    // In OPAQUE mode the gaps are painted in the background colour. The second line lies in row 1,
    // clear of the first.
    SetBkMode(m.dc, OPAQUE);
    SetBkColor(m.dc, RGB(0, 0, 255));
    MoveToEx(m.dc, 0, 1, nullptr);
    LineTo(m.dc, 8, 1);
    EXPECT_EQ(m.At(0, 1), kBlack);
    EXPECT_EQ(m.At(1, 1), RGB(0, 0, 255));
    SelectObject(m.dc, old);
    DeleteObject(dot);
}

TEST(GdiDraw, PixelsAndFocusRect)
{
    MemDC m(6, 6);
    // SetPixel returns the colour it really stored, which on a 32-bit bitmap is the one asked for.
    EXPECT_EQ(SetPixel(m.dc, 2, 2, RGB(7, 8, 9)), RGB(7, 8, 9));
    EXPECT_EQ(GetPixel(m.dc, 2, 2), RGB(7, 8, 9));
    // Columns run from 0 to 5, so 6 is the first one outside.
    EXPECT_EQ(GetPixel(m.dc, 6, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(m.dc, -1, 0), CLR_INVALID);

    MemDC f(6, 6);
    RECT r{0, 0, 6, 6};
    // Inverts every other pixel along the border: (0, 0) turns black and (1, 0) stays white.
    // Inverting the same pixels again brings the old colours back.
    ASSERT_TRUE(DrawFocusRect(f.dc, &r));
    EXPECT_EQ(f.At(0, 0), kBlack);
    EXPECT_EQ(f.At(1, 0), kWhite);
    EXPECT_EQ(f.At(2, 2), kWhite);  // the inside is untouched
    ASSERT_TRUE(DrawFocusRect(f.dc, &r));
    EXPECT_EQ(f.At(0, 0), kWhite);  // drawn twice, it is gone
}

TEST(GdiDraw, DrawEdgeRaisedColours)
{
    MemDC m(6, 6);
    RECT r{0, 0, 6, 6};
    // A raised edge is two lines thick: the outer one lies at 0 and 5, the inner one at 1 and 4.
    // BF_ADJUST then shrinks the rectangle to what is left inside, so left goes from 0 to 2 and
    // bottom from 6 to 4.
    ASSERT_TRUE(DrawEdge(m.dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST));
    EXPECT_EQ(m.At(0, 0), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(m.At(5, 5), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(m.At(1, 1), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(m.At(4, 4), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.bottom, 4);
}

// ---- Clipping and coordinates --------------------------------------------------

TEST(GdiClip, ClipRectsAndSaveRestore)
{
    MemDC m(10, 10);
    RECT box{};
    // With no clip region set, the clip box is the whole bitmap.
    EXPECT_EQ(GetClipBox(m.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 10);

    const int saved = SaveDC(m.dc);
    ASSERT_GT(saved, 0);
    EXPECT_EQ(IntersectClipRect(m.dc, 2, 2, 5, 5), SIMPLEREGION);
    // Cutting the corner pixel (2, 2) out of the 3x3 square leaves an L shape, which is no longer
    // a single rectangle.
    EXPECT_EQ(ExcludeClipRect(m.dc, 2, 2, 3, 3), COMPLEXREGION);
    SetTextColor(m.dc, RGB(1, 1, 1));
    m.Fill(0, 0, 10, 10, RGB(255, 0, 0));
    EXPECT_EQ(m.At(3, 3), RGB(255, 0, 0));
    EXPECT_EQ(m.At(2, 2), CLR_INVALID);  // pixels outside the clip cannot be read
    // The box still spans 2 to 5, because it is the bounding rectangle of the region and ignores
    // the missing corner.
    GetClipBox(m.dc, &box);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.right, 5);
    // -1 goes back to the latest saved state. That drops the clip region and the text colour set
    // since SaveDC, but not the pixels drawn, so the unclipped reads below show what the clipped
    // fill touched.
    ASSERT_TRUE(RestoreDC(m.dc, -1));
    EXPECT_EQ(GetTextColor(m.dc), kBlack);
    EXPECT_EQ(m.At(2, 2), kWhite);
    EXPECT_EQ(m.At(5, 5), kWhite);
    EXPECT_EQ(m.At(4, 4), RGB(255, 0, 0));
    m.Fill(0, 0, 10, 10, RGB(0, 255, 0));
    EXPECT_EQ(m.At(9, 9), RGB(0, 255, 0));

    HRGN rgn = CreateRectRgn(0, 0, 3, 3);
    EXPECT_EQ(SelectClipRgn(m.dc, rgn), SIMPLEREGION);
    DeleteObject(rgn);  // the DC keeps its own copy
    m.Fill(0, 0, 10, 10, kBlack);
    EXPECT_EQ(m.At(2, 2), kBlack);
    SelectClipRgn(m.dc, nullptr);
    // Outside the 3x3 region, so the black fill passed it by. The clip had to be removed before
    // this pixel could be read.
    EXPECT_EQ(m.At(3, 3), RGB(0, 255, 0));
    m.Fill(0, 0, 10, 10, kBlack);
    EXPECT_EQ(m.At(3, 3), kBlack);
}

TEST(GdiClip, ViewportAndWindowOrigins)
{
    MemDC m(10, 10);
    POINT old{};
    SetViewportOrgEx(m.dc, 3, 3, &old);
    EXPECT_EQ(old.x, 0);
    // The viewport origin is added to logical coordinates, so this paints device pixel (3, 3).
    m.Fill(0, 0, 1, 1, kBlack);
    EXPECT_EQ(m.At(0, 0), kBlack);  // GetPixel takes logical coordinates too
    SetViewportOrgEx(m.dc, 0, 0, nullptr);
    // With the origin back at 0, logical and device coordinates agree again and show where the
    // pixel really went.
    EXPECT_EQ(m.At(3, 3), kBlack);
    EXPECT_EQ(m.At(0, 0), kWhite);
    SetWindowOrgEx(m.dc, 2, 2, nullptr);
    // The window origin is subtracted: logical (2, 2) becomes device (0, 0).
    m.Fill(2, 2, 3, 3, RGB(255, 0, 0));
    SetWindowOrgEx(m.dc, 0, 0, nullptr);
    EXPECT_EQ(m.At(0, 0), RGB(255, 0, 0));
    // Returns the mode that was in force before, MM_TEXT by default.
    EXPECT_EQ(SetMapMode(m.dc, MM_ANISOTROPIC), MM_TEXT);
    EXPECT_EQ(GetMapMode(m.dc), MM_ANISOTROPIC);
}

TEST(GdiDraw, DrawStateDisabledBitmapIsEmbossed)
{
    // A black 2x2 square on white: disabled, it becomes highlight offset by
    // one pixel under the shadow colour.
    MemDC pic(4, 4);
    pic.Fill(0, 0, 2, 2, kBlack);
    // Takes the bitmap out of its DC, as a bitmap can be selected into just one at a time and
    // DrawState has to read it.
    SelectObject(pic.dc, pic.old);
    MemDC m(6, 6);
    m.Fill(0, 0, 6, 6, RGB(0, 0, 255));
    ASSERT_TRUE(
        DrawState(m.dc, nullptr, nullptr, reinterpret_cast<LPARAM>(pic.bmp), 0, 1, 1, 0, 0, DST_BITMAP | DSS_DISABLED));
    // Drawn at (1, 1), the shadow covers pixels 1 and 2 and the highlight 2 and 3. So (3, 3) shows
    // the highlight alone. The picture's white part is left out, and (4, 4) stays blue.
    EXPECT_EQ(m.At(1, 1), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(m.At(3, 3), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(m.At(4, 4), RGB(0, 0, 255));
    // Normal state copies the bitmap.
    ASSERT_TRUE(DrawState(m.dc, nullptr, nullptr, reinterpret_cast<LPARAM>(pic.bmp), 0, 1, 1, 0, 0, DST_BITMAP));
    EXPECT_EQ(m.At(1, 1), kBlack);
    // A plain copy includes the white part, and the 4x4 picture reaches from 1 to 4.
    EXPECT_EQ(m.At(4, 4), kWhite);
    // Restores the state the destructor expects, with bmp selected and old holding the DC's own
    // bitmap.
    pic.old = SelectObject(pic.dc, pic.bmp);
}

TEST(GdiThread, MemoryDCsWorkOnAWorkerThread)
{
    COLORREF seen = 0;
    int textHeight = 0;
    // The DC is created, used and deleted within the worker. Only the two results leave it by
    // reference, and they are read after join, so no lock is needed.
    std::thread worker([&] {
        MemDC m(40, 20);
        m.Fill(0, 0, 40, 20, RGB(5, 6, 7));
        seen = m.At(10, 10);
        RECT r{0, 0, 40, 20};
        textHeight = DrawText(m.dc, "中文", -1, &r, DT_SINGLELINE);
    });
    worker.join();
    EXPECT_EQ(seen, RGB(5, 6, 7));
    EXPECT_GT(textHeight, 0);
}

}  // namespace
