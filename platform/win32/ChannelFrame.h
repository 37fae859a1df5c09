// Internal to the platform layer: the frames of the window channel. A frame
// is its length (4 bytes, little-endian) and that many bytes of payload;
// payloads are scalars (little-endian), short texts (a 2-byte length and at
// most kMaxText bytes) and, in a copy-data request only, one block of bytes
// (a 4-byte length and at most kMaxCopyData bytes). Both sides bound what
// they read: a frame over the limit or a payload that does not parse is
// malformed, and the connection it came on is closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::channel {

constexpr std::size_t kMaxText = 255;
// WM_COPYDATA's bytes; a sender refuses more.
constexpr std::size_t kMaxCopyData = 4096;
// The largest request: a copy-data one (its scalars, the sender's socket
// name and the bytes).
constexpr std::size_t kMaxRequest = 64 + kMaxText + kMaxCopyData;
constexpr std::size_t kMaxAnswer = 1 << 20;
constexpr std::size_t kMaxWindows = 1024;

enum Op : std::uint8_t { kList = 1, kPost = 2, kShow = 3, kCopyData = 4 };
enum Status : std::uint8_t { kOk = 0, kNoWindow = 1, kRefused = 2 };

class FrameWriter {
public:
    void U8(std::uint8_t v) { m_bytes.push_back(static_cast<char>(v)); }
    void U16(std::uint16_t v) { Put(v, 2); }
    void U32(std::uint32_t v) { Put(v, 4); }
    void U64(std::uint64_t v) { Put(v, 8); }
    // Cut to kMaxText bytes.
    void Text(std::string_view text);
    // A 4-byte length and the bytes (the caller bounds them).
    void Block(std::string_view bytes);
    const std::string &Payload() const { return m_bytes; }

private:
    void Put(std::uint64_t v, int n);
    std::string m_bytes;
};

// Reads a payload; any read past its end makes it bad, and every later read
// gives 0.
class FrameReader {
public:
    explicit FrameReader(const std::string &payload) : m_bytes(payload) {}
    std::uint8_t U8() { return static_cast<std::uint8_t>(Get(1)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Get(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Get(4)); }
    std::uint64_t U64() { return Get(8); }
    std::string Text();
    // A block of at most `limit` bytes; a longer one makes the payload bad.
    std::string Block(std::size_t limit);
    bool Good() const { return m_good; }
    // Good, and every byte read.
    bool Complete() const { return m_good && m_pos == m_bytes.size(); }

private:
    std::uint64_t Get(std::size_t n);
    // The next `n` bytes; more than `limit` or than are left makes the
    // payload bad.
    std::string Take(std::size_t n, std::size_t limit);
    const std::string &m_bytes;
    std::size_t m_pos = 0;
    bool m_good = true;
};

// One frame of at most `limit` payload bytes from a socket; false on end of
// stream, error, time-out (the socket's own) or a length over the limit.
bool ReadFrame(int fd, std::size_t limit, std::string *payload);
bool WriteFrame(int fd, const std::string &payload);

}  // namespace platform::channel
