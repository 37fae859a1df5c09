// DBCS-aware scanning of GBK text. A byte of 0x81..0xFE starts a two-byte
// character whose trail byte (0x40..0xFE) may look like ASCII: 0x5C is '\',
// 0x7C is '|', 0x40 is '@' and so on. Every search, cut or case change over
// hall text goes through these helpers so that it never matches, splits or
// alters the trail byte of a character.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// True for a byte that starts a two-byte GBK character.
constexpr bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
constexpr bool IsLeadByte(char byte) { return IsLeadByte(static_cast<unsigned char>(byte)); }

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
// character; returns its length in bytes.
std::size_t CutBytes(std::string_view text, std::size_t maxBytes);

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
