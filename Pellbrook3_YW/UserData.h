// The logged-in account and the chosen site, as CDlgMain keeps them and hands
// them to the halls and game modules. The files that remember them
// (lastuser.dat, lastsite.dat, user\%s\user.dat) are read and written by the
// login code.
#pragma once

#include "mfc/CString.h"
#include "win32/WinTypes.h"

struct UserData {
    DWORD id = 0;  // 0 from the login dialog
    CString name;
    CString password;  // never logged; put into links only as its MD5 text
    WORD portal = 0;   // partner-portal number, 0 for a normal login
    BYTE logined = 0;  // set once the main server accepted the login
    WORD type = 0;     // 1 normal, 2 partner portal, 130 from the host's argument list
};

struct SiteData {
    DWORD ip = 0;   // main-server address 1 (IPv4, host order)
    DWORD ip2 = 0;  // main-server address 2
    WORD port = 0;
    DWORD proxyIp = 0;
    WORD proxyPort = 0;
    CString proxyUser;
    CString proxyPassword;
    DWORD index = 0;      // site index (16-bit value)
    DWORD proxyType = 0;  // 0 none, 1 proxy without login, 2 with user and password
};
