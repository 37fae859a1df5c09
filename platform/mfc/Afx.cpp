/*
 * Answers questions about the running application from its one CWinApp object, shows message
 * boxes, and writes failed assertions and trace text to stderr.
 */
#include "mfc/Afx.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "testing/TestState.h"
#include "win32/Module.h"

CWnd *AfxGetMainWnd() { return AfxGetApp()->m_pMainWnd; }

HINSTANCE AfxGetInstanceHandle()
{
    if (HINSTANCE h = AfxGetApp()->m_hInstance)
        return h;
    // The program's own module, under which its resources are registered.
    return ::GetModuleHandle(nullptr);
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT)
{
    CWinApp *app = AfxGetApp();
    CWnd *main = app->m_pMainWnd;
    // A main window whose handle is already gone can't own the box, so the active window does
    // instead.
    HWND owner = main && ::IsWindow(main->GetSafeHwnd()) ? main->m_hWnd : ::GetActiveWindow();
    const char *caption = app->m_pszAppName && *app->m_pszAppName ? app->m_pszAppName : "Hall";
    return ::MessageBox(owner, lpszText, caption, nType);
}

void AfxAssertFailedLine(const char *file, int line, const char *expression)
{
    // Null arguments are replaced first, since a std::string can't be built from a null pointer.
    const std::string where = std::string(file ? file : "?") + ":" + std::to_string(line) + ": " +
                              (expression ? expression : "");
    std::fprintf(stderr, "Assertion failed: %s\n", where.c_str());
    platform::test::NoteAssertion(where);
}

void AfxTrace(const char *format, ...)
{
    // Read once, at the first call; any value turns tracing on, even an empty one.
    static const bool enabled = std::getenv("HALL_TRACE") != nullptr;
    if (!enabled || !format)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}
