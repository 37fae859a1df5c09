// QVLoginRequest: the partner portal's login ticket. A worker of the hall's
// thread system posts (HTTPS, no body) to the portal host LOGIN_QVSERVER,
// either for the login path URL_QVLOGIN or for the "gamelogin" address the
// relogin dialog caught, reads the reply's first line (at most 511 bytes,
// waited for at most 15 s) and posts WM_MAIN_STATE 8 with the user filled
// in, or 9.
#pragma once

#include <mutex>
#include <string>

#include "Ostrel/ZThread.h"
#include "QVUserData.h"
#include "ReplyLineRequest.h"
#include "win32/WinTypes.h"

class HallConfig;
class ZThreadSystem;

class QVLoginRequest {
public:
    enum { STATE_OK = 8, STATE_FAIL = 9, LINE_SIZE = 512 };
    static constexpr DWORD kReplyWaitMs = 15000;
    static constexpr DWORD kStopWaitMs = 3000;

    QVLoginRequest();
    ~QVLoginRequest();  // Stop
    QVLoginRequest(const QVLoginRequest &) = delete;
    QVLoginRequest &operator=(const QVLoginRequest &) = delete;

    // Takes the portal host, the login path, the caught address and the
    // reply settings from `config` and starts the worker. False (nothing
    // started) without a configuration, without a portal host, with
    // `useCaught` and no caught address that IsGameLoginUrl takes, or when a
    // running request does not end in time.
    bool Start(ZThreadSystem *threads, HWND mainWindow, const HallConfig *config, bool useCaught);
    // Ends a running request, waiting with the bound.
    void Stop();

    // The user of the last state 8 (false before one).
    bool GetUser(QVUserData &user, WORD &portal) const;
    // The path the request asked for (with its leading "/").
    std::string GetPath() const;

    // True for an address the portal may hand the hall: https on exactly
    // the host `host` (port included when it names one), no user part, with
    // "gamelogin" after its first character.
    static bool IsGameLoginUrl(const char *url, const char *host);
    // The part of a caught address after its host ("/..."), "" when
    // IsGameLoginUrl refuses it.
    static std::string CaughtPath(const char *url, const char *host);

private:
    static DWORD WorkerProc(void *param);
    void Run();
    void Finish(HWND window, bool ok, const QVUserData &user, WORD portal);

    ZThread m_worker;
    ReplyLineRequest m_fetch;
    // What the worker reads (set by Start before it runs) and the user it
    // writes.
    mutable std::mutex m_lock;
    HWND m_hWnd = nullptr;
    std::string m_host;
    std::string m_alphabet;
    std::string m_key;
    std::string m_path;
    QVUserData m_user;
    WORD m_portal = 0;
    bool m_bHasUser = false;
};
