// CWebBrowser2: the control's type-library wrapper over the browser pane.
#include "com/WebBrowser2.h"

#include <cstdarg>

#include "PageObjects.h"
#include "platform/Application.h"
#include "platform/Gbk.h"

// Calls made in the style of the ActiveX control are turned into calls on the CIe_main pane.
// Navigation drops the optional arguments and passes on the address alone, as GBK text. Property
// reads go through InvokeHelper, which answers the document, the location name and the location
// URL and leaves the result untouched for any other request.
IMPLEMENT_DYNAMIC(CWebBrowser2, CIe_main)

CWebBrowser2::CWebBrowser2() = default;
CWebBrowser2::~CWebBrowser2() = default;

BOOL CWebBrowser2::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID, void *)
{
    return CIe_main::Create(dwStyle, rect, pParentWnd, nID);
}

void CWebBrowser2::Navigate(LPCTSTR URL, VARIANT *, VARIANT *, VARIANT *, VARIANT *) { CIe_main::Navigate(URL); }

void CWebBrowser2::Navigate2(VARIANT *URL, VARIANT *, VARIANT *, VARIANT *, VARIANT *)
{
    // Only a non-null BSTR carries an address; any other VARIANT navigates to null.
    if (!URL || URL->vt != VT_BSTR || !URL->bstrVal) {
        CIe_main::Navigate(nullptr);
        return;
    }
    const std::string gbk = platform::Utf16ToGbk(std::u16string_view(URL->bstrVal, SysStringLen(URL->bstrVal)));
    CIe_main::Navigate(gbk.c_str());
}

LPDISPATCH CWebBrowser2::GetDocument()
{
    // Starts as null because InvokeHelper writes nothing for a request it does not answer.
    LPDISPATCH document = nullptr;
    InvokeHelper(DISPID_DOCUMENT, DISPATCH_PROPERTYGET, VT_DISPATCH, &document, nullptr);
    return document;
}

void CWebBrowser2::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void *pvRet, const BYTE *, ...)
{
    if (!pvRet || !(wFlags & DISPATCH_PROPERTYGET))
        return;
    switch (dwDispID) {
    case DISPID_DOCUMENT:
        // A document object is made only for a live window and on the UI thread; otherwise the
        // caller gets null and must check for it.
        if (vtRet == VT_DISPATCH)
            *static_cast<LPDISPATCH *>(pvRet) = m_hWnd && platform::IsUiThread()
                                                    ? platform::com::NewPageDocument(m_hWnd)
                                                    : nullptr;
        break;
    case DISPID_LOCATIONNAME:
    case DISPID_LOCATIONURL:
        if (vtRet == VT_BSTR) {
            // The pane's text is GBK and a BSTR is UTF-16. The new string belongs to the caller,
            // who frees it with SysFreeString.
            const CString text = dwDispID == DISPID_LOCATIONURL ? GetLocationURL() : GetLocationName();
            const std::u16string wide = platform::GbkToUtf16(static_cast<LPCTSTR>(text));
            *static_cast<BSTR *>(pvRet) = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
        }
        break;
    default: break;
    }
}
