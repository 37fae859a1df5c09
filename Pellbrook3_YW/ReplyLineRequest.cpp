/*
 * Makes one HTTPS POST and reads the first line of the answer, with a second thread to bound the
 * time. Fetch publishes its session and starts Watch, which sleeps until Fetch is done, Cancel is
 * called or the time is up. Both Cancel and Watch end a request by closing the session, which
 * makes the blocked call in Fetch fail. The flags and the session pointer are shared under m_lock,
 * and Fetch reads the flags at the end to name the true cause.
 */
#include "ReplyLineRequest.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "Ostrel/ZThread.h"
#include "mfc/HttpConnection.h"
#include "mfc/HttpFile.h"
#include "mfc/InternetSession.h"

const char ReplyLineRequest::kAgent[] = "Mozilla/4.0 (compatible; MSIE 5.0; Windows 98;DigExt)";

std::vector<std::string> ReplyLineRequest::Headers(const char *contentType)
{
    return {"Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
            "application/msword, */*",
            "Accept-Language: zh-cn",
            std::string("Content-Type: ") + contentType,
            "Accept-Encoding: gzip, deflate",
            "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.2; .NET CLR 1.1.4322)",
            "Connection: Keep-Alive",
            "Cache-Control: no-cache"};
}

void ReplyLineRequest::Cancel()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The mark outlasts this call, so a Fetch that has not yet begun is stopped too.
    m_bCancelled = true;
    // The session outlives this call: Fetch forgets it under the lock first.
    if (m_pSession)
        m_pSession->Close();
    m_changed.notify_all();
}

bool ReplyLineRequest::CancelAndWait(ZThread &worker, DWORD waitMs)
{
    // With no worker running the mark is not set, so this path needs no Reset afterwards.
    if (!worker.IAmRunning())
        return true;
    Cancel();
    return worker.WaitForExitThread(waitMs);
}

void ReplyLineRequest::Reset()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_bCancelled = false;
}

void ReplyLineRequest::Watch(DWORD waitMs)
{
    std::unique_lock<std::mutex> guard(m_lock);
    // The condition is tested before sleeping and after each wake-up, so a notice sent before the
    // wait began is not lost. False means the time ran out with neither flag set.
    const bool ended = m_changed.wait_for(guard, std::chrono::milliseconds(waitMs),
                                          [this] { return m_bDone || m_bCancelled; });
    if (!ended) {
        // Set under the same lock as the closing, so Fetch can tell this from an ordinary failure.
        m_bTimedOut = true;
        if (m_pSession)
            m_pSession->Close();
    }
}

ReplyLineRequest::Result ReplyLineRequest::Fetch(const Params &params, std::string &line, DWORD &status)
{
    line.clear();
    status = 0;
    std::string server = params.host;
    INTERNET_PORT port = INTERNET_INVALID_PORT_NUMBER;
    // "host:8443" becomes "host" and port 8443. A colon without digits, other text behind the
    // digits, or a port outside 1 to 65535 fails before any connection is made.
    if (const std::size_t colon = server.rfind(':'); colon != std::string::npos) {
        const std::string digits = server.substr(colon + 1);
        char *end = nullptr;
        const long value = std::strtol(digits.c_str(), &end, 10);
        if (digits.empty() || *end != '\0' || value <= 0 || value > 65535)
            return REPLY_FAILED;
        port = static_cast<INTERNET_PORT>(value);
        server.resize(colon);
    }
    if (server.empty())
        return REPLY_FAILED;

    CInternetSession session(kAgent, 1, PRE_CONFIG_INTERNET_ACCESS);
    session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, params.waitMs);
    session.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, params.waitMs);
    {
        // Testing the mark and publishing the session under one lock leaves no gap: a Cancel
        // either came before and is seen here, or comes later and finds a session to close.
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_bCancelled)
            return REPLY_CANCELLED;
        m_pSession = &session;
        m_bTimedOut = m_bDone = false;
    }
    // The wait bound covers the whole answer, however slowly it trickles.
    std::thread watch(&ReplyLineRequest::Watch, this, params.waitMs);

    Result result = REPLY_FAILED;
    CHttpConnection *connection = nullptr;
    CHttpFile *file = nullptr;
    try {
        connection = session.GetHttpConnection(server.c_str(), INTERNET_FLAG_SECURE, port);
        file = connection->OpenRequest(CHttpConnection::HTTP_VERB_POST, params.path.c_str(), params.referer, 1, nullptr,
                                       nullptr,
                                       INTERNET_FLAG_SECURE | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE);
        for (const std::string &header : params.headers)
            file->AddRequestHeaders(header.c_str(), HTTP_ADDREQ_FLAG_ADD_IF_NEW);
        file->SendRequest();
        file->QueryInfoStatusCode(status);
        if (status != HTTP_STATUS_OK) {
            result = REPLY_STATUS;
        } else {
            // One byte more than a line may have, to see a longer one.
            char buffer[MAX_LINE + 2] = {};
            // The buffer holds 512 bytes and a NUL, so a length of 512 shows that the line passes
            // the 511 allowed.
            if (!file->ReadString(buffer, sizeof(buffer))) {
                result = REPLY_NO_LINE;
            } else if (std::strlen(buffer) > MAX_LINE) {
                result = REPLY_TOO_LONG;
            } else {
                line = buffer;
                result = REPLY_LINE;
            }
        }
    } catch (CInternetException *e) {
        // MFC throws its exceptions as pointers, and the catcher has to free them with Delete.
        e->Delete();
        result = REPLY_FAILED;
    }
    {
        // The pointer is cleared while the session still exists, so nobody closes a dead one. A
        // cancel outranks even a line that was read, while a timeout gives way to a complete line.
        std::lock_guard<std::mutex> guard(m_lock);
        m_bDone = true;
        m_pSession = nullptr;
        if (m_bCancelled)
            result = REPLY_CANCELLED;
        else if (m_bTimedOut && result != REPLY_LINE)
            result = REPLY_TIMEOUT;
        m_changed.notify_all();
    }
    // Joined outside the lock, because Watch needs m_lock to wake up and leave. Destroying a
    // thread that was not joined would end the program.
    watch.join();
    // The file goes before the connection that opened it, and the session last, at the end of the
    // scope. Either pointer may still be null after an exception, which delete accepts.
    delete file;
    delete connection;
    return result;
}
