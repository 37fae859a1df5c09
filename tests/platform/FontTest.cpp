// Fonts, text metrics, DrawText layout and GBK text output.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/FontInfo.h"
#include "win32/Gdi.h"

namespace {

// Checks font creation, font enumeration, text measuring and DrawText by drawing into a memory
// bitmap and reading its pixels back. The fixture struct selects a white 32-bit bitmap and a font
// into a DC, and its measuring methods supply the expected widths and heights, so few checks
// depend on exact glyph sizes. Layout tests mostly use DT_CALCRECT, which changes the rectangle
// without drawing; placement and clipping tests draw and then look at the bounds of the ink.
// Chinese literals are passed with two bytes to a character.
struct TextDC {
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    HGDIOBJ oldBmp = nullptr;
    HFONT font = nullptr;
    HGDIOBJ oldFont = nullptr;
    int w, h;
    // The bitmap must be selected before Clear, which paints whatever bitmap the DC holds. The
    // negative default height asks for a character height of 12 pixels, and the transparent mode
    // keeps text from painting its background, so Ink sees glyphs alone.
    TextDC(int width, int height, const char *face = "宋体", int px = -12) : w(width), h(height)
    {
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateBitmap(w, h, 1, 32, nullptr);
        oldBmp = SelectObject(dc, bmp);
        Clear();
        font = CreateFont(px, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, face);
        oldFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
    }
    // The DC gets its first font and bitmap back before ours are deleted, so neither is still
    // selected when it goes.
    ~TextDC()
    {
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBmp);
        DeleteObject(font);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    void Clear()
    {
        RECT r{0, 0, w, h};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // Bounds of the non-white pixels; empty when nothing was drawn.
    RECT Ink() const
    {
        // Starts inside out, so the first pixel found sets all four sides. With no ink, left stays
        // at w and right at 0, which is why callers test left < right. Right and bottom are one
        // past the last pixel: ink in column 7 alone gives left 7, right 8.
        RECT r{w, h, 0, 0};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r;
    }
    int LineHeight() const
    {
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        return tm.tmHeight;
    }
    // Measures the bytes as they stand: an & counts as a character here, unlike in DrawText
    // without DT_NOPREFIX.
    int Width(const char *text) const
    {
        SIZE s{};
        GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &s);
        return s.cx;
    }
};

struct FaceCase {
    const char *face;
    const char *family;
};

class FontFace : public ::testing::TestWithParam<FaceCase> {};

// The requested face is only a wish; this checks the family that the font is really drawn with.
TEST_P(FontFace, MapsToAnInstalledFamily)
{
    HFONT f = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, GetParam().face);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(platform::ResolvedFontFamily(f), GetParam().family);
    DeleteObject(f);
}

// The lower-case "tahoma" shows that names match without case. The empty and the unknown name fall
// back to the same family as the Chinese faces.
INSTANTIATE_TEST_SUITE_P(Faces, FontFace,
                         ::testing::Values(FaceCase{"宋体", "WenQuanYi Micro Hei"},
                                           FaceCase{"新宋体", "WenQuanYi Micro Hei"},
                                           FaceCase{"黑体", "WenQuanYi Micro Hei"},
                                           FaceCase{"微软雅黑", "WenQuanYi Micro Hei"},
                                           FaceCase{"", "WenQuanYi Micro Hei"}, FaceCase{"tahoma", "DejaVu Sans"},
                                           FaceCase{"MS Sans Serif", "DejaVu Sans"}, FaceCase{"Arial", "DejaVu Sans"},
                                           FaceCase{"No Such Face", "WenQuanYi Micro Hei"}));

TEST(Font, LogFontRoundTripAndHeights)
{
    LOGFONT lf{};
    lf.lfHeight = -12;
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    lf.lfCharSet = GB2312_CHARSET;
    std::strcpy(lf.lfFaceName, "宋体");
    HFONT f = CreateFontIndirect(&lf);
    LOGFONT back{};
    // GetObject returns the number of bytes it filled in, so a full LOGFONT gives its own size.
    ASSERT_EQ(GetObject(f, sizeof back, &back), static_cast<int>(sizeof back));
    EXPECT_EQ(back.lfHeight, -12);
    EXPECT_EQ(back.lfWeight, FW_BOLD);
    EXPECT_EQ(back.lfItalic, 1);
    EXPECT_STREQ(back.lfFaceName, "宋体");

    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, f);
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GE(tm.tmHeight, 12);  // character height 12 plus internal leading
    // A negative lfHeight sets the cell height less the internal leading. A cell of 15, for
    // instance, would have a leading of 3.
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 12);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_EQ(tm.tmCharSet, GB2312_CHARSET);
    EXPECT_EQ(GetTextCharset(dc), static_cast<UINT>(GB2312_CHARSET));
    char face[LF_FACESIZE] = {};
    GetTextFace(dc, sizeof face, face);
    // The DC reports the face that was asked for, not the installed family standing in for it.
    EXPECT_STREQ(face, "宋体");

    // A positive height asks for the cell height.
    HFONT cell = CreateFont(20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "宋体");
    SelectObject(dc, cell);
    GetTextMetrics(dc, &tm);
    // One pixel of tolerance, as the scaled font need not hit the cell height exactly.
    EXPECT_NEAR(tm.tmHeight, 20, 1);
    // Puts the DC's first font back, so both created fonts are free to be deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(f);
    DeleteObject(cell);
}

TEST(Font, StockFontsAndEnumeration)
{
    LOGFONT lf{};
    ASSERT_GT(GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf), 0);
    EXPECT_LT(lf.lfHeight, 0);
    EXPECT_STREQ(lf.lfFaceName, "宋体");

    // Carries the results of one enumeration. The procedure gets its address through the LPARAM; a
    // stopAfter of 0 means no limit.
    struct Seen {
        int count = 0;
        bool tahoma = false, song = false, wqy = false;
        int stopAfter = 0;
    } seen;
    // Captures nothing, which lets the lambda convert to the plain function pointer the API takes.
    // All its state therefore comes in through lp.
    auto proc = [](const LOGFONTA *f, const TEXTMETRICA *, DWORD type, LPARAM lp) -> int {
        auto *s = reinterpret_cast<Seen *>(lp);
        ++s->count;
        EXPECT_EQ(type, static_cast<DWORD>(TRUETYPE_FONTTYPE));
        // elfLogFont is the first member of ENUMLOGFONTEX, so the LOGFONT pointer also points to
        // the larger structure.
        const auto *elf = reinterpret_cast<const ENUMLOGFONTEX *>(f);
        if (std::strcmp(f->lfFaceName, "Tahoma") == 0)
            s->tahoma = true;
        if (std::strcmp(f->lfFaceName, "宋体") == 0) {
            s->song = true;
            EXPECT_EQ(elf->elfLogFont.lfCharSet, GB2312_CHARSET);
        }
        if (std::strcmp(f->lfFaceName, "WenQuanYi Micro Hei") == 0)
            s->wqy = true;
        // Nonzero asks for the next font. With stopAfter 2 the first call returns 1 < 2, true, and
        // the second 2 < 2, false.
        return s->stopAfter == 0 || s->count < s->stopAfter;
    };
    HDC screen = GetDC(nullptr);
    // The zeroed face name together with DEFAULT_CHARSET asks for every family.
    LOGFONT all{};
    all.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesEx(screen, &all, proc, reinterpret_cast<LPARAM>(&seen), 0);
    EXPECT_TRUE(seen.tahoma);
    EXPECT_TRUE(seen.song);
    EXPECT_TRUE(seen.wqy);
    // A named family only, compared without case.
    Seen one;
    std::strcpy(all.lfFaceName, "TAHOMA");
    EnumFontFamiliesEx(screen, &all, proc, reinterpret_cast<LPARAM>(&one), 0);
    EXPECT_EQ(one.count, 1);
    // The procedure's 0 stops the enumeration.
    Seen stop;
    stop.stopAfter = 2;
    // The enumeration returns the procedure's last result, here the 0 that stopped it.
    EXPECT_EQ(EnumFontFamilies(screen, nullptr, proc, reinterpret_cast<LPARAM>(&stop)), 0);
    EXPECT_EQ(stop.count, 2);
    ReleaseDC(nullptr, screen);
}

TEST(Text, GbkTextRendersWithTheCjkFont)
{
    TextDC t(80, 30);
    SIZE one{}, two{};
    // Lengths are in bytes: 2 for one character, 4 for two.
    GetTextExtentPoint32(t.dc, "中", 2, &one);
    GetTextExtentPoint32(t.dc, "中文", 4, &two);
    EXPECT_GE(one.cx, 10);
    EXPECT_EQ(two.cx, 2 * one.cx);
    ASSERT_TRUE(TextOut(t.dc, 5, 5, "中文", 4));
    const RECT ink = t.Ink();
    EXPECT_LT(ink.left, ink.right) << "nothing drawn";
    EXPECT_GE(ink.left, 5);
    // The text starts at x = 5; the extra 1 allows the last glyph to reach a pixel past its
    // measured width.
    EXPECT_LE(ink.right, 5 + two.cx + 1);
    EXPECT_GE(ink.top, 5);
}

TEST(Text, OpaqueBackgroundAndTextColour)
{
    TextDC t(60, 30);
    SetBkMode(t.dc, OPAQUE);
    SetBkColor(t.dc, RGB(0, 0, 255));
    SetTextColor(t.dc, RGB(255, 0, 0));
    TextOut(t.dc, 0, 0, "WW", 2);
    // In OPAQUE mode the whole text cell is filled first, so its corner is blue although no stroke
    // of the W gets there.
    EXPECT_EQ(GetPixel(t.dc, 0, 0), RGB(0, 0, 255));
    bool red = false;
    // Looks for one pixel of the pure text colour; blended pixels at the edges of strokes do not
    // count.
    for (int y = 0; y < 20 && !red; ++y)
        for (int x = 0; x < t.Width("WW"); ++x)
            if (GetPixel(t.dc, x, y) == RGB(255, 0, 0))
                red = true;
    EXPECT_TRUE(red);
    // The background ends with the text extent, so two pixels further right the bitmap is still
    // white.
    EXPECT_EQ(GetPixel(t.dc, t.Width("WW") + 2, 2), RGB(255, 255, 255));
}

TEST(DrawTextLayout, CalcRectSingleLine)
{
    TextDC t(10, 10);
    RECT r{10, 20, 10, 20};
    // DT_CALCRECT draws nothing, so a 10x10 bitmap will do. The rectangle starts away from the
    // origin to show that left and top stay put and only right and bottom move.
    const int h = DrawText(t.dc, "Hello 世界", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(h, t.LineHeight());
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.right - r.left, t.Width("Hello 世界"));
    EXPECT_EQ(r.bottom - r.top, t.LineHeight());
}

TEST(DrawTextLayout, CalcRectCountsLinesAndPrefixes)
{
    TextDC t(10, 10);
    RECT r{0, 0, 1000, 0};
    // "\n" and "\r\n" each end one line, giving "ab", "cdef" and "g". The width of 1000 shrinks to
    // that of the widest line.
    EXPECT_EQ(DrawText(t.dc, "ab\ncdef\r\ng", -1, &r, DT_CALCRECT), 3 * t.LineHeight());
    EXPECT_EQ(r.right, t.Width("cdef"));
    // & marks the accelerator and is not drawn, && is one &.
    RECT p{0, 0, 1000, 0};
    DrawText(t.dc, "&File", -1, &p, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(p.right, t.Width("File"));
    RECT q{0, 0, 1000, 0};
    DrawText(t.dc, "&File", -1, &q, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(q.right, t.Width("&File"));
    RECT d{0, 0, 1000, 0};
    DrawText(t.dc, "a&&b", -1, &d, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(d.right, t.Width("a&b"));
}

TEST(DrawTextLayout, WordBreakAtSpacesAndGbkCharacters)
{
    TextDC t(10, 10);
    const int lh = t.LineHeight();
    // Spaces: "aaa bbb ccc" in the width of "aaa bbb" gives two lines.
    RECT r{0, 0, t.Width("aaa bbb") + 1, 0};
    EXPECT_EQ(DrawText(t.dc, "aaa bbb ccc", -1, &r, DT_CALCRECT | DT_WORDBREAK), 2 * lh);
    EXPECT_LE(r.right, t.Width("aaa bbb") + 1);
    // Ten Chinese characters without spaces, three to a line: four lines.
    const int cw = t.Width("中");
    // Half a character to spare is too little for a fourth, so the ten break as 3, 3, 3 and 1.
    RECT c{0, 0, 3 * cw + cw / 2, 0};
    EXPECT_EQ(DrawText(t.dc, "一二三四五六七八九十", -1, &c, DT_CALCRECT | DT_WORDBREAK), 4 * lh);
    EXPECT_EQ(c.right, 3 * cw);
    // Without DT_WORDBREAK the text stays on one line.
    RECT s{0, 0, 3 * cw, 0};
    EXPECT_EQ(DrawText(t.dc, "一二三四五六七八九十", -1, &s, DT_CALCRECT), lh);
    // Without wrapping the rectangle grows past the width it came with, from 3 to 10 characters.
    EXPECT_EQ(s.right, 10 * cw);
}

TEST(DrawTextLayout, EndEllipsisFitsTheRectangle)
{
    TextDC t(200, 30);
    // Half the full width, so the text cannot fit and has to be shortened.
    const int width = t.Width("abcdefghij") / 2;
    RECT r{0, 0, width, 20};
    DrawText(t.dc, "abcdefghij", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_LE(r.right, width);
    EXPECT_GT(r.right, 0);
    // Drawn, nothing lands right of the rectangle.
    RECT d{0, 0, width, 20};
    DrawText(t.dc, "abcdefghij", -1, &d, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_LE(t.Ink().right, width);
}

TEST(DrawTextLayout, CentredPlacement)
{
    TextDC t(100, 40);
    SetTextColor(t.dc, RGB(0, 0, 0));
    RECT r{0, 0, 100, 40};
    const int ret = DrawText(t.dc, "中中", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    const int lh = t.LineHeight();
    // With DT_VCENTER the result is the distance from the rectangle's top to the bottom of the
    // text, not the line height. A line height of 16 would give 12 + 16 = 28.
    EXPECT_EQ(ret, (40 - lh) / 2 + lh);
    const RECT ink = t.Ink();
    ASSERT_LT(ink.left, ink.right);
    const int w = t.Width("中中");
    // Glyphs need not fill their cells evenly, so the middle of the ink may lie a little off 50.
    EXPECT_NEAR(ink.left + (ink.right - ink.left) / 2.0, 50, 2.5);
    EXPECT_GE(ink.left, (100 - w) / 2 - 1);
    EXPECT_GE(ink.top, (40 - lh) / 2);
    EXPECT_LE(ink.bottom, (40 - lh) / 2 + lh);
    // Right alignment and bottom placement.
    t.Clear();
    // The bitmap had to be cleared first, or the centred text would still count towards the ink
    // bounds.
    DrawText(t.dc, "中", -1, &r, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    const RECT ink2 = t.Ink();
    EXPECT_LE(ink2.right, 100);
    EXPECT_GE(ink2.left, 100 - t.Width("中") - 1);
    EXPECT_GE(ink2.top, 40 - lh);
}

TEST(DrawTextLayout, ClipsUnlessNoClip)
{
    TextDC t(100, 30);
    RECT r{0, 0, 8, 30};
    DrawText(t.dc, "WWWW", -1, &r, DT_SINGLELINE);
    EXPECT_LE(t.Ink().right, 8);
    t.Clear();
    DrawText(t.dc, "WWWW", -1, &r, DT_SINGLELINE | DT_NOCLIP);
    // The same text and rectangle now run past column 8, so it was the clipping that held the
    // first drawing back.
    EXPECT_GT(t.Ink().right, 8);
}

}  // namespace
