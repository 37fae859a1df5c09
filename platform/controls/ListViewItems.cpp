// The list view's item storage: counting, inserting (in sort order for a
// sorted list), deleting, reading and changing items, their texts, and
// finding one.
#include "controls/ListViewProc.h"

#include <algorithm>
#include <cstring>

#include "platform/Dbcs.h"
#include "controls/widgets/CtlCommon.h"

namespace platform::lv {

// Keeps the pane's item vector in step with the item messages and tells the parent about inserts
// and deletes. The selection mark and the hot item are indexes into that vector, so they are
// shifted whenever items move. Notify runs the parent's code before it returns, so the delete
// handlers ask Alive() before they touch the pane again. A change in count leads to Relayout, a
// change in content to Repaint. CopyText does nothing for a null buffer or a size below 1, so
// readers can pass the caller's fields as they came.
void ListViewProc::CopyText(const std::string &text, LPSTR out, int size)
{
    if (out && size > 0)
        CopyCut(out, static_cast<size_t>(size), text.c_str());
}

LRESULT ListViewProc::OnGetItemCount(WPARAM, LPARAM) { return m_l->Count(); }

LRESULT ListViewProc::OnSetItemCount(WPARAM wParam, LPARAM)
{
    const int idx = Index(wParam);
    if (idx < 0)
        return FALSE;
    // Only memory is set aside for later inserts; Count() stays as it was. A negative count has to
    // be refused first, as the cast would turn it into a huge size.
    m_l->items.reserve(static_cast<size_t>(idx));
    return TRUE;
}

LRESULT ListViewProc::OnInsertItem(WPARAM, LPARAM lParam)
{
    auto *in = reinterpret_cast<const LVITEM *>(lParam);
    // An insert makes a whole item, so a sub-item index is refused; sub-item texts come later
    // through OnSetItem or OnSetItemText.
    if (!in || in->iSubItem != 0)
        return -1;
    Item it;
    // Refers into `it`, so it may be used only until `it` is moved into the vector below.
    auto &sub = it.Sub(0);
    if ((in->mask & LVIF_TEXT) && in->pszText && in->pszText != LPSTR_TEXTCALLBACK)
        sub.text = in->pszText;
    if (in->mask & LVIF_IMAGE)
        sub.image = in->iImage;
    if (in->mask & LVIF_PARAM)
        it.data = in->lParam;
    if (in->mask & LVIF_INDENT)
        it.indent = in->iIndent;
    // The state is held back here and applied through SetState once the item is in the list, so it
    // takes the same path as later state changes.
    const UINT state = (in->mask & LVIF_STATE) ? (in->state & in->stateMask) : 0;
    // With 3 items, a request for position 99 appends at 3 and one for -5 inserts at 0.
    int at = std::clamp(in->iItem, 0, m_l->Count());
    // A sorted list ignores the requested position. The scan stops at the first item that belongs
    // after the new one, so equal texts keep their order of insertion: "b" put into ascending "a",
    // "b", "c" lands at 2. It relies on the items being in order already.
    if (Style() & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        const bool down = Style() & LVS_SORTDESCENDING;
        at = 0;
        while (at < m_l->Count()) {
            const Item &there = ItemOf(at);
            const int c = ctl::CompareItems(there.subs.empty() ? std::string() : there.subs[0].text, sub.text);
            if (down ? c < 0 : c > 0)
                break;
            ++at;
        }
    }
    m_l->items.insert(m_l->items.begin() + at, std::move(it));
    // The mark stays on the same item: inserting at 2 turns a mark of 4 into 5. An unset mark of
    // -1 is below any position and stays -1.
    if (m_l->selectionMark >= at)
        ++m_l->selectionMark;
    if (m_l->hotItem >= at)
        ++m_l->hotItem;
    m_l->Relayout();
    NMLISTVIEW nm{};
    nm.iItem = at;
    Notify(LVN_INSERTITEM, nm.hdr);
    if (state && Alive())
        SetState(at, state, state | LVIS_SELECTED | LVIS_FOCUSED);
    return at;
}

LRESULT ListViewProc::OnDeleteItem(WPARAM wParam, LPARAM)
{
    const int idx = Index(wParam);
    if (!m_l->Valid(idx))
        return FALSE;
    // Sent before the erase, while the item and its data still exist for the parent to look up and
    // release.
    NMLISTVIEW nm{};
    nm.iItem = idx;
    nm.lParam = ItemOf(idx).data;
    Notify(LVN_DELETEITEM, nm.hdr);
    // The parent's handler may have destroyed the list or removed items itself, so the index is
    // checked a second time.
    if (!Alive() || !m_l->Valid(idx))
        return FALSE;
    m_l->items.erase(m_l->items.begin() + idx);
    // Deleting item 3 turns an index of 5 into 4, clears an index of 3 to -1 and leaves 2 alone.
    auto fix = [idx](int &v) {
        if (v == idx)
            v = -1;
        else if (v > idx)
            --v;
    };
    fix(m_l->selectionMark);
    fix(m_l->hotItem);
    m_l->Relayout();
    return TRUE;
}

LRESULT ListViewProc::OnDeleteAllItems(WPARAM, LPARAM)
{
    NMLISTVIEW nm{};
    nm.iItem = -1;
    // A nonzero reply from the parent means it does not want a separate LVN_DELETEITEM for each
    // item.
    const bool quiet = Notify(LVN_DELETEALLITEMS, nm.hdr) != 0;
    if (!Alive())
        return FALSE;
    if (!quiet) {
        // Items stay in place during the loop, so k remains the index the parent can query.
        // Count() is read anew each round because the handler may change the list.
        for (int k = 0; k < m_l->Count(); ++k) {
            NMLISTVIEW one{};
            one.iItem = k;
            one.lParam = ItemOf(k).data;
            Notify(LVN_DELETEITEM, one.hdr);
            if (!Alive())
                return FALSE;
        }
    }
    m_l->items.clear();
    m_l->selectionMark = m_l->hotItem = -1;
    m_l->scrollX = m_l->scrollY = 0;
    m_l->Relayout();
    return TRUE;
}

LRESULT ListViewProc::OnGetItem(WPARAM, LPARAM lParam)
{
    auto *out = reinterpret_cast<LVITEM *>(lParam);
    if (!out || !m_l->Valid(out->iItem) || out->iSubItem < 0)
        return FALSE;
    const Item &it = ItemOf(out->iItem);
    // A sub-item that was not stored gives null here and reads as an empty text and image -1, not
    // as a failure.
    const SubItem *sub = it.SubOrNull(out->iSubItem);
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

LRESULT ListViewProc::OnSetItem(WPARAM, LPARAM lParam)
{
    auto *in = reinterpret_cast<const LVITEM *>(lParam);
    if (!in || !m_l->Valid(in->iItem) || in->iSubItem < 0)
        return FALSE;
    const int i = in->iItem;
    // A sub-item has only a text and an image.
    const bool subItemFields = in->mask & (LVIF_TEXT | LVIF_IMAGE);
    // Parameter, state and indent belong to the whole item. A sub-item request with nothing but
    // those fails; mixed with a text or image, they are skipped and the rest is applied.
    if (in->iSubItem > 0 && (in->mask & (LVIF_PARAM | LVIF_STATE | LVIF_INDENT)) && !subItemFields)
        return FALSE;
    if (in->mask & (LVIF_TEXT | LVIF_IMAGE)) {
        SubItem &sub = ItemOf(i).Sub(in->iSubItem);
        // The callback marker is not a real string pointer and must not be read; it leaves the
        // stored text as it is, while a null pointer empties it.
        if ((in->mask & LVIF_TEXT) && in->pszText != LPSTR_TEXTCALLBACK)
            sub.text = in->pszText ? in->pszText : "";
        if (in->mask & LVIF_IMAGE)
            sub.image = in->iImage;
    }
    if (in->iSubItem == 0) {
        if (in->mask & LVIF_PARAM)
            ItemOf(i).data = in->lParam;
        if (in->mask & LVIF_INDENT)
            ItemOf(i).indent = in->iIndent;
        // Done last, since a state change may notify the parent, which may destroy the list; hence
        // the Alive() test that follows.
        if (in->mask & LVIF_STATE)
            SetState(i, in->state, in->stateMask);
    }
    if (Alive()) {
        if (in->iSubItem == 0 && (in->mask & LVIF_TEXT))
            m_l->TextsChanged();
        m_l->Repaint();
    }
    return TRUE;
}

LRESULT ListViewProc::OnGetItemText(WPARAM wParam, LPARAM lParam)
{
    const int idx = Index(wParam);
    auto *out = reinterpret_cast<LVITEM *>(lParam);
    if (!out || !m_l->Valid(idx)) {
        // Leaves the caller an empty string instead of whatever the buffer held before.
        if (out && out->pszText && out->cchTextMax > 0)
            out->pszText[0] = '\0';
        return 0;
    }
    const SubItem *sub = ItemOf(idx).SubOrNull(out->iSubItem);
    const std::string text = sub ? sub->text : std::string();
    CopyText(text, out->pszText, out->cchTextMax);
    // Measured in the caller's buffer, so it is the length after any cut, not that of the stored
    // text.
    return out->pszText && out->cchTextMax > 0 ? static_cast<LRESULT>(std::strlen(out->pszText)) : 0;
}

LRESULT ListViewProc::OnSetItemText(WPARAM wParam, LPARAM lParam)
{
    const int idx = Index(wParam);
    auto *in = reinterpret_cast<const LVITEM *>(lParam);
    if (!in || !m_l->Valid(idx) || in->iSubItem < 0)
        return FALSE;
    ItemOf(idx).Sub(in->iSubItem).text = in->pszText && in->pszText != LPSTR_TEXTCALLBACK ? in->pszText : "";
    if (in->iSubItem == 0)
        m_l->TextsChanged();
    m_l->Repaint();
    return TRUE;
}

LRESULT ListViewProc::OnFindItem(WPARAM wParam, LPARAM lParam)
{
    auto *find = reinterpret_cast<const LVFINDINFO *>(lParam);
    if (!find)
        return -1;
    const int n = m_l->Count();
    const int start = Index(wParam) + 1;
    // The search begins after the given item. With 5 items and a start after item 2, it visits 3
    // and 4; with LVFI_WRAP it goes on to 0, 1 and 2, so the given item comes last.
    const int span = (find->flags & LVFI_WRAP) ? n : std::max(0, n - start);
    for (int k = 0; k < span; ++k) {
        const int i = (std::max(start, 0) + k) % std::max(n, 1);
        const Item &it = ItemOf(i);
        // A search by parameter takes precedence: the text flags are not looked at when LVFI_PARAM
        // is set.
        if (find->flags & LVFI_PARAM) {
            if (it.data == find->lParam)
                return i;
            continue;
        }
        if ((find->flags & (LVFI_STRING | LVFI_PARTIAL)) && find->psz) {
            const std::string text = it.subs.empty() ? std::string() : it.subs[0].text;
            const bool found = (find->flags & LVFI_PARTIAL) ? ctl::HasPrefixNoCase(text, find->psz)
                                                            : CompareNoCase(text, find->psz) == 0;
            if (found)
                return i;
        }
    }
    return -1;
}

}  // namespace platform::lv
