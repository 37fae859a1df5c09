// The tree view's state: its items and their handles, the open rows, the
// metrics and scroll position, and the steps that notify the parent
// (selection, opening, deletion).
//
// Handles are never reused, so a stale HTREEITEM finds nothing. A
// notification may destroy the tree and its state: Alive() reads no member,
// and every step that notifies asks it before it goes on.
#pragma once

#include <QRect>
#include <QSize>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "controls/ScrollBarPair.h"
#include "win32/CommCtrl.h"
#include "win32/WinTypes.h"

namespace platform::tv {

using Id = ULONG_PTR;

inline HTREEITEM HandleOf(Id id) { return reinterpret_cast<HTREEITEM>(id); }
inline Id IdOf(HTREEITEM h) { return reinterpret_cast<Id>(h); }
// Null and TVI_ROOT both name the invisible root above the top-level items.
inline bool IsRootName(HTREEITEM h) { return h == nullptr || h == TVI_ROOT; }

struct TreeState {
    struct Node {
        Id parent = 0;  // 0: a top-level item
        std::vector<Id> kids;
        std::string text;  // GBK
        int image = 0;
        int selImage = 0;
        LPARAM data = 0;
        UINT state = 0;
        int children = 0;        // TVIF_CHILDREN: non-zero shows a button without children
        mutable int width = -1;  // label text width, measured on first use
    };

    HWND hwnd = nullptr;
    std::unordered_map<Id, Node> nodes;
    std::vector<Id> roots;
    Id nextId = 1;  // handles are never reused
    Id caret = 0;
    Id drop = 0;
    HIMAGELIST normal = nullptr;
    HIMAGELIST stateImages = nullptr;
    COLORREF bk = static_cast<COLORREF>(-1);
    COLORREF text = static_cast<COLORREF>(-1);
    COLORREF line = static_cast<COLORREF>(CLR_DEFAULT);
    int itemHeight = 0;  // 0: from the font and the images
    int indent = 19;
    int top = 0;                          // first row shown
    int scrollX = 0;                      // pixels
    std::unique_ptr<ScrollBarPair> bars;  // null for a window without a widget

    // Rows: the items whose ancestors are all open, in display order.
    mutable bool rowsDirty = true;
    mutable std::vector<Id> rows;
    mutable std::vector<int> levels;
    mutable std::unordered_map<Id, int> rowOf;
    mutable int textHeight = 0;  // of the font, measured on first use

    // ---- Life (TreeScrollBars.cpp) ----
    // The states of live trees.
    static std::unordered_set<const TreeState *> &Live();
    bool Alive() const { return Live().count(this) != 0; }
    // Starts afresh for a new window: a live state with its own scroll bars.
    void Attach(HWND window);
    // The window goes: the state is no longer live and holds no items.
    void Detach();

    // ---- Items (TreeItems.cpp) ----
    Node *Find(HTREEITEM h);
    Node *Find(Id id) { return id ? Find(HandleOf(id)) : nullptr; }
    std::vector<Id> &Kids(Id parent) { return parent ? nodes[parent].kids : roots; }
    bool HasChildren(const Node &n) const { return !n.kids.empty() || n.children != 0; }
    bool Expanded(const Node &n) const { return n.state & TVIS_EXPANDED; }
    void Dirty() { rowsDirty = true; }
    const std::vector<Id> &Rows() const;
    int RowOf(Id id) const;
    int Level(Id id) const;
    // Opens every ancestor of the item, without notifications.
    void OpenAncestors(Id id);
    HTREEITEM Insert(const TVINSERTSTRUCT &ins);
    // The item and its subtree, children first.
    void Collect(Id id, std::vector<Id> &out);
    // Tells the parent of each collected item (TVN_DELETEITEM) and drops it;
    // false when a notification destroyed the tree.
    bool EraseNotifying(const std::vector<Id> &doomed);
    bool Delete(Id id);
    void DeleteAll(bool notify);
    // The next or previous visible item (GetNextItem's visible codes).
    Id Visible(Id from, int step) const;
    HTREEITEM Next(HTREEITEM h, UINT code);
    bool GetItem(TVITEM &item);
    bool SetItem(const TVITEM &item);

    // ---- Selection and opening (TreeSelection.cpp) ----
    // Moves the caret (the selected item) to `id` (0: none).
    bool SelectCaret(Id id, UINT action);
    bool Expand(Id id, UINT code, bool byUser);
    // Marks `id` (0: none) as the drop target.
    void SetDropTarget(Id id);

    // ---- Sorting (TreeSort.cpp) ----
    void Sort(Id parent, bool recurse, PFNTVCOMPARE compare, LPARAM value);

    // ---- Metrics, layout and hit tests (TreeLayout.cpp) ----
    struct Layout {
        QRect row;     // the whole row
        int itemLeft;  // where the icon (or the label) starts
        int iconWidth;
        QRect label;
    };
    DWORD Style() const;
    HFONT Font() const;
    int TextHeight() const;
    // The font changed: measure again.
    void FontChanged();
    int LabelWidth(const Node &n) const;
    QSize IconSize() const;
    int DefaultItemHeight() const { return std::max(TextHeight() + 4, IconSize().height() + 2); }
    int ItemHeight() const { return itemHeight > 0 ? itemHeight : DefaultItemHeight(); }
    int TextWidth(const std::string &gbk, bool bold) const;
    // One column of indent for the top-level items' lines and buttons.
    int RootColumn() const;
    Layout LayoutOf(int row) const;
    int ContentWidth() const;
    HTREEITEM HitTest(POINT pt, UINT *flags) const;

    // ---- Scrolling (TreeScrollBars.cpp) ----
    // The area the rows use: the client area left of and above the bars.
    QRect Area() const;
    int Page() const { return std::max(1, Area().height() / std::max(1, ItemHeight())); }
    int MaxTop() const { return std::max(0, static_cast<int>(Rows().size()) - Page()); }
    void Relayout();
    void Changed()
    {
        Dirty();
        Relayout();
    }
    void EnsureRowVisible(int row);

    // ---- Notifications (TreeNotify.cpp) ----
    LRESULT Notify(UINT code, NMHDR &hdr) const;
    // The item as a notification describes it (nothing for 0 or a stale id).
    void Describe(Id id, TVITEM &item);

    // ---- Drawing (TreePaint.cpp) ----
    LRESULT CustomDraw(NMTVCUSTOMDRAW &cd) const { return Notify(NM_CUSTOMDRAW, cd.nmcd.hdr); }
    void Paint(HDC dc);
    void DrawLines(HDC dc, int row, const Layout &l, COLORREF color);
    void DrawButton(HDC dc, int cx, int cy, bool open);
};

}  // namespace platform::tv
