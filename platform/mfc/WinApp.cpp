#include "mfc/WinApp.h"

namespace {
CWinApp *g_current = nullptr;
}

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_pszAppName(lpszAppName) { g_current = this; }

CWinApp::~CWinApp()
{
    if (g_current == this)
        g_current = nullptr;
}

CWinApp *AfxGetApp()
{
    if (!g_current) {
        // Programs without their own application object still have one.
        static CWinApp fallback;
        g_current = &fallback;
    }
    return g_current;
}
