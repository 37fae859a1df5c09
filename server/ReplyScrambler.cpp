/*
 * Writes each byte, shifted by a key character, as two symbols of the alphabet. Scramble handles a
 * whole text; ScrambleAfter searches for a first pair that begins with a given symbol and leaves
 * the rest to Scramble. Both check the alphabet and the lengths first, which EncodePair relies on
 * for its indexing.
 */
#include "ReplyScrambler.h"

namespace platform_server {

ReplyScrambler::ReplyScrambler(std::string_view alphabet) : m_alphabet(alphabet) {}

bool ReplyScrambler::Valid() const
{
    if (m_alphabet.size() != 16)
        return false;
    for (std::size_t i = 0; i < m_alphabet.size(); ++i) {
        const char c = m_alphabet[i];
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!alnum || m_alphabet.find(c, i + 1) != std::string::npos)
            return false;
    }
    return true;
}

std::string ReplyScrambler::EncodePair(unsigned char byte, unsigned char keyChar) const
{
    // Byte 65 with key character 90 gives 155 = 9 * 16 + 11, so symbol 11 comes first, then symbol
    // 9.
    const unsigned v = (static_cast<unsigned>(byte) + keyChar) % 256;
    return {m_alphabet[v % 16], m_alphabet[v / 16]};
}

bool ReplyScrambler::Scramble(std::string_view text, std::string_view key, std::string &out) const
{
    out.clear();
    if (!Valid() || key.empty() || text.size() > key.size())
        return false;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i)
        out += EncodePair(static_cast<unsigned char>(text[i]), static_cast<unsigned char>(key[i]));
    return true;
}

bool ReplyScrambler::ScrambleAfter(char lead, std::string_view text, std::string_view key, std::string &out) const
{
    out.clear();
    if (!Valid() || key.empty() || text.size() + 1 > key.size())
        return false;
    // A symbol outside the alphabet counts as -1, as the reader counts it.
    const std::size_t at = m_alphabet.find(lead);
    const int lo = at == std::string::npos ? -1 : static_cast<int>(at);
    int second = -1;
    for (int pass = 0; pass < 2 && second < 0; ++pass)
        for (int hi = 0; hi < 16 && second < 0; ++hi) {
            // Undoes the key shift; the second % keeps negative sums in range. With lo 3 and key
            // character 90, hi 0 gives -87, so 169, and hi 8 gives 41, the first printable one.
            // The 16 candidates differ, so at most one is '$' and the second pass surely finds a
            // symbol.
            const int b = ((lo + 16 * hi - static_cast<unsigned char>(key[0])) % 256 + 256) % 256;
            if (b != '$' && (pass == 1 || (b > ' ' && b <= '~')))
                second = hi;
        }
    std::string rest;
    // Empty text skips Scramble, which would refuse the empty key left over from a one-character
    // key.
    if (!text.empty() && !Scramble(text, key.substr(1), rest))
        return false;
    out = std::string(1, lead) + m_alphabet[second] + rest;
    return true;
}

}  // namespace platform_server
