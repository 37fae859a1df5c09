// The version answers of a real platform-server on the wire: an accepted
// answer states the digest of the current module, a refused one the
// download and its digest; the demo's 五子棋 and a configuration that names
// its module's file or digest.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Config.h"
#include "Harness.h"
#include "Linkhaven25/Frames.h"
#include "WebService.h"

namespace {

using namespace Wirefold2::wire;

// SHA-256 of "abc" (FIPS 180-2).
const char kAbcSha256[] = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const char kOtherSha256[] = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

// The answer to one version check on `c`.
std::optional<VersionAnswer> Check(nettest::RawConnection &c, std::uint32_t key, std::uint32_t version)
{
    CheckVer m;
    m.key = key;
    m.version = version;
    if (!c.SendFrame(kCheckVer, m.Encode()))
        return std::nullopt;
    while (auto f = c.Read()) {
        VersionAnswer a;
        const char *why = nullptr;
        if (f->type == kVersionAnswer && a.Decode(f->payload, why) && a.key == key)
            return a;
    }
    return std::nullopt;
}

struct Case {
    std::uint32_t key, version;
    std::uint8_t ok;
    std::string url;     // a part of it; empty: none
    std::string sha256;  // "download": 64 hex digits
};

void ExpectAnswers(nettest::RawConnection &c, const std::vector<Case> &cases)
{
    for (const auto &t : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << t.key << " " << std::dec << t.version);
        const auto a = Check(c, t.key, t.version);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->ok, t.ok);
        if (t.url.empty())
            EXPECT_EQ(a->url, "");
        else
            EXPECT_NE(a->url.find(t.url), std::string::npos) << a->url;
        if (t.sha256 == "download")
            EXPECT_EQ(a->sha256.size(), 64u) << a->sha256;
        else
            EXPECT_EQ(a->sha256, t.sha256);
    }
}

TEST(VersionAnswerTest, AcceptedAnswersStateTheConfiguredModuleDigest)
{
    nettest::TempFolder dir{"version-answer"};
    const std::string module = dir("module.so");
    std::ofstream(module, std::ios::binary) << "abc";
    nettest::ServerProcess server({"--quiet"}, "[version 0x10063]\nversion = 7\nurl = http://{web}/game10-setup.exe\n"
                                               "file = game10-setup.exe\nmodule_file = " +
                                                   module +
                                                   "\n"
                                                   "[version 0x10064]\nversion = 1\nmodule_sha256 = " +
                                                   std::string(kOtherSha256) + "\n");
    ASSERT_TRUE(server.Ok()) << server.Stderr();
    nettest::RawConnection c(server.mainPort);
    ASSERT_TRUE(c.Handshake());
    ExpectAnswers(c, {
                         {0x10063, 7, 1, "", kAbcSha256},
                         {0x10063, 8, 1, "", kAbcSha256},
                         {0x10063, 6, 0, "/game10-setup.exe", "download"},
                         {0x10063, 0, 0, "/game10-setup.exe", "download"},
                         {0x10064, 1, 1, "", kOtherSha256},
                         {0x10064, 0, 0, "", ""},
                         {0x10003, 701080, 1, "", ""},  // the hall: no module
                         {0x17777, 3, 1, "", ""},       // a key nobody configured
                     });
}

// The demo's 五子棋 (game 12): version 1001 for the first four sites, the
// digest of the module built beside the server.
TEST(VersionAnswerTest, TheDemoAnswersGomokuWithVersion1001)
{
    nettest::ServerProcess server({"--quiet"});
    ASSERT_TRUE(server.Ok()) << server.Stderr();
    const std::string built =
        (std::filesystem::path(nettest::ServerPath()).parent_path() / "gomoku" / "gomoku.so").string();
    std::string digest, why;
    ASSERT_TRUE(platform_server::ModuleSha256(built, digest, why)) << why;
    ASSERT_EQ(digest.size(), 64u);
    nettest::RawConnection c(server.mainPort);
    ASSERT_TRUE(c.Handshake());
    std::vector<Case> cases;
    for (std::uint32_t site = 0; site < 4; ++site) {
        const std::uint32_t key = ((site + 1) << 16) + 12;
        cases.push_back({key, 1001, 1, "", digest});
        cases.push_back({key, 1000, 0, "game12-setup.exe", "download"});
        cases.push_back({key, 0, 0, "game12-setup.exe", "download"});
    }
    ExpectAnswers(c, cases);
    // A game without a module states no digest.
    ExpectAnswers(c, {{0x1000a, 1010, 1, "", ""}, {0x1000b, 1011, 1, "", ""}});
}

// The messenger installer of the demo (key ((site + 1) << 16) | 4): offered
// to version 0 with its digest while "tembly-setup.exe" is in the web root;
// without the file the key is not in the table (accepted, no digest). The
// server runs from a folder of its own, without the demo's downloads that
// the program folder would put into its web root.
TEST(VersionAnswerTest, TheDemoOffersTheMessengerInstallerOnlyWhileItsFileIsThere)
{
    nettest::TempFolder dir{"version-messenger"};
    std::filesystem::create_directories(dir("web"));
    std::filesystem::create_directories(dir("program"));
    std::ofstream(dir("web/tembly-setup.exe"), std::ios::binary) << "abc";
    std::error_code ec;
    std::filesystem::create_hard_link(nettest::ServerPath(), dir("program/platform-server"), ec);
    if (ec)
        std::filesystem::copy_file(nettest::ServerPath(), dir("program/platform-server"), ec);
    ASSERT_FALSE(ec) << ec.message();
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present ? "with the installer" : "without it");
        std::vector<std::string> args{"--quiet", nettest::kProgramPrefix + dir("program/platform-server")};
        if (present)
            args.insert(args.end(), {"--web-root", dir("web")});
        nettest::ServerProcess server(args);
        ASSERT_TRUE(server.Ok()) << server.Stderr();
        nettest::RawConnection c(server.mainPort);
        ASSERT_TRUE(c.Handshake());
        std::vector<Case> cases;
        for (std::uint32_t site = 0; site < 4; ++site) {
            const std::uint32_t key = ((site + 1) << 16) | 4;
            if (present)
                cases.push_back({key, 0, 0, "tembly-setup.exe", kAbcSha256});
            else
                cases.push_back({key, 0, 1, "", ""});
        }
        ExpectAnswers(c, cases);
    }
}

// The classic hall's keys of the demo answer a bare file name, which the
// hall appends to its download servers, with the SHA-256 of that file of
// the web root; the hall pack is offered as version 2 only to a server
// started with --new-hall-pack. The modular hall's key names a whole address.
TEST(VersionAnswerTest, TheDemoNamesItsDownloadsByFileWithTheirDigests)
{
    for (const bool newPack : {false, true}) {
        SCOPED_TRACE(newPack ? "--new-hall-pack" : "the shipped pack current");
        std::vector<std::string> args{"--quiet"};
        if (newPack)
            args.push_back("--new-hall-pack");
        nettest::ServerProcess server(args);
        ASSERT_TRUE(server.Ok()) << server.Stderr();
        const auto digest = [&](const char *file) {
            return platform_server::FileSha256(server.dir.path + "/web/" + file);
        };
        nettest::RawConnection c(server.mainPort);
        ASSERT_TRUE(c.Handshake());
        const struct {
            std::uint32_t key, version;
            std::uint8_t ok;
            const char *file;  // named exactly; null: accepted, nothing named
        } cases[] = {
            {0x10003, 701079, 0, "hall-setup.exe"},
            {0x40003, 0, 0, "hall-setup.exe"},
            {0x10003, 701080, 1, nullptr},
            {0x1000a, 0, 0, "game10-setup.exe"},
            {0x2000b, 1010, 0, "game11-setup.exe"},
            {0x3000c, 1000, 0, "game12-setup.exe"},
            {0x10002, 0, 0, "hallpack.zip"},
            {0x10002, 2, 1, nullptr},
            {0x10002, 1, newPack ? std::uint8_t(0) : std::uint8_t(1), newPack ? "hallpack.zip" : nullptr},
        };
        for (const auto &t : cases) {
            SCOPED_TRACE(::testing::Message() << std::hex << t.key << " " << std::dec << t.version);
            const auto a = Check(c, t.key, t.version);
            ASSERT_TRUE(a);
            EXPECT_EQ(a->ok, t.ok);
            EXPECT_EQ(a->url, t.file ? t.file : "");
            if (t.file) {
                EXPECT_EQ(a->sha256.size(), 64u);
                EXPECT_EQ(a->sha256, digest(t.file));
            }
        }
        const auto modular = Check(c, 5, 0);
        ASSERT_TRUE(modular);
        EXPECT_EQ(modular->url, "http://127.0.0.1:" + std::to_string(server.webPort) + "/hall-setup.exe");
    }
}

TEST(VersionAnswerTest, AMissingModuleFileStopsTheServerWithItsLine)
{
    nettest::ServerProcess server({}, "[version 0x10063]\nversion = 7\nmodule_file = /no/such/module.so\n");
    EXPECT_FALSE(server.Ok());
    EXPECT_NE(server.Stderr().find("server.conf:3: module_file /no/such/module.so: not a readable file"),
              std::string::npos)
        << server.Stderr();
}

}  // namespace
