// CIe_main: the web browser control's wrapper ("Shell.Explorer"), a browser
// pane over the platform's page engine.
//
// * Navigate shows an address (GBK). Only web pages (http, https),
//   "about:blank" and files inside the program folder are shown; any other
//   address (javascript:, file: elsewhere, other schemes) is refused and the
//   current page stays. Links the page follows obey the same rule.
// * The page state lives with the window, so a member that takes over a
//   template's browser window (DDX_Control) sees the same page.
// * The parent hears about the page through WM_COMMAND notifications from
//   the control's id: WBN_NAVIGATECOMPLETE2 when a new address is shown,
//   WBN_DOCUMENTCOMPLETE when its document has loaded, WBN_NAVIGATEERROR when
//   it could not be loaded. The parent's event sink map (com/EventSink.h)
//   hears NavigateComplete2 with the address just before
//   WBN_NAVIGATECOMPLETE2.
// * An https page whose certificate the system does not trust shows only
//   when the hall's trust file (platform/TrustFile.h) holds that
//   certificate, in date and naming the server; otherwise it could not be
//   loaded.
// * RunScript runs a script in the page and waits for its answer, at most
//   the given time (events are handled meanwhile). The document and script
//   objects of com/WebBrowser2.h queue their calls in order instead.
// * A file address may name the file as system code writes paths:
//   "file://" and a path of the hall's form (backslashes, a leading "\").
// * Right presses in the page reach the window as WM_RBUTTONDOWN,
//   WM_RBUTTONUP and WM_RBUTTONDBLCLK, never the page; the page engine's own
//   context menu never shows.
// * A new window the page asks for opens in the user's browser through
//   ShellExecute when its address is a web page (http, https); any other is
//   refused.
#pragma once

#include "mfc/CString.h"
#include "mfc/Wnd.h"

#ifndef WC_WEBBROWSER
#define WC_WEBBROWSER "Shell.Explorer"
#endif

// Notification codes (HIWORD of WM_COMMAND's wParam) sent to the parent.
#define WBN_NAVIGATECOMPLETE2 0x0101
#define WBN_DOCUMENTCOMPLETE 0x0102
#define WBN_NAVIGATEERROR 0x0103

class CIe_main : public CWnd {
    DECLARE_DYNAMIC(CIe_main)
public:
    CIe_main();
    ~CIe_main() override;

    virtual BOOL Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);

    // Shows `url` (GBK); an empty or null address shows nothing, a refused
    // one (see IsNavigable) leaves the page as it is.
    void Navigate(LPCTSTR url);
    void Navigate2(LPCTSTR url) { Navigate(url); }
    // The address shown (or last asked for while it loads).
    CString GetLocationURL() const;
    // The title of the page shown (empty before one has loaded).
    CString GetLocationName() const;
    // How many times Navigate ran.
    int GetNavigateCount() const { return m_navigations; }
    void Refresh();
    void Stop();
    // TRUE while a page is loading.
    BOOL GetBusy() const;
    // Runs `script` in the page and waits up to `timeoutMs` for its answer;
    // TRUE with the answer as text (GBK) in `result` when it came in time.
    BOOL RunScript(LPCTSTR script, CString *result = nullptr, DWORD timeoutMs = 5000);

    // True when Navigate would show this address.
    static bool IsNavigable(LPCTSTR url);

    // Placement, as the control's properties.
    LONG GetLeft() const;
    LONG GetTop() const;
    LONG GetWidth() const;
    LONG GetHeight() const;
    void SetLeft(LONG left);
    void SetTop(LONG top);
    void SetWidth(LONG width);
    void SetHeight(LONG height);

    QWidget *CreateNativeWidget(QWidget *parentWidget, const CREATESTRUCT &cs) override;

private:
    RECT PlacedRect() const;
    void Place(const RECT &r);

    CString m_url;
    int m_navigations = 0;
};
