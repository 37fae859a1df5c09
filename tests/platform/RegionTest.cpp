// Region algebra and region drawing.
#include <gtest/gtest.h>

#include "win32/Gdi.h"

namespace {

// One combine mode with the kind and box it must give. The two points tell apart shapes that share
// a box: Or and Xor both span (0,0)-(15,15), but only Or keeps (7,7).
struct CombineCase {
    const char *name;
    int mode;
    int expected;  // NULLREGION / SIMPLEREGION / COMPLEXREGION
    RECT box;      // bounding box of the result
    POINT inside, outside;
};

class RegionCombine : public ::testing::TestWithParam<CombineCase> {};

// a = (0,0)-(10,10), b = (5,5)-(15,15).
TEST_P(RegionCombine, Table)
{
    const CombineCase &c = GetParam();
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    // CombineRgn writes into an existing region and does not create one, so the target needs a
    // valid handle first; its old shape does not matter.
    HRGN d = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.expected) << c.name;
    RECT box{};
    EXPECT_EQ(GetRgnBox(d, &box), c.expected);
    EXPECT_EQ(box.left, c.box.left);
    EXPECT_EQ(box.top, c.box.top);
    EXPECT_EQ(box.right, c.box.right);
    EXPECT_EQ(box.bottom, c.box.bottom);
    EXPECT_TRUE(PtInRegion(d, c.inside.x, c.inside.y)) << c.name;
    EXPECT_FALSE(PtInRegion(d, c.outside.x, c.outside.y)) << c.name;
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(d);
}

// Only And and Copy leave a single rectangle. For Or, (12,2) lies inside the box but in neither
// square, so a result that merely filled the box would fail. Diff keeps the whole box of a, since
// only the corner from (5,5) is taken out. Copy ignores b, and its outside point (10,10) is just
// past the exclusive corner of a.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RegionCombine,
    ::testing::Values(CombineCase{"And", RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {7, 7}, {2, 2}},
                      CombineCase{"Or", RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {12, 12}, {12, 2}},
                      CombineCase{"Xor", RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {2, 2}, {7, 7}},
                      CombineCase{"Diff", RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {2, 2}, {7, 7}},
                      CombineCase{"Copy", RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, {9, 9}, {10, 10}}),
    [](const ::testing::TestParamInfo<CombineCase> &i) { return std::string(i.param.name); });

TEST(Region, EmptyResultsAndErrors)
{
    HRGN a = CreateRectRgn(0, 0, 5, 5);
    HRGN b = CreateRectRgn(10, 10, 20, 20);
    HRGN d = CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(CombineRgn(d, a, b, RGN_AND), NULLREGION);
    // Starting from ones shows that GetRgnBox really writes zeros for an empty region.
    RECT box{1, 1, 1, 1};
    EXPECT_EQ(GetRgnBox(d, &box), NULLREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 0);
    EXPECT_EQ(CombineRgn(d, a, a, RGN_DIFF), NULLREGION);
    // RGN_OR needs both sources, so a null second one is an error and not an empty region.
    EXPECT_EQ(CombineRgn(d, a, nullptr, RGN_OR), ERROR);
    EXPECT_EQ(CombineRgn(d, a, b, 99), ERROR);
    // Right and bottom edges are outside.
    EXPECT_TRUE(PtInRegion(a, 4, 4));
    EXPECT_FALSE(PtInRegion(a, 5, 4));
    // Reversed corners are put in order.
    HRGN r = CreateRectRgn(5, 5, 0, 0);
    EXPECT_TRUE(EqualRgn(r, a));
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(d);
    DeleteObject(r);
    EXPECT_EQ(GetRgnBox(a, &box), ERROR);  // stale handle
}

TEST(Region, OffsetSetAndEqual)
{
    HRGN a = CreateRectRgn(0, 0, 4, 4);
    // The region moves in place and keeps its handle: (0,0)-(4,4) becomes (10,20)-(14,24).
    EXPECT_EQ(OffsetRgn(a, 10, 20), SIMPLEREGION);
    RECT box{};
    GetRgnBox(a, &box);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 20);
    HRGN b = CreateRectRgn(10, 20, 14, 24);
    // Equality is about the covered area; the two handles differ.
    EXPECT_TRUE(EqualRgn(a, b));
    SetRectRgn(b, 0, 0, 1, 1);
    EXPECT_FALSE(EqualRgn(a, b));
    // The probe shares just the pixel (13,23) with the region, the last one before the exclusive
    // edges 14 and 24.
    RECT probe{13, 23, 30, 30};
    EXPECT_TRUE(RectInRegion(a, &probe));
    DeleteObject(a);
    DeleteObject(b);
}

TEST(Region, RoundAndEllipticShapesCutTheCorners)
{
    // The corner ellipse is 12 by 12, so each corner is rounded with a radius of 6. The corner
    // pixels (0,0) and (39,29) drop out, while the middles of the top and left edges stay.
    HRGN round = CreateRoundRectRgn(0, 0, 40, 30, 12, 12);
    // The box may be null when just the kind is wanted.
    EXPECT_EQ(GetRgnBox(round, nullptr), COMPLEXREGION);
    EXPECT_FALSE(PtInRegion(round, 0, 0));
    EXPECT_FALSE(PtInRegion(round, 39, 29));
    EXPECT_TRUE(PtInRegion(round, 20, 0));
    EXPECT_TRUE(PtInRegion(round, 0, 15));
    EXPECT_TRUE(PtInRegion(round, 20, 15));
    HRGN ellipse = CreateEllipticRgn(0, 0, 20, 10);
    EXPECT_TRUE(PtInRegion(ellipse, 10, 5));
    // The centre of pixel (1,1) is 8.5 of 10 and 3.5 of 5 away from the middle: 0.72 + 0.49 is
    // above 1, so it is outside.
    EXPECT_FALSE(PtInRegion(ellipse, 1, 1));
    DeleteObject(round);
    DeleteObject(ellipse);
}

TEST(Region, WindowShapeFromColourKeyRuns)
{
    // Start from the whole window and cut one-row runs, as a skinned frame does.
    HRGN shape = CreateRectRgn(0, 0, 20, 10);
    for (int y = 0; y < 2; ++y) {
        // Row y loses its first 3 - y pixels: x 0 to 2 in row 0, x 0 and 1 in row 1. That is why
        // (2,0) is gone but (2,1) remains.
        HRGN run = CreateRectRgn(0, y, 3 - y, y + 1);
        // shape is target and source at once, so the cuts add up. The run's area is taken over by
        // value, and the run can be deleted right away.
        CombineRgn(shape, shape, run, RGN_DIFF);
        DeleteObject(run);
    }
    EXPECT_FALSE(PtInRegion(shape, 0, 0));
    EXPECT_FALSE(PtInRegion(shape, 2, 0));
    EXPECT_TRUE(PtInRegion(shape, 3, 0));
    EXPECT_TRUE(PtInRegion(shape, 2, 1));
    EXPECT_TRUE(PtInRegion(shape, 0, 2));
    DeleteObject(shape);
}

TEST(Region, FillAndFrameRegion)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmap(10, 10, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT all{0, 0, 10, 10};
    // A known background lets the pixel at (8,8) prove that the fill stopped at the region's
    // exclusive edge.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HRGN r = CreateRectRgn(2, 2, 8, 8);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    ASSERT_TRUE(FillRgn(dc, r, red));
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 8, 8), RGB(255, 255, 255));
    // The frame lies inside the region, whose pixels run from 2 to 7: the border pixels (2,5) and
    // (7,7) turn black and (4,4) keeps the fill.
    ASSERT_TRUE(FrameRgn(dc, r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 1, 1));
    EXPECT_EQ(GetPixel(dc, 2, 5), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 7, 7), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 4, 4), RGB(255, 0, 0));
    // A bitmap must be out of the device context before it is deleted. The stock brushes are not
    // owned here and are not deleted.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteObject(r);
    DeleteObject(red);
    DeleteDC(dc);
}

}  // namespace
