// The server's configuration: an INI-style UTF-8 text file (server/README.md
// documents every key). Texts go out to the halls as GBK; they are converted
// once here.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Linkhaven25/Messages.h"

namespace platform_server {

struct VersionEntry {
    std::uint32_t key = 0;
    std::uint32_t version = 0;
    std::string url;     // may hold {web} for the web service's host:port
    std::string file;    // a file of the web root whose SHA-256 is stated
    std::string sha256;  // lower-case hex; computed from `file` when empty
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
    unsigned loginTimeout = 600;   // a connection that does not log in within this closes
    std::uint32_t maxFrame = 65536;
    std::size_t maxQueued = 4 * 1024 * 1024;  // bytes waiting to be sent to one connection
    std::string reportKey;         // credential of the game-server report link; empty: link off
    unsigned loginMaxFailures = 5;
    unsigned loginLockout = 30;
    unsigned long long hashMemKiB = 19456;
    unsigned long long hashOps = 2;
    unsigned hashThreads = 4;
    unsigned ioThreads = 1;

    std::vector<VersionEntry> versions;
    std::vector<Wirefold2::ServerData> nodes;
    std::vector<Wirefold2::wire::Notice> notices;
};

// Reads a configuration file; false with a message in `error` on a bad file.
bool LoadConfig(const std::string &path, Config &cfg, std::string &error);
// The configuration --demo uses when no file is given.
void DemoConfig(Config &cfg);
// UTF-8 to GBK (characters GBK lacks become '?').
std::string ToGbk(const std::string &utf8);

}  // namespace platform_server
