// The frame decoder and the payload decoders over malformed input.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "Linkhaven25/Messages.h"

// Checks the two layers that incoming bytes pass through: FrameDecoder, which cuts a stream into
// frames, and the payload decoders, which ValidatePayload selects by frame type. Hand-made
// malformed input must be refused with a reason, and encoded records must come back unchanged. The
// last test replays the corpus files and random mutations of them through the fuzz target,
// declared here so that it can be called as a plain function.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

using namespace Wirefold2::wire;
using Bytes = std::vector<std::uint8_t>;

// Builds the eight header bytes by hand, low byte first, so that lengths and reserved values can
// be set that no real payload backs. Header(1025, t) starts with 01 04 00 00.
Bytes Header(std::uint32_t len, std::uint16_t type, std::uint16_t reserved = 0)
{
    return {static_cast<std::uint8_t>(len),       static_cast<std::uint8_t>(len >> 8),
            static_cast<std::uint8_t>(len >> 16), static_cast<std::uint8_t>(len >> 24),
            static_cast<std::uint8_t>(type),      static_cast<std::uint8_t>(type >> 8),
            static_cast<std::uint8_t>(reserved),  static_cast<std::uint8_t>(reserved >> 8)};
}

TEST(FrameDecoder, ReassemblesFramesFedByteByByte)
{
    Bytes stream;
    CheckVer c;
    c.key = 0x10003;
    c.version = 701080;
    AppendFrame(stream, kCheckVer, c.Encode());
    AppendFrame(stream, kHeartbeat, {});
    FrameDecoder d;
    std::vector<Frame> got;
    for (std::uint8_t b : stream) {
        // Taking the single byte each time shows that the decoder always has room while a frame is
        // incomplete. The first frame is whole at byte 16, eight of header and eight of payload,
        // and the heartbeat at byte 24.
        ASSERT_EQ(1u, d.Feed(&b, 1));
        Frame f;
        while (d.Next(f) == FrameDecoder::Result::kFrame)
            got.push_back(f);
    }
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(kCheckVer, got[0].type);
    CheckVer back;
    const char *why = nullptr;
    ASSERT_TRUE(back.Decode(got[0].payload, why));
    EXPECT_EQ(701080u, back.version);
    EXPECT_EQ(kHeartbeat, got[1].type);
    EXPECT_EQ(0u, d.Buffered());
}

TEST(FrameDecoder, RefusesOversizedAndReservedHeadersAndStaysBroken)
{
    // All three are refused from the header alone, as no payload is fed. The limit of 1024 counts
    // payload bytes, so 1025 is the first length too many.
    struct Case {
        const char *name;
        Bytes bytes;
    } cases[] = {
        {"one byte over the limit", Header(1025, kLogin)},
        {"huge length", Header(0xffffffffu, kLogin)},
        {"reserved field set", Header(0, kHeartbeat, 1)},
    };
    for (const auto &t : cases) {
        FrameDecoder d(1024);
        d.Feed(t.bytes.data(), t.bytes.size());
        Frame f;
        EXPECT_EQ(FrameDecoder::Result::kError, d.Next(f)) << t.name;
        EXPECT_FALSE(d.Error().empty()) << t.name;
        // Nothing is buffered after the error, whatever follows.
        Bytes more(5000, 0);
        // Zeros would read as valid-looking empty headers, so a decoder that recovered from its
        // error would stop answering kError here.
        d.Feed(more.data(), more.size());
        EXPECT_EQ(FrameDecoder::Result::kError, d.Next(f)) << t.name;
        EXPECT_LE(d.Buffered(), kHeaderSize) << t.name;
    }
}

TEST(FrameDecoder, NeverBuffersMoreThanOneFrame)
{
    FrameDecoder d(1024);
    Bytes stream;
    for (int i = 0; i < 10; ++i)
        AppendFrame(stream, kHeartbeat, Bytes(1000, 0));
    // The stream is ten frames of 1008 bytes, 10080 in all, and Feed takes just the first 1008. A
    // caller has to honour the returned count and offer the rest again after Next.
    const std::size_t taken = d.Feed(stream.data(), stream.size());
    EXPECT_EQ(kHeaderSize + 1000, taken);
    EXPECT_EQ(kHeaderSize + 1000, d.Buffered());
}

TEST(PayloadDecoders, RefuseATableOfMalformedPayloads)
{
    // Writes a string as the payloads hold it, a 16-bit length and then the raw bytes, without
    // checking the text. The std::string parameter keeps an embedded zero byte, provided the
    // caller passes the length.
    auto str = [](std::string s) {
        Writer w;
        w.U16(static_cast<std::uint16_t>(s.size()));
        Bytes b = w.Bytes();
        for (char c : s)
            b.push_back(static_cast<std::uint8_t>(c));
        return b;
    };
    auto cat = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const auto &p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const Bytes u32z = {0, 0, 0, 0};
    Login good;
    good.name = "player1";
    good.password = "123456";
    // The unchanged payload is accepted further down, which ties the refusal of its shortened and
    // lengthened copies to the one byte that differs.
    const Bytes goodLogin = good.Encode();
    // The login rows are built from three 32-bit numbers, a name and a password. Where the name is
    // the broken part, the password stays valid, so the refusal cannot come from there. {30, 0,
    // 'a'} announces 30 bytes and supplies one.
    struct Case {
        const char *name;
        std::uint16_t type;
        Bytes payload;
    } cases[] = {
        {"check truncated", kCheckVer, {1, 2, 3}},
        {"check trailing byte", kCheckVer, {1, 0, 0, 0, 2, 0, 0, 0, 9}},
        {"login truncated", kLogin, Bytes(goodLogin.begin(), goodLogin.end() - 1)},
        {"login trailing", kLogin, cat({goodLogin, {0}})},
        {"name over 32 bytes", kLogin, cat({u32z, u32z, u32z, str(std::string(33, 'a')), str("pw")})},
        {"string longer than the frame", kLogin, cat({u32z, u32z, u32z, {30, 0, 'a'}})},
        {"zero byte in a string", kLogin, cat({u32z, u32z, u32z, str(std::string("a\0b", 3)), str("pw")})},
        {"lone GBK lead byte", kLogin, cat({u32z, u32z, u32z, str("ab\xb0"), str("pw")})},
        {"bad GBK trail byte", kLogin, cat({u32z, u32z, u32z, str("\xb0\x7f"), str("pw")})},
        {"0xFF byte in a string", kLogin, cat({u32z, u32z, u32z, str("a\xff"), str("pw")})},
        {"tree count above the limit", kServerTree, {0xff, 0xff}},
        {"tree count larger than the frame", kServerTree, {5, 0, 1, 2, 3}},
        {"counts count larger than the frame", kUserCounts, {2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"report count wrong", kReportUsers, {1, 0, 1, 0}},
        {"bank answer short", kBankAnswer, {1, 2, 3, 4}},
        {"unknown login result", kLoginAnswer, cat({{7}, str("")})},
        {"unknown text kind", kServerText, cat({{0x55}, str("x")})},
        {"hello bad magic", kHello, cat({u32z, {1, 0, 1, 0}, str("")})},
        {"heartbeat with a body", kHeartbeat, {0}},
        {"unknown type", 0x7777, {}},
        {"notice truncated", kNotice, cat({str("hi"), {1}})},
    };
    for (const auto &t : cases) {
        // Reset for each row, so that a reason left by the previous row cannot pass for this
        // one's.
        const char *why = nullptr;
        EXPECT_FALSE(ValidatePayload(t.type, t.payload, why)) << t.name;
        EXPECT_NE(nullptr, why) << t.name;
    }
    const char *why = nullptr;
    EXPECT_TRUE(ValidatePayload(kLogin, goodLogin, why)) << (why ? why : "");
    // A lone 0x80 is a character of its own (the euro sign), as everywhere
    // else in the hall.
    const Bytes euro = cat({u32z, u32z, u32z,
                            str("a\x80"
                                "b"),
                            str("pw")});
    // The literal is split after \x80 because a hex escape takes in every hex digit that follows,
    // and the b would become part of it.
    EXPECT_TRUE(ValidatePayload(kLogin, euro, why)) << (why ? why : "");
}

TEST(PayloadDecoders, RecordsSurviveARoundTrip)
{
    LoginAnswer a;
    a.result = kLoginOk;
    a.text = "ok";
    a.user.dwUserID = 42;
    CopyText(a.user.szNickName, sizeof a.user.szNickName, "\xbf\xec\xc0\xd6");
    // Negative values show that the signed fields keep their sign on the way through the encoding.
    a.user.cAge = -1;
    a.user.lMoney = -5;
    a.user.bFriendCount = 2;
    a.user.dwFriend[0] = 7;
    a.user.dwFriend[1] = 9;
    a.gifts = 3;
    LoginAnswer b;
    const char *why = nullptr;
    ASSERT_TRUE(b.Decode(a.Encode(), why)) << why;
    // Compares the whole record, including padding and the bytes behind the end of the name, so
    // whatever is not transmitted must have the same content in both objects.
    EXPECT_EQ(0, std::memcmp(&a.user, &b.user, sizeof a.user));
    EXPECT_EQ(3u, b.gifts);

    ServerTree t;
    t.nodes.resize(2);
    t.nodes[0].wNodeID = 1;
    CopyText(t.nodes[0].szName, sizeof t.nodes[0].szName, std::string(100, 'x'));  // cut to fit
    t.nodes[1].wNodeID = 2;
    t.nodes[1].dwAddr = 0x7f000001;
    t.nodes[1].wPort = 7101;
    ServerTree u;
    ASSERT_TRUE(u.Decode(t.Encode(), why)) << why;
    ASSERT_EQ(2u, u.nodes.size());
    EXPECT_EQ(0, std::memcmp(&t.nodes[0], &u.nodes[0], sizeof(Wirefold2::ServerData)));
    // The 100 letters were cut to 63, which leaves the last byte of the field for the terminating
    // zero.
    EXPECT_EQ(63u, std::strlen(u.nodes[0].szName));
    EXPECT_EQ(7101, u.nodes[1].wPort);
}

TEST(PayloadDecoders, CopyTextNeverSplitsACharacter)
{
    // Room for three bytes and the terminator. The first text keeps a and one two-byte character,
    // exactly three; in the second, ab leaves one byte, so the whole character is dropped instead
    // of its lead byte being kept.
    char out[4];
    CopyText(out, sizeof out, "a\xb0\xa1\xb0\xa1");
    EXPECT_STREQ("a\xb0\xa1", out);
    CopyText(out, sizeof out, "ab\xb0\xa1");
    EXPECT_STREQ("ab", out);
}

TEST(FuzzTarget, ReplaysTheCorpusAndRandomStreams)
{
    std::vector<Bytes> inputs;
    if (DIR *d = opendir(NET_TEST_DIR "/fuzz/corpus")) {
        while (dirent *e = readdir(d)) {
            // Passes over the entries . and .. along with hidden files.
            if (e->d_name[0] == '.')
                continue;
            std::ifstream in(std::string(NET_TEST_DIR "/fuzz/corpus/") + e->d_name, std::ios::binary);
            inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        closedir(d);
    }
    ASSERT_FALSE(inputs.empty());
    // Every seed is a well-formed stream (after its piece-size byte): at
    // least one whole frame whose payload decodes, so the mutations below
    // start from inputs that reach the payload decoders.
    for (const Bytes &seed : inputs) {
        FrameDecoder decoder(4096);
        Frame frame;
        int valid = 0;
        // Without the check, size() - 1 would wrap around for an empty file.
        if (!seed.empty())
            decoder.Feed(seed.data() + 1, seed.size() - 1);
        while (decoder.Next(frame) == FrameDecoder::Result::kFrame) {
            const char *why = nullptr;
            valid += ValidatePayload(frame.type, frame.payload, why) ? 1 : 0;
        }
        EXPECT_GT(valid, 0) << "a seed of " << seed.size() << " bytes";
    }
    // The fixed seed repeats the same numbers on every run, but readdir promises no order, so the
    // file each number picks can differ between machines.
    std::mt19937 rng(1234);
    for (int i = 0; i < 3000; ++i) {
        // Mutated inputs join the list they are drawn from, so later rounds can pick them again
        // and changes pile up.
        Bytes b = inputs.empty() ? Bytes{} : inputs[rng() % inputs.size()];
        const int flips = 1 + rng() % 8;
        // Overwrites one to eight randomly chosen bytes. The check for an empty input is needed
        // because an earlier round may have cut one to nothing, and the modulo would then divide
        // by zero.
        for (int k = 0; k < flips && !b.empty(); ++k)
            b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
        // About one input in four is cut to a random shorter length, possibly 0, to end streams in
        // the middle of a header or payload.
        if (rng() % 4 == 0 && !b.empty())
            b.resize(rng() % b.size());
        inputs.push_back(std::move(b));
    }
    // Whatever the bytes, the decoders refuse them without a crash (the
    // sanitizer build reports any fault).
    for (const auto &b : inputs)
        EXPECT_EQ(LLVMFuzzerTestOneInput(b.data(), b.size()), 0);
}

}  // namespace
