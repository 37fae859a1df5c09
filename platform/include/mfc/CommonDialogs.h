// CFontDialog and CColorDialog: the system's font and colour dialogs
// (win32/CommDlg.h) as dialog objects. DoModal gives IDOK or IDCANCEL; the
// choice is read from the object afterwards.
#pragma once

#include "mfc/CString.h"
#include "mfc/Dialog.h"
#include "win32/CommDlg.h"

class CDC;

class CFontDialog : public CDialog {
    DECLARE_DYNAMIC(CFontDialog)
public:
    // Starts from `lplfInitial` when given (copied into m_lf).
    explicit CFontDialog(LPLOGFONT lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC *pdcPrinter = nullptr, CWnd *pParentWnd = nullptr);

    INT_PTR DoModal() override;

    void GetCurrentFont(LPLOGFONT lplf) const;
    CString GetFaceName() const { return CString(m_lf.lfFaceName); }
    // Tenths of a point.
    int GetSize() const { return m_cf.iPointSize; }
    COLORREF GetColor() const { return m_cf.rgbColors; }
    int GetWeight() const { return m_lf.lfWeight; }
    BOOL IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD ? TRUE : FALSE; }
    BOOL IsItalic() const { return m_lf.lfItalic ? TRUE : FALSE; }
    BOOL IsUnderline() const { return m_lf.lfUnderline ? TRUE : FALSE; }
    BOOL IsStrikeOut() const { return m_lf.lfStrikeOut ? TRUE : FALSE; }

    CHOOSEFONT m_cf{};
    LOGFONT m_lf{};

private:
    CWnd *m_owner;
};

class CColorDialog : public CDialog {
    DECLARE_DYNAMIC(CColorDialog)
public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd *pParentWnd = nullptr);

    INT_PTR DoModal() override;

    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF clr) { m_cc.rgbResult = clr; }
    // The 16 custom colours every colour dialog of the program shares.
    static COLORREF *GetSavedCustomColors();

    CHOOSECOLOR m_cc{};

private:
    CWnd *m_owner;
};
