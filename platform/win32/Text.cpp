/*
 * Provides the Win32 and C runtime text functions for programs whose narrow text is GBK. The
 * conversions go through the platform converters and check the size of the result before they
 * write to the caller's buffer. The character functions step by whole GBK characters, which needs
 * a scan from a known character start. The copy and format functions come in an unbounded, a
 * truncating and a checked style, each with its own answer to text that does not fit, while the
 * number functions share ToText. Many of them treat null text as empty through Safe.
 */
#include "win32/Text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Dbcs.h"
#include "platform/Gbk.h"
#include "win32/Error.h"

namespace {

enum class Page { Gbk, Utf8, Unknown };

// The system default code pages all mean GBK here, in agreement with GetACP and GetOEMCP.
Page PageOf(UINT codePage)
{
    switch (codePage) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_THREAD_ACP:
    case CP_GBK: return Page::Gbk;
    case CP_UTF8: return Page::Utf8;
    default: return Page::Unknown;
    }
}

const char *Safe(const char *text) { return text == nullptr ? "" : text; }

}  // namespace

// With srcBytes -1 the result includes the terminator: "ab" gives 3. With an explicit length no
// NUL is added, and the caller must supply one. A destChars of 0 only asks for the size, and dest
// may then be null.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dest, int destChars)
{
    const Page page = PageOf(codePage);
    if (page == Page::Unknown || src == nullptr || srcBytes == 0 || srcBytes < -1 || destChars < 0 ||
        (destChars > 0 && dest == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // -1: through the NUL, which is converted as well.
    const std::size_t length = srcBytes == -1 ? std::strlen(src) + 1 : static_cast<std::size_t>(srcBytes);
    const std::string_view input(src, length);
    if ((flags & MB_ERR_INVALID_CHARS) &&
        !(page == Page::Gbk ? platform::IsValidGbk(input) : platform::IsValidUtf8(input))) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    const std::u16string wide = page == Page::Gbk ? platform::GbkToUtf16(input) : platform::Utf8ToUtf16(input);
    // Counted in UTF-16 units, so a character outside the basic plane takes two.
    const int needed = static_cast<int>(wide.size());
    if (destChars == 0)
        return needed;
    if (needed > destChars) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dest, wide.data(), wide.size() * sizeof(WCHAR));
    return needed;
}

int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, LPCWSTR src, int srcChars, LPSTR dest, int destBytes,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar)
{
    const Page page = PageOf(codePage);
    // UTF-8 can express every character, so asking for a default character there is a parameter
    // error, as in Win32.
    if (page == Page::Unknown || src == nullptr || srcChars == 0 || srcChars < -1 || destBytes < 0 ||
        (destBytes > 0 && dest == nullptr) ||
        (page == Page::Utf8 && (defaultChar != nullptr || usedDefaultChar != nullptr))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::size_t length = 0;
    if (srcChars == -1) {
        while (src[length] != 0)
            ++length;
        ++length;  // the NUL
    } else {
        length = static_cast<std::size_t>(srcChars);
    }
    const std::u16string_view input(src, length);
    std::string bytes;
    if (page == Page::Utf8) {
        bytes = platform::Utf16ToUtf8(input);
    } else {
        bytes = platform::Utf16ToGbk(input);
        // The converter marks what has no GBK form with '?'; tell the caller
        // and put its own default character there when it gave one. A '?'
        // in the input stays a '?'.
        bool usedDefault = false;
        std::string adjusted;
        std::size_t in = 0;
        for (std::size_t out = 0; out < bytes.size() && in < input.size();) {
            const std::size_t len = platform::CharLength(bytes, out);
            const bool marked = bytes[out] == '?' && input[in] != u'?';
            if (marked) {
                usedDefault = true;
                // Only the first character of the default string is used, and it may be two bytes
                // long.
                if (defaultChar != nullptr && *defaultChar != '\0')
                    adjusted.append(defaultChar, platform::CharLength(defaultChar, 0));
                else
                    adjusted.push_back('?');
            } else {
                adjusted.append(bytes, out, len);
            }
            out += len;
            // A surrogate pair is one character that became one mark.
            in += (input[in] >= 0xD800 && input[in] <= 0xDBFF && in + 1 < input.size()) ? 2 : 1;
        }
        bytes = std::move(adjusted);
        // Set before the size checks below, so a pure size query reports it as well.
        if (usedDefaultChar != nullptr)
            *usedDefaultChar = usedDefault ? TRUE : FALSE;
    }
    // Measured after the substitution, because a two-byte default makes the text longer than the
    // converter's output.
    const int needed = static_cast<int>(bytes.size());
    if (destBytes == 0)
        return needed;
    if (needed > destBytes) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dest, bytes.data(), bytes.size());
    return needed;
}

UINT GetACP() { return CP_GBK; }
UINT GetOEMCP() { return CP_GBK; }

BOOL IsDBCSLeadByte(BYTE testChar) { return platform::IsLeadByte(testChar) ? TRUE : FALSE; }

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar)
{
    return PageOf(codePage) == Page::Gbk && platform::IsLeadByte(testChar) ? TRUE : FALSE;
}

// Stays put on the terminator. A lead byte directly before the NUL counts as one byte, so the step
// never jumps over the end of the string.
LPSTR CharNextA(LPCSTR current)
{
    if (current == nullptr)
        return nullptr;
    if (*current == '\0')
        return const_cast<LPSTR>(current);
    if (platform::IsLeadByte(current[0]) && current[1] != '\0')
        return const_cast<LPSTR>(current + 2);
    return const_cast<LPSTR>(current + 1);
}

LPSTR CharPrevA(LPCSTR start, LPCSTR current)
{
    if (start == nullptr || current == nullptr || current <= start)
        return const_cast<LPSTR>(start);
    // Walk from the start: only a forward scan knows where characters begin.
    LPCSTR p = start;
    for (;;) {
        LPCSTR next = CharNextA(p);
        // With characters starting at 0, 1 and 3, a current of 3 stops at p = 1; so does 2, which
        // lies inside that character. next == p means the text ended before current, and without
        // that test the loop would never finish.
        if (next >= current || next == p)
            return const_cast<LPSTR>(p);
        p = next;
    }
}

LPSTR CharUpperA(LPSTR text)
{
    // A pointer value that fits in 16 bits is a character, not an address, and must not be
    // dereferenced. Only its low byte is used.
    if (text != nullptr && IS_INTRESOURCE(text)) {
        // A single character in the low word.
        const auto c = static_cast<char>(reinterpret_cast<ULONG_PTR>(text));
        const char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        // Through unsigned char, so that a byte of 0x80 or above is not sign-extended into the
        // upper bits of the pointer.
        return reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<unsigned char>(u)));
    }
    if (text != nullptr)
        platform::AsciiToUpper(text, std::strlen(text));
    return text;
}

LPSTR CharLowerA(LPSTR text)
{
    if (text != nullptr && IS_INTRESOURCE(text)) {
        const auto c = static_cast<char>(reinterpret_cast<ULONG_PTR>(text));
        const char l = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        return reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<unsigned char>(l)));
    }
    if (text != nullptr)
        platform::AsciiToLower(text, std::strlen(text));
    return text;
}

int lstrlen(LPCSTR text) { return text == nullptr ? 0 : static_cast<int>(std::strlen(text)); }

// The buffer must hold the text and its NUL, as no size is known here. memmove allows source and
// destination to overlap, and a null source leaves an empty string.
LPSTR lstrcpy(LPSTR dest, LPCSTR src)
{
    if (dest == nullptr)
        return nullptr;
    std::memmove(dest, Safe(src), std::strlen(Safe(src)) + 1);
    return dest;
}

LPSTR lstrcpyn(LPSTR dest, LPCSTR src, int maxChars)
{
    if (dest == nullptr || maxChars <= 0)
        return dest;
    src = Safe(src);
    // maxChars includes the NUL: 4 with "abcdef" stores "abc". The source is read no further than
    // that, so it need not be terminated within reach.
    const std::size_t len = strnlen(src, static_cast<std::size_t>(maxChars - 1));
    std::memmove(dest, src, len);
    dest[len] = '\0';
    return dest;
}

LPSTR lstrcat(LPSTR dest, LPCSTR src)
{
    if (dest == nullptr)
        return nullptr;
    std::strcat(dest, Safe(src));
    return dest;
}

int lstrcmp(LPCSTR a, LPCSTR b)
{
    const int r = std::strcmp(Safe(a), Safe(b));
    // strcmp promises only a sign; callers get exactly -1, 0 or 1.
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int lstrcmpi(LPCSTR a, LPCSTR b) { return platform::CompareNoCase(Safe(a), Safe(b)); }

int _stricmp(const char *a, const char *b) { return platform::CompareNoCase(Safe(a), Safe(b)); }

int _strnicmp(const char *a, const char *b, std::size_t count)
{
    a = Safe(a);
    b = Safe(b);
    // strnlen ends each view at its NUL or at count, whichever comes first, so a short string is
    // not read past its end.
    return platform::CompareNoCase(std::string_view(a, strnlen(a, count)), std::string_view(b, strnlen(b, count)));
}

char *_strupr(char *text) { return CharUpperA(text); }
char *_strlwr(char *text) { return CharLowerA(text); }

// Truncates and returns -1 when text and NUL do not fit, yet still terminates unless count is 0.
// With count 4, "abcd" needs 5 bytes, so r = 4 is already too long and "abc" remains.
int _vsnprintf(char *dest, std::size_t count, const char *format, va_list args)
{
    if (dest == nullptr || format == nullptr) {
        errno = EINVAL;
        return -1;
    }
    const int r = std::vsnprintf(dest, count, format, args);
    if (r < 0)
        return -1;
    if (static_cast<std::size_t>(r) >= count) {
        if (count > 0) {
            // Do not leave half a character at the cut.
            // vsnprintf stopped mid-text: a lead byte at the end lost its trail.
            std::size_t keep = platform::CutBytes(std::string_view(dest, count - 1), count - 1);
            // In GBK a trail byte can have the value of a lead byte, so the boundary test is
            // needed to show that this last byte really begins a character.
            if (keep > 0 && platform::IsLeadByte(dest[keep - 1]) &&
                platform::IsCharBoundary(std::string_view(dest, keep), keep - 1))
                --keep;
            dest[keep] = '\0';
        }
        return -1;
    }
    return r;
}

int _snprintf(char *dest, std::size_t count, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int r = _vsnprintf(dest, count, format, args);
    va_end(args);
    return r;
}

int wsprintfA(LPSTR dest, LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    const int r = _vsnprintf(dest, 1025, format, args);
    va_end(args);
    return r < 0 ? 1024 : r;
}

int wsprintf(LPSTR dest, LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    const int r = _vsnprintf(dest, 1025, format, args);
    va_end(args);
    return r < 0 ? 1024 : r;
}

// strncpy_s counting up to the buffer's size: a string that does not fit
// (with its terminator) is out of range.
int strcpy_s(char *dest, std::size_t destSize, const char *src) { return strncpy_s(dest, destSize, src, destSize); }

// Appends all or nothing. With destSize 6 and "abc" present, "de" fits (3 + 2 < 6) but "def" does
// not (3 + 3 = 6 leaves no room for the NUL), and dest is then emptied.
int strcat_s(char *dest, std::size_t destSize, const char *src)
{
    if (dest == nullptr || destSize == 0)
        return EINVAL;
    const std::size_t have = strnlen(dest, destSize);
    // have reaching destSize means that dest has no terminator inside its buffer, so there is no
    // end to append to.
    if (have >= destSize || src == nullptr) {
        dest[0] = '\0';
        return EINVAL;
    }
    const std::size_t add = std::strlen(src);
    if (have + add >= destSize) {
        dest[0] = '\0';
        return ERANGE;
    }
    std::memmove(dest + have, src, add + 1);
    return 0;
}

// Copies at most count bytes and always adds a NUL. With destSize 4 and "abcdef", a count of 3
// gives "abc"; a count of 4 leaves no room for the NUL, so dest is emptied and ERANGE returned.
int strncpy_s(char *dest, std::size_t destSize, const char *src, std::size_t count)
{
    if (dest == nullptr || destSize == 0)
        return EINVAL;
    if (src == nullptr) {
        dest[0] = '\0';
        return EINVAL;
    }
    const std::size_t len = strnlen(src, count);
    if (len >= destSize) {
        dest[0] = '\0';
        return ERANGE;
    }
    std::memmove(dest, src, len);
    dest[len] = '\0';
    return 0;
}

// Unlike _vsnprintf, this keeps no partial text: a result that does not fit leaves dest empty.
int sprintf_s(char *dest, std::size_t destSize, const char *format, ...)
{
    if (dest == nullptr || destSize == 0 || format == nullptr)
        return -1;
    va_list args;
    va_start(args, format);
    const int r = std::vsnprintf(dest, destSize, format, args);
    va_end(args);
    if (r < 0 || static_cast<std::size_t>(r) >= destSize) {
        dest[0] = '\0';
        return -1;
    }
    return r;
}

namespace {
// Writes the digits backwards into a local buffer and then copies them in reverse. 72 places are
// enough for the longest case, 64 binary digits. The size of dest is not known, so the caller must
// provide room for the digits, the sign and the NUL.
char *ToText(unsigned long long magnitude, bool negative, char *dest, int radix)
{
    if (dest == nullptr)
        return nullptr;
    if (radix < 2 || radix > 36) {
        dest[0] = '\0';
        return dest;
    }
    char digits[72];
    int n = 0;
    // The test comes last so that zero still yields "0".
    do {
        const int d = static_cast<int>(magnitude % static_cast<unsigned>(radix));
        digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        magnitude /= static_cast<unsigned>(radix);
    } while (magnitude != 0);
    char *p = dest;
    if (negative)
        *p++ = '-';
    while (n > 0)
        *p++ = digits[--n];
    *p = '\0';
    return dest;
}

// Subtracting from zero in unsigned arithmetic is defined even for the smallest value, whose
// positive counterpart does not fit in a long long.
char *SignedToText(long long value, char *dest, int radix)
{
    // Only base 10 shows a sign; other bases show the two's complement.
    if (radix == 10 && value < 0)
        return ToText(0ull - static_cast<unsigned long long>(value), true, dest, radix);
    return ToText(static_cast<unsigned long long>(value), false, dest, radix);
}
}  // namespace

char *_itoa(int value, char *dest, int radix)
{
    // Narrowed to 32 bits before it is widened, so -1 in base 16 gives eight f digits and not
    // sixteen.
    if (radix != 10)
        return ToText(static_cast<unsigned int>(value), false, dest, radix);
    return SignedToText(value, dest, radix);
}

char *_ltoa(long value, char *dest, int radix)
{
    // long is 32 bits on the original platform.
    return _itoa(static_cast<int>(value), dest, radix);
}

char *_ultoa(unsigned long value, char *dest, int radix)
{
    // Keeps the low 32 bits, as _ltoa does: 4294967296 gives "0".
    return ToText(static_cast<std::uint32_t>(value), false, dest, radix);
}

char *_i64toa(long long value, char *dest, int radix) { return SignedToText(value, dest, radix); }

// strtoll skips leading white space, stops at the first character that is not a digit and clamps
// at the 64-bit limits; text without a number gives 0, the same as null.
long long _atoi64(const char *text) { return text == nullptr ? 0 : std::strtoll(text, nullptr, 10); }
