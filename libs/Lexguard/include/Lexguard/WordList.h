// The words the chat filter masks, and the masking of one text.
//
// Words are GBK text matched character by character: a word starts only where
// a character of the text starts (never at the trail byte of a two-byte
// character), ASCII letters match in either case and the bytes of two-byte
// characters match exactly. Where several words start at one place the
// longest wins; the text after a masked word is searched again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Lexguard {

class WordList {
public:
    // The longest word kept, in bytes; longer rows are skipped.
    static constexpr std::size_t kMaxWordBytes = 64;

    // Reads the words from a text table (column 0 of each row). A file that
    // cannot be read leaves the list empty (the table reader logs it); empty,
    // overlong or ill-formed words are skipped.
    void Open(const char *path);
    // Adds one word; false (and nothing added) for an empty, overlong or
    // ill-formed one.
    bool Add(std::string_view word);
    std::size_t GetCount() const { return m_count; }

    // `src` with every word masked.
    std::string Mask(std::string_view src) const;
    // Mask into `dst` as Lexguard::Filtrate does.
    int Filtrate(char *dst, int size, const char *src) const;

private:
    struct Word {
        std::string folded;  // ASCII letters in lower case
        std::size_t chars;   // characters: the stars that mask it
    };
    // Length of the longest word matching at text[pos], with its characters;
    // 0 when none does.
    std::size_t Match(std::string_view text, std::size_t pos, std::size_t &chars) const;

    // Words by their first folded byte, longest first.
    std::vector<Word> m_byFirst[256];
    std::size_t m_count = 0;
};

}  // namespace Lexguard
