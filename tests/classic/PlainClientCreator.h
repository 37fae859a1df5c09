// A module's creator for halls on a real game server: its client is a plain
// game-server client it owns.
#pragma once

#include "GameCreator.h"
#include "Linkhaven25/GameServerClient.h"
#include "WndGame.h"

class PlainClientCreator : public GameCreator {
public:
    using GameCreator::GameCreator;
    // The plain play window a seat's game dialog made is the creator's
    // object: the base keeps it, a module deletes its own.
    ~PlainClientCreator() override
    {
        Release();
        delete m_pWndGame;
        m_pWndGame = nullptr;
    }
    Wirefold2::GameServerClient *CreateClient(HWND hWnd, UINT msg, Wirefold2::BaseUserData &data) override
    {
        m_pClient = new Wirefold2::GameServerClient(hWnd, msg, &data);
        return m_pClient;
    }
    void ReleaseGameServerClient() override
    {
        delete m_pClient;
        m_pClient = nullptr;
    }
};
