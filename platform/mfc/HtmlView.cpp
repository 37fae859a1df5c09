// CHtmlView: the browser pane made as a view, with its first update.
#include "mfc/HtmlView.h"

IMPLEMENT_DYNCREATE(CHtmlView, CIe_main)

CHtmlView::CHtmlView() = default;
CHtmlView::~CHtmlView() = default;

BOOL CHtmlView::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID, CCreateContext *)
{
    if (!CIe_main::Create(dwStyle, rect, pParentWnd, nID))
        return FALSE;
    OnInitialUpdate();
    return TRUE;
}

void CHtmlView::OnInitialUpdate() {}
