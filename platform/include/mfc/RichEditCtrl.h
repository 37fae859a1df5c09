// CRichEditCtrl: the rich edit control ("RichEdit20A") as far as the hall
// uses it: a multi-line plain-text box over the edit control's logic, so its
// text, positions and lengths are GBK bytes with "\r\n" line breaks, as
// CEdit's. It answers WM_VSCROLL itself (a line or a page up or down, the
// top or the bottom), which a program sends to scroll its history.
#pragma once

#include "mfc/Wnd.h"
#include "win32/Controls.h"

class CRichEditCtrl : public CWnd {
    DECLARE_DYNAMIC(CRichEditCtrl)
public:
    CRichEditCtrl();
    ~CRichEditCtrl() override;

    // ES_MULTILINE is implied: a rich edit always holds lines.
    virtual BOOL Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);

    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    int GetLineCount() const;
    int GetFirstVisibleLine() const;
    long GetTextLength() const;
    void SetSel(long nStartChar, long nEndChar);
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    void LimitText(long nChars = 0);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    QWidget *CreateNativeWidget(QWidget *parentWidget, const CREATESTRUCT &cs) override;
};
