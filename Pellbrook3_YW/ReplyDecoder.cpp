/*
 * Turns symbol pairs back into bytes with a 16-symbol alphabet and a key. The constructor fixes
 * the alphabet, Decode walks the pairs along the key, and DecodePair joins two positions and takes
 * off the key character.
 */
#include "ReplyDecoder.h"

#include <cstring>

const char ReplyDecoder::kDefaultAlphabet[ALPHABET_LENGTH + 1] = "bg80jGE1hdAftBN9";
const char ReplyDecoder::kDefaultKey[KEY_LENGTH + 1] = "Z_M.-4h8m7jXHfHp.sAlbODwR.n1KkZ9HlKn*@BYAyDA!LZqT@.";

ReplyDecoder::ReplyDecoder(const char *alphabet)
{
    // Only the 16 symbols are copied; the closing NUL comes from the member's zero initialiser.
    std::memcpy(m_alphabet, IsAlphabet(alphabet) ? alphabet : kDefaultAlphabet, ALPHABET_LENGTH);
}

bool ReplyDecoder::IsAlphabet(const char *alphabet)
{
    if (!alphabet || std::strlen(alphabet) != ALPHABET_LENGTH)
        return false;
    for (int i = 0; i < ALPHABET_LENGTH; ++i) {
        const char c = alphabet[i];
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        // Searches just the i characters before this one, which makes a repeated symbol fail.
        if (!alnum || std::memchr(alphabet, c, static_cast<std::size_t>(i)) != nullptr)
            return false;
    }
    return true;
}

bool ReplyDecoder::IsKey(const char *key)
{
    if (!key || std::strlen(key) != KEY_LENGTH)
        return false;
    for (int i = 0; i < KEY_LENGTH; ++i)
        if (key[i] < 0x20 || key[i] > 0x7E)
            return false;
    return true;
}

int ReplyDecoder::Position(char symbol) const
{
    const void *at = symbol ? std::memchr(m_alphabet, symbol, ALPHABET_LENGTH) : nullptr;
    return at ? static_cast<int>(static_cast<const char *>(at) - m_alphabet) : -1;
}

unsigned char ReplyDecoder::DecodePair(const char *pair, char keyChar) const
{
    const int lo = Position(pair[0]);
    const int hi = Position(pair[1]);
    // Positions 11 and 8 with the key character 'A' (65) give 11 + 128 - 65 = 74. Two unknown
    // symbols give -1 - 16 - 65 = -82, which the mask turns into 174, so bad input yields a byte
    // and no error.
    return static_cast<unsigned char>((lo + 16 * hi - static_cast<unsigned char>(keyChar)) & 0xFF);
}

std::string ReplyDecoder::Decode(std::string_view reply, const char *key) const
{
    std::string out;
    const std::size_t keyLength = key ? std::strlen(key) : 0;
    // Five symbols give two bytes. A null key gives an empty text.
    for (std::size_t i = 0; 2 * i + 1 < reply.size() && i < KEY_LENGTH && i < keyLength; ++i)
        out.push_back(static_cast<char>(DecodePair(reply.data() + 2 * i, key[i])));
    return out;
}
