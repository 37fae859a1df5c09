// CHttpFile: one HTTP request and its answer, opened by
// CHttpConnection::OpenRequest.
//
// * Headers go out in the order they were added (after the ones the
//   request line needs: Host, and Content-Length for a body). A header the
//   caller adds stands in for the one the request would send on its own
//   (User-Agent is the session's agent, Accept "*/*" otherwise).
// * SendRequest sends the request and waits for the answer's status and
//   headers; a POST without optional data goes out with an empty body.
//   An answer that is compressed as its Accept-Encoding allowed is read
//   decompressed.
// * The answer's body is read as it arrives: ReadString and Read wait for
//   more (bounded by the session's receive time-out) and end at the body's end.
// * Errors (no connection, a time-out, a certificate that does not verify,
//   the session's Close from another thread) throw CInternetException.
#pragma once

#include <memory>

#include "mfc/HttpConnection.h"

// AddRequestHeaders flags.
#define HTTP_ADDREQ_INDEX_MASK 0x0000FFFFu
#define HTTP_ADDREQ_FLAGS_MASK 0xFFFF0000u
#define HTTP_ADDREQ_FLAG_ADD_IF_NEW 0x10000000u
#define HTTP_ADDREQ_FLAG_ADD 0x20000000u
#define HTTP_ADDREQ_FLAG_COALESCE_WITH_COMMA 0x40000000u
#define HTTP_ADDREQ_FLAG_COALESCE_WITH_SEMICOLON 0x01000000u
#define HTTP_ADDREQ_FLAG_COALESCE HTTP_ADDREQ_FLAG_COALESCE_WITH_COMMA
#define HTTP_ADDREQ_FLAG_REPLACE 0x80000000u

// QueryInfo levels.
#define HTTP_QUERY_CONTENT_TYPE 1
#define HTTP_QUERY_CONTENT_LENGTH 5
#define HTTP_QUERY_STATUS_CODE 19
#define HTTP_QUERY_STATUS_TEXT 20
#define HTTP_QUERY_RAW_HEADERS_CRLF 22
#define HTTP_QUERY_FLAG_NUMBER 0x20000000u

// HTTP status codes the callers compare with.
#define HTTP_STATUS_OK 200
#define HTTP_STATUS_MOVED 301
#define HTTP_STATUS_REDIRECT 302
#define HTTP_STATUS_NOT_MODIFIED 304
#define HTTP_STATUS_BAD_REQUEST 400
#define HTTP_STATUS_DENIED 401
#define HTTP_STATUS_FORBIDDEN 403
#define HTTP_STATUS_NOT_FOUND 404
#define HTTP_STATUS_SERVER_ERROR 500

namespace platform::inet {
class Request;
}

class CHttpFile : public CObject {
    DECLARE_DYNAMIC(CHttpFile)
public:
    ~CHttpFile() override;
    CHttpFile(const CHttpFile &) = delete;
    CHttpFile &operator=(const CHttpFile &) = delete;

    // Adds the header lines of `pstrHeaders` ("Name: value", several
    // separated by "\r\n"; `dwHeadersLen` bytes, -1: up to the zero).
    // HTTP_ADDREQ_FLAG_ADD_IF_NEW adds a header only when none of that name
    // is there yet; HTTP_ADDREQ_FLAG_ADD adds it anyway; _REPLACE replaces
    // the one of that name (removes it when the value is empty, adds it with
    // _ADD when there is none); _COALESCE appends the value to the one of
    // that name; no flag at all adds it. FALSE for a line without a name and
    // ":" (nothing is added then), after SendRequest, and when a header was
    // not taken (already there for _ADD_IF_NEW, missing for _REPLACE).
    BOOL AddRequestHeaders(LPCTSTR pstrHeaders, DWORD dwFlags = HTTP_ADDREQ_FLAG_ADD_IF_NEW, int dwHeadersLen = -1);
    BOOL AddRequestHeaders(CString &str, DWORD dwFlags = HTTP_ADDREQ_FLAG_ADD_IF_NEW);

    // Sends the request, with `pstrHeaders` added first (as
    // HTTP_ADDREQ_FLAG_ADD) and `lpOptional` as the body; TRUE once the
    // answer's status and headers are in. Sends once: FALSE when called
    // again. Throws CInternetException.
    BOOL SendRequest(LPCTSTR pstrHeaders = nullptr, DWORD dwHeadersLen = 0, LPVOID lpOptional = nullptr,
                     DWORD dwOptionalLen = 0);
    BOOL SendRequest(CString &strHeaders, LPVOID lpOptional = nullptr, DWORD dwOptionalLen = 0);

    // The answer's status code; FALSE before SendRequest succeeded.
    BOOL QueryInfoStatusCode(DWORD &dwStatusCode) const;
    // The status code or text, the content type or length, or every header
    // line of the answer ending in "\r\n"; FALSE when there is none.
    BOOL QueryInfo(DWORD dwInfoLevel, CString &str, LPDWORD lpdwIndex = nullptr) const;

    // The next line of the body without its line end ("\n" or "\r\n"), at
    // most 1 MiB of it (a longer line comes in pieces); FALSE when the body
    // has ended with nothing left.
    virtual BOOL ReadString(CString &rString);
    // At most `nMax` - 1 bytes of the next line, without its line end, and a
    // zero; a longer line leaves the rest for the next call. Null when the
    // body has ended with nothing left.
    virtual LPTSTR ReadString(LPTSTR pstr, UINT nMax);
    // Up to `nCount` bytes of the body; fewer only at its end (0 there).
    virtual UINT Read(void *lpBuf, UINT nCount);
    // Ends the request (the connection is dropped); later reads fail.
    virtual void Close();

    CString GetVerb() const { return m_verb; }
    CString GetObject() const { return m_object; }
    // The request's whole address.
    CString GetFileURL() const;
    DWORD_PTR GetContext() const { return m_dwContext; }

private:
    friend class CHttpConnection;
    CHttpFile(std::unique_ptr<platform::inet::Request> request, LPCTSTR verb, LPCTSTR object, DWORD_PTR context);

    std::unique_ptr<platform::inet::Request> m_request;
    CString m_verb;
    CString m_object;
    DWORD_PTR m_dwContext;
};
