// The browser control's events handed to its parent's event sink map.
#include "mfc/BrowserEvents.h"

#include "com/EventSink.h"
#include "platform/Gbk.h"
#include "win32/WinUser.h"

namespace platform {

void FireNavigateComplete2(HWND browser, const std::string &url)
{
    const HWND parent = browser ? ::GetParent(browser) : nullptr;
    // Only a window already tied to a CWnd object can take the event; without one it is dropped.
    CWnd *sink = parent ? CWnd::FromHandlePermanent(parent) : nullptr;
    if (!sink)
        return;
    const std::u16string wide = GbkToUtf16(url);
    VARIANT args[2];
    VariantInit(&args[0]);
    args[0].vt = VT_DISPATCH;
    args[0].pdispVal = nullptr;
    VariantInit(&args[1]);
    args[1].vt = VT_BSTR;
    args[1].bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    sink->DispatchEvent(static_cast<UINT>(::GetDlgCtrlID(browser)), DISPID_NAVIGATECOMPLETE2, args, 2);
    // Frees the URL string once DispatchEvent has returned; args[0] holds a null pointer and needs
    // no release.
    VariantClear(&args[1]);
}

}  // namespace platform
