/*
 * Hashes memory or a C string with OpenSSL's MD5 and gives the digest raw or as hex text. Null
 * input counts as empty, and a failed hash gives 16 zero bytes.
 */
#include "Ostrel/MD5.h"

#include <openssl/evp.h>

#include <cstring>

namespace Ostrel3 {

void MD5::Encode(const void *data, std::size_t size, BYTE digest[16])
{
    unsigned int len = 16;
    if (!data)
        size = 0;
    if (EVP_Digest(data ? data : "", size, digest, &len, EVP_md5(), nullptr) != 1)
        std::memset(digest, 0, 16);
}

void MD5::Encode(const char *text, BYTE digest[16]) { Encode(text, text ? std::strlen(text) : 0, digest); }

void MD5::EncodeHex(const char *text, char out[33], bool upperCase)
{
    BYTE digest[16];
    Encode(text, digest);
    const char *hex = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        // The high half comes first: 0x3F becomes "3f".
        out[2 * i] = hex[digest[i] >> 4];
        out[2 * i + 1] = hex[digest[i] & 15];
    }
    out[32] = '\0';
}

}  // namespace Ostrel3
