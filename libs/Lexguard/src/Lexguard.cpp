#include "Lexguard/Lexguard.h"

#include "Lexguard/WordList.h"

namespace Lexguard {

namespace {
// Read on first use; the initialisation of a local static runs once even when
// several threads filter their first lines at the same time.
const WordList &ProcessWords()
{
    static const WordList words = [] {
        WordList list;
        list.Open("Lexguard\\words.txt");
        return list;
    }();
    return words;
}
}  // namespace

int Filtrate(char *dst, int size, const char *src) { return ProcessWords().Filtrate(dst, size, src); }

}  // namespace Lexguard
