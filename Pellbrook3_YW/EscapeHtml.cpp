/*
 * Turns angle brackets into entities on a copy, using a byte replacer that assigns its result only
 * after reading the whole input.
 */
#include "EscapeHtml.h"

#include <cstring>
#include <string>

void ReplaceAll(CString &text, char pattern, const char *replacement)
{
    const std::string &in = text.Str();
    if (in.find(pattern) == std::string::npos)
        return;
    const std::size_t n = std::strlen(replacement);
    std::string out;
    out.reserve(in.size() + 4 * n);
    for (const char c : in) {
        if (c == pattern)
            out.append(replacement, n);
        else
            out.push_back(c);
    }
    text = CString(std::move(out));
}

CString EscapeHtml(const CString &text)
{
    CString escaped = text;
    // Neither entity contains a bracket, so the second pass leaves the first one's output alone.
    ReplaceAll(escaped, '<', "&lt;");
    ReplaceAll(escaped, '>', "&gt;");
    return escaped;
}
