// CInternetException: a failed or cut-short request.
#include "mfc/InternetException.h"

#include <cstdio>

IMPLEMENT_DYNAMIC(CInternetException, CException)

CInternetException::CInternetException(DWORD dwError, DWORD_PTR dwContext) : m_dwError(dwError), m_dwContext(dwContext)
{
}

CInternetException::~CInternetException() = default;

namespace {

// Gives null for a code without a text of its own; GetErrorMessage then shows the number instead.
const char *ReasonOf(DWORD error)
{
    switch (error) {
    case ERROR_INTERNET_TIMEOUT: return "the server did not answer in time";
    case ERROR_INTERNET_INVALID_URL: return "the address is not valid";
    case ERROR_INTERNET_NAME_NOT_RESOLVED: return "the server name could not be resolved";
    case ERROR_INTERNET_OPERATION_CANCELLED: return "the request was cancelled";
    case ERROR_INTERNET_INCORRECT_HANDLE_STATE: return "the request is not in a state for this";
    case ERROR_INTERNET_CANNOT_CONNECT: return "no connection to the server could be made";
    case ERROR_INTERNET_CONNECTION_ABORTED: return "the connection was aborted";
    case ERROR_INTERNET_CONNECTION_RESET: return "the connection was reset";
    case ERROR_INTERNET_SEC_CERT_CN_INVALID: return "the certificate names another server";
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID: return "the certificate has expired or is not yet valid";
    case ERROR_INTERNET_INVALID_CA: return "the certificate is not trusted";
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR: return "the secure channel failed";
    case ERROR_HTTP_INVALID_SERVER_RESPONSE: return "the server's answer is not valid";
    case ERROR_HTTP_INVALID_HEADER: return "a header is not valid";
    default: return nullptr;
    }
}

}  // namespace

BOOL CInternetException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT *pnHelpContext) const
{
    // Set before the buffer is checked, so the caller's help context is 0 even when the result is
    // FALSE.
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (!lpszError || !nMaxError)
        return FALSE;
    const char *reason = ReasonOf(m_dwError);
    // snprintf cuts the text to fit and still terminates it: with nMaxError 8, "the request was
    // cancelled" becomes "the req". TRUE therefore does not promise the whole text.
    if (reason)
        std::snprintf(lpszError, nMaxError, "%s", reason);
    else
        std::snprintf(lpszError, nMaxError, "internet error %u", static_cast<unsigned>(m_dwError));
    return TRUE;
}

// Throws a pointer to a heap object, as MFC does, so handlers catch CInternetException * and
// dispose of it with Delete. The context comes first here but second in the constructor; both are
// integers, so a swap would compile unnoticed.
void AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError) { throw new CInternetException(dwError, dwContext); }
