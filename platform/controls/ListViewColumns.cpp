// The list view's columns: the header child window that holds their texts
// and widths, the formats, sub-item and image the list keeps itself, and
// the header's notifications passed on to the list's parent.
#include "controls/ListViewProc.h"

#include <algorithm>

#include "platform/WindowClasses.h"
#include "controls/widgets/CtlCommon.h"
#include "win32/WinUser.h"

namespace platform::lv {

namespace {

// Header item idx's text, as the header answers HDM_GETITEM.
void HeaderText(HWND header, int idx, HDITEM &hi, char (&text)[260])
{
    // Adds to the mask instead of replacing it, so a caller that has set HDI_WIDTH gets width and
    // text from one query.
    hi.mask |= HDI_TEXT;
    hi.pszText = text;
    // The parameter is a reference to the array, so sizeof gives the full 260 bytes and not the
    // size of a pointer.
    hi.cchTextMax = sizeof text;
    ::SendMessage(header, HDM_GETITEM, static_cast<WPARAM>(idx), reinterpret_cast<LPARAM>(&hi));
}

}  // namespace

// Creates the header on first need and returns true at once while the stored handle is still a
// window. The IsWindow test catches a header that has been destroyed since, whose handle would
// otherwise be used again.
bool ListViewProc::EnsureHeader()
{
    if (m_l->header && ::IsWindow(m_l->header))
        return true;
    const DWORD style = Style();
    DWORD hs = WS_CHILD | HDS_HORZ | ((style & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS);
    // In other views the header is created hidden, so columns can be inserted whatever the view
    // is.
    if ((style & LVS_TYPEMASK) == LVS_REPORT && !(style & LVS_NOCOLUMNHEADER))
        hs |= WS_VISIBLE;
    m_l->header = ::CreateWindowEx(0, WC_HEADER, "", hs, 0, 0, m_l->Width(), 0, m_hwnd, nullptr, nullptr, nullptr);
    if (!m_l->header)
        return false;
    // The new header takes the list's font before Relayout runs; it was created with zero height.
    if (HFONT font = ctl::FontHandleOf(m_hwnd))
        ::SendMessage(m_l->header, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    m_l->Relayout();
    return true;
}

// The header inserts first, and the index it answers places the column in the list's own vector,
// which keeps the two in the same order. If the header refuses, neither the columns nor the items
// have been touched.
LRESULT ListViewProc::OnInsertColumn(WPARAM wParam, LPARAM lParam)
{
    auto *in = reinterpret_cast<const LVCOLUMN *>(lParam);
    if (!in || !EnsureHeader())
        return -1;
    Column col;
    col.fmt = (in->mask & LVCF_FMT) ? in->fmt : LVCFMT_LEFT;
    // With 3 columns, index 10 appends at 3 and -1 inserts at 0.
    const int at = std::clamp(Index(wParam), 0, m_l->ColumnCount());
    col.subItem = (in->mask & LVCF_SUBITEM) ? in->iSubItem : at;
    col.image = (in->mask & LVCF_IMAGE) ? in->iImage : -1;
    HDITEM hi{};
    hi.mask = HDI_FORMAT | HDI_WIDTH | HDI_TEXT;
    // The header gets only the alignment bits; the full format stays in the list's Column for
    // OnGetColumn.
    hi.fmt = HDF_STRING | (col.fmt & LVCFMT_JUSTIFYMASK);
    if (col.image >= 0) {
        hi.mask |= HDI_IMAGE;
        hi.fmt |= HDF_IMAGE;
        hi.iImage = col.image;
    }
    hi.cxy = (in->mask & LVCF_WIDTH) ? std::max(0, in->cx) : 0;
    hi.pszText = (in->mask & LVCF_TEXT) && in->pszText ? in->pszText : const_cast<LPSTR>("");
    const int got = static_cast<int>(
        ::SendMessage(m_l->header, HDM_INSERTITEM, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&hi)));
    if (got < 0)
        return -1;
    m_l->columns.insert(m_l->columns.begin() + got, col);
    // Items keep their sub-items in column order.
    if (got < m_l->ColumnCount() - 1) {
        for (Item &it : m_l->items) {
            // Inserting at 1 moves sub-items 1 and 2 to 2 and 3. An item that stores nothing at
            // that position needs no gap, and entry 0 is the item itself, so it is never shifted.
            if (static_cast<int>(it.subs.size()) > got && got > 0)
                it.subs.insert(it.subs.begin() + got, SubItem{});
        }
    }
    m_l->Relayout();
    return got;
}

LRESULT ListViewProc::OnDeleteColumn(WPARAM wParam, LPARAM)
{
    const int idx = Index(wParam);
    if (idx < 0 || idx >= m_l->ColumnCount() || !m_l->header)
        return FALSE;
    ::SendMessage(m_l->header, HDM_DELETEITEM, static_cast<WPARAM>(idx), 0);
    m_l->columns.erase(m_l->columns.begin() + idx);
    for (Item &it : m_l->items) {
        if (idx == 0) {
            // The first column keeps the item: its text goes, the rest move left.
            if (it.subs.size() > 1)
                it.subs.erase(it.subs.begin() + 1);
            else if (!it.subs.empty())
                it.subs[0] = SubItem{};
            continue;
        }
        // Sub-items are stored only as far as they were set: an item with two entries has nothing
        // to erase for column 2.
        if (static_cast<int>(it.subs.size()) > idx)
            it.subs.erase(it.subs.begin() + idx);
    }
    m_l->Relayout();
    return TRUE;
}

// Joins two sources: width and text are asked from the header, while format, sub-item and image
// come from the list's own Column. Only the fields named in the caller's mask are written.
LRESULT ListViewProc::OnGetColumn(WPARAM wParam, LPARAM lParam)
{
    const int idx = Index(wParam);
    auto *out = reinterpret_cast<LVCOLUMN *>(lParam);
    if (!out || idx < 0 || idx >= m_l->ColumnCount() || !m_l->header)
        return FALSE;
    char text[260] = {};
    HDITEM hi{};
    hi.mask = HDI_WIDTH;
    HeaderText(m_l->header, idx, hi, text);
    const Column &col = m_l->columns[static_cast<size_t>(idx)];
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
    // The order reported is the column's own index, not a position asked from the header.
    if (out->mask & LVCF_ORDER)
        out->iOrder = idx;
    return TRUE;
}

// Only the fields named in the mask change. Each goes to the Column, to the header, or to both,
// depending on who keeps it, and the header's share is gathered into one HDM_SETITEM.
LRESULT ListViewProc::OnSetColumn(WPARAM wParam, LPARAM lParam)
{
    const int idx = Index(wParam);
    auto *in = reinterpret_cast<const LVCOLUMN *>(lParam);
    if (!in || idx < 0 || idx >= m_l->ColumnCount() || !m_l->header)
        return FALSE;
    Column &col = m_l->columns[static_cast<size_t>(idx)];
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
    // The sub-item number is kept only in the list, so changing that alone leaves the mask empty
    // and the header is not called.
    if (hi.mask)
        ::SendMessage(m_l->header, HDM_SETITEM, static_cast<WPARAM>(idx), reinterpret_cast<LPARAM>(&hi));
    m_l->Relayout();
    return TRUE;
}

LRESULT ListViewProc::OnGetColumnWidth(WPARAM wParam, LPARAM)
{
    const int idx = Index(wParam);
    // List view has one width for all its items, so the column index is not looked at.
    if (m_l->View() == LVS_LIST)
        return m_l->ItemRect(0).width();
    if (idx < 0 || idx >= m_l->ColumnCount())
        return 0;
    return m_l->ColumnWidth(idx);
}

LRESULT ListViewProc::OnSetColumnWidth(WPARAM wParam, LPARAM lParam)
{
    const int idx = Index(wParam);
    // The cast to short restores the sign: 0xFFFF becomes -1, LVSCW_AUTOSIZE, where the bare word
    // would read as a width of 65535.
    int cx = static_cast<int>(static_cast<short>(LOWORD(lParam)));
    if (m_l->View() == LVS_LIST) {
        m_l->listColumnWidth = std::max(0, cx);
        m_l->Relayout();
        return TRUE;
    }
    if (idx < 0 || idx >= m_l->ColumnCount() || !m_l->header)
        return FALSE;
    // Measures by sending the list its own LVM_GETSTRINGWIDTH, so the widths are for the control's
    // font.
    auto stringWidth = [this](const char *s) {
        return static_cast<int>(::SendMessage(m_hwnd, LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>(s)));
    };
    if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
        int widest = 0;
        for (const Item &it : m_l->items) {
            // Items with no sub-item stored at this position are left out of the maximum.
            if (const SubItem *sub = it.SubOrNull(idx))
                widest = std::max(widest, stringWidth(sub->text.c_str()));
        }
        if (cx == LVSCW_AUTOSIZE_USEHEADER) {
            char text[260] = {};
            HDITEM hi{};
            HeaderText(m_l->header, idx, hi, text);
            widest = std::max(widest, stringWidth(text));
        }
        // The 12 pixels are room beyond the text: a widest text of 88 gives a column of 100, and a
        // column with nothing to measure gets 12.
        cx = widest + 12;
    }
    HDITEM hi{};
    hi.mask = HDI_WIDTH;
    hi.cxy = std::max(0, cx);
    ::SendMessage(m_l->header, HDM_SETITEM, static_cast<WPARAM>(idx), reinterpret_cast<LPARAM>(&hi));
    m_l->Relayout();
    return TRUE;
}

LRESULT ListViewProc::OnGetHeader(WPARAM, LPARAM)
{
    // The answer is null when the header could not be created.
    EnsureHeader();
    return reinterpret_cast<LRESULT>(m_l->header);
}

LRESULT ListViewProc::OnNotify(WPARAM wParam, LPARAM lParam)
{
    auto *hdr = reinterpret_cast<NMHDR *>(lParam);
    // Notifications from other children take the default path. The test for a null header keeps a
    // null hwndFrom from matching a header that does not exist yet.
    if (!hdr || hdr->hwndFrom != m_l->header || !m_l->header)
        return Default(WM_NOTIFY, wParam, lParam);
    switch (hdr->code) {
    // The ANSI and Unicode codes are different numbers, so both are listed for each event.
    case HDN_ITEMCHANGEDA:
    case HDN_ITEMCHANGEDW: m_l->Relayout(); return 0;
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
        // Sends the copy, so whatever is written into it on the way leaves the header's own
        // structure intact; nm is read again below.
        Notify(code, copy.hdr);
        // The parent may destroy the list while handling the first notification, so Alive is asked
        // before the second. Double clicks and divider clicks get no LVN_COLUMNCLICK.
        if ((code == HDN_ITEMCLICKA || code == HDN_ITEMCLICKW) && Alive()) {
            NMLISTVIEW col{};
            // A column click belongs to no item: a click on the third column sends iItem -1 and
            // iSubItem 2.
            col.iItem = -1;
            col.iSubItem = nm->iItem;
            Notify(LVN_COLUMNCLICK, col.hdr);
        }
        return 0;
    }
    default: return 0;
    }
}

}  // namespace platform::lv
