// HttpKellixRequest: the hall's requests to the messenger service (the
// messenger's account for the logged-in player, friend requests) and its
// commands to the messenger program (room link, show and hide, close).
//
// One request runs at a time on a worker of the hall's thread system; its
// result reaches the main window as WM_MAIN_STATE 117 (the account arrived),
// 118 (the registration failed) or 119 (the friend request failed). The
// worker talks HTTPS to the service host, sends a POST without a body and
// reads one reply line of at most 511 bytes; it waits for that line at most
// 15 s (then the request failed). A new request, CloseMessenger and Stop end
// a running one, waiting for it with a bound.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "KellixWindows.h"
#include "Ostrel/ZThread.h"
#include "ReplyLineRequest.h"
#include "win32/WinTypes.h"

class ZThreadSystem;

class HttpKellixRequest {
public:
    enum { MODE_IDLE = 0, MODE_REGUSER = 1, MODE_ADDFRIEND = 2 };
    enum { PATH_SIZE = 512, ACCOUNT_SIZE = 16, PASSWORD_SIZE = 48, LINE_SIZE = 512 };
    // The states the worker posts.
    enum { STATE_START = 117, STATE_FAIL = 118, STATE_ADDFRIEND_FAIL = 119 };
    // How long the worker waits for the reply line.
    static constexpr DWORD kReplyWaitMs = 15000;
    // How long a new request, CloseMessenger or Stop waits for a running one.
    static constexpr DWORD kStopWaitMs = 3000;
    // The command that closes the messenger's windows.
    static constexpr UINT kCloseCommand = 32775;
    // The COPYDATASTRUCT dwData of the room link.
    static constexpr ULONG_PTR kRoomLinkData = 1;
    // Added to the messenger account's number to make a room link's gid.
    static constexpr long long kGidBase = 0x139600000000LL;

    HttpKellixRequest();
    ~HttpKellixRequest();  // Stop
    HttpKellixRequest(const HttpKellixRequest &) = delete;
    HttpKellixRequest &operator=(const HttpKellixRequest &) = delete;

    // The service host ("host" or "host:port", HTTPS; empty: the default)
    // and the reply decoder's alphabet and key (anything the decoder does
    // not take: the defaults).
    void SetService(const char *host, const char *alphabet, const char *key);
    // Remembers both and enables the object; every operation returns 0 and
    // does nothing before.
    void Init(ZThreadSystem *threads, HWND window);
    bool IsEnabled() const { return m_bEnabled; }
    // True while a request runs.
    bool IsRunning() const { return m_worker.IAmRunning(); }

    // "KellixInterface/regUser.aspx?UserID=..&ClientKey=.." (mode 1). 1 when
    // the worker started.
    int RegUser(const char *userId, const char *clientKey);
    // "KellixInterface/addFriend.aspx?UserID=..&ClientKey=<MD5 of the
    // password>&FriendID=.." (mode 2). 1 when the worker started.
    int AddFriend(const char *userId, const char *password, const char *friendId);
    // The messenger account of the last registration: false unless it has at
    // least 6 bytes and the password is not empty. `account` takes 16 bytes,
    // `password` 48.
    bool GetAccount(char *account, char *password);
    // Points the messenger at a room: the link
    // "kellix://yinwan?gid=<account + kGidBase>&type=chgroom&name=<name>"
    // (the name "无" when empty; each field URL-encoded) goes to the
    // started messenger's window (else the first messenger window) as
    // WM_COPYDATA. 1 when that window took it.
    int ChangeRoom(const char *name);
    // Ends a running request, then posts the close command to every
    // messenger window. 1 when enabled with an account.
    int CloseMessenger();
    // Hides each visible messenger window, shows and restores each hidden one.
    int ToggleMessenger();
    // Ends a running request (the hall's end), waiting with the bound.
    void Stop();

    // The messenger process the hall started (the handle is kept).
    void SetMessengerProcess(HANDLE process) { m_windows.SetStarted(process); }
    const KellixWindows &GetMessengerWindows() const { return m_windows; }

    // The link ChangeRoom hands over for an account and a room name.
    static std::string RoomLink(const char *account, const char *name);
    // Percent-encodes every byte but the unreserved ASCII ones.
    static std::string UrlEncode(const std::string &text);
    // The path of the current (or last) request.
    std::string GetRequestPath() const;
    DWORD GetMode() const { return m_mode; }

private:
    static DWORD WorkerProc(void *param);
    int Start(DWORD mode, const std::string &path);
    bool StopWorker();
    void Run();
    void StoreAccount(const std::string &decoded);
    bool HasAccount();

    ZThreadSystem *m_pThreads = nullptr;
    HWND m_hWnd = nullptr;
    bool m_bEnabled = false;
    ZThread m_worker;
    ReplyLineRequest m_fetch;
    std::atomic<DWORD> m_mode{MODE_IDLE};
    // The settings and the path, which the worker reads, and the account,
    // which it writes while the UI thread may look.
    mutable std::mutex m_lock;
    HWND m_hWndPost = nullptr;
    std::string m_host;
    std::string m_alphabet;
    std::string m_key;
    char m_path[PATH_SIZE] = {};
    char m_account[ACCOUNT_SIZE] = {};
    char m_password[PASSWORD_SIZE] = {};
    KellixWindows m_windows;
};
