/*
 * Builds a URL query naming a user, closed by an MD5 over the same fields and a key. AdvertQuery
 * percent-encodes the nickname with UrlEncode while AdvertMac hashes the raw one, so a checker has
 * to decode before hashing. The key enters the hashed text but not the query. UrlDecode reverses
 * the encoding, and no state is kept between calls.
 */
#include "Linkhaven25/AdvertSigning.h"

#include <openssl/evp.h>

#include <cctype>

namespace Wirefold2::web {

namespace {

// The MAC uses these digits as they are; UrlEncode raises the letters to upper case itself.
const char kHex[] = "0123456789abcdef";

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string Md5Hex(std::string_view text)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    // A failed digest gives an empty string, which a caller can tell from the 32 digits of a real
    // MD5.
    if (EVP_Digest(text.data(), text.size(), md, &n, EVP_md5(), nullptr) != 1)
        return {};
    std::string out;
    for (unsigned i = 0; i < n; ++i) {
        out += kHex[md[i] >> 4];
        out += kHex[md[i] & 15];
    }
    return out;
}

}  // namespace

bool IsAdvertKey(std::string_view key)
{
    if (key.size() != kAdvertKeyLength)
        return false;
    for (char c : key)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

std::string AdvertMac(int userId, std::string_view nickname, std::string_view dateTime, std::string_view key)
{
    // Pieces joined, never a format: the nickname may hold any byte.
    std::string text = "UserID=" + std::to_string(userId);
    ((((text += "LoginName=") += nickname) += "DateTime=") += dateTime) += "Key=";
    // For user 7 with nickname Ann the hashed text runs UserID=7LoginName=AnnDateTime=, then the
    // time, Key= and the key, with no separators between.
    text += key;
    return Md5Hex(text);
}

std::string UrlEncode(std::string_view bytes)
{
    std::string out;
    for (char ch : bytes) {
        // Unsigned, as a negative char would index kHex out of range; byte 0xC4 becomes %C4.
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += static_cast<char>(std::toupper(kHex[c >> 4]));
            out += static_cast<char>(std::toupper(kHex[c & 15]));
        }
    }
    return out;
}

bool UrlDecode(std::string_view text, std::string &bytes)
{
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            bytes += ' ';
        } else if (text[i] == '%') {
            // Both digits must lie inside the text: %4 at the end fails, while %41 gives 4 * 16 +
            // 1 = 65. On failure bytes keeps what was decoded before.
            const int hi = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
            const int lo = hi >= 0 ? HexValue(text[i + 2]) : -1;
            if (lo < 0)
                return false;
            bytes += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return true;
}

std::string AdvertQuery(int userId, std::string_view nickname, std::string_view dateTime, std::string_view key)
{
    std::string query = "UserID=" + std::to_string(userId);
    (((query += "&LoginName=") += UrlEncode(nickname)) += "&DateTime=") += dateTime;
    return (query += "&Mac=") += AdvertMac(userId, nickname, dateTime, key);
}

}  // namespace Wirefold2::web
