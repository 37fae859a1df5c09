#include "PageKey.h"

#include <strings.h>

#include <cstring>
#include <string_view>

namespace PageKey {

bool CarriesKey(const char *pageTemplate, const char *webHost)
{
    static constexpr char kScheme[] = "https://";
    constexpr std::size_t kSchemeLength = sizeof kScheme - 1;
    if (!pageTemplate || !webHost || !*webHost)
        return false;
    if (strncasecmp(pageTemplate, kScheme, kSchemeLength) != 0)
        return false;
    const std::string_view rest(pageTemplate + kSchemeLength);
    // The authority ends at the path, the query or the fragment; anything
    // more in it (user information, another port) makes it another host.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#\\"));
    const std::string_view host(webHost);
    return authority.size() == host.size() && strncasecmp(authority.data(), host.data(), host.size()) == 0;
}

}  // namespace PageKey
