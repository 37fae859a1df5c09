// Lexguard: the platform's chat word filter.
#pragma once

namespace Lexguard {

// Copies `src` into `dst` (room for `size` bytes with the terminating NUL)
// with every word of the process's list masked, one '*' per character (see
// WordList). The list is "Lexguard\words.txt" below the current folder, read
// on the first call and kept for the life of the process. A copy that would
// not fit is cut before the character that would not fit. Returns the bytes
// written without the NUL, or -1 for a null pointer or a size below 1; a
// buffer there is room in is then left empty, so a caller that shows it
// whatever the result shows nothing unfiltered.
int Filtrate(char *dst, int size, const char *src);

}  // namespace Lexguard
