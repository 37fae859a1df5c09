// The list view's geometry answers: item, sub-item and view rectangles,
// positions, string widths, hit tests and the rows a page shows.
#include "controls/ListViewProc.h"

#include <algorithm>
#include <cstring>

#include "controls/widgets/CtlCommon.h"
#include "win32/Gdi.h"
#include "win32/ImageList.h"

namespace platform::lv {

namespace {

// Answers questions about where things are: a handler checks the caller's pointer and index, gets
// a QRect from the model and writes the result into the caller's structure. The model works in Qt
// rectangles, whose right() and bottom() are the last pixel inside, while a Win32 RECT ends one
// past it. ToRect therefore adds width and height to the origin: left 10 and width 100 give right
// 110, where QRect::right() is 109. Both hit-test messages share HitTest and differ only in its
// subItems flag.
RECT ToRect(const QRect &r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// The size starts at 0, so a call that writes nothing counts as no icon width.
int SmallIconWidth(HIMAGELIST list)
{
    int cx = 0;
    int cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    return cx;
}

}  // namespace

LRESULT ListViewProc::OnGetItemRect(WPARAM wParam, LPARAM lParam)
{
    const int idx = Index(wParam);
    auto *r = reinterpret_cast<RECT *>(lParam);
    if (!r || !m_l->Valid(idx))
        return FALSE;
    // On entry left carries the LVIR_ code, so it has to be read before the rectangle is
    // overwritten.
    const int code = r->left;
    QRect q = m_l->ItemRect(idx);
    // Outside report view every code gets the whole item rectangle. In report view, with a first
    // column from 0 to 100 and icons 16 wide, the icon is 0 to 16 and the label 16 to 100.
    if (m_l->Report() && (code == LVIR_LABEL || code == LVIR_ICON || code == LVIR_SELECTBOUNDS)) {
        const QRect first = m_l->SubItemRect(idx, 0);
        const int iconW = m_l->smallImages ? SmallIconWidth(m_l->smallImages) : 0;
        if (code == LVIR_ICON)
            q = QRect(first.left(), first.top(), iconW, first.height());
        else if (code == LVIR_LABEL)
            q = QRect(first.left() + iconW, first.top(), std::max(0, first.width() - iconW), first.height());
        else if (!(m_l->exStyle & LVS_EX_FULLROWSELECT))
            q = first;
    }
    *r = ToRect(q);
    return TRUE;
}

LRESULT ListViewProc::OnGetSubItemRect(WPARAM wParam, LPARAM lParam)
{
    const int idx = Index(wParam);
    auto *r = reinterpret_cast<RECT *>(lParam);
    // On entry top is the sub-item and left the code. The max lets sub-item 0 through even when
    // there are no columns.
    if (!r || !m_l->Valid(idx) || !m_l->Report() || r->top < 0 || r->top >= std::max(1, m_l->ColumnCount()))
        return FALSE;
    const int sub = r->top;
    const int code = r->left;
    // Sub-item 0 with LVIR_BOUNDS means the whole row; any other request gets just its own cell.
    QRect q = sub == 0 && code == LVIR_BOUNDS ? m_l->ItemRect(idx) : m_l->SubItemRect(idx, sub);
    if (sub == 0 && code == LVIR_LABEL)
        q = m_l->SubItemRect(idx, 0);
    *r = ToRect(q);
    return TRUE;
}

LRESULT ListViewProc::OnGetItemPosition(WPARAM wParam, LPARAM lParam)
{
    const int idx = Index(wParam);
    auto *pt = reinterpret_cast<POINT *>(lParam);
    if (!pt || !m_l->Valid(idx))
        return FALSE;
    const QRect q = m_l->ItemRect(idx);
    *pt = POINT{q.left(), q.top()};
    return TRUE;
}

LRESULT ListViewProc::OnGetViewRect(WPARAM, LPARAM lParam)
{
    auto *r = reinterpret_cast<RECT *>(lParam);
    if (!r)
        return FALSE;
    // The rectangle covers all the content, shifted by the scroll position: an area top of 20
    // scrolled down by 40 gives a top of -20.
    const QSize content = m_l->ContentSize();
    const QRect area = m_l->ItemArea();
    *r = RECT{area.left() - m_l->scrollX, area.top() - m_l->scrollY, area.left() - m_l->scrollX + content.width(),
              area.top() - m_l->scrollY + content.height()};
    return TRUE;
}

LRESULT ListViewProc::OnGetOrigin(WPARAM, LPARAM lParam)
{
    auto *pt = reinterpret_cast<POINT *>(lParam);
    if (!pt)
        return FALSE;
    *pt = POINT{m_l->scrollX, m_l->scrollY};
    // The point is filled in for every view, but report and list view still answer FALSE.
    return !m_l->Report() && m_l->View() != LVS_LIST;
}

LRESULT ListViewProc::OnGetStringWidth(WPARAM, LPARAM lParam)
{
    const char *s = reinterpret_cast<const char *>(lParam);
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (!dc || !s)
        return 0;
    HFONT font = ctl::FontHandleOf(m_hwnd);
    // Keeps the previous object so that it can be selected back before the DC is deleted, which
    // releases the control's font from it.
    HGDIOBJ old = ::SelectObject(dc, font ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    SIZE size{};
    ::GetTextExtentPoint32(dc, s, static_cast<int>(std::strlen(s)), &size);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return size.cx;
}

int ListViewProc::HitTest(LVHITTESTINFO *info, bool subItems)
{
    if (!info)
        return -1;
    const QPoint pt(info->pt.x, info->pt.y);
    const QRect area = m_l->ItemArea();
    int sub = -1;
    int i = m_l->ItemAt(pt, &sub);
    if (subItems && i < 0 && m_l->Report() && sub > 0) {
        // A sub-item hit counts without full-row select as well.
        const int row = (pt.y() - area.top() + m_l->scrollY) / std::max(1, m_l->RowHeight());
        // Takes the row from the height alone: y 75, area top 20, scroll 40 and row height 19 give
        // 95 / 19 = 5. The contains test is needed because division rounds toward zero, so a point
        // 5 pixels above an unscrolled area would count as row 0.
        if (area.contains(pt) && m_l->Valid(row))
            i = row;
    }
    info->iItem = i;
    // An item hit with no particular sub-item reports sub-item 0.
    info->iSubItem = i >= 0 ? std::max(sub, 0) : -1;
    if (i >= 0) {
        info->flags = LVHT_ONITEMLABEL;
        if (sub == 0 && m_l->smallImages) {
            // The icon zone is the icon's width plus 2 pixels: with a column left of 10 and icons
            // 16 wide, x below 28 hits the icon.
            if (pt.x() < m_l->SubItemRect(i, 0).left() + 2 + SmallIconWidth(m_l->smallImages))
                info->flags = LVHT_ONITEMICON;
        }
    } else {
        // The side flags combine, so a point past a corner gets two of them; LVHT_NOWHERE is left
        // for a point inside the area with no item under it. The + 1 is there because QRect's
        // bottom and right are still inside.
        info->flags = 0;
        if (pt.y() < area.top())
            info->flags |= LVHT_ABOVE;
        if (pt.y() >= area.bottom() + 1)
            info->flags |= LVHT_BELOW;
        if (pt.x() < area.left())
            info->flags |= LVHT_TOLEFT;
        if (pt.x() >= area.right() + 1)
            info->flags |= LVHT_TORIGHT;
        if (!info->flags)
            info->flags = LVHT_NOWHERE;
        info->iSubItem = -1;
    }
    return i;
}

LRESULT ListViewProc::OnHitTest(WPARAM, LPARAM lParam)
{
    return HitTest(reinterpret_cast<LVHITTESTINFO *>(lParam), false);
}

LRESULT ListViewProc::OnSubItemHitTest(WPARAM, LPARAM lParam)
{
    return HitTest(reinterpret_cast<LVHITTESTINFO *>(lParam), true);
}

LRESULT ListViewProc::OnGetTopIndex(WPARAM, LPARAM) { return m_l->Count() ? m_l->TopIndex() : 0; }

LRESULT ListViewProc::OnGetCountPerPage(WPARAM, LPARAM) { return m_l->CountPerPage(); }

}  // namespace platform::lv
