// The tree view's item storage: the items by handle, their children in
// order, the rows of open items, inserting, deleting, reading, changing and
// walking the items.
#include "controls/TreeState.h"

#include <algorithm>
#include <cstddef>

#include "platform/Dbcs.h"
#include "controls/widgets/CtlCommon.h"

namespace platform::tv {

// Stores the tree as a map from id to node, where each node holds its parent's id and its
// children's ids in order, and `roots` holds the top level; id 0 means no item. Changes to the
// structure mark the row cache dirty, and Rows rebuilds it on the next request, so code that reads
// `rows` or `levels` directly must have called Rows first. Deleting unlinks a subtree before
// telling the parent about it, and stops if the window dies during a notification. Root and
// insert-position names such as TVI_FIRST never resolve to a node.
TreeState::Node *TreeState::Find(HTREEITEM h)
{
    if (IsRootName(h) || h == TVI_FIRST || h == TVI_LAST || h == TVI_SORT)
        return nullptr;
    auto it = nodes.find(IdOf(h));
    return it == nodes.end() ? nullptr : &it->second;
}

// Fills three caches together: the ids by row, their levels by row, and the row of each id. With
// roots 1 and 2, and 1 open over child 3, the rows are 1, 3, 2 and the levels 0, 1, 0.
const std::vector<Id> &TreeState::Rows() const
{
    if (!rowsDirty)
        return rows;
    rows.clear();
    levels.clear();
    rowOf.clear();
    // Iterative depth-first walk of the open items.
    struct Frame {
        const std::vector<Id> *kids;
        size_t next;
        int level;
    };
    std::vector<Frame> stack{{&roots, 0, 0}};
    while (!stack.empty()) {
        // This reference holds only until the push_back below, which may move the stack's storage.
        // The id and level are taken and `next` advanced before that, so the frame resumes at the
        // following sibling.
        Frame &f = stack.back();
        if (f.next >= f.kids->size()) {
            stack.pop_back();
            continue;
        }
        const Id id = (*f.kids)[f.next++];
        const int level = f.level;
        auto it = nodes.find(id);
        if (it == nodes.end())
            continue;
        rowOf[id] = static_cast<int>(rows.size());
        rows.push_back(id);
        levels.push_back(level);
        if ((it->second.state & TVIS_EXPANDED) && !it->second.kids.empty())
            stack.push_back({&it->second.kids, 0, level + 1});
    }
    rowsDirty = false;
    return rows;
}

// Gives -1 for an item hidden under a closed ancestor as well as for an unknown id.
int TreeState::RowOf(Id id) const
{
    Rows();
    auto it = rowOf.find(id);
    return it == rowOf.end() ? -1 : it->second;
}

// Counts the steps up the parent chain, so it also works for items that have no row. A top-level
// item is 0, and so is an unknown id.
int TreeState::Level(Id id) const
{
    int level = 0;
    for (auto it = nodes.find(id); it != nodes.end() && it->second.parent; it = nodes.find(it->second.parent))
        ++level;
    return level;
}

// Leaves the item's own open state alone and sends no notifications. The rows are marked dirty
// once, and only if an ancestor was really closed.
void TreeState::OpenAncestors(Id id)
{
    bool changed = false;
    for (Node *n = Find(id); n && n->parent; n = Find(n->parent)) {
        Node *p = Find(n->parent);
        if (p && !(p->state & TVIS_EXPANDED)) {
            p->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
            changed = true;
        }
    }
    if (changed)
        Dirty();
}

HTREEITEM TreeState::Insert(const TVINSERTSTRUCT &ins)
{
    Id parent = 0;
    if (!IsRootName(ins.hParent)) {
        if (!Find(ins.hParent))
            return nullptr;
        parent = IdOf(ins.hParent);
    }
    const TVITEM &src = ins.item;
    Node node;
    node.parent = parent;
    if ((src.mask & TVIF_TEXT) && src.pszText)
        node.text = src.pszText;
    if (src.mask & TVIF_IMAGE)
        node.image = src.iImage;
    if (src.mask & TVIF_SELECTEDIMAGE)
        node.selImage = src.iSelectedImage;
    if (src.mask & TVIF_PARAM)
        node.data = src.lParam;
    // The selected bit is dropped, so inserting an item cannot create a second selected one beside
    // the caret.
    if (src.mask & TVIF_STATE)
        node.state = src.state & src.stateMask & ~static_cast<UINT>(TVIS_SELECTED);
    if (src.mask & TVIF_CHILDREN)
        node.children = src.cChildren;
    std::vector<Id> &kids = Kids(parent);
    size_t pos = kids.size();
    if (ins.hInsertAfter == TVI_FIRST) {
        pos = 0;
    } else if (ins.hInsertAfter == TVI_SORT) {
        pos = 0;
        // Passes equal texts too, so a new "b" among "a", "b", "c" lands at position 2, after the
        // existing "b". This finds the right place only if the siblings are already in order.
        while (pos < kids.size() && ctl::CompareItems(nodes[kids[pos]].text, node.text) <= 0)
            ++pos;
    } else if (ins.hInsertAfter && ins.hInsertAfter != TVI_LAST && ins.hInsertAfter != TVI_ROOT) {
        // Runs before the node is created, so a failed insert leaves the tree as it was. A null,
        // TVI_LAST or TVI_ROOT position skips this and appends.
        auto it = std::find(kids.begin(), kids.end(), IdOf(ins.hInsertAfter));
        if (it == kids.end())
            return nullptr;  // not a live sibling
        pos = static_cast<size_t>(it - kids.begin()) + 1;
    }
    const Id id = nextId++;
    nodes.emplace(id, std::move(node));
    std::vector<Id> &siblings = Kids(parent);  // the map may have grown
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(pos), id);
    Changed();
    return HandleOf(id);
}

// Lists children before their parent: item 1 with children 2 and 3, where 2 has child 4, gives 4,
// 2, 3, 1. The recursion goes as deep as the tree.
void TreeState::Collect(Id id, std::vector<Id> &out)
{
    Node *n = Find(id);
    if (!n)
        return;
    const std::vector<Id> kids = n->kids;
    for (Id k : kids)
        Collect(k, out);
    out.push_back(id);
}

bool TreeState::Delete(Id id)
{
    Node *n = Find(id);
    if (!n)
        return false;
    // Where the caret goes when it is inside the deleted subtree.
    bool caretInside = false;
    // Climbs from the caret towards the root; meeting n means the caret is n itself or lies below
    // it.
    for (Node *c = Find(caret); c; c = Find(c->parent)) {
        if (c == n) {
            caretInside = true;
            break;
        }
    }
    Id successor = 0;
    std::vector<Id> &siblings = Kids(n->parent);
    auto at = std::find(siblings.begin(), siblings.end(), id);
    // Prefers the next sibling, then the previous one, then the parent. Among 5, 6, 7, deleting 6
    // picks 7 and deleting 7 picks 6. It must be settled before the erase below, which invalidates
    // `at`.
    if (caretInside) {
        if (at != siblings.end() && at + 1 != siblings.end())
            successor = *(at + 1);
        else if (at != siblings.end() && at != siblings.begin())
            successor = *(at - 1);
        else
            successor = n->parent;
    }
    const Id parent = n->parent;
    if (at != siblings.end())
        siblings.erase(at);
    // A parent that has lost its last child is no longer open.
    if (Node *p = Find(parent); p && p->kids.empty())
        p->state &= ~static_cast<UINT>(TVIS_EXPANDED);
    std::vector<Id> doomed;
    Collect(id, doomed);
    // Caret and drop target are cleared before the notifications, so a handler that asks for them
    // does not get an item about to vanish.
    if (caretInside)
        caret = 0;
    if (drop && std::find(doomed.begin(), doomed.end(), drop) != doomed.end())
        drop = 0;
    Dirty();
    // The handlers have run and n is erased by now, so only copied ids are used from here on.
    // False means the window is gone, and nothing more is done to the tree.
    if (!EraseNotifying(doomed))
        return true;
    Changed();
    if (caretInside && successor)
        SelectCaret(successor, TVC_UNKNOWN);
    return true;
}

bool TreeState::EraseNotifying(const std::vector<Id> &doomed)
{
    for (Id d : doomed) {
        NMTREEVIEW nm{};
        // Described while the node still exists, so the parent gets the item's data value and can
        // release what belongs to it.
        Describe(d, nm.itemOld);
        Notify(TVN_DELETEITEM, nm.hdr);
        if (!Alive())
            return false;
        nodes.erase(d);
    }
    return true;
}

void TreeState::DeleteAll(bool notify)
{
    caret = 0;
    drop = 0;
    if (notify) {
        std::vector<Id> doomed;
        const std::vector<Id> tops = roots;
        for (Id r : tops)
            Collect(r, doomed);
        // With the roots emptied first, a handler that walks the tree finds no items. The clears
        // further down also remove whatever a handler inserted meanwhile.
        roots.clear();
        Dirty();
        if (!EraseNotifying(doomed))
            return;
    }
    nodes.clear();
    roots.clear();
    top = 0;
    scrollX = 0;
    Changed();
}

// Moves by rows of open items, whether or not they are scrolled into view. RowOf has refreshed
// `rows`; the result is 0 past either end or for a hidden start.
Id TreeState::Visible(Id from, int step) const
{
    const int row = RowOf(from);
    if (row < 0)
        return 0;
    const int to = row + step;
    return to >= 0 && to < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(to)] : 0;
}

HTREEITEM TreeState::Next(HTREEITEM h, UINT code)
{
    // These codes ignore h, so they are answered before it is looked up and work with a null
    // handle.
    switch (code) {
    case TVGN_ROOT: return roots.empty() ? nullptr : HandleOf(roots.front());
    case TVGN_CARET: return Find(caret) ? HandleOf(caret) : nullptr;
    case TVGN_DROPHILITE: return Find(drop) ? HandleOf(drop) : nullptr;
    case TVGN_FIRSTVISIBLE: {
        const std::vector<Id> &r = Rows();
        return top < static_cast<int>(r.size()) ? HandleOf(r[static_cast<size_t>(top)]) : nullptr;
    }
    case TVGN_LASTVISIBLE: {
        const std::vector<Id> &r = Rows();
        return r.empty() ? nullptr : HandleOf(r.back());
    }
    default: break;
    }
    if (IsRootName(h) && code == TVGN_CHILD)
        return roots.empty() ? nullptr : HandleOf(roots.front());
    Node *n = Find(h);
    if (!n)
        return nullptr;
    const Id id = IdOf(h);
    switch (code) {
    case TVGN_CHILD: return n->kids.empty() ? nullptr : HandleOf(n->kids.front());
    case TVGN_PARENT: return n->parent ? HandleOf(n->parent) : nullptr;
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
        const std::vector<Id> &sib = Kids(n->parent);
        auto it = std::find(sib.begin(), sib.end(), id);
        if (it == sib.end())
            return nullptr;
        if (code == TVGN_NEXT)
            return it + 1 == sib.end() ? nullptr : HandleOf(*(it + 1));
        return it == sib.begin() ? nullptr : HandleOf(*(it - 1));
    }
    case TVGN_NEXTVISIBLE: return HandleOf(Visible(id, 1));
    case TVGN_PREVIOUSVISIBLE: return HandleOf(Visible(id, -1));
    default: return nullptr;
    }
}

bool TreeState::GetItem(TVITEM &item)
{
    Node *n = Find(item.hItem);
    if (!n)
        return false;
    if (item.mask & TVIF_TEXT) {
        if (item.pszText && item.cchTextMax > 0)
            platform::CopyCut(item.pszText, static_cast<size_t>(item.cchTextMax), n->text.c_str());
    }
    if (item.mask & TVIF_IMAGE)
        item.iImage = n->image;
    if (item.mask & TVIF_SELECTEDIMAGE)
        item.iSelectedImage = n->selImage;
    if (item.mask & TVIF_PARAM)
        item.lParam = n->data;
    if (item.mask & TVIF_STATE)
        item.state = n->state & item.stateMask;
    // Reports whether the item counts as having children, as 1 or 0, not the stored cChildren
    // value.
    if (item.mask & TVIF_CHILDREN)
        item.cChildren = HasChildren(*n) ? 1 : 0;
    return true;
}

bool TreeState::SetItem(const TVITEM &item)
{
    Node *n = Find(item.hItem);
    if (!n)
        return false;
    bool layout = false;
    if (item.mask & TVIF_TEXT) {
        n->text = item.pszText ? item.pszText : "";
        // A negative width means not measured; LabelWidth measures again when next asked.
        n->width = -1;
        layout = true;
    }
    if (item.mask & TVIF_IMAGE)
        n->image = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE)
        n->selImage = item.iSelectedImage;
    if (item.mask & TVIF_PARAM)
        n->data = item.lParam;
    if (item.mask & TVIF_CHILDREN)
        n->children = item.cChildren;
    if (item.mask & TVIF_STATE) {
        const UINT old = n->state;
        n->state = (old & ~item.stateMask) | (item.state & item.stateMask);
        // The XOR picks out bits that really changed, so setting a state again costs no new
        // layout. Opening or closing alters the rows, while bold alters only the label's width.
        if ((old ^ n->state) & TVIS_EXPANDED) {
            Dirty();
            layout = true;
        }
        if ((old ^ n->state) & TVIS_BOLD) {
            n->width = -1;
            layout = true;
        }
    }
    if (layout)
        Relayout();
    else
        ::InvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

}  // namespace platform::tv
