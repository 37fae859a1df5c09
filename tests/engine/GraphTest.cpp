// Drawing into an off-screen graph, checked pixel by pixel.
#include <gtest/gtest.h>

#include "Ostrel/ZArea.h"
#include "Ostrel/ZFile.h"
#include "Ostrel/ZFont.h"
#include "Ostrel/ZGraph.h"
#include "platform/ImageCodec.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the 16-bit drawing code by painting into small sprites in memory and comparing single
// pixels or whole rows. The packing of colours is tested first, since later expectations are built
// from rgb() and these constants. The graph tests pass a null window to Init and draw on the back
// screen alone. The loading tests write their own picture files, load them by name and delete them
// afterwards. The area test at the end needs no graph; it counts the pixels covered by sets of
// rectangles.
constexpr WORD kRed = rgb(255, 0, 0);
constexpr WORD kGreen = rgb(0, 255, 0);
constexpr WORD kBlue = rgb(0, 0, 255);
constexpr WORD kWhite = rgb(255, 255, 255);

TEST(Color, Packs565)
{
    // Packing drops low bits and does not round: 99, 101, 123 become 99 >> 3 = 12, 101 >> 2 = 25
    // and 123 >> 3 = 15, which is 0x632F. For the same reason 7, 3, 7 is black, while 8, 4, 8 is
    // the first step above it in each channel.
    struct {
        int r, g, b;
        WORD packed;
    } cases[] = {
        {255, 0, 255, 0xF81F},  {255, 255, 255, 0xFFFF}, {0, 0, 0, 0x0000}, {255, 251, 255, 0xFFDF},
        {99, 101, 123, 0x632F}, {7, 3, 7, 0x0000},       {8, 4, 8, 0x0821}, {0, 255, 0, 0x07E0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rgb(c.r, c.g, c.b), c.packed) << c.r << "," << c.g << "," << c.b;
    // A full channel has to widen to 255 and not to 31 * 8 = 248, while the lowest red step gives
    // 8.
    EXPECT_EQ(ZColorR(0xF800), 255);
    EXPECT_EQ(ZColorG(0x07E0), 255);
    EXPECT_EQ(ZColorB(0x001F), 255);
    EXPECT_EQ(ZColorR(0x0800), 8);
    EXPECT_EQ(ZColor16(0xFFFFFFFF), 0xFFFF);  // 32-bit white stays white
    EXPECT_EQ(ZCOLOR_KEY_DEFAULT, 0xF81F);
}

// A 4 x 2 picture: row 0 red, green, key, blue; row 1 white.
ZSprite MakeSource()
{
    ZSprite s(4, 2);
    // The magenta pixel is stored as an ordinary colour. It turns see-through only after a test
    // sets a key on the sprite.
    const WORD row0[] = {kRed, kGreen, ZCOLOR_KEY_DEFAULT, kBlue};
    for (int x = 0; x < 4; ++x) {
        s.SetPixel(x, 0, row0[x]);
        s.SetPixel(x, 1, kWhite);
    }
    return s;
}

// Reads a row back through GetPixel, one entry for each column, so that a comparison checks the
// width as well as the colours.
std::vector<WORD> Row(const ZSprite &s, int y)
{
    std::vector<WORD> out;
    for (int x = 0; x < s.GetWidth(); ++x)
        out.push_back(s.GetPixel(x, y));
    return out;
}

TEST(Sprite, DrawCopiesAndCutsToTheTarget)
{
    ZSprite src = MakeSource();
    // The target is never cleared, so the zeros expected around the picture also require a new
    // sprite to start out black.
    ZSprite dst(6, 3);
    src.Draw(&dst, 1, 1);
    EXPECT_EQ(Row(dst, 0), (std::vector<WORD>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Row(dst, 1), (std::vector<WORD>{0, kRed, kGreen, ZCOLOR_KEY_DEFAULT, kBlue, 0}));
    EXPECT_EQ(Row(dst, 2), (std::vector<WORD>{0, kWhite, kWhite, kWhite, kWhite, 0}));
    // Partly outside on every side: only the overlap is written.
    ZSprite small(2, 1);
    // At x = -1 source column 0 falls off the left and column 3 off the right; targets 0 and 1
    // take source columns 1 and 2.
    src.Draw(&small, -1, 0);
    EXPECT_EQ(Row(small, 0), (std::vector<WORD>{kGreen, ZCOLOR_KEY_DEFAULT}));
    // One up and one to the right: white source row 1 lands on target row 0, starting at x = 1.
    // The green at x = 0 is left over from the call before.
    src.Draw(&small, 1, -1);
    EXPECT_EQ(Row(small, 0), (std::vector<WORD>{kGreen, kWhite}));
    src.Draw(&small, 100, 100);  // nothing, no fault
    src.Draw(nullptr, 0, 0);
}

TEST(Sprite, ColorKeyFromPixelOrOff)
{
    ZSprite src = MakeSource();
    ZSprite dst(4, 1);
    // Row 0 of the source holds no white, so a white pixel in the result can only be one that was
    // skipped.
    dst.Clear(kWhite);
    src.Draw_ck(&dst, 0, 0);  // no key yet: all copied
    EXPECT_EQ(Row(dst, 0), Row(src, 0));
    dst.Clear(kWhite);
    src.SetColorKey(ZCOLOR_KEY_DEFAULT);
    src.Draw_ck(&dst, 0, 0);
    EXPECT_EQ(Row(dst, 0), (std::vector<WORD>{kRed, kGreen, kWhite, kBlue}));
    dst.Clear(kWhite);
    // The key is now the colour found at (1, 0), green, and it replaces the magenta one. Green
    // becomes the hole and magenta is copied like any other colour.
    ASSERT_TRUE(src.SetColorKeyFromPixel(1, 0));
    EXPECT_EQ(src.GetColorKey(), kGreen);
    src.Draw_ck(&dst, 0, 0);
    EXPECT_EQ(Row(dst, 0), (std::vector<WORD>{kRed, kWhite, ZCOLOR_KEY_DEFAULT, kBlue}));
    // The position is outside the 4 x 2 picture, so there is no pixel to take a key from.
    EXPECT_FALSE(src.SetColorKeyFromPixel(9, 9));
    src.DisableColorKey();
    dst.Clear(kWhite);
    src.Draw_ck(&dst, 0, 0);
    EXPECT_EQ(Row(dst, 0), Row(src, 0));
}

TEST(Sprite, SourceRectangleAndFrames)
{
    ZSprite src = MakeSource();
    ZSprite dst(3, 2);
    // Right and bottom are exclusive: columns 1 to 3 are two pixels wide and rows 0 to 1 are one
    // high.
    src.SetSrcRect(1, 0, 3, 1);  // green, key
    EXPECT_EQ(src.GetSrcWidth(), 2);
    EXPECT_EQ(src.GetSrcHeight(), 1);
    src.Draw(&dst, 1, 1);
    EXPECT_EQ(Row(dst, 1), (std::vector<WORD>{0, kGreen, ZCOLOR_KEY_DEFAULT}));
    EXPECT_EQ(Row(dst, 0), (std::vector<WORD>{0, 0, 0}));
    // Frames of a strip of four: frame 3 is the blue column.
    dst.Clear(0);
    // The picture is 4 wide, so one of four frames is 4 / 4 = 1 pixel and frame 3 starts at x = 3.
    // It keeps the full height, hence the white pixel in row 1.
    src.SetFrame(3, 4);
    src.Draw(&dst, 0, 0);
    EXPECT_EQ(Row(dst, 0), (std::vector<WORD>{kBlue, 0, 0}));
    EXPECT_EQ(Row(dst, 1), (std::vector<WORD>{kWhite, 0, 0}));
    // Cut to a width.
    dst.Clear(0);
    // Null selects the whole picture again. Without it the single column of frame 3 would still be
    // the source.
    src.SetSrcRect(nullptr);
    src.Draw_cut(&dst, 0, 0, 2, false);
    EXPECT_EQ(Row(dst, 0), (std::vector<WORD>{kRed, kGreen, 0}));
    // A rectangle beyond the picture is cut to it.
    src.SetSrcRect(2, 0, 50, 50);
    // Columns 2 to 4 and rows 0 to 2 remain, which makes 2 x 2.
    EXPECT_EQ(src.GetSrcWidth(), 2);
    EXPECT_EQ(src.GetSrcHeight(), 2);
}

TEST(Sprite, AlphaBlending)
{
    ZSprite src(2, 1, true);
    src.SetPixel(0, 0, 0xFFFF);
    src.SetPixel(1, 0, 0xFFFF);
    // Both pixels are white and differ in alpha only, so the result shows what the alpha channel
    // does by itself.
    src.GetAlphaBits()[0] = 255;
    src.GetAlphaBits()[1] = 0;
    ZSprite dst(3, 1);
    dst.Clear(0);
    src.Draw_alpha(&dst, 0, 0);
    EXPECT_EQ(Row(dst, 0), (std::vector<WORD>{0xFFFF, 0, 0}));
    // Half of full white over black: each channel rounds to its half.
    dst.Clear(0);
    // The constant alpha works on top of the pixel's own: 255 with 128 gives half, and 0 stays
    // invisible whatever the constant is.
    src.Draw_alpha(&dst, 0, 0, 128);
    // Adding 127 before dividing by 255 rounds to the nearest step: (31 * 128 + 127) / 255 = 16
    // for red and blue, (63 * 128 + 127) / 255 = 32 for green, packed as 0x8410.
    const WORD half = static_cast<WORD>((((31 * 128 + 127) / 255) << 11) | (((63 * 128 + 127) / 255) << 5) |
                                        ((31 * 128 + 127) / 255));
    EXPECT_EQ(dst.GetPixel(0, 0), half);
    EXPECT_EQ(dst.GetPixel(1, 0), 0);
    // Without an alpha channel the constant alpha alone; key pixels skipped.
    ZSprite plain(2, 1);
    plain.SetPixel(0, 0, 0xFFFF);
    plain.SetPixel(1, 0, ZCOLOR_KEY_DEFAULT);
    plain.SetColorKey(ZCOLOR_KEY_DEFAULT);
    dst.Clear(0);
    plain.Draw_alpha(&dst, 0, 0, 128);
    EXPECT_EQ(Row(dst, 0), (std::vector<WORD>{half, 0, 0}));
    // The target is not cleared before this call. Alpha 0 must leave the half tone as it is,
    // neither blending again nor copying.
    plain.Draw_alpha(&dst, 0, 0, 0);
    EXPECT_EQ(dst.GetPixel(0, 0), half);
    // Clear_alpha blends a colour the same way.
    dst.Clear(0);
    // The rectangle from 1 to 5 is cut to the 3 x 1 sprite, and x = 0 lies outside it and stays
    // black.
    dst.Clear_alpha(1, 0, 5, 5, 0xFFFF, 128);
    EXPECT_EQ(Row(dst, 0), (std::vector<WORD>{0, half, half}));
}

TEST(Graph, ClearCutModeAndLines)
{
    ZGraph g;
    ASSERT_EQ(g.Init(nullptr, 8, 4), S_OK);
    g.Clear(0xFFFFFFFF);
    EXPECT_EQ(g.GetBackScreen()->GetPixel(7, 3), 0xFFFF);
    // The cut covers columns 2 and 3 and rows 1 and 2. Pixels (4, 1) and (1, 1) are its neighbours
    // on either side and must keep the white from before.
    const RECT cut{2, 1, 4, 3};
    g.SetCutRect(&cut);
    g.GetBackScreen()->Clear(kRed);
    EXPECT_EQ(g.GetBackScreen()->GetPixel(2, 1), kRed);
    EXPECT_EQ(g.GetBackScreen()->GetPixel(4, 1), 0xFFFF);
    EXPECT_EQ(g.GetBackScreen()->GetPixel(1, 1), 0xFFFF);
    // With the mode off the rectangle is still set but ignored, so blue reaches (0, 0).
    g.SetCutMode(false);
    g.GetBackScreen()->Clear(kBlue);
    EXPECT_EQ(g.GetBackScreen()->GetPixel(0, 0), kBlue);
    g.SetCutMode(true);
    // Clipping is on again, so the rectangle has to go as well, or the clear and the outline below
    // would stay inside the old cut.
    g.SetCutRect(nullptr);
    g.Clear(0);
    // Unlike a cut rectangle, the second corner is part of the outline: (7, 3) is the last pixel
    // of the 8 x 4 screen. Only the edge is drawn, so (3, 1) stays black.
    g.GetBackScreen()->DrawRect(0, 0, 7, 3, kGreen);
    EXPECT_EQ(g.GetBackScreen()->GetPixel(0, 0), kGreen);
    EXPECT_EQ(g.GetBackScreen()->GetPixel(7, 3), kGreen);
    EXPECT_EQ(g.GetBackScreen()->GetPixel(3, 0), kGreen);
    EXPECT_EQ(g.GetBackScreen()->GetPixel(3, 1), 0);
    ASSERT_TRUE(g.Resize(10, 5));
    EXPECT_EQ(g.GetBackScreen()->GetPixel(7, 3), kGreen);  // kept
    EXPECT_EQ(g.GetBackScreen()->GetPixel(9, 4), 0);
    EXPECT_EQ(g.Render(nullptr), E_FAIL);  // no window
}

// Creates or replaces a file with raw bytes. A failed ASSERT in here ends only this helper and not
// the calling test. There is no Close call: callers load the file right afterwards and count on
// the end of f's lifetime to finish it.
void WriteBytes(const char *path, const std::vector<unsigned char> &bytes)
{
    ZFile f;
    ASSERT_EQ(f.Open(path, ZFile::modeWrite), S_OK);
    f.Write(bytes.data(), static_cast<DWORD>(bytes.size()));
}

TEST(Graph, LoadsPicturesWithKeyOrPlain)
{
    // 3 x 1: magenta, fully transparent, half-transparent red.
    const std::uint32_t keyed[] = {0xFFFF00FFu, 0x00123456u, 0xFFFF0000u};
    std::vector<unsigned char> png;
    ASSERT_TRUE(platform::EncodePicture(keyed, 3, 1, 3, platform::PictureFormat::Png, 100, png));
    WriteBytes("engine_pic.orq", png);
    ZGraph g;
    g.Init(nullptr, 4, 1);
    // The name ends in .orq while the bytes are a PNG, so loading cannot depend on a usual picture
    // extension. With 17 the sprite comes back keyed; the load with 1 further down gives the same
    // picture without a key.
    ZSprite *s = g.Load("engine_pic.orq", 17);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetWidth(), 3);
    EXPECT_TRUE(s->HasColorKey());
    EXPECT_EQ(s->GetColorKey(), ZCOLOR_KEY_DEFAULT);
    EXPECT_EQ(s->GetPixel(1, 0), ZCOLOR_KEY_DEFAULT);  // transparent became the key
    EXPECT_FALSE(s->HasAlpha());                       // only full transparency: the key does it
    g.Clear(kWhite);
    s->Draw_ck(g.GetBackScreen(), 0, 0);
    // Both the magenta and the transparent pixel are skipped, and the red one loses its half
    // transparency since the key is all that is kept. The fourth column lies beyond the 3-pixel
    // picture.
    EXPECT_EQ(Row(*g.GetBackScreen(), 0), (std::vector<WORD>{kWhite, kWhite, kRed, kWhite}));

    // The other spelling must find the same file, and a second load gives a second sprite, which
    // the count of 2 confirms.
    ZSprite *plain = g.Load("ENGINE_PIC.ORQ", 1);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->HasColorKey());
    EXPECT_EQ(plain->GetPixel(0, 0), ZCOLOR_KEY_DEFAULT);
    EXPECT_EQ(g.GetSpriteCount(), 2);
    g.ReleaseZSprite(s);
    g.ReleaseZSprite(nullptr);
    // A sprite on the stack that the graph did not create. Releasing it, like releasing null, must
    // change nothing, so the count falls from 2 to 1 for s alone.
    ZSprite foreign(1, 1);
    g.ReleaseZSprite(&foreign);
    EXPECT_EQ(g.GetSpriteCount(), 1);

    // Partial transparency keeps an alpha channel.
    const std::uint32_t soft[] = {0x80FFFFFFu};
    ASSERT_TRUE(platform::EncodePicture(soft, 1, 1, 1, platform::PictureFormat::Png, 100, png));
    WriteBytes("engine_soft.png", png);
    ZSprite *a = g.Load("engine_soft.png", 17);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->HasAlpha());
    EXPECT_EQ(a->GetAlpha(0, 0), 0x80);

    // Missing and corrupt files give null.
    EXPECT_EQ(g.Load("engine_no_such.orq", 17), nullptr);
    WriteBytes("engine_bad.orq", {'n', 'o', 't', ' ', 'p', 'n', 'g'});
    EXPECT_EQ(g.Load("engine_bad.orq", 17), nullptr);
    WriteBytes("engine_empty.orq", {});
    EXPECT_EQ(g.Load("engine_empty.orq", 17), nullptr);
    for (const char *f : {"engine_pic.orq", "engine_soft.png", "engine_bad.orq", "engine_empty.orq"})
        ZFile::DelFile(f);
}

TEST(Graph, LoadsGifAndJpegAndSavesJpeg)
{
    // The smallest GIF: one red pixel.
    static const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0,  0,
                                        0,   ',', 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 'D',  1, 0, ';'};
    ZGraph g;
    g.Init(nullptr, 16, 16);
    ZSprite *s = g.LoadFromMemory(gif, sizeof gif, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetPixel(0, 0), kRed);

    g.Clear(rgb(0, 128, 255));
    ASSERT_TRUE(g.SaveJPG("engine_shot.jpg", 95));
    // The temporary name must be gone once a save has succeeded.
    EXPECT_FALSE(ZFile::HasFile("engine_shot.jpg.part"));
    ZSprite *j = g.Load("engine_shot.jpg", 1);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->GetWidth(), 16);
    const WORD c = j->GetPixel(8, 8);
    // The margin of 12 allows for JPEG loss and for 5-6-5 storage, where one step of red or blue
    // is about 8 and one of green about 4.
    EXPECT_NEAR(ZColorR(c), 0, 12);
    EXPECT_NEAR(ZColorG(c), 128, 12);
    EXPECT_NEAR(ZColorB(c), 255, 12);
    ZFile::DelFile("engine_shot.jpg");
    EXPECT_FALSE(g.SaveJPG("no_such_folder_x\\y\\shot.jpg"));
}

// Pixels that differ from `back` inside and outside a box.
std::pair<int, int> Inked(const ZSprite &s, WORD back, const RECT &box)
{
    // Right and bottom of the box do not belong to it, so a pixel at box.right counts as outside.
    int in = 0, out = 0;
    for (int y = 0; y < s.GetHeight(); ++y)
        for (int x = 0; x < s.GetWidth(); ++x)
            if (s.GetPixel(x, y) != back)
                (x >= box.left && x < box.right && y >= box.top && y < box.bottom ? in : out)++;
    return {in, out};
}

TEST(Text, MeasuresAndPrintsInsideItsBox)
{
    ZFont font;  // the default face at 12 pixels
    EXPECT_GT(font.GetHeight(), 10);
    EXPECT_LT(font.GetHeight(), 24);
    const int w1 = font.GetStringWidth("a");
    const int w2 = font.GetStringWidth("ab");
    EXPECT_GT(w1, 0);
    EXPECT_GT(w2, w1);
    const int cjk = font.GetStringWidth("用户");
    EXPECT_GE(cjk, 20);
    EXPECT_EQ(font.GetStringWidth(""), 0);
    EXPECT_EQ(font.GetStringWidth(nullptr), 0);
    // A limit of 4 has to give the width of the first two characters, so it counts bytes, two for
    // each Chinese character.
    EXPECT_EQ(font.GetStringWidth("用户名", 4), cjk);

    ZSprite s(80, 30);
    s.Clear(kWhite);
    s.Printf(&font, 5, 5, 0, "用户名");
    // The box comes from the font's own measurements. Ink outside it would mean that measuring and
    // printing disagree.
    const RECT box{5, 5, 5 + font.GetStringWidth("用户名"), 5 + font.GetHeight()};
    auto [in, out] = Inked(s, kWhite, box);
    EXPECT_GT(in, 20);
    EXPECT_EQ(out, 0);

    // With arguments the text is a format; without, a '%' stays as it is.
    ZSprite a(80, 20), b(80, 20);
    a.Printf(&font, 0, 0, 0xFFFF, "%d%%", 42);
    b.Printf(&font, 0, 0, 0xFFFF, "42%");
    EXPECT_EQ(Row(a, 8), Row(b, 8));
    // Two blank sprites would pass the row comparison as well, so this makes sure that something
    // was printed.
    EXPECT_GT(Inked(a, 0, RECT{0, 0, 80, 20}).first, 0);

    // Cut to a width.
    ZSprite c(80, 20);
    c.Print(&font, 0, 0, 0xFFFF, "WWWWWWWW", 10);
    EXPECT_EQ(Inked(c, 0, RECT{0, 0, 10, 20}).second, 0);
    // The stock fonts of the size selectors.
    EXPECT_EQ(ZFont::GetStock(12), ZFont::GetStock(12));
    EXPECT_LT(ZFont::GetStock(11)->GetStringWidth("ABCDEF"), ZFont::GetStock(16)->GetStringWidth("ABCDEF"));
}

TEST(Graph, Fonts)
{
    ZGraph g;
    g.Init(nullptr, 10, 10);
    ASSERT_NE(g.GetDefaultFont(), nullptr);
    ZFont bold("宋体", 14, true);
    EXPECT_EQ(g.RegisterFont(nullptr), -1);
    // The graph keeps the caller's pointer under the returned number and makes no copy, as
    // GetFont(n) giving &bold shows.
    const int n = g.RegisterFont(&bold);
    EXPECT_EQ(g.GetFont(n), &bold);
    EXPECT_EQ(g.GetFont(n + 1), nullptr);
    g.SetDefaultFont(&bold);
    EXPECT_EQ(g.GetDefaultFont(), &bold);
    // Its owner deletes it: the number gives null, the default is the
    // graph's own again, later numbers are new.
    ZFont other("宋体", 12);
    const int m = g.RegisterFont(&other);
    g.UnregisterFont(&bold);
    EXPECT_EQ(g.GetFont(n), nullptr);
    EXPECT_EQ(g.GetFont(m), &other);
    EXPECT_NE(g.GetDefaultFont(), &bold);
    EXPECT_NE(g.GetDefaultFont(), nullptr);
}

RECT R(int l, int t, int r, int b) { return RECT{l, t, r, b}; }

TEST(Area, Algebra)
{
    ZArea a;
    EXPECT_TRUE(a.IsEmpty());
    a.Add(R(0, 0, 10, 10));
    a.Add(R(5, 5, 15, 15));  // overlap counted once
    // Two squares of 100 share the 5 x 5 corner from (5, 5) to (10, 10), which leaves 175.
    EXPECT_EQ(a.GetPixelCount(), 100 + 100 - 25);
    EXPECT_TRUE(a.PtInArea(12, 12));
    // The point (12, 2) is inside the bounding rectangle but in neither square, so a test against
    // the bound alone would fail here.
    EXPECT_FALSE(a.PtInArea(12, 2));
    const RECT b = a.GetBound();
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.right, 15);
    EXPECT_EQ(b.bottom, 15);
    a.Sub(R(2, 2, 4, 4));  // a hole
    EXPECT_EQ(a.GetPixelCount(), 175 - 4);
    EXPECT_FALSE(a.PtInArea(3, 3));
    // The hole ends before x = 4, because right edges are exclusive.
    EXPECT_TRUE(a.PtInArea(4, 3));
    a.Add(R(0, 0, 0, 5));  // empty: nothing
    a.Sub(R(7, 7, 7, 9));
    EXPECT_EQ(a.GetPixelCount(), 171);
    // Rectangles stay disjoint.
    long long sum = 0;
    for (const RECT &r : a.GetRects())
        sum += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
    // If two stored rectangles overlapped, their summed sizes would exceed the 171 pixels.
    EXPECT_EQ(sum, a.GetPixelCount());
    // Clip gives the parts of a rectangle inside the area.
    long long clipped = 0;
    for (const RECT &r : a.Clip(R(0, 0, 4, 4)))
        clipped += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
    // The 4 x 4 corner has 16 pixels, and the 2 x 2 hole lies wholly inside it.
    EXPECT_EQ(clipped, 16 - 4);
    // The room's rule: own rectangle minus a child's plus the child's own area.
    ZArea child;
    child.Add(R(2, 2, 4, 4));
    a.Sub(R(0, 0, 15, 15));
    EXPECT_TRUE(a.IsEmpty());
    a.Add(R(0, 0, 20, 20));
    a.Sub(R(0, 0, 10, 10));
    a.Add(child);
    EXPECT_EQ(a.GetPixelCount(), 400 - 100 + 4);
    // The area is its own argument here, so Sub must not lose its place when the rectangles it
    // reads are the ones it removes.
    a.Sub(a);
    EXPECT_TRUE(a.IsEmpty());
    a.Add(R(0, 0, 1, 1));
    a.Clear();
    EXPECT_TRUE(a.IsEmpty());
}

}  // namespace
