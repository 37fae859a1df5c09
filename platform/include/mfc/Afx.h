// Application-wide MFC helpers: the application object, the main window,
// message boxes, and the diagnostic macros.
#pragma once

#include "mfc/WinApp.h"
#include "mfc/Wnd.h"

CWnd *AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();

// The message box of the application (caption: the application's name).
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);

// Diagnostics. A failed ASSERT is logged with file and line (and counted, see
// platform/TestHooks.h); it never stops the program. VERIFY always evaluates.
void AfxAssertFailedLine(const char *file, int line, const char *expression);
void AfxTrace(const char *format, ...) __attribute__((format(printf, 1, 2)));

#define ASSERT(f) ((f) ? static_cast<void>(0) : AfxAssertFailedLine(__FILE__, __LINE__, #f))
#define VERIFY(f) ASSERT(f)
#define ASSERT_VALID(p) ASSERT((p) != nullptr)
#define ASSERT_KINDOF(class_name, object) ASSERT((object)->IsKindOf(RUNTIME_CLASS(class_name)))
#define TRACE(...) AfxTrace(__VA_ARGS__)
#define TRACE0(s) AfxTrace("%s", s)
#define TRACE1(s, a) AfxTrace(s, a)
#define TRACE2(s, a, b) AfxTrace(s, a, b)
#define TRACE3(s, a, b, c) AfxTrace(s, a, b, c)
