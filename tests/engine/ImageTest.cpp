// Full-colour pictures from GDI bitmaps, saved as JPEG and read back.
#include <gtest/gtest.h>

#include "Ostrel/ZFile.h"
#include "Ostrel/ZImage.h"
#include "platform/ImageCodec.h"
#include "win32/Gdi.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace {

// A 32 x 16 bitmap: left half one dark colour that 5-6-5 would round to
// black, right half another.
constexpr COLORREF kDark = RGB(7, 3, 5);
constexpr COLORREF kWarm = RGB(201, 99, 46);

// Paints the two halves through a memory DC and returns the bitmap, which the caller owns and must
// pass to DeleteObject.
HBITMAP TwoColourBitmap()
{
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    // Made from the screen DC on purpose: a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 16);
    HGDIOBJ old = SelectObject(mem, bitmap);
    const RECT left{0, 0, 16, 16}, right{16, 0, 32, 16};
    HBRUSH dark = CreateSolidBrush(kDark), warm = CreateSolidBrush(kWarm);
    FillRect(mem, &left, dark);
    FillRect(mem, &right, warm);
    // The bitmap has to leave the DC before the DC is deleted and before anyone else reads its
    // pixels.
    SelectObject(mem, old);
    DeleteObject(dark);
    DeleteObject(warm);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

TEST(Image, KeepsEveryColourOfABitmap)
{
    HBITMAP bitmap = TwoColourBitmap();
    ZImage image;
    ASSERT_TRUE(image.CreateFromHBITMAP(bitmap));
    // Deleted before the first pixel is read, so the image must hold its own copy.
    DeleteObject(bitmap);
    EXPECT_EQ(image.GetWidth(), 32);
    EXPECT_EQ(image.GetHeight(), 16);
    EXPECT_EQ(image.GetPixel(3, 9), kDark);
    EXPECT_EQ(image.GetPixel(20, 2), kWarm);
    // Column 32 is the first one outside; such a read gives 0.
    EXPECT_EQ(image.GetPixel(32, 0), 0u);
    EXPECT_FALSE(image.CreateFromHBITMAP(nullptr));
    // A failed create also drops the picture held before, which is why the save below has nothing
    // to write.
    EXPECT_FALSE(image.IsValid());
    EXPECT_FALSE(image.SaveJPG("engine_empty.jpg"));
}

TEST(Image, SavesAJpegThatReadsBackInFullColour)
{
    HBITMAP bitmap = TwoColourBitmap();
    ZImage image;
    ASSERT_TRUE(image.CreateFromHBITMAP(bitmap));
    DeleteObject(bitmap);
    ASSERT_TRUE(image.SaveJPG("engine_full.jpg", 100));
    EXPECT_FALSE(ZFile::HasFile("engine_full.jpg.part"));
    std::ifstream in("engine_full.jpg", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 3u);
    // Plain char may be signed, and 0xFF would then compare as -1 without the cast.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);  // JPEG start of image
    platform::ArgbPicture picture;
    ASSERT_TRUE(platform::DecodePicture(bytes.data(), bytes.size(), picture));
    ASSERT_EQ(picture.width, 32);
    ASSERT_EQ(picture.height, 16);
    // Both probes stand well away from the border at x = 16, where JPEG may mix the two colours.
    const struct {
        int x, y;
        COLORREF colour;
    } probes[] = {{4, 8, kDark}, {26, 8, kWarm}};
    for (const auto &p : probes) {
        // The rows are stored one after another, so (4, 8) is entry 8 * 32 + 4 = 260. Red is in
        // the high colour byte here but in the low one of a COLORREF, so the channels are compared
        // one by one.
        const std::uint32_t c = picture.pixels[static_cast<std::size_t>(p.y) * 32 + p.x];
        EXPECT_NEAR(static_cast<int>((c >> 16) & 0xFF), GetRValue(p.colour), 3) << p.x;
        EXPECT_NEAR(static_cast<int>((c >> 8) & 0xFF), GetGValue(p.colour), 3) << p.x;
        EXPECT_NEAR(static_cast<int>(c & 0xFF), GetBValue(p.colour), 3) << p.x;
    }
    ZFile::DelFile("engine_full.jpg");
    EXPECT_FALSE(image.SaveJPG("no_such_folder_x\\Snap\\1.jpg"));
}

TEST(Image, TakesTheScreenAtTheDisplaySize)
{
    HDC screen = GetDC(nullptr);
    const int w = GetDeviceCaps(screen, HORZRES), h = GetDeviceCaps(screen, VERTRES);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(mem, bitmap);
    // Copies the whole screen while the bitmap is still selected into the memory DC; after the
    // next line the copy would go elsewhere.
    EXPECT_TRUE(BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY));
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    ZImage image;
    ASSERT_TRUE(image.CreateFromHBITMAP(bitmap));
    DeleteObject(bitmap);
    EXPECT_EQ(image.GetWidth(), w);
    EXPECT_EQ(image.GetHeight(), h);
    ASSERT_TRUE(image.SaveJPG("engine_screen.jpg"));
    ZFile::DelFile("engine_screen.jpg");
}

}  // namespace
