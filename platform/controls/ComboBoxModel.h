// The combo box's model: its items (GBK text and a data value, kept here
// beside the widget's own list, which only shows them), the drop-down state
// and the notifications of the player's choices. The widget that shows the
// box (controls/widgets/ComboBoxWidget) or a skinned one derives from it and answers the
// shown list, the current index and the edit field.
//
// Only the player's choices notify: a selection by program (CB_SETCURSEL)
// is silent, as the system's box is.
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "win32/Controls.h"
#include "win32/WinTypes.h"

namespace platform::cb {

struct Item {
    std::string text;  // GBK
    DWORD_PTR data = 0;
};

class ComboBoxModel {
public:
    virtual ~ComboBoxModel() = default;

    // ---- What the widget showing the box answers ----
    virtual HWND Hwnd() const = 0;
    virtual bool Editable() const = 0;
    virtual int CurrentIndex() const = 0;
    virtual void SetCurrentIndex(int i) = 0;
    virtual void InsertShown(int index, const QString &text) = 0;
    virtual void RemoveShown(int index) = 0;
    virtual void ClearShown() = 0;
    // The edit field of an editable box (characters).
    virtual QString FieldText() const = 0;
    virtual void SetFieldText(const QString &text) = 0;
    virtual void ClearField() = 0;
    virtual void FieldSelection(int &start, int &end) const = 0;
    virtual void SetFieldSelection(int start, int end) = 0;
    virtual void DeselectField() = 0;
    // WM_CUT, WM_COPY, WM_PASTE or WM_CLEAR on the field.
    virtual void EditField(UINT message) = 0;
    // The field's byte limit; false for a box without a field.
    virtual bool SetFieldLimit(int bytes) = 0;
    virtual void ShowPopup() = 0;
    virtual void HidePopup() = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual int FontHeight() const = 0;
    virtual void SetDroppedWidth(int width) = 0;
    virtual int DroppedWidth() const = 0;
    virtual void ApplyFont(HFONT font) = 0;

    DWORD Style() const;
    bool OwnerDraw() const { return Style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE); }
    bool HasStrings() const { return !OwnerDraw() || (Style() & CBS_HASSTRINGS); }
    int Count() const { return static_cast<int>(m_items.size()); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }

    // ---- Items and selection (ComboBoxItems.cpp) ----
    // The text WM_GETTEXT answers: the field's, or the selected item's.
    std::string WindowText() const;
    // Keeps the window record's text in step with the box.
    void Sync();
    int InsertAt(int index, Item item);
    int DeleteAt(int index);
    void Reset();
    int SortedPosition(const std::string &text) const;
    int Find(int startAfter, const std::string &text, bool exact) const;
    // Selects item i (none when out of range) without notifying.
    void Select(int i);

    // ---- The player's choices (ComboBoxChoices.cpp) ----
    // The player typed in the field.
    void FieldEdited();
    // The player chose an item (the widget's own activation).
    void UserPicked();
    // The list opens.
    void DroppingDown();
    // The list closed; true when a cancel is to follow unless a choice
    // reports at once (CancelUnlessPicked then).
    bool ClosedUp();
    void CancelUnlessPicked();

    std::vector<Item> m_items;
    int m_quiet = 0;
    bool m_dropped = false;
    bool m_closing = false;
    int m_itemHeight = -1;
    int m_fieldHeight = -1;
    int m_top = 0;
};

// The model of a live combo box window, or null.
ComboBoxModel *ComboBoxOf(HWND hwnd);

}  // namespace platform::cb
