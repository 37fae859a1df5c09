// The tree view's window procedure: items and their handles, opening and
// closing, selection, hit tests, scrolling by whole items, mouse and keys,
// and the drawing through GDI with the custom-draw stages.
#include "mfc/TreeCtrl.h"

#include "controls/MergeSortOrder.h"

#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "mfc/DC.h"
#include "platform/Dbcs.h"
#include "platform/WindowClasses.h"
#include "qt/CtlCommon.h"
#include "qt/WindowSurface.h"
#include "win32/Gdi.h"

using namespace platform;

namespace {

platform::ControlClassRegistrar s_treeview(WC_TREEVIEW, []() -> CWnd * { return new CTreeCtrl; });

using Id = ULONG_PTR;

HTREEITEM HandleOf(Id id) { return reinterpret_cast<HTREEITEM>(id); }
Id IdOf(HTREEITEM h) { return reinterpret_cast<Id>(h); }

bool IsRootName(HTREEITEM h) { return h == nullptr || h == TVI_ROOT; }

constexpr int kButtonSize = 9;

COLORREF Resolve(COLORREF c, int sysIndex)
{
    return (c == static_cast<COLORREF>(CLR_DEFAULT) || c == static_cast<COLORREF>(-1)) ? ::GetSysColor(sysIndex) : c;
}

// A DC with the tree's font for measuring.
struct MeasureDC {
    explicit MeasureDC(HFONT font)
    {
        dc = ::CreateCompatibleDC(nullptr);
        if (dc)
            old = ::SelectObject(dc, font);
    }
    ~MeasureDC()
    {
        if (dc) {
            ::SelectObject(dc, old);
            ::DeleteDC(dc);
        }
    }
    HDC dc = nullptr;
    HGDIOBJ old = nullptr;
};


}  // namespace

// ---- The tree's model and layout ----------------------------------------------

struct CTreeCtrl::State {
    struct Node {
        Id parent = 0;  // 0: a top-level item
        std::vector<Id> kids;
        std::string text;  // GBK
        int image = 0;
        int selImage = 0;
        LPARAM data = 0;
        UINT state = 0;
        int children = 0;  // TVIF_CHILDREN: non-zero shows a button without children
        mutable int width = -1;  // label text width, measured on first use
    };

    HWND hwnd = nullptr;
    std::unordered_map<Id, Node> nodes;
    std::vector<Id> roots;
    Id nextId = 1;  // handles are never reused
    Id caret = 0;
    Id drop = 0;
    HIMAGELIST normal = nullptr;
    HIMAGELIST stateImages = nullptr;
    COLORREF bk = static_cast<COLORREF>(-1);
    COLORREF text = static_cast<COLORREF>(-1);
    COLORREF line = static_cast<COLORREF>(CLR_DEFAULT);
    int itemHeight = 0;  // 0: from the font and the images
    int indent = 19;
    int top = 0;      // first row shown
    int scrollX = 0;  // pixels
    QPointer<QScrollBar> vbar;
    QPointer<QScrollBar> hbar;

    // Rows: the items whose ancestors are all open, in display order.
    mutable bool rowsDirty = true;
    mutable std::vector<Id> rows;
    mutable std::vector<int> levels;
    mutable std::unordered_map<Id, int> rowOf;
    mutable int textHeight = 0;  // of the font, measured on first use

    // The states of live trees. Alive() reads no member, so it is safe to ask
    // after a notification whose handler destroyed the tree (and its object).
    static std::unordered_set<const State *> &Live()
    {
        static std::unordered_set<const State *> live;
        return live;
    }
    bool Alive() const { return Live().count(this) != 0; }

    Node *Find(HTREEITEM h)
    {
        if (IsRootName(h) || h == TVI_FIRST || h == TVI_LAST || h == TVI_SORT)
            return nullptr;
        auto it = nodes.find(IdOf(h));
        return it == nodes.end() ? nullptr : &it->second;
    }
    Node *Find(Id id) { return id ? Find(HandleOf(id)) : nullptr; }
    std::vector<Id> &Kids(Id parent) { return parent ? nodes[parent].kids : roots; }
    bool HasChildren(const Node &n) const { return !n.kids.empty() || n.children != 0; }
    bool Expanded(const Node &n) const { return n.state & TVIS_EXPANDED; }

    DWORD Style() const { return hwnd ? ctl::StyleOf(hwnd) : 0; }
    HFONT Font() const
    {
        HFONT font = hwnd ? ctl::FontHandleOf(hwnd) : nullptr;
        return font ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    }

    void Dirty()
    {
        rowsDirty = true;
    }
    const std::vector<Id> &Rows() const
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
    int RowOf(Id id) const
    {
        Rows();
        auto it = rowOf.find(id);
        return it == rowOf.end() ? -1 : it->second;
    }
    int Level(Id id) const
    {
        int level = 0;
        for (auto it = nodes.find(id); it != nodes.end() && it->second.parent; it = nodes.find(it->second.parent))
            ++level;
        return level;
    }

    // ---- Metrics ----
    int TextHeight() const
    {
        if (textHeight > 0)
            return textHeight;
        MeasureDC m(Font());
        TEXTMETRIC tm{};
        textHeight = m.dc && ::GetTextMetrics(m.dc, &tm) && tm.tmHeight > 0 ? tm.tmHeight : 12;
        return textHeight;
    }
    // The font changed: measure again.
    void FontChanged()
    {
        textHeight = 0;
        for (auto &entry : nodes)
            entry.second.width = -1;
    }
    int LabelWidth(const Node &n) const
    {
        if (n.width < 0)
            n.width = TextWidth(n.text, n.state & TVIS_BOLD);
        return n.width;
    }
    QSize IconSize() const
    {
        int cx = 0;
        int cy = 0;
        if (normal && ImageList_GetIconSize(normal, &cx, &cy))
            return QSize(cx, cy);
        return QSize(0, 0);
    }
    int DefaultItemHeight() const { return std::max(TextHeight() + 4, IconSize().height() + 2); }
    int ItemHeight() const { return itemHeight > 0 ? itemHeight : DefaultItemHeight(); }
    int TextWidth(const std::string &gbk, bool bold) const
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
            MeasureDC m(boldFont ? boldFont : font);
            if (m.dc && !gbk.empty())
                ::GetTextExtentPoint32(m.dc, gbk.data(), static_cast<int>(gbk.size()), &size);
        }
        if (boldFont)
            ::DeleteObject(boldFont);
        return size.cx;
    }
    // The area the rows use: the client area left of and above the bars.
    QRect Area() const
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
    int Page() const { return std::max(1, Area().height() / std::max(1, ItemHeight())); }
    // One column of indent for the top-level items' lines and buttons.
    int RootColumn() const
    {
        const DWORD s = Style();
        return (s & TVS_LINESATROOT) && (s & (TVS_HASLINES | TVS_HASBUTTONS)) ? 1 : 0;
    }

    struct Layout {
        QRect row;    // the whole row
        int itemLeft;  // where the icon (or the label) starts
        int iconWidth;
        QRect label;
    };
    Layout LayoutOf(int row) const
    {
        Rows();
        Layout l{};
        const int h = ItemHeight();
        const QRect area = Area();
        const Id id = rows[static_cast<size_t>(row)];
        const Node &n = nodes.at(id);
        const int level = levels[static_cast<size_t>(row)] + RootColumn();
        l.row = QRect(0, area.top() + (row - top) * h, std::max(area.width(), 1), h);
        l.itemLeft = level * indent - scrollX + 2;
        l.iconWidth = normal ? IconSize().width() : 0;
        const int labelLeft = l.itemLeft + (l.iconWidth ? l.iconWidth + 1 : 0);
        l.label = QRect(labelLeft, l.row.top(), LabelWidth(n) + 4, h);
        return l;
    }
    int ContentWidth() const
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

    HTREEITEM HitTest(POINT pt, UINT *flags) const
    {
        RECT rc{};
        ::GetClientRect(hwnd, &rc);
        UINT f = 0;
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
        if (pt.y >= area.bottom() + 1 || pt.x >= area.right() + 1 || row < 0 || row >= static_cast<int>(r.size())) {
            if (flags)
                *flags = TVHT_NOWHERE;
            return nullptr;
        }
        const Layout l = LayoutOf(row);
        const Node &n = nodes.at(r[static_cast<size_t>(row)]);
        const int column = levels[static_cast<size_t>(row)] + RootColumn();
        if (pt.x < l.itemLeft) {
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

    // ---- Scrolling ----
    int MaxTop() const { return std::max(0, static_cast<int>(Rows().size()) - Page()); }
    void Relayout()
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
    void Changed()
    {
        Dirty();
        Relayout();
    }
    void EnsureRowVisible(int row)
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
    // Opens every ancestor of the item, without notifications.
    void OpenAncestors(Id id)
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

    // ---- Notifications ----
    LRESULT Notify(UINT code, NMHDR &hdr) const
    {
        HWND parent = ::GetParent(hwnd);
        if (!parent)
            return 0;
        hdr.hwndFrom = hwnd;
        hdr.idFrom = static_cast<UINT_PTR>(ctl::IdOf(hwnd));
        hdr.code = code;
        return ::SendMessage(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
    }
    void Describe(Id id, TVITEM &item)
    {
        item = TVITEM{};
        item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
        if (Node *n = Find(id)) {
            item.hItem = HandleOf(id);
            item.state = n->state;
            item.stateMask = 0xFFFFFFFFu;
            item.lParam = n->data;
            item.iImage = n->image;
            item.iSelectedImage = n->selImage;
            item.cChildren = HasChildren(*n) ? 1 : 0;
        }
    }

    // Moves the caret (the selected item) to `id` (0: none).
    bool SelectCaret(Id id, UINT action)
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
        if (id && !Find(id))
            return false;
        const Id old = Find(caret) ? caret : 0;
        if (Node *o = Find(old))
            o->state &= ~static_cast<UINT>(TVIS_SELECTED);
        caret = id;
        if (Node *n = Find(id)) {
            n->state |= TVIS_SELECTED;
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

    bool Expand(Id id, UINT code, bool byUser)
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
            if (!want && (code & TVE_COLLAPSERESET))
                n->state &= ~static_cast<UINT>(TVIS_EXPANDEDONCE);
            return true;
        }
        const bool notify = byUser || !(n->state & TVIS_EXPANDEDONCE);
        if (notify) {
            NMTREEVIEW nm{};
            nm.action = want ? TVE_EXPAND : TVE_COLLAPSE;
            Describe(id, nm.itemNew);
            if (Notify(TVN_ITEMEXPANDING, nm.hdr) || !Alive())
                return false;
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
            for (Node *c = Find(caret); c && c->parent; c = Find(c->parent)) {
                if (c->parent == id) {
                    inside = true;
                    break;
                }
            }
            if (inside) {
                SelectCaret(id, byUser ? TVC_BYMOUSE : TVC_UNKNOWN);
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

    HTREEITEM Insert(const TVINSERTSTRUCT &ins)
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
            while (pos < kids.size() && ctl::CompareItems(nodes[kids[pos]].text, node.text) <= 0)
                ++pos;
        } else if (ins.hInsertAfter && ins.hInsertAfter != TVI_LAST && ins.hInsertAfter != TVI_ROOT) {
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

    void Collect(Id id, std::vector<Id> &out)
    {
        Node *n = Find(id);
        if (!n)
            return;
        const std::vector<Id> kids = n->kids;
        for (Id k : kids)
            Collect(k, out);
        out.push_back(id);
    }

    bool Delete(Id id)
    {
        Node *n = Find(id);
        if (!n)
            return false;
        // Where the caret goes when it is inside the deleted subtree.
        bool caretInside = false;
        for (Node *c = Find(caret); c; c = Find(c->parent)) {
            if (c == n) {
                caretInside = true;
                break;
            }
        }
        Id successor = 0;
        std::vector<Id> &siblings = Kids(n->parent);
        auto at = std::find(siblings.begin(), siblings.end(), id);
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
        if (Node *p = Find(parent); p && p->kids.empty())
            p->state &= ~static_cast<UINT>(TVIS_EXPANDED);
        std::vector<Id> doomed;
        Collect(id, doomed);
        if (caretInside)
            caret = 0;
        if (drop && std::find(doomed.begin(), doomed.end(), drop) != doomed.end())
            drop = 0;
        Dirty();
        for (Id d : doomed) {
            NMTREEVIEW nm{};
            Describe(d, nm.itemOld);
            Notify(TVN_DELETEITEM, nm.hdr);
            if (!Alive())
                return true;
            nodes.erase(d);
        }
        Changed();
        if (caretInside && successor)
            SelectCaret(successor, TVC_UNKNOWN);
        return true;
    }

    void DeleteAll(bool notify)
    {
        caret = 0;
        drop = 0;
        if (notify) {
            std::vector<Id> doomed;
            const std::vector<Id> tops = roots;
            for (Id r : tops)
                Collect(r, doomed);
            roots.clear();
            Dirty();
            for (Id d : doomed) {
                NMTREEVIEW nm{};
                Describe(d, nm.itemOld);
                Notify(TVN_DELETEITEM, nm.hdr);
                if (!Alive())
                    return;
                nodes.erase(d);
            }
        }
        nodes.clear();
        roots.clear();
        top = 0;
        scrollX = 0;
        Changed();
    }

    // The next or previous visible item (GetNextItem's visible codes).
    Id Visible(Id from, int step) const
    {
        const int row = RowOf(from);
        if (row < 0)
            return 0;
        const int to = row + step;
        return to >= 0 && to < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(to)] : 0;
    }

    HTREEITEM Next(HTREEITEM h, UINT code)
    {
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

    bool GetItem(TVITEM &item)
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
        if (item.mask & TVIF_CHILDREN)
            item.cChildren = HasChildren(*n) ? 1 : 0;
        return true;
    }

    bool SetItem(const TVITEM &item)
    {
        Node *n = Find(item.hItem);
        if (!n)
            return false;
        bool layout = false;
        if (item.mask & TVIF_TEXT) {
            n->text = item.pszText ? item.pszText : "";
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

    void Sort(Id parent, bool recurse, PFNTVCOMPARE compare, LPARAM value)
    {
        std::vector<Id> &kids = Kids(parent);
        const std::vector<Id> before = kids;
        std::vector<int> order;
        if (compare) {
            std::vector<LPARAM> data;
            for (Id k : before)
                data.push_back(nodes[k].data);
            order = platform::MergeSortOrder(static_cast<int>(before.size()), [&](int a, int b) {
                return compare(data[static_cast<size_t>(a)], data[static_cast<size_t>(b)], value);
            });
        } else {
            order = platform::MergeSortOrder(static_cast<int>(before.size()), [&](int a, int b) {
                return ctl::CompareItems(nodes[before[static_cast<size_t>(a)]].text,
                                         nodes[before[static_cast<size_t>(b)]].text);
            });
        }
        // The comparison may have changed the tree: sort only what is still there.
        std::vector<Id> &now = Kids(parent);
        if (now != before)
            return;
        std::vector<Id> sorted;
        for (int i : order)
            sorted.push_back(before[static_cast<size_t>(i)]);
        now = sorted;
        if (recurse) {
            for (Id k : sorted) {
                if (Find(k))
                    Sort(k, true, compare, value);
            }
        }
    }

    // ---- Drawing ----
    LRESULT CustomDraw(NMTVCUSTOMDRAW &cd) const { return Notify(NM_CUSTOMDRAW, cd.nmcd.hdr); }
    void Paint(HDC dc);
    void DrawLines(HDC dc, int row, const Layout &l, COLORREF color);
    void DrawButton(HDC dc, int cx, int cy, bool open);
};

void CTreeCtrl::State::DrawButton(HDC dc, int cx, int cy, bool open)
{
    const RECT box{cx - kButtonSize / 2, cy - kButtonSize / 2, cx + kButtonSize / 2 + 1, cy + kButtonSize / 2 + 1};
    HBRUSH face = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
    ::FillRect(dc, &box, face);
    ::DeleteObject(face);
    HBRUSH frame = ::CreateSolidBrush(::GetSysColor(COLOR_BTNSHADOW));
    ::FrameRect(dc, &box, frame);
    ::DeleteObject(frame);
    HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    ::MoveToEx(dc, cx - 2, cy, nullptr);
    ::LineTo(dc, cx + 3, cy);
    if (!open) {
        ::MoveToEx(dc, cx, cy - 2, nullptr);
        ::LineTo(dc, cx, cy + 3);
    }
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
}

void CTreeCtrl::State::DrawLines(HDC dc, int row, const Layout &l, COLORREF color)
{
    const Id id = rows[static_cast<size_t>(row)];
    const int column = levels[static_cast<size_t>(row)] + RootColumn();
    const int midY = l.row.top() + l.row.height() / 2;
    auto dotted = [&](int x0, int y0, int x1, int y1) {
        if (x0 == x1) {
            for (int y = y0 + ((y0 & 1) ? 1 : 0); y < y1; y += 2)
                ::SetPixel(dc, x0, y, color);
        } else {
            for (int x = x0 + ((x0 & 1) ? 1 : 0); x < x1; x += 2)
                ::SetPixel(dc, x, y0, color);
        }
    };
    auto hasNext = [&](Id of) {
        const Node *n = Find(of);
        if (!n)
            return false;
        const std::vector<Id> &sib = Kids(n->parent);
        return !sib.empty() && sib.back() != of;
    };
    // The item's own column: a branch to the item.
    if (column > 0) {
        const int x = l.itemLeft - 2 - indent / 2;
        const Node &n = nodes.at(id);
        const bool first = n.parent == 0 && !roots.empty() && roots.front() == id;
        dotted(x, first ? midY : l.row.top(), x, hasNext(id) ? l.row.top() + l.row.height() : midY + 1);
        dotted(x, midY, l.itemLeft, midY);
    }
    // The ancestors' columns: a line down where an ancestor has a later sibling.
    int col = column - 1;
    for (Id a = nodes.at(id).parent; a && col > 0; a = nodes.at(a).parent, --col) {
        if (hasNext(a)) {
            const int x = col * indent - indent / 2 - scrollX;
            dotted(x, l.row.top(), x, l.row.top() + l.row.height());
        }
    }
}

void CTreeCtrl::State::Paint(HDC dc)
{
    RECT client{};
    ::GetClientRect(hwnd, &client);
    const COLORREF back = Resolve(bk, COLOR_WINDOW);
    const COLORREF fore = Resolve(text, COLOR_WINDOWTEXT);
    const COLORREF lines = line == static_cast<COLORREF>(CLR_DEFAULT) ? ::GetSysColor(COLOR_GRAYTEXT) : line;
    {
        HBRUSH brush = ::CreateSolidBrush(back);
        ::FillRect(dc, &client, brush);
        ::DeleteObject(brush);
    }
    const HWND self = hwnd;
    NMTVCUSTOMDRAW cd{};
    cd.nmcd.hdc = dc;
    cd.nmcd.rc = client;
    cd.nmcd.dwDrawStage = CDDS_PREPAINT;
    const LRESULT whole = CustomDraw(cd);
    if (!Alive() || hwnd != self)
        return;
    if (!(whole & CDRF_SKIPDEFAULT)) {
        HFONT font = Font();
        HFONT boldFont = nullptr;
        LOGFONTA lf{};
        if (::GetObject(font, sizeof lf, &lf)) {
            lf.lfWeight = FW_BOLD;
            boldFont = ::CreateFontIndirect(&lf);
        }
        const QRect area = Area();
        const int saved = ::SaveDC(dc);
        ::IntersectClipRect(dc, area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
        const bool focused = ::GetFocus() == hwnd;
        const DWORD style = Style();
        const QSize icon = IconSize();
        const int h = std::max(1, ItemHeight());
        const int last = std::min(static_cast<int>(Rows().size()) - 1, top + area.height() / h + 1);
        for (int row = top; row <= last; ++row) {
            if (!Alive() || rowsDirty || row >= static_cast<int>(rows.size()))
                break;  // a custom-draw answer changed the tree; the next paint shows it
            const Id id = rows[static_cast<size_t>(row)];
            const Node &n = nodes.at(id);
            const Layout l = LayoutOf(row);
            const bool selected = n.state & (TVIS_SELECTED | TVIS_DROPHILITED);
            const bool showSel = selected && (focused || (style & TVS_SHOWSELALWAYS) || (n.state & TVIS_DROPHILITED));
            cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
            cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(id);
            cd.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) | (id == caret && focused ? CDIS_FOCUS : 0) |
                                 (::IsWindowEnabled(hwnd) ? 0 : CDIS_DISABLED);
            cd.nmcd.lItemlParam = n.data;
            const QRect rowRect = (style & TVS_FULLROWSELECT) ? l.row : QRect(l.label);
            cd.nmcd.rc = RECT{l.row.left(), l.row.top(), l.row.left() + l.row.width(), l.row.top() + l.row.height()};
            cd.iLevel = levels[static_cast<size_t>(row)];
            if (showSel && (focused || (n.state & TVIS_DROPHILITED))) {
                cd.clrText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
                cd.clrTextBk = ::GetSysColor(COLOR_HIGHLIGHT);
            } else if (showSel) {
                cd.clrText = fore;
                cd.clrTextBk = ::GetSysColor(COLOR_BTNFACE);
            } else {
                cd.clrText = fore;
                cd.clrTextBk = back;
            }
            const int itemSaved = ::SaveDC(dc);
            HGDIOBJ oldFont = ::SelectObject(dc, (n.state & TVIS_BOLD) && boldFont ? boldFont : font);
            LRESULT itemResult = CDRF_DODEFAULT;
            if (whole & CDRF_NOTIFYITEMDRAW) {
                itemResult = CustomDraw(cd);
                if (!Alive() || hwnd != self) {
                    if (boldFont)
                        ::DeleteObject(boldFont);
                    return;
                }
                if (rowsDirty || nodes.find(id) == nodes.end()) {
                    ::SelectObject(dc, oldFont);
                    ::RestoreDC(dc, itemSaved);
                    break;
                }
            }
            if (!(itemResult & CDRF_SKIPDEFAULT)) {
                if (style & TVS_HASLINES)
                    DrawLines(dc, row, l, lines);
                const int column = levels[static_cast<size_t>(row)] + RootColumn();
                if ((style & TVS_HASBUTTONS) && column > 0 && HasChildren(n))
                    DrawButton(dc, l.itemLeft - 2 - indent / 2, l.row.top() + l.row.height() / 2, Expanded(n));
                if (normal && icon.width() > 0) {
                    const int image = (n.state & TVIS_SELECTED) ? n.selImage : n.image;
                    ImageList_Draw(normal, image, dc, l.itemLeft, l.row.top() + (l.row.height() - icon.height()) / 2,
                                   ILD_TRANSPARENT);
                }
                const RECT fill{rowRect.left(), rowRect.top(), rowRect.left() + rowRect.width(),
                                rowRect.top() + rowRect.height()};
                if (cd.clrTextBk != static_cast<COLORREF>(CLR_NONE) && cd.clrTextBk != back) {
                    HBRUSH brush = ::CreateSolidBrush(cd.clrTextBk);
                    ::FillRect(dc, &fill, brush);
                    ::DeleteObject(brush);
                }
                ::SetBkMode(dc, TRANSPARENT);
                ::SetTextColor(dc, cd.clrText);
                RECT textRect{l.label.left() + 2, l.label.top(), l.label.left() + l.label.width(),
                              l.label.top() + l.label.height()};
                if (style & TVS_FULLROWSELECT)
                    textRect.right = std::max<int>(textRect.right, fill.right);
                ::DrawText(dc, n.text.data(), static_cast<int>(n.text.size()), &textRect,
                           DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
                if (id == caret && focused) {
                    const RECT focus{l.label.left(), l.label.top(), l.label.left() + l.label.width(),
                                     l.label.top() + l.label.height()};
                    ::DrawFocusRect(dc, &focus);
                }
            }
            if (itemResult & CDRF_NOTIFYPOSTPAINT) {
                cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
                CustomDraw(cd);
                if (!Alive() || hwnd != self) {
                    if (boldFont)
                        ::DeleteObject(boldFont);
                    return;
                }
            }
            ::SelectObject(dc, oldFont);
            ::RestoreDC(dc, itemSaved);
        }
        ::RestoreDC(dc, saved);
        if (boldFont)
            ::DeleteObject(boldFont);
    }
    if (whole & CDRF_NOTIFYPOSTPAINT) {
        cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
        cd.nmcd.dwItemSpec = 0;
        cd.nmcd.uItemState = 0;
        cd.nmcd.lItemlParam = 0;
        cd.nmcd.rc = client;
        CustomDraw(cd);
    }
}

// ---- The window --------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

CTreeCtrl::CTreeCtrl() : m_state(new State) {}

CTreeCtrl::~CTreeCtrl()
{
    State::Live().erase(m_state);
    delete m_state;
}

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return CWnd::Create(WC_TREEVIEW, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CTreeCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return CWnd::CreateEx(dwExStyle, WC_TREEVIEW, nullptr, dwStyle, rect, pParentWnd, nID);
}

LRESULT CTreeCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ctl::ForwardsToClass(this))
        return CWnd::DefWindowProc(message, wParam, lParam);
    State &s = *m_state;
    if (message == WM_CREATE) {
        // A fresh tree (the object may have been created before).
        delete s.vbar.data();
        delete s.hbar.data();
        *m_state = State{};
        s.hwnd = m_hWnd;
        State::Live().insert(m_state);
        if (QWidget *w = WidgetOf(m_hWnd)) {
            s.vbar = new QScrollBar(Qt::Vertical, w);
            s.hbar = new QScrollBar(Qt::Horizontal, w);
            for (QScrollBar *bar : {s.vbar.data(), s.hbar.data()}) {
                bar->hide();
                bar->setFocusPolicy(Qt::NoFocus);
                const bool vertical = bar == s.vbar.data();
                const HWND hwnd = m_hWnd;
                QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [hwnd, bar, vertical](int action) {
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
                    ::SendMessage(hwnd, vertical ? WM_VSCROLL : WM_HSCROLL,
                                  MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
                });
            }
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
    if (!s.Alive() || s.hwnd != m_hWnd)
        return CWnd::DefWindowProc(message, wParam, lParam);

    auto item = [&](LPARAM lp) { return reinterpret_cast<HTREEITEM>(lp); };
    switch (message) {
    case WM_NCDESTROY: {
        State::Live().erase(m_state);
        delete s.vbar.data();
        delete s.hbar.data();
        s.nodes.clear();
        s.roots.clear();
        s.caret = s.drop = 0;
        s.Dirty();
        return CWnd::DefWindowProc(message, wParam, lParam);
    }

    // ---- Items ----
    case TVM_INSERTITEM: {
        const auto *ins = reinterpret_cast<const TVINSERTSTRUCT *>(lParam);
        return ins ? reinterpret_cast<LRESULT>(s.Insert(*ins)) : 0;
    }
    case TVM_DELETEITEM:
        if (IsRootName(item(lParam))) {
            s.DeleteAll(true);
            return TRUE;
        }
        return s.Delete(IdOf(item(lParam)));
    case TVM_GETCOUNT:
        return static_cast<LRESULT>(s.nodes.size());
    case TVM_GETVISIBLECOUNT:
        return s.Area().height() / std::max(1, s.ItemHeight());
    case TVM_GETITEM: {
        auto *it = reinterpret_cast<TVITEM *>(lParam);
        return it && s.GetItem(*it);
    }
    case TVM_SETITEM: {
        const auto *it = reinterpret_cast<const TVITEM *>(lParam);
        return it && s.SetItem(*it);
    }
    case TVM_GETITEMSTATE: {
        const State::Node *n = s.Find(reinterpret_cast<HTREEITEM>(wParam));
        return n ? static_cast<LRESULT>(n->state & static_cast<UINT>(lParam)) : 0;
    }
    case TVM_GETNEXTITEM:
        return reinterpret_cast<LRESULT>(s.Next(item(lParam), static_cast<UINT>(wParam)));
    case TVM_EXPAND:
        return s.Expand(IdOf(item(lParam)), static_cast<UINT>(wParam), false);
    case TVM_SELECTITEM: {
        const HTREEITEM h = item(lParam);
        if (h && !s.Find(h))
            return FALSE;
        switch (wParam) {
        case TVGN_CARET: return s.SelectCaret(h ? IdOf(h) : 0, TVC_UNKNOWN);
        case TVGN_DROPHILITE: {
            if (State::Node *o = s.Find(s.drop))
                o->state &= ~static_cast<UINT>(TVIS_DROPHILITED);
            s.drop = h ? IdOf(h) : 0;
            if (State::Node *n = s.Find(s.drop))
                n->state |= TVIS_DROPHILITED;
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
            return TRUE;
        }
        case TVGN_FIRSTVISIBLE: {
            if (!h)
                return FALSE;
            s.OpenAncestors(IdOf(h));
            s.top = s.RowOf(IdOf(h));
            s.Relayout();
            return TRUE;
        }
        default: return FALSE;
        }
    }
    case TVM_ENSUREVISIBLE: {
        const HTREEITEM h = item(lParam);
        if (!s.Find(h))
            return FALSE;
        s.OpenAncestors(IdOf(h));
        s.EnsureRowVisible(s.RowOf(IdOf(h)));
        return TRUE;
    }
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB: {
        HTREEITEM parent = nullptr;
        PFNTVCOMPARE compare = nullptr;
        LPARAM value = 0;
        if (message == TVM_SORTCHILDRENCB) {
            const auto *sort = reinterpret_cast<const TVSORTCB *>(lParam);
            if (!sort || !sort->lpfnCompare)
                return FALSE;
            parent = sort->hParent;
            compare = sort->lpfnCompare;
            value = sort->lParam;
        } else {
            parent = item(lParam);
        }
        if (!IsRootName(parent) && !s.Find(parent))
            return FALSE;
        s.Sort(IsRootName(parent) ? 0 : IdOf(parent), wParam != 0, compare, value);
        if (!s.Alive())
            return TRUE;
        s.Changed();
        return TRUE;
    }

    // ---- Geometry ----
    case TVM_GETITEMRECT: {
        auto *rc = reinterpret_cast<RECT *>(lParam);
        if (!rc)
            return FALSE;
        HTREEITEM h = nullptr;
        std::memcpy(&h, rc, sizeof h);
        const int row = s.Find(h) ? s.RowOf(IdOf(h)) : -1;
        if (row < 0)
            return FALSE;
        const State::Layout l = s.LayoutOf(row);
        const QRect r = wParam ? l.label : l.row;
        *rc = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        return TRUE;
    }
    case TVM_HITTEST: {
        auto *info = reinterpret_cast<TVHITTESTINFO *>(lParam);
        if (!info)
            return 0;
        info->hItem = s.HitTest(info->pt, &info->flags);
        return reinterpret_cast<LRESULT>(info->hItem);
    }

    // ---- Looks ----
    case TVM_SETIMAGELIST: {
        HIMAGELIST &slot = wParam == TVSIL_STATE ? s.stateImages : s.normal;
        HIMAGELIST old = slot;
        slot = reinterpret_cast<HIMAGELIST>(lParam);
        s.Relayout();
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? s.stateImages : s.normal);
    case TVM_SETITEMHEIGHT: {
        const int old = s.ItemHeight();
        const int h = static_cast<int>(static_cast<short>(LOWORD(wParam)));
        s.itemHeight = h > 0 ? h : 0;
        s.Relayout();
        return old;
    }
    case TVM_GETITEMHEIGHT:
        return s.ItemHeight();
    case TVM_SETINDENT:
        s.indent = std::max(static_cast<int>(wParam), 4);
        s.Relayout();
        return 0;
    case TVM_GETINDENT:
        return s.indent;
    case TVM_SETBKCOLOR:
    case TVM_SETTEXTCOLOR:
    case TVM_SETLINECOLOR: {
        COLORREF &slot = message == TVM_SETBKCOLOR ? s.bk : message == TVM_SETTEXTCOLOR ? s.text : s.line;
        const COLORREF old = slot;
        slot = static_cast<COLORREF>(lParam);
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        return static_cast<LRESULT>(old);
    }
    case TVM_GETBKCOLOR:
        return static_cast<LRESULT>(s.bk);
    case TVM_GETTEXTCOLOR:
        return static_cast<LRESULT>(s.text);
    case TVM_GETLINECOLOR:
        return static_cast<LRESULT>(s.line);

    // ---- Painting ----
    case WM_ERASEBKGND:
        return 1;  // WM_PAINT fills the background
    case WM_PAINT:
    case WM_PRINTCLIENT:
        if (wParam) {
            s.Paint(reinterpret_cast<HDC>(wParam));
        } else {
            CPaintDC dc(this);
            s.Paint(dc.m_hDC);
        }
        return 0;
    case WM_SIZE:
    case WM_STYLECHANGED:
        s.Relayout();
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_SETFONT: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        s.FontChanged();
        s.Relayout();
        return r;
    }

    // ---- Mouse ----
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
        if (::IsWindowVisible(m_hWnd))
            ::SetFocus(m_hWnd);
        if (!s.Alive())
            return 0;
        const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        UINT flags = 0;
        const HTREEITEM hit = s.HitTest(pt, &flags);
        const Id id = hit ? IdOf(hit) : 0;
        NMHDR hdr{};
        if (message == WM_RBUTTONDOWN) {
            if (!s.Notify(NM_RCLICK, hdr) && s.Alive()) {
                POINT screen = pt;
                ::ClientToScreen(m_hWnd, &screen);
                ::SendMessage(m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd),
                              MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
            }
            return 0;
        }
        const bool onRow = (flags & TVHT_ONITEM) ||
                           ((GetStyle() & TVS_FULLROWSELECT) && (flags & (TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT)));
        if (message == WM_LBUTTONDOWN) {
            if (id && (flags & TVHT_ONITEMBUTTON))
                s.Expand(id, TVE_TOGGLE, true);
            else if (id && onRow)
                s.SelectCaret(id, TVC_BYMOUSE);
            if (s.Alive())
                s.Notify(NM_CLICK, hdr);
            return 0;
        }
        // Double click.
        if (id && (flags & TVHT_ONITEMBUTTON)) {
            s.Expand(id, TVE_TOGGLE, true);
            return 0;
        }
        if (!s.Notify(NM_DBLCLK, hdr) && s.Alive() && id && onRow)
            s.Expand(id, TVE_TOGGLE, true);
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return 0;
    case WM_MOUSEWHEEL: {
        const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
        const int lines = -(delta / WHEEL_DELTA) * 3;
        if (lines) {
            s.top = std::clamp(s.top + lines, 0, s.MaxTop());
            s.Relayout();
        }
        return 0;
    }
    case WM_VSCROLL:
    case WM_HSCROLL: {
        if (lParam)
            return CWnd::DefWindowProc(message, wParam, lParam);
        const bool vertical = message == WM_VSCROLL;
        const int code = LOWORD(wParam);
        const int pos = static_cast<int>(HIWORD(wParam));
        const int line = vertical ? 1 : 8;
        const int page = vertical ? s.Page() : std::max(1, s.Area().width());
        int &offset = vertical ? s.top : s.scrollX;
        int target = offset;
        switch (code) {
        case SB_LINEUP: target -= line; break;
        case SB_LINEDOWN: target += line; break;
        case SB_PAGEUP: target -= page; break;
        case SB_PAGEDOWN: target += page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: target = pos; break;
        case SB_TOP: target = 0; break;
        case SB_BOTTOM: target = 1 << 28; break;
        default: return 0;
        }
        offset = std::max(0, target);
        s.Relayout();  // clamps
        return 0;
    }

    // ---- Keys ----
    case WM_KEYDOWN: {
        NMTVKEYDOWN nm{};
        nm.wVKey = static_cast<WORD>(wParam);
        s.Notify(TVN_KEYDOWN, nm.hdr);
        if (!s.Alive())
            return 0;
        const std::vector<Id> &rows = s.Rows();
        if (rows.empty())
            return 0;
        const int row = s.RowOf(s.caret);
        const int n = static_cast<int>(rows.size());
        int to = -2;
        switch (wParam) {
        case VK_UP: to = row < 0 ? 0 : row - 1; break;
        case VK_DOWN: to = row < 0 ? 0 : row + 1; break;
        case VK_HOME: to = 0; break;
        case VK_END: to = n - 1; break;
        case VK_PRIOR: to = row < 0 ? 0 : row - std::max(1, s.Page() - 1); break;
        case VK_NEXT: to = row < 0 ? 0 : row + std::max(1, s.Page() - 1); break;
        case VK_LEFT:
        case VK_SUBTRACT:
        case VK_RIGHT:
        case VK_ADD: {
            State::Node *c = s.Find(s.caret);
            if (!c)
                return 0;
            const bool left = wParam == VK_LEFT || wParam == VK_SUBTRACT;
            if (left && s.Expanded(*c))
                s.Expand(s.caret, TVE_COLLAPSE, true);
            else if (wParam == VK_LEFT && c->parent)
                s.SelectCaret(c->parent, TVC_BYKEYBOARD);
            else if (!left && !s.Expanded(*c) && s.HasChildren(*c))
                s.Expand(s.caret, TVE_EXPAND, true);
            else if (wParam == VK_RIGHT && !c->kids.empty())
                s.SelectCaret(c->kids.front(), TVC_BYKEYBOARD);
            return 0;
        }
        default:
            return CWnd::DefWindowProc(message, wParam, lParam);
        }
        to = std::clamp(to, 0, n - 1);
        s.SelectCaret(rows[static_cast<size_t>(to)], TVC_BYKEYBOARD);
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        NMHDR hdr{};
        s.Notify(message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, hdr);
        return r;
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// ---- The MFC members: messages to the control ---------------------------------

COLORREF CTreeCtrl::GetBkColor() const { return static_cast<COLORREF>(SendMessage(TVM_GETBKCOLOR)); }
COLORREF CTreeCtrl::SetBkColor(COLORREF clr)
{
    return static_cast<COLORREF>(SendMessage(TVM_SETBKCOLOR, 0, static_cast<LPARAM>(clr)));
}
COLORREF CTreeCtrl::GetTextColor() const { return static_cast<COLORREF>(SendMessage(TVM_GETTEXTCOLOR)); }
COLORREF CTreeCtrl::SetTextColor(COLORREF clr)
{
    return static_cast<COLORREF>(SendMessage(TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(clr)));
}
COLORREF CTreeCtrl::GetLineColor() const { return static_cast<COLORREF>(SendMessage(TVM_GETLINECOLOR)); }
COLORREF CTreeCtrl::SetLineColor(COLORREF clrNew)
{
    return static_cast<COLORREF>(SendMessage(TVM_SETLINECOLOR, 0, static_cast<LPARAM>(clrNew)));
}
SHORT CTreeCtrl::GetItemHeight() const { return static_cast<SHORT>(SendMessage(TVM_GETITEMHEIGHT)); }
SHORT CTreeCtrl::SetItemHeight(SHORT cyHeight)
{
    return static_cast<SHORT>(SendMessage(TVM_SETITEMHEIGHT, static_cast<WPARAM>(static_cast<WORD>(cyHeight))));
}
UINT CTreeCtrl::GetIndent() const { return static_cast<UINT>(SendMessage(TVM_GETINDENT)); }
void CTreeCtrl::SetIndent(UINT nIndent) { SendMessage(TVM_SETINDENT, nIndent); }
CImageList *CTreeCtrl::GetImageList(int nImageList) const
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, static_cast<WPARAM>(nImageList))));
}
CImageList *CTreeCtrl::SetImageList(CImageList *pImageList, int nImageListType)
{
    const LRESULT old = SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
                                    reinterpret_cast<LPARAM>(pImageList ? pImageList->GetSafeHandle() : nullptr));
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(old));
}

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT lpInsertStruct)
{
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(lpInsertStruct)));
}
HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCT ins{};
    ins.hParent = hParent;
    ins.hInsertAfter = hInsertAfter;
    ins.item.mask = nMask;
    ins.item.pszText = const_cast<LPSTR>(lpszItem);
    ins.item.iImage = nImage;
    ins.item.iSelectedImage = nSelectedImage;
    ins.item.state = nState;
    ins.item.stateMask = nStateMask;
    ins.item.lParam = lParam;
    return InsertItem(&ins);
}
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                      hInsertAfter);
}
BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem)
{
    return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(hItem)));
}
BOOL CTreeCtrl::DeleteAllItems() { return DeleteItem(TVI_ROOT); }
UINT CTreeCtrl::GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
UINT CTreeCtrl::GetVisibleCount() const { return static_cast<UINT>(SendMessage(TVM_GETVISIBLECOUNT)); }

BOOL CTreeCtrl::GetItem(TVITEM *pItem) const
{
    return static_cast<BOOL>(SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}
BOOL CTreeCtrl::SetItem(TVITEM *pItem) { return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(pItem))); }
BOOL CTreeCtrl::SetItem(HTREEITEM hItem, UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                        UINT nStateMask, LPARAM lParam)
{
    TVITEM it{};
    it.hItem = hItem;
    it.mask = nMask;
    it.pszText = const_cast<LPSTR>(lpszItem);
    it.iImage = nImage;
    it.iSelectedImage = nSelectedImage;
    it.state = nState;
    it.stateMask = nStateMask;
    it.lParam = lParam;
    return SetItem(&it);
}
CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    // Text of any length: grow the buffer until the copy is not cut.
    for (int size = 256; size <= (1 << 24); size *= 4) {
        std::string buf(static_cast<size_t>(size), '\0');
        TVITEM it{};
        it.hItem = hItem;
        it.mask = TVIF_TEXT;
        it.pszText = buf.data();
        it.cchTextMax = size;
        if (!GetItem(&it))
            return CString();
        const size_t len = std::strlen(buf.c_str());
        if (len + 2 < static_cast<size_t>(size))
            return CString(buf.c_str());
    }
    return CString();
}
BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem) { return SetItem(hItem, TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0); }
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TVITEM it{};
    it.hItem = hItem;
    it.mask = TVIF_PARAM;
    return GetItem(&it) ? static_cast<DWORD_PTR>(it.lParam) : 0;
}
BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    return SetItem(hItem, TVIF_PARAM, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(dwData));
}
BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int &nImage, int &nSelectedImage) const
{
    TVITEM it{};
    it.hItem = hItem;
    it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    if (!GetItem(&it))
        return FALSE;
    nImage = it.iImage;
    nSelectedImage = it.iSelectedImage;
    return TRUE;
}
BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage)
{
    return SetItem(hItem, TVIF_IMAGE | TVIF_SELECTEDIMAGE, nullptr, nImage, nSelectedImage, 0, 0, 0);
}
UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
    return static_cast<UINT>(SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(hItem), static_cast<LPARAM>(nStateMask)));
}
BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
    return SetItem(hItem, TVIF_STATE, nullptr, 0, 0, nState, nStateMask, 0);
}
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    TVITEM it{};
    it.hItem = hItem;
    it.mask = TVIF_CHILDREN;
    return GetItem(&it) && it.cChildren != 0;
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const
{
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
}
HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUSVISIBLE); }
HTREEITEM CTreeCtrl::GetLastVisibleItem() const { return GetNextItem(nullptr, TVGN_LASTVISIBLE); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
HTREEITEM CTreeCtrl::GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode)
{
    return static_cast<BOOL>(SendMessage(TVM_EXPAND, nCode, reinterpret_cast<LPARAM>(hItem)));
}
BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode)
{
    return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
}
BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }
BOOL CTreeCtrl::SelectDropTarget(HTREEITEM hItem) { return Select(hItem, TVGN_DROPHILITE); }
BOOL CTreeCtrl::SelectSetFirstVisible(HTREEITEM hItem) { return Select(hItem, TVGN_FIRSTVISIBLE); }
BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem)
{
    return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(hItem)));
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const
{
    if (!lpRect)
        return FALSE;
    std::memcpy(lpRect, &hItem, sizeof hItem);
    return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, bTextOnly ? 1 : 0, reinterpret_cast<LPARAM>(lpRect)));
}
HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT *pFlags) const
{
    TVHITTESTINFO info{};
    info.pt = pt;
    const HTREEITEM h = HitTest(&info);
    if (pFlags)
        *pFlags = info.flags;
    return h;
}
HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO *pHitTestInfo) const
{
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
}

BOOL CTreeCtrl::SortChildren(HTREEITEM hItem)
{
    return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(hItem)));
}
BOOL CTreeCtrl::SortChildrenCB(LPTVSORTCB pSort)
{
    return static_cast<BOOL>(SendMessage(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(pSort)));
}
