// CWndGame: the base of a game module's play window. The game dialog makes
// one per creator (GameCreator::CreateGameWnd), creates its window inside
// itself for each table visit and passes every game-server notification to
// it; the module's class derived from this one plays the game. Exported:
// the order of the virtual operations is part of the modules' interface.
//
// What the base gives the module: the nicknames of the seats of my table
// (kept after a player stands up, until someone else sits there), their
// records, the seat as seen from my own, the seat's head picture and face,
// a periodic member-function timer on a thread of its own, and the ready
// request. Seats are 1 to 8; any other seat is refused (empty name, null
// record, nothing drawn).
//
// Threads: the seat names and the faces drawn are kept under the window's
// lock, which the timer function runs under, so a timer function may read
// them.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "Ostrel/CZWnd.h"
#include "Ostrel/ZCriticalSection.h"
#include "Ostrel/ZTimer.h"
#include "mfc/CString.h"
#include "win32/WinTypes.h"
#include "win32/WinUser.h"

class GameCreator;
class WndGameAvatar;
class ZGraph;
class ZSprite;
namespace Wirefold2 {
struct GS_UserData;
}

// The game-server client's notifications: the code in wParam, its data in
// lParam.
#ifndef WM_GSCLIENT_NOTIFY
#define WM_GSCLIENT_NOTIFY (WM_USER + 10)
#endif

class CWndGame : public CZWnd {
    DECLARE_DYNAMIC(CWndGame)

public:
    enum { MAX_SEATS = 8 };
    // The timer's function: a member of the play window taking nothing
    // (a module's own member is cast to it).
    typedef void (CWndGame::*timerFunc)();

    CWndGame(GameCreator *creator, ZGraph *graph);
    ~CWndGame() override;

    // The library's own clears the window's area of the back screen and
    // draws its engine widgets.
    void Draw(RECT *rect) override;
    // Every game-server notification (code, data).
    // The library's own refreshes the seat names and answers 0.
    virtual long OnClientMsg(WPARAM code, LPARAM data);
    // The play window's pictures and sounds: loaded once when its window is
    // first made, unloaded when the creator releases the play window.
    virtual void LoadRes();
    virtual void ReleaseRes();
    // The game's settings (the game dialog's settings button); nothing here.
    virtual void ConfigGame();
    // Asked when the player closes the game dialog while not playing.
    virtual bool CanClose();

    bool IsLoad() const { return m_bLoad; }
    GameCreator *GetCreator() const { return m_pCreator; }

    // The nickname last seen on the seat (never null; empty before anyone
    // sat there, and for a seat outside 1 to 8).
    const char *GetSafeUserName(int seat) const;
    // The current occupant's nickname; empty when I am at no valid table or
    // the seat is empty.
    CString GetUserNameA(int seat);
    // The occupant's record, or null. Read it under the client's user lock.
    Wirefold2::GS_UserData *GetUserData(int seat);
    // The seat's place as seen from my own seat (mine is 0); -1 without a
    // client or for a seat outside the table.
    int StationToLocal(int station);
    // Window x, y to back-screen coordinates.
    int ToX(int x) const { return x + m_rcEngine.left; }
    int ToY(int y) const { return y + m_rcEngine.top; }
    // The game dialog shows its right frame. The dialog has no frame to
    // hide yet, so false.
    bool IsHideLeft() const;
    // Flashes the parent game dialog once.
    void Active();
    // A coloured line in the table chat of the game dialog (when it has a
    // window).
    void AddChat(const char *text, BYTE r, BYTE g, BYTE b);

    // The occupant's head picture through the seat's avatar slot, at (x, y)
    // of the back screen; every further value goes to the slot unchanged
    // (the avatar library reads (w, h) - (p1, p2) as the cut of the figure it
    // fills, so the picture's box is p1 - w by p2 - h). Nothing for an empty
    // seat or without a client or a table.
    void DrawUser(int seat, int x, int y, int w, int h, int p1, int p2, BYTE alpha, bool flag, ZSprite *target);
    // The occupant's face (the dropped picture while the user is dropped):
    // its part (sx, sy, w, h) colour-keyed at back-screen (x, y), after that
    // part of the back screen was cleared. A face number of 0 or past the
    // face table is drawn as face 1; the record keeps its own number.
    void DrawUserLogo(int x, int y, int sx, int sy, int w, int h, int seat);
    // The face number DrawUserLogo last drew for the seat; 0 before any.
    int GetLogoFace(int seat) const;

    // One timer per window: calls `func` on the timer's thread every
    // `periodMs`, under the window's lock. A second SetTimer before
    // KillTimer is a programming error: refused (false) and asserted.
    bool SetTimer(timerFunc func, DWORD periodMs);
    // Stops the timer and waits until its thread has ended; never call it
    // from the timer function. A tick that waits for the window's lock or
    // for the UI thread does not hold the stop up.
    void KillTimer();
    bool IsTimerRunning() const;

    // Held while the timer function runs; a module's handlers that touch
    // the same data take it too.
    ZCriticalSection &GetLock() { return m_lock; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnGsClientNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    static bool IsSeat(int seat) { return seat >= 1 && seat <= MAX_SEATS; }
    // Copies the nickname of every occupied seat of my table into the seat
    // names; empty seats keep theirs.
    void RefreshUserNames();
    void ReleaseAvatars();

    GameCreator *m_pCreator;
    bool m_bLoad = false;
    bool m_bLoadedOnce = false;  // LoadRes runs for the first window only
    mutable ZCriticalSection m_lock;
    CString m_strUserName[MAX_SEATS];
    int m_nLogoFace[MAX_SEATS] = {};
    std::unique_ptr<WndGameAvatar> m_pAvatar[MAX_SEATS];

private:
    static void TimerTick(void *window);
    void Tick();

    // The timer's function; read by the tick, set and cleared by the UI
    // thread.
    std::mutex m_timerFuncLock;
    timerFunc m_Timer = nullptr;
    std::atomic<bool> m_bTimerSet{false};
    std::atomic<bool> m_bTimerStopping{false};
    ZTimer m_timer;
};
