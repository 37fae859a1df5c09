// DBCS scanning, the byte-string calls and GBK <-> UTF-16 / UTF-8.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "platform/Dbcs.h"
#include "platform/Gbk.h"
#include "win32/Error.h"
#include "win32/Text.h"

namespace {

TEST(Dbcs, LeadBytes)
{
    // Lead bytes run from 0x81 to 0xFE. The values just outside, 0x80 and 0xFF, are checked as
    // well as both ends.
    EXPECT_FALSE(platform::IsLeadByte(static_cast<unsigned char>(0x80)));
    EXPECT_TRUE(platform::IsLeadByte(static_cast<unsigned char>(0x81)));
    EXPECT_TRUE(platform::IsLeadByte(static_cast<unsigned char>(0xFE)));
    EXPECT_FALSE(platform::IsLeadByte(static_cast<unsigned char>(0xFF)));
    EXPECT_FALSE(platform::IsLeadByte('\\'));
    EXPECT_TRUE(IsDBCSLeadByte(0xD6));
    EXPECT_FALSE(IsDBCSLeadByte('a'));
}

TEST(Dbcs, CutNeverSplitsACharacter)
{
    // max is the number of bytes there is room for, and want is the longest length within it that
    // ends on a character boundary.
    struct Case {
        const char *text;
        std::size_t max;
        std::size_t want;
    } cases[] = {
        {"abc", 2, 2},        {"abc", 9, 3},
        {"中文", 4, 4},       {"中文", 3, 2},  // the cut would fall inside 文
        {"中文", 1, 0},       {"a中", 2, 1},
        {"a中", 3, 3},        {"\xD5\x5C\\", 1, 0},  // the trail byte '\' is part of the character
        {"\xD5\x5C\\", 2, 2}, {"ab\xD6", 3, 3},      // a lone lead byte at the end is one byte
        {"", 5, 0},           {"abc", 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::CutBytes(c.text, c.max), c.want) << c.text << " / " << c.max;

    char buffer[5];
    // The size includes the NUL: 5 leaves 4 bytes for text, just enough for two letters and one
    // Chinese character.
    EXPECT_EQ(platform::CopyCut(buffer, sizeof buffer, "ab中文"), 4u);
    EXPECT_STREQ(buffer, "ab中");
    // After 3 bytes one is still free, but the next character needs two, so it is left out whole.
    EXPECT_EQ(platform::CopyCut(buffer, sizeof buffer, "a中文"), 3u);
    EXPECT_STREQ(buffer, "a中");
    // Room for the NUL alone still gives a terminated, empty string.
    EXPECT_EQ(platform::CopyCut(buffer, 1, "abc"), 0u);
    EXPECT_STREQ(buffer, "");
}

TEST(Dbcs, WellFormedGbk)
{
    // The text is a std::string because one row holds a NUL in the middle, which a plain literal
    // pointer would cut off.
    struct Case {
        std::string text;
        bool wellFormed;
        // A bad lead byte is replaced alone, and the byte after it is looked at afresh: B0 30
        // becomes '?' followed by '0', while B0 FF becomes two question marks because FF is bad by
        // itself.
        std::string replaced;  // after ReplaceIllFormedGbk
    } cases[] = {
        {"", true, ""},
        {"abc", true, "abc"},
        {"a中文", true, "a中文"},
        {"\xD5\x5C\\", true, "\xD5\x5C\\"},              // a trail byte of 0x5C
        {"\x81\x40\xFE\xFE", true, "\x81\x40\xFE\xFE"},  // the ends of both ranges
        {"a\x80"
         "b",
         true,
         "a\x80"
         "b"},  // 0x80 stands alone
        {std::string("a\0b", 3), true, std::string("a\0b", 3)},
        {"ab\xB0", false, "ab?"},      // lead byte at the end
        {"\xB0\x7F", false, "?\x7F"},  // 0x7F never trails
        {"\xB0\x30"
         "a",
         false, "?0a"},  // nor does a byte below 0x40
        {"\xB0\xFF", false, "??"},
        {"\xFF"
         "a",
         false, "?a"},                         // 0xFF is no character
        {"\xB0\xB0\xA1", false, "\xB0\xB0?"},  // a pair, then a lone lead byte
    };
    for (const Case &c : cases) {
        EXPECT_EQ(platform::IsWellFormedGbk(c.text), c.wellFormed) << c.text;
        std::string text = c.text;
        const std::size_t changed = platform::ReplaceIllFormedGbk(text);
        EXPECT_EQ(text, c.replaced) << c.text;
        // The returned count is zero exactly when the text was already well formed.
        EXPECT_EQ(changed == 0, c.wellFormed) << c.text;
        // The replaced text has to pass the check itself, so a second run would find nothing to
        // change.
        EXPECT_TRUE(platform::IsWellFormedGbk(text)) << c.text;
    }
    // Gives the size of the character at an offset: 2 for a pair, 1 for a single byte, 0 when the
    // bytes there form no character.
    EXPECT_EQ(platform::WellFormedLength("a中", 1), 2u);
    EXPECT_EQ(platform::WellFormedLength("a中", 0), 1u);
    // The literal is split because a hex escape takes in every hex digit that follows, so the '0'
    // would become part of it.
    EXPECT_EQ(platform::WellFormedLength("\xB0"
                                         "0",
                                         0),
              0u);  // 0x30 cannot trail
}

// The form check agrees with the converter: every single byte is judged alike,
// and no two-byte character the converter reads is refused.
TEST(Dbcs, WellFormedGbkAgreesWithTheConverter)
{
    for (int b = 0; b < 0x100; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(platform::IsWellFormedGbk(one), platform::IsValidGbk(one)) << std::hex << b;
    }
    int pairs = 0;
    for (int lead = 0x80; lead < 0x100; ++lead) {
        for (int trail = 0; trail < 0x100; ++trail) {
            const std::string two{static_cast<char>(lead), static_cast<char>(trail)};
            // Checked in one direction only. The form check looks at byte ranges, so it may accept
            // a pair to which the converter assigns no character.
            if (platform::IsValidGbk(two) && !platform::IsWellFormedGbk(two))
                ADD_FAILURE() << std::hex << lead << " " << trail;
            // Counts the pairs the converter reads. If it refused everything, the loop would pass
            // without having tested anything.
            pairs += platform::IsValidGbk(two) ? 1 : 0;
        }
    }
    EXPECT_GT(pairs, 20000);  // the converter does read GBK
}

TEST(Dbcs, FindByteOutsideTrail)
{
    // The bytes are D5 5C, 'a', a real backslash, D5 5C. The value 0x5C stands at offsets 1, 3 and
    // 5, but only the one at 3 is a character of its own.
    const std::string text = "\xD5\x5C"
                             "a\\"
                             "\xD5\x5C";
    EXPECT_EQ(platform::FindByteOutsideTrail(text, '\\'), 3u);
    // Searching from the end must pass over offset 5, which is the trail byte of the last pair.
    EXPECT_EQ(platform::ReverseFindByteOutsideTrail(text, '\\'), 3u);
    EXPECT_EQ(platform::FindByteOutsideTrail("\xD5\x5C", '\\'), std::string::npos);
}

TEST(Dbcs, CharNextAndPrev)
{
    // Characters start at offsets 0, 1, 3 and 5, and the NUL is at 6.
    const char *text = "a中\xD5\x5C"
                       "b";
    const char *p = CharNextA(text);
    EXPECT_EQ(p, text + 1);
    p = CharNextA(p);
    EXPECT_EQ(p, text + 3);
    p = CharNextA(p);
    EXPECT_EQ(p, text + 5);
    EXPECT_EQ(CharNextA(text + 6), text + 6);  // stays on the NUL
    // Going back needs the start of the text: the byte at offset 4 looks like a backslash, and
    // only its place after a lead byte shows that the character begins at 3.
    EXPECT_EQ(CharPrevA(text, text + 5), text + 3);
    EXPECT_EQ(CharPrevA(text, text + 3), text + 1);
    // There is nothing before the start, so the pointer stays where it is.
    EXPECT_EQ(CharPrevA(text, text), text);
}

TEST(Dbcs, ByteStringCalls)
{
    char buffer[8];
    // The count includes the NUL, so 5 copies four characters.
    lstrcpyn(buffer, "abcdefghij", 5);
    EXPECT_STREQ(buffer, "abcd");
    lstrcpyn(buffer, "ab", 5);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(lstrlen(nullptr), 0);
    EXPECT_EQ(lstrlen("中文"), 4);
    lstrcpy(buffer, "ab");
    lstrcat(buffer, "cd");
    EXPECT_STREQ(buffer, "abcd");
    // lstrcmp gives exactly -1 here, while for _stricmp below only the sign is checked.
    EXPECT_EQ(lstrcmp("a", "b"), -1);
    EXPECT_EQ(lstrcmpi("ABC", "abc"), 0);
    EXPECT_EQ(_stricmp("Hello", "hELLO"), 0);
    EXPECT_LT(_stricmp("a", "b"), 0);
    EXPECT_EQ(_strnicmp("abcX", "ABCy", 3), 0);
    EXPECT_NE(_strnicmp("abcX", "ABCy", 4), 0);

    // The second byte of the pair has the value of a small 'a'. Changing it to 0x41 would turn the
    // pair into another character.
    char up[] = "ab\xB0\x61z";  // the trail byte 'a' stays
    _strupr(up);
    EXPECT_STREQ(up, "AB\xB0\x61Z");

    // _snprintf: -1 when cut, always terminated, never half a character.
    char small[6];
    EXPECT_EQ(_snprintf(small, sizeof small, "%s", "ab"), 2);
    // Five bytes fit beside the NUL, but the fifth would be half of the Chinese character, so the
    // text ends after "abcd". The single-byte text below fills all five.
    EXPECT_EQ(_snprintf(small, sizeof small, "%s", "abcd中"), -1);
    EXPECT_STREQ(small, "abcd");
    EXPECT_EQ(_snprintf(small, sizeof small, "%s", "abcdefg"), -1);
    EXPECT_STREQ(small, "abcde");

    // Seven characters and the NUL fill the 8 bytes exactly. One more character fails, and the
    // failure empties the buffer instead of leaving cut text.
    EXPECT_EQ(strcpy_s(buffer, "1234567"), 0);
    EXPECT_STREQ(buffer, "1234567");
    EXPECT_EQ(strcpy_s(buffer, "12345678"), ERANGE);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(strcpy_s(buffer, "abc"), 0);
    // 3 + 4 characters and the NUL are again exactly 8 bytes, so there is no room for the next
    // one.
    EXPECT_EQ(strcat_s(buffer, "defg"), 0);
    EXPECT_STREQ(buffer, "abcdefg");
    EXPECT_EQ(strcat_s(buffer, "h"), ERANGE);

    char number[40];
    EXPECT_STREQ(_itoa(-42, number, 10), "-42");
    EXPECT_STREQ(_itoa(255, number, 16), "ff");
    // Only base 10 writes a minus sign. Other bases show the 32 bits as an unsigned number.
    EXPECT_STREQ(_itoa(-1, number, 16), "ffffffff");
    // The value is beyond 32 bits, so it shows that the full 64 are read.
    EXPECT_EQ(_atoi64("12345678901"), 12345678901LL);
}

TEST(Dbcs, MultiByteToWideCharSizeQuery)
{
    const char *text = "A中文";  // 5 GBK bytes, 3 characters
    // -1: NUL-terminated, and the NUL is counted.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0), 4);
    // With an explicit length of 5 bytes the NUL is neither read nor counted, which gives 3
    // instead of 4.
    EXPECT_EQ(MultiByteToWideChar(936, 0, text, 5, nullptr, 0), 3);
    WCHAR wide[8] = {};
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 8), 4);
    EXPECT_EQ(wide[0], u'A');
    EXPECT_EQ(wide[1], u'\u4E2D');
    EXPECT_EQ(wide[2], u'\u6587');
    EXPECT_EQ(wide[3], 0);
    // Cleared so that the code read below can only come from the next call.
    SetLastError(0);
    // Four units are needed and three offered. The call fails with 0 and does not report a
    // shortened result.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // Code page 1252 is refused as a bad parameter and is not treated as GBK.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, text, -1, wide, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xE4\xB8\xAD", -1, wide, 8), 2);
    EXPECT_EQ(wide[0], u'\u4E2D');
    // With this flag one bad byte fails the whole call, so nothing is replaced silently.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "a\xFF", 2, wide, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    // Without the flag a bad byte becomes one '?'.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0,
                                  "a\xFF"
                                  "b",
                                  3, wide, 8),
              3);
    EXPECT_EQ(wide[1], u'?');
}

TEST(Dbcs, WideCharToMultiByte)
{
    const WCHAR wide[] = {u'A', u'\u4E2D', u'\u6587', 0};
    // One byte for the letter, two for each Chinese character and one for the NUL make 6.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr), 6);
    char out[8];
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, out, sizeof out, nullptr, nullptr), 6);
    EXPECT_STREQ(out, "A中文");
    // Five bytes would hold the text but not its NUL, and that counts as too small.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, out, 5, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // A character without a GBK form takes the default character.
    const WCHAR emoji[] = {u'x', 0xD83D, 0xDE00, u'?', 0};
    BOOL usedDefault = FALSE;
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, emoji, -1, out, sizeof out, "#", &usedDefault), 4);
    EXPECT_STREQ(out, "x#?");
    EXPECT_TRUE(usedDefault);
    // Three units without the NUL: 1 + 3 + 3 = 7 bytes in UTF-8.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, 3, out, sizeof out, nullptr, nullptr), 7);
}

TEST(Dbcs, GbkUtf8RoundTrip)
{
    // Holds both a real backslash and a pair whose trail byte is 0x5C. The first must stay a
    // backslash and the second must become part of a three-byte UTF-8 character.
    const std::string gbk = "user\\中文\xD5\x5C.txt";
    const std::string utf8 = platform::GbkToUtf8(gbk);
    EXPECT_EQ(utf8, "user\\\xE4\xB8\xAD\xE6\x96\x87\xE8\xAA\xA0.txt");
    EXPECT_EQ(platform::Utf8ToGbk(utf8), gbk);
    // The four UTF-8 bytes are one character, so a single '?' replaces them.
    EXPECT_EQ(platform::Utf8ToGbk("a\xF0\x9F\x98\x80"
                                  "b"),
              "a?b");                               // no GBK form
    EXPECT_EQ(platform::GbkToUtf8("a\xD6"), "a?");  // cut character
    EXPECT_TRUE(platform::IsValidGbk(gbk));
    EXPECT_FALSE(platform::IsValidGbk("\xFF"));
}

TEST(Dbcs, LastErrorIsPerThread)
{
    SetLastError(ERROR_ACCESS_DENIED);
    // Starts at a value other than 0, so the 0 found below proves that the thread wrote it.
    DWORD other = 1;
    // Joined before other is read. The new thread begins with no error of its own and must not see
    // the one set here.
    std::thread([&] { other = GetLastError(); }).join();
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(platform::ErrorFromErrno(ENOENT), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(platform::ErrorFromErrno(ENOTEMPTY), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
}

}  // namespace
