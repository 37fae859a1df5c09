/*
 * Provides the GBK-aware scanning that byte-wise string functions cannot: cutting, searching,
 * checking and case folding. A trail byte can have the value of an ASCII letter, so whether a byte
 * stands alone depends on the bytes before it. The loops therefore start at a known character
 * boundary and advance by whole characters, and the offsets passed in and returned count bytes.
 */
#include "platform/Dbcs.h"

#include <cstring>

namespace platform {

std::size_t CutBytes(std::string_view text, std::size_t maxBytes)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t len = CharLength(text, pos);
        // A character that would cross the limit is left out whole. For 'a' followed by a pair and
        // a limit of 2, the result is 1.
        if (pos + len > maxBytes)
            break;
        pos += len;
    }
    return pos;
}

bool IsWellFormedGbk(std::string_view text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t n = text.size();
    for (std::size_t pos = 0; pos < n;) {
        // Runs of single-byte characters are the common case of every table
        // and message: skip them without the two-byte checks.
        if (p[pos] <= 0x80) {
            ++pos;
            continue;
        }
        // The order matters: a lead byte at the very end is rejected before the byte after it
        // would be read.
        if (!IsLeadByte(p[pos]) || pos + 1 >= n || !IsTrailByte(p[pos + 1]))
            return false;
        pos += 2;
    }
    return true;
}

std::size_t ReplaceIllFormedGbk(std::string &text)
{
    std::size_t replaced = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t len = WellFormedLength(text, pos);
        if (len == 0) {
            // Only the offending byte is overwritten and the scan resumes at the next one, so a
            // valid character following it survives. The text keeps its length.
            text[pos] = '?';
            ++replaced;
            ++pos;
        } else {
            pos += len;
        }
    }
    return replaced;
}

std::size_t FindByteOutsideTrail(std::string_view text, char byte, std::size_t from)
{
    // from must be the start of a character, or the scan would run out of step with the pairs.
    for (std::size_t pos = from; pos < text.size(); pos += CharLength(text, pos)) {
        if (text[pos] == byte && CharLength(text, pos) == 1)
            return pos;
    }
    return std::string_view::npos;
}

std::size_t ReverseFindByteOutsideTrail(std::string_view text, char byte)
{
    // Going backwards could not tell a trail byte from a single one, so the last match of a
    // forward pass is kept.
    std::size_t found = std::string_view::npos;
    for (std::size_t pos = 0; pos < text.size(); pos += CharLength(text, pos)) {
        if (text[pos] == byte && CharLength(text, pos) == 1)
            found = pos;
    }
    return found;
}

std::size_t FindOnBoundary(std::string_view text, std::string_view needle, std::size_t from)
{
    if (from > text.size())
        return std::string_view::npos;
    // An empty needle is found where the search starts, even at the end of the text.
    if (needle.empty())
        return from;
    for (std::size_t pos = from; pos < text.size(); pos += CharLength(text, pos)) {
        if (text.size() - pos >= needle.size() && text.compare(pos, needle.size(), needle) == 0)
            return pos;
    }
    return std::string_view::npos;
}

bool IsCharBoundary(std::string_view text, std::size_t pos)
{
    std::size_t at = 0;
    // An offset inside a pair is jumped over: with a pair at 0 and pos 1, at goes from 0 to 2 and
    // the result is false. The end of the text counts as a boundary, anything beyond it does not.
    while (at < pos && at < text.size())
        at += CharLength(text, at);
    return at == pos;
}

std::size_t CopyCut(char *dest, std::size_t destSize, const char *src)
{
    if (dest == nullptr || destSize == 0)
        return 0;
    if (src == nullptr)
        src = "";
    // At most destSize bytes of src are examined, so it needs no terminator within that range.
    // That is one byte more than fits, which lets a pair straddling the limit be seen whole: with
    // destSize 4, "ab" plus a pair is cut to 2 bytes.
    const std::string_view text(src, strnlen(src, destSize));
    const std::size_t len = CutBytes(text, destSize - 1);
    // memmove, unlike memcpy, permits src and dest to overlap.
    std::memmove(dest, src, len);
    dest[len] = '\0';
    return len;
}

namespace {
template <typename Fold>
void FoldAscii(char *text, std::size_t length, Fold fold)
{
    // The view covers the bytes being changed. Folding turns ASCII letters into ASCII letters, so
    // character boundaries stay put.
    const std::string_view view(text, length);
    for (std::size_t pos = 0; pos < length;) {
        const std::size_t len = CharLength(view, pos);
        if (len == 1)
            text[pos] = fold(text[pos]);
        pos += len;
    }
}
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

void AsciiToUpper(char *text, std::size_t length) { FoldAscii(text, length, Upper); }
void AsciiToLower(char *text, std::size_t length) { FoldAscii(text, length, Lower); }

int CompareNoCase(std::string_view a, std::string_view b)
{
    // Folding a trail byte would only change which of two distinct texts
    // sorts first, never whether they are equal, except for trail bytes that
    // are letters ('A'..'Z' / 'a'..'z' are valid GBK trail bytes), so scan by
    // characters and fold single-byte ones only.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const std::size_t la = CharLength(a, i);
        const std::size_t lb = CharLength(b, j);
        // Compared as unsigned, so bytes from 0x80 up sort after ASCII whether or not char is
        // signed.
        unsigned char ca = static_cast<unsigned char>(la == 1 ? Lower(a[i]) : a[i]);
        unsigned char cb = static_cast<unsigned char>(lb == 1 ? Lower(b[j]) : b[j]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // With equal lead bytes the trail bytes decide, unfolded.
        if (la == 2 && lb == 2) {
            ca = static_cast<unsigned char>(a[i + 1]);
            cb = static_cast<unsigned char>(b[j + 1]);
            if (ca != cb)
                return ca < cb ? -1 : 1;
        } else if (la != lb) {
            // The first bytes agree but one side is a single byte and the other a pair; the single
            // one sorts first.
            return la < lb ? -1 : 1;
        }
        i += la;
        j += lb;
    }
    // One text is a prefix of the other, apart from case, and the longer one sorts last.
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

}  // namespace platform
