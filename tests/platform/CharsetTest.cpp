// System code (and its tests) is compiled so that Chinese literals are GBK.
#include <gtest/gtest.h>

#include <cstring>

TEST(Charset, ChineseLiteralIsGbk)
{
    // "中文" in GBK is D6 D0 CE C4; in UTF-8 it would be six bytes.
    const char *text = "中文";
    ASSERT_EQ(std::strlen(text), 4u);
    EXPECT_EQ(std::memcmp(text, "\xD6\xD0\xCE\xC4", 4), 0);
}
