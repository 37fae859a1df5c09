// CDialog: modal and modeless dialogs built from dialog templates.
//
// DoModal builds the dialog and its controls from the template, calls
// OnInitDialog, shows it and runs a nested event loop until EndDialog; it
// returns EndDialog's value (IDCANCEL when the dialog was closed, -1 when the
// template does not exist). Enter sends the default button's command (IDOK
// when none), Escape sends IDCANCEL; both pass PreTranslateMessage first, so
// a dialog can refuse them. WM_CLOSE on a dialog means IDCANCEL.
#pragma once

#include "mfc/Wnd.h"

namespace platform {
struct DialogTemplate;
}

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd *pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd *pParentWnd = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    // Modeless: builds the dialog; shows it when the template has WS_VISIBLE.
    virtual BOOL Create(UINT nIDTemplate, CWnd *pParentWnd = nullptr);
    BOOL Create(LPCTSTR lpszTemplateName, CWnd *pParentWnd = nullptr);
    BOOL CreateIndirect(const platform::DialogTemplate &tmpl, CWnd *pParentWnd = nullptr);
    // Modal from a template given directly (no resource lookup).
    INT_PTR DoModalIndirect(const platform::DialogTemplate &tmpl);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int nResult);

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd *pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT lpRect) const;
    void SetHelpID(UINT nIDR) { m_nIDHelp = nIDR; }

    BOOL PreTranslateMessage(MSG *pMsg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    QWidget *CreateNativeWidget(QWidget *parentWidget, const CREATESTRUCT &cs) override;

    UINT m_nIDHelp = 0;
    LPCTSTR m_lpszTemplateName = nullptr;  // a MAKEINTRESOURCE id or a name
    UINT m_nIDTemplate = 0;
    CWnd *m_pParentWnd = nullptr;

    bool IsModal() const { return m_bModal; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    BOOL BuildFromTemplate(const platform::DialogTemplate &tmpl, CWnd *pParentWnd, bool modal);
    INT_PTR RunModal();
    bool m_bModal = false;
    bool m_bEnded = false;
    int m_nModalResult = -1;
    UINT m_nDefID = IDOK;
};
