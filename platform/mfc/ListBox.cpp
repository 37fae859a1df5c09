// The list box's MFC class: its members send the list box messages, and its
// default procedure hands them to the list's logic (controls/ListBoxProc);
// the widget (controls/widgets/ListBoxWidget) shows the items.
#include "mfc/ListBox.h"

#include "controls/ListBoxProc.h"
#include "mfc/ListItemText.h"
#include "platform/WindowClasses.h"
#include "controls/widgets/CtlCommon.h"
#include "controls/widgets/ListBoxWidget.h"

using namespace platform;

namespace {

// Makes the "ListBox" window class known with a factory for CListBox, and turns the class's calls
// into LB_ messages. A call packs its arguments into wParam and lParam and sends them to the
// window; DefWindowProc then finds the list model by the window handle and lets ListBoxProc
// answer, and the LRESULT is cast back to the member's type. No items or selection are kept in the
// members here, so they need a created window to work on.
platform::ControlClassRegistrar s_listbox("ListBox", []() -> CWnd * { return new CListBox; });

}  // namespace

IMPLEMENT_DYNAMIC(CListBox, CWnd)

CListBox::CListBox() = default;
CListBox::~CListBox() = default;

BOOL CListBox::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return CWnd::Create("ListBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

QWidget *CListBox::CreateNativeWidget(QWidget *parentWidget, const CREATESTRUCT &cs)
{
    return new lb::ListBoxWidget(parentWidget, static_cast<DWORD>(cs.style));
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

LRESULT CListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // This test comes first: when it holds, the message goes to CWnd's procedure and the list
    // logic never sees it.
    if (ctl::ForwardsToClass(this))
        return CWnd::DefWindowProc(message, wParam, lParam);
    lb::ListBoxModel *list = lb::ListBoxOf(m_hWnd);
    // Without a list model behind the handle there is nothing for ListBoxProc to work on, so CWnd
    // answers.
    if (!list)
        return CWnd::DefWindowProc(message, wParam, lParam);
    // The qualified CWnd:: call bypasses virtual dispatch. A plain DefWindowProc here would come
    // back into this override and recurse for each message the list logic passes on.
    const DefaultProc defaultProc = [this](UINT m, WPARAM w, LPARAM l) { return CWnd::DefWindowProc(m, w, l); };
    // A new ListBoxProc is built for each message, so whatever has to last between messages
    // belongs in the model, not in it.
    return lb::ListBoxProc(m_hWnd, list, defaultProc).Dispatch(message, wParam, lParam);
}

// ---- The MFC members: messages to the control ---------------------------------

int CListBox::GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
int CListBox::GetHorizontalExtent() const { return static_cast<int>(SendMessage(LB_GETHORIZONTALEXTENT)); }
void CListBox::SetHorizontalExtent(int cxExtent) { SendMessage(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(cxExtent)); }
int CListBox::GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int nIndex)
{
    return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(nIndex)));
}
DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
}
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}
// The value is reinterpreted as it is, so an LB_ERR (-1) answer comes out as a pointer with all
// bits set, not as null. A null test alone doesn't catch a bad index.
void *CListBox::GetItemDataPtr(int nIndex) const { return reinterpret_cast<void *>(GetItemData(nIndex)); }
int CListBox::SetItemDataPtr(int nIndex, void *pData)
{
    return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}
int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const
{
    return static_cast<int>(SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)));
}
int CListBox::GetSel(int nIndex) const { return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(nIndex))); }
int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const
{
    // LB_GETTEXT carries no buffer size: lpszBuffer must have room for GetTextLen(nIndex)
    // characters and the terminating null. The CString overload below spares the caller this.
    return static_cast<int>(SendMessage(LB_GETTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
void CListBox::GetText(int nIndex, CString &rString) const
{
    ReadItemText(*this, LB_GETTEXTLEN, LB_GETTEXT, nIndex, rString);
}
int CListBox::GetTextLen(int nIndex) const
{
    return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(nIndex)));
}
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight)
{
    // MAKELPARAM keeps the low 16 bits of the height.
    return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), MAKELPARAM(cyItemHeight, 0)));
}
int CListBox::GetItemHeight(int nIndex) const
{
    return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex)));
}
UINT CListBox::ItemFromPoint(CPoint pt, BOOL &bOutside) const
{
    // Both coordinates travel as 16-bit words, so -5 is sent as 0xFFFB. The answer is packed too:
    // 0x00010007 means item 7 with the point outside, and 0x00000007 item 7 with the point inside.
    // The index is therefore at most 65535.
    const auto r = static_cast<DWORD>(SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y)));
    bOutside = HIWORD(r) ? TRUE : FALSE;
    return LOWORD(r);
}
int CListBox::GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
int CListBox::SetCurSel(int nSelect)
{
    // By the Win32 rules -1 clears the selection, and LB_ERR is then the normal answer rather than
    // a failure.
    return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(nSelect)));
}
int CListBox::SetSel(int nIndex, BOOL bSelect)
{
    // Unlike the other index messages, LB_SETSEL takes the flag in wParam and the index in lParam.
    // The signed cast keeps -1 intact, which in Win32 stands for all items.
    return static_cast<int>(SendMessage(LB_SETSEL, static_cast<WPARAM>(bSelect), static_cast<LPARAM>(nIndex)));
}
int CListBox::GetCaretIndex() const { return static_cast<int>(SendMessage(LB_GETCARETINDEX)); }
int CListBox::SetCaretIndex(int nIndex, BOOL bScroll)
{
    return static_cast<int>(SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(nIndex), bScroll ? 0 : 1));
}
int CListBox::GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const
{
    // rgIndex must have room for nMaxItems ints.
    return static_cast<int>(
        SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems), reinterpret_cast<LPARAM>(rgIndex)));
}
int CListBox::SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem)
{
    // LB_SELITEMRANGEEX has no flag for select or deselect; the order of the two ends tells it.
    // For items 2 to 5, selecting sends (2, 5) and deselecting sends (5, 2), so the caller passes
    // the lower index first in both cases.
    if (bSelect)
        return static_cast<int>(SendMessage(LB_SELITEMRANGEEX, static_cast<WPARAM>(nFirstItem), nLastItem));
    return static_cast<int>(SendMessage(LB_SELITEMRANGEEX, static_cast<WPARAM>(nLastItem), nFirstItem));
}
void CListBox::SetAnchorIndex(int nIndex) { SendMessage(LB_SETANCHORINDEX, static_cast<WPARAM>(nIndex)); }
int CListBox::GetAnchorIndex() const { return static_cast<int>(SendMessage(LB_GETANCHORINDEX)); }
int CListBox::AddString(LPCTSTR lpszItem)
{
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem)));
}
int CListBox::DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(LB_DELETESTRING, nIndex)); }
int CListBox::InsertString(int nIndex, LPCTSTR lpszItem)
{
    // In Win32 an index of -1 appends the string, and unlike LB_ADDSTRING this message doesn't
    // sort.
    return static_cast<int>(
        SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszItem)));
}
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const
{
    // The search starts after nStartAfter and wraps round; -1 searches from the first item.
    return static_cast<int>(
        SendMessage(LB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
}
int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    return static_cast<int>(
        SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
}
int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem)
{
    // Searches as FindString does, but also selects the item it finds.
    return static_cast<int>(
        SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
}
