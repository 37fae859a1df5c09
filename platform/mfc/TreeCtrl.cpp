// The tree view's MFC class: its members send the tree view messages, and
// its default procedure hands them to the tree's logic
// (controls/TreeViewProc) over the state it owns.
#include "mfc/TreeCtrl.h"

#include "controls/TreeState.h"
#include "controls/TreeViewProc.h"
#include "platform/WindowClasses.h"
#include "controls/widgets/CtlCommon.h"

using namespace platform;

namespace {

// Registers a factory that makes a CTreeCtrl for the tree view's class name, and implements that
// class as a thin layer over messages. A member packs its arguments into a TVM_ message or an item
// structure and casts the answer back. Messages that reach DefWindowProc are worked on against
// m_state, which the object holds from construction to destruction. Overloads with separate
// arguments fill a structure and call the overload that takes it, so there is one sending path for
// each kind of request.
platform::ControlClassRegistrar s_treeview(WC_TREEVIEW, []() -> CWnd * { return new CTreeCtrl; });

}  // namespace

// ---- The window --------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

CTreeCtrl::CTreeCtrl() : m_state(new tv::TreeState) {}

// The state leaves the Live collection before it is freed, so that collection never holds a
// pointer to deleted memory.
CTreeCtrl::~CTreeCtrl()
{
    tv::TreeState::Live().erase(m_state);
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

// Windows for which ForwardsToClass is true take the base path and bypass m_state. For the others
// a TreeViewProc is built anew for each message, so anything that must last between messages has
// to be kept in *m_state, not in the processor.
LRESULT CTreeCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ctl::ForwardsToClass(this))
        return CWnd::DefWindowProc(message, wParam, lParam);
    // The qualified CWnd:: call goes straight to the base. An unqualified call would be virtual,
    // come back to this method and recurse.
    const DefaultProc defaultProc = [this](UINT m, WPARAM w, LPARAM l) { return CWnd::DefWindowProc(m, w, l); };
    return tv::TreeViewProc(m_hWnd, *m_state, defaultProc).Dispatch(message, wParam, lParam);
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
    // Going through WORD keeps a negative height from being sign-extended over the whole WPARAM:
    // -1 is sent as 0xFFFF. The cast of the answer to SHORT turns such a value back into -1.
    return static_cast<SHORT>(SendMessage(TVM_SETITEMHEIGHT, static_cast<WPARAM>(static_cast<WORD>(cyHeight))));
}
UINT CTreeCtrl::GetIndent() const { return static_cast<UINT>(SendMessage(TVM_GETINDENT)); }
void CTreeCtrl::SetIndent(UINT nIndent) { SendMessage(TVM_SETINDENT, nIndent); }
CImageList *CTreeCtrl::GetImageList(int nImageList) const
{
    return CImageList::FromHandle(
        reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, static_cast<WPARAM>(nImageList))));
}
CImageList *CTreeCtrl::SetImageList(CImageList *pImageList, int nImageListType)
{
    // A null pImageList is sent as a null handle, the message's way of taking the list away. The
    // answer is the handle of the list set before.
    const LRESULT old = SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
                                    reinterpret_cast<LPARAM>(pImageList ? pImageList->GetSafeHandle() : nullptr));
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(old));
}

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT lpInsertStruct)
{
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(lpInsertStruct)));
}
// nMask tells the control which item fields count, so callers may pass 0 or null for the ones they
// do not flag. The const_cast is there only because TVITEM serves both reading and writing and
// declares its text pointer non-const.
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
// Only the text is flagged, so the zeros for images, state and data are placeholders and not
// values to store.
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
// TVI_ROOT in place of an item handle asks for the whole tree to be deleted.
BOOL CTreeCtrl::DeleteAllItems() { return DeleteItem(TVI_ROOT); }
UINT CTreeCtrl::GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
UINT CTreeCtrl::GetVisibleCount() const { return static_cast<UINT>(SendMessage(TVM_GETVISIBLECOUNT)); }

BOOL CTreeCtrl::GetItem(TVITEM *pItem) const
{
    return static_cast<BOOL>(SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}
BOOL CTreeCtrl::SetItem(TVITEM *pItem)
{
    return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}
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
// Returns an empty string when the item cannot be read, which callers cannot tell from an item
// with empty text.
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
        // A copy that nearly fills the buffer may have been cut, so it is read again with a larger
        // one. At size 256, 253 bytes are accepted, while 254 or 255 lead to another try.
        if (len + 2 < static_cast<size_t>(size))
            return CString(buf.c_str());
    }
    return CString();
}
BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem)
{
    return SetItem(hItem, TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0);
}
// A result of 0 means either that the read failed or that the stored value is 0.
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
// Both outputs are written only on success; after FALSE they keep the caller's values.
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
// Uses its own message, with the item in wParam and the mask in lParam, instead of filling a
// TVITEM.
UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
    return static_cast<UINT>(
        SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(hItem), static_cast<LPARAM>(nStateMask)));
}
// nStateMask picks the bits to change and nState gives their new values: nState 0 with mask
// TVIS_BOLD clears bold and leaves the other bits alone.
BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
    return SetItem(hItem, TVIF_STATE, nullptr, 0, 0, nState, nStateMask, 0);
}
// Reads the item's cChildren field and does not look for a child item. Any nonzero value counts,
// negative ones included; a failed read gives FALSE.
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    TVITEM it{};
    it.hItem = hItem;
    it.mask = TVIF_CHILDREN;
    return GetItem(&it) && it.cChildren != 0;
}

// The relation code travels in wParam and the starting item in lParam. The wrappers below pass
// null where the code needs no starting item, as for the root, the selection or the first visible
// item.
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
// One message serves three actions, chosen by the same TVGN_ codes that GetNextItem uses: moving
// the selection, marking the drop target, or scrolling the item to the top.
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
    // TVM_GETITEMRECT takes its item handle from the first bytes of the rectangle it is to fill,
    // so the handle must be written before sending. memcpy does this without treating a RECT as a
    // handle, whose type and alignment differ. Callers should read the rectangle only after a TRUE
    // return, as it may otherwise still hold the handle's bytes.
    std::memcpy(lpRect, &hItem, sizeof hItem);
    return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, bTextOnly ? 1 : 0, reinterpret_cast<LPARAM>(lpRect)));
}
HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT *pFlags) const
{
    TVHITTESTINFO info{};
    info.pt = pt;
    const HTREEITEM h = HitTest(&info);
    // The flags are copied even when no item was hit, since they also describe where a miss fell.
    // A null pFlags skips them.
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
// The structure carries the parent item, the comparison function and its extra argument.
BOOL CTreeCtrl::SortChildrenCB(LPTVSORTCB pSort)
{
    return static_cast<BOOL>(SendMessage(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(pSort)));
}
