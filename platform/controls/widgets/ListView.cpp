// The list view's widget: layout of the four views, scroll bars, and the
// drawing through a GDI memory DC with the custom-draw stages.
#include "controls/widgets/ListView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "gdi/GdiObjects.h"
#include "controls/MeasureDC.h"
#include "controls/widgets/CtlCommon.h"
#include "window/WindowRecord.h"
#include "window/WindowSurface.h"
#include "win32/Gdi.h"

namespace platform::lv {

namespace {

COLORREF Resolve(COLORREF c, int sysIndex)
{
    // CLR_DEFAULT is looked up at the time of use, so it follows the system colours. CLR_NONE
    // passes through unchanged, and callers test for it before they create a brush.
    return c == static_cast<COLORREF>(CLR_DEFAULT) ? ::GetSysColor(sysIndex) : c;
}

HFONT ListFont(HWND hwnd)
{
    HFONT font = hwnd ? ctl::FontHandleOf(hwnd) : nullptr;
    // Measuring and drawing both take their font from here, so the measured sizes match the drawn
    // text.
    return font ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

QSize IconSize(HIMAGELIST list)
{
    int cx = 0;
    int cy = 0;
    if (list && ImageList_GetIconSize(list, &cx, &cy))
        return QSize(cx, cy);
    // A missing image list counts as 0 by 0, which lets the layout sums run without a special
    // case.
    return QSize(0, 0);
}

// A RECT's right and bottom lie one past the last pixel, so they are built from width and height
// and not from QRect's right() and bottom().
RECT ToRect(const QRect &r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

// Besides finding the list, this is the test used after a message to the parent: it no longer
// returns the list once the window is gone.
ListView *ListOf(HWND hwnd) { return dynamic_cast<ListView *>(WidgetOf(hwnd)); }
ListViewPane *PaneOf(HWND hwnd) { return ListOf(hwnd); }

ListView::ListView(QWidget *parent, DWORD style) : QWidget(parent)
{
    (void)style;
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    bkColor = ::GetSysColor(COLOR_WINDOW);
    textColor = ::GetSysColor(COLOR_WINDOWTEXT);
    textBkColor = ::GetSysColor(COLOR_WINDOW);
    vbar = new QScrollBar(Qt::Vertical, this);
    hbar = new QScrollBar(Qt::Horizontal, this);
    // The bars are hidden explicitly, since ItemArea asks isHidden(); isVisible() would also be
    // false just because the list itself is not shown yet.
    vbar->hide();
    hbar->hide();
    // A click on a bar leaves the keyboard focus where it is.
    vbar->setFocusPolicy(Qt::NoFocus);
    hbar->setFocusPolicy(Qt::NoFocus);
    // actionTriggered reports the user's actions on the bar. The setValue calls in Relayout do not
    // emit it, so laying out does not send scroll messages.
    QObject::connect(vbar, &QAbstractSlider::actionTriggered, this, [this](int a) { OnBarAction(true, a); });
    QObject::connect(hbar, &QAbstractSlider::actionTriggered, this, [this](int a) { OnBarAction(false, a); });
}

ListView::~ListView()
{
    // The list owns the back buffer, a GDI bitmap that paintEvent creates and replaces.
    if (m_buffer)
        ::DeleteObject(m_buffer);
}

HWND ListView::Hwnd() const { return ctl::HandleOf(this); }
DWORD ListView::Style() const
{
    HWND h = Hwnd();
    return h ? ctl::StyleOf(h) : 0;
}

// ---- Metrics ---------------------------------------------------------------

void ListView::TextsChanged()
{
    // In report view the columns take their widths from the header, so new text moves nothing. The
    // other views size their cells by the widest text.
    if (!Report())
        Relayout();
}

void ListView::MetricsChanged()
{
    // Zero marks both heights as unknown and RowHeight measures them again. Relayout resets only
    // the cell width, so a new font or image list needs this reset first.
    m_rowHeight = 0;
    m_textHeight = 0;
    Relayout();
}

int ListView::TextWidth(const std::string &gbk) const
{
    ctl::MeasureDC m(ListFont(Hwnd()));
    SIZE size{};
    if (m.dc && !gbk.empty())
        ::GetTextExtentPoint32(m.dc, gbk.data(), static_cast<int>(gbk.size()), &size);
    return size.cx;
}

// The height is kept until MetricsChanged clears it. A row holds the text plus 4 pixels or the
// small icon plus 2, whichever is larger: text 13 and icon 16 give max(17, 18) = 18.
int ListView::RowHeight() const
{
    if (m_rowHeight > 0)
        return m_rowHeight;
    if (m_textHeight <= 0) {
        ctl::MeasureDC m(ListFont(Hwnd()));
        TEXTMETRIC tm{};
        if (m.dc && ::GetTextMetrics(m.dc, &tm))
            m_textHeight = tm.tmHeight;
        // If the font cannot be measured, 12 stands in, so a row has a usable height and the
        // result is not measured again at each call.
        if (m_textHeight <= 0)
            m_textHeight = 12;
    }
    const QSize icon = IconSize(smallImages);
    m_rowHeight = std::max(m_textHeight + 4, icon.height() + 2);
    return m_rowHeight;
}

int ListView::HeaderHeight() const
{
    // Outside report view, or with LVS_NOCOLUMNHEADER, the header takes no space, and ItemArea
    // starts at the top.
    if (!Report() || !header || (Style() & LVS_NOCOLUMNHEADER))
        return 0;
    QWidget *w = WidgetOf(header);
    return w && !w->isHidden() ? w->height() : 0;
}

QRect ListView::ItemArea() const
{
    // The bars count with their preferred size, since Relayout places them only after it has used
    // this area. A 200 by 150 list with a 20 pixel header and a 17 pixel vertical bar leaves 183
    // by 130, starting at y 20.
    const int vw = vbar->isHidden() ? 0 : vbar->sizeHint().width();
    const int hh = hbar->isHidden() ? 0 : hbar->sizeHint().height();
    const int top = HeaderHeight();
    return QRect(0, top, std::max(0, width() - vw), std::max(0, height() - top - hh));
}

int ListView::ColumnWidth(int c) const
{
    if (!header)
        return 0;
    HDITEM hi{};
    hi.mask = HDI_WIDTH;
    // The header control holds the widths; a column it does not know counts as 0 wide.
    if (!::SendMessage(header, HDM_GETITEM, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&hi)))
        return 0;
    return hi.cxy;
}

int ListView::ColumnLeft(int c) const
{
    // The sum covers the columns before c, so column 0 starts at 0 and passing the column count
    // gives the total width.
    int x = 0;
    for (int k = 0; k < c; ++k)
        x += ColumnWidth(k);
    return x;
}

int ListView::TotalColumnWidth() const { return ColumnLeft(ColumnCount()); }

int ListView::CellWidth() const
{
    if (View() == LVS_ICON) {
        const QSize icon = IconSize(normalImages);
        return std::max(75, icon.width() + 16);
    }
    if (View() == LVS_LIST && listColumnWidth > 0)
        return listColumnWidth;
    // A value of -1 means not measured yet. Measuring goes through all items, so the result is
    // kept until Relayout clears it.
    if (m_cellWidth >= 0)
        return m_cellWidth;
    int widest = 0;
    ctl::MeasureDC m(ListFont(Hwnd()));
    for (const Item &it : items) {
        // An item without a first text, or a failed DC, adds nothing to the widest text.
        if (it.subs.empty() || !m.dc)
            continue;
        SIZE size{};
        ::GetTextExtentPoint32(m.dc, it.subs[0].text.data(), static_cast<int>(it.subs[0].text.size()), &size);
        widest = std::max<int>(widest, size.cx);
    }
    const int iconW = IconSize(smallImages).width();
    // With 16 pixel icons and a widest text of 50 this gives 16 + 4 + 50 + 8 = 78; without icons 2
    // + 50 + 8 = 60. The result is at least 24.
    int w = iconW + (iconW ? 4 : 2) + widest + 8;
    // A small-icon cell is no wider than the item area, so this width depends on whether the
    // vertical bar is shown.
    if (View() == LVS_SMALLICON)
        w = std::min(w, std::max(1, ItemArea().width()));
    m_cellWidth = std::max(w, 24);
    return m_cellWidth;
}

int ListView::CellHeight() const
{
    if (View() == LVS_ICON) {
        const QSize icon = IconSize(normalImages);
        // Called only to fill m_textHeight, which may still be 0 here; the returned row height is
        // not used.
        RowHeight();
        // There is room for the icon, counted as at least 32 high, and two lines of text: icon 32
        // and text 13 give 32 + 26 + 12 = 70.
        return std::max(icon.height(), 32) + 2 * m_textHeight + 12;
    }
    return RowHeight();
}

// Both counts are at least 1, even for an empty area, because other methods divide by them.
int ListView::CellsPerRow() const { return std::max(1, ItemArea().width() / std::max(1, CellWidth())); }
int ListView::ListRowsPerColumn() const { return std::max(1, ItemArea().height() / std::max(1, RowHeight())); }

// Rectangles are in widget coordinates with the scroll offsets already taken off, so they can lie
// outside the item area. The index is not checked; callers do that.
QRect ListView::ItemRect(int i) const
{
    const QRect area = ItemArea();
    switch (View()) {
    case LVS_REPORT:
        return QRect(area.left() - scrollX, area.top() + i * RowHeight() - scrollY, TotalColumnWidth(), RowHeight());
    case LVS_LIST: {
        // List view fills downwards first: with 10 rows per column, item 23 is in column 2, row 3.
        // It scrolls sideways only, so scrollY plays no part.
        const int per = ListRowsPerColumn();
        const int w = CellWidth();
        return QRect(area.left() + (i / per) * w - scrollX, area.top() + (i % per) * RowHeight(), w, RowHeight());
    }
    default: {
        // The icon views fill rows first: with 4 cells per row, item 9 is in row 2, column 1.
        const int per = CellsPerRow();
        const int w = CellWidth();
        const int h = CellHeight();
        return QRect(area.left() + (i % per) * w - scrollX, area.top() + (i / per) * h - scrollY, w, h);
    }
    }
}

QRect ListView::SubItemRect(int i, int sub) const
{
    const QRect row = ItemRect(i);
    // In report view, column 0 gives the first cell and not the whole row as ItemRect does. Other
    // views have no columns, so the whole item is returned.
    if (!Report() || sub <= 0)
        return sub <= 0 && Report() ? QRect(row.left(), row.top(), ColumnWidth(0), row.height()) : row;
    return QRect(row.left() + ColumnLeft(sub), row.top(), ColumnWidth(sub), row.height());
}

int ListView::ItemAt(QPoint p, int *sub) const
{
    if (sub)
        *sub = -1;
    const QRect area = ItemArea();
    if (!area.contains(p) || items.empty())
        return -1;
    if (Report()) {
        // The row comes from the scrolled position without a search: area top 20, scrollY 36, row
        // height 18 and y 30 give 46 / 18 = 2.
        const int row = (p.y() - area.top() + scrollY) / std::max(1, RowHeight());
        if (!Valid(row))
            return -1;
        const int x = p.x() - area.left() + scrollX;
        int left = 0;
        int col = -1;
        for (int c = 0; c < ColumnCount(); ++c) {
            const int w = ColumnWidth(c);
            if (x >= left && x < left + w) {
                col = c;
                break;
            }
            left += w;
        }
        if (col < 0)
            return -1;
        // The column is stored before the full-row test, so a click on another column reports it
        // through sub even though the result is -1.
        if (sub)
            *sub = col;
        // Without full-row select only the first column is the item.
        if (col != 0 && !(exStyle & LVS_EX_FULLROWSELECT))
            return -1;
        return row;
    }
    // The other views have no direct formula here; the first item whose whole cell contains the
    // point wins, blank parts of the cell included.
    for (int i = 0; i < Count(); ++i) {
        if (ItemRect(i).contains(p)) {
            if (sub)
                *sub = 0;
            return i;
        }
    }
    return -1;
}

int ListView::TopIndex() const
{
    // The minimum keeps the index on an existing item; an empty list gives 0.
    if (Report())
        return std::min(scrollY / std::max(1, RowHeight()), std::max(0, Count() - 1));
    if (View() == LVS_LIST)
        return std::min((scrollX / std::max(1, CellWidth())) * ListRowsPerColumn(), std::max(0, Count() - 1));
    return std::min((scrollY / std::max(1, CellHeight())) * CellsPerRow(), std::max(0, Count() - 1));
}

int ListView::CountPerPage() const
{
    const QRect area = ItemArea();
    // Only whole rows count here, so an area lower than one row gives 0. The icon views return the
    // number of items.
    if (Report())
        return std::max(0, area.height() / std::max(1, RowHeight()));
    if (View() == LVS_LIST)
        return ListRowsPerColumn() * std::max(1, area.width() / std::max(1, CellWidth()));
    return Count();
}

QSize ListView::ContentSize() const
{
    switch (View()) {
    case LVS_REPORT: return QSize(TotalColumnWidth(), Count() * RowHeight());
    case LVS_LIST: {
        const int per = ListRowsPerColumn();
        // Rounded up, so a partly filled column counts: 23 items at 10 per column give 32 / 10 =
        // 3.
        const int cols = (Count() + per - 1) / per;
        // The height is that of the item area, since list view has nothing to scroll vertically.
        // The icon views do the same with the width.
        return QSize(cols * CellWidth(), ItemArea().height());
    }
    default: {
        const int per = CellsPerRow();
        const int rows = (Count() + per - 1) / per;
        return QSize(ItemArea().width(), rows * CellHeight());
    }
    }
}

// ---- Scrolling ---------------------------------------------------------------

void ListView::ScrollTo(int x, int y)
{
    const QRect area = ItemArea();
    const QSize content = ContentSize();
    const int maxX = std::max(0, content.width() - area.width());
    int maxY = std::max(0, content.height() - area.height());
    if (Report()) {
        // Whole rows: the last row may be cut at the bottom, never the top one.
        const int rh = std::max(1, RowHeight());
        const int perPage = std::max(1, area.height() / rh);
        // The last offset puts the final full page at the top: 100 rows, 10 per page and 18 pixels
        // each give 90 * 18 = 1620. Relayout clamps with the same formula, and the two must stay
        // alike or it would move the offset again.
        maxY = std::max(0, Count() - perPage) * rh;
        // Rounding down to a whole row: y 40 with rows of 18 becomes 36.
        y = (std::clamp(y, 0, maxY) / rh) * rh;
    } else if (View() == LVS_LIST) {
        const int cw = std::max(1, CellWidth());
        // The extra cw - 1 lets the end be reached. With maxX 130 and columns of 100, a request
        // for 230 is clamped to 229, rounded to 200 and cut to 130 below; without it 130 would
        // round down to 100.
        x = (std::clamp(x, 0, maxX + cw - 1) / cw) * cw;
        y = 0;
    }
    x = std::clamp(x, 0, maxX);
    y = std::clamp(y, 0, maxY);
    // An unchanged position ends here, which saves a layout and a repaint.
    if (x == scrollX && y == scrollY)
        return;
    scrollX = x;
    scrollY = y;
    Relayout();
}

void ListView::ScrollBy(int dx, int dy) { ScrollTo(scrollX + dx, scrollY + dy); }

void ListView::TakeClickFocus()
{
    if (isVisible())
        setFocus(Qt::MouseFocusReason);
}

// The list scrolls by the least that shows the item. An item before the area is brought to its
// start; one past the far end is moved in, unless partialOk accepts that its beginning is visible.
void ListView::EnsureVisible(int i, bool partialOk)
{
    if (!Valid(i))
        return;
    const QRect area = ItemArea();
    const QRect r = ItemRect(i);
    int dx = 0;
    int dy = 0;
    // List view scrolls only sideways and the others only vertically, so one axis is enough.
    if (View() == LVS_LIST) {
        if (r.left() < area.left())
            dx = r.left() - area.left();
        else if (r.right() >= area.right() && !(partialOk && r.left() < area.right()))
            dx = r.right() - area.right() + 1;
    } else {
        if (r.top() < area.top())
            dy = r.top() - area.top();
        else if (r.bottom() >= area.bottom() && !(partialOk && r.top() < area.bottom())) {
            dy = r.bottom() - area.bottom() + 1;
            if (Report()) {
                const int rh = std::max(1, RowHeight());
                // Rounded up to whole rows because ScrollTo rounds down: a row cut by 5 pixels
                // needs 18 with rows of 18, while 5 would be rounded back to no movement.
                dy = ((dy + rh - 1) / rh) * rh;
            }
        }
    }
    if (dx || dy)
        ScrollBy(dx, dy);
}

// Everything that depends on size, style or content is settled here in a fixed order: header
// height, need for bars, scroll offsets, bar values and finally the header's sideways position.
// Later steps read the item area that the earlier ones fix.
void ListView::Relayout()
{
    // Remembered so that paintEvent notices a view changed through the window style alone.
    m_lastView = View();
    m_cellWidth = -1;
    const DWORD style = Style();
    const bool noScroll = style & LVS_NOSCROLL;
    // Header first: its height decides the item area.
    if (header) {
        QWidget *hw = WidgetOf(header);
        const bool show = Report() && !(style & LVS_NOCOLUMNHEADER);
        if (hw) {
            if (show) {
                // The header answers HDM_LAYOUT by filling in pos. Only its height is used; the
                // horizontal place is set at the end, when scrollX is final.
                RECT rc{0, 0, width(), height()};
                WINDOWPOS pos{};
                HDLAYOUT layout{&rc, &pos};
                ::SendMessage(header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
                hw->setGeometry(hw->x(), 0, hw->width(), pos.cy);
                hw->setHidden(false);
            } else {
                hw->setHidden(true);
            }
        }
    }
    // Bars: each one's need depends on the other's presence.
    bool needV = false;
    bool needH = false;
    // The first pass measures without bars, the second with those the first found necessary. If
    // the rows overflow, the vertical bar narrows the area, and columns that just fitted may now
    // need the horizontal bar. With LVS_NOSCROLL the loop is skipped and both bars stay hidden.
    for (int pass = 0; pass < 2 && !noScroll; ++pass) {
        vbar->setVisible(needV);
        hbar->setVisible(needH);
        m_cellWidth = -1;
        const QRect area = ItemArea();
        const QSize content = ContentSize();
        // List view has no vertical bar and the icon views no horizontal one, matching the
        // directions in which ItemRect lets them grow.
        needV = View() != LVS_LIST && content.height() > area.height();
        needH = View() != LVS_ICON && View() != LVS_SMALLICON && content.width() > area.width();
    }
    vbar->setVisible(needV);
    hbar->setVisible(needH);
    // The final bars may have changed the item area, and with it the small-icon cell width
    // measured in the last pass.
    m_cellWidth = -1;
    const int vw = vbar->sizeHint().width();
    const int hh = hbar->sizeHint().height();
    // The vertical bar runs beside the header too, as a window's own bar would.
    if (needV)
        vbar->setGeometry(width() - vw, 0, vw, std::max(0, height() - (needH ? hh : 0)));
    if (needH)
        hbar->setGeometry(0, height() - hh, std::max(0, width() - (needV ? vw : 0)), hh);

    // Keep the offsets inside the new content.
    {
        const QRect area = ItemArea();
        const QSize content = ContentSize();
        int maxX = std::max(0, content.width() - area.width());
        int maxY = std::max(0, content.height() - area.height());
        if (Report()) {
            const int rh = std::max(1, RowHeight());
            maxY = std::max(0, Count() - std::max(1, area.height() / rh)) * rh;
        }
        // After items were removed or the list grew, the old offsets can lie past the end and
        // would show empty space.
        scrollX = std::clamp(scrollX, 0, maxX);
        scrollY = std::clamp(scrollY, 0, maxY);
        // Both bars' signals stay blocked to the end of this block, so range and value changes
        // made here are not reported as scrolling.
        const QSignalBlocker bv(vbar);
        const QSignalBlocker bh(hbar);
        if (Report()) {
            // In report view the vertical bar counts rows, not pixels: a maxY of 1620 with rows of
            // 18 gives a range of 0 to 90. OnBarAction converts in the same way.
            const int rh = std::max(1, RowHeight());
            vbar->setRange(0, maxY / rh);
            vbar->setPageStep(std::max(1, area.height() / rh));
            vbar->setSingleStep(1);
            vbar->setValue(scrollY / rh);
        } else {
            vbar->setRange(0, maxY);
            vbar->setPageStep(std::max(1, area.height()));
            vbar->setSingleStep(std::max(1, CellHeight()));
            vbar->setValue(scrollY);
        }
        hbar->setRange(0, maxX);
        hbar->setPageStep(std::max(1, area.width()));
        hbar->setSingleStep(View() == LVS_LIST ? std::max(1, CellWidth()) : 16);
        hbar->setValue(scrollX);
    }
    // The header scrolls with the columns: it starts left of the client
    // area by the horizontal offset and ends at the item area's right edge.
    if (header && Report()) {
        if (QWidget *hw = WidgetOf(header))
            hw->setGeometry(-scrollX, 0, ItemArea().width() + scrollX, hw->height());
    }
    update();
}

// The bar does not scroll the list directly. The action is sent to the list's own window as
// WM_VSCROLL or WM_HSCROLL, and afterwards the bar is set to where the list really is.
void ListView::OnBarAction(bool vertical, int action)
{
    HWND hwnd = Hwnd();
    QScrollBar *bar = vertical ? vbar : hbar;
    const int code = ctl::ScrollCodeOfAction(action);
    // Actions that have no scroll code are dropped, as is anything before the window has a handle.
    if (code < 0 || !hwnd)
        return;
    // During actionTriggered Qt has already moved sliderPosition but not yet value, so only the
    // former holds the new place.
    const int pos = bar->sliderPosition();
    ::SendMessage(hwnd, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
    // The message may have destroyed the list, so this is checked before any member is used again.
    if (ListOf(hwnd) == this) {
        // If the message left the offsets alone, the slider goes back to its old place instead of
        // drifting away from the content.
        const int now = vertical ? (Report() ? scrollY / std::max(1, RowHeight()) : scrollY) : scrollX;
        bar->setSliderPosition(now);
    }
}

void ListView::resizeEvent(QResizeEvent *) { Relayout(); }

// ---- Drawing -------------------------------------------------------------------

LRESULT ListView::SendCustomDraw(NMLVCUSTOMDRAW &cd)
{
    HWND hwnd = Hwnd();
    HWND parent = hwnd ? ::GetParent(hwnd) : nullptr;
    // Without a parent nobody can answer, so the list draws everything itself.
    if (!parent)
        return CDRF_DODEFAULT;
    // The parent gets the caller's own structure, so colours it writes into cd are what the
    // drawing code reads afterwards.
    return ::SendMessage(parent, WM_NOTIFY, cd.nmcd.hdr.idFrom, reinterpret_cast<LPARAM>(&cd));
}

void ListView::paintEvent(QPaintEvent *event)
{
    HWND hwnd = Hwnd();
    QPainter painter(this);
    if (!hwnd) {
        painter.fillRect(rect(), ctl::ColorOf(bkColor));
        return;
    }
    if (View() != m_lastView) {
        // The view style changed (ModifyStyle): lay the items out again.
        m_lastView = View();
        Relayout();
    }
    const QSize size = this->size().expandedTo(QSize(1, 1));
    // The buffer is kept from one paint to the next and rebuilt only for a new size, which is at
    // least 1 by 1.
    if (!m_buffer || m_bufferSize != size) {
        if (m_buffer)
            ::DeleteObject(m_buffer);
        QImage blank(size, QImage::Format_RGB32);
        blank.fill(Qt::white);
        m_buffer = CreateBitmapFromImage(blank);
        m_bufferSize = size;
    }
    HDC dc = m_buffer ? ::CreateCompatibleDC(nullptr) : nullptr;
    if (!dc) {
        painter.fillRect(rect(), ctl::ColorOf(bkColor));
        return;
    }
    // The old objects are put back before the DC goes, as a bitmap still selected into a DC cannot
    // be deleted, and m_buffer must stay replaceable.
    HGDIOBJ oldBitmap = ::SelectObject(dc, m_buffer);
    HGDIOBJ oldFont = ::SelectObject(dc, ListFont(hwnd));
    DrawAll(dc, event->rect());
    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldBitmap);
    ::DeleteDC(dc);
    // Only the exposed rectangle is copied to the screen, the same one DrawAll used to choose the
    // items.
    if (QImage *image = ImageOf(m_buffer))
        painter.drawImage(event->rect(), *image, event->rect());
}

// Drawing follows the custom-draw stages: the parent is asked before the whole list, and its
// answer decides whether items are drawn, whether it is asked for each drawn item, and whether a
// final notification follows.
void ListView::DrawAll(HDC dc, const QRect &clip)
{
    HWND hwnd = Hwnd();
    const QRect area = ItemArea();
    const RECT client{0, 0, width(), height()};
    const COLORREF bk = Resolve(bkColor, COLOR_WINDOW);
    if (bk != static_cast<COLORREF>(CLR_NONE)) {
        HBRUSH brush = ::CreateSolidBrush(bk);
        ::FillRect(dc, &client, brush);
        ::DeleteObject(brush);
    }
    NMLVCUSTOMDRAW cd{};
    cd.nmcd.hdr.hwndFrom = hwnd;
    cd.nmcd.hdr.idFrom = static_cast<UINT_PTR>(ctl::IdOf(hwnd));
    cd.nmcd.hdr.code = NM_CUSTOMDRAW;
    cd.nmcd.hdc = dc;
    cd.nmcd.rc = client;
    cd.nmcd.dwDrawStage = CDDS_PREPAINT;
    const LRESULT whole = SendCustomDraw(cd);
    // The parent's handler can destroy the list. No member may be touched after that, so the test
    // is repeated after the notifications that more work follows.
    if (!ListOf(hwnd))
        return;
    if (!(whole & CDRF_SKIPDEFAULT)) {
        // Only the items that meet the item area and the paint rectangle.
        const int saved = ::SaveDC(dc);
        ::IntersectClipRect(dc, area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
        int first = 0;
        int last = Count() - 1;
        if (Report() && Count() > 0) {
            const int rh = std::max(1, RowHeight());
            // Report rows are computed, not searched. With area top 20, scrollY 36, rows of 18 and
            // a clip from 20 to 60, first is 36 / 18 = 2 and last is 76 / 18 = 4.
            first = std::max(0, (std::max(clip.top(), area.top()) - area.top() + scrollY) / rh);
            last = std::min(Count() - 1, (std::min(clip.bottom(), area.bottom()) - area.top() + scrollY) / rh);
        }
        // Count() is asked again on each turn, since a handler may have removed items since last
        // was computed.
        for (int i = first; i <= last && i < Count(); ++i) {
            const QRect r = ItemRect(i);
            if (!r.intersects(area) || !r.intersects(clip))
                continue;
            const Item &it = items[static_cast<size_t>(i)];
            cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
            cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(i);
            // Selection is reported whether or not the list has the focus, while the focus flag is
            // set only when it has.
            cd.nmcd.uItemState = ((it.state & LVIS_SELECTED) ? CDIS_SELECTED : 0) |
                                 ((it.state & LVIS_FOCUSED) && hasFocus() ? CDIS_FOCUS : 0) |
                                 (i == hotItem ? CDIS_HOT : 0) | (isEnabled() ? 0 : CDIS_DISABLED);
            cd.nmcd.lItemlParam = it.data;
            cd.nmcd.rc = ToRect(r);
            // The colours are set afresh for each item, so what the parent chose for one does not
            // carry over to the next.
            cd.clrText = Resolve(textColor, COLOR_WINDOWTEXT);
            cd.clrTextBk = Resolve(textBkColor, COLOR_WINDOW);
            cd.iSubItem = 0;
            // The parent may select its own font or pen into the DC; the RestoreDC at the end of
            // the turn undoes that for the next item.
            const int itemSaved = ::SaveDC(dc);
            LRESULT itemResult = CDRF_DODEFAULT;
            if (whole & CDRF_NOTIFYITEMDRAW) {
                itemResult = SendCustomDraw(cd);
                if (!ListOf(hwnd))
                    return;
            }
            if (!(itemResult & CDRF_SKIPDEFAULT)) {
                if (Report())
                    DrawReportItem(dc, i, static_cast<UINT>(itemResult), cd);
                else
                    DrawIconItem(dc, i, r, cd);
            }
            if (itemResult & CDRF_NOTIFYPOSTPAINT) {
                cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
                // DrawReportItem leaves the last cell's index and rectangle in cd, so both are set
                // back to the item before the closing notification.
                cd.iSubItem = 0;
                cd.nmcd.rc = ToRect(r);
                SendCustomDraw(cd);
                if (!ListOf(hwnd))
                    return;
            }
            ::RestoreDC(dc, itemSaved);
        }
        ::RestoreDC(dc, saved);
    }
    if (whole & CDRF_NOTIFYPOSTPAINT) {
        cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
        cd.nmcd.rc = client;
        SendCustomDraw(cd);
    }
}

void ListView::DrawReportItem(HDC dc, int i, UINT itemResult, NMLVCUSTOMDRAW &cd)
{
    HWND hwnd = Hwnd();
    const COLORREF defText = Resolve(textColor, COLOR_WINDOWTEXT);
    const COLORREF defBk = Resolve(textBkColor, COLOR_WINDOW);
    const bool fullRow = exStyle & LVS_EX_FULLROWSELECT;
    const bool focused = hasFocus();
    const QRect row = ItemRect(i);
    int left = row.left();
    const QSize icon = IconSize(smallImages);
    for (int c = 0; c < ColumnCount(); ++c) {
        const int w = ColumnWidth(c);
        const QRect cell(left, row.top(), w, row.height());
        left += w;
        if (w <= 0)
            continue;
        LRESULT subResult = CDRF_DODEFAULT;
        if (itemResult & CDRF_NOTIFYSUBITEMDRAW) {
            cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
            // All cells of a row share cd. Colours the parent sets for one cell therefore stay in
            // force for the following ones until it sets them again.
            cd.iSubItem = c;
            cd.nmcd.rc = ToRect(cell);
            subResult = SendCustomDraw(cd);
            // The handler may also have deleted items, so the index is tested again; the item
            // reference is taken only after this.
            if (!ListOf(hwnd) || !Valid(i))
                return;
        }
        if (!(subResult & CDRF_SKIPDEFAULT)) {
            const Item &it = items[static_cast<size_t>(i)];
            COLORREF text = cd.clrText;
            COLORREF back = cd.clrTextBk;
            // A selected row shows the highlight unless custom draw chose
            // its own colours for it.
            const bool chosen = text != defText || back != defBk;
            // The state is read from cd, so a parent that clears CDIS_SELECTED turns the highlight
            // off. Without full-row select only the first cell is marked.
            const bool selected = (cd.nmcd.uItemState & CDIS_SELECTED) && (fullRow || c == 0);
            // A list without the focus shows its selection in the button face colour, and only
            // with LVS_SHOWSELALWAYS.
            if (selected && !chosen && (focused || (Style() & LVS_SHOWSELALWAYS))) {
                back = ::GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
                text = ::GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
            }
            const RECT rc = ToRect(cell);
            if (back != static_cast<COLORREF>(CLR_NONE)) {
                HBRUSH brush = ::CreateSolidBrush(back);
                ::FillRect(dc, &rc, brush);
                ::DeleteObject(brush);
            }
            QRect content = cell.adjusted(c == 0 ? 2 : 6, 0, -2, 0);
            const SubItem *sub = it.SubOrNull(c);
            const int image = sub ? sub->image : -1;
            if (smallImages && image >= 0 && (c == 0 || (exStyle & LVS_EX_SUBITEMIMAGES))) {
                // The image is drawn at its full size, so it is clipped to the cell to keep it out
                // of the next column when this one is narrow.
                const int saved = ::SaveDC(dc);
                ::IntersectClipRect(dc, rc.left, rc.top, rc.right, rc.bottom);
                ImageList_Draw(smallImages, image, dc, content.left(), cell.top() + (cell.height() - icon.height()) / 2,
                               ILD_TRANSPARENT);
                ::RestoreDC(dc, saved);
                content.setLeft(content.left() + icon.width() + 2);
            } else if (c == 0 && smallImages) {
                // An item without an image still leaves the icon's space in the first column, so
                // that all texts there line up.
                content.setLeft(content.left() + icon.width() + 2);
            }
            if (sub && !sub->text.empty() && content.width() > 0) {
                ::SetTextColor(dc, text);
                ::SetBkMode(dc, TRANSPARENT);
                RECT tr = ToRect(content);
                UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
                const int fmt = c < ColumnCount() ? columns[static_cast<size_t>(c)].fmt : LVCFMT_LEFT;
                // The first column stays left-aligned whatever its format says; the others follow
                // their column.
                if (c > 0 && (fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT)
                    format |= DT_RIGHT;
                else if (c > 0 && (fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER)
                    format |= DT_CENTER;
                ::DrawText(dc, sub->text.data(), static_cast<int>(sub->text.size()), &tr, format);
            }
        }
        if (subResult & CDRF_NOTIFYPOSTPAINT) {
            cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT | CDDS_SUBITEM;
            cd.iSubItem = c;
            cd.nmcd.rc = ToRect(cell);
            SendCustomDraw(cd);
            if (!ListOf(hwnd) || !Valid(i))
                return;
        }
    }
    if (exStyle & LVS_EX_GRIDLINES) {
        HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
        HGDIOBJ old = ::SelectObject(dc, pen);
        ::MoveToEx(dc, row.left(), row.bottom(), nullptr);
        ::LineTo(dc, row.left() + row.width(), row.bottom());
        int x = row.left();
        for (int c = 0; c < ColumnCount(); ++c) {
            // The line runs on each column's last pixel. LineTo leaves out its end point, hence
            // bottom() + 1 to reach the row's last pixel.
            x += ColumnWidth(c);
            ::MoveToEx(dc, x - 1, row.top(), nullptr);
            ::LineTo(dc, x - 1, row.bottom() + 1);
        }
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
    }
    if ((items[static_cast<size_t>(i)].state & LVIS_FOCUSED) && focused) {
        const RECT fr = ToRect(fullRow ? row : QRect(row.left(), row.top(), ColumnWidth(0), row.height()));
        ::DrawFocusRect(dc, &fr);
    }
}

void ListView::DrawIconItem(HDC dc, int i, const QRect &r, NMLVCUSTOMDRAW &cd)
{
    const Item &it = items[static_cast<size_t>(i)];
    const SubItem *sub = it.SubOrNull(0);
    const bool big = View() == LVS_ICON;
    HIMAGELIST list = big ? normalImages : smallImages;
    const QSize icon = IconSize(list);
    const bool focused = hasFocus();
    COLORREF text = cd.clrText;
    COLORREF back = cd.clrTextBk;
    // Colours that differ from the list's own mean the parent picked them in custom draw, and they
    // then take the place of the highlight.
    const bool chosen = text != Resolve(textColor, COLOR_WINDOWTEXT) || back != Resolve(textBkColor, COLOR_WINDOW);
    const bool selected = cd.nmcd.uItemState & CDIS_SELECTED;
    if (selected && !chosen && (focused || (Style() & LVS_SHOWSELALWAYS))) {
        back = ::GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
        text = ::GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    }
    QRect label;
    UINT format = DT_NOPREFIX | DT_END_ELLIPSIS;
    if (big) {
        if (list && sub && sub->image >= 0)
            ImageList_Draw(list, sub->image, dc, r.left() + (r.width() - icon.width()) / 2, r.top() + 4,
                           ILD_TRANSPARENT);
        // The label takes what is left under the icon: in a cell 70 high with a 32 pixel icon it
        // starts at 38 and is 30 high, enough for two lines of 13.
        label = QRect(r.left() + 2, r.top() + 6 + std::max(icon.height(), 32), r.width() - 4,
                      r.height() - 8 - std::max(icon.height(), 32));
        format |= DT_CENTER | DT_WORDBREAK;
    } else {
        int x = r.left() + 2;
        if (list) {
            if (sub && sub->image >= 0)
                ImageList_Draw(list, sub->image, dc, x, r.top() + (r.height() - icon.height()) / 2, ILD_TRANSPARENT);
            // The text is moved over even when the item has no image, so labels line up as in
            // report view.
            x += icon.width() + 2;
        }
        label = QRect(x, r.top(), r.left() + r.width() - x, r.height());
        format |= DT_SINGLELINE | DT_VCENTER;
    }
    const RECT lr = ToRect(label);
    // The label's background is painted only for a selected item or when its colour differs from
    // the list's, which DrawAll has already filled in.
    if (back != static_cast<COLORREF>(CLR_NONE) && (selected || back != Resolve(bkColor, COLOR_WINDOW))) {
        HBRUSH brush = ::CreateSolidBrush(back);
        ::FillRect(dc, &lr, brush);
        ::DeleteObject(brush);
    }
    if (sub && !sub->text.empty()) {
        ::SetTextColor(dc, text);
        ::SetBkMode(dc, TRANSPARENT);
        RECT tr = lr;
        tr.left += 2;
        ::DrawText(dc, sub->text.data(), static_cast<int>(sub->text.size()), &tr, format);
    }
    // The focus frame goes round the label alone, not round the icon.
    if ((it.state & LVIS_FOCUSED) && focused)
        ::DrawFocusRect(dc, &lr);
}

}  // namespace platform::lv
