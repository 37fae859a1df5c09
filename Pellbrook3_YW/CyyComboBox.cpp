/*
 * Saves the edit selection on each left button release, puts it back when the box reports focus,
 * and sends a picked entry's index to the parent.
 */
#include "CyyComboBox.h"

IMPLEMENT_DYNAMIC(CyyComboBox, CComboBox)

BEGIN_MESSAGE_MAP(CyyComboBox, CComboBox)
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_CONTROL_REFLECT(CBN_SETFOCUS, OnSetFocusReflect)
    ON_CONTROL_REFLECT(CBN_SELENDOK, OnSelEndOk)
END_MESSAGE_MAP()

CyyComboBox::CyyComboBox() = default;
CyyComboBox::~CyyComboBox() = default;

void CyyComboBox::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Start is in the low word, end in the high word; read before the base class handles the
    // release.
    const DWORD sel = GetEditSel();
    m_wSelStart = LOWORD(sel);
    m_wSelEnd = HIWORD(sel);
    CComboBox::OnLButtonUp(nFlags, point);
}

void CyyComboBox::OnMouseMove(UINT nFlags, CPoint point) { CComboBox::OnMouseMove(nFlags, point); }

void CyyComboBox::OnSetFocusReflect() { SetEditSel(m_wSelStart, m_wSelEnd); }

void CyyComboBox::OnSelEndOk()
{
    if (CWnd *parent = GetParent())
        parent->SendMessage(WM_CHAT_PHRASE, static_cast<WPARAM>(GetCurSel()), 0);
}
