/*
 * Checks a signed advert query and builds the page that answers it. The fields are picked out and
 * tested for count and form first; then the Mac is computed again from the ID, the decoded name,
 * the time and the key, and compared with the one sent.
 */
#include "AdvertLink.h"

#include <openssl/crypto.h>

#include <climits>

#include "Linkhaven25/AdvertSigning.h"
#include "Query.h"

namespace platform_server {

namespace {

bool Digits(std::string_view s, std::size_t least, std::size_t most)
{
    if (s.size() < least || s.size() > most)
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool LowerHex(std::string_view s)
{
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

}  // namespace

bool AdvertQueryAccepted(std::string_view query, std::string_view key)
{
    if (!Wirefold2::web::IsAdvertKey(key))
        return false;
    std::string_view id, name, dateTime, mac;
    int seen[4] = {};
    for (const auto &[field, value] : QueryFields(query)) {
        const std::string_view names[4] = {"UserID", "LoginName", "DateTime", "Mac"};
        std::string_view *slots[4] = {&id, &name, &dateTime, &mac};
        for (int i = 0; i < 4; ++i)
            if (field == names[i]) {
                // A missing field leaves its count at 0 and a repeated one reaches 2; both are
                // refused below, so it never matters which duplicate the slot kept.
                ++seen[i];
                *slots[i] = value;
            }
    }
    for (int n : seen)
        if (n != 1)
            return false;
    std::string nickname;
    if (!Digits(id, 1, 10) || !Digits(dateTime, 10, 10) || mac.size() != 32 || !LowerHex(mac) ||
        !Wirefold2::web::UrlDecode(name, nickname))
        return false;
    // Ten digits at most always fit a long long, so this cannot throw; 2147483648 is the first
    // value refused, before the cast to int could change it.
    const long long userId = std::stoll(std::string(id));
    if (userId > INT_MAX)
        return false;
    const std::string expected = Wirefold2::web::AdvertMac(static_cast<int>(userId), nickname, dateTime, key);
    // The sizes must match first, since the comparison reads that many bytes from both. Its
    // running time does not depend on where they differ.
    return expected.size() == mac.size() && CRYPTO_memcmp(expected.data(), mac.data(), mac.size()) == 0;
}

std::string AdvertLinkPage(bool accepted)
{
    const char *text = accepted ? "<h1>活动广告</h1><p>签名有效：欢迎参加本站活动！</p>"
                                : "<h1>活动广告</h1><p>签名无效：这个广告链接不能使用。</p>";
    return std::string("<!DOCTYPE html>\n<html><head><meta charset=\"gbk\"><title>活动广告</title></head>\n<body>") +
           text + "</body></html>\n";
}

}  // namespace platform_server
