/*
 * Draws a push button itself and tracks the mouse over it. Creation, subclassing and each incoming
 * message make sure the window has the owner-draw type, so that Windows asks DrawItem for the
 * picture. The mouse handlers only set the hover and tracking flags and invalidate; DrawItem then
 * derives the focus flags from the item state and calls DrawGradient and DrawBorder, which read
 * all of these flags as members. The flags must therefore be set before either of them runs.
 */
#include "GradientButton.h"

#include <algorithm>
#include <cstring>

#include "win32/Gdi.h"

BEGIN_MESSAGE_MAP(CGradientButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEHOVER()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CGradientButton::CGradientButton()
{
    // The pens of a border are indexed by side, as DrawBorder takes them: 0 left, 1 right, 2 top,
    // 3 bottom.
    m_penFrame.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    m_penNormal[0].CreatePen(PS_INSIDEFRAME, 3, RGB(250, 196, 88));
    m_penNormal[1].CreatePen(PS_INSIDEFRAME, 3, RGB(251, 202, 106));
    m_penNormal[2].CreatePen(PS_INSIDEFRAME, 2, RGB(252, 210, 121));
    m_penNormal[3].CreatePen(PS_INSIDEFRAME, 2, RGB(229, 151, 0));
    m_penFocus[0].CreatePen(PS_INSIDEFRAME, 3, RGB(153, 198, 252));
    m_penFocus[1].CreatePen(PS_INSIDEFRAME, 3, RGB(162, 189, 252));
    m_penFocus[2].CreatePen(PS_INSIDEFRAME, 2, RGB(162, 201, 255));
    m_penFocus[3].CreatePen(PS_INSIDEFRAME, 2, RGB(162, 201, 255));
    m_brushHover.CreateSolidBrush(RGB(223, 222, 236));
    m_brushNormal.CreateSolidBrush(RGB(222, 223, 236));
}

CGradientButton::~CGradientButton() = default;

// The button type is a number in the low style bits, not a flag, so the old type is cleared before
// the new one goes in. Without a window there is nothing to change, and a button already
// owner-drawn is left alone, which keeps the call cheap enough for every message.
void CGradientButton::MakeOwnerDrawn()
{
    if (m_hWnd && (GetStyle() & BS_TYPEMASK) != BS_OWNERDRAW)
        ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

BOOL CGradientButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return CButton::Create(lpszCaption, (dwStyle & ~BS_TYPEMASK) | BS_OWNERDRAW, rect, pParentWnd, nID);
}

BOOL CGradientButton::SubclassWindow(HWND hWnd)
{
    if (!CButton::SubclassWindow(hWnd))
        return FALSE;
    MakeOwnerDrawn();
    return TRUE;
}

BOOL CGradientButton::SubclassDlgItem(UINT nID, CWnd *pParent)
{
    if (!CButton::SubclassDlgItem(nID, pParent))
        return FALSE;
    MakeOwnerDrawn();
    return TRUE;
}

LRESULT CGradientButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A button taken over through DDX_Control becomes owner-drawn with its
    // first message.
    MakeOwnerDrawn();
    return CButton::WindowProc(message, wParam, lParam);
}

void CGradientButton::OnMouseMove(UINT nFlags, CPoint point)
{
    // One request serves a whole stay of the mouse: without the flag every move would restart the
    // hover timer. A failed request leaves the flag false, so the next move tries again.
    if (!m_bTracking) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_HOVER | TME_LEAVE;
        track.hwndTrack = m_hWnd;
        track.dwHoverTime = 1;
        m_bTracking = ::TrackMouseEvent(&track) != FALSE;
    }
    CButton::OnMouseMove(nFlags, point);
}

void CGradientButton::OnMouseHover(UINT, CPoint)
{
    m_bHover = true;
    Invalidate(TRUE);
}

void CGradientButton::OnMouseLeave()
{
    m_bHover = false;
    // Windows ends the tracking when it reports the leave, so the next move has to ask anew.
    m_bTracking = false;
    Invalidate(FALSE);
}

int CGradientButton::GradientStep(int y, int height)
{
    // A button 4 pixels high or less leaves no rows between its edges:
    // its one row (if any) takes the last colour instead of a division by
    // a height of zero.
    if (height <= 0)
        return 63;
    // With a height of 20, row 10 gives 630 / 20 = step 31. Rows count from the client's top and
    // not from the rectangle's, so the last ones can pass the end: row 22 gives 69, cut to 63.
    return std::clamp(63 * y / height, 0, 63);
}

void CGradientButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct)
        return;
    CDC *dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!dc)
        return;
    CRect rect(lpDrawItemStruct->rcItem);
    const UINT state = lpDrawItemStruct->itemState;

    CPen *oldPen = dc->SelectObject(&m_penFrame);
    // The null brush makes RoundRect draw the outline only. The brush it replaces is kept until
    // the end, because another one is selected in between.
    CGdiObject *oldBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->RoundRect(&rect, CPoint(5, 5));
    dc->SelectObject(oldPen);

    m_bFocused = (state & ODS_FOCUS) != 0;
    m_bEmphasised = m_bFocused || (state & ODS_SELECTED) || (state & ODS_DEFAULT);

    // The gradient and borders stay inside the frame by the width of a 3D edge.
    rect.DeflateRect(::GetSystemMetrics(SM_CXEDGE), ::GetSystemMetrics(SM_CYEDGE));
    dc->SelectObject(m_bHover ? &m_brushHover : &m_brushNormal);
    DrawGradient(dc, &rect);
    if (m_bHover || m_bFocused)
        DrawBorder(dc, &rect);
    if (oldBrush)
        dc->SelectObject(oldBrush);

    char text[260] = {};
    GetWindowText(text, sizeof text);
    const int length = static_cast<int>(std::strlen(text));
    if (length > 0) {
        CFont *font = CFont::FromHandle(GetFont());
        CFont *oldFont = font ? dc->SelectObject(font) : nullptr;
        const CSize extent = dc->GetTextExtent(text, length);
        // Centred by halving the spare room: a text 40 wide in a rectangle 100 wide starts 30 from
        // its left. A pressed button shifts it by one pixel each way.
        CPoint at(rect.left + (rect.Width() - extent.cx) / 2, rect.top + (rect.Height() - extent.cy) / 2);
        if (state & ODS_SELECTED)
            at.Offset(1, 1);
        dc->SetBkMode(TRANSPARENT);
        // The text kind (with its "&" prefix) is the call's own: only the state goes in.
        dc->DrawState(at, extent, text, (state & ODS_DISABLED) ? DSS_DISABLED : DSS_NORMAL, TRUE, length,
                      static_cast<HBRUSH>(nullptr));
        if (oldFont)
            dc->SelectObject(oldFont);
    }
}

void CGradientButton::DrawGradient(CDC *pDC, CRect *pRect)
{
    // Every gradient starts white at step 0 and darkens through integer division. At step 63 a
    // hovered button has red and green 240, with blue 234 when emphasised and 243 otherwise;
    // without hover they are 234, with blue 240 or 243.
    COLORREF colours[64];
    for (int k = 0; k < 64; ++k) {
        int rg;
        int b;
        if (m_bHover) {
            rg = 255 - k / 4;
            b = m_bEmphasised ? 255 - k / 3 : 255 - k / 5;
        } else {
            rg = 255 - k / 3;
            b = m_bEmphasised ? 255 - k / 4 : 255 - k / 5;
        }
        colours[k] = RGB(rg, rg, b);
    }
    const int height = pRect->Height();
    for (int y = pRect->top; y <= pRect->bottom; ++y)
        pDC->FillSolidRect(pRect->left, y, pRect->Width(), 1, colours[GradientStep(y, height)]);
}

void CGradientButton::DrawBorder(CDC *pDC, CRect *pRect)
{
    // Hover wins over focus: a focused button under the mouse takes the normal pens and no focus
    // rectangle.
    CPen *pens = m_bFocused && !m_bHover ? m_penFocus : m_penNormal;
    CPen *old = pDC->SelectObject(&pens[0]);
    pDC->MoveTo(pRect->left, pRect->bottom - 1);
    pDC->LineTo(pRect->left, pRect->top + 1);
    pDC->SelectObject(&pens[1]);
    pDC->MoveTo(pRect->right - 1, pRect->bottom - 1);
    pDC->LineTo(pRect->right - 1, pRect->top);
    pDC->SelectObject(&pens[2]);
    pDC->MoveTo(pRect->left - 1, pRect->top);
    pDC->LineTo(pRect->right - 1, pRect->top);
    pDC->SelectObject(&pens[3]);
    pDC->MoveTo(pRect->left, pRect->bottom);
    pDC->LineTo(pRect->right - 1, pRect->bottom);
    pDC->SelectObject(old);
    if (m_bFocused && !m_bHover)
        pDC->DrawFocusRect(pRect);
}
