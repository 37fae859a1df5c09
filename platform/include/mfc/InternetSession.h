// CInternetSession: the agent and access settings of a set of HTTP
// requests, and the connections made from it (mfc/HttpConnection.h).
//
// * The access type PRE_CONFIG_INTERNET_ACCESS takes the system's proxy
//   settings: the environment's proxies (http_proxy, https_proxy, no_proxy);
//   LOCAL_INTERNET_ACCESS goes direct; CERN_PROXY_INTERNET_ACCESS goes
//   through the proxy named at construction.
// * Time-outs (SetOption, milliseconds): INTERNET_OPTION_CONNECT_TIMEOUT
//   bounds setting up a connection (TLS included), 15 s by default;
//   INTERNET_OPTION_RECEIVE_TIMEOUT (and _DATA_RECEIVE_) bounds every wait
//   for the server once connected (sending the request, its answer, each
//   next bytes of it), 30 s by default; the send time-outs are kept and
//   queried only. 0 leaves a value as it is. A request that runs into one
//   throws ERROR_INTERNET_TIMEOUT.
// * Close may be called from any thread while a request of the session runs
//   on another: that request's call ends at once with
//   ERROR_INTERNET_OPERATION_CANCELLED, and every later call of its
//   connections and files fails the same way. The session object itself
//   must outlive that call of Close; its connections and files may outlive
//   the session (their calls fail as after Close).
// * https servers must prove themselves against the hall's trust file
//   (platform/TrustFile.h); http is allowed.
#pragma once

#include <memory>

#include "mfc/CString.h"
#include "mfc/InternetException.h"
#include "mfc/Object.h"

using INTERNET_PORT = WORD;
#define INTERNET_INVALID_PORT_NUMBER 0
#define INTERNET_DEFAULT_HTTP_PORT 80
#define INTERNET_DEFAULT_HTTPS_PORT 443

// Access types.
#define INTERNET_OPEN_TYPE_PRECONFIG 0
#define INTERNET_OPEN_TYPE_DIRECT 1
#define INTERNET_OPEN_TYPE_PROXY 3
#define PRE_CONFIG_INTERNET_ACCESS INTERNET_OPEN_TYPE_PRECONFIG
#define LOCAL_INTERNET_ACCESS INTERNET_OPEN_TYPE_DIRECT
#define CERN_PROXY_INTERNET_ACCESS INTERNET_OPEN_TYPE_PROXY

// Request flags (OpenRequest, GetHttpConnection). Nothing is cached here, so
// the cache flags change nothing; a request is always fetched fresh.
#define INTERNET_FLAG_RELOAD 0x80000000u
#define INTERNET_FLAG_EXISTING_CONNECT 0x20000000u
#define INTERNET_FLAG_NO_CACHE_WRITE 0x04000000u
#define INTERNET_FLAG_DONT_CACHE INTERNET_FLAG_NO_CACHE_WRITE
#define INTERNET_FLAG_SECURE 0x00800000u
#define INTERNET_FLAG_KEEP_CONNECTION 0x00400000u
#define INTERNET_FLAG_NO_AUTO_REDIRECT 0x00200000u
#define INTERNET_FLAG_NO_COOKIES 0x00080000u
#define INTERNET_FLAG_PRAGMA_NOCACHE 0x00000100u

// Options (SetOption, QueryOption).
#define INTERNET_OPTION_CONNECT_TIMEOUT 2
#define INTERNET_OPTION_CONNECT_RETRIES 3
#define INTERNET_OPTION_SEND_TIMEOUT 5
#define INTERNET_OPTION_RECEIVE_TIMEOUT 6
#define INTERNET_OPTION_DATA_SEND_TIMEOUT 7
#define INTERNET_OPTION_DATA_RECEIVE_TIMEOUT 8

class CHttpConnection;

namespace platform::inet {
struct SessionState;
}

class CInternetSession : public CObject {
    DECLARE_DYNAMIC(CInternetSession)
public:
    // `pstrAgent` is the User-Agent of its requests (unless a request adds
    // its own); null is the program's name.
    explicit CInternetSession(LPCTSTR pstrAgent = nullptr, DWORD_PTR dwContext = 1,
                              DWORD dwAccessType = PRE_CONFIG_INTERNET_ACCESS, LPCTSTR pstrProxyName = nullptr,
                              LPCTSTR pstrProxyBypass = nullptr, DWORD dwFlags = 0);
    ~CInternetSession() override;
    CInternetSession(const CInternetSession &) = delete;
    CInternetSession &operator=(const CInternetSession &) = delete;

    // A connection to `pstrServer` (a host name or address, nothing else) on
    // `nPort` (INTERNET_INVALID_PORT_NUMBER: 80, or 443 when its requests are
    // secure). Nothing is sent yet. The caller deletes it. Throws
    // ERROR_INTERNET_INVALID_URL for an unusable server name and
    // ERROR_INTERNET_OPERATION_CANCELLED after Close.
    CHttpConnection *GetHttpConnection(LPCTSTR pstrServer, INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                                       LPCTSTR pstrUserName = nullptr, LPCTSTR pstrPassword = nullptr);
    // The same with connection flags: INTERNET_FLAG_SECURE makes every
    // request of the connection https.
    CHttpConnection *GetHttpConnection(LPCTSTR pstrServer, DWORD dwFlags, INTERNET_PORT nPort,
                                       LPCTSTR pstrUserName = nullptr, LPCTSTR pstrPassword = nullptr);

    // The time-outs above; FALSE for any other option. Requests opened
    // later use the new values.
    BOOL SetOption(DWORD dwOption, DWORD dwValue, DWORD dwFlags = 0);
    BOOL QueryOption(DWORD dwOption, DWORD &dwValue) const;

    DWORD_PTR GetContext() const { return m_dwContext; }
    // Cuts the session's requests short (any thread, see above).
    virtual void Close();

private:
    DWORD_PTR m_dwContext;
    std::shared_ptr<platform::inet::SessionState> m_state;
};
