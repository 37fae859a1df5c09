// CIe_main: the web browser control's wrapper ("Shell.Explorer"). For now a
// placeholder window: it records the address it was asked to show and is
// placed like any child window, painting a plain white page with a thin
// frame. The page engine itself comes later behind this same interface.
#pragma once

#include "mfc/CString.h"
#include "mfc/Wnd.h"

#ifndef WC_WEBBROWSER
#define WC_WEBBROWSER "Shell.Explorer"
#endif

class CIe_main : public CWnd {
    DECLARE_DYNAMIC(CIe_main)
public:
    CIe_main();
    ~CIe_main() override;

    virtual BOOL Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);

    // Shows `url` (GBK); an empty or null address shows nothing.
    void Navigate(LPCTSTR url);
    void Navigate2(LPCTSTR url) { Navigate(url); }
    CString GetLocationURL() const { return m_url; }
    // How many times Navigate ran.
    int GetNavigateCount() const { return m_navigations; }
    void Refresh() {}
    void Stop() {}
    BOOL GetBusy() const { return FALSE; }

    // Placement, as the control's properties.
    LONG GetLeft() const;
    LONG GetTop() const;
    LONG GetWidth() const;
    LONG GetHeight() const;
    void SetLeft(LONG left);
    void SetTop(LONG top);
    void SetWidth(LONG width);
    void SetHeight(LONG height);

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    RECT PlacedRect() const;
    void Place(const RECT &r);

    CString m_url;
    int m_navigations = 0;
};
