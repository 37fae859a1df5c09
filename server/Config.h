// The server's configuration: an INI-style UTF-8 text file (server/README.md
// documents every key). Texts go out to the halls as GBK; they are converted
// once here.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Linkhaven25/Messages.h"
#include "ReplyScrambler.h"

namespace platform_server {

struct VersionEntry {
    std::uint32_t key = 0;
    std::uint32_t version = 0;
    std::string url;     // may hold {web} for the web service's host:port
    std::string file;    // a file of the web root whose SHA-256 is stated
    std::string sha256;  // of the download, stated with a refusal; lower-case hex, computed from `file` when empty
    // Of the game module a current installation holds, stated with an
    // acceptance (the hall loads only a module of this digest); lower-case
    // hex, empty: none stated.
    std::string moduleSha256;
    // Offered only while `file` is in the web root (the server leaves the
    // entry out at start otherwise).
    bool needsFile = false;
};

// A game server's rules (the game keys of its [node N] section).
struct GameSettings {
    int tables = 20;
    int seats = 4;       // 2..8
    int startCount = 0;  // players needed to start; 0: every seat
    int roomMode = 0;    // 0 free seats; others: the server seats (auto, queue)
    int match = 0;
    int arenaTables = 0;
    int currency = 0;  // 0 score, 1 game coins, 2 E-coins
    std::uint32_t matchServerId = 0;
    std::uint32_t userRights = 0x4002;   // rights everyone has here besides the account's (chat, invite)
    long long minScore = -2147483648LL;  // login needs at least this score
    std::optional<long long> minCoins;   // playing needs this much of the currency; unset: no minimum
    std::uint32_t minVersion = 0;        // modules below this version are refused
    int maxWatchers = 4;                 // per seat
    unsigned maxPrivateBytes = 256;      // longest private line relayed; a longer one is refused
    unsigned seatGrace = 60;             // s a dropped player's seat is held
    unsigned kickBlock = 300;            // s a kicked player may not come back to that table
    int roundGames = 0;                  // match rooms: games per round
    unsigned pairTimeout = 30;           // s a queued player waits at most
    bool maintenance = false;            // refuse new seats (reason 21)
    int winScore = 10;                   // score a win is worth (a loss costs as much)
    std::string welcome;                 // login-status text after the login
    std::string notice;                  // a system notice after the login
};

struct GoodsEntry {
    std::uint16_t id = 0, kind = 1;
    std::uint32_t price = 0;
    std::string name, desc;  // GBK
};

// The web service's bounds: every connection, from its first byte to the
// end of the last answer, stays within them.
struct WebLimits {
    unsigned headTimeout = 10;             // s a request head may take, whole (from the connection or the last answer)
    unsigned idleTimeout = 30;             // s of silence that end a connection
    unsigned maxConnections = 256;         // connections at once
    unsigned maxPerAddress = 16;           // connections at once from one client address
    std::size_t connectionMemory = 32768;  // bytes per connection: the request head and the send buffer
};

struct Config {
    std::string listen = "127.0.0.1";
    int mainPort = 0;
    int webPort = 0;
    int websPort = -1;  // HTTPS web service; -1 off
    std::string store = "platform-server.db";
    std::string webRoot;
    std::string tlsCert, tlsKey;  // TLS on the main port when both are set
    unsigned handshakeTimeout = 10;
    unsigned heartbeat = 30;
    unsigned loginTimeout = 600;  // a connection that does not log in within this closes
    std::uint32_t maxFrame = 65536;
    std::size_t maxQueued = 4 * 1024 * 1024;  // bytes waiting to be sent to one connection
    std::string reportKey;                    // credential of the game-server report link; empty: link off
    std::string adKey;  // key of the halls' signed advert links (never logged); empty: every link refused
    // The scrambling of the messenger service's and the partner portal's
    // replies (never logged), and the portal's login page below the web
    // root; --demo takes them from the halls' ResList.ini (HallSettings.h).
    std::string replyAlphabet{kDefaultReplyAlphabet};
    std::string replyKey{kDefaultReplyKey};
    std::string portalPage = "qvlogin.htm";
    unsigned loginMaxFailures = 5;
    unsigned loginLockout = 30;
    unsigned long long hashMemKiB = 19456;
    unsigned long long hashOps = 2;
    unsigned hashThreads = 4;
    unsigned ioThreads = 1;
    WebLimits web;

    bool allowPlain = false;             // accept plain TCP beside TLS (tests of the decoder)
    std::string trustOut;                // write the certificate here as a trust file for the halls
    bool ephemeralGamePorts = false;     // game servers take ephemeral ports (the tree follows)
    std::map<WORD, GameSettings> games;  // by node id
    std::vector<GoodsEntry> goods;

    std::vector<VersionEntry> versions;
    std::vector<Wirefold2::ServerData> nodes;
    std::vector<Wirefold2::wire::Notice> notices;
};

// Reads a configuration file; false with a message in `error` on a bad file.
bool LoadConfig(const std::string &path, Config &cfg, std::string &error);
// The configuration --demo uses when no file is given. `programDir` is the
// program folder of the halls it serves (the server's own folder), where the
// demo's game modules are built.
void DemoConfig(Config &cfg, const std::string &programDir);
// The advert key a hall's ResList.ini states ([GeneralInfo] "AD_SIGNKEY"),
// or empty when it states none that is 20 upper-case letters and digits.
std::string HallAdvertKey(const std::string &resList);
// The SHA-256 of a game module as a version entry states it; false with a
// message in `error` when `path` is no readable file.
bool ModuleSha256(const std::string &path, std::string &sha256, std::string &error);
// Makes sure the ports have a certificate (Tls.cpp): the configured one, or a
// self-signed one generated in the store's folder; writes trustOut.
bool EnsureCertificate(Config &cfg, std::string &error);
// UTF-8 to GBK (characters GBK lacks become '?').
std::string ToGbk(const std::string &utf8);

}  // namespace platform_server
