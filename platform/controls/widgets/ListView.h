// Internal to the platform layer: the list view's widget.
//
// The widget is the list's pane (controls/ListViewPane: the items, columns,
// colours and scroll offsets) and lays out the four views. Everything is
// drawn through a GDI memory DC with the custom-draw notifications
// (NM_CUSTOMDRAW with NMLVCUSTOMDRAW) sent to the parent at each stage, so
// the parent's colours, fonts and own drawing land in the picture. Only the
// visible rows are visited, so a list of thousands of users paints as fast
// as a short one.
#pragma once

#include <QWidget>

#include <string>

#include "controls/ListViewPane.h"
#include "win32/CommCtrl.h"
#include "win32/WinTypes.h"

class QScrollBar;

namespace platform::lv {

class ListView : public QWidget, public ListViewPane {
public:
    ListView(QWidget *parent, DWORD style);
    ~ListView() override;

    HWND Hwnd() const override;
    DWORD Style() const override;

    // ---- Geometry (client coordinates) ----
    int Width() const override { return width(); }
    QRect ItemArea() const override;
    int RowHeight() const override;
    int HeaderHeight() const;
    // Column c's left edge and width from the header (report view), before scrolling.
    int ColumnLeft(int c) const;
    int ColumnWidth(int c) const override;
    int TotalColumnWidth() const;
    QRect ItemRect(int i) const override;
    QRect SubItemRect(int i, int sub) const override;
    int ItemAt(QPoint p, int *sub = nullptr) const override;
    int TopIndex() const override;
    int CountPerPage() const override;
    QSize ContentSize() const override;

    // ---- Scrolling and showing ----
    void ScrollBy(int dx, int dy) override;
    void ScrollTo(int x, int y) override;
    void EnsureVisible(int i, bool partialOk) override;
    void Relayout() override;
    void MetricsChanged() override;
    void TextsChanged() override;
    void Repaint() override { update(); }
    void TakeClickFocus() override;

    // Scroll bar input turned into WM_VSCROLL / WM_HSCROLL to the window.
    void OnBarAction(bool vertical, int action);
    QScrollBar *vbar = nullptr;
    QScrollBar *hbar = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int CellWidth() const;  // icon and small-icon views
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
