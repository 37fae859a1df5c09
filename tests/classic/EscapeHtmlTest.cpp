// EscapeHtml: only the angle brackets of a player's text are replaced.
#include <gtest/gtest.h>

#include "EscapeHtml.h"

TEST(EscapeHtml, ReplacesTheAngleBracketsOnly)
{
    const struct {
        const char *text;
        const char *escaped;
    } cases[] = {
        {"", ""},
        {"<b>hi</b>", "&lt;b&gt;hi&lt;/b&gt;"},
        {"a & b \"c\" 'd'", "a & b \"c\" 'd'"},
        {"&lt;x&gt;", "&lt;x&gt;"},  // an escaped text stays as it is
        {"你<好>\xB0\x5C", "你&lt;好&gt;\xB0\x5C"},
        {">><<", "&gt;&gt;&lt;&lt;"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(EscapeHtml(c.text), c.escaped) << c.text;
}

TEST(EscapeHtml, ReplaceAllPutsTheWholeReplacementForEachByte)
{
    CString text = "a-b--c";
    ReplaceAll(text, '-', "<->");
    EXPECT_STREQ(text, "a<->b<-><->c");
    ReplaceAll(text, 'z', "never");
    EXPECT_STREQ(text, "a<->b<-><->c");
}
