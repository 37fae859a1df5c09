// Settings the server shares with the halls, read from a hall's ResList.ini
// (GBK text, "key=value" lines in [sections], ';' comments).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform_server {

struct Config;

// The value of `key` in `section` (both without regard to case), without
// the blanks around it; nothing when the file or the key is missing.
std::optional<std::string> HallIniValue(const std::string &resList, std::string_view section, std::string_view key);

// Takes the reply scrambling ([Kellix] "ReplyAlphabet", "ReplyKey") and the
// partner portal's login page ([GeneralInfo] "URL_QVLOGIN") from `resList`
// into `cfg`; a value that is missing or not of its form keeps what `cfg`
// holds (logged, without the value).
void ReadHallReplySettings(const std::string &resList, Config &cfg);

// True for a key of the reply scrambling: 51 printable ASCII characters, no blank.
bool IsReplyKey(std::string_view key);
// True for a page path below the web root: letters, digits, '.', '_', '-'
// and '/' between names, no name "." or "..", not empty.
bool IsPortalPage(std::string_view page);

}  // namespace platform_server
