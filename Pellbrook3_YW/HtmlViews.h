// CHtmlViews: the HTML view inside the main window's advert pop-up
// (CWndHallAD): no borders, no scroll bars, and on its first update the
// advert page "/ad_hall.asp" of the site's web host.
#pragma once

#include "mfc/CString.h"
#include "mfc/HtmlView.h"

class CHtmlViews : public CHtmlView {
    DECLARE_DYNCREATE(CHtmlViews)
public:
    CHtmlViews();
    ~CHtmlViews() override;

    // "scheme://host[:port]" of the site's page template followed by
    // "/ad_hall.asp"; empty when the template names no web host.
    static CString AdvertPage(const char *pageTemplate);

    void OnInitialUpdate() override;
};
