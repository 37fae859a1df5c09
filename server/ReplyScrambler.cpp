#include "ReplyScrambler.h"

namespace platform_server {

ReplyScrambler::ReplyScrambler(std::string_view alphabet) : m_alphabet(alphabet) {}

bool ReplyScrambler::Valid() const
{
    if (m_alphabet.size() != 16)
        return false;
    for (std::size_t i = 0; i < m_alphabet.size(); ++i) {
        const char c = m_alphabet[i];
        if (c <= ' ' || c > '~' || m_alphabet.find(c, i + 1) != std::string::npos)
            return false;
    }
    return true;
}

std::string ReplyScrambler::EncodePair(unsigned char byte, unsigned char keyChar) const
{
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

}  // namespace platform_server
