// CWndGame: the base of a game module's play window. The game dialog makes
// one per creator (GameCreator::CreateGameWnd), creates its window inside
// itself for each table visit and passes every game-server notification to
// it; the module's class derived from this one plays the game. Exported:
// the order of the virtual operations is part of the modules' interface.
#pragma once

#include "Ostrel/CZWnd.h"
#include "win32/WinTypes.h"
#include "win32/WinUser.h"

class GameCreator;
class ZGraph;

// The game-server client's notifications: the code in wParam, its data in
// lParam.
#ifndef WM_GSCLIENT_NOTIFY
#define WM_GSCLIENT_NOTIFY (WM_USER + 10)
#endif

class CWndGame : public CZWnd {
    DECLARE_DYNAMIC(CWndGame)

public:
    CWndGame(GameCreator *creator, ZGraph *graph);
    ~CWndGame() override;

    // After the engine's Draw: every game-server notification (code, data);
    // the library's own answers 0.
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

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg LRESULT OnGsClientNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    GameCreator *m_pCreator;
    bool m_bLoad = false;
    bool m_bLoadedOnce = false;  // LoadRes runs for the first window only
};
