/*
 * Takes single values out of a hall's ini text and lets them into the configuration only after a
 * check of their form. ReadHallReplySettings drives the rest: it asks HallIniValue for each key,
 * which scans the file anew from the top, and tests the answer with the scrambler itself,
 * IsReplyKey or IsPortalPage. No state is kept between calls, and the values are judged one by
 * one, so a bad one does not hold back the others.
 */
#include "HallSettings.h"

#include <fstream>

#include "Config.h"
#include "Log.h"
#include "ReplyScrambler.h"
#include "platform/Dbcs.h"

namespace platform_server {

std::optional<std::string> HallIniValue(const std::string &resList, std::string_view section, std::string_view key)
{
    std::ifstream in(resList, std::ios::binary);
    std::string line, current;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == ';')
            continue;
        line.erase(0, start);
        // When the ']' is missing, find answers npos and the section name simply runs to the end
        // of the line.
        if (line.front() == '[') {
            current = line.substr(1, line.find(']') - 1);
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || platform::CompareNoCase(current, section) != 0)
            continue;
        std::string name = line.substr(0, eq);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.pop_back();
        if (platform::CompareNoCase(name, key) != 0)
            continue;
        std::string value = line.substr(eq + 1);
        // For an empty value find_first_not_of answers npos, which min turns into the length 0.
        // The caller then gets an empty string, not nullopt, and it is the form check that refuses
        // it.
        value.erase(0, std::min(value.size(), value.find_first_not_of(" \t")));
        return value;
    }
    return std::nullopt;
}

bool IsReplyKey(std::string_view key)
{
    if (key.size() != 51)
        return false;
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned, they fail the second.
    for (char c : key)
        if (c <= ' ' || c > '~')
            return false;
    return true;
}

bool IsPortalPage(std::string_view page)
{
    if (page.empty() || page.front() == '/' || page.back() == '/')
        return false;
    for (char c : page) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' ||
                        c == '_' || c == '-' || c == '/';
        if (!ok)
            return false;
    }
    // Looks at each name between slashes. "a/b" gives "a" at 0 and "b" at 2, then `at` becomes 4
    // and the loop ends; in "a//b" the name at 2 is empty, so the page is refused.
    for (std::size_t at = 0; at <= page.size();) {
        const std::size_t slash = std::min(page.find('/', at), page.size());
        const std::string_view name = page.substr(at, slash - at);
        if (name.empty() || name == "." || name == "..")
            return false;
        at = slash + 1;
    }
    return true;
}

void ReadHallReplySettings(const std::string &resList, Config &cfg)
{
    if (const auto alphabet = HallIniValue(resList, "Kellix", "ReplyAlphabet")) {
        if (ReplyScrambler(*alphabet).Valid())
            cfg.replyAlphabet = *alphabet;
        else
            LogLine(1, "%s: [Kellix] ReplyAlphabet is not 16 distinct letters and digits; the default stays",
                    resList.c_str());
    }
    if (const auto key = HallIniValue(resList, "Kellix", "ReplyKey")) {
        if (IsReplyKey(*key))
            cfg.replyKey = *key;
        else
            LogLine(1, "%s: [Kellix] ReplyKey is not 51 printable characters; the default stays", resList.c_str());
    }
    if (const auto page = HallIniValue(resList, "GeneralInfo", "URL_QVLOGIN")) {
        if (IsPortalPage(*page))
            cfg.portalPage = *page;
        else
            LogLine(1, "%s: [GeneralInfo] URL_QVLOGIN is no page path; the portal serves %s", resList.c_str(),
                    cfg.portalPage.c_str());
    }
}

}  // namespace platform_server
