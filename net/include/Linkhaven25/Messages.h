// The payloads of the frames of Wire.h. Each message encodes itself into a
// payload and decodes from one; Decode returns false (with the reason in
// `why`) unless the payload is exactly one well-formed message.
#pragma once

#include <string>
#include <vector>

#include "Linkhaven25/BaseUserData.h"
#include "Linkhaven25/ServerData.h"
#include "Linkhaven25/Wire.h"

namespace Wirefold2::wire {

using Payload = std::vector<std::uint8_t>;

inline constexpr std::size_t kMaxNameLen = 32;       // account name, password
inline constexpr std::size_t kMaxTextLen = 1024;     // texts shown to the player
inline constexpr std::size_t kMaxUrlLen = 512;
inline constexpr std::size_t kMaxTreeNodes = 4096;

struct Hello {
    std::uint16_t version = kProtocolVersion;
    std::uint16_t role = kRoleMainClient;
    std::string credential;  // only for the report link
    Payload Encode() const;
    bool Decode(const Payload &p, const char *&why);
};

struct HelloOk {
    std::uint16_t version = kProtocolVersion;
    std::uint16_t heartbeatSeconds = kHeartbeatSeconds;
    std::uint32_t services = 0;  // bit 0 main server, bit 1 game server
    Payload Encode() const;
    bool Decode(const Payload &p, const char *&why);
};

struct HelloRefused {
    std::uint16_t version = kProtocolVersion;
    std::string reason;
    Payload Encode() const;
    bool Decode(const Payload &p, const char *&why);
};

struct CheckVer {
    std::uint32_t key = 0, version = 0;
    Payload Encode() const;
    bool Decode(const Payload &p, const char *&why);
};

struct SetVer {
    std::uint32_t version = 0;
    Payload Encode() const;
    bool Decode(const Payload &p, const char *&why);
};

struct Login {
    std::uint32_t kind = 0, sort = 0, hallVersion = 0;
    std::string name, password;
    Payload Encode() const;
    bool Decode(const Payload &p, const char *&why);
};

struct RequestUsers {
    Payload Encode() const { return {}; }
    bool Decode(const Payload &p, const char *&why);
};

struct UserId {  // GetUserInfo, AddFriend
    std::uint32_t userId = 0;
    Payload Encode() const;
    bool Decode(const Payload &p, const char *&why);
};

struct BankQuery {
    Payload Encode() const { return {}; }
    bool Decode(const Payload &p, const char *&why);
};

struct BankFill {
    std::string card, password;
    Payload Encode() const;
    bool Decode(const Payload &p, const char *&why);
};

struct BankInOut {
    std::uint8_t kind = 0;  // 1 withdraw, 2 deposit
    std::int32_t amount = 0;
    Payload Encode() const;
    bool Decode(const Payload &p, const char *&why);
};

struct VersionAnswer {
    std::uint32_t key = 0;
    std::uint8_t ok = 0;
    std::string url, sha256;  // set when ok is 0
    Payload Encode() const;
    bool Decode(const Payload &p, const char *&why);
};

enum LoginResult : std::uint8_t { kLoginOk = 0, kLoginFail = 1, kLoginRetry = 2 };

struct LoginAnswer {
    std::uint8_t result = kLoginFail;
    std::string text;
    BaseUserData user{};        // valid when result is kLoginOk
    std::uint32_t gifts = 0;    // gift vouchers
    Payload Encode() const;
    bool Decode(const Payload &p, const char *&why);
};

struct ServerTree {
    std::vector<ServerData> nodes;
    Payload Encode() const;
    bool Decode(const Payload &p, const char *&why);
};

struct UserCount {
    std::uint16_t nodeId = 0;
    std::uint32_t users = 0, maxUsers = 0;
};

struct UserCounts {
    std::vector<UserCount> counts;
    Payload Encode() const;
    bool Decode(const Payload &p, const char *&why);
};

struct UserRecord {
    std::uint8_t requested = 0;  // 1: the answer to GetUserInfo, 0: a change the server pushes
    BaseUserData user{};
    std::uint32_t gifts = 0;
    Payload Encode() const;
    bool Decode(const Payload &p, const char *&why);
};

enum TextKind : std::uint8_t { kTextBankFill = 0x0a, kTextBankInOut = 0x0c, kTextGeneral = 0x0d };

struct ServerText {
    std::uint8_t kind = kTextGeneral;
    std::string text;
    Payload Encode() const;
    bool Decode(const Payload &p, const char *&why);
};

struct BankAnswer {
    std::int64_t balance = 0;
    Payload Encode() const;
    bool Decode(const Payload &p, const char *&why);
};

struct Notice {
    std::string text, link;
    std::uint8_t length = 0;       // the length byte the corner notice takes
    std::uint8_t style[3] = {0, 0, 0};
    Payload Encode() const;
    bool Decode(const Payload &p, const char *&why);
};

struct SessionEnded {
    std::string text;
    Payload Encode() const;
    bool Decode(const Payload &p, const char *&why);
};

struct ReportUsers {
    std::vector<UserCount> counts;
    Payload Encode() const;
    bool Decode(const Payload &p, const char *&why);
};

// Decodes the payload of a frame of any known type without keeping the
// result: true when it is well formed. The fuzz target and the decoder
// table test go through it.
bool ValidatePayload(std::uint16_t type, const Payload &p, const char *&why);

// The account record on the wire (shared with the game-server frames).
void PutBaseUser(Writer &w, const BaseUserData &u);
void GetBaseUser(Reader &r, BaseUserData &u);

// Copies a text into a fixed array, cut to fit without splitting a two-byte
// character, always zero-terminated.
void CopyText(char *dst, std::size_t dstSize, std::string_view src);

}  // namespace Wirefold2::wire
