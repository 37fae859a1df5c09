// CException: exceptions thrown by pointer.
#include "mfc/Exception.h"

IMPLEMENT_DYNAMIC(CException, CObject)

void CException::Delete() { delete this; }

// Reports that there is no message: FALSE, with an empty string and help context 0 where the
// caller gave room.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT *pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (lpszError && nMaxError)
        *lpszError = 0;
    return FALSE;
}
