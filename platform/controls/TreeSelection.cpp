// The tree view's caret (the selected item), its drop target and the
// opening and closing of items, each with the notifications around the
// change that let the parent refuse it.
#include "controls/TreeState.h"

#include "win32/WinUser.h"

namespace platform::tv {

// Changes the caret, the open state of items and the drop mark, keeping the state bits of the
// nodes in step with the ids held by the tree. Caret and open changes run in the same order: ask
// the parent, check that the tree and the item still exist, change the state, lay out, then
// report. Expand calls SelectCaret when closing an item would hide the caret. The drop target
// changes without asking, and a pointer to a node must not be kept across a notification.
bool TreeState::SelectCaret(Id id, UINT action)
{
    if (id && !Find(id))
        return false;
    if (id == caret) {
        if (id) {
            OpenAncestors(id);
            EnsureRowVisible(RowOf(id));
        }
        return true;
    }
    NMTREEVIEW nm{};
    nm.action = action;
    Describe(caret, nm.itemOld);
    Describe(id, nm.itemNew);
    if (Notify(TVN_SELCHANGING, nm.hdr) || !Alive())
        return false;
    // The handler may have deleted the new item, or the old caret, while leaving the tree alive,
    // so both are looked up again.
    if (id && !Find(id))
        return false;
    const Id old = Find(caret) ? caret : 0;
    if (Node *o = Find(old))
        o->state &= ~static_cast<UINT>(TVIS_SELECTED);
    caret = id;
    if (Node *n = Find(id)) {
        n->state |= TVIS_SELECTED;
        // RowOf needs the ancestors open first, because only items below open ancestors have a
        // row.
        OpenAncestors(id);
        EnsureRowVisible(RowOf(id));
    } else {
        Relayout();
    }
    NMTREEVIEW done{};
    done.action = action;
    Describe(old, done.itemOld);
    Describe(id, done.itemNew);
    Notify(TVN_SELCHANGED, done.hdr);
    return true;
}

bool TreeState::Expand(Id id, UINT code, bool byUser)
{
    Node *n = Find(id);
    if (!n)
        return false;
    const UINT action = code & TVE_ACTIONMASK;
    const bool open = Expanded(*n);
    bool want = open;
    if (action == TVE_EXPAND)
        want = true;
    else if (action == TVE_COLLAPSE)
        want = false;
    else if (action == TVE_TOGGLE)
        want = !open;
    else
        return false;
    if (!HasChildren(*n))
        return false;
    if (want == open) {
        // The item is already closed, but a reset still forgets that it was ever opened, so the
        // next opening by message notifies again.
        if (!want && (code & TVE_COLLAPSERESET))
            n->state &= ~static_cast<UINT>(TVIS_EXPANDEDONCE);
        return true;
    }
    // A user's action notifies each time. A message does so only until the item has been opened
    // once, which lets a parent fill in children on the first opening.
    const bool notify = byUser || !(n->state & TVIS_EXPANDEDONCE);
    if (notify) {
        NMTREEVIEW nm{};
        nm.action = want ? TVE_EXPAND : TVE_COLLAPSE;
        Describe(id, nm.itemNew);
        if (Notify(TVN_ITEMEXPANDING, nm.hdr) || !Alive())
            return false;
        // The handler may insert or delete items, which can leave the old pointer dangling.
        n = Find(id);
        if (!n)
            return false;
    }
    if (want)
        n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    else
        n->state &= ~static_cast<UINT>(TVIS_EXPANDED | ((code & TVE_COLLAPSERESET) ? TVIS_EXPANDEDONCE : 0));
    Dirty();
    // Closing an item that holds the caret moves the caret onto it.
    if (!want && caret && caret != id) {
        bool inside = false;
        // Climbs from the caret towards the top level. If the caret is a grandchild of `id`, the
        // first step sees the child as parent and the second finds `id`.
        for (Node *c = Find(caret); c && c->parent; c = Find(c->parent)) {
            if (c->parent == id) {
                inside = true;
                break;
            }
        }
        if (inside) {
            SelectCaret(id, byUser ? TVC_BYMOUSE : TVC_UNKNOWN);
            // The item is closed by now, so the result is true even if the selection's
            // notifications destroyed the tree.
            if (!Alive())
                return true;
        }
    }
    Relayout();
    if (notify) {
        NMTREEVIEW nm{};
        nm.action = want ? TVE_EXPAND : TVE_COLLAPSE;
        Describe(id, nm.itemNew);
        Notify(TVN_ITEMEXPANDED, nm.hdr);
    }
    return true;
}

void TreeState::SetDropTarget(Id id)
{
    // The old target may have been deleted since it was marked; a stale id finds nothing and is
    // skipped.
    if (Node *o = Find(drop))
        o->state &= ~static_cast<UINT>(TVIS_DROPHILITED);
    drop = id;
    if (Node *n = Find(drop))
        n->state |= TVIS_DROPHILITED;
    ::InvalidateRect(hwnd, nullptr, TRUE);
}

}  // namespace platform::tv
