// One HTTP request over libcurl's multi interface, run on the caller's
// thread in short waits, so that a time-out or another thread's Close ends
// it at once.
#include "InternetRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <strings.h>

#include "mfc/HttpFile.h"
#include "mfc/InternetException.h"
#include "platform/TrustFile.h"

namespace platform::inet {

namespace {

using Clock = std::chrono::steady_clock;

// The longest single wait of the request's thread, so that a missed wake
// still ends a cut-short request soon.
constexpr int kPollSliceMs = 200;

void StartCurl()
{
    // A function-local static is initialised once, even when several threads send their first
    // request together, so curl's global set-up runs a single time.
    static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)started;
}

bool IsTokenChar(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    // Visible ASCII without the separators of the HTTP grammar: "X-Id" passes, while "X Id" fails
    // at the blank.
    return u > 0x20 && u < 0x7F && !std::strchr("()<>@,;:\\\"/[]?={}", c);
}

// A line without a colon comes back whole.
std::string NameOf(const std::string &line) { return line.substr(0, line.find(':')); }

// Header names ignore case. The sizes are compared first, so that one name cannot match as the
// beginning of a longer one.
bool SameName(const std::string &a, const std::string &b)
{
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// 0 stands for success, and callers treat any other value as a failure. Results without a case of
// their own become an internal error.
DWORD ErrorOf(CURLcode rc)
{
    switch (rc) {
    case CURLE_OK: return 0;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT: return ERROR_INTERNET_TIMEOUT;
    case CURLE_PEER_FAILED_VERIFICATION: return ERROR_INTERNET_INVALID_CA;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE: return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return ERROR_INTERNET_CONNECTION_RESET;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE: return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_UNSUPPORTED_PROTOCOL: return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_URL_MALFORMAT: return ERROR_INTERNET_INVALID_URL;
    case CURLE_ABORTED_BY_CALLBACK: return ERROR_INTERNET_OPERATION_CANCELLED;
    default: return ERROR_INTERNET_INTERNAL_ERROR;
    }
}

// A proxy bypass list as curl takes it: names separated by commas.
std::string BypassList(const std::string &bypass)
{
    std::string out;
    std::string name;
    // Ends the current name. Runs of separators leave empty names, which are dropped, and
    // "<local>" is turned into the three loopback names: "a;;b" gives "a,b".
    auto flush = [&] {
        if (name.empty() || name == "<local>")
            name = name.empty() ? "" : "localhost,127.0.0.1,::1";
        if (!name.empty())
            out += (out.empty() ? "" : ",") + name;
        name.clear();
    };
    for (const char c : bypass) {
        if (c == ';' || c == ',' || c == ' ' || c == '\t')
            flush();
        else
            name.push_back(c);
    }
    // The last name has no separator after it, so it is flushed here.
    flush();
    return out;
}

}  // namespace

// ---- the session -----------------------------------------------------------

void SessionState::Close()
{
    // The flag is set before the wake-ups, so that a woken Pump finds it. The lock keeps each
    // request in the set while it is being woken, since Leave needs the same lock.
    closed.store(true);
    std::lock_guard<std::mutex> guard(m_lock);
    for (Request *request : m_running)
        request->Wake();
}

void SessionState::Enter(Request *request)
{
    // A request that enters just after Close has gone through the set misses the wake-up, but Pump
    // tests the closed flag before its first wait.
    std::lock_guard<std::mutex> guard(m_lock);
    m_running.insert(request);
}

void SessionState::Leave(Request *request)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_running.erase(request);
}

// ---- the transfer ----------------------------------------------------------

struct Request::Transfer {
    // The multi handle carries a single transfer. It is used because its wait can be broken off
    // from another thread.
    CURLM *multi = nullptr;
    CURL *easy = nullptr;
    curl_slist *headers = nullptr;
    // curl does not copy the bytes given as POSTFIELDS, so they are kept here for as long as the
    // transfer lives.
    std::string body;
    std::string received;  // body bytes not read yet
    bool connected = false;
    bool head = false;  // the final answer's status and headers are in
    bool done = false;
    // Meaningful only once done is set.
    CURLcode result = CURLE_OK;
    long status = 0;
    std::string statusText;
    std::vector<std::string> headerLines;
    // Moved forward by the callbacks below; Pump measures the server's silence from it.
    Clock::time_point lastActivity = Clock::now();

    ~Transfer()
    {
        // The order matters: the easy handle leaves the multi handle before either is cleaned up,
        // and the header list goes last because the easy handle refers to it.
        if (multi && easy)
            curl_multi_remove_handle(multi, easy);
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
    }

    // curl hands over one header line per call, with its line end and without a terminator.
    // Returning anything but n would make curl abort the transfer.
    static size_t OnHeader(char *data, size_t size, size_t count, void *user)
    {
        auto *t = static_cast<Transfer *>(user);
        const size_t n = size * count;
        std::string line(data, n);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        t->lastActivity = Clock::now();
        if (line.compare(0, 5, "HTTP/") == 0) {
            // A new answer (after an interim 1xx one): its status line.
            t->headerLines.clear();
            const size_t space = line.find(' ');
            // "HTTP/1.1 404 Not Found" gives status 404 and text "Not Found"; "HTTP/1.1 200" gives
            // 200 and an empty text.
            t->status = space == std::string::npos ? 0 : std::strtol(line.c_str() + space + 1, nullptr, 10);
            const size_t text = space == std::string::npos ? std::string::npos : line.find(' ', space + 1);
            t->statusText = text == std::string::npos ? "" : line.substr(text + 1);
        } else if (line.empty()) {
            // An interim answer ends with a blank line too. After a 100 the status is below 200,
            // so Send keeps waiting for the next answer.
            if (t->status >= 200)
                t->head = true;
        } else {
            t->headerLines.push_back(line);
        }
        return n;
    }

    static size_t OnBody(char *data, size_t size, size_t count, void *user)
    {
        auto *t = static_cast<Transfer *>(user);
        const size_t n = size * count;
        // Body bytes come after the headers, so their arrival also ends Send's wait.
        t->head = true;
        t->received.append(data, n);
        t->lastActivity = Clock::now();
        return n;
    }

    // The connection is up (TLS included): the wait for the answer starts.
    static int OnConnected(void *user, char *, char *, int, int)
    {
        auto *t = static_cast<Transfer *>(user);
        // From here on the receive time-out applies; before that, curl's connect time-out alone
        // limits the wait.
        t->connected = true;
        t->lastActivity = Clock::now();
        return CURL_PREREQFUNC_OK;
    }
};

Request::Request(std::shared_ptr<SessionState> session, Target target)
    : m_session(std::move(session)), m_target(std::move(target))
{
    // Kept as an ordinary header, so AddHeaders can later replace or extend it like the others.
    if (!m_target.accept.empty())
        m_headers.push_back("Accept: " + m_target.accept);
}

Request::~Request() { Close(); }

// False has two meanings. A malformed line, or a text without headers, changes nothing; a line
// that its flags do not allow is skipped while the others are still applied.
bool Request::AddHeaders(std::string_view text, DWORD flags)
{
    if (m_sent)
        return false;
    // Every line is checked before any is taken.
    std::vector<std::pair<std::string, std::string>> lines;
    size_t at = 0;
    // Works line by line: in "A: 1\r\nB: 2" the first line starts at 0, the second at 6, and at
    // then becomes 11, past the size of 10, which ends the loop. The last line needs no line end.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(at, end - at));
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const size_t colon = line.find(':');
        // A colon in first place would mean an empty name.
        if (colon == 0 || colon == std::string::npos)
            return false;
        for (size_t i = 0; i < colon; ++i)
            if (!IsTokenChar(line[i]))
                return false;
        // A carriage return inside the line could pass for a line end, and a zero byte would cut
        // the line short when curl reads it as a C string. A '\n' cannot occur, as the text was
        // split there.
        for (const char c : line)
            if (c == '\r' || c == '\0')
                return false;
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
        lines.emplace_back(line.substr(0, colon), value);
    }
    if (lines.empty())
        return false;
    bool all = true;
    for (const auto &line : lines) {
        const std::string &name = line.first;
        const std::string &value = line.second;
        // Finds the first header of that name; if there are several, the later ones stay as they
        // are.
        auto found = std::find_if(m_headers.begin(), m_headers.end(),
                                  [&](const std::string &h) { return SameName(NameOf(h), name); });
        const bool exists = found != m_headers.end();
        // With REPLACE, an empty value removes the header. A missing header is added only if ADD
        // is set as well and there is a value; otherwise the result becomes false.
        if (flags & HTTP_ADDREQ_FLAG_REPLACE) {
            if (exists) {
                if (value.empty())
                    m_headers.erase(found);
                else
                    *found = name + ": " + value;
            } else if ((flags & HTTP_ADDREQ_FLAG_ADD) && !value.empty()) {
                m_headers.push_back(name + ": " + value);
            } else {
                all = false;
            }
        } else if (flags & (HTTP_ADDREQ_FLAG_COALESCE_WITH_COMMA | HTTP_ADDREQ_FLAG_COALESCE_WITH_SEMICOLON)) {
            // With the comma flag, "b" added to "Accept: a" gives "Accept: a, b". If both flags
            // are set, the semicolon wins.
            if (exists)
                *found += (flags & HTTP_ADDREQ_FLAG_COALESCE_WITH_SEMICOLON ? "; " : ", ") + value;
            else
                m_headers.push_back(name + ": " + value);
        } else if (flags & HTTP_ADDREQ_FLAG_ADD_IF_NEW) {
            if (exists)
                all = false;
            else
                m_headers.push_back(name + ": " + value);
        } else {
            // A plain add does not look for an existing header, so the same name may be sent
            // twice.
            m_headers.push_back(name + ": " + value);
        }
    }
    return all;
}

std::string Request::Url() const
{
    std::string host = m_target.host;
    // An IPv6 address has colons of its own and needs brackets to keep them apart from the port:
    // ::1 becomes [::1]. One already in brackets is left alone.
    if (host.find(':') != std::string::npos && host.front() != '[')
        host = "[" + host + "]";
    std::string url = (m_target.secure ? "https://" : "http://") + host;
    // Port 0 writes no port, which leaves the choice to the scheme.
    if (m_target.port)
        url += ":" + std::to_string(m_target.port);
    return url + m_target.object;
}

DWORD Request::Send(const void *body, std::size_t length)
{
    if (m_sent || m_closed)
        return ERROR_INTERNET_INCORRECT_HANDLE_STATE;
    // Tested before m_sent is set, so a request refused here does not count as sent.
    if (m_session->closed.load())
        return ERROR_INTERNET_OPERATION_CANCELLED;
    // Set before anything can fail below: a request is good for one attempt, and its headers are
    // fixed from now on.
    m_sent = true;
    StartCurl();
    // Stays local until curl has taken the handle, so the early returns free it and leave
    // m_transfer null. Reads then report a wrong state.
    auto t = std::make_unique<Transfer>();
    t->multi = curl_multi_init();
    t->easy = curl_easy_init();
    if (!t->multi || !t->easy)
        return ERROR_INTERNET_OUT_OF_HANDLES;
    // Copied, so the caller's buffer is no longer needed after Send returns.
    if (body && length)
        t->body.assign(static_cast<const char *>(body), length);
    CURL *c = t->easy;
    const std::string url = Url();
    // curl copies string options, so the local url may go out of scope; POSTFIELDS below is the
    // exception.
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed: a 3xx answer reaches the caller as it is.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for its time-outs, which would not suit a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, m_target.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_session->connectMs.load()));
    curl_easy_setopt(c, CURLOPT_USERAGENT, m_session->agent.c_str());
    if (!m_target.referer.empty())
        curl_easy_setopt(c, CURLOPT_REFERER, m_target.referer.c_str());
    // The system's proxy settings are the environment's, which curl reads
    // on its own.
    if (m_session->access == 1 /* direct */) {
        curl_easy_setopt(c, CURLOPT_PROXY, "");
        // The star matches every host, so no proxy named in the environment is used either.
        curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    } else if (m_session->access == 3 /* named proxy */ && !m_session->proxy.empty()) {
        curl_easy_setopt(c, CURLOPT_PROXY, m_session->proxy.c_str());
        const std::string bypass = BypassList(m_session->bypass);
        curl_easy_setopt(c, CURLOPT_NOPROXY, bypass.c_str());
    }
    // https servers prove themselves against the hall's trust file alone
    // when one is named.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // With 2, the certificate has to name the host that was asked for.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const std::string trust = TrustFile(); !trust.empty()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, trust.c_str());
        // Clears curl's default certificate directory, which would otherwise count beside the
        // file.
        curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    }
    const std::string &verb = m_target.verb;
    // A GET with a body falls through to the last branch: it is set up as a POST to carry the
    // body, and then renamed by CUSTOMREQUEST.
    if (strcasecmp(verb.c_str(), "GET") == 0 && t->body.empty()) {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else if (strcasecmp(verb.c_str(), "HEAD") == 0) {
        // Tells curl that no body follows the headers, so it does not wait for one. A body passed
        // to Send is not sent with HEAD.
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, t->body.data());
        // The explicit size lets the body contain zero bytes, where curl would otherwise measure
        // it as a C string.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
        if (strcasecmp(verb.c_str(), "POST") != 0)
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, verb.c_str());
    }
    bool ownType = false;
    for (const std::string &h : m_headers) {
        const std::string name = NameOf(h);
        ownType = ownType || SameName(name, "Content-Type");
        if (SameName(name, "Accept-Encoding"))
            curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
        // The append copies the text and returns the head of the list, which has to be stored
        // again each time.
        t->headers = curl_slist_append(t->headers, h.c_str());
    }
    // Only what was asked for: no form type of curl's own, no waiting for
    // a "continue".
    if (!ownType)
        t->headers = curl_slist_append(t->headers, "Content-Type:");
    // A name with nothing after its colon tells curl to leave out the header it would add by
    // itself.
    t->headers = curl_slist_append(t->headers, "Expect:");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, t->headers);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    // Moving the unique_ptr later does not move the Transfer itself, so this pointer stays good
    // for the callbacks.
    curl_easy_setopt(c, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, &Transfer::OnConnected);
    curl_easy_setopt(c, CURLOPT_PREREQDATA, t.get());
    if (curl_multi_add_handle(t->multi, t->easy) != CURLM_OK)
        return ERROR_INTERNET_INTERNAL_ERROR;
    // Has to happen before Pump, which works on m_transfer.
    m_transfer = std::move(t);
    // Waits for the headers only. Body bytes that come along with them stay in received, and Read
    // and ReadLine fetch the rest by pumping further.
    const DWORD error = Pump([this] { return m_transfer->head; });
    if (error)
        return error;
    // Pump also gives 0 when the transfer ended without an error but brought no headers, so this
    // has to be checked separately.
    if (!m_transfer->head || m_transfer->status < 100)
        return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    // Copied out of the transfer, so that Close can drop it without losing the answer's status and
    // headers.
    m_status = static_cast<DWORD>(m_transfer->status);
    m_statusText = m_transfer->statusText;
    m_answerHeaders = m_transfer->headerLines;
    return 0;
}

// Drives the transfer on the calling thread until enough() holds, the transfer ends or an error
// stops it. 0 means enough or an orderly end, so callers still have to look at what has arrived.
template <class Enough>
DWORD Request::Pump(Enough enough)
{
    Transfer &t = *m_transfer;
    m_session->Enter(this);
    // Takes the request out of the session's set on each way out of this function, including the
    // early returns.
    struct LeaveOnExit {
        Request *self;
        ~LeaveOnExit() { self->m_session->Leave(self); }
    } leave{this};
    // Starts the clock afresh, so that time the caller spent between two reads does not count as
    // the server's silence.
    t.lastActivity = Clock::now();
    while (!enough() && !t.done) {
        if (m_session->closed.load())
            return ERROR_INTERNET_OPERATION_CANCELLED;
        int running = 0;
        if (curl_multi_perform(t.multi, &running) != CURLM_OK)
            return ERROR_INTERNET_INTERNAL_ERROR;
        int left = 0;
        while (CURLMsg *msg = curl_multi_info_read(t.multi, &left)) {
            if (msg->msg == CURLMSG_DONE) {
                t.done = true;
                // There is one easy handle, so a DONE message can only be about this transfer. The
                // result is copied because the message belongs to curl.
                t.result = msg->data.result;
            }
        }
        // Tested again before the wait, because the perform above may have brought what was
        // missing; otherwise a finished read could sleep for a whole slice.
        if (enough() || t.done)
            break;
        // Connecting is bounded by curl's connect time-out; after that,
        // every wait for the server by the receive time-out.
        const DWORD limit = m_session->receiveMs.load();
        const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t.lastActivity);
        if (t.connected && idle.count() >= static_cast<long long>(limit))
            return ERROR_INTERNET_TIMEOUT;
        int wait = kPollSliceMs;
        // The last slice is shortened to hit the limit: with a limit of 30000 ms and 29900 ms
        // idle, it waits 100 ms instead of 200.
        if (t.connected)
            wait = static_cast<int>(std::min<long long>(wait, static_cast<long long>(limit) - idle.count()));
        // This poll can be ended early by curl_multi_wakeup, and it sleeps even when curl has no
        // socket to watch yet, so the loop does not spin.
        curl_multi_poll(t.multi, nullptr, 0, std::max(wait, 1), nullptr);
    }
    // A closed session outranks success, even if enough data has come in.
    if (m_session->closed.load())
        return ERROR_INTERNET_OPERATION_CANCELLED;
    return enough() ? 0 : ErrorOf(t.result);
}

// A result of 0 with got false is the end of the body; with got true, line may still be empty, for
// a blank line.
DWORD Request::ReadLine(std::string &line, std::size_t max, bool &got)
{
    got = false;
    line.clear();
    if (!m_sent || m_closed || !m_transfer)
        return ERROR_INTERNET_INCORRECT_HANDLE_STATE;
    Transfer &t = *m_transfer;
    // Waits for one byte more than max, because that byte may be the line end: with max 4,
    // "abcd\n" is then taken as one complete line.
    const DWORD error = Pump([&] { return t.received.find('\n') != std::string::npos || t.received.size() > max; });
    if (error && t.received.empty())
        return error;
    // An unfinished line is not handed out after an error; its bytes stay buffered. A complete
    // line that is already in is still delivered.
    if (error && t.received.find('\n') == std::string::npos && t.received.size() <= max)
        return error;
    if (t.received.empty())
        return 0;
    size_t end = t.received.find('\n');
    // Without a line end, whatever is left counts as the last line.
    size_t take = end == std::string::npos ? t.received.size() : end;
    bool lineEnd = end != std::string::npos;
    // With max 4, "abcdef\n" gives "abcd" now and "ef" on the next call. The line end is removed
    // together with the piece that completes the line.
    if (take > max) {
        take = max;
        lineEnd = false;
    }
    line.assign(t.received, 0, take);
    t.received.erase(0, take + (lineEnd ? 1 : 0));
    if (lineEnd && !line.empty() && line.back() == '\r')
        line.pop_back();
    got = true;
    return 0;
}

DWORD Request::Read(void *to, std::size_t length, std::size_t &got)
{
    got = 0;
    if (!m_sent || m_closed || !m_transfer)
        return ERROR_INTERNET_INCORRECT_HANDLE_STATE;
    Transfer &t = *m_transfer;
    // Unlike ReadLine, this hands over whatever is buffered even after an error. If the transfer
    // ended with that error, the next read on the empty buffer reports it.
    const DWORD error = Pump([&] { return t.received.size() >= length; });
    if (error && t.received.empty())
        return error;
    got = std::min(length, t.received.size());
    std::memcpy(to, t.received.data(), got);
    t.received.erase(0, got);
    return 0;
}

void Request::Close()
{
    // From now on Send and the reads report a wrong state. Unread bytes and curl's handles go with
    // the transfer, and a second call finds nothing left to free.
    m_closed = true;
    m_transfer.reset();
}

void Request::Wake()
{
    // Runs on the thread that closes the session while another one waits in Pump;
    // curl_multi_wakeup is made to be called from a different thread.
    if (m_transfer && m_transfer->multi)
        curl_multi_wakeup(m_transfer->multi);
}

}  // namespace platform::inet
