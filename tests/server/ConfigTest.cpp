// The configuration file: what each section sets, and the line and reason a
// bad file is refused with.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "Config.h"
#include "TempFolder.h"

namespace {

using platform_server::Config;
using platform_server::LoadConfig;

// SHA-256 of "abc" (FIPS 180-2).
const char kAbcSha256[] = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// Writes configuration texts to a temporary file, loads them, and checks either the resulting
// Config or the exact error message. Most tests go through Load, which resets m_cfg and m_error
// first, so one test can load many texts in turn and read both members after each. The
// missing-file test calls LoadConfig directly, because Load would create the file. The last two
// tests run DemoConfig, once on top of a loaded configuration and once on an empty one with a
// program folder prepared for it.
class ConfigTest : public ::testing::Test {
protected:
    // Loads `text` as a configuration file into m_cfg.
    bool Load(const std::string &text)
    {
        // The expected errors begin with this path, so the file name here and in those messages
        // must change together.
        const std::string path = m_dir.path + "/server.conf";
        std::ofstream(path) << text;
        m_error.clear();
        // Without a fresh Config, values from an earlier Load in the same test could satisfy a
        // later check.
        m_cfg = Config{};
        return LoadConfig(path, m_cfg, m_error);
    }
    // GoogleTest builds a new fixture for each test, so tests do not share this folder object.
    // Calling it with a name gives a path inside the folder.
    halltest::TempFolder m_dir{"server"};
    Config m_cfg;
    std::string m_error;
};

TEST_F(ConfigTest, EverySectionSetsItsKeys)
{
    // Covers both comment signs, blank lines and blanks around keys and values. It asserts because
    // the checks below index into lists that a failed load may leave empty.
    ASSERT_TRUE(Load("# a comment\n; another\n\n"
                     "[server]\n  listen = 0.0.0.0 \nmain_port = 7000\nheartbeat = 0x10\nallow_plain = 1\n"
                     "[version 0x10003]\nversion = 701080\nurl = http://{web}/a.exe\nfile = a.exe\n"
                     "[node 12]\nname = Chess\nparent = 3\ngame = 10\naddress = 127.0.0.2\nport = 7100\n"
                     "seats = 2\ntables = 5\nstart_count = 2\nseat_grace = 7\nmaintenance = 1\n"
                     "[goods 4]\nname = Rose\nprice = 20\n"
                     "[notice]\ntext = Hello\nstyle = 1 2 3\n"))
        << m_error;
    EXPECT_EQ(m_cfg.listen, "0.0.0.0");
    EXPECT_EQ(m_cfg.mainPort, 7000);
    // Numbers may be written in hex: 0x10 is 16.
    EXPECT_EQ(m_cfg.heartbeat, 16u);
    EXPECT_TRUE(m_cfg.allowPlain);
    ASSERT_EQ(m_cfg.versions.size(), 1u);
    EXPECT_EQ(m_cfg.versions[0].key, 0x10003u);
    EXPECT_EQ(m_cfg.versions[0].version, 701080u);
    // The {web} mark is still in the text after loading.
    EXPECT_EQ(m_cfg.versions[0].url, "http://{web}/a.exe");
    ASSERT_EQ(m_cfg.nodes.size(), 1u);
    const auto &n = m_cfg.nodes[0];
    EXPECT_EQ(n.wNodeID, 12);
    EXPECT_STREQ(n.szName, "Chess");
    EXPECT_EQ(n.wParentID, 3);
    EXPECT_EQ(n.wNameID, 10);
    EXPECT_EQ(n.wPortID, 10);  // the game's version key unless stated
    EXPECT_EQ(n.dwAddr, 0x7f000002u);
    EXPECT_EQ(n.wPort, 7100);
    // Table settings are looked up by the node's id, 12, and not by its game number, 10.
    const auto &g = m_cfg.games.at(12);
    EXPECT_EQ(g.seats, 2);
    EXPECT_EQ(g.tables, 5);
    EXPECT_EQ(g.startCount, 2);
    EXPECT_EQ(g.seatGrace, 7u);
    EXPECT_TRUE(g.maintenance);
    ASSERT_EQ(m_cfg.goods.size(), 1u);
    EXPECT_EQ(m_cfg.goods[0].id, 4);
    EXPECT_EQ(m_cfg.goods[0].name, "Rose");
    EXPECT_EQ(m_cfg.goods[0].price, 20u);
    ASSERT_EQ(m_cfg.notices.size(), 1u);
    EXPECT_EQ(m_cfg.notices[0].text, "Hello");
    EXPECT_EQ(m_cfg.notices[0].style[2], 3);
}

TEST_F(ConfigTest, TheLongestPrivateLineIsAGameKeyOf256BytesUnlessSet)
{
    // The limit belongs to each node: node 4 leaves it out and gets 256, while node 5 of the same
    // game sets its own.
    ASSERT_TRUE(Load("[node 4]\nname = A\ngame = 10\nport = 7101\nseats = 2\n"
                     "[node 5]\nname = B\ngame = 10\nport = 7102\nmax_private_bytes = 100\n"))
        << m_error;
    EXPECT_EQ(m_cfg.games.at(4).maxPrivateBytes, 256u);
    EXPECT_EQ(m_cfg.games.at(5).maxPrivateBytes, 100u);
}

TEST_F(ConfigTest, TextsBecomeGbk)
{
    // The file is UTF-8; this unit's literals are GBK.
    ASSERT_TRUE(Load("[node 1]\nname = \xe8\xb1\xa1\xe6\xa3\x8b\nwelcome = \xe6\xac\xa2\xe8\xbf\x8e\n")) << m_error;
    // The six UTF-8 bytes of the name become four GBK bytes. The comparison is by bytes, so a name
    // left unconverted would fail.
    EXPECT_STREQ(m_cfg.nodes[0].szName, "象棋");
    EXPECT_EQ(m_cfg.games.at(1).welcome, "欢迎");
}

TEST_F(ConfigTest, ABadLineIsRefusedWithItsNumberAndReason)
{
    const struct Case {
        const char *text;
        const char *error;  // what follows "server.conf:"
    } cases[] = {
        {"[server\n", "1: bad section"},
        {"[players]\n", "1: unknown section players"},
        {"[server]\nlisten\n", "2: expected key = value"},
        {"[server]\ncolour = red\n", "2: unknown key colour"},
        {"[server]\n\n# note\nmain_port = seven\n", "4: stol"},
        {"[server]\nheartbeat = -x\n", "2: stoull"},
        {"[version]\nversion = 1\n", "1: stoull"},
        {"[version 3]\nname = x\n", "2: unknown key name"},
        {"[node 1]\naddress = 300.1.1.1\n", "2: unknown key address"},
        {"[node 1]\nseats = 9\n", "2: tables 0..1000, seats 2..8, start_count 0..seats"},
        {"[node 1]\nseats = 1\n", "2: tables 0..1000, seats 2..8, start_count 0..seats"},
        {"[node 1]\ntables = 1001\n", "2: tables 0..1000, seats 2..8, start_count 0..seats"},
        {"[node 1]\nseats = 2\nstart_count = 3\n", "3: tables 0..1000, seats 2..8, start_count 0..seats"},
        {"[goods 1]\ncolour = red\n", "2: unknown key colour"},
        {"[notice]\nurl = x\n", "2: unknown key url"},
        {"[version 3]\nmodule_sha256 = ba7816bf\n", "2: module_sha256: 64 hex digits"},
        {"[version 3]\nmodule_sha256 = ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015adff\n",
         "2: module_sha256: 64 hex digits"},
        {"[version 3]\nmodule_sha256 = ga7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n",
         "2: module_sha256: 64 hex digits"},
        {"[version 3]\nmodule_sha256 = ba7816bf8f01cfea414140de5dae2223 00361a396177a9cb410ff61f20015ad\n",
         "2: module_sha256: 64 hex digits"},
        {"[version 3]\nversion = 1\n\nmodule_file = /no/such/module.so\n",
         "4: module_file /no/such/module.so: not a readable file"},
        {"[version 3]\nmodule_file = /\n", "2: module_file /: not a readable file"},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(Load(c.text)) << c.text;
        // The whole message is compared: path, line number and reason, with nothing before or
        // after.
        EXPECT_EQ(m_error, m_dir.path + "/server.conf:" + c.error) << c.text;
    }
}

TEST_F(ConfigTest, TheAdvertKeyIsRefusedWithoutItsValue)
{
    ASSERT_TRUE(Load("[server]\nad_key = K7Q2M9X4T1B8R5W3Z6N0\n")) << m_error;
    EXPECT_EQ(m_cfg.adKey, "K7Q2M9X4T1B8R5W3Z6N0");
    // Lower case, 19 characters and 21 characters.
    for (const char *bad : {"k7q2m9x4t1b8r5w3z6n0", "K7Q2M9X4T1B8R5W3Z6N", "K7Q2M9X4T1B8R5W3Z6N0X"}) {
        EXPECT_FALSE(Load(std::string("[server]\nad_key = ") + bad + "\n")) << bad;
        // Equality with the full text also shows that the refused key is not repeated in the
        // message, which a search for part of it would miss.
        EXPECT_EQ(m_error, m_dir.path + "/server.conf:2: ad_key must be 20 upper-case letters and digits");
    }
}

// A version entry states the digest of the current module: given, or of a
// file hashed as the configuration loads.
TEST_F(ConfigTest, VersionEntriesStateTheModuleDigest)
{
    const std::string module = m_dir("module.so");
    // Exactly three bytes, with no line end, because the expected digest is that of "abc" alone.
    std::ofstream(module, std::ios::binary) << "abc";
    ASSERT_TRUE(
        Load("[version 0x10063]\nversion = 7\nmodule_file = " + module +
             "\n"
             "[version 0x10064]\nmodule_sha256 = BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD\n"
             "[version 0x10065]\nversion = 2\nfile = a.exe\n"))
        << m_error;
    ASSERT_EQ(m_cfg.versions.size(), 3u);
    EXPECT_EQ(m_cfg.versions[0].moduleSha256, kAbcSha256);
    EXPECT_EQ(m_cfg.versions[0].sha256, "");  // the download's digest is another one
    // This digest was given in upper case and is stored in lower case, so it equals the one
    // computed from the file.
    EXPECT_EQ(m_cfg.versions[1].moduleSha256, kAbcSha256);
    EXPECT_EQ(m_cfg.versions[2].moduleSha256, "");
}

TEST_F(ConfigTest, AMissingFileIsRefused)
{
    // No line has been read when the file cannot be opened, so this message has no line number.
    Config cfg;
    std::string error;
    EXPECT_FALSE(LoadConfig(m_dir.path + "/none.conf", cfg, error));
    EXPECT_EQ(error, "cannot open " + m_dir.path + "/none.conf");
}

TEST_F(ConfigTest, TheDemoAddsItsTreeToTheConfiguredOne)
{
    ASSERT_TRUE(Load("[goods 9]\nname = Own\n")) << m_error;
    // The loaded text has only a goods section, so the nodes and versions found below come from
    // this call.
    platform_server::DemoConfig(m_cfg, m_dir.path);
    EXPECT_FALSE(m_cfg.nodes.empty());
    EXPECT_FALSE(m_cfg.versions.empty());
    ASSERT_EQ(m_cfg.goods.size(), 1u);  // configured goods replace the demo's
    EXPECT_EQ(m_cfg.goods[0].id, 9);
    EXPECT_EQ(m_cfg.reportKey, "demo-report-key");
}

// Returns the first node whose name has exactly these bytes, or null. The pointer leads into
// cfg.nodes, so it holds only while that list is not changed or destroyed.
const Wirefold2::ServerData *NodeNamed(const Config &cfg, const char *name)
{
    // Taken by reference, since the address of a copy would be dangling after the return.
    for (const auto &n : cfg.nodes)
        if (std::strcmp(n.szName, name) == 0)
            return &n;
    return nullptr;
}

// 五子棋 (game 12): its game and server nodes, its tables, and its version
// entries for the first four sites with the digest of the module built into
// the program folder; without the module they state none.
TEST_F(ConfigTest, TheDemoListsGomokuWithItsModuleDigest)
{
    // Each pass has its own folder, so the module written in the first cannot be found in the
    // second.
    for (const bool built : {true, false}) {
        SCOPED_TRACE(built ? "module built" : "no module");
        const std::string program = m_dir(built ? "program" : "bare");
        // The gomoku folder exists in both passes; only the module file is missing in the second.
        std::filesystem::create_directories(program + "/gomoku");
        if (built)
            std::ofstream(program + "/gomoku/gomoku.so", std::ios::binary) << "abc";
        Config cfg;
        platform_server::DemoConfig(cfg, program);

        const auto *game = NodeNamed(cfg, "五子棋");
        const auto *server = NodeNamed(cfg, "五子棋一区");
        const auto *cards = NodeNamed(cfg, "棋牌游戏");
        // Stops here if a node is missing, because the checks below follow all three pointers.
        ASSERT_TRUE(game && server && cards);
        EXPECT_EQ(game->wParentID, cards->wNodeID);
        EXPECT_EQ(game->bDir, 1);
        EXPECT_EQ(game->wNameID, 12);
        EXPECT_STREQ(game->szFolder, "gomoku");
        // The tree has three levels: the card games node, the game under it, and the server under
        // the game.
        EXPECT_EQ(server->wParentID, game->wNodeID);
        EXPECT_EQ(server->wNameID, 12);
        EXPECT_EQ(server->wPortID, 12);
        EXPECT_STREQ(server->szFolder, "gomoku");
        EXPECT_NE(server->wPort, 0);
        // Seats and tables belong to the server node's id, not to the game node's.
        EXPECT_EQ(cfg.games.at(server->wNodeID).seats, 2);
        EXPECT_EQ(cfg.games.at(server->wNodeID).tables, 60);

        // The loop checks only entries that exist, so the count is what notices a missing one.
        int gomokuKeys = 0;
        for (const auto &v : cfg.versions) {
            // A key holds the site in its upper 16 bits and the game in the lower: site 1 and game
            // 12 give 65536 + 12 = 65548, or 0x1000c.
            if (v.key == ((1u << 16) + 12) || v.key == ((2u << 16) + 12) || v.key == ((3u << 16) + 12) ||
                v.key == ((4u << 16) + 12)) {
                ++gomokuKeys;
                EXPECT_EQ(v.version, 1001u) << std::hex << v.key;
                EXPECT_EQ(v.moduleSha256, built ? kAbcSha256 : "") << std::hex << v.key;
            } else {
                EXPECT_EQ(v.moduleSha256, "") << std::hex << v.key;  // no other game of the demo has a module
            }
        }
        EXPECT_EQ(gomokuKeys, 4);
    }
}

}  // namespace
