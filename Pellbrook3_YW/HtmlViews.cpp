// CHtmlViews: the advert pop-up's page view.
#include "HtmlViews.h"

#include <string_view>

#include "HallConfig.h"

IMPLEMENT_DYNCREATE(CHtmlViews, CHtmlView)

CHtmlViews::CHtmlViews() = default;
CHtmlViews::~CHtmlViews() = default;

CString CHtmlViews::AdvertPage(const char *pageTemplate)
{
    const std::string_view t(pageTemplate ? pageTemplate : "");
    const std::size_t scheme = t.find("://");
    if (scheme == std::string_view::npos || (t.substr(0, scheme) != "http" && t.substr(0, scheme) != "https"))
        return CString();
    // The search starts past "://", whose slashes would otherwise end the host at once.
    const std::size_t hostEnd = t.find_first_of("/?#", scheme + 3);
    const std::string_view origin = t.substr(0, hostEnd == std::string_view::npos ? t.size() : hostEnd);
    if (origin.size() == scheme + 3)
        return CString();
    std::string page(origin);
    page += "/ad_hall.asp";
    return CString(page);
}

void CHtmlViews::OnInitialUpdate()
{
    SetHostFlags(DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO | DOCHOSTUIFLAG_NO3DOUTERBORDER);
    // The site's advert host is the host of its page template.
    const CString page = AdvertPage(g_pHallConfig ? g_pHallConfig->urlGameClient : "");
    // An empty page leaves the view without any navigation.
    if (!page.IsEmpty())
        Navigate(page);
}
