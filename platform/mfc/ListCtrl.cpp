// The list view's window procedure: items, columns (mirrored into the
// header), selection, sorting, hit tests, scrolling, mouse and keys. The
// widget (qt/ListView) lays the items out and draws them.
#include "mfc/ListCtrl.h"

#include "qt/MergeSortOrder.h"

#include <QWidget>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "platform/Dbcs.h"
#include "platform/WindowClasses.h"
#include "qt/CtlCommon.h"
#include "qt/ListView.h"
#include "window/WindowSurface.h"
#include "win32/Gdi.h"

using namespace platform;
using platform::lv::Item;
using platform::lv::ListView;

namespace {

platform::ControlClassRegistrar s_listview(WC_LISTVIEW, []() -> CWnd * { return new CListCtrl; });

LPARAM Pack(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

RECT ToRect(const QRect &r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }


class ListProc {
public:
    ListProc(CListCtrl *wnd, ListView *view) : m_wnd(wnd), m_l(view), m_hwnd(wnd->m_hWnd) {}

    LRESULT Notify(UINT code, NMHDR &hdr)
    {
        HWND parent = ::GetParent(m_hwnd);
        if (!parent)
            return 0;
        hdr.hwndFrom = m_hwnd;
        hdr.idFrom = static_cast<UINT_PTR>(ctl::IdOf(m_hwnd));
        hdr.code = code;
        return ::SendMessage(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
    }
    bool Alive() const { return lv::ListOf(m_hwnd) == m_l; }

    // Changes the state bits of item i under `mask`; LVN_ITEMCHANGING may refuse.
    bool SetState(int i, UINT state, UINT mask)
    {
        if (!m_l->Valid(i))
            return false;
        Item &it = m_l->items[static_cast<size_t>(i)];
        const UINT old = it.state;
        const UINT now = (old & ~mask) | (state & mask);
        if (now == old)
            return true;
        NMLISTVIEW nm{};
        nm.iItem = i;
        nm.uNewState = now;
        nm.uOldState = old;
        nm.uChanged = LVIF_STATE;
        nm.lParam = it.data;
        if (Notify(LVN_ITEMCHANGING, nm.hdr) || !Alive() || !m_l->Valid(i))
            return false;
        m_l->items[static_cast<size_t>(i)].state = now;
        // One focused item; one selected item in a single-selection list.
        if ((now & ~old) & LVIS_FOCUSED) {
            for (int k = 0; k < m_l->Count(); ++k) {
                if (k != i && (m_l->items[static_cast<size_t>(k)].state & LVIS_FOCUSED))
                    SetState(k, 0, LVIS_FOCUSED);
            }
        }
        if (((now & ~old) & LVIS_SELECTED) && (m_wnd->GetStyle() & LVS_SINGLESEL)) {
            for (int k = 0; k < m_l->Count(); ++k) {
                if (k != i && (m_l->items[static_cast<size_t>(k)].state & LVIS_SELECTED))
                    SetState(k, 0, LVIS_SELECTED);
            }
        }
        if (!Alive())
            return false;
        m_l->update();
        NMLISTVIEW done = nm;
        Notify(LVN_ITEMCHANGED, done.hdr);
        return true;
    }

    void SelectOnly(int i)
    {
        for (int k = 0; k < m_l->Count() && Alive(); ++k) {
            if (k != i && (m_l->items[static_cast<size_t>(k)].state & LVIS_SELECTED))
                SetState(k, 0, LVIS_SELECTED);
        }
        if (Alive() && m_l->Valid(i))
            SetState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }

    // A left or right click at client point `pt` with the key flags.
    int Click(POINT pt, UINT keys, bool right, int *sub)
    {
        if (m_l->isVisible())
            m_l->setFocus(Qt::MouseFocusReason);
        const int i = m_l->ItemAt(QPoint(pt.x, pt.y), sub);
        const bool single = m_wnd->GetStyle() & LVS_SINGLESEL;
        if (!m_l->Valid(i)) {
            if (!(keys & MK_CONTROL))
                SelectOnly(-1);
            return -1;
        }
        if (right) {
            if (!(m_l->items[static_cast<size_t>(i)].state & LVIS_SELECTED))
                SelectOnly(i);
            else
                SetState(i, LVIS_FOCUSED, LVIS_FOCUSED);
        } else if (single || !(keys & (MK_CONTROL | MK_SHIFT))) {
            SelectOnly(i);
            m_l->selectionMark = i;
        } else if (keys & MK_SHIFT) {
            const int from = m_l->Valid(m_l->selectionMark) ? m_l->selectionMark : i;
            const int a = std::min(from, i);
            const int b = std::max(from, i);
            for (int k = 0; k < m_l->Count() && Alive(); ++k) {
                const bool in = k >= a && k <= b;
                if (in || !(keys & MK_CONTROL))
                    SetState(k, in ? LVIS_SELECTED : 0, LVIS_SELECTED);
            }
            SetState(i, LVIS_FOCUSED, LVIS_FOCUSED);
        } else {
            const bool on = m_l->items[static_cast<size_t>(i)].state & LVIS_SELECTED;
            SetState(i, (on ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_l->selectionMark = i;
        }
        if (Alive())
            m_l->EnsureVisible(i, true);
        return i;
    }

    LRESULT Activate(UINT code, int item, int sub, POINT pt, UINT keys)
    {
        NMITEMACTIVATE nm{};
        nm.iItem = item;
        nm.iSubItem = std::max(sub, 0);
        nm.ptAction = pt;
        nm.uKeyFlags = ((keys & MK_CONTROL) ? LVKF_CONTROL : 0) | ((keys & MK_SHIFT) ? LVKF_SHIFT : 0);
        if (m_l->Valid(item)) {
            nm.uNewState = m_l->items[static_cast<size_t>(item)].state;
            nm.lParam = m_l->items[static_cast<size_t>(item)].data;
        }
        return Notify(code, nm.hdr);
    }

    void MoveFocus(UINT vk)
    {
        const int n = m_l->Count();
        if (n == 0)
            return;
        int from = ListView_Focused();
        int to = from < 0 ? 0 : from;
        const int page = std::max(1, m_l->CountPerPage() - 1);
        const bool list = m_l->View() == LVS_LIST;
        const bool grid = m_l->View() == LVS_ICON || m_l->View() == LVS_SMALLICON;
        switch (vk) {
        case VK_UP: to = from < 0 ? 0 : to - 1; break;
        case VK_DOWN: to = from < 0 ? 0 : to + 1; break;
        case VK_LEFT:
            if (list)
                to -= std::max(1, m_l->CountPerPage() / std::max(1, m_l->ItemArea().width() / std::max(1, m_l->ItemRect(0).width())));
            else if (grid)
                to -= 1;
            else
                return;
            break;
        case VK_RIGHT:
            if (list)
                to += std::max(1, m_l->CountPerPage() / std::max(1, m_l->ItemArea().width() / std::max(1, m_l->ItemRect(0).width())));
            else if (grid)
                to += 1;
            else
                return;
            break;
        case VK_HOME: to = 0; break;
        case VK_END: to = n - 1; break;
        case VK_PRIOR: to -= page; break;
        case VK_NEXT: to += page; break;
        default: return;
        }
        to = std::clamp(to, 0, n - 1);
        SelectOnly(to);
        if (Alive()) {
            m_l->selectionMark = to;
            m_l->EnsureVisible(to, false);
        }
    }

    int ListView_Focused() const
    {
        for (int k = 0; k < m_l->Count(); ++k) {
            if (m_l->items[static_cast<size_t>(k)].state & LVIS_FOCUSED)
                return k;
        }
        return -1;
    }

    int NextItem(int start, UINT flags) const
    {
        const int n = m_l->Count();
        const UINT want = flags & (LVNI_SELECTED | LVNI_FOCUSED | LVNI_CUT | LVNI_DROPHILITED);
        auto matches = [&](int k) {
            const UINT s = m_l->items[static_cast<size_t>(k)].state;
            if ((want & LVNI_SELECTED) && !(s & LVIS_SELECTED))
                return false;
            if ((want & LVNI_FOCUSED) && !(s & LVIS_FOCUSED))
                return false;
            if ((want & LVNI_CUT) && !(s & LVIS_CUT))
                return false;
            if ((want & LVNI_DROPHILITED) && !(s & LVIS_DROPHILITED))
                return false;
            return true;
        };
        if (flags & (LVNI_ABOVE | LVNI_TOLEFT)) {
            for (int k = std::min(start, n) - 1; k >= 0; --k) {
                if (matches(k))
                    return k;
            }
            return -1;
        }
        for (int k = std::max(start + 1, 0); k < n; ++k) {
            if (matches(k))
                return k;
        }
        return -1;
    }

    bool Sort(PFNLVCOMPARE compare, LPARAM sortParam, bool byIndex)
    {
        if (!compare)
            return false;
        const int n = m_l->Count();
        // Compare snapshots: a comparison that changes the list cannot
        // make the sort read past its items.
        std::vector<LPARAM> keys(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k)
            keys[static_cast<size_t>(k)] = byIndex ? k : m_l->items[static_cast<size_t>(k)].data;
        const std::vector<int> order = platform::MergeSortOrder(n, [&](int a, int b) {
            return compare(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)], sortParam);
        });
        if (!Alive() || m_l->Count() != n)
            return false;
        std::vector<Item> sorted;
        sorted.reserve(static_cast<size_t>(n));
        std::vector<int> newIndex(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            sorted.push_back(std::move(m_l->items[static_cast<size_t>(order[static_cast<size_t>(k)])]));
            newIndex[static_cast<size_t>(order[static_cast<size_t>(k)])] = k;
        }
        m_l->items.swap(sorted);
        if (m_l->Valid(m_l->selectionMark))
            m_l->selectionMark = newIndex[static_cast<size_t>(m_l->selectionMark)];
        if (m_l->Valid(m_l->hotItem))
            m_l->hotItem = newIndex[static_cast<size_t>(m_l->hotItem)];
        m_l->update();
        return true;
    }

    bool EnsureHeader()
    {
        if (m_l->header && ::IsWindow(m_l->header))
            return true;
        const DWORD style = m_wnd->GetStyle();
        DWORD hs = WS_CHILD | HDS_HORZ | ((style & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS);
        if ((style & LVS_TYPEMASK) == LVS_REPORT && !(style & LVS_NOCOLUMNHEADER))
            hs |= WS_VISIBLE;
        m_l->header = ::CreateWindowEx(0, WC_HEADER, "", hs, 0, 0, m_l->width(), 0, m_hwnd, nullptr, nullptr, nullptr);
        if (!m_l->header)
            return false;
        if (HFONT font = ctl::FontHandleOf(m_hwnd))
            ::SendMessage(m_l->header, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        m_l->Relayout();
        return true;
    }

    CListCtrl *m_wnd;
    ListView *m_l;
    HWND m_hwnd;
};

void CopyText(const std::string &text, LPSTR out, int size)
{
    if (out && size > 0)
        CopyCut(out, static_cast<size_t>(size), text.c_str());
}

}  // namespace

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

CListCtrl::CListCtrl() = default;
CListCtrl::~CListCtrl() = default;

BOOL CListCtrl::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return CWnd::Create(WC_LISTVIEW, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CListCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    if (!Create(dwStyle, rect, pParentWnd, nID))
        return FALSE;
    if (dwExStyle)
        SetExtendedStyle(dwExStyle);
    return TRUE;
}

QWidget *CListCtrl::CreateNativeWidget(QWidget *parentWidget, const CREATESTRUCT &cs)
{
    return new ListView(parentWidget, static_cast<DWORD>(cs.style));
}

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

LRESULT CListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ctl::ForwardsToClass(this))
        return CWnd::DefWindowProc(message, wParam, lParam);
    ListView *l = lv::ListOf(m_hWnd);
    if (!l)
        return CWnd::DefWindowProc(message, wParam, lParam);
    ListProc p(this, l);
    const int idx = static_cast<int>(static_cast<INT_PTR>(wParam));
    auto item = [&](int i) -> Item & { return l->items[static_cast<size_t>(i)]; };

    switch (message) {
    case WM_CREATE: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        p.EnsureHeader();
        return r;
    }
    // ---- Colours and images ----
    case LVM_GETBKCOLOR:
        return static_cast<LRESULT>(l->bkColor);
    case LVM_SETBKCOLOR:
        l->bkColor = static_cast<COLORREF>(lParam);
        l->update();
        return TRUE;
    case LVM_GETTEXTCOLOR:
        return static_cast<LRESULT>(l->textColor);
    case LVM_SETTEXTCOLOR:
        l->textColor = static_cast<COLORREF>(lParam);
        l->update();
        return TRUE;
    case LVM_GETTEXTBKCOLOR:
        return static_cast<LRESULT>(l->textBkColor);
    case LVM_SETTEXTBKCOLOR:
        l->textBkColor = static_cast<COLORREF>(lParam);
        l->update();
        return TRUE;
    case LVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == LVSIL_NORMAL  ? l->normalImages
                                         : wParam == LVSIL_SMALL ? l->smallImages
                                                                 : l->stateImages);
    case LVM_SETIMAGELIST: {
        HIMAGELIST list = reinterpret_cast<HIMAGELIST>(lParam);
        HIMAGELIST *slot = wParam == LVSIL_NORMAL ? &l->normalImages : wParam == LVSIL_SMALL ? &l->smallImages : &l->stateImages;
        HIMAGELIST old = *slot;
        *slot = list;
        l->MetricsChanged();
        return reinterpret_cast<LRESULT>(old);
    }

    // ---- Items ----
    case LVM_GETITEMCOUNT:
        return l->Count();
    case LVM_SETITEMCOUNT:
        if (idx < 0)
            return FALSE;
        l->items.reserve(static_cast<size_t>(idx));
        return TRUE;
    case LVM_INSERTITEM: {
        auto *in = reinterpret_cast<const LVITEM *>(lParam);
        if (!in || in->iSubItem != 0)
            return -1;
        Item it;
        auto &sub = it.Sub(0);
        if ((in->mask & LVIF_TEXT) && in->pszText && in->pszText != LPSTR_TEXTCALLBACK)
            sub.text = in->pszText;
        if (in->mask & LVIF_IMAGE)
            sub.image = in->iImage;
        if (in->mask & LVIF_PARAM)
            it.data = in->lParam;
        if (in->mask & LVIF_INDENT)
            it.indent = in->iIndent;
        const UINT state = (in->mask & LVIF_STATE) ? (in->state & in->stateMask) : 0;
        int at = std::clamp(in->iItem, 0, l->Count());
        if (GetStyle() & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
            const bool down = GetStyle() & LVS_SORTDESCENDING;
            at = 0;
            while (at < l->Count()) {
                const int c = ctl::CompareItems(item(at).subs.empty() ? std::string() : item(at).subs[0].text, sub.text);
                if (down ? c < 0 : c > 0)
                    break;
                ++at;
            }
        }
        l->items.insert(l->items.begin() + at, std::move(it));
        if (l->selectionMark >= at)
            ++l->selectionMark;
        if (l->hotItem >= at)
            ++l->hotItem;
        l->Relayout();
        NMLISTVIEW nm{};
        nm.iItem = at;
        p.Notify(LVN_INSERTITEM, nm.hdr);
        if (state && p.Alive())
            p.SetState(at, state, state | LVIS_SELECTED | LVIS_FOCUSED);
        return at;
    }
    case LVM_DELETEITEM: {
        if (!l->Valid(idx))
            return FALSE;
        NMLISTVIEW nm{};
        nm.iItem = idx;
        nm.lParam = item(idx).data;
        p.Notify(LVN_DELETEITEM, nm.hdr);
        if (!p.Alive() || !l->Valid(idx))
            return FALSE;
        l->items.erase(l->items.begin() + idx);
        auto fix = [idx](int &v) {
            if (v == idx)
                v = -1;
            else if (v > idx)
                --v;
        };
        fix(l->selectionMark);
        fix(l->hotItem);
        l->Relayout();
        return TRUE;
    }
    case LVM_DELETEALLITEMS: {
        NMLISTVIEW nm{};
        nm.iItem = -1;
        const bool quiet = p.Notify(LVN_DELETEALLITEMS, nm.hdr) != 0;
        if (!p.Alive())
            return FALSE;
        if (!quiet) {
            for (int k = 0; k < l->Count(); ++k) {
                NMLISTVIEW one{};
                one.iItem = k;
                one.lParam = item(k).data;
                p.Notify(LVN_DELETEITEM, one.hdr);
                if (!p.Alive())
                    return FALSE;
            }
        }
        l->items.clear();
        l->selectionMark = l->hotItem = -1;
        l->scrollX = l->scrollY = 0;
        l->Relayout();
        return TRUE;
    }
    case LVM_GETITEM: {
        auto *out = reinterpret_cast<LVITEM *>(lParam);
        if (!out || !l->Valid(out->iItem) || out->iSubItem < 0)
            return FALSE;
        const Item &it = item(out->iItem);
        const lv::SubItem *sub = it.SubOrNull(out->iSubItem);
        if (out->mask & LVIF_TEXT)
            CopyText(sub ? sub->text : std::string(), out->pszText, out->cchTextMax);
        if (out->mask & LVIF_IMAGE)
            out->iImage = sub ? sub->image : -1;
        if (out->mask & LVIF_PARAM)
            out->lParam = it.data;
        if (out->mask & LVIF_STATE)
            out->state = it.state & out->stateMask;
        if (out->mask & LVIF_INDENT)
            out->iIndent = it.indent;
        return TRUE;
    }
    case LVM_SETITEM: {
        auto *in = reinterpret_cast<const LVITEM *>(lParam);
        if (!in || !l->Valid(in->iItem) || in->iSubItem < 0)
            return FALSE;
        const int i = in->iItem;
        if (in->iSubItem > 0 && (in->mask & (LVIF_PARAM | LVIF_STATE | LVIF_INDENT)) && !(in->mask & (LVIF_TEXT | LVIF_IMAGE)))
            return FALSE;
        if (in->mask & (LVIF_TEXT | LVIF_IMAGE)) {
            lv::SubItem &sub = item(i).Sub(in->iSubItem);
            if ((in->mask & LVIF_TEXT) && in->pszText != LPSTR_TEXTCALLBACK)
                sub.text = in->pszText ? in->pszText : "";
            if (in->mask & LVIF_IMAGE)
                sub.image = in->iImage;
        }
        if (in->iSubItem == 0) {
            if (in->mask & LVIF_PARAM)
                item(i).data = in->lParam;
            if (in->mask & LVIF_INDENT)
                item(i).indent = in->iIndent;
            if (in->mask & LVIF_STATE)
                p.SetState(i, in->state, in->stateMask);
        }
        if (p.Alive()) {
            if (in->iSubItem == 0 && (in->mask & LVIF_TEXT))
                l->TextsChanged();
            l->update();
        }
        return TRUE;
    }
    case LVM_GETITEMTEXT: {
        auto *out = reinterpret_cast<LVITEM *>(lParam);
        if (!out || !l->Valid(idx)) {
            if (out && out->pszText && out->cchTextMax > 0)
                out->pszText[0] = '\0';
            return 0;
        }
        const lv::SubItem *sub = item(idx).SubOrNull(out->iSubItem);
        const std::string text = sub ? sub->text : std::string();
        CopyText(text, out->pszText, out->cchTextMax);
        return out->pszText && out->cchTextMax > 0 ? static_cast<LRESULT>(std::strlen(out->pszText)) : 0;
    }
    case LVM_SETITEMTEXT: {
        auto *in = reinterpret_cast<const LVITEM *>(lParam);
        if (!in || !l->Valid(idx) || in->iSubItem < 0)
            return FALSE;
        item(idx).Sub(in->iSubItem).text = in->pszText && in->pszText != LPSTR_TEXTCALLBACK ? in->pszText : "";
        if (in->iSubItem == 0)
            l->TextsChanged();
        l->update();
        return TRUE;
    }
    case LVM_GETITEMSTATE:
        if (!l->Valid(idx))
            return 0;
        return static_cast<LRESULT>(item(idx).state & static_cast<UINT>(lParam));
    case LVM_SETITEMSTATE: {
        auto *in = reinterpret_cast<const LVITEM *>(lParam);
        if (!in)
            return FALSE;
        if (idx == -1) {
            for (int k = 0; k < l->Count() && p.Alive(); ++k)
                p.SetState(k, in->state, in->stateMask);
            return TRUE;
        }
        if (!l->Valid(idx))
            return FALSE;
        if ((in->stateMask & in->state & LVIS_SELECTED))
            l->selectionMark = l->Valid(l->selectionMark) ? l->selectionMark : idx;
        return p.SetState(idx, in->state, in->stateMask) ? TRUE : FALSE;
    }
    case LVM_GETNEXTITEM:
        return p.NextItem(idx, static_cast<UINT>(LOWORD(lParam)));
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(l->items.begin(), l->items.end(), [](const Item &it) { return (it.state & LVIS_SELECTED) != 0; });
    case LVM_GETSELECTIONMARK:
        return l->Valid(l->selectionMark) ? l->selectionMark : -1;
    case LVM_SETSELECTIONMARK: {
        const int old = l->Valid(l->selectionMark) ? l->selectionMark : -1;
        const int mark = static_cast<int>(lParam);
        l->selectionMark = l->Valid(mark) ? mark : -1;
        return old;
    }
    case LVM_GETHOTITEM:
        return l->Valid(l->hotItem) ? l->hotItem : -1;
    case LVM_SETHOTITEM: {
        const int old = l->hotItem;
        l->hotItem = l->Valid(idx) ? idx : -1;
        l->update();
        return old;
    }
    case LVM_FINDITEM: {
        auto *find = reinterpret_cast<const LVFINDINFO *>(lParam);
        if (!find)
            return -1;
        const int n = l->Count();
        const int start = idx + 1;
        const int span = (find->flags & LVFI_WRAP) ? n : std::max(0, n - start);
        for (int k = 0; k < span; ++k) {
            const int i = (std::max(start, 0) + k) % std::max(n, 1);
            const Item &it = item(i);
            if (find->flags & LVFI_PARAM) {
                if (it.data == find->lParam)
                    return i;
                continue;
            }
            if ((find->flags & (LVFI_STRING | LVFI_PARTIAL)) && find->psz) {
                const std::string text = it.subs.empty() ? std::string() : it.subs[0].text;
                if ((find->flags & LVFI_PARTIAL) ? ctl::HasPrefixNoCase(text, find->psz)
                                                  : CompareNoCase(text, find->psz) == 0)
                    return i;
            }
        }
        return -1;
    }
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX:
        return p.Sort(reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam), message == LVM_SORTITEMSEX)
                   ? TRUE
                   : FALSE;

    // ---- Geometry ----
    case LVM_GETITEMRECT: {
        auto *r = reinterpret_cast<RECT *>(lParam);
        if (!r || !l->Valid(idx))
            return FALSE;
        const int code = r->left;
        QRect q = l->ItemRect(idx);
        if (l->Report() && (code == LVIR_LABEL || code == LVIR_ICON || code == LVIR_SELECTBOUNDS)) {
            const QRect first = l->SubItemRect(idx, 0);
            const int iconW = l->smallImages ? [&] {
                int cx = 0;
                int cy = 0;
                ImageList_GetIconSize(l->smallImages, &cx, &cy);
                return cx;
            }() : 0;
            if (code == LVIR_ICON)
                q = QRect(first.left(), first.top(), iconW, first.height());
            else if (code == LVIR_LABEL)
                q = QRect(first.left() + iconW, first.top(), std::max(0, first.width() - iconW), first.height());
            else if (!(l->exStyle & LVS_EX_FULLROWSELECT))
                q = first;
        }
        *r = ToRect(q);
        return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
        auto *r = reinterpret_cast<RECT *>(lParam);
        if (!r || !l->Valid(idx) || !l->Report() || r->top < 0 || r->top >= std::max(1, l->ColumnCount()))
            return FALSE;
        const int sub = r->top;
        const int code = r->left;
        QRect q = sub == 0 && code == LVIR_BOUNDS ? l->ItemRect(idx) : l->SubItemRect(idx, sub);
        if (sub == 0 && code == LVIR_LABEL)
            q = l->SubItemRect(idx, 0);
        *r = ToRect(q);
        return TRUE;
    }
    case LVM_GETITEMPOSITION: {
        auto *pt = reinterpret_cast<POINT *>(lParam);
        if (!pt || !l->Valid(idx))
            return FALSE;
        const QRect q = l->ItemRect(idx);
        *pt = POINT{q.left(), q.top()};
        return TRUE;
    }
    case LVM_GETVIEWRECT: {
        auto *r = reinterpret_cast<RECT *>(lParam);
        if (!r)
            return FALSE;
        const QSize content = l->ContentSize();
        const QRect area = l->ItemArea();
        *r = RECT{area.left() - l->scrollX, area.top() - l->scrollY, area.left() - l->scrollX + content.width(),
                  area.top() - l->scrollY + content.height()};
        return TRUE;
    }
    case LVM_GETORIGIN: {
        auto *pt = reinterpret_cast<POINT *>(lParam);
        if (!pt)
            return FALSE;
        *pt = POINT{l->scrollX, l->scrollY};
        return !l->Report() && l->View() != LVS_LIST;
    }
    case LVM_GETSTRINGWIDTH: {
        const char *s = reinterpret_cast<const char *>(lParam);
        HDC dc = ::CreateCompatibleDC(nullptr);
        if (!dc || !s)
            return 0;
        HFONT font = ctl::FontHandleOf(m_hWnd);
        HGDIOBJ old = ::SelectObject(dc, font ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
        SIZE size{};
        ::GetTextExtentPoint32(dc, s, static_cast<int>(std::strlen(s)), &size);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        return size.cx;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto *info = reinterpret_cast<LVHITTESTINFO *>(lParam);
        if (!info)
            return -1;
        const QPoint pt(info->pt.x, info->pt.y);
        const QRect area = l->ItemArea();
        int sub = -1;
        int i = l->ItemAt(pt, &sub);
        if (message == LVM_SUBITEMHITTEST && i < 0 && l->Report() && sub > 0) {
            // A sub-item hit counts without full-row select as well.
            const int row = (pt.y() - area.top() + l->scrollY) / std::max(1, l->RowHeight());
            if (area.contains(pt) && l->Valid(row))
                i = row;
        }
        info->iItem = i;
        info->iSubItem = i >= 0 ? std::max(sub, 0) : -1;
        if (i >= 0) {
            info->flags = LVHT_ONITEMLABEL;
            if (sub == 0 && l->smallImages) {
                int cx = 0;
                int cy = 0;
                ImageList_GetIconSize(l->smallImages, &cx, &cy);
                if (pt.x() < l->SubItemRect(i, 0).left() + 2 + cx)
                    info->flags = LVHT_ONITEMICON;
            }
        } else {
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
    case LVM_ENSUREVISIBLE:
        if (!l->Valid(idx))
            return FALSE;
        l->EnsureVisible(idx, lParam != 0);
        return TRUE;
    case LVM_SCROLL: {
        int dx = static_cast<int>(static_cast<INT_PTR>(wParam));
        int dy = static_cast<int>(lParam);
        if (l->Report() && dy != 0) {
            // Whole rows, rounded away from zero.
            const int rh = std::max(1, l->RowHeight());
            const int rows = (std::abs(dy) + rh - 1) / rh;
            dy = (dy < 0 ? -rows : rows) * rh;
        }
        if (l->View() == LVS_LIST)
            dx *= std::max(1, l->ItemRect(0).width());
        l->ScrollBy(dx, dy);
        return TRUE;
    }
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
    case LVM_ARRANGE:
        l->Relayout();
        return TRUE;
    case LVM_GETTOPINDEX:
        return l->Count() ? l->TopIndex() : 0;
    case LVM_GETCOUNTPERPAGE:
        return l->CountPerPage();

    // ---- Columns ----
    case LVM_INSERTCOLUMN: {
        auto *in = reinterpret_cast<const LVCOLUMN *>(lParam);
        if (!in || !p.EnsureHeader())
            return -1;
        lv::Column col;
        col.fmt = (in->mask & LVCF_FMT) ? in->fmt : LVCFMT_LEFT;
        const int at = std::clamp(idx, 0, l->ColumnCount());
        col.subItem = (in->mask & LVCF_SUBITEM) ? in->iSubItem : at;
        col.image = (in->mask & LVCF_IMAGE) ? in->iImage : -1;
        HDITEM hi{};
        hi.mask = HDI_FORMAT | HDI_WIDTH | HDI_TEXT;
        hi.fmt = HDF_STRING | (col.fmt & LVCFMT_JUSTIFYMASK);
        if (col.image >= 0) {
            hi.mask |= HDI_IMAGE;
            hi.fmt |= HDF_IMAGE;
            hi.iImage = col.image;
        }
        hi.cxy = (in->mask & LVCF_WIDTH) ? std::max(0, in->cx) : 0;
        hi.pszText = (in->mask & LVCF_TEXT) && in->pszText ? in->pszText : const_cast<LPSTR>("");
        const int got = static_cast<int>(::SendMessage(l->header, HDM_INSERTITEM, static_cast<WPARAM>(at),
                                                       reinterpret_cast<LPARAM>(&hi)));
        if (got < 0)
            return -1;
        l->columns.insert(l->columns.begin() + got, col);
        // Items keep their sub-items in column order.
        if (got < l->ColumnCount() - 1) {
            for (Item &it : l->items) {
                if (static_cast<int>(it.subs.size()) > got && got > 0)
                    it.subs.insert(it.subs.begin() + got, lv::SubItem{});
            }
        }
        l->Relayout();
        return got;
    }
    case LVM_DELETECOLUMN: {
        if (idx < 0 || idx >= l->ColumnCount() || !l->header)
            return FALSE;
        ::SendMessage(l->header, HDM_DELETEITEM, static_cast<WPARAM>(idx), 0);
        l->columns.erase(l->columns.begin() + idx);
        for (Item &it : l->items) {
            if (idx == 0) {
                // The first column keeps the item: its text goes, the rest move left.
                if (it.subs.size() > 1)
                    it.subs.erase(it.subs.begin() + 1);
                else if (!it.subs.empty())
                    it.subs[0] = lv::SubItem{};
                continue;
            }
            if (static_cast<int>(it.subs.size()) > idx)
                it.subs.erase(it.subs.begin() + idx);
        }
        l->Relayout();
        return TRUE;
    }
    case LVM_GETCOLUMN: {
        auto *out = reinterpret_cast<LVCOLUMN *>(lParam);
        if (!out || idx < 0 || idx >= l->ColumnCount() || !l->header)
            return FALSE;
        char text[260] = {};
        HDITEM hi{};
        hi.mask = HDI_WIDTH | HDI_TEXT;
        hi.pszText = text;
        hi.cchTextMax = sizeof text;
        ::SendMessage(l->header, HDM_GETITEM, static_cast<WPARAM>(idx), reinterpret_cast<LPARAM>(&hi));
        const lv::Column &col = l->columns[static_cast<size_t>(idx)];
        if (out->mask & LVCF_FMT)
            out->fmt = col.fmt;
        if (out->mask & LVCF_WIDTH)
            out->cx = hi.cxy;
        if (out->mask & LVCF_TEXT)
            CopyText(text, out->pszText, out->cchTextMax);
        if (out->mask & LVCF_SUBITEM)
            out->iSubItem = col.subItem;
        if (out->mask & LVCF_IMAGE)
            out->iImage = col.image;
        if (out->mask & LVCF_ORDER)
            out->iOrder = idx;
        return TRUE;
    }
    case LVM_SETCOLUMN: {
        auto *in = reinterpret_cast<const LVCOLUMN *>(lParam);
        if (!in || idx < 0 || idx >= l->ColumnCount() || !l->header)
            return FALSE;
        lv::Column &col = l->columns[static_cast<size_t>(idx)];
        HDITEM hi{};
        if (in->mask & LVCF_FMT) {
            col.fmt = in->fmt;
            hi.mask |= HDI_FORMAT;
            hi.fmt = HDF_STRING | (in->fmt & LVCFMT_JUSTIFYMASK);
        }
        if (in->mask & LVCF_WIDTH) {
            hi.mask |= HDI_WIDTH;
            hi.cxy = std::max(0, in->cx);
        }
        if ((in->mask & LVCF_TEXT) && in->pszText) {
            hi.mask |= HDI_TEXT;
            hi.pszText = in->pszText;
        }
        if (in->mask & LVCF_SUBITEM)
            col.subItem = in->iSubItem;
        if (in->mask & LVCF_IMAGE) {
            col.image = in->iImage;
            hi.mask |= HDI_IMAGE;
            hi.iImage = in->iImage;
        }
        if (hi.mask)
            ::SendMessage(l->header, HDM_SETITEM, static_cast<WPARAM>(idx), reinterpret_cast<LPARAM>(&hi));
        l->Relayout();
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
        if (l->View() == LVS_LIST)
            return l->ItemRect(0).width();
        if (idx < 0 || idx >= l->ColumnCount())
            return 0;
        return l->ColumnWidth(idx);
    case LVM_SETCOLUMNWIDTH: {
        int cx = static_cast<int>(static_cast<short>(LOWORD(lParam)));
        if (l->View() == LVS_LIST) {
            l->listColumnWidth = std::max(0, cx);
            l->Relayout();
            return TRUE;
        }
        if (idx < 0 || idx >= l->ColumnCount() || !l->header)
            return FALSE;
        if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
            int widest = 0;
            for (const Item &it : l->items) {
                if (const lv::SubItem *sub = it.SubOrNull(idx))
                    widest = std::max(widest, static_cast<int>(SendMessage(LVM_GETSTRINGWIDTH, 0,
                                                                            reinterpret_cast<LPARAM>(sub->text.c_str()))));
            }
            if (cx == LVSCW_AUTOSIZE_USEHEADER) {
                char text[260] = {};
                HDITEM hi{};
                hi.mask = HDI_TEXT;
                hi.pszText = text;
                hi.cchTextMax = sizeof text;
                ::SendMessage(l->header, HDM_GETITEM, static_cast<WPARAM>(idx), reinterpret_cast<LPARAM>(&hi));
                widest = std::max(widest, static_cast<int>(SendMessage(LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>(text))));
            }
            cx = widest + 12;
        }
        HDITEM hi{};
        hi.mask = HDI_WIDTH;
        hi.cxy = std::max(0, cx);
        ::SendMessage(l->header, HDM_SETITEM, static_cast<WPARAM>(idx), reinterpret_cast<LPARAM>(&hi));
        l->Relayout();
        return TRUE;
    }
    case LVM_GETHEADER:
        p.EnsureHeader();
        return reinterpret_cast<LRESULT>(l->header);
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return static_cast<LRESULT>(l->exStyle);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = l->exStyle;
        const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        l->exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
        l->update();
        return static_cast<LRESULT>(old);
    }

    // ---- Input ----
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
        const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const UINT keys = static_cast<UINT>(wParam);
        int sub = -1;
        const bool right = message == WM_RBUTTONDOWN;
        const int i = p.Click(pt, keys, right, &sub);
        if (!p.Alive())
            return 0;
        if (message == WM_LBUTTONDOWN) {
            p.Activate(NM_CLICK, i, sub, pt, keys);
        } else if (message == WM_LBUTTONDBLCLK) {
            p.Activate(NM_DBLCLK, i, sub, pt, keys);
            if (p.Alive() && i >= 0)
                p.Activate(LVN_ITEMACTIVATE, i, sub, pt, keys);
        } else {
            const LRESULT taken = p.Activate(NM_RCLICK, i, sub, pt, keys);
            if (!taken && p.Alive()) {
                POINT screen = pt;
                ::ClientToScreen(m_hWnd, &screen);
                ::SendMessage(m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), Pack(screen.x, screen.y));
            }
        }
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return 0;
    case WM_MOUSEMOVE:
        if (l->exStyle & LVS_EX_TRACKSELECT) {
            const int i = l->ItemAt(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
            if (i != l->hotItem) {
                l->hotItem = i;
                l->update();
            }
        }
        return 0;
    case WM_MOUSEWHEEL: {
        const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
        const int lines = -(delta / WHEEL_DELTA) * 3;
        if (lines) {
            if (l->View() == LVS_LIST)
                l->ScrollBy(lines / 3 * std::max(1, l->ItemRect(0).width()), 0);
            else
                l->ScrollBy(0, lines * std::max(1, l->Report() ? l->RowHeight() : l->ItemRect(0).height()));
        }
        return 0;
    }
    case WM_KEYDOWN: {
        NMLVKEYDOWN nm{};
        nm.wVKey = static_cast<WORD>(wParam);
        p.Notify(LVN_KEYDOWN, nm.hdr);
        if (!p.Alive())
            return 0;
        switch (wParam) {
        case VK_UP:
        case VK_DOWN:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_HOME:
        case VK_END:
        case VK_PRIOR:
        case VK_NEXT:
            p.MoveFocus(static_cast<UINT>(wParam));
            return 0;
        case VK_RETURN: {
            NMHDR hdr{};
            if (!p.Notify(NM_RETURN, hdr) && p.Alive()) {
                const int focused = p.ListView_Focused();
                if (focused >= 0)
                    p.Activate(LVN_ITEMACTIVATE, focused, 0, POINT{0, 0}, 0);
            }
            return 0;
        }
        default:
            return CWnd::DefWindowProc(message, wParam, lParam);
        }
    }
    case WM_VSCROLL:
    case WM_HSCROLL: {
        if (lParam)
            return CWnd::DefWindowProc(message, wParam, lParam);
        const bool vertical = message == WM_VSCROLL;
        const int code = LOWORD(wParam);
        const int pos = static_cast<int>(HIWORD(wParam));
        const QRect area = l->ItemArea();
        int line = 16;
        int page = area.width();
        int unit = 1;  // what a thumb position counts
        if (vertical) {
            if (l->Report()) {
                line = std::max(1, l->RowHeight());
                page = std::max(1, area.height() / line) * line;
                unit = line;
            } else {
                line = std::max(1, l->ItemRect(0).height());
                page = std::max(line, area.height());
            }
        } else if (l->View() == LVS_LIST) {
            line = std::max(1, l->ItemRect(0).width());
            page = std::max(line, (area.width() / line) * line);
        }
        int &offset = vertical ? l->scrollY : l->scrollX;
        int target = offset;
        switch (code) {
        case SB_LINEUP: target -= line; break;
        case SB_LINEDOWN: target += line; break;
        case SB_PAGEUP: target -= page; break;
        case SB_PAGEDOWN: target += page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: target = pos * unit; break;
        case SB_TOP: target = 0; break;
        case SB_BOTTOM: target = 1 << 28; break;
        default: return 0;
        }
        if (vertical)
            l->ScrollTo(l->scrollX, target);
        else
            l->ScrollTo(target, l->scrollY);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        l->update();
        NMHDR hdr{};
        p.Notify(message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, hdr);
        return r;
    }
    case WM_SETFONT: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        if (l->header)
            ::SendMessage(l->header, WM_SETFONT, wParam, lParam);
        l->MetricsChanged();
        return r;
    }
    case WM_STYLECHANGED:
        l->Relayout();
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_NOTIFY: {
        auto *hdr = reinterpret_cast<NMHDR *>(lParam);
        if (!hdr || hdr->hwndFrom != l->header || !l->header)
            return CWnd::DefWindowProc(message, wParam, lParam);
        switch (hdr->code) {
        case HDN_ITEMCHANGEDA:
        case HDN_ITEMCHANGEDW:
            l->Relayout();
            return 0;
        case HDN_ITEMCLICKA:
        case HDN_ITEMCLICKW:
        case HDN_ITEMDBLCLICKA:
        case HDN_ITEMDBLCLICKW:
        case HDN_DIVIDERDBLCLICKA:
        case HDN_DIVIDERDBLCLICKW: {
            const auto *nm = reinterpret_cast<const NMHEADER *>(lParam);
            // The list's parent hears about header clicks from the list.
            NMHEADER copy = *nm;
            const UINT code = hdr->code;
            p.Notify(code, copy.hdr);
            if ((code == HDN_ITEMCLICKA || code == HDN_ITEMCLICKW) && p.Alive()) {
                NMLISTVIEW col{};
                col.iItem = -1;
                col.iSubItem = nm->iItem;
                p.Notify(LVN_COLUMNCLICK, col.hdr);
            }
            return 0;
        }
        default:
            return 0;
        }
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// ---- The MFC members: messages to the control ---------------------------------

COLORREF CListCtrl::GetBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETBKCOLOR)); }
BOOL CListCtrl::SetBkColor(COLORREF cr) { return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(cr))); }
COLORREF CListCtrl::GetTextColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTCOLOR)); }
BOOL CListCtrl::SetTextColor(COLORREF cr) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(cr))); }
COLORREF CListCtrl::GetTextBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTBKCOLOR)); }
BOOL CListCtrl::SetTextBkColor(COLORREF cr)
{
    return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(cr)));
}
CImageList *CListCtrl::GetImageList(int nImageList) const
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(nImageList))));
}
CImageList *CListCtrl::SetImageList(CImageList *pImageList, int nImageListType)
{
    HIMAGELIST list = pImageList ? pImageList->GetSafeHandle() : nullptr;
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType), reinterpret_cast<LPARAM>(list))));
}

int CListCtrl::GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
BOOL CListCtrl::SetItemCount(int nItems) { return static_cast<BOOL>(SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(nItems))); }
BOOL CListCtrl::GetItem(LVITEM *pItem) const { return static_cast<BOOL>(SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(pItem))); }
BOOL CListCtrl::SetItem(const LVITEM *pItem)
{
    return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}
BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam)
{
    LVITEM it{};
    it.mask = nMask;
    it.iItem = nItem;
    it.iSubItem = nSubItem;
    it.pszText = const_cast<LPSTR>(lpszItem);
    it.iImage = nImage;
    it.state = nState;
    it.stateMask = nStateMask;
    it.lParam = lParam;
    return SetItem(&it);
}
int CListCtrl::InsertItem(const LVITEM *pItem)
{
    return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}
int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) { return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0); }
int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}
int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam)
{
    LVITEM it{};
    it.mask = nMask;
    it.iItem = nItem;
    it.pszText = const_cast<LPSTR>(lpszItem);
    it.state = nState;
    it.stateMask = nStateMask;
    it.iImage = nImage;
    it.lParam = lParam;
    return InsertItem(&it);
}
BOOL CListCtrl::DeleteItem(int nItem) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(nItem))); }
BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // Texts are not limited: ask with a growing buffer until it fits.
    CString out;
    for (int size = 256; size <= (1 << 20); size *= 4) {
        LVITEM it{};
        it.iSubItem = nSubItem;
        it.cchTextMax = size;
        it.pszText = out.GetBuffer(size);
        const int got = static_cast<int>(SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&it)));
        out.ReleaseBuffer(got);
        if (got < size - 2)
            break;
    }
    return out;
}
int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const
{
    LVITEM it{};
    it.iSubItem = nSubItem;
    it.cchTextMax = nLen;
    it.pszText = lpszText;
    return static_cast<int>(SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&it)));
}
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    LVITEM it{};
    it.iSubItem = nSubItem;
    it.pszText = const_cast<LPSTR>(lpszText);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&it)));
}
DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEM it{};
    it.mask = LVIF_PARAM;
    it.iItem = nItem;
    return GetItem(&it) ? static_cast<DWORD_PTR>(it.lParam) : 0;
}
BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(dwData));
}
UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), static_cast<LPARAM>(nMask)));
}
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEM it{};
    it.state = nState;
    it.stateMask = nMask;
    return SetItemState(nItem, &it);
}
BOOL CListCtrl::SetItemState(int nItem, LVITEM *pItem)
{
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pItem)));
}
int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), MAKELPARAM(nFlags, 0)));
}
int CListCtrl::GetSelectedCount() const { return static_cast<int>(SendMessage(LVM_GETSELECTEDCOUNT)); }
int CListCtrl::GetSelectionMark() const { return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK)); }
int CListCtrl::SetSelectionMark(int iIndex) { return static_cast<int>(SendMessage(LVM_SETSELECTIONMARK, 0, iIndex)); }
int CListCtrl::GetHotItem() const { return static_cast<int>(SendMessage(LVM_GETHOTITEM)); }
int CListCtrl::SetHotItem(int iIndex) { return static_cast<int>(SendMessage(LVM_SETHOTITEM, static_cast<WPARAM>(iIndex))); }
int CListCtrl::FindItem(LVFINDINFO *pFindInfo, int nStart) const
{
    return static_cast<int>(SendMessage(LVM_FINDITEM, static_cast<WPARAM>(nStart), reinterpret_cast<LPARAM>(pFindInfo)));
}
BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
{
    return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, dwData, reinterpret_cast<LPARAM>(pfnCompare)));
}
BOOL CListCtrl::SortItemsEx(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
{
    return static_cast<BOOL>(SendMessage(LVM_SORTITEMSEX, dwData, reinterpret_cast<LPARAM>(pfnCompare)));
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    if (!lpRect)
        return FALSE;
    lpRect->left = static_cast<LONG>(nCode);
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)));
}
BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect &ref) const
{
    RECT r{nArea, iSubItem, 0, 0};
    const BOOL ok = static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&r)));
    if (ok)
        ref = r;
    return ok;
}
BOOL CListCtrl::GetItemPosition(int nItem, LPPOINT lpPoint) const
{
    return static_cast<BOOL>(SendMessage(LVM_GETITEMPOSITION, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpPoint)));
}
BOOL CListCtrl::GetViewRect(LPRECT lpRect) const
{
    return static_cast<BOOL>(SendMessage(LVM_GETVIEWRECT, 0, reinterpret_cast<LPARAM>(lpRect)));
}
BOOL CListCtrl::GetOrigin(LPPOINT lpPoint) const
{
    return static_cast<BOOL>(SendMessage(LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(lpPoint)));
}
int CListCtrl::GetStringWidth(LPCTSTR lpsz) const
{
    return static_cast<int>(SendMessage(LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>(lpsz)));
}
int CListCtrl::HitTest(LVHITTESTINFO *pHitTestInfo) const
{
    return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
}
int CListCtrl::HitTest(CPoint pt, UINT *pFlags) const
{
    LVHITTESTINFO info{};
    info.pt = pt;
    const int i = HitTest(&info);
    if (pFlags)
        *pFlags = info.flags;
    return i;
}
int CListCtrl::SubItemHitTest(LPLVHITTESTINFO pInfo)
{
    return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(pInfo)));
}
BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK)
{
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), bPartialOK));
}
BOOL CListCtrl::Scroll(CSize size)
{
    return static_cast<BOOL>(SendMessage(LVM_SCROLL, static_cast<WPARAM>(static_cast<INT_PTR>(size.cx)), size.cy));
}
BOOL CListCtrl::RedrawItems(int nFirst, int nLast)
{
    return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(nFirst), nLast));
}
BOOL CListCtrl::Update(int nItem) { return static_cast<BOOL>(SendMessage(LVM_UPDATE, static_cast<WPARAM>(nItem))); }
BOOL CListCtrl::Arrange(UINT nCode) { return static_cast<BOOL>(SendMessage(LVM_ARRANGE, nCode)); }
int CListCtrl::GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
int CListCtrl::GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN *pColumn) const
{
    return static_cast<BOOL>(SendMessage(LVM_GETCOLUMN, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
}
BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN *pColumn)
{
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMN, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
}
int CListCtrl::InsertColumn(int nCol, const LVCOLUMN *pColumn)
{
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
}
int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMN col{};
    col.mask = LVCF_TEXT | LVCF_FMT;
    col.pszText = const_cast<LPSTR>(lpszColumnHeading);
    col.fmt = nFormat;
    if (nWidth != -1) {
        col.mask |= LVCF_WIDTH;
        col.cx = nWidth;
    }
    if (nSubItem != -1) {
        col.mask |= LVCF_SUBITEM;
        col.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &col);
}
BOOL CListCtrl::DeleteColumn(int nCol) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(nCol))); }
int CListCtrl::GetColumnWidth(int nCol) const { return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol))); }
BOOL CListCtrl::SetColumnWidth(int nCol, int cx)
{
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), MAKELPARAM(cx, 0)));
}
CHeaderCtrl *CListCtrl::GetHeaderCtrl() const
{
    return dynamic_cast<CHeaderCtrl *>(CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER))));
}

DWORD CListCtrl::GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle)
{
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(dwNewStyle)));
}
