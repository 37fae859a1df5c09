/*
 * Classifies a text as empty, word or number, and keeps the number as both int and double. Blanks
 * at the ends are ignored, and the whole rest has to be a number that fits 32 bits, or the text
 * counts as a word.
 */
#include "Ostrel/ZWordParser.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

int ZWordParser::Parse(const char *text)
{
    m_kind = kindEmpty;
    m_int = 0;
    m_double = 0;
    m_text = text ? text : "";
    const char *p = m_text.c_str();
    while (IsBlank(*p))
        ++p;
    const char *end = m_text.c_str() + m_text.size();
    while (end > p && IsBlank(end[-1]))
        --end;
    if (p == end)
        return m_kind;
    m_kind = kindWord;
    const std::string body(p, end);
    const char *s = body.c_str();
    bool negative = false;
    if (*s == '+' || *s == '-') {
        negative = *s == '-';
        ++s;
    }
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        const char *h = s + 2;
        if (!*h)
            return m_kind;
        for (const char *q = h; *q; ++q)
            if (!IsHexDigit(*q))
                return m_kind;
        errno = 0;
        const unsigned long long v = std::strtoull(h, nullptr, 16);
        // Hexadecimal values fill all 32 bits (colours, flags).
        if (errno == ERANGE || v > 0xFFFFFFFFull)
            return m_kind;
        const auto bits = static_cast<unsigned int>(v);
        // Wraps to 32 bits: "0xFFFFFFFF" gives the int -1 but the double 4294967295, and "-0x10"
        // gives -16 in both.
        m_int = static_cast<int>(negative ? 0u - bits : bits);
        m_double = negative ? -static_cast<double>(v) : static_cast<double>(v);
        m_kind = kindNumber;
        return m_kind;
    }
    const char *q = s;
    int digits = 0;
    while (IsDigit(*q)) {
        ++q;
        ++digits;
    }
    if (*q == '.') {
        ++q;
        while (IsDigit(*q)) {
            ++q;
            ++digits;
        }
    }
    // Accepts "12." and ".5", while ".", "1e5" and "- 5" stay words. Checking the form first also
    // keeps strtod from accepting "inf" or "nan".
    if (digits == 0 || *q)
        return m_kind;
    errno = 0;
    const double d = std::strtod(body.c_str(), nullptr);
    // The range test comes before the cast, which is undefined for values an int cannot hold.
    if (errno == ERANGE || d > static_cast<double>(INT_MAX) || d < static_cast<double>(INT_MIN))
        return m_kind;
    m_double = d;
    // Cuts toward zero: "-2.7" gives -2.
    m_int = static_cast<int>(d);
    m_kind = kindNumber;
    return m_kind;
}

int ZWordParser::Parse(const char *text, int &value)
{
    ZWordParser parser;
    const int kind = parser.Parse(text);
    // The caller's value stays untouched unless the text is a number, so it can hold a default.
    if (kind == kindNumber)
        value = parser.GetInt();
    return kind;
}
