/*
 * Carries messages over a stream socket as frames: a 4-byte size, lowest byte first, then the
 * payload. FrameWriter appends fields to a payload and FrameReader must take them back in the same
 * order and widths, since no field types are stored. A failed read marks the reader bad, and later
 * reads then give zero or empty results.
 */
#include "win32/ChannelFrame.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "win32/TransferAll.h"

namespace platform::channel {
namespace {

bool ReadAll(int fd, char *buffer, std::size_t size)
{
    return TransferAll(size, [&](std::size_t at, std::size_t left) { return ::recv(fd, buffer + at, left, 0); });
}

bool WriteAll(int fd, const char *buffer, std::size_t size)
{
    // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE, which
    // ends the process by default.
    return TransferAll(size,
                       [&](std::size_t at, std::size_t left) { return ::send(fd, buffer + at, left, MSG_NOSIGNAL); });
}

}  // namespace

void FrameWriter::Put(std::uint64_t v, int n)
{
    // Lowest byte first whatever the machine's order: 0x1234 with n 2 is stored as 34 12.
    for (int i = 0; i < n; ++i)
        m_bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void FrameWriter::Text(std::string_view text)
{
    // Cut before the length is written, so the prefix matches the bytes and stays within the limit
    // FrameReader::Text enforces.
    if (text.size() > kMaxText)
        text = text.substr(0, kMaxText);
    U16(static_cast<std::uint16_t>(text.size()));
    m_bytes.append(text);
}

void FrameWriter::Block(std::string_view bytes)
{
    U32(static_cast<std::uint32_t>(bytes.size()));
    m_bytes.append(bytes);
}

std::uint64_t FrameReader::Get(std::size_t n)
{
    // m_pos does not pass the end, so the subtraction cannot wrap, whereas m_pos + n might.
    if (!m_good || m_bytes.size() - m_pos < n) {
        m_good = false;
        return 0;
    }
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i)
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(m_bytes[m_pos + i])) << (8 * i);
    m_pos += n;
    return v;
}

std::string FrameReader::Take(std::size_t n, std::size_t limit)
{
    if (!m_good || n > limit || m_bytes.size() - m_pos < n) {
        m_good = false;
        return {};
    }
    std::string bytes = m_bytes.substr(m_pos, n);
    m_pos += n;
    return bytes;
}

std::string FrameReader::Text() { return Take(U16(), kMaxText); }

std::string FrameReader::Block(std::size_t limit) { return Take(U32(), limit); }

bool ReadFrame(int fd, std::size_t limit, std::string *payload)
{
    unsigned char head[4];
    if (!ReadAll(fd, reinterpret_cast<char *>(head), sizeof head))
        return false;
    const std::size_t size = static_cast<std::size_t>(head[0]) | static_cast<std::size_t>(head[1]) << 8 |
                             static_cast<std::size_t>(head[2]) << 16 | static_cast<std::size_t>(head[3]) << 24;
    // Checked before allocating, so a bad size costs no memory. An empty payload is refused too,
    // and the stream is then left just after the header.
    if (size == 0 || size > limit)
        return false;
    payload->assign(size, '\0');
    return ReadAll(fd, payload->data(), size);
}

bool WriteFrame(int fd, const std::string &payload)
{
    // Header and payload share one buffer, so a single WriteAll covers both.
    std::string frame;
    const std::uint32_t size = static_cast<std::uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i)
        frame.push_back(static_cast<char>((size >> (8 * i)) & 0xFF));
    frame += payload;
    return WriteAll(fd, frame.data(), frame.size());
}

}  // namespace platform::channel
