// CProgressCtrl: the progress bar ("msctls_progress32"). The position is
// always kept inside the range; a range whose ends are equal or reversed is
// kept as given and the bar shows empty.
#pragma once

#include "mfc/Wnd.h"
#include "win32/Controls.h"

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    CProgressCtrl();
    ~CProgressCtrl() override;

    virtual BOOL Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);

    void SetRange(short nLower, short nUpper);
    void SetRange32(int nLower, int nUpper);
    void GetRange(int &nLower, int &nUpper) const;
    int GetPos() const;
    int SetPos(int nPos);
    int OffsetPos(int nPos);
    int SetStep(int nStep);
    int StepIt();
    COLORREF SetBarColor(COLORREF clrBar);
    COLORREF SetBkColor(COLORREF clrNew);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    QWidget *CreateNativeWidget(QWidget *parentWidget, const CREATESTRUCT &cs) override;
};
