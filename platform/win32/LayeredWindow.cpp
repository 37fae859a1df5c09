// Window opacity: the layered-window attributes over the top-level widget's
// opacity.
#include <QWidget>

#include "win32/Error.h"
#include "win32/Module.h"
#include "win32/WinUser.h"
#include "window/WindowRecord.h"

using namespace platform;

namespace {

// Returns null both for a window without a valid record and for one lacking WS_EX_LAYERED; the
// latter also sets the last error.
WindowRecord *LayeredRecord(HWND hWnd)
{
    WindowRecord *r = CheckedRecordOf(hWnd);
    if (r && !(r->exStyle & WS_EX_LAYERED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return r;
}

// The initializer runs during static initialization and registers both functions by name; the bool
// exists only to trigger it.
const bool g_exported = [] {
    RegisterSystemExport("user32.dll", "SetLayeredWindowAttributes",
                         reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SetLayeredWindowAttributes)));
    RegisterSystemExport("user32.dll", "GetLayeredWindowAttributes",
                         reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&GetLayeredWindowAttributes)));
    return true;
}();

}  // namespace

BOOL SetLayeredWindowAttributes(HWND hWnd, COLORREF key, BYTE alpha, DWORD flags)
{
    WindowRecord *r = LayeredRecord(hWnd);
    if (!r)
        return FALSE;
    r->layeredFlags = flags & (LWA_ALPHA | LWA_COLORKEY);
    // Without LWA_ALPHA the alpha argument is ignored and the window becomes opaque. An alpha of
    // 128 gives an opacity of about 0.5.
    r->layeredAlpha = (flags & LWA_ALPHA) ? alpha : 255;
    r->layeredKey = key;
    // Child windows only record the values, which GetLayeredWindowAttributes still returns.
    if (r->widget && r->topLevel)
        r->widget->setWindowOpacity(r->layeredAlpha / 255.0);
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hWnd, COLORREF *key, BYTE *alpha, DWORD *flags)
{
    const WindowRecord *r = LayeredRecord(hWnd);
    if (!r)
        return FALSE;
    if (key)
        *key = r->layeredKey;
    if (alpha)
        *alpha = r->layeredAlpha;
    if (flags)
        *flags = r->layeredFlags;
    return TRUE;
}
