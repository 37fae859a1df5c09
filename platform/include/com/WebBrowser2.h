// CWebBrowser2: the web browser control's wrapper class as the control's
// type library describes it, over the platform's browser pane (CIe_main).
//
// * Navigate takes the address as system code writes it: "file://" and a
//   path of the hall's form ("file://\home\...\program/Chat/tmp/chat.htm",
//   the current folder as GetCurrentDirectory gives it) is the file at that
//   path; the pane's address rules hold (files inside the program folder,
//   web pages, the blank page).
// * GetDocument (dispatch identifier 203 of the control) is the page's
//   document (IHTMLDocument2, IPersistStreamInit), null before the control
//   has a window. The caller releases it.
// * Right presses in the page reach the window as WM_RBUTTONDOWN,
//   WM_RBUTTONUP and WM_RBUTTONDBLCLK (client coordinates), never the page;
//   the page engine's own context menu never shows.
// * A link or script that asks for a new window opens its address through
//   ShellExecute when it is a web page (http, https); any other address is
//   refused. The pane itself never opens a second window.
#pragma once

#include "com/HtmlDocument.h"
#include "mfc/WebBrowser.h"

#define DISPID_DOCUMENT 203
#define DISPID_LOCATIONURL 211
#define DISPID_LOCATIONNAME 210

// InvokeHelper's parameter kinds for a call without parameters.
#define VTS_NONE nullptr

class CWebBrowser2 : public CIe_main {
    DECLARE_DYNAMIC(CWebBrowser2)
public:
    CWebBrowser2();
    ~CWebBrowser2() override;

    // The wrapper's creation: the window name and the class name are the
    // control's own whatever is given.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT &rect,
                        CWnd *pParentWnd, UINT nID, void *pContext = nullptr);
    using CIe_main::Create;

    using CIe_main::Navigate;
    // Flags, target frame, post data and headers are not taken.
    void Navigate(LPCTSTR URL, VARIANT *Flags, VARIANT *TargetFrameName, VARIANT *PostData, VARIANT *Headers);
    void Navigate2(VARIANT *URL, VARIANT *Flags, VARIANT *TargetFrameName, VARIANT *PostData, VARIANT *Headers);
    using CIe_main::Navigate2;

    LPDISPATCH GetDocument();

    // Property gets of the control by dispatch identifier: 203 (VT_DISPATCH,
    // the document), 210 and 211 (VT_BSTR, the page's name and address).
    // Anything else leaves the result untouched.
    void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void *pvRet, const BYTE *pbParamInfo, ...);
};
