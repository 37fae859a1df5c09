// The halls' reading of a scrambled reply, written here from its rule so
// that the server's scrambling is checked against the rule, not against
// itself: pair i gives (lo + 16 * hi - key[i]) mod 256, lo and hi the
// positions of its symbols in the alphabet (-1 outside it); a trailing odd
// symbol and everything past the key's length are ignored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace servertest {

inline std::string DecodeReply(std::string_view reply, std::string_view alphabet, std::string_view key)
{
    const auto pos = [&](char c) {
        const std::size_t p = alphabet.find(c);
        return p == std::string_view::npos ? -1 : static_cast<int>(p);
    };
    std::string out;
    for (std::size_t i = 0; 2 * i + 1 < reply.size() && i < key.size(); ++i) {
        const int v = pos(reply[2 * i]) + 16 * pos(reply[2 * i + 1]) - static_cast<unsigned char>(key[i]);
        out += static_cast<char>(((v % 256) + 256) % 256);
    }
    return out;
}

// `text` + "$" split at every "$", as the halls split a decoded reply.
inline std::vector<std::string> SplitFields(const std::string &text)
{
    std::vector<std::string> fields;
    std::size_t at = 0;
    const std::string all = text + "$";
    for (std::size_t d; (d = all.find('$', at)) != std::string::npos; at = d + 1)
        fields.push_back(all.substr(at, d - at));
    return fields;
}

}  // namespace servertest
