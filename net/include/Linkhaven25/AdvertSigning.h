// The signed query of the site's advert lines: the hall signs who reads an
// advert and when, and the site's advert service checks it. Both share a
// key of the site (20 upper-case letters and digits), which neither shows.
//
// The Mac is the MD5, as 32 lower-case hexadecimal digits, of
//     "UserID=<id>LoginName=<nickname>DateTime=<date-time>Key=<key>"
// over the nickname's own bytes (GBK); the query carries the nickname
// percent-encoded:
//     "UserID=<id>&LoginName=<encoded>&DateTime=<date-time>&Mac=<mac>"
// The date-time is month, day, hour, minute and second, two digits each.
#pragma once

#include <string>
#include <string_view>

namespace Wirefold2::web {

constexpr std::size_t kAdvertKeyLength = 20;

// True for a key of exactly 20 upper-case ASCII letters and digits.
bool IsAdvertKey(std::string_view key);

std::string AdvertMac(int userId, std::string_view nickname, std::string_view dateTime, std::string_view key);

// Every byte other than A-Z, a-z, 0-9, '-', '.', '_' and '~' as "%XX"
// (upper-case hexadecimal), so any GBK text is one query value.
std::string UrlEncode(std::string_view bytes);
// The reverse: "%XX" gives its byte and '+' a blank; false on a '%' not
// followed by two hexadecimal digits.
bool UrlDecode(std::string_view text, std::string &bytes);

std::string AdvertQuery(int userId, std::string_view nickname, std::string_view dateTime, std::string_view key);

}  // namespace Wirefold2::web
