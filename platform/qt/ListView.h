// Internal to the platform layer: the list view's widget and model.
//
// The widget keeps the items, the columns' formats, the colours, the image
// lists, the view style and the scroll offsets; column widths live in the
// header window (the list asks it), as the system's code expects when it
// resizes a header item. Everything is drawn through a GDI memory DC with the
// custom-draw notifications (NM_CUSTOMDRAW with NMLVCUSTOMDRAW) sent to the
// parent at each stage, so the parent's colours, fonts and own drawing land
// in the picture. Only the visible rows are visited, so a list of thousands
// of users paints as fast as a short one.
#pragma once

#include <QWidget>

#include <string>
#include <vector>

#include "win32/CommCtrl.h"
#include "win32/WinTypes.h"

class QScrollBar;

namespace platform::lv {

struct SubItem {
    std::string text;  // GBK
    int image = -1;
};

struct Item {
    std::vector<SubItem> subs;  // [0] is the item itself; grows as sub-items are set
    LPARAM data = 0;
    UINT state = 0;             // LVIS_*
    int indent = 0;

    SubItem &Sub(int i)
    {
        if (static_cast<int>(subs.size()) <= i)
            subs.resize(static_cast<size_t>(i) + 1);
        return subs[static_cast<size_t>(i)];
    }
    const SubItem *SubOrNull(int i) const
    {
        return i >= 0 && i < static_cast<int>(subs.size()) ? &subs[static_cast<size_t>(i)] : nullptr;
    }
};

struct Column {
    int fmt = LVCFMT_LEFT;
    int subItem = 0;
    int image = -1;
};

class ListView : public QWidget {
public:
    ListView(QWidget *parent, DWORD style);
    ~ListView() override;

    HWND Hwnd() const;
    DWORD Style() const;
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
    COLORREF bkColor;
    COLORREF textColor;
    COLORREF textBkColor;
    HIMAGELIST normalImages = nullptr;
    HIMAGELIST smallImages = nullptr;
    HIMAGELIST stateImages = nullptr;
    int selectionMark = -1;
    int hotItem = -1;
    int listColumnWidth = 0;  // LVS_LIST column width (0: from the texts)

    // ---- Geometry (client coordinates) ----
    // The area below the header, left of the scroll bars.
    QRect ItemArea() const;
    int RowHeight() const;
    int HeaderHeight() const;
    // Column c's left edge and width from the header (report view), before scrolling.
    int ColumnLeft(int c) const;
    int ColumnWidth(int c) const;
    int TotalColumnWidth() const;
    // The item's bounds (LVIR_BOUNDS) in client coordinates.
    QRect ItemRect(int i) const;
    // A report cell (sub-item) rectangle; column 0's runs over the whole
    // item for LVIR_BOUNDS, as the system's controls report it.
    QRect SubItemRect(int i, int sub) const;
    // The item and sub-item at a client point, -1 when none.
    int ItemAt(QPoint p, int *sub = nullptr) const;
    int TopIndex() const;
    int CountPerPage() const;
    // Content size, for the scroll bars.
    QSize ContentSize() const;

    // ---- Scrolling ----
    int scrollX = 0;
    int scrollY = 0;  // pixels; in report view always a whole number of rows
    void ScrollBy(int dx, int dy);
    void ScrollTo(int x, int y);
    void EnsureVisible(int i, bool partialOk);
    void Relayout();  // scroll bars, header position, repaint

    // Forgets cached metrics (font or image list changed).
    void MetricsChanged();
    // An item's text changed: the cell width of the non-report views follows it.
    void TextsChanged();

    // Scroll bar input turned into WM_VSCROLL / WM_HSCROLL to the window.
    void OnBarAction(bool vertical, int action);
    QScrollBar *vbar = nullptr;
    QScrollBar *hbar = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int CellWidth() const;   // icon and small-icon views
    int CellHeight() const;
    int CellsPerRow() const;
    int ListRowsPerColumn() const;
    int TextWidth(const std::string &gbk) const;
    void DrawAll(HDC dc, const QRect &clip);
    void DrawReportItem(HDC dc, int i, UINT itemResult, NMLVCUSTOMDRAW &cd);
    void DrawIconItem(HDC dc, int i, const QRect &r, NMLVCUSTOMDRAW &cd);
    LRESULT SendCustomDraw(NMLVCUSTOMDRAW &cd);

    DWORD m_lastView = 0xFFFFFFFFu;
    mutable int m_cellWidth = -1;  // icon, small-icon and list views: from the widest text
    mutable int m_rowHeight = 0;
    mutable int m_textHeight = 0;
    HBITMAP m_buffer = nullptr;
    QSize m_bufferSize;
};

// The widget of a live list window, or null.
ListView *ListOf(HWND hwnd);

}  // namespace platform::lv
