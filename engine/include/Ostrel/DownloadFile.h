// One HTTP download into a local file, on a worker of a thread system.
//
// Each change is handed to the virtual ChangeState, whose default posts
// (message, state, value) to the window given at construction (nothing
// when the window is null):
//   1   started                       value 0
//   16  progress                      value = percent (0..100, 0 while the size
//                                     is unknown), once per change of the percent
//                                     and whenever the received size crossed a
//                                     multiple of 10240 bytes
//   32  done                          value = total size in bytes
//   2   failed                        value = HTTP status, or 0 (no answer,
//                                     refused address, unwritable file)
//   128 connection broken mid-way     value = bytes received so far; Run with
//                                     that as resume position goes on
// The data goes to "<file>.part" and is renamed to the file only once
// complete, so the file never appears half written. Only http and https
// addresses (and redirections) are followed; an https server must verify
// against the networking library's trust file (WIREFOLD2_TRUST_FILE) when
// one is set, else against the system's trust store.
//
// Posted progress never floods the window's queue: while one progress notice
// is waiting (until the window asks GetRecvSize), later ones are left out;
// the sizes the window reads are always current.
#pragma once

#include "Ostrel/ZThread.h"
#include "win32/WinTypes.h"

#include <atomic>
#include <mutex>
#include <string>

class ZThreadSystem;

namespace Ostrel3 {

class DownloadFile {
public:
    enum State {
        stateStart = 1,
        stateFail = 2,
        stateProgress = 16,
        stateDone = 32,
        stateBroken = 128,
    };

    DownloadFile(HWND hWnd, UINT message, ZThreadSystem *threads);
    // Waits for a running download to end on its own (finished or failed);
    // call Exit first to stop it.
    virtual ~DownloadFile();
    DownloadFile(const DownloadFile &) = delete;
    DownloadFile &operator=(const DownloadFile &) = delete;

    // Starts downloading `url` into `localFile` (the hall's path form), from
    // byte `resumeFrom` of a partial download kept from before (0: anew).
    // 0 when started; E_FAIL when one runs already or no worker is there.
    long Run(const char *url, const char *localFile, DWORD resumeFrom = 0);
    // Stops a running download and waits up to `waitMs` for its worker; no
    // state is reported after Exit. The partial data stays for a resume.
    void Exit(DWORD waitMs = 10000);
    bool IsRunning() const;

    // Also marks the waiting progress notice as taken.
    DWORD GetRecvSize() const
    {
        m_noticePending = false;
        return m_received.load();
    }
    DWORD GetTotalSize() const { return m_total.load(); }
    const char *GetLocalFile() const { return m_file.c_str(); }

    // Receives every state change on the worker thread; answers the state.
    virtual long ChangeState(int state, LPARAM value);

    // The process-wide HTTP session (counted); Run works without it too.
    static bool OpenSession();
    static void CloseSession();


private:
    class Worker : public ZThread {
    public:
        explicit Worker(DownloadFile &owner) : m_owner(owner) {}
        ~Worker() override { WaitForExitThread(60000); }
        DWORD ThreadProc() override;

    private:
        DownloadFile &m_owner;
    };
    void Transfer();
    void Report(int state, LPARAM value);

    HWND m_hWnd;
    UINT m_message;
    ZThreadSystem *m_threads;
    std::string m_url;
    std::string m_file;
    DWORD m_resume = 0;
    std::atomic<DWORD> m_received{0};
    std::atomic<DWORD> m_total{0};
    std::atomic<bool> m_exit{false};
    mutable std::atomic<bool> m_noticePending{false};
    std::mutex m_runLock;
    Worker m_worker;
};

}  // namespace Ostrel3
