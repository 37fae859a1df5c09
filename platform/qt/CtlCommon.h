// Internal to the platform layer: what the standard controls share.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <functional>
#include <string>

#include "win32/Controls.h"

class CWnd;
class QWidget;

namespace platform::ctl {

// True when `self` has taken over a window that another object's class
// procedure runs (subclassing): its DefWindowProc then only forwards.
bool ForwardsToClass(const CWnd *self);

// The control's window handle (null while it is being created).
HWND HandleOf(const QWidget *widget);
// WM_COMMAND (id, code) to the control's parent; nothing without a parent.
void Notify(HWND control, UINT code);
DWORD StyleOf(HWND control);
void SetStyleBits(HWND control, DWORD remove, DWORD add);
UINT IdOf(HWND control);
// Keeps the window record's text in step with the control's own text.
void SyncRecordText(HWND control, const std::string &gbk);
std::string RecordText(HWND control);
// The font selected with WM_SETFONT, or the widget's default.
QFont FontOf(HWND control, const QFont &fallback);
HFONT FontHandleOf(HWND control);

// True when this message is being dispatched from the Qt input event of this
// very window (CWnd::DefWindowProc then hands the event to the widget).
bool FromInputEvent(HWND control, UINT message);

// GBK byte length of one character (a '\n' counts `newlineBytes`).
int GbkBytesOf(QChar ch, int newlineBytes = 1);
int GbkBytesOf(const QString &text, int newlineBytes = 1);
// Character index in `text` of GBK byte offset `bytes` (rounded down to a
// character start) and the byte offset of a character index.
int CharIndexOfByte(const QString &text, int bytes, int newlineBytes = 1);
int ByteOfCharIndex(const QString &text, int index, int newlineBytes = 1);
// The longest start of `text` whose GBK form fits `maxBytes`.
QString CutToBytes(const QString &text, int maxBytes, int newlineBytes = 1);

// List ordering and searches: byte order of the GBK text, ASCII letters
// without case, two-byte characters compared whole.
int CompareItems(const std::string &a, const std::string &b);
bool HasPrefixNoCase(const std::string &text, const std::string &prefix);

// Colours the parent picks through WM_CTLCOLOR*: text colour, background
// mode, and the brush (null or hollow: nothing is filled).
struct CtlColors {
    COLORREF text = 0;
    int bkMode = 2;  // OPAQUE
    COLORREF bkColor = 0xFFFFFF;
    bool fill = false;
    QColor fillColor;
    bool answered = false;
};
CtlColors QueryCtlColors(HWND control, UINT message, COLORREF defaultText);

// Runs `draw` with a memory DC holding a copy of `background` (the
// control's font selected) and returns what it drew.
QImage DrawWithDC(HWND control, const QImage &background, const std::function<void(HDC)> &draw);

QColor ColorOf(COLORREF c);
QColor SysColor(int index);

}  // namespace platform::ctl
