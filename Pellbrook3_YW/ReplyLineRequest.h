// ReplyLineRequest: one HTTPS POST without a body to a web service of the
// platform and the first line of its answer, as the messenger-service and
// partner-portal workers make it. The session carries the old agent text;
// the request adds its headers (when new) in the order given.
//
// Fetch runs on the worker; it waits for the reply line at most the wait
// bound from the moment the request goes out (the whole answer: status,
// headers and line), then gives up. Cancel, from any thread, cuts a running
// Fetch short.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "win32/WinTypes.h"

class CInternetSession;
class ZThread;

class ReplyLineRequest {
public:
    enum Result {
        REPLY_LINE,      // status 200 and a line
        REPLY_STATUS,    // a status other than 200
        REPLY_NO_LINE,   // status 200 and an empty answer
        REPLY_TOO_LONG,  // a first line longer than the bound
        REPLY_FAILED,    // no connection, a certificate refused, an error
        REPLY_TIMEOUT,   // no line within the wait bound
        REPLY_CANCELLED  // Cancel
    };
    // The longest reply line taken (bytes, without its end).
    enum { MAX_LINE = 511 };

    struct Params {
        std::string host;  // "host" or "host:port" (443 by default)
        std::string path;  // the object path and query
        const char *referer = nullptr;
        std::vector<std::string> headers;  // "Name: value", in order
        DWORD waitMs = 15000;
    };

    ReplyLineRequest() = default;
    ReplyLineRequest(const ReplyLineRequest &) = delete;
    ReplyLineRequest &operator=(const ReplyLineRequest &) = delete;

    // The whole request; `line` takes the reply line, `status` the status.
    Result Fetch(const Params &params, std::string &line, DWORD &status);
    // Any thread: ends a running Fetch (REPLY_CANCELLED) and every later one
    // until Reset.
    void Cancel();
    // Lets the next Fetch run.
    void Reset();
    // Cancels the Fetch that `worker` runs and waits at most `waitMs` for
    // the worker's end; true when it is not running (any more).
    bool CancelAndWait(ZThread &worker, DWORD waitMs);

    // The agent text of the session.
    static const char kAgent[];
    // The headers both services are sent, before and after the content type.
    static std::vector<std::string> Headers(const char *contentType);

private:
    void Watch(DWORD waitMs);

    std::mutex m_lock;
    std::condition_variable m_changed;
    CInternetSession *m_pSession = nullptr;  // while Fetch runs
    bool m_bCancelled = false;
    bool m_bTimedOut = false;
    bool m_bDone = false;
};
