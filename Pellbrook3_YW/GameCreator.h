// GameCreator: the object of one game-server visit through which the hall
// library and a game module cooperate. The module's ordinal 1 returns an
// object of its own class derived from this one; from then on the library
// asks it for the game-server client, the play window and, optionally, the
// whole game dialog. The creator owns the windows of the visit (hall
// window, game dialog, play window), the margins that place the play window
// in the game dialog and the optional switch of the desktop to 1024 x 768.
//
// Exported: game modules derive from it, so the order of the virtual
// operations and of the members is part of the modules' binary interface.
#pragma once

#include "GameCreatorParam.h"
#include "win32/WinTypes.h"

class ZGraph;
class CWndGameHall;
class CDlgGame;
class CWndGame;
namespace Wirefold2 {
class GameServerClient;
}

class GameCreator {
public:
    using _Param = GameCreatorParam;

    // ChgVideoMode: the desktop is as the game needs it (or was changed).
    static constexpr long VIDEO_MODE_OK = 0;
    // ChgVideoMode: the system refused the 1024 x 768 mode; the game goes
    // on at the old size and there is nothing to restore. (E_FAIL means the
    // player refused the change.)
    static constexpr long VIDEO_MODE_NOT_CHANGED = 1;

    // Copies the block whole; pointers null, margins 0, 26, 287, 12, 8.
    explicit GameCreator(_Param &param);
    // Runs Release.
    virtual ~GameCreator();

    // The module's own client bound to (hWnd, msg): stored in m_pClient and
    // returned. The library's own answer is null.
    virtual Wirefold2::GameServerClient *CreateClient(HWND hWnd, UINT msg, Wirefold2::BaseUserData &data);
    // Frees the client the module made; the library's own does nothing.
    virtual void ReleaseGameServerClient();
    // A play window drawing on `graph`, stored in m_pWndGame. The library's
    // own is a plain CWndGame.
    virtual CWndGame *CreateGameWnd(ZGraph *graph);
    // The library's own unloads the play window's resources when it has
    // loaded them (the object stays).
    virtual void ReleaseGameWnd();

    // Shows the main window's info box with `text`; null hides it.
    void ShowInfo(const char *text);
    // The hall window object of this visit (its window is made by the main
    // hall window), stored in m_pWndHall.
    CWndGameHall *CreateWndHall();
    // The game dialog for the configuration table m_param.config: the
    // module's own from ordinal 4 when the table has the row "importgame",
    // else a plain CDlgGame. Null when the table, its "dlgBack" row or
    // ordinal 4 is missing.
    CDlgGame *CreateGameDlg();
    // The same checks, then a CDlgGame for modal use (null parent).
    CDlgGame *CreateGameDlg_Modal();
    // Each: destroys the object's window when it has one and deletes it.
    void ReleaseGameDlg();
    void ReleaseWndHall();
    // With m_nVideoMode 1 and a desktop other than 1024 x 768, asks the
    // player and switches the display to 1024 x 768 for as long as the game
    // runs (never as the stored default). 0 (VIDEO_MODE_OK), E_FAIL when the
    // player refused, VIDEO_MODE_NOT_CHANGED when the system refused.
    long ChgVideoMode();
    // Gives back the display ChgVideoMode changed; nothing otherwise.
    void RestoreVideoMode();
    // Ends the visit: the windows, the play window's resources, the game
    // dialog, the client and the hall window. A second call finds nothing.
    void Release();

    _Param m_param;
    Wirefold2::GameServerClient *m_pClient;
    CWndGameHall *m_pWndHall;
    CDlgGame *m_pDlgGame;
    CWndGame *m_pWndGame;
    long m_nWndGameLeft;
    long m_nWndGameTop;
    long m_nWndGameRight;
    long m_nWndGameBottom;
    long m_nWndGameRightEx;
    BYTE m_bNoHall;
    long m_nVideoMode;
    long m_nOldWidth;
    long m_nOldHeight;
    BYTE m_bVideoChanged;
};

// The module's ordinal 4: its own game dialog for (creator, "dlgBack" value).
using CreateGameDlgFn = CDlgGame *(*)(GameCreator *creator, const char *dlgBack);
