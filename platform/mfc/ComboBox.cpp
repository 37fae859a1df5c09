// The combo box's MFC class: its members send the combo box messages, and
// its default procedure hands them to the box's logic (controls/ComboBoxProc);
// the widget (controls/widgets/ComboBoxWidget) shows the box over QComboBox.
#include "mfc/ComboBox.h"

#include "controls/ComboBoxProc.h"
#include "mfc/ListItemText.h"
#include "platform/WindowClasses.h"
#include "controls/widgets/CtlCommon.h"
#include "controls/widgets/ComboBoxWidget.h"
#include "qt/QtText.h"

using namespace platform;

namespace {

// Built during static initialisation, so the factory is handed over before main runs.
platform::ControlClassRegistrar s_combo("ComboBox", []() -> CWnd * { return new CComboBox; });

}  // namespace

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

CComboBox::CComboBox() = default;
CComboBox::~CComboBox() = default;

BOOL CComboBox::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return CWnd::Create("ComboBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

// The style bits go to the widget's constructor first, because Editable() decides whether the
// window name becomes the field text. For a box without an edit field the name is not used here.
QWidget *CComboBox::CreateNativeWidget(QWidget *parentWidget, const CREATESTRUCT &cs)
{
    auto *w = new cb::ComboBoxWidget(parentWidget, static_cast<DWORD>(cs.style));
    if (w->Editable() && cs.lpszName)
        w->SetFieldText(FromGbk(cs.lpszName));
    return w;
}

// Empty defaults for owner-drawn boxes: a derived class overrides these to paint and size its
// items.
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

// Messages take one of two routes: to CWnd when the class forwards or the window has no combo
// model, otherwise to ComboBoxProc, which gets a way back to CWnd for its own defaults.
LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ctl::ForwardsToClass(this))
        return CWnd::DefWindowProc(message, wParam, lParam);
    cb::ComboBoxModel *combo = cb::ComboBoxOf(m_hWnd);
    if (!combo)
        return CWnd::DefWindowProc(message, wParam, lParam);
    // The call is qualified with CWnd:: so that it bypasses virtual dispatch; an unqualified call
    // would enter this method again and recurse.
    const DefaultProc defaultProc = [this](UINT m, WPARAM w, LPARAM l) { return CWnd::DefWindowProc(m, w, l); };
    return cb::ComboBoxProc(m_hWnd, combo, defaultProc).Dispatch(message, wParam, lParam);
}

// ---- The MFC members: messages to the control ---------------------------------

int CComboBox::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
// CB_ERR, which is -1, means that nothing is selected.
int CComboBox::GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
// An index of -1 clears the selection; the cast to WPARAM keeps its bits.
int CComboBox::SetCurSel(int nSelect)
{
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nSelect)));
}
// The low word holds the start of the selection and the high word its end.
DWORD CComboBox::GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar)
{
    // Each position is cut to 16 bits. For (0, -1) the packed value is 0xFFFF0000, whose high word
    // still reads as -1 and selects through to the end.
    return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(nStartChar, nEndChar)));
}
BOOL CComboBox::LimitText(int nMaxChars)
{
    // A negative limit would turn into a huge WPARAM, so it is raised to 0, which the message
    // treats as a request for the default limit.
    return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(std::max(nMaxChars, 0))));
}
// An item whose data is -1 can't be told from the CB_ERR result for a bad index.
DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
}
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}
// The pointer is stored as plain item data, so the caller keeps ownership of what it points to. A
// bad index gives the pointer form of -1, not null, so a null test doesn't catch it.
void *CComboBox::GetItemDataPtr(int nIndex) const { return reinterpret_cast<void *>(GetItemData(nIndex)); }
int CComboBox::SetItemDataPtr(int nIndex, void *pData)
{
    return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}
// The buffer must have room for GetLBTextLen(nIndex) characters plus the terminator.
int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const
{
    return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszText)));
}
void CComboBox::GetLBText(int nIndex, CString &rString) const
{
    ReadItemText(*this, CB_GETLBTEXTLEN, CB_GETLBTEXT, nIndex, rString);
}
int CComboBox::GetLBTextLen(int nIndex) const
{
    return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex)));
}
int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight)
{
    // The height travels in the low word, so only its low 16 bits arrive. Index -1 addresses the
    // selection field instead of a list item.
    return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), MAKELPARAM(cyItemHeight, 0)));
}
int CComboBox::GetItemHeight(int nIndex) const
{
    return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex)));
}
void CComboBox::ShowDropDown(BOOL bShowIt) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt)); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
int CComboBox::GetDroppedWidth() const { return static_cast<int>(SendMessage(CB_GETDROPPEDWIDTH)); }
int CComboBox::SetDroppedWidth(UINT nWidth) { return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, nWidth)); }
int CComboBox::GetTopIndex() const { return static_cast<int>(SendMessage(CB_GETTOPINDEX)); }
int CComboBox::SetTopIndex(int nIndex)
{
    return static_cast<int>(SendMessage(CB_SETTOPINDEX, static_cast<WPARAM>(nIndex)));
}
// Use the returned index rather than assuming the last place, since a sorted box puts the string
// in order.
int CComboBox::AddString(LPCTSTR lpszString)
{
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString)));
}
// Returns the number of items left; the indexes after the deleted item move down by one.
int CComboBox::DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(CB_DELETESTRING, nIndex)); }
// Index -1 appends. Unlike AddString, this doesn't sort.
int CComboBox::InsertString(int nIndex, LPCTSTR lpszString)
{
    return static_cast<int>(
        SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszString)));
}
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
// Matches by prefix, starting after nStartAfter and wrapping round to the top; -1 searches from
// the first item.
int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const
{
    return static_cast<int>(
        SendMessage(CB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
}
// Compares the whole string, without regard to case.
int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    return static_cast<int>(
        SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
}
// Searches as FindString does and also selects the match; with no match it returns CB_ERR and
// leaves the selection alone.
int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString)
{
    return static_cast<int>(
        SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
}
void CComboBox::Clear() { SendMessage(WM_CLEAR); }
void CComboBox::Copy() { SendMessage(WM_COPY); }
void CComboBox::Cut() { SendMessage(WM_CUT); }
void CComboBox::Paste() { SendMessage(WM_PASTE); }
