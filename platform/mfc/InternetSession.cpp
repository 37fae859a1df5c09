// CInternetSession: the settings its requests share.
#include "mfc/InternetSession.h"

#include "InternetRequest.h"
#include "mfc/HttpConnection.h"

// Keeps the settings and the closed flag that a session's connections work from in one shared
// SessionState. The constructor fills in the strings, SetOption changes the time-outs, and
// GetHttpConnection checks the flag and the server name before it hands the state to a new
// connection. Close ends the session for good: nothing here clears the flag again.
IMPLEMENT_DYNAMIC(CInternetSession, CObject)

namespace {

// A host name or address: letters, digits, '-', '.', ':' of an IPv6
// address inside brackets, and bytes of a non-ASCII name; nothing that ends
// the address or its authority.
bool UsableServer(LPCTSTR server)
{
    if (!server || !*server)
        return false;
    for (const char *p = server; *p; ++p) {
        // Unsigned, because where char is signed the bytes of a non-ASCII name would be negative
        // and fail the 0x20 test below.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c <= 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '?' || c == '#' || c == '@' || c == '%')
            return false;
    }
    return true;
}

}  // namespace

CInternetSession::CInternetSession(LPCTSTR pstrAgent, DWORD_PTR dwContext, DWORD dwAccessType, LPCTSTR pstrProxyName,
                                   LPCTSTR pstrProxyBypass, DWORD)
    : m_dwContext(dwContext), m_state(std::make_shared<platform::inet::SessionState>())
{
    // A null or empty agent takes the fallback name. The strings below turn null into empty, since
    // a std::string can't be built from a null pointer.
    m_state->agent = pstrAgent && *pstrAgent ? pstrAgent : "hall";
    m_state->access = dwAccessType;
    m_state->proxy = pstrProxyName ? pstrProxyName : "";
    m_state->bypass = pstrProxyBypass ? pstrProxyBypass : "";
}

CInternetSession::~CInternetSession() { Close(); }

CHttpConnection *CInternetSession::GetHttpConnection(LPCTSTR pstrServer, INTERNET_PORT nPort, LPCTSTR pstrUserName,
                                                     LPCTSTR pstrPassword)
{
    return GetHttpConnection(pstrServer, 0, nPort, pstrUserName, pstrPassword);
}

CHttpConnection *CInternetSession::GetHttpConnection(LPCTSTR pstrServer, DWORD dwFlags, INTERNET_PORT nPort, LPCTSTR,
                                                     LPCTSTR)
{
    if (m_state->closed.load())
        AfxThrowInternetException(m_dwContext, ERROR_INTERNET_OPERATION_CANCELLED);
    if (!UsableServer(pstrServer))
        AfxThrowInternetException(m_dwContext, ERROR_INTERNET_INVALID_URL);
    // The caller owns the connection and has to delete it.
    return new CHttpConnection(m_state, pstrServer, nPort, dwFlags, m_dwContext);
}

BOOL CInternetSession::SetOption(DWORD dwOption, DWORD dwValue, DWORD)
{
    std::atomic<DWORD> *slot = nullptr;
    switch (dwOption) {
    case INTERNET_OPTION_CONNECT_TIMEOUT: slot = &m_state->connectMs; break;
    // The plain and the DATA option share one slot, so the later of two calls sets the value for
    // both.
    case INTERNET_OPTION_RECEIVE_TIMEOUT:
    case INTERNET_OPTION_DATA_RECEIVE_TIMEOUT: slot = &m_state->receiveMs; break;
    case INTERNET_OPTION_SEND_TIMEOUT:
    case INTERNET_OPTION_DATA_SEND_TIMEOUT: slot = &m_state->sendMs; break;
    case INTERNET_OPTION_CONNECT_RETRIES: return TRUE;  // one attempt, bounded by the time-out
    default: return FALSE;
    }
    // Zero keeps the old time-out and still succeeds: after setting the connect time-out to 0 on a
    // new session, QueryOption gives 15000.
    if (dwValue)
        slot->store(dwValue);
    return TRUE;
}

BOOL CInternetSession::QueryOption(DWORD dwOption, DWORD &dwValue) const
{
    switch (dwOption) {
    case INTERNET_OPTION_CONNECT_TIMEOUT: dwValue = m_state->connectMs.load(); return TRUE;
    case INTERNET_OPTION_RECEIVE_TIMEOUT:
    case INTERNET_OPTION_DATA_RECEIVE_TIMEOUT: dwValue = m_state->receiveMs.load(); return TRUE;
    case INTERNET_OPTION_SEND_TIMEOUT:
    case INTERNET_OPTION_DATA_SEND_TIMEOUT: dwValue = m_state->sendMs.load(); return TRUE;
    case INTERNET_OPTION_CONNECT_RETRIES: dwValue = 1; return TRUE;
    // An unknown option leaves dwValue as it was.
    default: return FALSE;
    }
}

void CInternetSession::Close() { m_state->Close(); }
