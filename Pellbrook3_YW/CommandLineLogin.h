// CommandLineLogin: the argument list the host hands over for an automatic
// login. Entry 0 is the account name, entry 1 the password, entry 2
// (optional) the game server to enter right after the login.
//
// The array belongs to the host, which keeps it alive as long as the main
// window exists; it is neither copied nor deleted here. The password in it
// is never logged.
#pragma once

#include "mfc/CString.h"
#include "mfc/CStringArray.h"

class CommandLineLogin {
public:
    // Switches the automatic login on when `list` has 2 or more entries;
    // with fewer (or none) nothing changes. True when it switched on.
    bool Enable(CStringArray *list);
    // Cleared by the shell after the first login attempt.
    void Disable() { enabled = false; }
    bool IsEnabled() const { return enabled; }

    // The array exists and has 3 or more entries.
    bool HasServerName() const;
    // Entry i, or the empty text when the array is missing or too short.
    CString GetEntry(int i) const;
    CString GetUserName() const { return GetEntry(0); }
    CString GetPassword() const { return GetEntry(1); }
    CString GetServerName() const { return GetEntry(2); }

    bool enabled = false;
    CStringArray *args = nullptr;  // not owned
};
