/*
 * Fills the server's settings, either from a text file of sections and "key = value" lines or with
 * the values of the demo. LoadConfig remembers the section it is in and hands each key to the code
 * for that section; a heading of a repeatable section appends an entry, and the keys after it
 * change the last one. Helpers report a bad value by throwing, and LoadConfig turns that into a
 * message with the file and line. Names and texts are converted from UTF-8 to GBK as they are
 * stored. What was stored before a failing line stays in the configuration.
 */
#include "Config.h"

#include <arpa/inet.h>
#include <iconv.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Linkhaven25/AdvertSigning.h"
#include "HallSettings.h"
#include "Log.h"
#include "Texts.h"
#include "platform/Dbcs.h"
#include "WebService.h"

namespace platform_server {

// Works on the whole text in one buffer and keeps going past bytes it cannot convert. When no
// converter can be opened, the text comes back as it was.
std::string ToGbk(const std::string &utf8)
{
    iconv_t cd = iconv_open("GBK//TRANSLIT", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return utf8;
    // A GBK character takes at most two bytes and a UTF-8 one at least one, so twice the input
    // holds a character-for-character conversion. A transliteration may need more; the loop then
    // stops at a full buffer.
    std::string out(utf8.size() * 2 + 4, '\0');
    char *in = const_cast<char *>(utf8.data());
    size_t inLeft = utf8.size();
    char *o = out.data();
    size_t oLeft = out.size();
    while (inLeft > 0) {
        // iconv advances both pointers and lowers both counts even when it fails, so the next
        // round resumes where this one stopped. An "a", a stray 0xFF and a "b" come out as "a?b".
        if (iconv(cd, &in, &inLeft, &o, &oLeft) == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                break;
            // Skip one undecodable byte.
            ++in, --inLeft;
            if (oLeft) {
                *o++ = '?';
                --oLeft;
            }
        }
    }
    iconv_close(cd);
    // oLeft is the part never written; without the cut the text would end in zero bytes.
    out.resize(out.size() - oLeft);
    return out;
}

namespace {

std::string Trim(const std::string &s)
{
    // The carriage return counts as a blank, so a file with CRLF line ends reads the same as one
    // with LF.
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Base 0 takes the base from the prefix: "12" is 12, "0x10" is 16 and "010" is 8. An empty or
// non-numeric value throws, which LoadConfig reports with the line.
unsigned long long Num(const std::string &v) { return std::stoull(v, nullptr, 0); }

// A SHA-256 digest as the configuration states it: 64 hex digits, either
// case; lower case in the answers.
std::string Sha256Hex(const std::string &v, const char *key)
{
    std::string out;
    for (const char c : v)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Both lengths are needed. The first catches a 64-character value with a foreign character in
    // it, the second a value with 64 digits and something besides.
    if (out.size() != 64 || v.size() != 64)
        throw std::runtime_error(std::string(key) + ": 64 hex digits");
    return out;
}

// Sets one field of a tree node. False for a key that is not a node's lets LoadConfig offer the
// same key to ApplyGame.
bool ApplyNode(Wirefold2::ServerData &n, const std::string &k, const std::string &v)
{
    using Wirefold2::wire::CopyText;
    if (k == "name")
        CopyText(n.szName, sizeof n.szName, ToGbk(v));
    else if (k == "parent")
        n.wParentID = static_cast<WORD>(Num(v));
    else if (k == "game") {
        n.wNameID = static_cast<WORD>(Num(v));
        // The version's game follows the node's game unless version_game has set it already. With
        // game = 12 alone both are 12; with version_game = 10 as well the second is 10, whichever
        // line comes first.
        if (!n.wPortID)
            n.wPortID = n.wNameID;
    } else if (k == "version_game")
        n.wPortID = static_cast<WORD>(Num(v));
    else if (k == "dirid")
        n.wDirID = static_cast<WORD>(Num(v));
    else if (k == "serverid")
        n.wServerID = static_cast<WORD>(Num(v));
    else if (k == "address") {
        in_addr a{};
        if (inet_pton(AF_INET, v.c_str(), &a) != 1)
            return false;
        n.dwAddr = ntohl(a.s_addr);
    } else if (k == "port")
        n.wPort = static_cast<WORD>(Num(v));
    else if (k == "dir")
        n.bDir = Num(v) ? 1 : 0;
    else if (k == "url") {
        CopyText(n.szUrl, sizeof n.szUrl, ToGbk(v));
        // The flag follows the text, so an empty value takes the link away again.
        n.bUrl = v.empty() ? 0 : 1;
    } else if (k == "users")
        n.dwUsers = static_cast<DWORD>(Num(v));
    else if (k == "max_users")
        n.dwMaxUsers = static_cast<DWORD>(Num(v));
    else if (k == "page")
        n.bPage = static_cast<BYTE>(Num(v));
    else if (k == "kind")
        n.bKind = static_cast<BYTE>(Num(v));
    else if (k == "icon")
        n.bIcon = static_cast<BYTE>(Num(v));
    else if (k == "link")
        n.bLink = static_cast<BYTE>(Num(v));
    else if (k == "price")
        n.dwPrice = static_cast<DWORD>(Num(v));
    else if (k == "currency")
        n.dwCurrency = static_cast<DWORD>(Num(v));
    else if (k == "game_type")
        n.wGameType = static_cast<WORD>(Num(v));
    else if (k == "folder")
        CopyText(n.szFolder, sizeof n.szFolder, ToGbk(v));
    else if (k == "kind_text")
        CopyText(n.szKind, sizeof n.szKind, ToGbk(v));
    else if (k == "type_text")
        CopyText(n.szType, sizeof n.szType, ToGbk(v));
    else if (k == "game_name")
        CopyText(n.szGameName, sizeof n.szGameName, ToGbk(v));
    else if (k == "server_name")
        CopyText(n.szServerName, sizeof n.szServerName, ToGbk(v));
    else
        return false;
    return true;
}

// Sets one game setting of a node, then checks the table and seat numbers as they stand after that
// key.
bool ApplyGame(GameSettings &g, const std::string &k, const std::string &v)
{
    if (k == "tables")
        g.tables = static_cast<int>(Num(v));
    else if (k == "seats")
        g.seats = static_cast<int>(Num(v));
    else if (k == "start_count")
        g.startCount = static_cast<int>(Num(v));
    else if (k == "room_mode")
        g.roomMode = static_cast<int>(Num(v));
    else if (k == "match")
        g.match = static_cast<int>(Num(v));
    else if (k == "arena_tables")
        g.arenaTables = static_cast<int>(Num(v));
    else if (k == "currency_kind")
        g.currency = static_cast<int>(Num(v));
    else if (k == "match_server_id")
        g.matchServerId = static_cast<std::uint32_t>(Num(v));
    else if (k == "user_rights")
        g.userRights = static_cast<std::uint32_t>(Num(v));
    else if (k == "min_score")
        g.minScore = std::stoll(v, nullptr, 0);
    else if (k == "min_coins")
        g.minCoins = std::stoll(v, nullptr, 0);
    else if (k == "min_version")
        g.minVersion = static_cast<std::uint32_t>(Num(v));
    else if (k == "max_watchers")
        g.maxWatchers = static_cast<int>(Num(v));
    else if (k == "max_private_bytes")
        g.maxPrivateBytes = static_cast<unsigned>(Num(v));
    else if (k == "seat_grace")
        g.seatGrace = static_cast<unsigned>(Num(v));
    else if (k == "kick_block")
        g.kickBlock = static_cast<unsigned>(Num(v));
    else if (k == "round_games")
        g.roundGames = static_cast<int>(Num(v));
    else if (k == "pair_timeout")
        g.pairTimeout = static_cast<unsigned>(Num(v));
    else if (k == "maintenance")
        g.maintenance = Num(v) != 0;
    else if (k == "win_score")
        g.winScore = static_cast<int>(Num(v));
    else if (k == "welcome")
        g.welcome = ToGbk(v);
    else if (k == "notice")
        g.notice = ToGbk(v);
    else
        return false;
    // Since this runs after each accepted key, the order in the file matters. With 4 seats in
    // force, start_count = 6 fails unless seats = 6 was read before it; lowering seats below the
    // current start_count fails likewise.
    if (g.seats < 2 || g.seats > 8 || g.tables < 0 || g.tables > 1000 || g.startCount < 0 || g.startCount > g.seats)
        throw std::runtime_error("tables 0..1000, seats 2..8, start_count 0..seats");
    return true;
}

// Sets one key of the server section; false means the key is unknown here, and LoadConfig makes
// that an error.
bool ApplyServer(Config &c, const std::string &k, const std::string &v)
{
    if (k == "listen")
        c.listen = v;
    else if (k == "main_port")
        c.mainPort = static_cast<int>(std::stol(v));
    else if (k == "web_port")
        c.webPort = static_cast<int>(std::stol(v));
    else if (k == "webs_port")
        c.websPort = static_cast<int>(std::stol(v));
    else if (k == "store")
        c.store = v;
    else if (k == "web_root")
        c.webRoot = v;
    else if (k == "tls_cert")
        c.tlsCert = v;
    else if (k == "tls_key")
        c.tlsKey = v;
    else if (k == "handshake_timeout")
        c.handshakeTimeout = static_cast<unsigned>(Num(v));
    else if (k == "heartbeat")
        c.heartbeat = static_cast<unsigned>(Num(v));
    else if (k == "login_timeout")
        c.loginTimeout = static_cast<unsigned>(Num(v));
    else if (k == "max_frame")
        c.maxFrame = static_cast<std::uint32_t>(Num(v));
    else if (k == "max_queued")
        c.maxQueued = static_cast<std::size_t>(Num(v));
    else if (k == "report_key")
        c.reportKey = v;
    else if (k == "ad_key") {
        // Refused without its value: the key is never shown.
        if (!Wirefold2::web::IsAdvertKey(v))
            throw std::runtime_error("ad_key must be 20 upper-case letters and digits");
        c.adKey = v;
    } else if (k == "login_max_failures")
        c.loginMaxFailures = static_cast<unsigned>(Num(v));
    else if (k == "login_lockout")
        c.loginLockout = static_cast<unsigned>(Num(v));
    else if (k == "hash_memlimit_kib")
        c.hashMemKiB = Num(v);
    else if (k == "hash_opslimit")
        c.hashOps = Num(v);
    else if (k == "hash_threads")
        c.hashThreads = static_cast<unsigned>(Num(v));
    else if (k == "io_threads")
        c.ioThreads = static_cast<unsigned>(Num(v));
    else if (k == "allow_plain")
        c.allowPlain = Num(v) != 0;
    else if (k == "trust_out")
        c.trustOut = v;
    else if (k == "game_ports_ephemeral")
        c.ephemeralGamePorts = Num(v) != 0;
    else if (k == "web_head_timeout")
        c.web.headTimeout = static_cast<unsigned>(Num(v));
    else if (k == "web_idle_timeout")
        c.web.idleTimeout = static_cast<unsigned>(Num(v));
    else if (k == "web_max_connections")
        c.web.maxConnections = static_cast<unsigned>(Num(v));
    else if (k == "web_max_per_address")
        c.web.maxPerAddress = static_cast<unsigned>(Num(v));
    else if (k == "web_connection_memory")
        c.web.connectionMemory = static_cast<std::size_t>(Num(v));
    else
        return false;
    // Checked after each accepted server key, not just the web_* ones, so the limits already in
    // cfg must be valid before the first line is read. Zero is refused for each limit and does not
    // mean "unlimited".
    const WebLimits &w = c.web;
    if (w.headTimeout < 1 || w.idleTimeout < 1 || w.maxConnections < 1 || w.maxPerAddress < 1 ||
        w.connectionMemory < 4096)
        throw std::runtime_error("web_* timeouts and limits at least 1, web_connection_memory at least 4096");
    return true;
}

}  // namespace

// Adds to cfg without clearing it first: single values are overwritten, while versions, nodes,
// notices and goods are appended to those already there.
bool LoadConfig(const std::string &path, Config &cfg, std::string &error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::string line, section, arg;
    int lineNo = 0;
    try {
        while (std::getline(in, line)) {
            ++lineNo;
            line = Trim(line);
            // A comment mark counts only at the start of a line. In "text = a # b" the value is "a
            // # b".
            if (line.empty() || line[0] == '#' || line[0] == ';')
                continue;
            if (line.front() == '[') {
                // The line is trimmed and not empty here, so front and back exist; a lone "[" is
                // caught by this test too.
                if (line.back() != ']')
                    throw std::runtime_error("bad section");
                std::istringstream s(line.substr(1, line.size() - 2));
                s >> section;
                // Extracting from a stream already at its end leaves the string untouched. Without
                // the clear, a heading with no argument would keep the number of the heading
                // before it.
                arg.clear();
                s >> arg;
                if (section == "version") {
                    cfg.versions.push_back({});
                    cfg.versions.back().key = static_cast<std::uint32_t>(Num(arg));
                } else if (section == "node") {
                    cfg.nodes.push_back({});
                    // The ID has to be known before the node's keys are read, because the game
                    // settings are looked up by it.
                    cfg.nodes.back().wNodeID = static_cast<WORD>(Num(arg));
                } else if (section == "notice") {
                    cfg.notices.push_back({});
                } else if (section == "goods") {
                    cfg.goods.push_back({});
                    cfg.goods.back().id = static_cast<std::uint16_t>(Num(arg));
                } else if (section != "server") {
                    throw std::runtime_error("unknown section " + section);
                }
                continue;
            }
            const auto eq = line.find('=');
            if (eq == std::string::npos)
                throw std::runtime_error("expected key = value");
            // Only the first '=' separates, so "link = page?a=1" keeps "page?a=1" as its value.
            const std::string k = Trim(line.substr(0, eq)), v = Trim(line.substr(eq + 1));
            // Before the first heading the section is empty and no branch below matches, so a key
            // there is refused as unknown.
            bool ok = false;
            if (section == "server") {
                ok = ApplyServer(cfg, k, v);
            } else if (section == "version") {
                // There is an entry to take: the heading that set this section appended one. The
                // same holds for nodes, goods and notices below.
                auto &e = cfg.versions.back();
                ok = true;
                if (k == "version")
                    e.version = static_cast<std::uint32_t>(Num(v));
                else if (k == "url")
                    e.url = v;
                else if (k == "file")
                    e.file = v;
                else if (k == "sha256")
                    e.sha256 = v;
                else if (k == "module_sha256")
                    e.moduleSha256 = Sha256Hex(v, "module_sha256");
                else if (k == "module_file") {
                    // Hashed now: the answers state the module as it was
                    // when the server started.
                    std::string why;
                    // This writes the same field as module_sha256, so the later of the two keys in
                    // a section wins. An unreadable module stops the load.
                    if (!ModuleSha256(v, e.moduleSha256, why))
                        throw std::runtime_error(why);
                } else
                    ok = false;
            } else if (section == "node") {
                // Node keys come first; the game settings of this node are touched only when
                // ApplyNode returns false.
                ok = ApplyNode(cfg.nodes.back(), k, v) || ApplyGame(cfg.games[cfg.nodes.back().wNodeID], k, v);
            } else if (section == "goods") {
                auto &g = cfg.goods.back();
                ok = true;
                if (k == "name")
                    g.name = ToGbk(v);
                else if (k == "desc")
                    g.desc = ToGbk(v);
                else if (k == "kind")
                    g.kind = static_cast<std::uint16_t>(Num(v));
                else if (k == "price")
                    g.price = static_cast<std::uint32_t>(Num(v));
                else
                    ok = false;
            } else if (section == "notice") {
                auto &n = cfg.notices.back();
                ok = true;
                if (k == "text")
                    n.text = ToGbk(v);
                else if (k == "link")
                    n.link = v;
                else if (k == "length")
                    n.length = static_cast<std::uint8_t>(Num(v));
                else if (k == "style") {
                    std::istringstream s(v);
                    // Numbers left out stay 0: "1 2" gives 1, 2, 0. They are read as decimal,
                    // without the prefixes Num understands.
                    unsigned a = 0, b = 0, c = 0;
                    s >> a >> b >> c;
                    n.style[0] = static_cast<std::uint8_t>(a), n.style[1] = static_cast<std::uint8_t>(b),
                    n.style[2] = static_cast<std::uint8_t>(c);
                } else
                    ok = false;
            }
            if (!ok)
                throw std::runtime_error("unknown key " + k);
        }
    } catch (const std::exception &e) {
        // Gives, for example, "server.conf:12: unknown key foo". Conversion errors thrown by the
        // number functions arrive here as well.
        error = path + ":" + std::to_string(lineNo) + ": " + e.what();
        return false;
    }
    return true;
}

// Hashes a file and writes sha256 only on success, so on failure the caller's value stays and
// error says why.
bool ModuleSha256(const std::string &path, std::string &sha256, std::string &error)
{
    std::error_code ec;
    // The error_code form does not throw for a missing path. A folder or a missing file ends up
    // with an empty digest, the same sign of failure as an empty result from FileSha256.
    const std::string digest = std::filesystem::is_regular_file(path, ec) ? FileSha256(path) : std::string();
    if (digest.empty()) {
        error = "module_file " + path + ": not a readable file";
        return false;
    }
    sha256 = digest;
    return true;
}

std::string HallAdvertKey(const std::string &resList)
{
    const std::optional<std::string> value = HallIniValue(resList, "GeneralInfo", "AD_SIGNKEY");
    // A missing key and a malformed one both become the empty string, so callers need to test only
    // for that.
    return value && Wirefold2::web::IsAdvertKey(*value) ? *value : std::string();
}

// Completes a configuration for the demo. A report key, advert key or goods already set are kept;
// the version entries are appended on every call, so a second call would list them twice.
void DemoConfig(Config &cfg, const std::string &programDir)
{
    cfg.reportKey = cfg.reportKey.empty() ? "demo-report-key" : cfg.reportKey;
    // The halls of the program folder sign their advert lines with the key
    // of their ResList.ini; the demo's advert service checks with it.
    if (cfg.adKey.empty()) {
        cfg.adKey = HallAdvertKey((std::filesystem::path(programDir) / "ResList.ini").string());
        if (cfg.adKey.empty())
            LogLine(1, "demo: ResList.ini of the program folder states no advert key; advert links are refused");
    }
    ReadHallReplySettings((std::filesystem::path(programDir) / "ResList.ini").string(), cfg);
    // Every module the demo lists has its digest stated: 五子棋 (game 12) is
    // the only one (中国象棋 and 斗地主 have no module). Its library is built
    // into the program folder; a build without it still serves the demo, but
    // states no digest for it, so no hall loads it.
    const std::string gomoku = (std::filesystem::path(programDir) / "gomoku" / "gomoku.so").string();
    // Stays empty when the module cannot be read, and the entries for game 12 below then carry an
    // empty digest.
    std::string gomokuSha256, why;
    if (!ModuleSha256(gomoku, gomokuSha256, why))
        LogLine(1, "demo: the game module is missing, its version answers state no digest (%s)", why.c_str());
    // Hall, hall pack and modular hall for the first sites; the downloads are
    // files of the web root. A game's key is ((site + 1) << 16) + game id.
    // The classic hall appends the file name its answer names to each of its
    // download servers; the modular hall takes a whole address. The pack the
    // program folder ships is version 1: only a server told so offers the
    // newer one (version 2) to the halls that have it.
    const std::uint32_t hallPack = cfg.newHallPack ? 2 : 1;
    for (std::uint32_t sort = 0; sort < 4; ++sort) {
        // The low 16 bits are zero, so "|" and "+" both just fill them in. For the first site base
        // is 65536, its hall entry has key 65539 and game 12 has 65548.
        const std::uint32_t base = (sort + 1) << 16;
        cfg.versions.push_back({base | 3, 701080, "hall-setup.exe", "hall-setup.exe", "", ""});
        cfg.versions.push_back({base | 2, hallPack, "hallpack.zip", "hallpack.zip", "", ""});
        cfg.versions.push_back({base | 4, 1, "tembly-setup.exe", "tembly-setup.exe", "", "", true});
        cfg.versions.push_back({base + 10, 1010, "game10-setup.exe", "game10-setup.exe", "", ""});
        cfg.versions.push_back({base + 11, 1011, "game11-setup.exe", "game11-setup.exe", "", ""});
        cfg.versions.push_back({base + 12, 1001, "game12-setup.exe", "game12-setup.exe", "", gomokuSha256});
    }
    // Key 5 lies below 65536, the lowest base above, so it cannot clash with the key of a site.
    cfg.versions.push_back({5, 1104220, "http://{web}/hall-setup.exe", "hall-setup.exe", "", ""});
    demo::AddDemoTree(cfg);
    demo::AddDemoNotices(cfg);
    if (cfg.goods.empty())
        demo::AddDemoGoods(cfg);
}

}  // namespace platform_server
