// Internal to the platform layer: what the layers below MFC ask of the object
// behind a window. The window core keeps that object (a CWnd) only as a
// pointer, and CreateWindowEx and DefWindowProc of the Win32 layer need one
// too; all of them reach it through these calls, which the MFC layer defines
// (mfc/WindowObject.cpp, DefaultWindowProc in mfc/WndDefault.cpp), so that no
// file below MFC includes an MFC header.
#pragma once

#include "win32/WinUser.h"

class CWnd;
class QWidget;

namespace platform {

struct WindowRecord;

// CWnd::WindowProc of the object.
LRESULT CallWindowObject(CWnd *wnd, UINT message, WPARAM wParam, LPARAM lParam);
// CWnd::PreTranslateMessage of the object: true when it ate the message.
bool PreTranslateInWindowObject(CWnd *wnd, MSG *msg);
// True when the object's message map has an entry for `message`.
bool WindowObjectHandles(const CWnd *wnd, UINT message);
// The Qt widget of a control class (CWnd::CreateNativeWidget); null for a
// plain host widget.
QWidget *CreateWindowObjectWidget(CWnd *wnd, QWidget *parentWidget, const CREATESTRUCT &cs);
// Ties the object to the window of `record`, or unties it (null record).
void BindWindowObject(CWnd *wnd, WindowRecord *record);
// CWnd::PostNcDestroy: the last call the window makes on the object.
void WindowObjectDestroyed(CWnd *wnd);
// Deletes an object that a window owns (made for it by a control factory).
void DeleteWindowObject(CWnd *wnd);

// The object of a handle (CWnd::FromHandle: the desktop's object for the
// desktop handle), null for a stale handle.
CWnd *WindowObjectOf(HWND hWnd);
// CWnd::DestroyWindow of the object.
BOOL DestroyWindowObject(CWnd *wnd);
// CreateWindowEx: a window of a registered window class, whose procedure is
// the class's object (the window owns it from then on). Null when creation fails.
HWND CreateClassWindow(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                       int height, HWND parent, HMENU menu, LPVOID param);
// The default window procedure (CWnd::DefWindowProc without a class procedure).
LRESULT DefaultWindowProc(CWnd *wnd, UINT message, WPARAM wParam, LPARAM lParam);

// Frees the temporary CDC and GDI object wrappers that FromHandle handed out
// (the application calls it when the outermost loop goes idle).
void DeleteTemporaryWrappers();

}  // namespace platform
