// The target of the halls' signed advert lines, "/ad_hall.asp?<query>": the
// query a hall signed (Linkhaven25/AdvertSigning.h), its four fields once
// each in any order among others, is accepted when its Mac is the one the
// site's key gives. The answer is an HTML page either way (200 accepted,
// 403 refused); no key, no acceptance.
#pragma once

#include <string>
#include <string_view>

namespace platform_server {

inline constexpr std::string_view kAdvertLinkPath = "/ad_hall.asp";

bool AdvertQueryAccepted(std::string_view query, std::string_view key);
// The page that answers (GBK HTML).
std::string AdvertLinkPage(bool accepted);

}  // namespace platform_server
