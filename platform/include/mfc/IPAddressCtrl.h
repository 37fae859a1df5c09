// CIPAddressCtrl: the IPv4 address box ("SysIPAddress32"): four number
// fields of 0 to 255 with dots between them. An address is a DWORD with the
// first field in its most significant byte (MAKEIPADDRESS). A field left
// empty is blank; GetAddress counts the fields that are not blank and reads
// blank ones as 0. Editing a field sends EN_CHANGE to the parent.
//
// DDX_IPAddress exchanges the address with a DWORD member (a blank box
// reads as 0).
#pragma once

#include "mfc/DataExchange.h"
#include "mfc/Wnd.h"

#ifndef WC_IPADDRESS
#define WC_IPADDRESS "SysIPAddress32"
#endif

#ifndef IPM_CLEARADDRESS
#define IPM_CLEARADDRESS (WM_USER + 100)
#define IPM_SETADDRESS (WM_USER + 101)
#define IPM_GETADDRESS (WM_USER + 102)
#define IPM_SETRANGE (WM_USER + 103)
#define IPM_SETFOCUS (WM_USER + 104)
#define IPM_ISBLANK (WM_USER + 105)
#endif

#ifndef MAKEIPADDRESS
#define MAKEIPRANGE(low, high) ((LPARAM)(WORD)(((BYTE)(high) << 8) + (BYTE)(low)))
#define MAKEIPADDRESS(b1, b2, b3, b4) \
    ((LPARAM)(((DWORD)(b1) << 24) + ((DWORD)(b2) << 16) + ((DWORD)(b3) << 8) + ((DWORD)(b4))))
#define FIRST_IPADDRESS(x) ((x >> 24) & 0xff)
#define SECOND_IPADDRESS(x) ((x >> 16) & 0xff)
#define THIRD_IPADDRESS(x) ((x >> 8) & 0xff)
#define FOURTH_IPADDRESS(x) (x & 0xff)
#endif

class CIPAddressCtrl : public CWnd {
    DECLARE_DYNAMIC(CIPAddressCtrl)
public:
    CIPAddressCtrl();
    ~CIPAddressCtrl() override;

    virtual BOOL Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);

    BOOL IsBlank() const;
    void ClearAddress();
    // The number of fields that are not blank.
    int GetAddress(DWORD &dwAddress) const;
    int GetAddress(BYTE &nField0, BYTE &nField1, BYTE &nField2, BYTE &nField3) const;
    void SetAddress(DWORD dwAddress);
    void SetAddress(BYTE nField0, BYTE nField1, BYTE nField2, BYTE nField3);
    void SetFieldFocus(WORD nField);
    void SetFieldRange(int nField, BYTE nLower, BYTE nUpper);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    QWidget *CreateNativeWidget(QWidget *parentWidget, const CREATESTRUCT &cs) override;
};

void DDX_IPAddress(CDataExchange *pDX, int nIDC, DWORD &value);
