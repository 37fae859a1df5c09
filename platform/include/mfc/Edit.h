// CEdit: the edit control ("Edit"). Text is GBK; every position, length and
// limit counts bytes, as the ANSI edit control does. Typed or pasted text
// that would pass the limit (EM_LIMITTEXT) is cut before the first character
// that does not fit whole, and the parent gets EN_MAXTEXT.
#pragma once

#include "mfc/OwnerDraw.h"
#include "mfc/Wnd.h"
#include "win32/Controls.h"

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit();
    ~CEdit() override;

    virtual BOOL Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);

    BOOL CanUndo() const;
    int GetLineCount() const;
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    DWORD GetSel() const;
    void GetSel(int &nStartChar, int &nEndChar) const;
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    // The first WORD of the buffer holds its size on entry (EM_GETLINE); no NUL is added.
    int GetLine(int nIndex, LPTSTR lpszBuffer) const;
    int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
    int LineFromChar(int nIndex = -1) const;
    int LineIndex(int nLine = -1) const;
    int LineLength(int nLine = -1) const;
    int GetFirstVisibleLine() const;
    void LimitText(int nChars = 0);
    void SetLimitText(UINT nMax);
    UINT GetLimitText() const;
    void SetPasswordChar(TCHAR ch);
    TCHAR GetPasswordChar() const;
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    void SetMargins(UINT nLeft, UINT nRight);
    DWORD GetMargins() const;
    BOOL Undo();
    void EmptyUndoBuffer();
    void Clear();
    void Copy();
    void Cut();
    void Paste();

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    QWidget *CreateNativeWidget(QWidget *parentWidget, const CREATESTRUCT &cs) override;
};
