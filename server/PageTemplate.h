// The halls' page template (ResList.ini "urlGameClient"):
//     /page.htm?site=S&page=P&uid=U&key=K
// answered by a file of the web root chosen by the page id:
//   18 (a user's head picture)   "head/U.png", U the user id in decimal
//                                (anything else in U answers nothing)
//    4 (the hall's advert pane)  "ad.htm"
//    5 (the hall's welcome lines) "urllist.ini"
//   any other id, or none        "page.htm", the halls' page
// A file the web root lacks answers 404 as any other.
#pragma once

#include <string>
#include <string_view>

namespace platform_server {

inline constexpr std::string_view kPageTemplatePath = "/page.htm";

// The file (relative to the web root) that answers the template's query;
// empty when none does.
std::string PageFile(std::string_view query);

}  // namespace platform_server
