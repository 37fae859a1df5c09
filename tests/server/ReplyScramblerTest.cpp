// The reply scrambler against a reader written from the halls' decoding rule
// (label server).
#include <gtest/gtest.h>

#include <string>

#include "ReplyRule.h"
#include "ReplyScrambler.h"

namespace {

using platform_server::kDefaultReplyAlphabet;
using platform_server::kDefaultReplyKey;
using platform_server::ReplyScrambler;

using servertest::DecodeReply;

TEST(ReplyScrambler, DefaultsAreSixteenSymbolsAndFiftyOneKeyCharacters)
{
    EXPECT_TRUE(ReplyScrambler().Valid());
    // The key length is also the longest text one reply can carry, since each byte uses up one key
    // position.
    EXPECT_EQ(kDefaultReplyKey.size(), 51u);
    for (char c : kDefaultReplyKey)
        EXPECT_TRUE(c > ' ' && c <= '~') << static_cast<int>(c);
}

TEST(ReplyScrambler, RoundTripsThroughTheHallsRule)
{
    std::string every;
    for (int b = 0; b < 256; ++b)
        every += static_cast<char>(b);
    // The explicit length 4 keeps the leading NUL, which would otherwise end the string. Bytes of
    // 0xff overflow with every key character: 255 + 33 is 288, which wraps to 32, so the reader's
    // modulo has to undo it.
    const std::string cases[] = {
        "",          "1$x$123456$pw",     std::string("\0\xff\x80$", 4), std::string(51, '\xff'),
        "中文$名字", every.substr(0, 51), every.substr(200, 51),
    };
    for (const std::string &text : cases) {
        std::string symbols;
        ASSERT_TRUE(ReplyScrambler().Scramble(text, kDefaultReplyKey, symbols)) << text;
        // Two symbols per byte, with nothing dropped or padded.
        EXPECT_EQ(symbols.size(), 2 * text.size());
        EXPECT_EQ(symbols.find_first_not_of(kDefaultReplyAlphabet), std::string::npos);
        EXPECT_EQ(DecodeReply(symbols, kDefaultReplyAlphabet, kDefaultReplyKey), text);
    }
    // Another alphabet and key round-trip as well.
    const std::string alphabet = "0123456789ABCDEF", key = "k";
    std::string symbols;
    ASSERT_TRUE(ReplyScrambler(alphabet).Scramble("\x10", key, symbols));
    EXPECT_EQ(symbols, ReplyScrambler(alphabet).EncodePair(0x10, 'k'));
    // The low half comes first: 0xb is 'B', then 7. Reading back gives 11 + 16 * 7 - 107 = 16.
    EXPECT_EQ(symbols, "B7");  // 0x10 + 0x6b = 0x7b
    EXPECT_EQ(DecodeReply(symbols, alphabet, key), "\x10");
}

// A line that must begin with "1" before it is decoded as a whole: its first
// pair decodes to a printable byte other than '$', then the text follows,
// for any alphabet (one without '1' too) and key.
TEST(ReplyScrambler, ALineAfterALeadDecodesToOneByteAndTheText)
{
    const struct {
        const char *alphabet, *key;
    } cases[] = {
        {kDefaultReplyAlphabet.data(), kDefaultReplyKey.data()},
        {"0123456789ABCDEF", "$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$"},
        {"abcdefghijklmnop", "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~"},
        {"ABCDEFGHIJKLMNOP", "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"},
    };
    // The leading '$' closes the field holding the lead's byte, so the real fields start after it.
    const std::string text = "$ok$12345678$abcdefghijklmnop";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.alphabet);
        std::string line;
        // With '1' fixed as the low symbol, only the high one can vary, in steps of 16. Where '1'
        // is not in the alphabet it counts as -1: under key '~', a high symbol at position 10
        // gives -1 + 160 - 126 = 33, which is '!'.
        ASSERT_TRUE(ReplyScrambler(c.alphabet).ScrambleAfter('1', text, c.key, line));
        EXPECT_EQ(line.front(), '1');
        const std::string decoded = DecodeReply(line, c.alphabet, c.key);
        ASSERT_EQ(decoded.size(), 1 + text.size());
        EXPECT_NE(decoded[0], '$');
        EXPECT_TRUE(decoded[0] > ' ' && decoded[0] <= '~') << static_cast<int>(decoded[0]);
        EXPECT_EQ(decoded.substr(1), text);
    }
    std::string line;
    // The lead pair takes a key position too, leaving 50 of the 51 for text.
    EXPECT_FALSE(ReplyScrambler().ScrambleAfter('1', std::string(51, 'a'), kDefaultReplyKey, line));
    EXPECT_TRUE(ReplyScrambler().ScrambleAfter('1', std::string(50, 'a'), kDefaultReplyKey, line));
}

TEST(ReplyScrambler, RefusesWhatNoReaderCouldDecode)
{
    // Starts non-empty to show that a refusal clears the output.
    std::string out = "stale";
    EXPECT_FALSE(ReplyScrambler().Scramble(std::string(52, 'a'), kDefaultReplyKey, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(ReplyScrambler().Scramble("a", "", out));
    // Fifteen symbols, seventeen, a repeated 'E' (a reader finds only its first position), and
    // sixteen distinct ones including a space.
    for (const char *alphabet : {"0123456789ABCDE", "0123456789ABCDEFG", "0123456789ABCDEE", "0123456789ABCD E"}) {
        EXPECT_FALSE(ReplyScrambler(alphabet).Valid()) << alphabet;
        EXPECT_FALSE(ReplyScrambler(alphabet).Scramble("a", kDefaultReplyKey, out)) << alphabet;
    }
}

}  // namespace
