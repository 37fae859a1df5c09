/*
 * Converts between GBK, UTF-8 and UTF-16 in native byte order through iconv, putting one '?' in
 * place of a character that cannot be converted. The public functions pick a per-thread Converter
 * with Get and call its Run, which works on plain bytes; ToU16 then turns UTF-16 bytes into code
 * units. Several byte-encoded inputs skip this when they are pure ASCII. The validity checks run a
 * conversion, discard its text and keep only whether a replacement was needed.
 */
#include "platform/Gbk.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstring>

#include "platform/Dbcs.h"

namespace {

enum class Enc { Gbk, Utf8, Utf16 };

const char *IconvName(Enc e)
{
    switch (e) {
    case Enc::Gbk: return "GBK";
    case Enc::Utf8: return "UTF-8";
    // The byte order is named explicitly because plain "UTF-16" can make iconv write a byte order
    // mark.
    case Enc::Utf16: return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
    }
    return "UTF-8";
}

// Byte length of the (possibly broken) character at the front of `in`, so
// that one bad character becomes exactly one replacement.
std::size_t BadCharLength(Enc e, const unsigned char *in, std::size_t left)
{
    switch (e) {
    case Enc::Gbk:
        // Both bytes are dropped only if the second could be a trail byte. A lead byte followed by
        // '1' (0x31) loses just itself, and the digit is kept.
        if (left >= 2 && platform::IsLeadByte(in[0]) && in[1] >= 0x40 && in[1] <= 0xFE && in[1] != 0x7F)
            return 2;
        return 1;
    case Enc::Utf8: {
        std::size_t want = 0;
        if (in[0] >= 0xC2 && in[0] <= 0xDF)
            want = 2;
        else if (in[0] >= 0xE0 && in[0] <= 0xEF)
            want = 3;
        else if (in[0] >= 0xF0 && in[0] <= 0xF4)
            want = 4;
        // Counts the lead byte and the continuation bytes really present. E4 B8 41 wants 3 but
        // stops at 2, so the 'A' survives; a byte that cannot start a sequence leaves want at 0
        // and counts as 1.
        std::size_t n = 1;
        while (n < want && n < left && (in[n] & 0xC0) == 0x80)
            ++n;
        return n;
    }
    case Enc::Utf16: {
        if (left < 2)
            return left;
        char16_t unit;
        // Copied out because the input bytes need not be aligned for char16_t.
        std::memcpy(&unit, in, 2);
        // A complete surrogate pair is one character and gets one replacement; an unpaired
        // surrogate is skipped by itself as 2 bytes.
        if (unit >= 0xD800 && unit <= 0xDBFF && left >= 4) {
            char16_t next;
            std::memcpy(&next, in + 2, 2);
            if (next >= 0xDC00 && next <= 0xDFFF)
                return 4;
        }
        return 2;
    }
    }
    return 1;
}

// One converter per direction and thread (iconv descriptors are not
// thread-safe), opened on first use.
class Converter {
public:
    // A failed open gives (iconv_t)-1, which is kept and tested by both Run and the destructor.
    Converter(Enc from, Enc to) : m_from(from), m_to(to) { m_cd = iconv_open(IconvName(to), IconvName(from)); }
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    // The destructor closes the descriptor, so a copy would close it a second time.
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Converts `length` bytes; returns false when any replacement was made.
    bool Run(const void *data, std::size_t length, std::string &out)
    {
        out.clear();
        // The UTF-16 replacement contains a zero byte, hence the explicit length of 2.
        const std::string_view replacement =
            m_to == Enc::Utf16 ? std::string_view(std::endian::native == std::endian::little ? "?\0" : "\0?", 2)
                               : std::string_view("?");
        // Without a descriptor the bytes are passed through unconverted and the result is reported
        // as not clean.
        if (m_cd == reinterpret_cast<iconv_t>(-1)) {
            out.assign(static_cast<const char *>(data), length);
            return false;
        }
        // The converter is reused, so this call with null arguments first returns it to its
        // initial state.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        bool clean = true;
        char *in = const_cast<char *>(static_cast<const char *>(data));
        std::size_t inLeft = length;
        // Four output bytes for each input byte exceeds the usual need: an ASCII byte becomes 2 in
        // UTF-16, a GBK pair typically 3 in UTF-8.
        std::string buffer(length * 4 + 16, '\0');
        std::size_t used = 0;
        while (inLeft > 0) {
            char *outPtr = buffer.data() + used;
            std::size_t outLeft = buffer.size() - used;
            const std::size_t r = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
            // Taken before the result is examined, since iconv can have written good output ahead
            // of an error. Positions are kept as counts because a resize moves the buffer.
            used = buffer.size() - outLeft;
            if (r != static_cast<std::size_t>(-1))
                break;
            // Lack of room is no fault in the text. iconv has already advanced in and inLeft past
            // what it converted, so the loop simply continues from there.
            if (errno == E2BIG) {
                buffer.resize(buffer.size() * 2);
                continue;
            }
            clean = false;
            if (buffer.size() - used < replacement.size())
                buffer.resize(buffer.size() * 2);
            std::memcpy(buffer.data() + used, replacement.data(), replacement.size());
            used += replacement.size();
            if (errno == EINVAL) {  // cut short at the end of the input
                break;
            }
            // iconv stops at the start of the bad sequence, and stepping over it here is what lets
            // the loop progress. In UTF-8 input, 'a' FF 'b' becomes "a?b".
            const std::size_t skip = BadCharLength(m_from, reinterpret_cast<unsigned char *>(in), inLeft);
            in += skip;
            inLeft -= skip;
        }
        // Flush any shift state (none for these encodings, but cheap).
        char *outPtr = buffer.data() + used;
        std::size_t outLeft = buffer.size() - used;
        iconv(m_cd, nullptr, nullptr, &outPtr, &outLeft);
        used = buffer.size() - outLeft;
        buffer.resize(used);
        out = std::move(buffer);
        return clean;
    }

private:
    Enc m_from;
    Enc m_to;
    iconv_t m_cd;
};

Converter &Get(Enc from, Enc to)
{
    // Rows and columns must follow the order of Enc, whose values are the indexes. A thread's
    // first call constructs the whole table, and its descriptors are closed when the thread ends.
    thread_local Converter table[3][3] = {
        {{Enc::Gbk, Enc::Gbk}, {Enc::Gbk, Enc::Utf8}, {Enc::Gbk, Enc::Utf16}},
        {{Enc::Utf8, Enc::Gbk}, {Enc::Utf8, Enc::Utf8}, {Enc::Utf8, Enc::Utf16}},
        {{Enc::Utf16, Enc::Gbk}, {Enc::Utf16, Enc::Utf8}, {Enc::Utf16, Enc::Utf16}},
    };
    return table[static_cast<int>(from)][static_cast<int>(to)];
}

bool IsAscii(const char *data, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    return true;
}

std::u16string ToU16(const std::string &bytes)
{
    // An odd last byte cannot form a code unit and is dropped.
    std::u16string result(bytes.size() / 2, u'\0');
    std::memcpy(result.data(), bytes.data(), result.size() * 2);
    return result;
}

}  // namespace

namespace platform {

std::string GbkToUtf8(std::string_view gbk)
{
    // ASCII bytes are the same in GBK and UTF-8, so a copy is enough.
    if (IsAscii(gbk.data(), gbk.size()))
        return std::string(gbk);
    std::string out;
    Get(Enc::Gbk, Enc::Utf8).Run(gbk.data(), gbk.size(), out);
    return out;
}

std::string Utf8ToGbk(std::string_view utf8)
{
    if (IsAscii(utf8.data(), utf8.size()))
        return std::string(utf8);
    std::string out;
    Get(Enc::Utf8, Enc::Gbk).Run(utf8.data(), utf8.size(), out);
    return out;
}

std::u16string GbkToUtf16(std::string_view gbk)
{
    std::string out;
    Get(Enc::Gbk, Enc::Utf16).Run(gbk.data(), gbk.size(), out);
    return ToU16(out);
}

std::string Utf16ToGbk(std::u16string_view utf16)
{
    std::string out;
    // Run counts bytes, not code units, hence the factor of 2.
    Get(Enc::Utf16, Enc::Gbk).Run(utf16.data(), utf16.size() * 2, out);
    return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    std::string out;
    Get(Enc::Utf8, Enc::Utf16).Run(utf8.data(), utf8.size(), out);
    return ToU16(out);
}

std::string Utf16ToUtf8(std::u16string_view utf16)
{
    std::string out;
    Get(Enc::Utf16, Enc::Utf8).Run(utf16.data(), utf16.size() * 2, out);
    return out;
}

bool IsValidGbk(std::string_view gbk)
{
    if (IsAscii(gbk.data(), gbk.size()))
        return true;
    std::string out;
    // Stricter than IsWellFormedGbk, which looks at byte ranges only: here iconv must also know a
    // mapping for the characters.
    return Get(Enc::Gbk, Enc::Utf8).Run(gbk.data(), gbk.size(), out);
}

bool IsValidUtf8(std::string_view utf8)
{
    if (IsAscii(utf8.data(), utf8.size()))
        return true;
    std::string out;
    // UTF-16 can represent the whole of Unicode, so a replacement points to bad input and not to a
    // gap in the target encoding.
    return Get(Enc::Utf8, Enc::Utf16).Run(utf8.data(), utf8.size(), out);
}

}  // namespace platform
