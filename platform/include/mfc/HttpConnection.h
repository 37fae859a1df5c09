// CHttpConnection: one HTTP server of a session (mfc/InternetSession.h), and
// the requests opened on it (mfc/HttpFile.h).
#pragma once

#include <memory>

#include "mfc/InternetSession.h"

class CHttpFile;

class CHttpConnection : public CObject {
    DECLARE_DYNAMIC(CHttpConnection)
public:
    enum {
        HTTP_VERB_MIN = 0,
        HTTP_VERB_POST = 0,
        HTTP_VERB_GET = 1,
        HTTP_VERB_HEAD = 2,
        HTTP_VERB_PUT = 3,
        HTTP_VERB_LINK = 4,
        HTTP_VERB_DELETE = 5,
        HTTP_VERB_UNLINK = 6,
        HTTP_VERB_MAX = 6,
    };

    ~CHttpConnection() override;
    CHttpConnection(const CHttpConnection &) = delete;
    CHttpConnection &operator=(const CHttpConnection &) = delete;

    // A request for `pstrObjectName` (a path and query; a leading "/" is
    // added when missing) with the verb, a Referer when `pstrReferer` is
    // given, an Accept header of `ppstrAcceptTypes` (a null-terminated list)
    // when given, and `pstrVersion` ("HTTP/1.0"; null is HTTP/1.1).
    // INTERNET_FLAG_SECURE (here or on the connection) makes it https;
    // INTERNET_FLAG_NO_AUTO_REDIRECT changes nothing (answers that move the
    // object are never followed: the caller sees their status). Nothing is
    // sent until SendRequest. The caller deletes it. Throws
    // ERROR_INTERNET_INVALID_URL for an object name with spaces or control
    // characters, ERROR_INTERNET_OPERATION_CANCELLED after the session's Close.
    CHttpFile *OpenRequest(LPCTSTR pstrVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer = nullptr,
                           DWORD_PTR dwContext = 1, LPCTSTR *ppstrAcceptTypes = nullptr, LPCTSTR pstrVersion = nullptr,
                           DWORD dwFlags = INTERNET_FLAG_EXISTING_CONNECT);
    CHttpFile *OpenRequest(int nVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer = nullptr, DWORD_PTR dwContext = 1,
                           LPCTSTR *ppstrAcceptTypes = nullptr, LPCTSTR pstrVersion = nullptr,
                           DWORD dwFlags = INTERNET_FLAG_EXISTING_CONNECT);

    CString GetServerName() const { return m_server; }
    INTERNET_PORT GetPort() const { return m_port; }
    DWORD_PTR GetContext() const { return m_dwContext; }
    // Ends the connection's use; its open files stay usable.
    virtual void Close();

private:
    friend class CInternetSession;
    CHttpConnection(std::shared_ptr<platform::inet::SessionState> state, LPCTSTR server, INTERNET_PORT port,
                    DWORD flags, DWORD_PTR context);

    std::shared_ptr<platform::inet::SessionState> m_state;
    CString m_server;
    INTERNET_PORT m_port;
    DWORD m_dwFlags;
    DWORD_PTR m_dwContext;
};
