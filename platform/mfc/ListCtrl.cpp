// The list view's MFC class: its members send the list view messages, and
// its default procedure hands them to the list's logic (controls/ListViewProc);
// the widget (controls/widgets/ListView) lays the items out and draws them.
#include "mfc/ListCtrl.h"

#include "controls/ListViewProc.h"
#include "platform/WindowClasses.h"
#include "controls/widgets/CtlCommon.h"
#include "controls/widgets/ListView.h"

using namespace platform;

namespace {

// Makes the list view's window class known with a factory for CListCtrl, and turns the class's
// calls into LVM_ messages. Arguments that don't fit in wParam and lParam go through an LVITEM,
// LVCOLUMN, RECT or hit-test structure on the stack, which also carries answers back.
// DefWindowProc finds the pane by the window handle and has ListViewProc answer the message.
// SendMessage returns only once the message is handled, so those structures and the texts they
// point to need to live no longer than the call.
platform::ControlClassRegistrar s_listview(WC_LISTVIEW, []() -> CWnd * { return new CListCtrl; });

// The item structure the MFC members' separate arguments stand for.
LVITEM ItemOf(UINT mask, int item, int subItem, LPCTSTR text, int image, UINT state, UINT stateMask, LPARAM lParam)
{
    // Designated initializers must follow the order in which LVITEM declares its members. The mask
    // decides which of the fields the control looks at; the rest are only filled in.
    return LVITEM{.mask = mask,
                  .iItem = item,
                  .iSubItem = subItem,
                  .state = state,
                  .stateMask = stateMask,
                  .pszText = const_cast<LPSTR>(text),
                  .cchTextMax = 0,
                  .iImage = image,
                  .lParam = lParam,
                  .iIndent = 0,
                  .iGroupId = 0,
                  .cColumns = 0,
                  .puColumns = nullptr};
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
    // The list view's extended styles are set by a message to the control, so the window has to
    // exist first. They aren't the extended window styles, and Create doesn't receive them. Zero
    // sends nothing.
    if (dwExStyle)
        SetExtendedStyle(dwExStyle);
    return TRUE;
}

QWidget *CListCtrl::CreateNativeWidget(QWidget *parentWidget, const CREATESTRUCT &cs)
{
    return new lv::ListView(parentWidget, static_cast<DWORD>(cs.style));
}

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

LRESULT CListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Tested before the pane is looked up: when it holds, CWnd's procedure gets the message and
    // the list logic is left out.
    if (ctl::ForwardsToClass(this))
        return CWnd::DefWindowProc(message, wParam, lParam);
    lv::ListViewPane *pane = lv::PaneOf(m_hWnd);
    if (!pane)
        return CWnd::DefWindowProc(message, wParam, lParam);
    // Calls the base class by name, so a message that ListViewProc passes on reaches CWnd instead
    // of entering this override again.
    const DefaultProc defaultProc = [this](UINT m, WPARAM w, LPARAM l) { return CWnd::DefWindowProc(m, w, l); };
    // The ListViewProc lives for this one message; state that must last belongs to the pane.
    return lv::ListViewProc(m_hWnd, pane, defaultProc).Dispatch(message, wParam, lParam);
}

// ---- The MFC members: messages to the control ---------------------------------

COLORREF CListCtrl::GetBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETBKCOLOR)); }
BOOL CListCtrl::SetBkColor(COLORREF cr)
{
    return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(cr)));
}
COLORREF CListCtrl::GetTextColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTCOLOR)); }
BOOL CListCtrl::SetTextColor(COLORREF cr)
{
    return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(cr)));
}
COLORREF CListCtrl::GetTextBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTBKCOLOR)); }
BOOL CListCtrl::SetTextBkColor(COLORREF cr)
{
    return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(cr)));
}
CImageList *CListCtrl::GetImageList(int nImageList) const
{
    return CImageList::FromHandle(
        reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(nImageList))));
}
CImageList *CListCtrl::SetImageList(CImageList *pImageList, int nImageListType)
{
    // A null pImageList is sent as a null handle, which takes the image list away from the
    // control. The answer is the list that was set before.
    HIMAGELIST list = pImageList ? pImageList->GetSafeHandle() : nullptr;
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType), reinterpret_cast<LPARAM>(list))));
}

int CListCtrl::GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
BOOL CListCtrl::SetItemCount(int nItems)
{
    return static_cast<BOOL>(SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(nItems)));
}
BOOL CListCtrl::GetItem(LVITEM *pItem) const
{
    return static_cast<BOOL>(SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}
BOOL CListCtrl::SetItem(const LVITEM *pItem)
{
    return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}
BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
                        LPARAM lParam)
{
    // The fields count only where nMask names them: with LVIF_TEXT alone, nImage, nState and
    // lParam are ignored.
    const LVITEM it = ItemOf(nMask, nItem, nSubItem, lpszItem, nImage, nState, nStateMask, lParam);
    return SetItem(&it);
}
int CListCtrl::InsertItem(const LVITEM *pItem)
{
    return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}
int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) { return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0); }
int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    // The image is the sixth argument here, after the two state values. Without LVIF_IMAGE in the
    // mask the control would not use it.
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}
int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam)
{
    // The subitem is fixed at 0 because an insertion creates the item itself; the texts of further
    // columns are set afterwards with SetItemText. The returned index can differ from nItem, for
    // instance in a sorted list.
    const LVITEM it = ItemOf(nMask, nItem, 0, lpszItem, nImage, nState, nStateMask, lParam);
    return InsertItem(&it);
}
BOOL CListCtrl::DeleteItem(int nItem)
{
    return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(nItem)));
}
BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // Texts are not limited: ask with a growing buffer until it fits.
    CString out;
    // The sizes run 256, 1024, 4096 and so on up to 1048576, seven tries at most. A text that
    // fills even the last buffer is returned as far as it was fetched.
    for (int size = 256; size <= (1 << 20); size *= 4) {
        LVITEM it{};
        it.iSubItem = nSubItem;
        it.cchTextMax = size;
        // Fetched anew in each round, since growing the string can move its buffer and leave the
        // earlier pointer stale.
        it.pszText = out.GetBuffer(size);
        const int got = static_cast<int>(
            SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&it)));
        // Gives the string its length back before it is used or grown again; between GetBuffer and
        // this call its length isn't reliable.
        out.ReleaseBuffer(got);
        // A result that comes close to the buffer size may have been cut, so it is asked for
        // again. With 256 bytes, up to 253 is taken as complete, while 254 or more leads to a
        // round with 1024.
        if (got < size - 2)
            break;
    }
    return out;
}
int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const
{
    LVITEM it{};
    it.iSubItem = nSubItem;
    // nLen counts the terminating null, so a buffer of 10 takes at most 9 characters. A longer
    // text is cut, and the returned length doesn't tell that it was.
    it.cchTextMax = nLen;
    it.pszText = lpszText;
    return static_cast<int>(SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&it)));
}
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    LVITEM it{};
    it.iSubItem = nSubItem;
    it.pszText = const_cast<LPSTR>(lpszText);
    // The item index goes in wParam; the structure's iItem stays 0 and has no part in this
    // message.
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&it)));
}
DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEM it{};
    it.mask = LVIF_PARAM;
    it.iItem = nItem;
    // Failure gives 0, the same as an item whose stored value is 0. Where the two must be told
    // apart, call GetItem with LVIF_PARAM and test its result.
    return GetItem(&it) ? static_cast<DWORD_PTR>(it.lParam) : 0;
}
BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    // LVIF_PARAM alone is named, so the null text and the zeros leave the item's text, image and
    // state as they are.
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
    // Only the bits set in nMask change: state 0 with mask LVIS_SELECTED deselects the item and
    // keeps its focus. The structure's own mask isn't needed for this message. In Win32 an nItem
    // of -1 applies the change to all items.
    return SetItemState(nItem, &it);
}
BOOL CListCtrl::SetItemState(int nItem, LVITEM *pItem)
{
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pItem)));
}
int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    // The search leaves nItem itself out, so a loop starts with -1 to include item 0, passes each
    // result back in and ends when -1 is returned.
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), MAKELPARAM(nFlags, 0)));
}
int CListCtrl::GetSelectedCount() const { return static_cast<int>(SendMessage(LVM_GETSELECTEDCOUNT)); }
int CListCtrl::GetSelectionMark() const { return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK)); }
// This index goes in lParam, with wParam 0, unlike in the hot item's message below.
int CListCtrl::SetSelectionMark(int iIndex) { return static_cast<int>(SendMessage(LVM_SETSELECTIONMARK, 0, iIndex)); }
int CListCtrl::GetHotItem() const { return static_cast<int>(SendMessage(LVM_GETHOTITEM)); }
int CListCtrl::SetHotItem(int iIndex)
{
    return static_cast<int>(SendMessage(LVM_SETHOTITEM, static_cast<WPARAM>(iIndex)));
}
int CListCtrl::FindItem(LVFINDINFO *pFindInfo, int nStart) const
{
    return static_cast<int>(
        SendMessage(LVM_FINDITEM, static_cast<WPARAM>(nStart), reinterpret_cast<LPARAM>(pFindInfo)));
}
BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
{
    // dwData goes in wParam and the function in lParam. By the Win32 rules the function is given
    // the lParam values of the two items, so they must hold something to compare by.
    return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, dwData, reinterpret_cast<LPARAM>(pfnCompare)));
}
BOOL CListCtrl::SortItemsEx(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
{
    // Same packing as SortItems, but the function is given the two items' current indices instead
    // of their lParam values.
    return static_cast<BOOL>(SendMessage(LVM_SORTITEMSEX, dwData, reinterpret_cast<LPARAM>(pfnCompare)));
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    if (!lpRect)
        return FALSE;
    // The rectangle is input as well as output: LVM_GETITEMRECT reads from left which part of the
    // item is wanted. This write is why a null lpRect has to be turned away first, and why the
    // caller's left is lost even on failure.
    lpRect->left = static_cast<LONG>(nCode);
    return static_cast<BOOL>(
        SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)));
}
BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect &ref) const
{
    // LVM_GETSUBITEMRECT reads the wanted area from left and the subitem from top before it
    // overwrites them. For subitem 2 with LVIR_BOUNDS (0) the rectangle goes in as {0, 2, 0, 0}.
    RECT r{nArea, iSubItem, 0, 0};
    const BOOL ok = static_cast<BOOL>(
        SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&r)));
    // On failure r still holds the request and not a position, so ref keeps its old value.
    if (ok)
        ref = r;
    return ok;
}
BOOL CListCtrl::GetItemPosition(int nItem, LPPOINT lpPoint) const
{
    return static_cast<BOOL>(
        SendMessage(LVM_GETITEMPOSITION, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpPoint)));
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
    // pFlags may be null when only the index matters. The flags tell which part was hit, or on a
    // result of -1 where the point lay.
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
    // The cast by way of INT_PTR keeps the sign at full width, so a scroll by -10 arrives as -10
    // and not as a large positive number.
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
    return static_cast<int>(
        SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
}
int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMN col{};
    col.mask = LVCF_TEXT | LVCF_FMT;
    col.pszText = const_cast<LPSTR>(lpszColumnHeading);
    col.fmt = nFormat;
    // -1 means "not given" for the width and the subitem. The mask bit is then left out, so the
    // control doesn't take the zeroed field as a value; a width of 0 is a real width and is sent.
    // A call with width 80 and subitem -1 ends with LVCF_TEXT, LVCF_FMT and LVCF_WIDTH.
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
BOOL CListCtrl::DeleteColumn(int nCol)
{
    return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(nCol)));
}
int CListCtrl::GetColumnWidth(int nCol) const
{
    return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol)));
}
BOOL CListCtrl::SetColumnWidth(int nCol, int cx)
{
    // Only the low 16 bits of cx travel: the automatic width -1 (LVSCW_AUTOSIZE) arrives as
    // 0xFFFF, so the receiver has to read that word as signed.
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), MAKELPARAM(cx, 0)));
}
CHeaderCtrl *CListCtrl::GetHeaderCtrl() const
{
    // The dynamic_cast gives null when the handle has no CWnd or one of another class, so callers
    // must test the result.
    return dynamic_cast<CHeaderCtrl *>(CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER))));
}

DWORD CListCtrl::GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle)
{
    // wParam is the mask of styles to change, and 0 means all of them: dwNewStyle replaces the
    // whole set. To add one style, combine it with GetExtendedStyle() first. The styles from
    // before come back.
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(dwNewStyle)));
}
