// ReplyDecoder: unscrambles the replies of the messenger service and of the
// partner portal. A reply is a text of symbols of a 16-symbol alphabet, two
// per byte (low half first); each byte is shifted by the matching character
// of the key. Both the alphabet and the key are settings (ResList.ini); the
// service scrambles with the same values, so a hall with other values reads
// nothing useful.
#pragma once

#include <string>
#include <string_view>

class ReplyDecoder {
public:
    enum { ALPHABET_LENGTH = 16, KEY_LENGTH = 51 };

    // The values the service uses unless the site configures others.
    static const char kDefaultAlphabet[ALPHABET_LENGTH + 1];
    static const char kDefaultKey[KEY_LENGTH + 1];

    // `alphabet`: 16 distinct ASCII letters and digits; anything else (null
    // too) keeps the default alphabet.
    explicit ReplyDecoder(const char *alphabet = nullptr);

    // True for an alphabet the decoder takes, and for a key of exactly 51
    // printable ASCII characters.
    static bool IsAlphabet(const char *alphabet);
    static bool IsKey(const char *key);
    // `key` when IsKey takes it, else the default key.
    static const char *KeyOrDefault(const char *key) { return IsKey(key) ? key : kDefaultKey; }

    const char *GetAlphabet() const { return m_alphabet; }

    // The position of `symbol` in the alphabet, -1 when it is not in it.
    int Position(char symbol) const;
    // (low + 16 * high - keyChar) mod 256, with -1 for a symbol outside the
    // alphabet.
    unsigned char DecodePair(const char *pair, char keyChar) const;
    // One byte per pair and key character, while both last: a trailing odd
    // symbol and every pair past the key's end (51 pairs at most) are
    // ignored. The result may hold any byte, NUL included.
    std::string Decode(std::string_view reply, const char *key) const;

private:
    char m_alphabet[ALPHABET_LENGTH + 1] = {};
};
