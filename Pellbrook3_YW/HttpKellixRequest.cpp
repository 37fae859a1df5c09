/*
 * Sends account registrations and friend requests to a web service on a worker thread, and
 * commands the messenger's windows directly from the caller's thread. A request is stored as a
 * path and a mode, then the worker copies the settings, fetches one reply line and posts a state
 * to the main window. A successful registration also leaves an account and password here, which
 * the room link and the close command depend on. One mutex covers what both threads touch, apart
 * from the atomic mode. Init has to come before any operation.
 */
#include "HttpKellixRequest.h"

#include <cstdlib>
#include <cstring>

#include "Ostrel/Debug.h"
#include "Ostrel/MD5.h"
#include "Ostrel/ZThreadSystem.h"
#include "ReplyDecoder.h"
#include "platform/Dbcs.h"
#include "win32/WinUser.h"

#ifndef WM_MAIN_STATE
#define WM_MAIN_STATE (WM_USER + 20)
#endif

namespace {

// The service host of a configuration that names none: the platform's web
// service on this machine.
constexpr char kDefaultHost[] = "127.0.0.1:8443";
constexpr char kRegUserPath[] = "KellixInterface/regUser.aspx?UserID=";
constexpr char kAddFriendPath[] = "KellixInterface/addFriend.aspx?UserID=";
constexpr char kNoRoom[] = "无";

// The account cut to its buffer without splitting a character.
void CopyField(char *out, std::size_t size, const std::string &field)
{
    // The whole buffer is cleared because GetAccount copies it at full size, and the tail of a
    // longer earlier value must not travel along.
    std::memset(out, 0, size);
    platform::CopyCut(out, size, field.c_str());
}

}  // namespace

HttpKellixRequest::HttpKellixRequest() : m_host(kDefaultHost), m_key(ReplyDecoder::kDefaultKey) {}

HttpKellixRequest::~HttpKellixRequest() { Stop(); }

// Changes take effect with the next request: Run copies the settings under this lock when it
// begins, so a running request keeps those it started with.
void HttpKellixRequest::SetService(const char *host, const char *alphabet, const char *key)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_host = host && *host ? host : kDefaultHost;
    m_alphabet = ReplyDecoder(alphabet).GetAlphabet();
    m_key = ReplyDecoder::KeyOrDefault(key);
}

// The window is kept twice: m_hWnd serves the calling side as the sender of the room link, while
// m_hWndPost is the copy that the worker reads under the lock.
void HttpKellixRequest::Init(ZThreadSystem *threads, HWND window)
{
    m_pThreads = threads;
    m_hWnd = window;
    m_bEnabled = true;
    std::lock_guard<std::mutex> guard(m_lock);
    m_hWndPost = window;
}

// False means that the worker was still running after 3000 ms; it may then still be using m_fetch
// and the members.
bool HttpKellixRequest::StopWorker()
{
    if (m_fetch.CancelAndWait(m_worker, kStopWaitMs))
        return true;
    Debug("HttpKellixRequest::StopWorker() the running request does not end");
    return false;
}

void HttpKellixRequest::Stop() { StopWorker(); }

// The order matters. The previous worker must have ended before m_fetch is reset and the path
// replaced, and both path and mode must be set before CreateThread, since Run reads them as soon
// as it starts. A worker that does not end makes the new request fail with 0.
int HttpKellixRequest::Start(DWORD mode, const std::string &path)
{
    if (!StopWorker() || !m_pThreads)
        return 0;
    m_fetch.Reset();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        CopyField(m_path, sizeof(m_path), path);
    }
    m_mode = mode;
    if (m_worker.CreateThread(m_pThreads, WorkerProc, this) != 0) {
        Debug("HttpKellixRequest::Start() the worker does not start");
        return 0;
    }
    return 1;
}

int HttpKellixRequest::RegUser(const char *userId, const char *clientKey)
{
    if (!m_bEnabled)
        return 0;
    return Start(MODE_REGUSER, std::string(kRegUserPath) + UrlEncode(userId ? userId : "") +
                                   "&ClientKey=" + UrlEncode(clientKey ? clientKey : ""));
}

int HttpKellixRequest::AddFriend(const char *userId, const char *password, const char *friendId)
{
    if (!m_bEnabled)
        return 0;
    // 32 hex digits and the terminator. Hex digits are unreserved characters, so the key goes into
    // the path without UrlEncode.
    char key[33] = {};
    Ostrel3::MD5::EncodeHex(password ? password : "", key, true);
    return Start(MODE_ADDFRIEND, std::string(kAddFriendPath) + UrlEncode(userId ? userId : "") + "&ClientKey=" + key +
                                     "&FriendID=" + UrlEncode(friendId ? friendId : ""));
}

// Both parts are tested and copied under one lock, so they come from the same reply. Each copy has
// the full member size whatever the text length, and a null pointer skips that part.
bool HttpKellixRequest::GetAccount(char *account, char *password)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (std::strlen(m_account) < 6 || m_password[0] == '\0')
        return false;
    if (account)
        std::memcpy(account, m_account, sizeof(m_account));
    if (password)
        std::memcpy(password, m_password, sizeof(m_password));
    return true;
}

// A weaker test than GetAccount's: one byte of account is enough and the password does not count.
bool HttpKellixRequest::HasAccount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_account[0] != '\0';
}

std::string HttpKellixRequest::GetRequestPath() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_path;
}

std::string HttpKellixRequest::UrlEncode(const std::string &text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // The unsigned value is needed for the table lookup, because a negative char shifted right
        // would give a negative index. Byte 0xCE gives 12 and 14, so "%CE".
        const auto b = static_cast<unsigned char>(c);
        const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                                b == '-' || b == '.' || b == '_' || b == '~';
        if (unreserved) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 15]);
        }
    }
    return out;
}

// Digits are read up to the first other character: "12ab" gives 12 and the gid 21534966022156. An
// account without leading digits gives the bare base.
std::string HttpKellixRequest::RoomLink(const char *account, const char *name)
{
    // The account's leading decimal digits, as the service numbers them.
    const long long number = std::strtoll(account ? account : "", nullptr, 10);
    const std::string gid = std::to_string(number + kGidBase);
    const std::string room = name && *name ? name : kNoRoom;
    return "kellix://yinwan?gid=" + UrlEncode(gid) + "&type=chgroom&name=" + UrlEncode(room);
}

int HttpKellixRequest::ChangeRoom(const char *name)
{
    if (!m_bEnabled)
        return 0;
    // The account is copied out so that the lock is not held during SendMessage, which waits for
    // another program's window; the worker could not store a reply meanwhile.
    char account[ACCOUNT_SIZE] = {};
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_account[0] == '\0')
            return 0;
        std::memcpy(account, m_account, sizeof(account));
    }
    // The started messenger's window when there is one.
    const std::vector<HWND> windows = m_windows.Find();
    if (windows.empty())
        return 0;
    const std::string link = RoomLink(account, name);
    COPYDATASTRUCT data{};
    data.dwData = kRoomLinkData;
    // The length leaves out the terminating zero, so the receiver has to go by cbData. The data
    // belongs to the local string, which lives until the synchronous SendMessage returns.
    data.cbData = static_cast<DWORD>(link.size());
    data.lpData = const_cast<char *>(link.data());
    return ::SendMessage(windows.front(), WM_COPYDATA, reinterpret_cast<WPARAM>(m_hWnd),
                         reinterpret_cast<LPARAM>(&data))
               ? 1
               : 0;
}

// The windows are told by PostMessage, so 1 does not mean that they have closed; it is returned
// even when no window was found.
int HttpKellixRequest::CloseMessenger()
{
    if (!m_bEnabled || !HasAccount())
        return 0;
    StopWorker();
    for (HWND hwnd : m_windows.Find())
        ::PostMessage(hwnd, WM_COMMAND, kCloseCommand, 0);
    return 1;
}

int HttpKellixRequest::ToggleMessenger()
{
    if (!m_bEnabled)
        return 0;
    for (HWND hwnd : m_windows.Find()) {
        // Each window is judged by its own state, so a visible and a hidden one change places.
        if (::IsWindowVisible(hwnd)) {
            ::ShowWindow(hwnd, SW_HIDE);
        } else {
            ::ShowWindow(hwnd, SW_SHOW);
            ::PostMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        }
    }
    return 1;
}

DWORD HttpKellixRequest::WorkerProc(void *param)
{
    static_cast<HttpKellixRequest *>(param)->Run();
    return 0;
}

// The "$" added at the end closes the last field: "a$b$100200$xyz" splits into "a", "b", "100200"
// and "xyz". The account is then cut to at most 15 bytes and the password to 47.
void HttpKellixRequest::StoreAccount(const std::string &decoded)
{
    // Fields 2 and 3 of "...$...$account$password$"; missing ones are empty.
    std::string text = decoded + "$";
    std::string fields[4];
    std::size_t from = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t at = text.find('$', from);
        if (at == std::string::npos)
            break;
        fields[i] = text.substr(from, at - from);
        from = at + 1;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    CopyField(m_account, sizeof(m_account), fields[2].c_str());
    CopyField(m_password, sizeof(m_password), fields[3].c_str());
}

// Everything shared is copied first, so that the lock is free during the network wait, which may
// last many seconds.
void HttpKellixRequest::Run()
{
    const DWORD mode = m_mode;
    ReplyLineRequest::Params params;
    HWND window = nullptr;
    std::string alphabet, key;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        window = m_hWndPost;
        params.host = m_host;
        params.path = m_path;
        alphabet = m_alphabet;
        key = m_key;
    }
    params.headers = ReplyLineRequest::Headers("application/x-www-form-urlencoded");
    params.waitMs = kReplyWaitMs;
    // Posting does not wait for the window's thread, which may itself be waiting in StopWorker for
    // this worker to end.
    const auto post = [window](DWORD state) { ::PostMessage(window, WM_MAIN_STATE, state, 0); };

    std::string line;
    DWORD status = 0;
    const ReplyLineRequest::Result result = m_fetch.Fetch(params, line, status);
    if (result == ReplyLineRequest::REPLY_CANCELLED)
        return;  // a new request or the hall's end: no result
    if (result != ReplyLineRequest::REPLY_LINE) {
        // Only the registration tells of a request that did not go through.
        Debug("HttpKellixRequest::Run() mode %lu: no answer (%d, status %lu)", static_cast<unsigned long>(mode),
              static_cast<int>(result), static_cast<unsigned long>(status));
        if (mode == MODE_REGUSER)
            post(STATE_FAIL);
        return;
    }
    // The first character decides: "1" is success, and an empty line counts as a refusal. An
    // accepted friend request posts nothing.
    const bool accepted = !line.empty() && line[0] == '1';
    if (mode == MODE_ADDFRIEND) {
        if (!accepted)
            post(STATE_ADDFRIEND_FAIL);
        return;
    }
    if (!accepted) {
        post(STATE_FAIL);
        return;
    }
    // The account is stored before the state is posted, so a handler of STATE_START already finds
    // it through GetAccount.
    StoreAccount(ReplyDecoder(alphabet.c_str()).Decode(line, key.c_str()));
    post(STATE_START);
}
