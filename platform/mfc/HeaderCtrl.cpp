// The column header's MFC class: its members send the header messages, and
// its default procedure hands them to the header's logic
// (controls/HeaderProc) over the state it keeps.
#include "mfc/HeaderCtrl.h"

#include "controls/HeaderProc.h"
#include "controls/HeaderState.h"
#include "platform/WindowClasses.h"
#include "controls/widgets/CtlCommon.h"

using namespace platform;

namespace {

// Ties the WC_HEADER class name to a factory for CHeaderCtrl during static initialisation.
platform::ControlClassRegistrar s_header(WC_HEADER, []() -> CWnd * { return new CHeaderCtrl; });

}  // namespace

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

CHeaderCtrl::CHeaderCtrl() = default;
// Defaulted here, where HeaderState.h is included, so the state's type is complete when it is
// destroyed.
CHeaderCtrl::~CHeaderCtrl() = default;

// The state is created on first use and then kept for the life of this object, so items survive
// from one message to the next.
hd::HeaderState &CHeaderCtrl::Model()
{
    if (!m_state)
        m_state = std::make_unique<hd::HeaderState>();
    return *m_state;
}

BOOL CHeaderCtrl::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return CWnd::Create(WC_HEADER, nullptr, dwStyle, rect, pParentWnd, nID);
}

// Messages from the members below arrive here unless something handles them earlier. HeaderProc is
// built anew for each message and works on the lasting state from Model().
LRESULT CHeaderCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without a window there is nothing for HeaderProc to act on, so such messages go straight to
    // the base class.
    if (ctl::ForwardsToClass(this) || !m_hWnd)
        return CWnd::DefWindowProc(message, wParam, lParam);
    // The qualified call reaches the base version directly; an unqualified one would be virtual
    // and recurse into this function.
    const DefaultProc defaultProc = [this](UINT m, WPARAM w, LPARAM l) { return CWnd::DefWindowProc(m, w, l); };
    return hd::HeaderProc(m_hWnd, Model(), defaultProc).Dispatch(message, wParam, lParam);
}

// ---- The MFC members: messages to the control ---------------------------------

int CHeaderCtrl::GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
BOOL CHeaderCtrl::GetItem(int nPos, HDITEM *pHeaderItem) const
{
    return static_cast<BOOL>(
        SendMessage(HDM_GETITEM, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(pHeaderItem)));
}
BOOL CHeaderCtrl::SetItem(int nPos, HDITEM *pHeaderItem)
{
    return static_cast<BOOL>(
        SendMessage(HDM_SETITEM, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(pHeaderItem)));
}
int CHeaderCtrl::InsertItem(int nPos, HDITEM *phdi)
{
    return static_cast<int>(SendMessage(HDM_INSERTITEM, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(phdi)));
}
BOOL CHeaderCtrl::DeleteItem(int nPos)
{
    return static_cast<BOOL>(SendMessage(HDM_DELETEITEM, static_cast<WPARAM>(nPos)));
}
BOOL CHeaderCtrl::GetItemRect(int nIndex, LPRECT lpRect) const
{
    return static_cast<BOOL>(
        SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)));
}
BOOL CHeaderCtrl::Layout(HDLAYOUT *pHeaderLayout)
{
    return static_cast<BOOL>(SendMessage(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(pHeaderLayout)));
}
int CHeaderCtrl::HitTest(LPHDHITTESTINFO pHeaderHitTestInfo)
{
    return static_cast<int>(SendMessage(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(pHeaderHitTestInfo)));
}
CImageList *CHeaderCtrl::GetImageList() const
{
    // The control deals in raw handles, so the answer is turned into an object through FromHandle.
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(HDM_GETIMAGELIST)));
}
// Returns the list that the message reports back, the previous one by the header control's
// convention, wrapped by FromHandle.
CImageList *CHeaderCtrl::SetImageList(CImageList *pImageList)
{
    // A null pointer is sent on as a null handle, which takes the image list away from the header.
    HIMAGELIST list = pImageList ? pImageList->GetSafeHandle() : nullptr;
    return CImageList::FromHandle(
        reinterpret_cast<HIMAGELIST>(SendMessage(HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list))));
}
// Translates a position in the displayed order, counted from the left, into an item index; the two
// differ once columns have been rearranged.
int CHeaderCtrl::OrderToIndex(int nOrder) const
{
    return static_cast<int>(SendMessage(HDM_ORDERTOINDEX, static_cast<WPARAM>(nOrder)));
}
