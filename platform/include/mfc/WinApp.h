// The application object the hall's code reaches through AfxGetApp().
#pragma once

#include "mfc/Wnd.h"

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }

    CWnd *m_pMainWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    LPTSTR m_lpCmdLine = nullptr;
};

// The application object: the last CWinApp constructed, or a built-in one.
CWinApp *AfxGetApp();
