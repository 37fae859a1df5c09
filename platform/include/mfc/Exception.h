// CException: the base of the exceptions MFC code throws by pointer
// (`throw new CSomeException`, `catch (CSomeException *e) { e->Delete(); }`).
#pragma once

#include "mfc/Object.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    CException() = default;
    ~CException() override = default;

    // Frees an exception thrown with new; the receiver calls it once.
    void Delete();
    // The reason as text (GBK) in `lpszError`, at most `nMaxError` bytes with
    // the terminating zero; FALSE when there is none.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT *pnHelpContext = nullptr) const;
};
