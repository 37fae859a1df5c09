// DBCS-aware scanning of GBK text. A byte of 0x81..0xFE starts a two-byte
// character whose trail byte (0x40..0xFE other than 0x7F) may look like ASCII:
// 0x5C is '\', 0x7C is '|', 0x40 is '@' and so on. Every search, cut, check or
// case change over hall text goes through these helpers so that it never
// matches, splits or alters the trail byte of a character.
//
// A byte of 0x80 is a character of its own, never a lead byte: code page 936
// (and iconv's GBK) reads it as the euro sign. 0xFF is no character at all.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// True for a byte that starts a two-byte GBK character.
constexpr bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
constexpr bool IsLeadByte(char byte) { return IsLeadByte(static_cast<unsigned char>(byte)); }

// True for a byte that may end a two-byte GBK character.
constexpr bool IsTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }
constexpr bool IsTrailByte(char byte) { return IsTrailByte(static_cast<unsigned char>(byte)); }

// Byte length of the character that starts at text[pos] (1 or 2). A lead byte
// followed by the end of the text or by a NUL counts as one byte, so scans
// never run past the end of a truncated string.
inline std::size_t CharLength(std::string_view text, std::size_t pos)
{
    if (pos + 1 < text.size() && IsLeadByte(text[pos]) && text[pos + 1] != '\0')
        return 2;
    return 1;
}

// The longest prefix of `text` that fits `maxBytes` bytes without splitting a
// character; returns its length in bytes. This is the one cut: cut texts first
// and check them after, so that a lone lead byte kept at the end is caught.
std::size_t CutBytes(std::string_view text, std::size_t maxBytes);

// Byte length of the well-formed character at text[pos]: 1 for a byte of
// 0x00..0x80, 2 for a lead byte followed by a trail byte, 0 where no character
// starts (0xFF, or a lead byte at the end or before a byte that cannot trail).
inline std::size_t WellFormedLength(std::string_view text, std::size_t pos)
{
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte <= 0x80)
        return 1;
    if (IsLeadByte(byte) && pos + 1 < text.size() && IsTrailByte(text[pos + 1]))
        return 2;
    return 0;
}

// True when all of `text` is well-formed GBK by the rule above. It checks the
// form only: a pair in range passes even where GBK assigns it no character
// (IsValidGbk in platform/Gbk.h asks the converter), and a NUL is a character
// (a caller that refuses control bytes checks them itself).
bool IsWellFormedGbk(std::string_view text);

// Turns each byte that starts no well-formed character into '?', so that the
// text passes IsWellFormedGbk with its length unchanged. Returns how many
// bytes it replaced.
std::size_t ReplaceIllFormedGbk(std::string &text);

// Index of the first character equal to the single byte `byte`, skipping
// two-byte characters as a whole (so a trail byte never matches); npos when
// none. `from` must be a character boundary.
std::size_t FindByteOutsideTrail(std::string_view text, char byte, std::size_t from = 0);

// Index of the last such character; npos when none.
std::size_t ReverseFindByteOutsideTrail(std::string_view text, char byte);

// Index of the first occurrence of `needle` that starts on a character
// boundary at or after `from`; npos when none. An empty needle matches at `from`.
std::size_t FindOnBoundary(std::string_view text, std::string_view needle, std::size_t from = 0);

// True when `pos` is a character boundary of `text` (scanning from its start).
bool IsCharBoundary(std::string_view text, std::size_t pos);

// Copies `src` into `dest` (capacity `destSize` bytes, including the NUL) and
// cuts it so that no character is split. Returns the bytes copied without
// the NUL. A zero `destSize` copies nothing.
std::size_t CopyCut(char *dest, std::size_t destSize, const char *src);

// ASCII-only case folding that leaves both bytes of every GBK character alone.
void AsciiToUpper(char *text, std::size_t length);
void AsciiToLower(char *text, std::size_t length);

// Case-insensitive comparison (ASCII letters folded; GBK characters compared
// as bytes). Returns <0, 0 or >0 like strcmp.
int CompareNoCase(std::string_view a, std::string_view b);

}  // namespace platform
