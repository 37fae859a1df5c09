// The creator of the five-in-a-row module: one per game-server visit, made
// by the module's ordinal 1. It gives the hall a game-server client that
// reports the module's version, and the game dialog a play window of the
// game.
#pragma once

#include "GameCreator.h"

// The module's version: ordinal 2, the client's login and "SoftVer" of the
// game's configuration table agree on it.
enum { GOMOKU_VERSION = 1001 };

class GomokuCreator : public GameCreator {
public:
    explicit GomokuCreator(_Param &param);
    // The base's destructor can only reach its own operations: the client
    // and the play window this module made are freed here.
    ~GomokuCreator() override;

    Wirefold2::GameServerClient *CreateClient(HWND hWnd, UINT msg, Wirefold2::BaseUserData &data) override;
    void ReleaseGameServerClient() override;
    CWndGame *CreateGameWnd(ZGraph *graph) override;
    void ReleaseGameWnd() override;
};
