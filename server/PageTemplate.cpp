#include "PageTemplate.h"

#include "Query.h"

namespace platform_server {

namespace {

constexpr int kHeadPicturePage = 18;
constexpr int kAdvertPage = 4;
constexpr int kWelcomeLinesPage = 5;

// A decimal number of at most 9 digits (no sign, no blank); -1 otherwise.
long long Number(std::string_view text)
{
    if (text.empty() || text.size() > 9)
        return -1;
    long long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

std::string PageFile(std::string_view query)
{
    long long page = -1, user = -1;
    for (const auto &[name, value] : QueryFields(query)) {
        if (name == "page")
            page = Number(value);
        else if (name == "uid")
            user = Number(value);
    }
    switch (page) {
    case kHeadPicturePage:
        // The user id enters the file name only as the number it is.
        return user > 0 ? "head/" + std::to_string(user) + ".png" : std::string();
    case kAdvertPage: return "ad.htm";
    case kWelcomeLinesPage: return "urllist.ini";
    default: return "page.htm";
    }
}

}  // namespace platform_server
