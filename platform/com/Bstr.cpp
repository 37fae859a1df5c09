// BSTR: a length prefix of four bytes, the characters, a NUL character.
#include "com/OleAuto.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t kPrefix = sizeof(std::uint32_t);

// Returns a pointer to the characters, just past the prefix, which is why freeing and measuring
// step back kPrefix bytes. For 6 bytes of text the block takes 4 + 6 + 2 + 1 = 13 bytes and the
// prefix holds 6, without the NUL.
BSTR Allocate(const void *bytes, std::size_t count)
{
    // Keeps the length within the 32-bit prefix and the sum below from wrapping.
    if (count > std::numeric_limits<std::uint32_t>::max() - kPrefix - sizeof(OLECHAR) * 2)
        return nullptr;
    // Room for a whole NUL character after an odd byte count too.
    auto *block = static_cast<unsigned char *>(std::malloc(kPrefix + count + sizeof(OLECHAR) + 1));
    if (!block)
        return nullptr;
    const auto length = static_cast<std::uint32_t>(count);
    std::memcpy(block, &length, kPrefix);
    // Null input gives a zeroed string of that size, for the caller to fill in.
    if (bytes)
        std::memcpy(block + kPrefix, bytes, count);
    else
        std::memset(block + kPrefix, 0, count);
    std::memset(block + kPrefix + count, 0, sizeof(OLECHAR) + 1);
    return reinterpret_cast<BSTR>(block + kPrefix);
}

std::size_t Length(const OLECHAR *text)
{
    std::size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

}  // namespace

BSTR SysAllocString(const OLECHAR *text) { return text ? Allocate(text, Length(text) * sizeof(OLECHAR)) : nullptr; }

BSTR SysAllocStringLen(const OLECHAR *text, UINT length)
{
    // Widened before multiplying, so where size_t has 64 bits a huge length reaches the limit in
    // Allocate instead of wrapping.
    return Allocate(text, static_cast<std::size_t>(length) * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(const char *text, UINT bytes) { return Allocate(text, bytes); }

INT SysReAllocString(BSTR *target, const OLECHAR *text)
{
    if (!target)
        return FALSE;
    BSTR copy = SysAllocString(text);
    if (text && !copy)
        return FALSE;
    // Freed only once the copy exists: text may point into the old string, and a failed copy
    // leaves that string intact. Null text leaves a null target and counts as success.
    SysFreeString(*target);
    *target = copy;
    return TRUE;
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(reinterpret_cast<unsigned char *>(text) - kPrefix);
}

UINT SysStringByteLen(BSTR text)
{
    if (!text)
        return 0;
    std::uint32_t length = 0;
    std::memcpy(&length, reinterpret_cast<unsigned char *>(text) - kPrefix, kPrefix);
    return length;
}

// An odd byte count rounds down: 7 bytes are 3 characters.
UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(OLECHAR); }
