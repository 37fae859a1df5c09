// The MD5 digest the hall puts (as hexadecimal text) into links and keys.
#pragma once

#include "win32/WinTypes.h"

#include <cstddef>

namespace Ostrel3 {

class MD5 {
public:
    // The 16-byte digest of a text (up to its NUL; null counts as empty).
    static void Encode(const char *text, BYTE digest[16]);
    static void Encode(const void *data, std::size_t size, BYTE digest[16]);
    // The digest as 32 hexadecimal characters and a NUL (`out` holds 33).
    static void EncodeHex(const char *text, char out[33], bool upperCase = true);
};

}  // namespace Ostrel3
