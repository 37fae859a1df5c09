// The fields of a request's query ("a=1&b=2"), as the target holds them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform_server {

// Each "name=value" between '&' in order, still percent-encoded; a field
// without '=' has an empty value, empty fields are left out.
std::vector<std::pair<std::string_view, std::string_view>> QueryFields(std::string_view query);
// The query of a raw request target: what follows the first '?', up to a '#'.
std::string_view QueryOf(std::string_view target);

}  // namespace platform_server
