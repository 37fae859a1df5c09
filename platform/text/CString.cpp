/*
 * Implements an MFC-style string over one std::string, m_str, holding GBK bytes in which a
 * character takes one or two bytes. Lengths and indexes are byte offsets, not character counts.
 * Searches, trims and replacements step from a character start by platform::CharLength, so a trail
 * byte with the value of an ASCII character is not mistaken for that character. Left, Mid, Right,
 * Insert and Delete cut at the byte offset given, so the caller must supply a boundary to keep
 * pairs whole. Code that writes through GetBuffer finishes with ReleaseBuffer, which sets the
 * length again.
 */
#include "mfc/CString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/Dbcs.h"

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Literal comparisons do not depend on the locale and accept negative char values, for which
// isspace is undefined.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Whether the character at text[pos] (1 or 2 bytes) is one of the characters
// of `set`, compared character by character.
bool InSet(std::string_view text, std::size_t pos, std::string_view set)
{
    const std::size_t len = platform::CharLength(text, pos);
    // The set is stepped by characters too. With B0 A1 in the set, neither B0 nor A1 alone
    // matches, and a single 'A' does not match the second byte of 81 41.
    for (std::size_t i = 0; i < set.size(); i += platform::CharLength(set, i)) {
        const std::size_t setLen = platform::CharLength(set, i);
        if (setLen == len && set.compare(i, len, text.substr(pos, len)) == 0)
            return true;
    }
    return false;
}

// A string_view must not be built from a null pointer, so null becomes the empty view here.
std::string_view SafeView(const char *text) { return text == nullptr ? std::string_view() : std::string_view(text); }

}  // namespace

CString::CString(const char *text)
{
    // Null has to be tested first: it also satisfies IS_INTRESOURCE and would otherwise be loaded
    // as string resource 0.
    if (text == nullptr)
        return;
    // A pointer value that fits in 16 bits is a resource ID made by MAKEINTRESOURCE, not an
    // address, and must not be dereferenced.
    if (IS_INTRESOURCE(text)) {
        LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)));
        return;
    }
    m_str = text;
}

CString::CString(const char *text, int length)
{
    // Exactly length bytes are taken, embedded zeros included, so the caller must have that many
    // readable bytes.
    if (text != nullptr && length > 0)
        m_str.assign(text, static_cast<std::size_t>(length));
}

CString::CString(char ch, int repeat)
{
    if (repeat > 0)
        m_str.assign(static_cast<std::size_t>(repeat), ch);
}

CString &CString::operator=(const char *text)
{
    // The same order as in the constructor: null clears the string and must not reach the resource
    // test.
    if (text == nullptr)
        m_str.clear();
    else if (IS_INTRESOURCE(text))
        LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)));
    else
        m_str = text;  // std::string::operator= copes with text inside m_str
    return *this;
}

CString &CString::operator=(char ch)
{
    m_str.assign(1, ch);
    return *this;
}

CString &CString::operator+=(const char *text)
{
    // Resource IDs are not recognised when appending: a non-null pointer is read as text.
    if (text != nullptr)
        m_str.append(text);
    return *this;
}

CString operator+(const CString &a, const char *b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(const char *a, const CString &b)
{
    // The left operand goes through the constructor, so null gives an empty string and a resource
    // ID is loaded. The right operand of the other overload gets no such treatment.
    CString result(a);
    result += b;
    return result;
}

char CString::GetAt(int index) const
{
    // Index GetLength() is out of range as well and gives the same zero a C string has at its end.
    if (index < 0 || index >= GetLength())
        return '\0';
    return m_str[static_cast<std::size_t>(index)];
}

void CString::SetAt(int index, char ch)
{
    if (index >= 0 && index < GetLength())
        m_str[static_cast<std::size_t>(index)] = ch;
}

// The pointer lasts until the string next reallocates. Text written shorter through it still
// counts at the old length until ReleaseBuffer is called.
LPTSTR CString::GetBuffer() { return m_str.data(); }

LPTSTR CString::GetBuffer(int minLength)
{
    // The length grows, not just the capacity, so that writing minLength bytes stays inside the
    // string. "abc" after GetBuffer(10) has length 10, and ReleaseBuffer() brings it back to 3 at
    // the first zero if nothing was written.
    if (minLength > GetLength())
        m_str.resize(static_cast<std::size_t>(minLength), '\0');
    return m_str.data();
}

LPTSTR CString::GetBufferSetLength(int length)
{
    // Unlike GetBuffer, this also shortens: the length becomes exactly the one asked for, with a
    // negative request taken as 0.
    m_str.resize(static_cast<std::size_t>(std::max(length, 0)), '\0');
    return m_str.data();
}

void CString::ReleaseBuffer(int newLength)
{
    // A negative length means up to the first zero. The scan is bounded by the current size, so a
    // buffer filled to the last byte without a terminator keeps its full length.
    if (newLength < 0)
        newLength = static_cast<int>(strnlen(m_str.data(), m_str.size()));
    if (newLength < GetLength())
        m_str.resize(static_cast<std::size_t>(newLength));
    else if (newLength > GetLength())
        m_str.resize(static_cast<std::size_t>(newLength), '\0');
}

void CString::Preallocate(int length)
{
    // Only capacity changes; GetLength() stays as it was.
    if (length > 0)
        m_str.reserve(static_cast<std::size_t>(length));
}

void CString::Truncate(int length)
{
    if (length >= 0 && length < GetLength())
        m_str.resize(static_cast<std::size_t>(length));
}

void CString::FormatV(const char *format, va_list args)
{
    // Formatted aside first: an argument may point into this string.
    CString result;
    result.AppendFormatV(format, args);
    m_str = std::move(result.m_str);
}

void CString::AppendFormatV(const char *format, va_list args)
{
    if (format == nullptr)
        return;
    // Short results need one pass through this stack buffer. vsnprintf returns the full length
    // even when it had to cut, which sizes the second pass for longer ones.
    char small[256];
    va_list copy;
    // vsnprintf consumes the va_list it is given, so the first pass works on a copy and args stays
    // fresh for the second.
    va_copy(copy, args);
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    // A negative result is a formatting error and zero is empty output; both leave the string
    // unchanged.
    if (needed <= 0)
        return;
    // The terminator needs a byte too: 255 characters fit here, while 256 go to a heap buffer of
    // 257.
    if (static_cast<std::size_t>(needed) < sizeof small) {
        m_str.append(small, static_cast<std::size_t>(needed));
        return;
    }
    std::vector<char> big(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    m_str.append(big.data(), static_cast<std::size_t>(needed));
}

void CString::Format(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

void CString::Append(const char *text, int length)
{
    if (text != nullptr && length > 0)
        m_str.append(text, static_cast<std::size_t>(length));
}

void CString::Append(const char *text)
{
    if (text != nullptr)
        m_str.append(text);
}

BOOL CString::LoadString(UINT id)
{
    // Cleared before the attempt, so a failed load leaves an empty string rather than the old
    // text.
    m_str.clear();
    CString loaded;
    if (!platform::LoadResourceString(id, loaded))
        return FALSE;
    m_str = std::move(loaded.m_str);
    return TRUE;
}

int CString::Find(char ch, int start) const
{
    if (start < 0)
        start = 0;
    // A start at the very end has no character to find. The substring overload accepts it, because
    // an empty substring is found there.
    if (start >= GetLength())
        return -1;
    // The scan takes start as the beginning of a character; an offset inside a pair would make its
    // trail byte look like a character.
    const std::size_t at = platform::FindByteOutsideTrail(m_str, ch, static_cast<std::size_t>(start));
    return at == npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char *sub, int start) const
{
    if (sub == nullptr)
        return -1;
    if (start < 0)
        start = 0;
    if (start > GetLength())
        return -1;
    const std::size_t at = platform::FindOnBoundary(m_str, sub, static_cast<std::size_t>(start));
    return at == npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const
{
    const std::size_t at = platform::ReverseFindByteOutsideTrail(m_str, ch);
    return at == npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(const char *charSet) const
{
    const std::string_view set = SafeView(charSet);
    for (std::size_t pos = 0; pos < m_str.size(); pos += platform::CharLength(m_str, pos)) {
        if (InSet(m_str, pos, set))
            return static_cast<int>(pos);
    }
    return -1;
}

CString CString::Left(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(m_str.substr(0, static_cast<std::size_t>(count)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    // first is clamped before count because the limit for count depends on it. "abcdef" with first
    // 4 and count 5 gives count 2 and the result "ef".
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_str.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(m_str.substr(m_str.size() - static_cast<std::size_t>(count)));
}

CString CString::SpanIncluding(const char *charSet) const
{
    const std::string_view set = SafeView(charSet);
    std::size_t pos = 0;
    // An empty or null set stops this at once and gives an empty result; in SpanExcluding the same
    // set returns the whole string.
    while (pos < m_str.size() && InSet(m_str, pos, set))
        pos += platform::CharLength(m_str, pos);
    return CString(m_str.substr(0, pos));
}

CString CString::SpanExcluding(const char *charSet) const
{
    const std::string_view set = SafeView(charSet);
    std::size_t pos = 0;
    while (pos < m_str.size() && !InSet(m_str, pos, set))
        pos += platform::CharLength(m_str, pos);
    return CString(m_str.substr(0, pos));
}

// Returns the next token from start and moves start on, skipping runs of delimiters so that no
// empty token comes from between them. For "a,,b" with ",", the first call returns "a" and sets
// start to 2, the second returns "b" and sets it to 4, and the third returns an empty string and
// sets it to -1.
CString CString::Tokenize(const char *tokens, int &start) const
{
    // After the last token start may equal the length, so the end is reported by the following
    // call, through -1.
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    if (tokens == nullptr || *tokens == '\0') {
        // No delimiters: the rest is one token (MFC leaves the index alone,
        // which loops forever in a caller's while; it moves to the end here).
        CString rest = Mid(start);
        start = GetLength();
        return rest;
    }
    const std::string_view set(tokens);
    std::size_t pos = static_cast<std::size_t>(start);
    while (pos < m_str.size() && InSet(m_str, pos, set))
        pos += platform::CharLength(m_str, pos);
    // Only delimiters were left, which counts as the end and not as an empty token.
    if (pos >= m_str.size()) {
        start = -1;
        return CString();
    }
    std::size_t end = pos;
    while (end < m_str.size() && !InSet(m_str, end, set))
        end += platform::CharLength(m_str, end);
    // The next scan starts after the delimiter that ended this token.
    start = static_cast<int>(end < m_str.size() ? end + platform::CharLength(m_str, end) : end);
    return CString(m_str.substr(pos, end - pos));
}

int CString::Replace(char oldChar, char newChar)
{
    int count = 0;
    for (std::size_t pos = 0; pos < m_str.size();) {
        const std::size_t len = platform::CharLength(m_str, pos);
        // Two-byte characters are stepped over whole, so a trail byte equal to oldChar is not
        // overwritten.
        if (len == 1 && m_str[pos] == oldChar) {
            m_str[pos] = newChar;
            ++count;
        }
        pos += len;
    }
    return count;
}

int CString::Replace(const char *oldText, const char *newText)
{
    // Both views may point into m_str: it is only read until the result, built aside, replaces it.
    const std::string_view from = SafeView(oldText);
    const std::string_view to = SafeView(newText);
    // An empty search text would match at each position without advancing, and the loop would not
    // end.
    if (from.empty())
        return 0;
    std::string result;
    int count = 0;
    std::size_t pos = 0;
    while (pos < m_str.size()) {
        // Matches are tried only at character starts, and the scan resumes after the matched text.
        // Replacing "a" with "aa" in "aa" therefore gives "aaaa" and a count of 2, as inserted
        // text is not searched again.
        if (m_str.compare(pos, from.size(), from) == 0) {
            result.append(to);
            pos += from.size();
            ++count;
        } else {
            const std::size_t len = platform::CharLength(m_str, pos);
            result.append(m_str, pos, len);
            pos += len;
        }
    }
    if (count > 0)
        m_str = std::move(result);
    return count;
}

int CString::Remove(char ch)
{
    std::string result;
    int count = 0;
    for (std::size_t pos = 0; pos < m_str.size();) {
        const std::size_t len = platform::CharLength(m_str, pos);
        if (len == 1 && m_str[pos] == ch)
            ++count;
        else
            result.append(m_str, pos, len);
        pos += len;
    }
    if (count > 0)
        m_str = std::move(result);
    return count;
}

int CString::Insert(int index, char ch)
{
    // An index past the end appends and a negative one inserts at the front.
    index = std::clamp(index, 0, GetLength());
    m_str.insert(static_cast<std::size_t>(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char *text)
{
    index = std::clamp(index, 0, GetLength());
    if (text != nullptr) {
        const std::string copy(text);  // text may point into m_str
        m_str.insert(static_cast<std::size_t>(index), copy);
    }
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index < 0)
        index = 0;
    if (count > 0 && index < GetLength()) {
        // Limited by what remains rather than by computing index + count, which could overflow for
        // a very large count.
        count = std::min(count, GetLength() - index);
        m_str.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
    }
    return GetLength();
}

CString &CString::MakeUpper()
{
    // Only ASCII letters standing as single bytes change, so the length and the two-byte
    // characters are preserved.
    platform::AsciiToUpper(m_str.data(), m_str.size());
    return *this;
}

CString &CString::MakeLower()
{
    platform::AsciiToLower(m_str.data(), m_str.size());
    return *this;
}

CString &CString::MakeReverse()
{
    // Reverse the order of characters; each two-byte character keeps its
    // lead byte first.
    std::string result(m_str.size(), '\0');
    // The output is filled from its end. For 'a' B0 A1 'b', 'a' goes to 3, the pair to 1 and 'b'
    // to 0, giving 'b' B0 A1 'a'.
    std::size_t out = m_str.size();
    for (std::size_t pos = 0; pos < m_str.size();) {
        const std::size_t len = platform::CharLength(m_str, pos);
        out -= len;
        m_str.copy(result.data() + out, len, pos);
        pos += len;
    }
    m_str = std::move(result);
    return *this;
}

namespace {

// match receives the string and a character's start offset. The matching prefix is erased in one
// step after the scan.
template <typename Match>
void TrimLeftBy(std::string &s, Match match)
{
    std::size_t pos = 0;
    while (pos < s.size() && match(s, pos))
        pos += platform::CharLength(s, pos);
    s.erase(0, pos);
}

template <typename Match>
void TrimRightBy(std::string &s, Match match)
{
    // Scan forward so that a trail byte is never taken for a target.
    std::size_t keep = 0;
    for (std::size_t pos = 0; pos < s.size();) {
        const std::size_t len = platform::CharLength(s, pos);
        if (!match(s, pos))
            keep = pos + len;
        pos += len;
    }
    s.resize(keep);
}

auto BlankMatch()
{
    return [](const std::string &s, std::size_t pos) { return platform::CharLength(s, pos) == 1 && IsBlank(s[pos]); };
}

auto CharMatch(char target)
{
    return [target](const std::string &s, std::size_t pos) {
        return platform::CharLength(s, pos) == 1 && s[pos] == target;
    };
}

auto SetMatch(const char *targets)
{
    // The matcher holds a view of the caller's characters, not a copy, so it must not outlive
    // targets.
    return [set = SafeView(targets)](const std::string &s, std::size_t pos) { return InSet(s, pos, set); };
}

}  // namespace

CString &CString::TrimLeft()
{
    TrimLeftBy(m_str, BlankMatch());
    return *this;
}

CString &CString::TrimLeft(char target)
{
    TrimLeftBy(m_str, CharMatch(target));
    return *this;
}

CString &CString::TrimLeft(const char *targets)
{
    TrimLeftBy(m_str, SetMatch(targets));
    return *this;
}

CString &CString::TrimRight()
{
    TrimRightBy(m_str, BlankMatch());
    return *this;
}

CString &CString::TrimRight(char target)
{
    TrimRightBy(m_str, CharMatch(target));
    return *this;
}

CString &CString::TrimRight(const char *targets)
{
    TrimRightBy(m_str, SetMatch(targets));
    return *this;
}

// Trimming the right end first leaves fewer bytes for the left trim to move down.
CString &CString::Trim() { return TrimRight().TrimLeft(); }
CString &CString::Trim(char target) { return TrimRight(target).TrimLeft(target); }
CString &CString::Trim(const char *targets) { return TrimRight(targets).TrimLeft(targets); }

int CString::Compare(const char *text) const
{
    // strcmp stops at the first zero byte, so text after an embedded zero is ignored. It promises
    // only a sign, which is reduced to -1, 0 or 1 below.
    const int r = std::strcmp(m_str.c_str(), text == nullptr ? "" : text);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Here the whole of m_str takes part, including bytes after an embedded zero, unlike in Compare.
int CString::CompareNoCase(const char *text) const { return platform::CompareNoCase(m_str, SafeView(text)); }

// The order is that of the bytes; no locale rules are applied.
int CString::Collate(const char *text) const { return Compare(text); }
