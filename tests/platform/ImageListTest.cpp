/*
 * Runs one image list through growth, removal, drawing and release, with a fixture module
 * supplying the strip and the icon. Indices carry over from step to step: each Add returns the
 * index of its first new image, and a removal shifts the later ones down, so the drawing checks
 * rely on the exact order of the earlier calls. Solid makes the one-colour bitmaps, and the small
 * wrapper structs pass raw handles to the list.
 */
#include <gtest/gtest.h>

#include "fixtures/FixtureResource.h"
#include "mfc/ImageList.h"
#include "win32/Gdi.h"
#include "win32/Icon.h"
#include "win32/Module.h"

namespace {

// The GDI layer's CBitmap and CDC are not needed here: the image list takes
// anything with GetSafeHandle() / GetSafeHdc().
struct Bitmap {
    HBITMAP h;
    HGDIOBJ GetSafeHandle() const { return h; }
};
struct Dc {
    HDC h;
    HDC GetSafeHdc() const { return h; }
};

// Returns a w x h bitmap filled with one colour, which the caller must delete. It is made
// compatible with the screen because a fresh memory DC holds a monochrome bitmap and would yield
// one without colour.
HBITMAP Solid(int w, int h, COLORREF color)
{
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(color);
    RECT r{0, 0, w, h};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    // The bitmap has to leave the DC before the DC goes, so that the caller can select it
    // elsewhere.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

TEST(ImageListTest, StripsMasksIconsAndDrawing)
{
    HMODULE res = LoadLibrary(HALL_FIXTURE_DIR "/FixtureResources.so");
    ASSERT_NE(res, nullptr);
    {
        CImageList list;
        // A 48 x 16 strip of one colour: three 16 x 16 images.
        ASSERT_TRUE(list.Create(IDB_FIXTURE_STRIP, 16, 4, RGB(255, 0, 255)));
        EXPECT_EQ(list.GetImageCount(), 3);
        int cx = 0, cy = 0;
        ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
        EXPECT_EQ(cx, 16);
        EXPECT_EQ(cy, 16);

        HICON icon = LoadIcon(res, MAKEINTRESOURCE(IDI_FIXTURE_GREEN));
        EXPECT_EQ(list.Add(icon), 3);
        HICON back = list.ExtractIcon(3);
        ASSERT_NE(back, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(back, &info));
        BITMAP bm{};
        GetObject(info.hbmColor, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, 16);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(back);

        Bitmap red{Solid(32, 16, RGB(255, 0, 0))};
        EXPECT_EQ(list.Add(&red, RGB(0, 0, 0)), 4);  // two more images
        EXPECT_EQ(list.GetImageCount(), 6);
        Bitmap blue{Solid(16, 16, RGB(0, 0, 255))};
        EXPECT_EQ(list.Add(&blue, nullptr), 6);
        // The seven images are strip 0 to 2, green 3, red 4 and 5, blue 6. Removing image 0 moves
        // green to 2 and blue to 5, the indices drawn below.
        EXPECT_TRUE(list.Remove(0));
        EXPECT_EQ(list.GetImageCount(), 6);
        EXPECT_FALSE(list.Remove(42));

        // Drawing: image 2 (the green icon) at (4, 4) of a white memory bitmap.
        HBITMAP target = Solid(40, 40, RGB(255, 255, 255));
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, target);
        Dc cdc{dc};
        ASSERT_TRUE(list.Draw(&cdc, 2, POINT{4, 4}, ILD_TRANSPARENT));
        // The image covers 4 to 19 on both axes, so (10, 10) is inside it and (30, 30) still shows
        // the white background.
        EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0, 255, 0));
        EXPECT_EQ(GetPixel(dc, 30, 30), RGB(255, 255, 255));
        ASSERT_TRUE(list.Draw(&cdc, 5, POINT{20, 20}, ILD_NORMAL));
        EXPECT_EQ(GetPixel(dc, 30, 30), RGB(0, 0, 255));
        EXPECT_FALSE(list.Draw(&cdc, 99, POINT{0, 0}, ILD_NORMAL));
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(target);
        DeleteObject(red.h);
        DeleteObject(blue.h);

        // Detach hands the handle to the test, which must destroy it; a second destroy of the same
        // handle is refused and its count reads as 0.
        HIMAGELIST h = list.Detach();
        EXPECT_EQ(list.GetSafeHandle(), nullptr);
        EXPECT_EQ(ImageList_GetImageCount(h), 6);
        EXPECT_TRUE(ImageList_Destroy(h));
        EXPECT_FALSE(ImageList_Destroy(h));
        EXPECT_EQ(ImageList_GetImageCount(h), 0);
    }
    CImageList missing;
    EXPECT_FALSE(missing.Create(4321, 16, 0, RGB(255, 0, 255)));
    FreeLibrary(res);
}

}  // namespace
