/*
 * Sorts the words into 256 buckets by first folded byte, then walks a text from left to right,
 * starring a word or copying one character at each step. Add keeps every bucket longest first,
 * which lets Match stop at its first hit. Masking only reads the buckets that Add fills.
 */
#include "Lexguard/WordList.h"

#include <algorithm>
#include <cstring>

#include "Ostrel/ZExcelTable.h"
#include "platform/Dbcs.h"

namespace Lexguard {

namespace {
unsigned char Fold(char byte)
{
    // Plain char may be signed, and a GBK byte from 0x80 up would then give Match a negative
    // bucket index.
    const auto b = static_cast<unsigned char>(byte);
    return b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b - 'A' + 'a') : b;
}
}  // namespace

void WordList::Open(const char *path)
{
    ZExcelTable table;
    table.Open(path);
    for (int row = 0; row < table.GetRowNums(); ++row)
        Add(table.GetData(0, row));
}

bool WordList::Add(std::string_view word)
{
    if (word.empty() || word.size() > kMaxWordBytes || !platform::IsWellFormedGbk(word) ||
        word.find('\0') != std::string_view::npos)
        return false;
    Word w;
    w.folded.assign(word);
    platform::AsciiToLower(w.folded.data(), w.folded.size());
    w.chars = 0;
    for (std::size_t i = 0; i < w.folded.size(); i += platform::CharLength(w.folded, i))
        ++w.chars;
    auto &bucket = m_byFirst[static_cast<unsigned char>(w.folded[0])];
    // Equal lengths keep their order of adding: with lengths 6, 4, 2, a new 4 goes before the 2.
    // Duplicates are kept and counted.
    const auto at = std::find_if(bucket.begin(), bucket.end(),
                                 [&](const Word &other) { return other.folded.size() < w.folded.size(); });
    bucket.insert(at, std::move(w));
    ++m_count;
    return true;
}

std::size_t WordList::Match(std::string_view text, std::size_t pos, std::size_t &chars) const
{
    for (const Word &w : m_byFirst[Fold(text[pos])]) {
        // Shorter words follow in the bucket and may still fit, so the search goes on.
        if (w.folded.size() > text.size() - pos)
            continue;
        std::size_t j = 0;
        while (j < w.folded.size() && Fold(text[pos + j]) == static_cast<unsigned char>(w.folded[j]))
            ++j;
        // A word is whole characters and starts on a boundary, so a match
        // ends on one: its lead bytes can only equal the text's lead bytes.
        if (j == w.folded.size()) {
            chars = w.chars;
            return j;
        }
    }
    return 0;
}

std::string WordList::Mask(std::string_view src) const
{
    std::string out;
    out.reserve(src.size());
    std::size_t i = 0;
    while (i < src.size()) {
        std::size_t chars = 0;
        if (const std::size_t n = m_count ? Match(src, i, chars) : 0) {
            // One star per character, so a two-byte character shrinks to one byte and the output
            // never outgrows `src`.
            out.append(chars, '*');
            i += n;
            continue;
        }
        // Stepping by whole characters keeps `i` off trail bytes.
        const std::size_t n = platform::CharLength(src, i);
        out.append(src.substr(i, n));
        i += n;
    }
    return out;
}

int WordList::Filtrate(char *dst, int size, const char *src) const
{
    if (!dst || size < 1)
        return -1;
    // The caller still gets a terminated, empty string along with the -1.
    if (!src) {
        dst[0] = '\0';
        return -1;
    }
    const std::string masked = Mask(src);
    return static_cast<int>(platform::CopyCut(dst, static_cast<std::size_t>(size), masked.c_str()));
}

}  // namespace Lexguard
