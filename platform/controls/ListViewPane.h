// The list view's state and the layout its logic asks of the window that
// shows it.
//
// The pane keeps the items, the columns' formats, the colours, the image
// lists and the scroll offsets; the widget that shows the list (controls/widgets/ListView)
// or a skinned one derives from it and answers the geometry from its own
// size, font and header. Column widths live in the header window, as the
// system's code expects when it resizes a header item.
#pragma once

#include <QRect>
#include <QSize>

#include <vector>

#include "controls/ListItem.h"
#include "win32/CommCtrl.h"
#include "win32/WinTypes.h"

namespace platform::lv {

class ListViewPane {
public:
    virtual ~ListViewPane() = default;

    virtual HWND Hwnd() const = 0;
    virtual DWORD Style() const = 0;
    DWORD View() const { return Style() & LVS_TYPEMASK; }
    bool Report() const { return View() == LVS_REPORT; }
    int Count() const { return static_cast<int>(items.size()); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }
    int ColumnCount() const { return static_cast<int>(columns.size()); }

    // ---- Model ----
    std::vector<Item> items;
    std::vector<Column> columns;
    HWND header = nullptr;
    DWORD exStyle = 0;
    COLORREF bkColor = 0;
    COLORREF textColor = 0;
    COLORREF textBkColor = 0;
    HIMAGELIST normalImages = nullptr;
    HIMAGELIST smallImages = nullptr;
    HIMAGELIST stateImages = nullptr;
    int selectionMark = -1;
    int hotItem = -1;
    int listColumnWidth = 0;  // LVS_LIST column width (0: from the texts)
    int scrollX = 0;
    int scrollY = 0;  // pixels; in report view always a whole number of rows

    // ---- Geometry (client coordinates) ----
    // The pane's client width.
    virtual int Width() const = 0;
    // The area below the header, left of the scroll bars.
    virtual QRect ItemArea() const = 0;
    virtual int RowHeight() const = 0;
    // Column c's width from the header (report view).
    virtual int ColumnWidth(int c) const = 0;
    // The item's bounds (LVIR_BOUNDS) in client coordinates.
    virtual QRect ItemRect(int i) const = 0;
    // A report cell (sub-item) rectangle; column 0's runs over the whole
    // item for LVIR_BOUNDS, as the system's controls report it.
    virtual QRect SubItemRect(int i, int sub) const = 0;
    // The item and sub-item at a client point, -1 when none.
    virtual int ItemAt(QPoint p, int *sub = nullptr) const = 0;
    virtual int TopIndex() const = 0;
    virtual int CountPerPage() const = 0;
    // Content size, for the scroll bars.
    virtual QSize ContentSize() const = 0;

    // ---- Scrolling and showing ----
    virtual void ScrollBy(int dx, int dy) = 0;
    virtual void ScrollTo(int x, int y) = 0;
    virtual void EnsureVisible(int i, bool partialOk) = 0;
    virtual void Relayout() = 0;  // scroll bars, header position, repaint
    // Forgets cached metrics (font or image list changed).
    virtual void MetricsChanged() = 0;
    // An item's text changed: the cell width of the non-report views follows it.
    virtual void TextsChanged() = 0;
    virtual void Repaint() = 0;
    // A click focuses the list when it is shown.
    virtual void TakeClickFocus() = 0;
};

// The pane of a live list window, or null.
ListViewPane *PaneOf(HWND hwnd);

}  // namespace platform::lv
