// CPasswordEdit: the login dialog's password box. Its text cannot be read
// from outside: WM_GETTEXT and EM_GETLINE are answered only once after the
// owning dialog granted one read (AllowNextRead, just before its own data
// exchange reads the controls); answering takes the grant away. Without it
// nothing is copied and the answer is 0.
#pragma once

#include "mfc/Edit.h"

class CPasswordEdit : public CEdit {
    DECLARE_DYNAMIC(CPasswordEdit)

public:
    CPasswordEdit();
    ~CPasswordEdit() override;

    // One read for the next WM_GETTEXT or EM_GETLINE of any password box.
    static void AllowNextRead();
    // Takes a grant back that was not used (an empty box is never read).
    static void RevokeRead();
    static bool IsReadAllowed();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
