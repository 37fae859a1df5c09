// Digest, addresses, random numbers, the log and the fault exception.
#include <gtest/gtest.h>

#include "Ostrel/Debug.h"
#include "Ostrel/MD5.h"
#include "Ostrel/SE_Exception.h"
#include "Ostrel/ZNet2.h"
#include "Ostrel/ZRandom.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Exercises small engine services that do not depend on each other. The digest and address tests
// run tables of inputs and expected results, including null and malformed text, and the random
// test draws many samples. The log and exception tests catch debug output by setting a sink that
// fills a local list, and remove that sink before they look at the list.
TEST(MD5, KnownDigests)
{
    struct {
        const char *text;
        const char *hex;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"The quick brown fox jumps over the lazy dog", "9E107D9D372BB6826BD81D3542A419D6"},
    };
    for (const auto &c : cases) {
        char out[33];
        Ostrel3::MD5::EncodeHex(c.text, out);
        EXPECT_STREQ(out, c.hex);
    }
    BYTE digest[16];
    Ostrel3::MD5::Encode("abc", digest);
    EXPECT_EQ(digest[0], 0x90);
    EXPECT_EQ(digest[15], 0x72);
    char lower[33];
    // Null text is hashed like the empty string, so this is the first digest of the table in lower
    // case.
    Ostrel3::MD5::EncodeHex(nullptr, lower, false);
    EXPECT_STREQ(lower, "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Net, Str2IP)
{
    struct {
        const char *text;
        DWORD ip;
    } cases[] = {
        {"127.0.0.1", 0x7F000001u},
        {"10.1.2.3", 0x0A010203u},
        {"255.255.255.255", 0xFFFFFFFFu},
        {"0.0.0.0", 0u},
        {"256.1.1.1", 0u},
        {"1.2.3", 0u},
        {"1.2.3.4.5", 0u},
        {"a.b.c.d", 0u},
        {"www.example.com", 0u},
        {"1..2.3", 0u},
        {"", 0u},
        {nullptr, 0u},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZNet2::Str2IP(c.text), c.ip) << (c.text ? c.text : "(null)");
    // The longest address has 15 characters, plus the terminator.
    char out[16];
    ZNet2::IP2Str(0xC0A80001u, out);
    EXPECT_STREQ(out, "192.168.0.1");
    EXPECT_TRUE(ZNet2::SocketInit());
    ZNet2::SocketRelease();
}

TEST(Random, StaysInRangeAndCoversIt)
{
    EXPECT_EQ(ZRandom::Random(0), 0);
    EXPECT_EQ(ZRandom::Random(-5), 0);
    std::vector<int> seen(6, 0);
    for (int i = 0; i < 6000; ++i) {
        const int r = ZRandom::Random(6);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 6);
        ++seen[r];
    }
    // In 6000 draws each value is expected about 1000 times, so a zero means that it cannot come
    // up.
    for (int n : seen)
        EXPECT_GT(n, 0);
}

TEST(Log, LinesAndReturnCodes)
{
    std::mutex lock;
    std::vector<std::string> lines;
    Ostrel3::SetDebugSink([&](const char *line) {
        std::lock_guard<std::mutex> guard(lock);
        lines.emplace_back(line);
    });
    Debug("CTest::Op() value %d", 5);
    EXPECT_EQ(ZRet(E_FAIL, "CTest::Op() open %s fail!", "a.txt"), E_FAIL);
    // The sink refers to lock and lines, which end with this test, so it must be removed first.
    Ostrel3::SetDebugSink({});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "CTest::Op() value 5");
    EXPECT_EQ(lines[1], "ZRet(0x80004005) CTest::Op() open a.txt fail!");
    EXPECT_FALSE(Ostrel3::DebugLogPath().empty());
}

TEST(SEException, CaughtAsCppExceptionWithItsStack)
{
    std::vector<std::string> lines;
    Ostrel3::SetDebugSink([&](const char *line) { lines.emplace_back(line); });
    bool caught = false;
    try {
        // Called directly with a code and no fault details; no real fault is needed to get the C++
        // exception.
        SE_Exception::TranslateFunction(0xC0000005u, nullptr);
    } catch (const SE_Exception &e) {
        caught = true;
        EXPECT_EQ(e.GetSeCode(), 0xC0000005u);
        e.OutputCallStack();
    }
    Ostrel3::SetDebugSink({});
    EXPECT_TRUE(caught);
    ASSERT_GE(lines.size(), 2u);
    // rfind with start 0 can match only at the beginning, which makes this a prefix test.
    EXPECT_EQ(lines[0].rfind("SE_Exception::OutputCallStack() code 0xC0000005", 0), 0u);
    // Each call returns the translator that was set before: none at first, then ours, which null
    // takes out again.
    EXPECT_EQ(SE_Exception::InstallTranslator(), nullptr);
    EXPECT_EQ(SE_Exception::InstallTranslator(nullptr), &SE_Exception::TranslateFunction);
}

}  // namespace
