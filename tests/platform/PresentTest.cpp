// Presenting 5-6-5 frames into a window: what the window shows, what its DCs
// read back, and how frames and GDI drawing share the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "mfc/DC.h"
#include "mfc/Wnd.h"
#include "platform/ImageCodec.h"
#include "platform/Present.h"
#include "platform/TestHooks.h"

namespace {

constexpr int kSide = 256;  // a frame of kSide x kSide holds every 5-6-5 value once

// A 5-6-5 value as the screen shows it: each channel widened to 8 bits by
// repeating its top bits.
COLORREF Widened(std::uint16_t c)
{
    const unsigned r = (c >> 11) & 0x1F, g = (c >> 5) & 0x3F, b = c & 0x1F;
    return RGB((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
}

COLORREF FromArgb(std::uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

struct Frame {
    std::vector<std::uint16_t> pixels = std::vector<std::uint16_t>(kSide * kSide);
    std::uint16_t &at(int x, int y) { return pixels[static_cast<std::size_t>(y * kSide + x)]; }
};

Frame EveryValue()
{
    Frame f;
    for (int i = 0; i < kSide * kSide; ++i)
        f.pixels[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
    return f;
}

Frame Filled(std::uint16_t c)
{
    Frame f;
    f.pixels.assign(f.pixels.size(), c);
    return f;
}

class Present : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_wnd.CreateEx(0, nullptr, "frames", WS_POPUP | WS_VISIBLE, 0, 0, kSide, kSide, nullptr, nullptr));
        platform::test::PumpFor(20);
    }
    void TearDown() override
    {
        if (m_wnd.GetSafeHwnd())
            m_wnd.DestroyWindow();
    }
    bool Show(const Frame &f, const RECT &rect)
    {
        return platform::PresentRgb565(m_wnd.GetSafeHwnd(), f.pixels.data(), kSide, kSide, kSide, rect);
    }
    bool ShowAll(const Frame &f) { return Show(f, RECT{0, 0, kSide, kSide}); }
    // What a grab of the window shows, one COLORREF a pixel.
    std::vector<COLORREF> Grab()
    {
        // One file per test process: ctest runs these side by side.
        const std::string path = std::string(::testing::TempDir()) + "present_grab_" + std::to_string(::getpid()) +
                                 ".png";
        platform::test::PumpFor(20);
        if (!platform::test::GrabWindow(m_wnd.GetSafeHwnd(), path.c_str()))
            return {};
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::remove(path.c_str());
        platform::ArgbPicture pic;
        if (!platform::DecodePicture(bytes.data(), bytes.size(), pic) || pic.width != kSide || pic.height != kSide)
            return {};
        std::vector<COLORREF> out;
        for (const std::uint32_t p : pic.pixels)
            out.push_back(FromArgb(p));
        return out;
    }
    CWnd m_wnd;
};

TEST_F(Present, EveryValueShowsWidenedInGrabsAndWindowDCs)
{
    const Frame f = EveryValue();
    ASSERT_TRUE(ShowAll(f));
    const std::vector<COLORREF> shown = Grab();
    ASSERT_EQ(shown.size(), f.pixels.size());
    int wrong = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
        wrong += shown[i] != Widened(f.pixels[i]);
    EXPECT_EQ(wrong, 0);
    // A window DC reads the same values back.
    CClientDC dc(&m_wnd);
    wrong = 0;
    for (int y = 0; y < kSide; y += 3)
        for (int x = 0; x < kSide; x += 5)
            wrong += dc.GetPixel(x, y) != Widened(f.pixels[static_cast<std::size_t>(y * kSide + x)]);
    EXPECT_EQ(wrong, 0);
}

// Frames and GDI drawing in turn: each shows exactly what it wrote, and
// neither disturbs the other outside what it wrote.
TEST_F(Present, FramesAndGdiDrawingShareTheWindow)
{
    const COLORREF kGdi = RGB(201, 99, 50);  // no 5-6-5 value widens to it
    const Frame blue = Filled(0x001F);
    ASSERT_TRUE(ShowAll(blue));
    {
        CClientDC dc(&m_wnd);
        dc.FillSolidRect(10, 10, 4, 4, kGdi);
    }
    std::vector<COLORREF> shown = Grab();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[11 * kSide + 11], kGdi);
    EXPECT_EQ(shown[100 * kSide + 100], Widened(0x001F));
    {
        CClientDC dc(&m_wnd);
        EXPECT_EQ(dc.GetPixel(12, 12), kGdi);
    }

    // A frame of a part: only that part changes.
    Frame mixed = EveryValue();
    ASSERT_TRUE(Show(mixed, RECT{50, 60, 90, 70}));
    shown = Grab();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[11 * kSide + 11], kGdi);
    EXPECT_EQ(shown[65 * kSide + 70], Widened(mixed.at(70, 65)));
    EXPECT_EQ(shown[65 * kSide + 90], Widened(0x001F));
    EXPECT_EQ(shown[70 * kSide + 70], Widened(0x001F));

    // A whole frame replaces the GDI drawing; drawing again after it keeps
    // its colour, and a part frame after that leaves the drawing alone.
    ASSERT_TRUE(ShowAll(mixed));
    shown = Grab();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[11 * kSide + 11], Widened(mixed.at(11, 11)));
    mixed.at(20, 20) = 0;
    ASSERT_TRUE(Show(mixed, RECT{16, 16, 24, 24}));
    shown = Grab();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[20 * kSide + 20], Widened(0));
    EXPECT_EQ(shown[20 * kSide + 24], Widened(mixed.at(24, 20)));
    {
        CClientDC dc(&m_wnd);
        dc.FillSolidRect(200, 200, 2, 2, kGdi);
    }
    mixed.at(5, 5) = 0xF800;
    ASSERT_TRUE(Show(mixed, RECT{0, 0, 8, 8}));
    shown = Grab();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[200 * kSide + 200], kGdi);
    EXPECT_EQ(shown[5 * kSide + 5], Widened(0xF800));
    EXPECT_EQ(shown[150 * kSide + 3], Widened(mixed.at(3, 150)));
}

TEST_F(Present, APartFrameIntoAFreshWindowKeepsTheRestOfIt)
{
    COLORREF before = 0;
    {
        CClientDC dc(&m_wnd);
        dc.FillSolidRect(0, 0, kSide, kSide, RGB(240, 240, 240));  // no 5-6-5 value widens to it
        before = dc.GetPixel(200, 200);
    }
    EXPECT_EQ(before, RGB(240, 240, 240));
    ASSERT_TRUE(Show(Filled(0x07E0), RECT{0, 0, kSide, kSide - 1}));
    const std::vector<COLORREF> shown = Grab();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[10 * kSide + 10], Widened(0x07E0));
    EXPECT_EQ(shown[(kSide - 1) * kSide + 10], RGB(240, 240, 240));
    // Outside the window or the picture there is nothing to show.
    EXPECT_FALSE(Show(Filled(0), RECT{kSide, 0, kSide + 5, 5}));
}

}  // namespace
