// The reply scrambler against a reader written from the halls' decoding rule
// (label server).
#include <gtest/gtest.h>

#include <string>

#include "ReplyScrambler.h"

namespace {

using platform_server::kDefaultReplyAlphabet;
using platform_server::kDefaultReplyKey;
using platform_server::ReplyScrambler;

// The halls' rule: pair i gives (lo + 16 * hi - key[i]) mod 256, lo and hi the
// positions of its symbols (-1 outside the alphabet); a trailing odd symbol
// and everything past the key's length are ignored.
std::string Decode(const std::string &reply, std::string_view alphabet, std::string_view key)
{
    std::string out;
    for (std::size_t i = 0; 2 * i + 1 < reply.size() && i < key.size(); ++i) {
        const auto pos = [&](char c) {
            const std::size_t p = alphabet.find(c);
            return p == std::string_view::npos ? -1 : static_cast<int>(p);
        };
        const int v = pos(reply[2 * i]) + 16 * pos(reply[2 * i + 1]) - static_cast<unsigned char>(key[i]);
        out += static_cast<char>(((v % 256) + 256) % 256);
    }
    return out;
}

TEST(ReplyScrambler, DefaultsAreSixteenSymbolsAndFiftyOneKeyCharacters)
{
    EXPECT_TRUE(ReplyScrambler().Valid());
    EXPECT_EQ(kDefaultReplyKey.size(), 51u);
    for (char c : kDefaultReplyKey)
        EXPECT_TRUE(c > ' ' && c <= '~') << static_cast<int>(c);
}

TEST(ReplyScrambler, RoundTripsThroughTheHallsRule)
{
    std::string every;
    for (int b = 0; b < 256; ++b)
        every += static_cast<char>(b);
    const std::string cases[] = {
        "",          "1$x$123456$pw",     std::string("\0\xff\x80$", 4), std::string(51, '\xff'),
        "中文$名字", every.substr(0, 51), every.substr(200, 51),
    };
    for (const std::string &text : cases) {
        std::string symbols;
        ASSERT_TRUE(ReplyScrambler().Scramble(text, kDefaultReplyKey, symbols)) << text;
        EXPECT_EQ(symbols.size(), 2 * text.size());
        EXPECT_EQ(symbols.find_first_not_of(kDefaultReplyAlphabet), std::string::npos);
        EXPECT_EQ(Decode(symbols, kDefaultReplyAlphabet, kDefaultReplyKey), text);
    }
    // Another alphabet and key round-trip as well.
    const std::string alphabet = "0123456789ABCDEF", key = "k";
    std::string symbols;
    ASSERT_TRUE(ReplyScrambler(alphabet).Scramble("\x10", key, symbols));
    EXPECT_EQ(symbols, ReplyScrambler(alphabet).EncodePair(0x10, 'k'));
    EXPECT_EQ(symbols, "B7");  // 0x10 + 0x6b = 0x7b
    EXPECT_EQ(Decode(symbols, alphabet, key), "\x10");
}

TEST(ReplyScrambler, RefusesWhatNoReaderCouldDecode)
{
    std::string out = "stale";
    EXPECT_FALSE(ReplyScrambler().Scramble(std::string(52, 'a'), kDefaultReplyKey, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(ReplyScrambler().Scramble("a", "", out));
    for (const char *alphabet : {"0123456789ABCDE", "0123456789ABCDEFG", "0123456789ABCDEE", "0123456789ABCD E"}) {
        EXPECT_FALSE(ReplyScrambler(alphabet).Valid()) << alphabet;
        EXPECT_FALSE(ReplyScrambler(alphabet).Scramble("a", kDefaultReplyKey, out)) << alphabet;
    }
}

}  // namespace
