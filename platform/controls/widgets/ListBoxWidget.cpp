// The list box's widget: its scroll bar and its drawing, plain (with the
// colours the parent answers to WM_CTLCOLORLISTBOX) or owner-drawn.
#include "controls/widgets/ListBoxWidget.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "mfc/OwnerDraw.h"
#include "controls/widgets/CtlCommon.h"
#include "qt/QtText.h"
#include "window/WindowSurface.h"
#include "win32/Gdi.h"

namespace platform::lb {

using namespace platform::ctl;

// The result is null for a missing widget and for one that is not a list box.
ListBoxModel *ListBoxOf(HWND hwnd) { return dynamic_cast<ListBoxWidget *>(WidgetOf(hwnd)); }

ListBoxWidget::ListBoxWidget(QWidget *parent, DWORD style) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not erase the background for this widget, so paintEvent has to cover the client area
    // itself before it draws items.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without WS_VSCROLL m_bar stays null, which is why its other uses test it first.
    if (style & WS_VSCROLL) {
        m_bar = new QScrollBar(Qt::Vertical, this);
        m_bar->hide();
        QObject::connect(m_bar, &QScrollBar::valueChanged, this, [this](int v) {
            // ShowScroll sets the bar from m_top, which comes back here with the same value; only
            // a real move stores a new top row and repaints.
            if (v != m_top) {
                m_top = v;
                update();
            }
        });
    }
}

HWND ListBoxWidget::Hwnd() const { return HandleOf(this); }

int ListBoxWidget::ClientWidth() const { return width() - (m_bar && m_bar->isVisible() ? m_bar->width() : 0); }

int ListBoxWidget::FontItemHeight() const { return QFontMetrics(ctl::FontOf(Hwnd(), font())).height() + 1; }

void ListBoxWidget::ShowScroll(int maxTop)
{
    if (m_bar) {
        // With LBS_DISABLENOSCROLL the bar stays visible when all rows fit (maxTop 0), but is
        // disabled below.
        const bool need = maxTop > 0 || (Style() & LBS_DISABLENOSCROLL);
        m_bar->setGeometry(width() - m_bar->sizeHint().width(), 0, m_bar->sizeHint().width(), height());
        m_bar->setRange(0, maxTop);
        m_bar->setPageStep(VisibleRows(m_top));
        m_bar->setValue(m_top);
        m_bar->setEnabled(maxTop > 0);
        m_bar->setVisible(need);
    }
    update();
}

void ListBoxWidget::TakeClickFocus()
{
    if (isVisible())
        setFocus(Qt::MouseFocusReason);
}

void ListBoxWidget::paintEvent(QPaintEvent *)
{
    HWND hwnd = Hwnd();
    QPainter p(this);
    const CtlColors colors = hwnd ? QueryCtlColors(hwnd, WM_CTLCOLORLISTBOX, ::GetSysColor(COLOR_WINDOWTEXT))
                                  : CtlColors{};
    const QColor bg = colors.fill ? colors.fillColor : SysColor(COLOR_WINDOW);
    const QRect client(0, 0, ClientWidth(), height());
    if (!hwnd) {
        p.fillRect(client, bg);
        return;
    }
    if (OwnerDraw()) {
        // An empty size would give a null image that cannot be drawn on, so it is at least 1 by 1.
        QImage back(client.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        back.fill(bg);
        const UINT id = IdOf(hwnd);
        const bool focus = hasFocus();
        // One DC serves all visible rows; the finished picture is painted in one go afterwards.
        const QImage out = DrawWithDC(hwnd, back, [&](HDC dc) {
            for (int i = m_top; i < Count(); ++i) {
                const QRect r = RectOf(i);
                if (r.top() >= height())
                    break;
                const Item &it = m_items[static_cast<size_t>(i)];
                DRAWITEMSTRUCT dis{};
                dis.CtlType = ODT_LISTBOX;
                dis.CtlID = id;
                dis.itemID = static_cast<UINT>(i);
                dis.itemAction = ODA_DRAWENTIRE;
                // The focus mark goes to the caret row in a multiple-selection list and to the
                // current row otherwise.
                dis.itemState = (it.selected ? ODS_SELECTED : 0) |
                                (focus && i == (Multi() ? m_caret : m_cur) ? ODS_FOCUS : 0) |
                                (isEnabled() ? 0 : ODS_DISABLED);
                dis.hwndItem = hwnd;
                dis.hDC = dc;
                // QRect's right() and bottom() are the last pixel inside while a RECT ends one
                // past it: a row 100 wide at 0 has right() 99 and needs 100.
                dis.rcItem = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
                dis.itemData = it.data;
                SendDrawItem(dis);
            }
        });
        p.drawImage(0, 0, out);
        return;
    }
    p.fillRect(client, bg);
    p.setFont(ctl::FontOf(hwnd, font()));
    for (int i = m_top; i < Count(); ++i) {
        // Rows are drawn from m_top down until one starts below the widget, so a partly visible
        // last row is still drawn.
        const QRect r = RectOf(i);
        if (r.top() >= height())
            break;
        const Item &it = m_items[static_cast<size_t>(i)];
        if (it.selected) {
            p.fillRect(r, SysColor(COLOR_HIGHLIGHT));
            p.setPen(SysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            // The parent's text colour applies only to enabled, unselected rows.
            p.setPen(isEnabled() ? ColorOf(colors.text) : SysColor(COLOR_GRAYTEXT));
        }
        p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, FromGbk(it.text));
        if (hasFocus() && i == (Multi() ? m_caret : m_cur)) {
            p.setPen(Qt::DotLine);
            // drawRect with a one-pixel pen covers one pixel more than the rectangle's size, so it
            // is shrunk by one to stay inside the row.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
}

}  // namespace platform::lb
