// CHttpFile: one request and its answer.
#include "mfc/HttpFile.h"

#include <cstring>
#include <string>

#include "InternetRequest.h"

IMPLEMENT_DYNAMIC(CHttpFile, CObject)

CHttpFile::CHttpFile(std::unique_ptr<platform::inet::Request> request, LPCTSTR verb, LPCTSTR object, DWORD_PTR context)
    : m_request(std::move(request)), m_verb(verb), m_object(object), m_dwContext(context)
{
}

CHttpFile::~CHttpFile() = default;

// A negative length means the text is null-terminated and gets measured here. A length of 0 is
// taken literally, and AddHeaders turns the empty text down.
BOOL CHttpFile::AddRequestHeaders(LPCTSTR pstrHeaders, DWORD dwFlags, int dwHeadersLen)
{
    if (!pstrHeaders || m_request->Sent())
        return FALSE;
    const std::size_t length = dwHeadersLen < 0 ? std::strlen(pstrHeaders) : static_cast<std::size_t>(dwHeadersLen);
    return m_request->AddHeaders(std::string_view(pstrHeaders, length), dwFlags) ? TRUE : FALSE;
}

BOOL CHttpFile::AddRequestHeaders(CString &str, DWORD dwFlags)
{
    return AddRequestHeaders(static_cast<LPCTSTR>(str), dwFlags, str.GetLength());
}

// Sends at most once. Here a header length of 0 means "measure the text", unlike in
// AddRequestHeaders, where a negative one does.
BOOL CHttpFile::SendRequest(LPCTSTR pstrHeaders, DWORD dwHeadersLen, LPVOID lpOptional, DWORD dwOptionalLen)
{
    if (m_request->Sent())
        return FALSE;
    if (pstrHeaders && *pstrHeaders) {
        const std::size_t length = dwHeadersLen ? dwHeadersLen : std::strlen(pstrHeaders);
        // Bad headers throw before anything goes out, and AddHeaders takes none of them then, so
        // the request can still be sent with corrected ones.
        if (!m_request->AddHeaders(std::string_view(pstrHeaders, length), HTTP_ADDREQ_FLAG_ADD))
            AfxThrowInternetException(m_dwContext, ERROR_HTTP_INVALID_HEADER);
    }
    // Send gives 0 for success. A null body forces the length to 0, whatever dwOptionalLen says.
    if (const DWORD error = m_request->Send(lpOptional, lpOptional ? dwOptionalLen : 0))
        AfxThrowInternetException(m_dwContext, error);
    return TRUE;
}

BOOL CHttpFile::SendRequest(CString &strHeaders, LPVOID lpOptional, DWORD dwOptionalLen)
{
    return SendRequest(static_cast<LPCTSTR>(strHeaders), static_cast<DWORD>(strHeaders.GetLength()), lpOptional,
                       dwOptionalLen);
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD &dwStatusCode) const
{
    // A status of 0 means that no answer came in; dwStatusCode is left untouched then.
    if (!m_request->Sent() || !m_request->Status())
        return FALSE;
    dwStatusCode = m_request->Status();
    return TRUE;
}

namespace {

// The value of the answer's header `name`, or null.
const std::string *HeaderValue(const std::vector<std::string> &headers, const char *name, std::string &value)
{
    const std::size_t n = std::strlen(name);
    for (const std::string &line : headers) {
        // The size test comes first so that line[n] exists. The colon right after the name keeps a
        // longer name that merely begins the same from matching, and the first matching line wins.
        if (line.size() > n && line[n] == ':' && strncasecmp(line.c_str(), name, n) == 0) {
            value = line.substr(n + 1);
            // For a value of blanks alone the search gives npos, and the erase then empties it.
            value.erase(0, value.find_first_not_of(" \t"));
            return &value;
        }
    }
    return nullptr;
}

}  // namespace

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, CString &str, LPDWORD) const
{
    if (!m_request->Sent() || !m_request->Status())
        return FALSE;
    std::string value;
    // The number flag is masked off, so the answer is text with or without it. Other modifier bits
    // stay in and end in the default case.
    switch (dwInfoLevel & ~HTTP_QUERY_FLAG_NUMBER) {
    case HTTP_QUERY_STATUS_CODE: str = std::to_string(m_request->Status()); return TRUE;
    case HTTP_QUERY_STATUS_TEXT: str = m_request->StatusText(); return TRUE;
    case HTTP_QUERY_CONTENT_TYPE:
        if (!HeaderValue(m_request->AnswerHeaders(), "Content-Type", value))
            return FALSE;
        str = value;
        return TRUE;
    case HTTP_QUERY_CONTENT_LENGTH:
        if (!HeaderValue(m_request->AnswerHeaders(), "Content-Length", value))
            return FALSE;
        str = value;
        return TRUE;
    case HTTP_QUERY_RAW_HEADERS_CRLF:
        value.clear();
        for (const std::string &line : m_request->AnswerHeaders())
            value += line + "\r\n";
        str = value;
        return TRUE;
    default: return FALSE;
    }
}

// FALSE means the end of the body; a blank line gives TRUE with an empty string. A line above 1
// MiB comes in pieces over several calls.
BOOL CHttpFile::ReadString(CString &rString)
{
    std::string line;
    bool got = false;
    constexpr std::size_t kLongestLine = 1u << 20;
    if (const DWORD error = m_request->ReadLine(line, kLongestLine, got))
        AfxThrowInternetException(m_dwContext, error);
    rString = got ? CString(std::move(line)) : CString();
    return got ? TRUE : FALSE;
}

LPTSTR CHttpFile::ReadString(LPTSTR pstr, UINT nMax)
{
    if (!pstr || nMax == 0)
        return nullptr;
    std::string line;
    bool got = false;
    // One place is kept for the terminator: with nMax 4, the line "abcdef" comes back as "abc" and
    // then "def".
    if (const DWORD error = m_request->ReadLine(line, nMax - 1, got))
        AfxThrowInternetException(m_dwContext, error);
    if (!got) {
        *pstr = 0;
        return nullptr;
    }
    std::memcpy(pstr, line.data(), line.size());
    pstr[line.size()] = 0;
    return pstr;
}

// Waits until nCount bytes are in, so a shorter count means that the body ended or the transfer
// failed after some bytes. A failure with nothing buffered throws.
UINT CHttpFile::Read(void *lpBuf, UINT nCount)
{
    if (!lpBuf || nCount == 0)
        return 0;
    std::size_t got = 0;
    if (const DWORD error = m_request->Read(lpBuf, nCount, got))
        AfxThrowInternetException(m_dwContext, error);
    return static_cast<UINT>(got);
}

void CHttpFile::Close() { m_request->Close(); }

CString CHttpFile::GetFileURL() const { return CString(m_request->Url()); }
