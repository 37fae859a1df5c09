// The wire format shared by the clients of this library and platform-server.
//
// Every frame is an 8-byte header followed by its payload, all integers
// little-endian:
//     u32 payload length | u16 frame type | u16 reserved (always 0)
// A payload is a sequence of fixed-width integers and strings; a string is a
// u16 byte count followed by that many GBK bytes (no terminating zero, no zero
// byte inside). Lists are a u16 count followed by the elements.
//
// The first frame each way is the handshake (Hello / HelloOk); anything else
// before it closes the connection. Both sides send a heartbeat when they have
// been silent for a third of the heartbeat period; a peer silent for a whole
// period is taken as gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Wirefold2::wire {

inline constexpr std::uint32_t kMagic = 0x48324657;  // "WF2H"
inline constexpr std::uint16_t kProtocolVersion = 1;
inline constexpr std::size_t kHeaderSize = 8;
// Upper bound of any payload this protocol defines; a receiver may set a
// lower one. A header announcing more closes the connection.
inline constexpr std::uint32_t kMaxPayload = 256 * 1024;
inline constexpr unsigned kHeartbeatSeconds = 30;

// Frame-type space: the high byte groups the frames by service, so a server
// process that hosts several services routes on it.
//   0x00xx  transport (both ways)
//   0x01xx  main server, client -> server      0x11xx  main server, server -> client
//   0x02xx  game-server report link (a game server telling the main server its state)
//   0x03xx  game server, client -> server      0x13xx  game server, server -> client
enum FrameType : std::uint16_t {
    kHello = 0x0001,
    kHelloOk = 0x0002,
    kHelloRefused = 0x0003,
    kHeartbeat = 0x0004,

    kCheckVer = 0x0101,
    kSetVer = 0x0102,
    kLogin = 0x0103,
    kRequestUsers = 0x0104,
    kGetUserInfo = 0x0105,
    kAddFriend = 0x0106,
    kBankQuery = 0x0107,
    kBankFill = 0x0108,
    kBankInOut = 0x0109,

    kVersionAnswer = 0x1101,
    kLoginAnswer = 0x1102,
    kServerTree = 0x1103,
    kUserCounts = 0x1104,
    kUserRecord = 0x1105,
    kServerText = 0x1106,
    kBankAnswer = 0x1107,
    kNotice = 0x1108,
    kSessionEnded = 0x1109,

    kReportUsers = 0x0201,
};

// Who opens a connection (Hello role).
enum Role : std::uint16_t {
    kRoleMainClient = 1,
    kRoleGameClient = 2,
    kRoleGameServerReport = 3,
};

struct Frame {
    std::uint16_t type = 0;
    std::vector<std::uint8_t> payload;
};

// Appends one frame (header and payload) to out.
void AppendFrame(std::vector<std::uint8_t> &out, std::uint16_t type, const std::vector<std::uint8_t> &payload);

// Reassembles frames from a byte stream. It never holds more than one header
// plus the payload limit: Feed refuses bytes beyond that, and a header that
// announces more than the limit, or a non-zero reserved field, is an error
// that stays (the connection must be closed).
class FrameDecoder {
public:
    enum class Result { kFrame, kNeedMore, kError };

    explicit FrameDecoder(std::uint32_t maxPayload = kMaxPayload);

    // Copies up to `size` bytes into the decoder and returns how many it took
    // (less than size only when a whole frame is waiting to be taken by Next).
    std::size_t Feed(const std::uint8_t *data, std::size_t size);
    // Takes the next complete frame.
    Result Next(Frame &frame);
    const std::string &Error() const { return m_error; }
    std::size_t Buffered() const { return m_buf.size(); }

private:
    bool CheckHeader();

    std::uint32_t m_maxPayload;
    std::vector<std::uint8_t> m_buf;
    std::string m_error;
};

// Builds a payload.
class Writer {
public:
    Writer &U8(std::uint8_t v);
    Writer &U16(std::uint16_t v);
    Writer &U32(std::uint32_t v);
    Writer &I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    Writer &I64(std::int64_t v);
    // Writes at most maxLen bytes of s, cut before a zero byte and never in the
    // middle of a two-byte character.
    Writer &Str(std::string_view s, std::size_t maxLen = 0xffff);
    std::vector<std::uint8_t> &Bytes() { return m_out; }

private:
    std::vector<std::uint8_t> m_out;
};

// Reads a payload. Every read is checked against what is left; the first
// failure sticks (later reads return zero values) and Fail() names it.
class Reader {
public:
    Reader(const std::uint8_t *data, std::size_t size) : m_p(data), m_left(size) {}
    explicit Reader(const std::vector<std::uint8_t> &v) : Reader(v.data(), v.size()) {}

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::int64_t I64();
    // A string of at most maxLen bytes of well-formed GBK without zero bytes.
    std::string Str(std::size_t maxLen);
    // A list count of at most maxCount elements, each at least minElemSize
    // bytes long, checked against the bytes left.
    std::size_t Count(std::size_t maxCount, std::size_t minElemSize);
    // Fails the read for a reason of the caller's (a value out of range),
    // unless an earlier failure already stands.
    void Refuse(const char *why)
    {
        if (!m_fail)
            m_fail = why;
    }

    bool Ok() const { return m_fail == nullptr; }
    // True when everything was read and nothing is left over.
    bool Done() const { return Ok() && m_left == 0; }
    const char *Fail() const { return m_fail ? m_fail : (m_left ? "trailing bytes" : nullptr); }

private:
    bool Need(std::size_t n);

    const std::uint8_t *m_p;
    std::size_t m_left;
    const char *m_fail = nullptr;
};

// Well-formed GBK (platform::IsWellFormedGbk: single bytes up to 0x80, or a
// lead byte 0x81..0xFE followed by a trail byte 0x40..0xFE other than 0x7F)
// without a zero byte: what a string on the wire may hold.
bool IsWellFormedGbk(std::string_view s);

}  // namespace Wirefold2::wire
