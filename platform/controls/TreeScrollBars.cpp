// The tree view's life with its window (a live state, its scroll bars on the
// window's widget) and its scrolling by whole rows.
#include "controls/TreeState.h"

#include <QScrollBar>
#include <QWidget>

#include <algorithm>

#include "qt/WindowSurface.h"
#include "win32/WinUser.h"

namespace platform::tv {

std::unordered_set<const TreeState *> &TreeState::Live()
{
    static std::unordered_set<const TreeState *> live;
    return live;
}

void TreeState::Attach(HWND window)
{
    // A fresh tree (the object may have been created before).
    delete vbar.data();
    delete hbar.data();
    *this = TreeState{};
    hwnd = window;
    Live().insert(this);
    QWidget *w = WidgetOf(window);
    if (!w)
        return;
    vbar = new QScrollBar(Qt::Vertical, w);
    hbar = new QScrollBar(Qt::Horizontal, w);
    for (QScrollBar *bar : {vbar.data(), hbar.data()}) {
        bar->hide();
        bar->setFocusPolicy(Qt::NoFocus);
        const bool vertical = bar == vbar.data();
        QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [window, bar, vertical](int action) {
            int code = -1;
            switch (action) {
            case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
            case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
            case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
            case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
            case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
            case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
            case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
            default: return;
            }
            const int pos = std::clamp(bar->sliderPosition(), 0, 0xFFFF);
            ::SendMessage(window, vertical ? WM_VSCROLL : WM_HSCROLL,
                          MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
        });
    }
}

void TreeState::Detach()
{
    Live().erase(this);
    delete vbar.data();
    delete hbar.data();
    nodes.clear();
    roots.clear();
    caret = drop = 0;
    Dirty();
}

QRect TreeState::Area() const
{
    RECT rc{};
    ::GetClientRect(hwnd, &rc);
    int w = rc.right - rc.left;
    int h = rc.bottom - rc.top;
    if (vbar && !vbar->isHidden())
        w -= vbar->width();
    if (hbar && !hbar->isHidden())
        h -= hbar->height();
    return QRect(0, 0, std::max(0, w), std::max(0, h));
}

void TreeState::Relayout()
{
    if (!hwnd)
        return;
    RECT rc{};
    ::GetClientRect(hwnd, &rc);
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    const DWORD s = Style();
    const bool noScroll = s & TVS_NOSCROLL;
    const int rowsTotal = static_cast<int>(Rows().size());
    const int ih = std::max(1, ItemHeight());
    const int content = ContentWidth();
    const int bw = vbar ? vbar->sizeHint().width() : 0;
    const int bh = hbar ? hbar->sizeHint().height() : 0;
    bool showV = false;
    bool showH = false;
    for (int pass = 0; pass < 2 && !noScroll; ++pass) {
        const int availH = h - (showH ? bh : 0);
        const int availW = w - (showV ? bw : 0);
        showV = rowsTotal * ih > availH;
        showH = !(s & TVS_NOHSCROLL) && content > availW - (showV ? bw : 0);
    }
    if (vbar) {
        vbar->setVisible(showV && w > bw);
        vbar->setGeometry(w - bw, 0, bw, std::max(0, h - (showH ? bh : 0)));
    }
    if (hbar) {
        hbar->setVisible(showH && h > bh);
        hbar->setGeometry(0, h - bh, std::max(0, w - (showV ? bw : 0)), bh);
    }
    top = std::clamp(top, 0, MaxTop());
    const QRect area = Area();
    const int maxX = std::max(0, content - area.width());
    scrollX = (s & TVS_NOHSCROLL) ? 0 : std::clamp(scrollX, 0, maxX);
    if (vbar) {
        const QSignalBlocker block(vbar);
        vbar->setRange(0, MaxTop());
        vbar->setPageStep(Page());
        vbar->setSingleStep(1);
        vbar->setValue(top);
    }
    if (hbar) {
        const QSignalBlocker block(hbar);
        hbar->setRange(0, maxX);
        hbar->setPageStep(std::max(1, area.width()));
        hbar->setSingleStep(8);
        hbar->setValue(scrollX);
    }
    ::InvalidateRect(hwnd, nullptr, TRUE);
}

void TreeState::EnsureRowVisible(int row)
{
    if (row < 0)
        return;
    const int page = Page();
    if (row < top)
        top = row;
    else if (row >= top + page)
        top = row - page + 1;
    Relayout();
}

}  // namespace platform::tv
