// Icon and bitmap files load through ZGraph::Load like any picture.
#include <gtest/gtest.h>

#include "Ostrel/ZFile.h"
#include "Ostrel/ZGraph.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Low byte first, as bitmap and icon files store their numbers: 0x1234 becomes 34 12. Higher bits
// of `v` are dropped.
void Put16(std::vector<unsigned char> &b, unsigned v)
{
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}

// Low byte first as well: 54 becomes 36 00 00 00 in hex.
void Put32(std::vector<unsigned char> &b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// A bitmap info header (40 bytes), height as given (doubled for icons).
void InfoHeader(std::vector<unsigned char> &b, int w, int h, int bits)
{
    Put32(b, 40);
    Put32(b, static_cast<std::uint32_t>(w));
    Put32(b, static_cast<std::uint32_t>(h));
    Put16(b, 1);
    Put16(b, static_cast<unsigned>(bits));
    // The fields so far take 4 + 4 + 4 + 2 + 2 = 16 bytes; six zero fields of 4 bytes fill the
    // header up to its 40.
    for (int i = 0; i < 6; ++i)
        Put32(b, 0);
}

// 2 x 2, 24 bits, bottom-up: top row red, blue; bottom row green, white.
std::vector<unsigned char> Bmp24()
{
    std::vector<unsigned char> pixels;
    const unsigned char rows[2][6] = {{0, 255, 0, 255, 255, 255}, {0, 0, 255, 255, 0, 0}};  // BGR, bottom row first
    for (const auto &row : rows) {
        pixels.insert(pixels.end(), row, row + 6);
        // Two pixels take 6 bytes, so each row needs two more to reach 8.
        pixels.push_back(0);  // rows padded to 4 bytes
        pixels.push_back(0);
    }
    std::vector<unsigned char> file{'B', 'M'};
    // The whole file: 14 bytes of file header, 40 of info header and 2 rows of 8, which is 70.
    Put32(file, static_cast<std::uint32_t>(14 + 40 + pixels.size()));
    Put32(file, 0);
    // Where the pixels start: right behind the two headers, at byte 54.
    Put32(file, 14 + 40);
    InfoHeader(file, 2, 2, 24);
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

// 2 x 2 icon, 32 bits: top-left transparent, top-right red, bottom row yellow.
std::vector<unsigned char> Ico32()
{
    std::vector<unsigned char> dib;
    // An icon's height counts the colour rows and the mask rows together, so 2 rows of picture are
    // given as 4.
    InfoHeader(dib, 2, 4, 32);
    // The first pair is the bottom row (yellow, yellow), the second the top row (transparent,
    // red).
    const std::uint32_t bottomUp[4] = {0xFFFFFF00u, 0xFFFFFF00u, 0x00000000u, 0xFFFF0000u};  // ARGB
    for (const std::uint32_t p : bottomUp) {
        // Lowest byte first turns ARGB into the stored order blue, green, red, alpha: 0xFFFF0000
        // becomes 00 00 FF FF.
        dib.push_back(static_cast<unsigned char>(p));
        dib.push_back(static_cast<unsigned char>(p >> 8));
        dib.push_back(static_cast<unsigned char>(p >> 16));
        dib.push_back(static_cast<unsigned char>(p >> 24));
    }
    // AND mask, rows of 4 bytes, bottom-up: top-left pixel transparent.
    for (const unsigned char m : {0x00, 0x80}) {
        // The highest bit of a mask byte is the leftmost pixel. 0x80 comes second, so it belongs
        // to the top row and marks the top-left pixel.
        dib.push_back(m);
        dib.insert(dib.end(), 3, 0);
    }
    std::vector<unsigned char> file;
    // The icon directory: a reserved zero, type 1 for icons, and one entry.
    Put16(file, 0);
    Put16(file, 1);
    Put16(file, 1);
    // The entry begins with width, height, colour count and a reserved byte, one byte each.
    file.insert(file.end(), {2, 2, 0, 0});
    Put16(file, 1);
    Put16(file, 32);
    Put32(file, static_cast<std::uint32_t>(dib.size()));
    // The offset of the image: 6 bytes of directory and 16 of its single entry lie before it.
    Put32(file, 22);
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

// A failed assertion here leaves only this helper: the calling test is marked failed but goes on.
void Write(const std::string &path, const std::vector<unsigned char> &bytes)
{
    ZFile f;
    ASSERT_EQ(f.Open(path.c_str(), ZFile::modeWrite), S_OK);
    ASSERT_EQ(f.Write(bytes.data(), static_cast<DWORD>(bytes.size())), bytes.size());
}

// One row of the table below: the file to write and its builder, the flags for Load, the expected
// colour of the four pixels, and whether the sprite must report a colour key.
struct Case {
    const char *name;
    std::vector<unsigned char> (*make)();
    DWORD flags;
    WORD topLeft, topRight, bottomLeft, bottomRight;
    bool keyed;
};

class Decode : public ::testing::TestWithParam<Case> {};

TEST_P(Decode, LoadsThroughTheGraph)
{
    const Case &c = GetParam();
    Write(c.name, c.make());
    ZGraph g;
    g.Init(nullptr, 4, 4);
    ZSprite *s = g.Load(c.name, c.flags);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->GetWidth(), 2);
    ASSERT_EQ(s->GetHeight(), 2);
    // Row 0 is the top one. Both builders store the bottom row first, so these four checks also
    // fail if the picture comes out upside down.
    EXPECT_EQ(s->GetPixel(0, 0), c.topLeft);
    EXPECT_EQ(s->GetPixel(1, 0), c.topRight);
    EXPECT_EQ(s->GetPixel(0, 1), c.bottomLeft);
    EXPECT_EQ(s->GetPixel(1, 1), c.bottomRight);
    EXPECT_EQ(s->HasColorKey(), c.keyed);
    ZFile::DelFile(c.name);
}

// Flags 1 expect a sprite without a colour key, flags 17 one with it. The tests are named by index
// because the file names contain dots, which googletest does not allow in a test name.
INSTANTIATE_TEST_SUITE_P(Files, Decode,
                         ::testing::Values(Case{"engine_decode.bmp", Bmp24, 1, rgb(255, 0, 0), rgb(0, 0, 255),
                                                rgb(0, 255, 0), rgb(255, 255, 255), false},
                                           // The bitmap's name says nothing: the bytes decide.
                                           Case{"engine_decode_bmp.orq", Bmp24, 17, rgb(255, 0, 0), rgb(0, 0, 255),
                                                rgb(0, 255, 0), rgb(255, 255, 255), true},
                                           // A keyed load turns the icon's transparent pixel into the key.
                                           Case{"engine_decode.ico", Ico32, 17, ZCOLOR_KEY_DEFAULT, rgb(255, 0, 0),
                                                rgb(255, 255, 0), rgb(255, 255, 0), true}),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::to_string(info.index); });

TEST(Decode, TruncatedIconAndBitmapGiveNull)
{
    ZGraph g;
    g.Init(nullptr, 4, 4);
    for (auto [name, bytes] : {std::pair{"engine_cut.ico", Ico32()}, std::pair{"engine_cut.bmp", Bmp24()}}) {
        // The cut falls inside the info header both times: the icon keeps 86 / 3 = 28 bytes, of
        // which 22 are directory, and the bitmap 70 / 3 = 23, of which 14 are file header.
        bytes.resize(bytes.size() / 3);
        Write(name, bytes);
        EXPECT_EQ(g.Load(name, 17), nullptr) << name;
        ZFile::DelFile(name);
    }
}

}  // namespace
