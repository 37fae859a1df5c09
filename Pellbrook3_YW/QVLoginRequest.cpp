/*
 * Fetches a login ticket on a worker thread and hands the result to the main window. Start copies
 * the settings into members and starts the worker. Run copies them out again, makes the request,
 * lets QVUserData read the line and passes the outcome to Finish, which stores the user and posts
 * the state. m_lock guards the settings and the user on both sides, but is never held during the
 * request, so GetUser and GetPath do not wait for the network.
 */
#include "QVLoginRequest.h"

#include <cstring>

#include "HallConfig.h"
#include "Ostrel/Debug.h"
#include "Ostrel/ZThreadSystem.h"
#include "ReplyDecoder.h"
#include "win32/WinUser.h"

#ifndef WM_MAIN_STATE
#define WM_MAIN_STATE (WM_USER + 20)
#endif

namespace {

constexpr char kHttps[] = "https://";
constexpr char kGameLogin[] = "gamelogin";

bool SameIgnoringCase(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The authority of an https address ("" for any other address).
std::string HttpsAuthority(const std::string &url)
{
    const std::size_t scheme = sizeof(kHttps) - 1;
    if (url.size() <= scheme || !SameIgnoringCase(url.substr(0, scheme), kHttps))
        return std::string();
    const std::size_t end = url.find_first_of("/?#\\", scheme);
    return url.substr(scheme, end == std::string::npos ? std::string::npos : end - scheme);
}

}  // namespace

QVLoginRequest::QVLoginRequest() = default;

QVLoginRequest::~QVLoginRequest() { Stop(); }

bool QVLoginRequest::IsGameLoginUrl(const char *url, const char *host)
{
    if (!url || !host || *host == '\0')
        return false;
    const std::string text(url);
    // Refuses control characters and blanks anywhere in the address. The unsigned cast keeps bytes
    // from 0x80 up out of this test, as they would be negative in a signed char.
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return false;
    const std::string authority = HttpsAuthority(text);
    if (authority.empty() || !SameIgnoringCase(authority, host))
        return false;
    const std::size_t at = text.find(kGameLogin);
    return at != std::string::npos && at > 0;
}

std::string QVLoginRequest::CaughtPath(const char *url, const char *host)
{
    if (!IsGameLoginUrl(url, host))
        return std::string();
    // The length of `host` is the right amount to cut because IsGameLoginUrl has found the
    // authority equal to it, letter case aside. With the host "a.cn:444" 8 + 8 = 16 bytes go, and
    // a rest of "?x=1" becomes "/?x=1".
    std::string path = std::string(url).substr(sizeof(kHttps) - 1 + std::strlen(host));
    if (path.empty() || path[0] != '/')
        path.insert(0, "/");
    return path;
}

void QVLoginRequest::Stop()
{
    if (!m_fetch.CancelAndWait(m_worker, kStopWaitMs))
        Debug("QVLoginRequest::Stop() the running request does not end");
}

bool QVLoginRequest::Start(ZThreadSystem *threads, HWND mainWindow, const HallConfig *config, bool useCaught)
{
    if (!threads || !config || config->LOGIN_QVSERVER[0] == '\0') {
        Debug("QVLoginRequest::Start() no portal host");
        return false;
    }
    std::string path;
    if (useCaught) {
        path = CaughtPath(config->gameloginUrl, config->LOGIN_QVSERVER);
        if (path.empty()) {
            Debug("QVLoginRequest::Start() no usable gamelogin address");
            return false;
        }
    } else {
        path = std::string("/") + config->URL_QVLOGIN;
    }
    // The old worker has to end before Reset, which clears the very mark that tells it to stop. If
    // it does not end in time, the mark stays set and the members stay as they were.
    if (!m_fetch.CancelAndWait(m_worker, kStopWaitMs)) {
        Debug("QVLoginRequest::Start() the running request does not end");
        return false;
    }
    m_fetch.Reset();
    {
        // Only the request's settings are replaced. m_bHasUser stays, so GetUser goes on giving
        // the earlier user until a new ticket has been read.
        std::lock_guard<std::mutex> guard(m_lock);
        m_hWnd = mainWindow;
        m_host = config->LOGIN_QVSERVER;
        m_alphabet = config->REPLY_ALPHABET;
        // A key that is not exactly 51 printable ASCII characters is replaced by the default one
        // here, so the worker gets a key of full length.
        m_key = ReplyDecoder::KeyOrDefault(config->REPLY_KEY);
        m_path = path;
    }
    // CreateThread returns 0 on success.
    if (m_worker.CreateThread(threads, WorkerProc, this) != 0) {
        Debug("QVLoginRequest::Start() the worker does not start");
        return false;
    }
    return true;
}

bool QVLoginRequest::GetUser(QVUserData &user, WORD &portal) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bHasUser)
        return false;
    user = m_user;
    portal = m_portal;
    return true;
}

std::string QVLoginRequest::GetPath() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_path;
}

DWORD QVLoginRequest::WorkerProc(void *param)
{
    static_cast<QVLoginRequest *>(param)->Run();
    return 0;
}

void QVLoginRequest::Finish(HWND window, bool ok, const QVUserData &user, WORD portal)
{
    // The user is stored before the message goes out, so a window that handles STATE_OK finds him
    // through GetUser. A failure leaves the earlier user in place.
    if (ok) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_user = user;
        m_portal = portal;
        m_bHasUser = true;
    }
    ::PostMessage(window, WM_MAIN_STATE, ok ? STATE_OK : STATE_FAIL, 0);
}

void QVLoginRequest::Run()
{
    ReplyLineRequest::Params params;
    HWND window = nullptr;
    std::string alphabet, key;
    {
        // Works on copies from here on, so the lock is free while the request waits.
        std::lock_guard<std::mutex> guard(m_lock);
        window = m_hWnd;
        params.host = m_host;
        params.path = m_path;
        alphabet = m_alphabet;
        key = m_key;
    }
    params.referer = "web01";
    params.headers = ReplyLineRequest::Headers("application/Text/HTML");
    params.waitMs = kReplyWaitMs;

    std::string line;
    DWORD status = 0;
    const ReplyLineRequest::Result result = m_fetch.Fetch(params, line, status);
    if (result == ReplyLineRequest::REPLY_CANCELLED)
        return;  // the hall's end: no result
    QVUserData user;
    WORD portal = 0;
    // Read runs only for a complete line. A failed request and a refused ticket both end as
    // STATE_FAIL, and only the debug text tells them apart.
    const bool ok = result == ReplyLineRequest::REPLY_LINE &&
                    user.Read(line, ReplyDecoder(alphabet.c_str()), key.c_str(), QVUserData::LocalNow(), portal);
    if (!ok)
        Debug("QVLoginRequest::Run() refused (%d, status %lu)", static_cast<int>(result),
              static_cast<unsigned long>(status));
    Finish(window, ok, user, portal);
}
