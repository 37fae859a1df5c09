// Scrambles the messenger service's and the partner portal's reply lines the
// way the halls' ReplyDecoder reads them: every byte becomes two symbols of a
// 16-symbol alphabet, shifted by the matching character of a key. Nothing of
// the server here: a hall's test compiles this file in for a round trip.
#pragma once

#include <string>
#include <string_view>

namespace platform_server {

// The values the hall's ResList.ini states when it states none ([Kellix]
// "ReplyAlphabet" and "ReplyKey"); both sides must use the same.
inline constexpr std::string_view kDefaultReplyAlphabet = "bg80jGE1hdAftBN9";
inline constexpr std::string_view kDefaultReplyKey = "Z_M.-4h8m7jXHfHp.sAlbODwR.n1KkZ9HlKn*@BYAyDA!LZqT@.";

class ReplyScrambler {
public:
    // `alphabet`: 16 distinct symbols, symbol k standing for the value k.
    explicit ReplyScrambler(std::string_view alphabet = kDefaultReplyAlphabet);

    // False unless the alphabet is 16 distinct ASCII letters and digits (so
    // a scrambled text never holds a '$').
    bool Valid() const;

    // The two symbols of one byte: v = (byte + keyChar) mod 256, first the
    // symbol of v mod 16, then that of v / 16.
    std::string EncodePair(unsigned char byte, unsigned char keyChar) const;

    // The symbols of `text`, byte i shifted by key[i]. A reader decodes at
    // most one byte per key character: false (and `out` empty) when `text`
    // is longer than `key`, the key is empty or the alphabet is not valid.
    bool Scramble(std::string_view text, std::string_view key, std::string &out) const;

    // A line whose first character must be `lead` (a reader checks it before
    // it decodes the whole line): `lead` and one symbol make the first pair,
    // chosen so that it decodes to a printable byte other than '$' (a byte
    // other than '$' when none is printable), then `text` scrambled with the
    // key from its second character. False as Scramble, and when `text` is
    // longer than the key less one.
    bool ScrambleAfter(char lead, std::string_view text, std::string_view key, std::string &out) const;

private:
    std::string m_alphabet;
};

}  // namespace platform_server
