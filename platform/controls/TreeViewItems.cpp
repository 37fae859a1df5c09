// The tree view's item messages: inserting, deleting, reading and changing
// items, walking them, opening, selecting, sorting, and their rectangles and
// hit tests.
#include "controls/TreeViewProc.h"

#include <algorithm>
#include <cstring>

#include "win32/WinUser.h"

namespace platform::tv {

// Unpacks the item messages into calls on the tree state and packs the answers back into message
// results. Handles become ids on the way in, and a null handle can mean the root, no item or an
// error depending on the message. Handlers that place an item in view open its ancestors before
// asking for its row. Sorting leaves the cached rows alone, so SortChildren marks them stale and
// lays out again afterwards.
LRESULT TreeViewProc::OnInsertItem(WPARAM, LPARAM lParam)
{
    const auto *ins = reinterpret_cast<const TVINSERTSTRUCT *>(lParam);
    return ins ? reinterpret_cast<LRESULT>(m_tree.Insert(*ins)) : 0;
}

LRESULT TreeViewProc::OnDeleteItem(WPARAM, LPARAM lParam)
{
    // Null counts as the root here, so a null handle deletes the whole tree, with notifications.
    if (IsRootName(ItemOf(lParam))) {
        m_tree.DeleteAll(true);
        return TRUE;
    }
    return m_tree.Delete(IdOf(ItemOf(lParam)));
}

LRESULT TreeViewProc::OnGetCount(WPARAM, LPARAM) { return static_cast<LRESULT>(m_tree.nodes.size()); }

LRESULT TreeViewProc::OnGetVisibleCount(WPARAM, LPARAM)
{
    // Counts the whole rows that fit, not the items present. Unlike Page() it can be 0, when the
    // area is lower than one row.
    return m_tree.Area().height() / std::max(1, m_tree.ItemHeight());
}

LRESULT TreeViewProc::OnGetItem(WPARAM, LPARAM lParam)
{
    auto *it = reinterpret_cast<TVITEM *>(lParam);
    return it && m_tree.GetItem(*it);
}

LRESULT TreeViewProc::OnSetItem(WPARAM, LPARAM lParam)
{
    const auto *it = reinterpret_cast<const TVITEM *>(lParam);
    return it && m_tree.SetItem(*it);
}

LRESULT TreeViewProc::OnGetItemState(WPARAM wParam, LPARAM lParam)
{
    const TreeState::Node *n = m_tree.Find(reinterpret_cast<HTREEITEM>(wParam));
    // lParam is a mask of the state bits wanted; an unknown handle gives 0.
    return n ? static_cast<LRESULT>(n->state & static_cast<UINT>(lParam)) : 0;
}

LRESULT TreeViewProc::OnGetNextItem(WPARAM wParam, LPARAM lParam)
{
    return reinterpret_cast<LRESULT>(m_tree.Next(ItemOf(lParam), static_cast<UINT>(wParam)));
}

LRESULT TreeViewProc::OnExpand(WPARAM wParam, LPARAM lParam)
{
    return m_tree.Expand(IdOf(ItemOf(lParam)), static_cast<UINT>(wParam), false);
}

LRESULT TreeViewProc::OnSelectItem(WPARAM wParam, LPARAM lParam)
{
    const HTREEITEM h = ItemOf(lParam);
    // Null passes this test on purpose: it clears the caret or the drop target. A stale handle is
    // refused.
    if (h && !m_tree.Find(h))
        return FALSE;
    switch (wParam) {
    case TVGN_CARET: return m_tree.SelectCaret(h ? IdOf(h) : 0, TVC_UNKNOWN);
    case TVGN_DROPHILITE: m_tree.SetDropTarget(h ? IdOf(h) : 0); return TRUE;
    case TVGN_FIRSTVISIBLE:
        if (!h)
            return FALSE;
        m_tree.OpenAncestors(IdOf(h));
        // The row may lie beyond the last possible top, and Relayout pulls it back. With 100 rows
        // and a page of 10, row 95 gives top 90.
        m_tree.top = m_tree.RowOf(IdOf(h));
        m_tree.Relayout();
        return TRUE;
    default: return FALSE;
    }
}

LRESULT TreeViewProc::OnEnsureVisible(WPARAM, LPARAM lParam)
{
    const HTREEITEM h = ItemOf(lParam);
    // Null finds no item either, so the root cannot be made visible.
    if (!m_tree.Find(h))
        return FALSE;
    m_tree.OpenAncestors(IdOf(h));
    m_tree.EnsureRowVisible(m_tree.RowOf(IdOf(h)));
    return TRUE;
}

LRESULT TreeViewProc::SortChildren(HTREEITEM parent, bool recurse, PFNTVCOMPARE compare, LPARAM value)
{
    if (!IsRootName(parent) && !m_tree.Find(parent))
        return FALSE;
    // Both names of the root become id 0, for which Kids() returns the top-level list.
    m_tree.Sort(IsRootName(parent) ? 0 : IdOf(parent), recurse, compare, value);
    // The comparison is the caller's code and may have destroyed the tree.
    if (!m_tree.Alive())
        return TRUE;
    m_tree.Changed();
    return TRUE;
}

LRESULT TreeViewProc::OnSortChildren(WPARAM wParam, LPARAM lParam)
{
    return SortChildren(ItemOf(lParam), wParam != 0, nullptr, 0);
}

LRESULT TreeViewProc::OnSortChildrenCB(WPARAM wParam, LPARAM lParam)
{
    const auto *sort = reinterpret_cast<const TVSORTCB *>(lParam);
    // A missing comparison is refused here, because Sort would take null as a request to sort by
    // text.
    if (!sort || !sort->lpfnCompare)
        return FALSE;
    return SortChildren(sort->hParent, wParam != 0, sort->lpfnCompare, sort->lParam);
}

LRESULT TreeViewProc::OnGetItemRect(WPARAM wParam, LPARAM lParam)
{
    auto *rc = reinterpret_cast<RECT *>(lParam);
    if (!rc)
        return FALSE;
    // The item's handle arrives in the rectangle's first bytes.
    HTREEITEM h = nullptr;
    // Copied bytewise because a RECT need not be aligned for a pointer, and read before the same
    // memory receives the answer.
    std::memcpy(&h, rc, sizeof h);
    const int row = m_tree.Find(h) ? m_tree.RowOf(IdOf(h)) : -1;
    // Covers an unknown handle as well as an item without a row, such as one under a closed
    // ancestor.
    if (row < 0)
        return FALSE;
    const TreeState::Layout l = m_tree.LayoutOf(row);
    // A non-zero wParam asks for the label only. The edges are then built from width and height,
    // since QRect::right() is inclusive: left 10 and width 50 give 59 there, while a RECT needs
    // 60.
    const QRect r = wParam ? l.label : l.row;
    *rc = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return TRUE;
}

LRESULT TreeViewProc::OnHitTest(WPARAM, LPARAM lParam)
{
    auto *info = reinterpret_cast<TVHITTESTINFO *>(lParam);
    if (!info)
        return 0;
    // The hit test fills the flags in the caller's structure; the item goes both there and into
    // the result.
    info->hItem = m_tree.HitTest(info->pt, &info->flags);
    return reinterpret_cast<LRESULT>(info->hItem);
}

}  // namespace platform::tv
