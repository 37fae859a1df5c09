/*
 * Cuts a request target's query into names and values without copying or decoding; the results are
 * views, so the text passed in must outlive them.
 */
#include "Query.h"

namespace platform_server {

std::vector<std::pair<std::string_view, std::string_view>> QueryFields(std::string_view query)
{
    std::vector<std::pair<std::string_view, std::string_view>> fields;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view field = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (field.empty())
            continue;
        // Only the first '=' separates: "a=b=c" gives the name "a" and the value "b=c".
        const std::size_t eq = field.find('=');
        if (eq == std::string_view::npos)
            fields.emplace_back(field, std::string_view());
        else
            fields.emplace_back(field.substr(0, eq), field.substr(eq + 1));
    }
    return fields;
}

std::string_view QueryOf(std::string_view target)
{
    // The fragment goes first, so a '?' inside it does not count: "/p#a?b" has no query.
    target = target.substr(0, target.find('#'));
    const std::size_t mark = target.find('?');
    return mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
}

}  // namespace platform_server
