// CHttpConnection: requests to one server.
#include "mfc/HttpConnection.h"

#include <string>

#include "InternetRequest.h"
#include "mfc/HttpFile.h"

IMPLEMENT_DYNAMIC(CHttpConnection, CObject)

namespace {

// A verb's number is its index here, so the order has to match the HTTP_VERB_ constants;
// OpenRequest checks the range before it looks a verb up.
const char *const kVerbs[] = {"POST", "GET", "HEAD", "PUT", "LINK", "DELETE", "UNLINK"};

// Letters alone pass, so no blank or line end can get into the request line: "GET" is usable, "GET
// /x" is not.
bool UsableVerb(const std::string &verb)
{
    if (verb.empty())
        return false;
    for (const char c : verb)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

// A path and query to send as they are: no blanks or control bytes.
bool UsableObject(const std::string &object)
{
    for (const char ch : object) {
        // Plain char may be signed; without the cast, bytes from 0x80 up would be negative, count
        // as below 0x20 and be refused. A '#' is refused because it would start a fragment, which
        // is not sent to a server.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F || c == '#')
            return false;
    }
    return true;
}

// One header value: no line ends in it.
bool UsableValue(const char *text)
{
    // A null text passes as usable, since the referer may be left out.
    for (const char *p = text; p && *p; ++p)
        if (*p == '\r' || *p == '\n')
            return false;
    return true;
}

}  // namespace

CHttpConnection::CHttpConnection(std::shared_ptr<platform::inet::SessionState> state, LPCTSTR server,
                                 INTERNET_PORT port, DWORD flags, DWORD_PTR context)
    : m_state(std::move(state)), m_server(server), m_port(port), m_dwFlags(flags), m_dwContext(context)
{
}

CHttpConnection::~CHttpConnection() = default;

CHttpFile *CHttpConnection::OpenRequest(int nVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer, DWORD_PTR dwContext,
                                        LPCTSTR *ppstrAcceptTypes, LPCTSTR pstrVersion, DWORD dwFlags)
{
    if (nVerb < HTTP_VERB_MIN || nVerb > HTTP_VERB_MAX)
        AfxThrowInternetException(dwContext, ERROR_INTERNET_INVALID_OPTION);
    return OpenRequest(kVerbs[nVerb], pstrObjectName, pstrReferer, dwContext, ppstrAcceptTypes, pstrVersion, dwFlags);
}

CHttpFile *CHttpConnection::OpenRequest(LPCTSTR pstrVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer,
                                        DWORD_PTR dwContext, LPCTSTR *ppstrAcceptTypes, LPCTSTR pstrVersion,
                                        DWORD dwFlags)
{
    if (!m_state || m_state->closed.load())
        AfxThrowInternetException(dwContext, ERROR_INTERNET_OPERATION_CANCELLED);
    platform::inet::Target target;
    // Either the connection's flags or this request's own are enough to make it https.
    target.secure = ((dwFlags | m_dwFlags) & INTERNET_FLAG_SECURE) != 0;
    target.host = static_cast<LPCTSTR>(m_server);
    target.port = m_port;
    target.verb = pstrVerb && *pstrVerb ? pstrVerb : "GET";
    target.object = pstrObjectName ? pstrObjectName : "";
    // An empty name becomes "/" and "a.htm" becomes "/a.htm"; the checks below see the completed
    // form.
    if (target.object.empty() || target.object[0] != '/')
        target.object.insert(0, 1, '/');
    if (!UsableVerb(target.verb) || !UsableObject(target.object) || !UsableValue(pstrReferer))
        AfxThrowInternetException(dwContext, ERROR_INTERNET_INVALID_URL);
    target.referer = pstrReferer ? pstrReferer : "";
    // A null pointer ends the list: "text/html", "image/gif", null gives "text/html, image/gif".
    for (LPCTSTR *type = ppstrAcceptTypes; type && *type; ++type) {
        if (!UsableValue(*type))
            AfxThrowInternetException(dwContext, ERROR_HTTP_INVALID_HEADER);
        if (!target.accept.empty())
            target.accept += ", ";
        target.accept += *type;
    }
    target.http10 = pstrVersion && std::string(pstrVersion) == "HTTP/1.0";
    auto request = std::make_unique<platform::inet::Request>(m_state, std::move(target));
    // The move above has taken target's strings, so the verb is worked out again from the
    // argument.
    const std::string verb = pstrVerb && *pstrVerb ? pstrVerb : "GET";
    // The caller owns the new object. It gets the object name as passed in, without the added
    // slash.
    return new CHttpFile(std::move(request), verb.c_str(), pstrObjectName ? pstrObjectName : "", dwContext);
}

void CHttpConnection::Close() {}
