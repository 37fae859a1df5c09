// HallAdverts: reading the welcome and advert files, and filling the texts.
#include "HallAdverts.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/Dbcs.h"
#include "win32/Profile.h"

namespace {

// Larger than any text we keep, so that the cut is ours (on a character).
constexpr DWORD kReadBytes = 1024;

}  // namespace

// The service returns the number of bytes copied without the terminator, so at most 1023 of the
// buffer are taken before the cut to TEXT_BYTES. A missing key reads as the empty default and
// cannot be told from an empty value.
bool HallAdverts::ReadText(const char *file, const char *section, const char *key, std::string &out)
{
    char buffer[kReadBytes] = {};
    const DWORD n = ::GetPrivateProfileString(section, key, "", buffer, sizeof buffer, file);
    const std::string_view text(buffer, std::min<std::size_t>(n, sizeof buffer - 1));
    out.assign(text.substr(0, platform::CutBytes(text, TEXT_BYTES)));
    return !out.empty();
}

// A missing or malformed count reads as 0. With a max of 50, "80" gives 50 and "-3" gives 0, so
// the callers' loops stay bounded whatever the file says.
int HallAdverts::ReadCount(const char *file, const char *section, int max)
{
    std::string text;
    long count = 0;
    if (!ReadText(file, section, "Count", text) || !ParseNumber(text, count))
        return 0;
    return static_cast<int>(std::clamp<long>(count, 0, max));
}

// Builds the list of sections first and then reads them in that order. Name id 12 and server id 12
// give the sections "0" and "12"; three different ids give at most 3 * 50 lines.
std::vector<CString> HallAdverts::WelcomeLines(const char *file, int sortId, int nameId, int serverId)
{
    std::vector<CString> lines;
    char site[16];
    std::snprintf(site, sizeof site, "%d", sortId);
    // A section counts once: a server numbered like its game (or an id of
    // 0) has no lines of its own.
    std::vector<std::string> sections{"0"};
    for (int id : {nameId, serverId})
        if (std::find(sections.begin(), sections.end(), std::to_string(id)) == sections.end())
            sections.push_back(std::to_string(id));
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const int count = ReadCount(file, sections[s].c_str(), MAX_WELCOME_LINES);
        for (int i = 0; i < count; ++i) {
            char key[32];
            std::snprintf(key, sizeof key, "aditem%d", i);
            std::string text;
            // A gap in the numbering loses only its own line, the later keys are still read.
            if (!ReadText(file, sections[s].c_str(), key, text))
                continue;
            // Index 0 is the section for every server, the only one whose placeholder is filled.
            if (s == 0)
                text = ReplaceAll(text, "{sortid}", site);
            lines.emplace_back(text);
        }
    }
    return lines;
}

std::vector<HallAdverts::Entry> HallAdverts::Entries(const char *file, int sortId)
{
    std::vector<Entry> entries;
    const int count = ReadCount(file, "count", MAX_ADVERT_ENTRIES);
    for (int i = 0; i < count; ++i) {
        char section[32];
        std::snprintf(section, sizeof section, "setting%d", i);
        std::string sort, text, period;
        long sortValue = 0;
        // An entry is dropped as a whole when its sort id cannot be read, before its text is
        // looked at.
        if (!ReadText(file, section, "sortid", sort) || !ParseNumber(sort, sortValue))
            continue;
        if (sortValue != EVERY_SITE && sortValue != sortId)
            continue;
        if (!ReadText(file, section, "text", text))
            continue;
        // ParseNumber leaves its output alone on failure, so a missing or malformed period stays 0
        // and arms no timer.
        long seconds = 0;
        if (ReadText(file, section, "spacetime", period))
            ParseNumber(period, seconds);
        Entry e;
        // The number of the section, not the position in the result: when "setting0" belongs to
        // another site, the first entry returned can have index 1.
        e.index = i;
        // Bounded so that the period in milliseconds fits a timer's UINT.
        e.spacetime = static_cast<int>(std::clamp<long>(seconds, -1, 24L * 3600));
        e.text = CString(text);
        entries.push_back(e);
    }
    return entries;
}

// With the query "q", "a%sb%s" becomes "aqb%s". The text never serves as a printf format, and the
// inserted query is not scanned, so a "%s" inside it stays.
CString HallAdverts::FillText(std::string_view text, std::string_view query)
{
    std::string out;
    out.reserve(text.size() + query.size());
    bool filled = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t len = platform::CharLength(text, pos);
        if (!filled && len == 1 && text[pos] == '%' && pos + 1 < text.size() && text[pos + 1] == 's') {
            out.append(query);
            filled = true;
            pos += 2;
            continue;
        }
        out.append(text.substr(pos, len));
        pos += len;
    }
    return CString(out);
}

std::string HallAdverts::ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // An empty `from` would match everywhere without moving pos, and the loop would never end.
        if (!from.empty() && text.substr(pos, from.size()) == from) {
            out.append(to);
            pos += from.size();
            continue;
        }
        // A step of whole characters matters because "{" can also be the second byte of a GBK
        // character; matching there would tear that character apart.
        const std::size_t len = platform::CharLength(text, pos);
        out.append(text.substr(pos, len));
        pos += len;
    }
    return out;
}

// On failure `value` keeps what the caller put there. The digits are checked by hand because
// strtol alone would accept leading blanks and stop quietly at the "a" of "12a"; a lone sign is
// refused too.
bool HallAdverts::ParseNumber(std::string_view text, long &value)
{
    const std::string s(text);
    if (s.empty())
        return false;
    std::size_t start = s[0] == '-' || s[0] == '+' ? 1 : 0;
    if (start >= s.size())
        return false;
    for (std::size_t i = start; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    // strtol sets errno only on overflow and never clears it, so an older ERANGE would otherwise
    // be taken for this call's.
    errno = 0;
    const long v = std::strtol(s.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return false;
    value = v;
    return true;
}

// The ninth of March at 08:05:01 gives "0309080501"; tm_mon counts from 0, hence the added one.
// There is no year in it.
std::string HallAdverts::DateTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d", local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec);
    return text;
}
