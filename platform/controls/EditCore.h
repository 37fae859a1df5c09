// The edit control's core: everything the hall sees of an edit's text
// (positions, lengths, the limit) counted in GBK bytes, a line break of a
// multi-line edit being the two bytes "\r\n" as WM_GETTEXT returns it, and
// the editing steps on it. The Qt widget that holds the text (a single-line
// or a multi-line one, controls/widgets/EditWidgets) or a skinned one derives from it and
// answers the raw steps in characters.
//
// Typing arrives as WM_CHAR, one message per GBK byte (a lead byte waits for
// its trail byte), whether it comes from the keyboard or from SendMessage;
// the core inserts the character itself, so a subclass that eats WM_CHAR
// stops it and the byte limit is checked in one place.
#pragma once

#include <QString>

#include <string>
#include <utility>
#include <vector>

#include "win32/Controls.h"
#include "win32/WinTypes.h"

class QWidget;

namespace platform::ed {

constexpr UINT kDefaultLimit = 30000;
constexpr UINT kMaxLimit = 0x7FFFFFFE;

class EditCore {
public:
    explicit EditCore(bool multiline) : m_multiline(multiline) {}
    virtual ~EditCore() = default;

    // ---- What the widget holding the text answers ----
    virtual QWidget *Widget() = 0;
    virtual QString Text() const = 0;  // '\n' between lines
    virtual void SetTextRaw(const QString &text) = 0;
    virtual void GetSelChars(int &anchor, int &cursor) const = 0;
    virtual void SetSelChars(int anchor, int cursor) = 0;
    virtual void InsertRaw(const QString &text) = 0;  // replaces the selection, undoable
    virtual bool ReadOnly() const = 0;
    virtual void SetReadOnlyRaw(bool on) = 0;
    virtual void UndoRaw() = 0;
    virtual bool CanUndoRaw() const = 0;
    virtual void ClearUndo() = 0;
    virtual void CopyRaw() = 0;
    virtual void DeletePrev() = 0;
    virtual void DeleteNext() = 0;
    virtual QString ClipboardText() const = 0;
    virtual void ApplyFont(HFONT font) = 0;
    virtual void SetPasswordRaw(char) {}
    virtual int FirstVisibleLine() const { return 0; }
    virtual int VisibleWidth() const { return -1; }
    virtual int TextWidth(const QString &) const { return 0; }

    int Nl() const { return m_multiline ? 2 : 1; }
    HWND Hwnd();

    // ---- Text and editing (EditText.cpp) ----
    std::string GbkText() const;
    void SelBounds(int &lo, int &hi) const;
    // Text changed (any way): keep the record's copy and tell the parent.
    void OnChanged();
    // Inserts at the selection what fits the byte limit, cut before the
    // first character that does not fit whole. `typed`: refused whole when
    // the box shows no more (no ES_AUTOHSCROLL).
    void InsertLimited(const QString &text, bool typed);
    void Paste();
    void Cut();
    void Copy();
    void Clear();
    // Lines of the text: [start, end) character ranges.
    std::vector<std::pair<int, int>> Lines() const;
    int LineOfChar(int ci) const;

    // ---- Typing (EditTyping.cpp) ----
    // One typed character (a complete GBK character or a control code).
    void TypeChar(HWND hwnd, UINT ch, const QString &text);
    void OnCharMessage(HWND hwnd, WPARAM wParam);

    bool m_multiline;
    UINT m_limit = kDefaultLimit;
    char m_passwordChar = 0;
    bool m_password = false;
    bool m_modified = false;
    int m_quiet = 0;
    int m_lead = -1;
};

// The core of a live edit window, or null.
EditCore *EditOf(HWND hwnd);

}  // namespace platform::ed
