// Dialog data exchange and validation. DoDataExchange lists DDX_/DDV_ calls;
// UpdateData(TRUE) reads controls into members and validates, UpdateData(FALSE)
// writes members into controls. Controls are reached through their messages
// (WM_GETTEXT, BM_GETCHECK, CB_GETCURSEL, ...), so any control class works.
// A validation failure tells the user (a message box), puts the focus on the
// control and makes UpdateData return FALSE.
#pragma once

#include "mfc/CString.h"
#include "mfc/Wnd.h"

// Thrown by CDataExchange::Fail; UpdateData catches it.
class CUserException : public CObject {
public:
    CUserException() = default;
};

class CDataExchange {
public:
    CDataExchange(CWnd *pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd *m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
    UINT m_idLastControl = 0;

    // The control with this id (must exist; a missing id fails the exchange).
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Puts the focus back on the last prepared control and throws CUserException.
    [[noreturn]] void Fail();
};

void DDX_Control(CDataExchange *pDX, int nIDC, CWnd &rControl);
void DDX_Text(CDataExchange *pDX, int nIDC, CString &value);
void DDX_Text(CDataExchange *pDX, int nIDC, int &value);
void DDX_Text(CDataExchange *pDX, int nIDC, UINT &value);
void DDX_Text(CDataExchange *pDX, int nIDC, long &value);
void DDX_Text(CDataExchange *pDX, int nIDC, unsigned long &value);
void DDX_Text(CDataExchange *pDX, int nIDC, WORD &value);
void DDX_Text(CDataExchange *pDX, int nIDC, short &value);
void DDX_Text(CDataExchange *pDX, int nIDC, BYTE &value);
void DDX_Text(CDataExchange *pDX, int nIDC, double &value);
void DDX_Text(CDataExchange *pDX, int nIDC, float &value);
void DDX_Text(CDataExchange *pDX, int nIDC, char *value, int nMaxLen);
void DDX_Check(CDataExchange *pDX, int nIDC, int &value);
void DDX_Radio(CDataExchange *pDX, int nIDC, int &value);
void DDX_CBIndex(CDataExchange *pDX, int nIDC, int &index);
void DDX_CBString(CDataExchange *pDX, int nIDC, CString &value);
void DDX_CBStringExact(CDataExchange *pDX, int nIDC, CString &value);
void DDX_LBIndex(CDataExchange *pDX, int nIDC, int &index);
void DDX_LBString(CDataExchange *pDX, int nIDC, CString &value);

// Byte limits (GBK bytes, as the controls count them).
void DDV_MaxChars(CDataExchange *pDX, const CString &value, int nChars);
void DDV_MinMaxInt(CDataExchange *pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange *pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange *pDX, long value, long minVal, long maxVal);
void DDV_MinMaxDWord(CDataExchange *pDX, DWORD value, DWORD minVal, DWORD maxVal);
void DDV_MinMaxByte(CDataExchange *pDX, BYTE value, BYTE minVal, BYTE maxVal);
void DDV_MinMaxDouble(CDataExchange *pDX, const double &value, double minVal, double maxVal);
