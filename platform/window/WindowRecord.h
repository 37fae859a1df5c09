// Internal to the platform layer: the window registry and what it keeps per
// window. Handles are small integers from 0x100 up and are never reused
// while the process runs; a handle whose record has been retired is stale.
//
// Records are created, used and retired on the UI thread. Only
// IsLiveWindow may be asked from any thread (PostMessage checks it).
#pragma once

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "win32/WinUser.h"

class CWnd;

namespace platform {

struct WindowScroll;

struct WindowRecord {
    HWND hwnd = nullptr;
    CWnd *wnd = nullptr;        // message target (the subclassing object when subclassed)
    CWnd *classWnd = nullptr;   // the object that created the window: its DefWindowProc is the class procedure
    bool ownsClassWnd = false;  // classWnd was made by a control factory: delete it after WM_NCDESTROY
    QPointer<QWidget> widget;
    QObject *events = nullptr;  // the event translator on the widget
    bool native = false;        // a control's own widget: paints itself, keeps no surface
    bool topLevel = false;
    bool dialog = false;
    std::string className;
    std::string text;  // GBK
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT id = 0;
    HWND owner = nullptr;
    LONG_PTR userData = 0;
    LONG_PTR msgResult = 0;  // DWL_MSGRESULT
    HFONT font = nullptr;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    HRGN region = nullptr;
    COLORREF background = 0xFFFFFF;
    // SetLayeredWindowAttributes: LWA_* flags, the opacity and the colour key
    // (kept for GetLayeredWindowAttributes; the key is not drawn).
    DWORD layeredFlags = 0;
    BYTE layeredAlpha = 255;
    COLORREF layeredKey = 0;

    QImage surface;    // retained client-area picture
    RECT paintRect{};  // during WM_PAINT
    bool inPaint = false;
    // The update region: what the next paint asks the window to draw. Drawing
    // through window DCs outside WM_PAINT is shown without asking.
    QRegion invalid;
    bool eraseNeeded = true;

    bool trackLeave = false;
    bool trackHover = false;
    int hoverTimer = 0;
    bool mouseInside = false;

    SIZE lastSize{-1, -1};            // last WM_SIZE sent
    POINT lastPos{INT_MIN, INT_MIN};  // last WM_MOVE sent
    bool created = false;             // WM_CREATE done
    bool destroying = false;
    bool redrawOff = false;
    // The vertical scroll bar of a WS_VSCROLL window, made on first use.
    std::shared_ptr<WindowScroll> scroll;

    // Window move / left-edge resize started by WM_NCLBUTTONDOWN when the
    // display has no system move.
    int dragMode = 0;  // 0 none, else the HT* code being dragged
    QPoint dragStartGlobal;
    QRect dragStartGeometry;
};

// A new record with a fresh handle, registered as live.
WindowRecord *NewWindowRecord();
// The live record of a handle (UI thread), null when stale or unknown.
WindowRecord *RecordOf(HWND hWnd);
// Same as RecordOf, setting ERROR_INVALID_WINDOW_HANDLE when it fails.
WindowRecord *CheckedRecordOf(HWND hWnd);
// True while the handle is live (any thread).
bool IsLiveWindow(HWND hWnd);
// Makes the handle stale at once; the record itself is freed by the caller.
void RetireWindowRecord(WindowRecord *record);
// The record whose widget this is, or null.
WindowRecord *RecordOfWidget(const QWidget *widget);
// Handles of all live windows, in creation order.
std::vector<HWND> LiveWindows();
// Marks a widget as the one of a window (RecordOfWidget finds it).
void TagWidget(QWidget *widget, HWND hWnd);
// The HWND of the nearest window at or above this widget, or null.
HWND HandleOfWidget(const QWidget *widget);

// Adds to the update region (whole client area for null) and schedules a paint.
void InvalidateRecord(WindowRecord *record, const RECT *rect, bool erase);

// The background colour a window's surface is filled with by default.
COLORREF DefaultBackground(const WindowRecord &record);

}  // namespace platform
