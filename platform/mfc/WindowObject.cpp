// The MFC side of window/WindowObject.h: the window core and the Win32 layer
// reach CWnd objects through these.
#include "window/WindowObject.h"

#include "mfc/DC.h"
#include "mfc/GdiObject.h"
#include "mfc/WinApp.h"
#include "mfc/Wnd.h"
#include "window/WindowRecord.h"

namespace platform {

LRESULT CallWindowObject(CWnd *wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return wnd->WindowProc(message, wParam, lParam);
}

bool PreTranslateInWindowObject(CWnd *wnd, MSG *msg) { return wnd->PreTranslateMessage(msg) != FALSE; }

bool WindowObjectHandles(const CWnd *wnd, UINT message) { return wnd->FindMessageEntry(message, 0, 0) != nullptr; }

QWidget *CreateWindowObjectWidget(CWnd *wnd, QWidget *parentWidget, const CREATESTRUCT &cs)
{
    return wnd->CreateNativeWidget(parentWidget, cs);
}

void BindWindowObject(CWnd *wnd, WindowRecord *record)
{
    wnd->m_hWnd = record ? record->hwnd : nullptr;
    wnd->m_pRecord = record;
    if (record)
        wnd->AllowForeignMessages(record->hwnd);
}

void WindowObjectDestroyed(CWnd *wnd)
{
    // A main window that is gone is the application's main window no more.
    if (CWinApp *app = AfxGetApp(); app && app->m_pMainWnd == wnd)
        app->m_pMainWnd = nullptr;
    wnd->PostNcDestroy();
}

void DeleteWindowObject(CWnd *wnd) { delete wnd; }

CWnd *WindowObjectOf(HWND hWnd) { return CWnd::FromHandle(hWnd); }

BOOL DestroyWindowObject(CWnd *wnd) { return wnd->DestroyWindow(); }

HWND CreateClassWindow(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                       int height, HWND parent, HMENU menu, LPVOID param)
{
    auto *wnd = new CWnd;
    if (!wnd->CreateEx(exStyle, className, windowName, style, x, y, width, height, parent, menu, param)) {
        delete wnd;
        return nullptr;
    }
    HWND hwnd = wnd->m_hWnd;
    // The window owns this object from now on.
    if (WindowRecord *r = RecordOf(hwnd)) {
        if (r->classWnd == wnd)
            r->ownsClassWnd = true;
        else if (r->wnd == wnd)
            wnd->UnsubclassWindow(), delete wnd;
    }
    return hwnd;
}

void DeleteTemporaryWrappers()
{
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
}

}  // namespace platform
