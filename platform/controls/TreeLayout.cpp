// The tree view's metrics and layout: text and item heights, the rows'
// rectangles, the content width and the hit test of a client point.
#include "controls/TreeState.h"

#include <algorithm>

#include "controls/MeasureDC.h"
#include "controls/widgets/CtlCommon.h"
#include "win32/Gdi.h"
#include "win32/ImageList.h"
#include "win32/WinUser.h"

namespace platform::tv {

// Measures text and turns row numbers into rectangles, and client points back into items. Text
// height and label widths are cached on first use and stay until FontChanged resets them. LayoutOf
// places a row from the scroll position, level and indent; ContentWidth repeats its horizontal
// sums without the scrolling, and HitTest works the row out from the point and compares it with
// LayoutOf's edges. A change to the spacing therefore has to be made in all of these and in the
// painting.
DWORD TreeState::Style() const { return hwnd ? ctl::StyleOf(hwnd) : 0; }

HFONT TreeState::Font() const
{
    HFONT font = hwnd ? ctl::FontHandleOf(hwnd) : nullptr;
    return font ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

int TreeState::TextHeight() const
{
    if (textHeight > 0)
        return textHeight;
    ctl::MeasureDC m(Font());
    TEXTMETRIC tm{};
    // Falls back to 12 when there is no DC or usable metrics, so later divisions by the height get
    // a positive number. The fallback is cached as well.
    textHeight = m.dc && ::GetTextMetrics(m.dc, &tm) && tm.tmHeight > 0 ? tm.tmHeight : 12;
    return textHeight;
}

// Must run when the control's font changes, or rows and labels keep the old font's sizes. It only
// drops the caches and neither lays out nor repaints.
void TreeState::FontChanged()
{
    textHeight = 0;
    for (auto &entry : nodes)
        entry.second.width = -1;
}

int TreeState::LabelWidth(const Node &n) const
{
    if (n.width < 0)
        n.width = TextWidth(n.text, n.state & TVIS_BOLD);
    return n.width;
}

QSize TreeState::IconSize() const
{
    int cx = 0;
    int cy = 0;
    if (normal && ImageList_GetIconSize(normal, &cx, &cy))
        return QSize(cx, cy);
    return QSize(0, 0);
}

int TreeState::TextWidth(const std::string &gbk, bool bold) const
{
    HFONT font = Font();
    HFONT boldFont = nullptr;
    if (bold) {
        LOGFONTA lf{};
        if (::GetObject(font, sizeof lf, &lf)) {
            lf.lfWeight = FW_BOLD;
            boldFont = ::CreateFontIndirect(&lf);
        }
    }
    SIZE size{};
    {
        // The inner scope ends the MeasureDC, and with it the selection of the bold font, before
        // that font is deleted. Empty text or a missing DC measures 0.
        ctl::MeasureDC m(boldFont ? boldFont : font);
        if (m.dc && !gbk.empty())
            ::GetTextExtentPoint32(m.dc, gbk.data(), static_cast<int>(gbk.size()), &size);
    }
    if (boldFont)
        ::DeleteObject(boldFont);
    return size.cx;
}

// One extra column in front of the top-level items, giving their lines and buttons room; it shifts
// all levels alike.
int TreeState::RootColumn() const
{
    const DWORD s = Style();
    return (s & TVS_LINESATROOT) && (s & (TVS_HASLINES | TVS_HASBUTTONS)) ? 1 : 0;
}

// The row must be a valid index, as it is not checked here. Rows above `top` get positions above
// the area.
TreeState::Layout TreeState::LayoutOf(int row) const
{
    Rows();
    Layout l{};
    const int h = ItemHeight();
    const QRect area = Area();
    const Id id = rows[static_cast<size_t>(row)];
    const Node &n = nodes.at(id);
    const int level = levels[static_cast<size_t>(row)] + RootColumn();
    l.row = QRect(0, area.top() + (row - top) * h, std::max(area.width(), 1), h);
    // With an indent of 19, no scrolling and column 2, the item starts at 40; a 16-pixel icon and
    // its gap put the label at 57. The 4 added to the label's width leave 2 pixels on either side
    // of the text.
    l.itemLeft = level * indent - scrollX + 2;
    l.iconWidth = normal ? IconSize().width() : 0;
    const int labelLeft = l.itemLeft + (l.iconWidth ? l.iconWidth + 1 : 0);
    l.label = QRect(labelLeft, l.row.top(), LabelWidth(n) + 4, h);
    return l;
}

int TreeState::ContentWidth() const
{
    const std::vector<Id> &r = Rows();
    int widest = 0;
    for (int i = 0; i < static_cast<int>(r.size()); ++i) {
        const Node &n = nodes.at(r[static_cast<size_t>(i)]);
        const int level = levels[static_cast<size_t>(i)] + RootColumn();
        const int iconW = normal ? IconSize().width() + 1 : 0;
        widest = std::max(widest, level * indent + 2 + iconW + LabelWidth(n) + 4);
    }
    return widest;
}

HTREEITEM TreeState::HitTest(POINT pt, UINT *flags) const
{
    RECT rc{};
    ::GetClientRect(hwnd, &rc);
    UINT f = 0;
    // Outside the client area the horizontal and vertical flags combine, so a point above and left
    // gives TVHT_ABOVE with TVHT_TOLEFT.
    if (pt.x < 0)
        f |= TVHT_TOLEFT;
    else if (pt.x >= rc.right)
        f |= TVHT_TORIGHT;
    if (pt.y < 0)
        f |= TVHT_ABOVE;
    else if (pt.y >= rc.bottom)
        f |= TVHT_BELOW;
    if (f) {
        if (flags)
            *flags = f;
        return nullptr;
    }
    const std::vector<Id> &r = Rows();
    const QRect area = Area();
    const int h = std::max(1, ItemHeight());
    const int row = pt.y >= area.top() ? top + (pt.y - area.top()) / h : -1;
    // QRect's right and bottom are the last pixels inside, hence the + 1 for the first one
    // outside.
    if (pt.y >= area.bottom() + 1 || pt.x >= area.right() + 1 || row < 0 || row >= static_cast<int>(r.size())) {
        if (flags)
            *flags = TVHT_NOWHERE;
        return nullptr;
    }
    const Layout l = LayoutOf(row);
    const Node &n = nodes.at(r[static_cast<size_t>(row)]);
    const int column = levels[static_cast<size_t>(row)] + RootColumn();
    if (pt.x < l.itemLeft) {
        // The whole column counts as the button, not just the drawn box. With an indent of 19 in
        // column 1, the item starts at 21, the centre is 10 and x from 1 to 19 hits.
        const int buttonCenter = l.itemLeft - 2 - indent / 2;
        const bool button = (Style() & TVS_HASBUTTONS) && column > 0 && HasChildren(n) &&
                            pt.x >= buttonCenter - indent / 2 && pt.x < buttonCenter + (indent + 1) / 2;
        f = button ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    } else if (pt.x < l.itemLeft + l.iconWidth) {
        f = TVHT_ONITEMICON;
    } else if (pt.x < l.label.left() + l.label.width()) {
        f = TVHT_ONITEMLABEL;
    } else {
        f = TVHT_ONITEMRIGHT;
    }
    if (flags)
        *flags = f;
    return HandleOf(r[static_cast<size_t>(row)]);
}

}  // namespace platform::tv
