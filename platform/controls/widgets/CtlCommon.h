// Internal to the platform layer: what the standard controls share.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <functional>
#include <string>
#include <vector>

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

// Item lists of the list and combo boxes (items with a GBK `text` and a
// `data` value).
// Where a new item goes in a sorted list: after every item not above it.
template <typename Item>
int SortedPosition(const std::vector<Item> &items, const std::string &text)
{
    const int n = static_cast<int>(items.size());
    int i = 0;
    while (i < n && CompareItems(items[static_cast<size_t>(i)].text, text) <= 0)
        ++i;
    return i;
}
// The first item after `startAfter` (from the top when it is out of range),
// wrapping round, whose text equals `text` (exact) or starts with it; -1 when
// none does.
template <typename Item>
int FindItem(const std::vector<Item> &items, int startAfter, const std::string &text, bool exact)
{
    const int n = static_cast<int>(items.size());
    if (n == 0)
        return -1;
    const int start = (startAfter < 0 || startAfter >= n) ? 0 : startAfter + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        const std::string &t = items[static_cast<size_t>(i)].text;
        if (exact ? CompareItems(t, text) == 0 : HasPrefixNoCase(t, text))
            return i;
    }
    return -1;
}
// The new item an add or insert message names: the text `lp` points to in a
// list with strings, else the value `lp` itself.
template <typename Item>
Item ItemFromParam(LPARAM lp, bool hasStrings)
{
    Item it;
    if (hasStrings) {
        const char *s = reinterpret_cast<const char *>(lp);
        it.text = s ? s : "";
    } else {
        it.data = static_cast<DWORD_PTR>(lp);
    }
    return it;
}
// Copies an item's text with its terminating zero into `buf` (or, in a list
// without strings, its data value) and returns the length without the zero;
// a null `buf` only measures.
LRESULT CopyItemText(const std::string &text, DWORD_PTR data, bool hasStrings, char *buf);
inline LRESULT ItemTextLength(const std::string &text, bool hasStrings)
{
    return hasStrings ? static_cast<LRESULT>(text.size()) : static_cast<LRESULT>(sizeof(DWORD_PTR));
}

// The answers a list box and a combo box give alike to the messages on item
// `i`'s text and data value, over the box's model (its m_items, Valid and
// HasStrings): -1 (LB_ERR, CB_ERR) for an index without an item, 0 (LB_OKAY,
// CB_OKAY) for a data value set.
template <typename Model>
LRESULT ItemTextAnswer(Model &box, int i, LPARAM buf)
{
    if (!box.Valid(i))
        return -1;
    const auto &item = box.m_items[static_cast<size_t>(i)];
    return CopyItemText(item.text, item.data, box.HasStrings(), reinterpret_cast<char *>(buf));
}
template <typename Model>
LRESULT ItemTextLengthAnswer(Model &box, int i)
{
    if (!box.Valid(i))
        return -1;
    return ItemTextLength(box.m_items[static_cast<size_t>(i)].text, box.HasStrings());
}
template <typename Model>
LRESULT ItemDataAnswer(Model &box, int i)
{
    if (!box.Valid(i))
        return -1;
    return static_cast<LRESULT>(box.m_items[static_cast<size_t>(i)].data);
}
template <typename Model>
LRESULT SetItemDataAnswer(Model &box, int i, LPARAM data)
{
    if (!box.Valid(i))
        return -1;
    box.m_items[static_cast<size_t>(i)].data = static_cast<DWORD_PTR>(data);
    return 0;
}

// The picture a button's BM_GETIMAGE or a static's STM_GETIMAGE asks for
// by its type (IMAGE_BITMAP, IMAGE_ICON); 0 for another type.
inline LRESULT PictureOfType(WPARAM type, HBITMAP bitmap, HICON icon)
{
    if (type == IMAGE_BITMAP)
        return reinterpret_cast<LRESULT>(bitmap);
    if (type == IMAGE_ICON)
        return reinterpret_cast<LRESULT>(icon);
    return 0;
}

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
// Owner drawing of a whole control (buttons, statics): WM_DRAWITEM for item 0
// with a DC over a button-face background of `size`; returns what was drawn.
QImage DrawWholeItem(HWND control, QSize size, UINT ctlType, UINT itemState);

// The scroll code (SB_LINEDOWN ... SB_THUMBTRACK) of a Qt scroll bar's
// action (QAbstractSlider::SliderAction); -1 for an action without one.
int ScrollCodeOfAction(int action);

QColor ColorOf(COLORREF c);
QColor SysColor(int index);

}  // namespace platform::ctl
