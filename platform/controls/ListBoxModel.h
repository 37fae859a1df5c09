// The list box's model: its items, the selection, caret and anchor, the top
// index and the item heights, with the steps on them the messages, the mouse
// and the keys share. The widget that shows the list (controls/widgets/ListBoxWidget) or
// a skinned one derives from it and answers its size, font and scroll bar.
//
// Owner-drawn and plain lists share this one model; only clicks and keys
// send LBN_SELCHANGE (with LBS_NOTIFY), never a change by program.
#pragma once

#include <QRect>

#include <string>
#include <vector>

#include "win32/Controls.h"
#include "win32/WinTypes.h"

namespace platform::lb {

struct Item {
    std::string text;  // GBK
    DWORD_PTR data = 0;
    int height = 0;  // variable-height lists
    bool selected = false;
};

class ListBoxModel {
public:
    virtual ~ListBoxModel() = default;

    // ---- What the window showing the list answers ----
    virtual HWND Hwnd() const = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    // An item's height from the list's font.
    virtual int FontItemHeight() const = 0;
    // Shows the scroll range up to `maxTop` and repaints.
    virtual void ShowScroll(int maxTop) = 0;
    virtual void Repaint() = 0;
    // A click focuses the list when it is shown.
    virtual void TakeClickFocus() = 0;

    DWORD Style() const;
    bool OwnerDraw() const { return Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
    bool Variable() const { return Style() & LBS_OWNERDRAWVARIABLE; }
    bool HasStrings() const { return !OwnerDraw() || (Style() & LBS_HASSTRINGS); }
    bool Multi() const { return Style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
    int Count() const { return static_cast<int>(m_items.size()); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }

    // ---- Items (ListBoxItems.cpp) ----
    // The fixed item height: the font's, or what WM_MEASUREITEM answers for
    // an owner-drawn list.
    int FixedHeight();
    int HeightOf(int i) { return Variable() && Valid(i) ? m_items[static_cast<size_t>(i)].height : FixedHeight(); }
    int InsertAt(int index, Item item);
    int SortedPosition(const std::string &text) const;
    void Delete(int i);
    int Find(int startAfter, const std::string &text, bool exact) const;

    // ---- Layout (ListBoxLayout.cpp) ----
    // Item rectangle relative to the client area (items above the top have negative tops).
    QRect RectOf(int i);
    // The item at client y; `outside` when y is past the items.
    int ItemAt(int y, bool &outside);
    int VisibleRows(int from);
    // The highest top index that still fills the client area.
    int MaxTop();
    void UpdateScroll();
    void SetTop(int top);
    void EnsureVisible(int i);

    // ---- Selection (ListBoxSelection.cpp) ----
    void SelectOnly(int i);
    void SelectRange(int a, int b, bool on);
    void NotifySel();
    // A click on item i with the key state of the mouse message.
    void ClickItem(int i, UINT keys);
    void MoveKey(UINT vk);

    std::vector<Item> m_items;
    int m_cur = -1;
    int m_caret = -1;
    int m_anchor = -1;
    int m_top = 0;
    int m_fixedHeight = -1;
    int m_extent = 0;
};

// The model of a live list box window, or null.
ListBoxModel *ListBoxOf(HWND hwnd);

}  // namespace platform::lb
