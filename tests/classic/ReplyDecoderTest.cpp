// ReplyDecoder: pairs of alphabet symbols shifted back by the key, and what the
// service's scrambler makes of a text read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ReplyDecoder.h"
// The service's own scrambler, compiled in.
#include "../../server/ReplyScrambler.h"

namespace {

// An alphabet whose symbol k reads as the hexadecimal digit k, so that a pair
// "lh" is the byte 0xhl before the key's shift.
constexpr char kHex[] = "0123456789ABCDEF";
// 51 printable characters.
constexpr char kKey[] = "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRS";

// The symbols that decode to `plain` with the hexadecimal alphabet and kKey
// (past the key's 51 characters the key starts again: those pairs are
// symbols a decoder never reads).
std::string Scramble(const std::string &plain)
{
    constexpr std::size_t keyLength = sizeof kKey - 1;
    std::string out;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const int v = (static_cast<unsigned char>(plain[i]) + static_cast<unsigned char>(kKey[i % keyLength])) & 0xFF;
        out.push_back(kHex[v & 15]);
        out.push_back(kHex[v >> 4]);
    }
    return out;
}

}  // namespace

TEST(ReplyDecoder, TheSettingsAreCheckedBeforeUse)
{
    static_assert(sizeof(kKey) == ReplyDecoder::KEY_LENGTH + 1);
    EXPECT_TRUE(ReplyDecoder::IsKey(kKey));
    EXPECT_TRUE(ReplyDecoder::IsKey(ReplyDecoder::kDefaultKey));
    EXPECT_TRUE(ReplyDecoder::IsAlphabet(ReplyDecoder::kDefaultAlphabet));
    EXPECT_TRUE(ReplyDecoder::IsAlphabet(kHex));
    const char *badAlphabets[] = {nullptr,
                                  "",
                                  "0123456789ABCDE",
                                  "0123456789ABCDEFG",
                                  "0123456789ABCDEA",
                                  "0123456789ABCDE-",
                                  "0123456789ABCDE\xB0"};
    for (const char *alphabet : badAlphabets) {
        EXPECT_FALSE(ReplyDecoder::IsAlphabet(alphabet)) << (alphabet ? alphabet : "(null)");
        // The decoder keeps the default one.
        EXPECT_STREQ(ReplyDecoder(alphabet).GetAlphabet(), ReplyDecoder::kDefaultAlphabet);
    }
    const std::string longer = std::string(kKey) + "T", tab = "\t" + std::string(kKey + 1);
    for (const char *key : {static_cast<const char *>(nullptr), "", kKey + 1, longer.c_str(), tab.c_str()})
        EXPECT_FALSE(ReplyDecoder::IsKey(key));
}

TEST(ReplyDecoder, APairIsLowPlusSixteenTimesHighLessTheKey)
{
    const ReplyDecoder decoder(kHex);
    const struct {
        const char *pair;
        char key;
        int byte;
    } cases[] = {
        {"00", 0, 0x00},
        {"10", 0, 0x01},
        {"01", 0, 0x10},
        {"FF", 0, 0xFF},
        {"A3", '!', 0x3A - '!'},
        {"00", 'A', 256 - 'A'},  // below 0 wraps
        {"F0", 'S', (15 - 'S') & 0xFF},
        // Symbols outside the alphabet count as -1.
        {"x0", 0, 0xFF},
        {"0x", 0, 0xF0},
        {"xy", 'R', (-17 - 'R') & 0xFF},
        {"a0", 0, 0xFF},  // positions are case-sensitive
    };
    for (const auto &c : cases)
        EXPECT_EQ(decoder.DecodePair(c.pair, c.key), c.byte) << c.pair << " " << int(c.key);
}

TEST(ReplyDecoder, BothSymbolsOutsideTheAlphabetGiveMinusSeventeenLessTheKey)
{
    const ReplyDecoder decoder(kHex);
    const std::string decoded = decoder.Decode("?!", kKey);
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(static_cast<unsigned char>(decoded[0]), (-17 - kKey[0]) & 0xFF);
}

TEST(ReplyDecoder, DecodesPairByPairUpToTheKeysLength)
{
    const ReplyDecoder decoder(kHex);
    const std::string plain = "1$user$123456$secret";
    const struct {
        std::string reply;
        std::string decoded;
    } cases[] = {
        {"", ""},
        {"0", ""},  // a lone symbol is no pair
        {Scramble(plain), plain},
        {Scramble(plain) + "7", plain},  // a trailing odd symbol is ignored
        {Scramble(std::string(60, 'z')), std::string(51, 'z')},
        {Scramble(std::string(100, 'q')), std::string(51, 'q')},     // 200 symbols: 51 bytes
        {Scramble(std::string("a\0b", 3)), std::string("a\0b", 3)},  // every byte, NUL too
    };
    for (const auto &c : cases)
        EXPECT_EQ(decoder.Decode(c.reply, kKey), c.decoded) << c.reply;
    // A key shorter than 51 characters ends the result with it.
    EXPECT_EQ(decoder.Decode(Scramble(plain), "!\"#"), plain.substr(0, 3));
    EXPECT_EQ(decoder.Decode(Scramble(plain), nullptr), "");
}

TEST(ReplyDecoder, ReadsWhatTheServiceScrambles)
{
    // Both sides share their default settings.
    EXPECT_EQ(std::string(ReplyDecoder::kDefaultAlphabet), platform_server::kDefaultReplyAlphabet);
    EXPECT_EQ(std::string(ReplyDecoder::kDefaultKey), platform_server::kDefaultReplyKey);
    std::string every;
    for (int b = 0; b < 256; ++b)
        every.push_back(static_cast<char>(b));
    const struct {
        const char *alphabet;
        const char *key;
    } settings[] = {{nullptr, ReplyDecoder::kDefaultKey}, {kHex, kKey}};
    const std::string texts[] = {"", "1$kellix$100001$Secret-password", "1$张三$\xB0\x5C$x", std::string(51, '$')};
    for (const auto &s : settings) {
        const ReplyDecoder decoder(s.alphabet);
        const platform_server::ReplyScrambler scrambler(decoder.GetAlphabet());
        for (const std::string &text : texts) {
            std::string scrambled;
            ASSERT_TRUE(scrambler.Scramble(text, s.key, scrambled));
            EXPECT_EQ(decoder.Decode(scrambled, s.key), text);
        }
        for (std::size_t at = 0; at < every.size(); at += ReplyDecoder::KEY_LENGTH) {
            const std::string text = every.substr(at, ReplyDecoder::KEY_LENGTH);
            std::string scrambled;
            ASSERT_TRUE(scrambler.Scramble(text, s.key, scrambled));
            EXPECT_EQ(decoder.Decode(scrambled, s.key), text) << at;
        }
    }
}
