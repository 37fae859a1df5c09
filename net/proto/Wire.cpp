/*
 * Turns numbers, strings and whole frames into little-endian bytes and back. A frame is a header
 * of payload length, type and a zero reserved field, followed by the payload. FrameDecoder holds
 * at most one frame, so its user alternates Feed and Next until the input is used up. Writer
 * appends to a byte buffer, and Reader takes the values out in the same order. Decoder and Reader
 * both keep their first error and refuse further work after it.
 */
#include "Linkhaven25/Wire.h"

#include "platform/Dbcs.h"

#include <algorithm>
#include <cstring>

namespace Wirefold2::wire {

namespace {
// Low byte first on every host: 0x1234 is stored as 34 12.
void Put16(std::uint8_t *p, std::uint16_t v)
{
    p[0] = v & 0xff;
    p[1] = v >> 8;
}
void Put32(std::uint8_t *p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (v >> (8 * i)) & 0xff;
}
std::uint16_t Get16(const std::uint8_t *p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Get32(const std::uint8_t *p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
}  // namespace

void AppendFrame(std::vector<std::uint8_t> &out, std::uint16_t type, const std::vector<std::uint8_t> &payload)
{
    std::uint8_t h[kHeaderSize];
    Put32(h, static_cast<std::uint32_t>(payload.size()));
    Put16(h + 4, type);
    Put16(h + 6, 0);
    out.insert(out.end(), h, h + kHeaderSize);
    out.insert(out.end(), payload.begin(), payload.end());
}

FrameDecoder::FrameDecoder(std::uint32_t maxPayload) : m_maxPayload(std::min(maxPayload, kMaxPayload)) {}

bool FrameDecoder::CheckHeader()
{
    // An incomplete header is not an error; it is judged once the rest has arrived.
    if (m_buf.size() < kHeaderSize)
        return true;
    const std::uint32_t len = Get32(m_buf.data());
    // Checked as soon as the header is complete, so an oversized frame is refused before its
    // payload is buffered.
    if (len > m_maxPayload) {
        m_error = "frame of " + std::to_string(len) + " bytes exceeds the limit";
        return false;
    }
    if (Get16(m_buf.data() + 6) != 0) {
        m_error = "reserved header field is not zero";
        return false;
    }
    return true;
}

// Returns how many bytes were taken. Fewer than size means that a whole frame is waiting, and Next
// must remove it before the rest is fed.
std::size_t FrameDecoder::Feed(const std::uint8_t *data, std::size_t size)
{
    if (!m_error.empty())
        return size;  // a broken stream swallows everything
    std::size_t taken = 0;
    while (taken < size) {
        // Room: the rest of the current frame, never more.
        std::size_t want;
        // The length is unknown until the header is complete, so nothing beyond the header is
        // taken yet.
        if (m_buf.size() < kHeaderSize) {
            want = kHeaderSize - m_buf.size();
        } else {
            const std::size_t total = kHeaderSize + Get32(m_buf.data());
            if (m_buf.size() >= total)
                break;  // a whole frame waits for Next
            want = total - m_buf.size();
        }
        const std::size_t n = std::min(want, size - taken);
        m_buf.insert(m_buf.end(), data + taken, data + taken + n);
        taken += n;
        if (!CheckHeader())
            return size;
    }
    return taken;
}

FrameDecoder::Result FrameDecoder::Next(Frame &frame)
{
    if (!m_error.empty())
        return Result::kError;
    if (m_buf.size() < kHeaderSize)
        return Result::kNeedMore;
    const std::size_t total = kHeaderSize + Get32(m_buf.data());
    if (m_buf.size() < total)
        return Result::kNeedMore;
    frame.type = Get16(m_buf.data() + 4);
    frame.payload.assign(m_buf.begin() + kHeaderSize, m_buf.begin() + total);
    // Feed never reads past the frame, so this empties the buffer and the next header starts at
    // offset 0.
    m_buf.erase(m_buf.begin(), m_buf.begin() + total);
    return Result::kFrame;
}

Writer &Writer::U8(std::uint8_t v)
{
    m_out.push_back(v);
    return *this;
}
Writer &Writer::U16(std::uint16_t v)
{
    std::uint8_t b[2];
    Put16(b, v);
    m_out.insert(m_out.end(), b, b + 2);
    return *this;
}
Writer &Writer::U32(std::uint32_t v)
{
    std::uint8_t b[4];
    Put32(b, v);
    m_out.insert(m_out.end(), b, b + 4);
    return *this;
}
// Sends the low half first, the order in which Reader::I64 reads the halves.
Writer &Writer::I64(std::int64_t v)
{
    const auto u = static_cast<std::uint64_t>(v);
    U32(static_cast<std::uint32_t>(u));
    return U32(static_cast<std::uint32_t>(u >> 32));
}
Writer &Writer::Str(std::string_view s, std::size_t maxLen)
{
    if (const auto z = s.find('\0'); z != std::string_view::npos)
        s = s.substr(0, z);
    // The length prefix has 16 bits, which caps the text at 0xffff bytes whatever maxLen allows.
    const std::size_t n = platform::CutBytes(s, std::min<std::size_t>(maxLen, 0xffff));
    U16(static_cast<std::uint16_t>(n));
    m_out.insert(m_out.end(), s.begin(), s.begin() + n);
    return *this;
}

// Keeps the first failure. Later reads then return zero or empty without moving, so a decoder can
// read several fields and check once.
bool Reader::Need(std::size_t n)
{
    if (m_fail)
        return false;
    if (m_left < n) {
        m_fail = "truncated";
        return false;
    }
    return true;
}
std::uint8_t Reader::U8()
{
    if (!Need(1))
        return 0;
    const std::uint8_t v = *m_p;
    m_p += 1, m_left -= 1;
    return v;
}
std::uint16_t Reader::U16()
{
    if (!Need(2))
        return 0;
    const std::uint16_t v = Get16(m_p);
    m_p += 2, m_left -= 2;
    return v;
}
std::uint32_t Reader::U32()
{
    if (!Need(4))
        return 0;
    const std::uint32_t v = Get32(m_p);
    m_p += 4, m_left -= 4;
    return v;
}
std::int64_t Reader::I64()
{
    const std::uint64_t lo = U32();
    const std::uint64_t hi = U32();
    return static_cast<std::int64_t>(lo | (hi << 32));
}
std::string Reader::Str(std::size_t maxLen)
{
    const std::uint16_t n = U16();
    if (m_fail)
        return {};
    if (n > maxLen) {
        m_fail = "string longer than its limit";
        return {};
    }
    if (!Need(n))
        return {};
    std::string s(reinterpret_cast<const char *>(m_p), n);
    m_p += n, m_left -= n;
    if (!IsWellFormedGbk(s)) {
        m_fail = "string is not well-formed GBK";
        return {};
    }
    return s;
}
std::size_t Reader::Count(std::size_t maxCount, std::size_t minElemSize)
{
    const std::uint16_t n = U16();
    if (m_fail)
        return 0;
    if (n > maxCount) {
        m_fail = "count above its limit";
        return 0;
    }
    // Refuses a count that the remaining bytes cannot hold, before anyone sizes a list by it. With
    // 20 bytes left and elements of at least 8, a count of 3 fails because 20 / 8 is 2. A
    // minElemSize of 0 skips the check and avoids the division.
    if (minElemSize && n > m_left / minElemSize) {
        m_fail = "count larger than the frame holds";
        return 0;
    }
    return n;
}

bool IsWellFormedGbk(std::string_view s)
{
    return s.find('\0') == std::string_view::npos && platform::IsWellFormedGbk(s);
}

}  // namespace Wirefold2::wire
