// One HTTP request of an internet session over libcurl, driven on the
// caller's thread: the classes of mfc/Internet.h are thin over it.
// Errors come back as the CInternetException numbers (0: none).
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "win32/WinTypes.h"

namespace platform::inet {

class Request;

// What a session's connections and requests share; it outlives the
// session object while any of them lives.
struct SessionState {
    std::string agent;
    DWORD access = 0;
    std::string proxy;
    std::string bypass;
    std::atomic<DWORD> connectMs{15000};
    std::atomic<DWORD> receiveMs{30000};
    std::atomic<DWORD> sendMs{30000};
    std::atomic<bool> closed{false};

    // Marks the session closed and wakes every request waiting in it.
    void Close();
    void Enter(Request *request);
    void Leave(Request *request);

private:
    std::mutex m_lock;
    std::set<Request *> m_running;
};

// Where a request goes and how.
struct Target {
    bool secure = false;
    std::string host;
    WORD port = 0;  // 0: the scheme's own
    std::string verb;
    std::string object;  // starts with "/"
    std::string referer;
    std::string accept;  // the Accept header's value, or empty
    bool http10 = false;
};

class Request {
public:
    Request(std::shared_ptr<SessionState> session, Target target);
    ~Request();
    Request(const Request &) = delete;
    Request &operator=(const Request &) = delete;

    // See CHttpFile::AddRequestHeaders.
    bool AddHeaders(std::string_view text, DWORD flags);
    // Sends the request and waits for the answer's head.
    DWORD Send(const void *body, std::size_t length);
    bool Sent() const { return m_sent; }
    DWORD Status() const { return m_status; }
    // The answer's header lines, each "Name: value".
    const std::vector<std::string> &AnswerHeaders() const { return m_answerHeaders; }
    std::string StatusText() const { return m_statusText; }
    // The next line of the body, at most `max` bytes of it, without its
    // line end; `got` false at the body's end with nothing left.
    DWORD ReadLine(std::string &line, std::size_t max, bool &got);
    // Up to `length` bytes of the body; `got` of them.
    DWORD Read(void *to, std::size_t length, std::size_t &got);
    void Close();
    // The request's address.
    std::string Url() const;

    // Ends a wait of the request's thread (any thread).
    void Wake();

    struct Transfer;

private:
    // Runs the transfer until `enough` holds, the body ends or an error.
    template <class Enough>
    DWORD Pump(Enough enough);

    std::shared_ptr<SessionState> m_session;
    Target m_target;
    std::vector<std::string> m_headers;
    bool m_sent = false;
    bool m_closed = false;
    DWORD m_status = 0;
    std::string m_statusText;
    std::vector<std::string> m_answerHeaders;
    std::unique_ptr<Transfer> m_transfer;
};

}  // namespace platform::inet
