/*
 * Gives the standard controls their common ground: window record access, notifications to the
 * parent, GBK byte counting over Qt text, item text rules, and owner drawing. Handle-based helpers
 * look up the WindowRecord on each call and fall back to a neutral value when there is none. Owner
 * drawing goes from DrawWithDC, which lends a memory DC over an image, to SendDrawItem, which
 * picks the parent or the control's own object as the one who draws. Measuring takes the same
 * choice through SendMeasureItem. The CWnd handlers at the end close the circle when a parent
 * passes the message on to its base class.
 */
#include "controls/widgets/CtlCommon.h"

#include <QAbstractSlider>
#include <QWidget>

#include <cstring>

#include "gdi/GdiObjects.h"
#include "mfc/Button.h"
#include "mfc/ComboBox.h"
#include "mfc/ListBox.h"
#include "mfc/Static.h"
#include "platform/Dbcs.h"
#include "qt/QtText.h"
#include "window/WindowCore.h"
#include "window/WindowRecord.h"
#include "win32/Gdi.h"

namespace platform::ctl {

bool ForwardsToClass(const CWnd *self)
{
    WindowRecord *record = RecordOf(self->m_hWnd);
    return record && record->classWnd && record->classWnd != self;
}

HWND HandleOf(const QWidget *widget)
{
    WindowRecord *record = RecordOfWidget(widget);
    return record ? record->hwnd : nullptr;
}

void Notify(HWND control, UINT code)
{
    WindowRecord *record = RecordOf(control);
    // Until the record is marked created, changes made while the control is being set up stay
    // silent.
    if (!record || !record->created)
        return;
    HWND parent = ::GetParent(control);
    if (!parent)
        return;
    ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(record->id), static_cast<WORD>(code)),
                  reinterpret_cast<LPARAM>(control));
}

DWORD StyleOf(HWND control)
{
    WindowRecord *record = RecordOf(control);
    return record ? record->style : 0;
}

// Bits are removed before others are added, so a bit in both masks ends up set: style 0x12 with
// remove 0x3 and add 0x1 gives 0x11. Only the record changes; nothing is redrawn here.
void SetStyleBits(HWND control, DWORD remove, DWORD add)
{
    if (WindowRecord *record = RecordOf(control))
        record->style = (record->style & ~remove) | add;
}

UINT IdOf(HWND control)
{
    WindowRecord *record = RecordOf(control);
    return record ? record->id : 0;
}

void SyncRecordText(HWND control, const std::string &gbk)
{
    if (WindowRecord *record = RecordOf(control))
        record->text = gbk;
}

std::string RecordText(HWND control)
{
    WindowRecord *record = RecordOf(control);
    return record ? record->text : std::string();
}

HFONT FontHandleOf(HWND control)
{
    WindowRecord *record = RecordOf(control);
    return record ? record->font : nullptr;
}

QFont FontOf(HWND control, const QFont &fallback)
{
    HFONT font = FontHandleOf(control);
    return font ? platform::FontOf(font) : fallback;
}

bool FromInputEvent(HWND control, UINT message)
{
    const InputOrigin *origin = CurrentInputOrigin();
    // Both must match: a message that code sends to another window, or a different message to this
    // one, during the same input event does not count.
    return origin && origin->hwnd == control && origin->message == message;
}

int GbkBytesOf(QChar ch, int newlineBytes)
{
    const ushort u = ch.unicode();
    // Tested before the ASCII range, which contains '\n' and would count it as one byte whatever
    // newlineBytes says.
    if (u == '\n')
        return newlineBytes;
    if (u < 0x80)
        return 1;
    if (ch.isSurrogate())
        return 1;  // one '?' for the pair, counted on the high half only
    return static_cast<int>(ToGbk(QString(ch)).size());
}

int GbkBytesOf(const QString &text, int newlineBytes)
{
    int bytes = 0;
    for (int i = 0; i < text.size(); ++i) {
        // The one-character form gives 1 for either half of a surrogate pair, so loops must skip
        // the low half or the pair would count twice.
        if (text[i].isLowSurrogate())
            continue;
        bytes += GbkBytesOf(text[i], newlineBytes);
    }
    return bytes;
}

// Adds up characters until the next would pass the offset. For 'a', a two-byte character and 'b',
// offset 2 falls inside the second character and gives index 1, offset 3 gives 2, and 4 or more
// gives the text's length, 3.
int CharIndexOfByte(const QString &text, int bytes, int newlineBytes)
{
    if (bytes <= 0)
        return 0;
    int used = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i].isLowSurrogate())
            continue;
        const int n = GbkBytesOf(text[i], newlineBytes);
        if (used + n > bytes)
            return i;
        used += n;
    }
    return static_cast<int>(text.size());
}

int ByteOfCharIndex(const QString &text, int index, int newlineBytes)
{
    // An index outside the text is moved to the nearer end, so a negative one gives byte 0.
    index = std::clamp(index, 0, static_cast<int>(text.size()));
    return GbkBytesOf(text.left(index), newlineBytes);
}

QString CutToBytes(const QString &text, int maxBytes, int newlineBytes)
{
    int idx = CharIndexOfByte(text, maxBytes, newlineBytes);
    if (idx > 0 && idx < text.size() && text[idx].isLowSurrogate())
        --idx;
    return text.left(idx);
}

namespace {
// Folds ASCII letters alone, without regard to locale, so bytes of 0x80 and above come back
// unchanged.
unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }
}  // namespace

int CompareItems(const std::string &a, const std::string &b) { return platform::CompareNoCase(a, b); }

// Walks by character, not by byte, because the second byte of a GBK character can have the value
// of an ASCII letter and folding it would make different characters equal.
bool HasPrefixNoCase(const std::string &text, const std::string &prefix)
{
    // Checked first so that a shorter text is not read past its end.
    if (prefix.size() > text.size())
        return false;
    size_t i = 0;
    while (i < prefix.size()) {
        const auto c = static_cast<unsigned char>(prefix[i]);
        if (platform::CharLength(prefix, i) == 2) {
            if (text[i] != prefix[i] || text[i + 1] != prefix[i + 1])
                return false;
            i += 2;
            continue;
        }
        const auto t = static_cast<unsigned char>(text[i]);
        if (platform::IsLeadByte(t))
            return false;  // the text has a two-byte character here
        if (Fold(c) != Fold(t))
            return false;
        ++i;
    }
    // The prefix must end on a character boundary of the text.
    return platform::IsCharBoundary(text, prefix.size());
}

// The buffer's size is not known here: the caller must provide text.size() + 1 bytes, or
// sizeof(DWORD_PTR) for a list without strings. "abc" writes 4 bytes and returns 3.
LRESULT CopyItemText(const std::string &text, DWORD_PTR data, bool hasStrings, char *buf)
{
    if (!hasStrings) {
        if (buf)
            std::memcpy(buf, &data, sizeof(DWORD_PTR));
        return sizeof(DWORD_PTR);
    }
    if (buf) {
        std::memcpy(buf, text.data(), text.size());
        buf[text.size()] = '\0';
    }
    return static_cast<LRESULT>(text.size());
}

// A step that adds to the slider's value moves the view down, hence SB_LINEDOWN for SingleStepAdd.
int ScrollCodeOfAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    default: return -1;
    }
}

// A COLORREF holds red in its lowest byte, so 0x0000FF is red; the macros take care of the order.
QColor ColorOf(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
QColor SysColor(int index) { return ColorOf(::GetSysColor(index)); }

// Lends the parent a scratch DC, lets it set colours there, and reads them back. The DC starts
// with the default text colour, so a parent that sets nothing leaves that colour in the result.
// The returned brush is only read, and stays the parent's to delete.
CtlColors QueryCtlColors(HWND control, UINT message, COLORREF defaultText)
{
    CtlColors colors;
    colors.text = defaultText;
    HWND parent = ::GetParent(control);
    if (!parent)
        return colors;
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (!dc)
        return colors;
    ::SetTextColor(dc, defaultText);
    const LRESULT r = ::SendMessage(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    colors.text = ::GetTextColor(dc);
    colors.bkMode = ::GetBkMode(dc);
    colors.bkColor = ::GetBkColor(dc);
    HBRUSH brush = reinterpret_cast<HBRUSH>(r);
    if (brush) {
        colors.answered = true;
        LOGBRUSH lb{};
        // A system colour brush value (COLOR_xxx + 1) stands for that colour.
        const auto raw = reinterpret_cast<uintptr_t>(brush);
        // COLOR_BTNFACE is 15, so its brush value is 16 and the subtraction leads back to 15. Such
        // a value is not a GDI object and must not reach GetObject.
        if (raw > 0 && raw <= 31) {
            colors.fill = true;
            colors.fillColor = SysColor(static_cast<int>(raw - 1));
        } else if (::GetObject(brush, sizeof lb, &lb) == static_cast<int>(sizeof lb)) {
            // A hollow brush still counts as an answer, but leaves fill false so the control
            // paints no background.
            if (lb.lbStyle != BS_NULL) {
                colors.fill = true;
                colors.fillColor = ColorOf(lb.lbColor);
            }
        }
    } else if (colors.text != defaultText) {
        colors.answered = true;
    }
    ::DeleteDC(dc);
    return colors;
}

// If the bitmap or the DC cannot be made, `draw` is not run and the background comes back as it
// was.
QImage DrawWithDC(HWND control, const QImage &background, const std::function<void(HDC)> &draw)
{
    HBITMAP bitmap = CreateBitmapFromImage(background);
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (!bitmap || !dc) {
        if (dc)
            ::DeleteDC(dc);
        if (bitmap)
            ::DeleteObject(bitmap);
        return background;
    }
    // The old objects are kept and selected back before the DC and bitmap are deleted, since a
    // bitmap must not be deleted while selected into a DC.
    HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    HGDIOBJ oldFont = nullptr;
    if (HFONT font = FontHandleOf(control))
        oldFont = ::SelectObject(dc, font);
    draw(dc);
    if (oldFont)
        ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldBitmap);
    ::DeleteDC(dc);
    QImage out = background;
    // The image belongs to the bitmap, so it is copied out before DeleteObject.
    if (QImage *image = ImageOf(bitmap))
        out = image->copy();
    ::DeleteObject(bitmap);
    return out;
}

QImage DrawWholeItem(HWND control, QSize size, UINT ctlType, UINT itemState)
{
    QImage bg(size, QImage::Format_RGB32);
    bg.fill(SysColor(COLOR_BTNFACE));
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ctlType;
    dis.CtlID = IdOf(control);
    dis.itemID = 0;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = itemState;
    dis.hwndItem = control;
    dis.rcItem = RECT{0, 0, size.width(), size.height()};
    return DrawWithDC(control, bg, [&](HDC dc) {
        // `dis` is captured by reference, so the DC set here is the one SendDrawItem passes on.
        dis.hDC = dc;
        SendDrawItem(dis);
    });
}

}  // namespace platform::ctl

namespace platform {

namespace {
template <class F>
bool ToControlObject(HWND control, F &&call)
{
    WindowRecord *record = RecordOf(control);
    if (!record)
        return false;
    // The object in `wnd` is asked before `classWnd`, and the first to accept ends the search.
    for (CWnd *w : {record->wnd, record->classWnd}) {
        if (w && call(w))
            return true;
    }
    return false;
}

// Looks in the parent's message map instead of sending the message, since the reply would not show
// whether anyone handled it.
bool ParentDraws(HWND parent, UINT message)
{
    CWnd *pw = CWnd::FromHandle(parent);
    return pw && pw->FindMessageEntry(message, 0, 0) != nullptr;
}
}  // namespace

// Finds the control's kind by cast and calls its virtual DrawItem, so a derived class's override
// runs. False means no object of these kinds was found.
bool DrawItemByControl(DRAWITEMSTRUCT &dis)
{
    return ToControlObject(dis.hwndItem, [&](CWnd *w) {
        if (auto *b = dynamic_cast<CButton *>(w)) {
            b->DrawItem(&dis);
            return true;
        }
        if (auto *s = dynamic_cast<CStatic *>(w)) {
            s->DrawItem(&dis);
            return true;
        }
        if (auto *l = dynamic_cast<CListBox *>(w)) {
            l->DrawItem(&dis);
            return true;
        }
        if (auto *c = dynamic_cast<CComboBox *>(w)) {
            c->DrawItem(&dis);
            return true;
        }
        return false;
    });
}

// Buttons and statics are not asked; for them the result is false and `mis` keeps the caller's
// values.
bool MeasureItemByControl(HWND control, MEASUREITEMSTRUCT &mis)
{
    return ToControlObject(control, [&](CWnd *w) {
        if (auto *l = dynamic_cast<CListBox *>(w)) {
            l->MeasureItem(&mis);
            return true;
        }
        if (auto *c = dynamic_cast<CComboBox *>(w)) {
            c->MeasureItem(&mis);
            return true;
        }
        return false;
    });
}

// Exactly one side is asked to draw: the parent if its map has an entry for WM_DRAWITEM, else the
// control's own object. If neither takes it, the background prepared by the caller stays as it is.
void SendDrawItem(DRAWITEMSTRUCT &dis)
{
    HWND parent = ::GetParent(dis.hwndItem);
    if (parent && ParentDraws(parent, WM_DRAWITEM)) {
        ::SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    DrawItemByControl(dis);
}

// The answer comes back in `mis`, so callers fill in default sizes beforehand.
void SendMeasureItem(HWND control, MEASUREITEMSTRUCT &mis)
{
    HWND parent = ::GetParent(control);
    if (parent && ParentDraws(parent, WM_MEASUREITEM)) {
        ::SendMessage(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        return;
    }
    MeasureItemByControl(control, mis);
}

}  // namespace platform

// A parent that maps WM_DRAWITEM / WM_MEASUREITEM and passes it on to the base
// class hands it back to the control, which draws itself.
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // Calls the control's object directly; SendDrawItem would find this parent's map entry again
    // and send the message round in a loop.
    if (lpDrawItemStruct)
        platform::DrawItemByControl(*lpDrawItemStruct);
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // The structure holds no window handle, so the control is looked up by its id; a menu item has
    // no control to find.
    if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType != ODT_MENU) {
        HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(lpMeasureItemStruct->CtlID));
        if (control)
            platform::MeasureItemByControl(control, *lpMeasureItemStruct);
    }
}
