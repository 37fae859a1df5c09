/*
 * Wraps the system font and colour pickers: each constructor fills the request structure, DoModal
 * sets the owner and runs the picker, and the result stays in the object for reading afterwards.
 */
#include "mfc/CommonDialogs.h"

#include "mfc/Afx.h"

namespace {

// With no explicit owner, the application's main window is used, if there is one.
HWND OwnerOf(CWnd *owner)
{
    if (owner)
        return owner->GetSafeHwnd();
    CWnd *main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

}  // namespace

IMPLEMENT_DYNAMIC(CFontDialog, CDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CDialog)

CFontDialog::CFontDialog(LPLOGFONT lplfInitial, DWORD dwFlags, CDC *, CWnd *pParentWnd) : m_owner(pParentWnd)
{
    m_cf.lStructSize = sizeof m_cf;
    m_cf.lpLogFont = &m_lf;
    m_cf.Flags = dwFlags;
    m_cf.rgbColors = RGB(0, 0, 0);
    if (lplfInitial) {
        m_lf = *lplfInitial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
}

INT_PTR CFontDialog::DoModal()
{
    // Points at this object's own m_lf, where GetCurrentFont reads the choice.
    m_cf.lpLogFont = &m_lf;
    m_cf.hwndOwner = OwnerOf(m_owner);
    // IDCANCEL covers a failed call as well as a cancelled one.
    return ::ChooseFont(&m_cf) ? IDOK : IDCANCEL;
}

void CFontDialog::GetCurrentFont(LPLOGFONT lplf) const
{
    if (lplf)
        *lplf = m_lf;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd *pParentWnd) : m_owner(pParentWnd)
{
    m_cc.lStructSize = sizeof m_cc;
    m_cc.rgbResult = clrInit;
    // CC_RGBINIT makes the picker start from rgbResult.
    m_cc.Flags = dwFlags | CC_RGBINIT;
    m_cc.lpCustColors = GetSavedCustomColors();
}

INT_PTR CColorDialog::DoModal()
{
    m_cc.hwndOwner = OwnerOf(m_owner);
    return ::ChooseColor(&m_cc) ? IDOK : IDCANCEL;
}

COLORREF *CColorDialog::GetSavedCustomColors()
{
    // Shared by all colour dialogs for the life of the process; ChooseColor requires 16 entries.
    static COLORREF colors[16] = {};
    return colors;
}
