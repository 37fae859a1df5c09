#include "GomokuCreator.h"

#include <new>

#include "DlgGame.h"
#include "Linkhaven25/GameServerClient.h"
#include "WndGomoku.h"

GomokuCreator::GomokuCreator(_Param &param) : GameCreator(param) {}

GomokuCreator::~GomokuCreator() { Release(); }

Wirefold2::GameServerClient *GomokuCreator::CreateClient(HWND hWnd, UINT msg, Wirefold2::BaseUserData &data)
{
    // One client per visit: a hall that connects again gets a fresh one.
    ReleaseGameServerClient();
    auto *client = new (std::nothrow) Wirefold2::GameServerClient(hWnd, msg, &data);
    if (client)
        client->SetVersion(GOMOKU_VERSION);
    m_pClient = client;
    return client;
}

void GomokuCreator::ReleaseGameServerClient()
{
    Wirefold2::GameServerClient *client = m_pClient;
    m_pClient = nullptr;
    delete client;
}

CWndGame *GomokuCreator::CreateGameWnd(ZGraph *graph)
{
    ReleaseGameWnd();
    m_pWndGame = new (std::nothrow) CWndGomoku(this, graph);
    return m_pWndGame;
}

void GomokuCreator::ReleaseGameWnd()
{
    CWndGame *wnd = m_pWndGame;
    m_pWndGame = nullptr;
    if (!wnd)
        return;
    // The game dialog holds the play window too; it makes a new one when it
    // finds none.
    if (m_pDlgGame && m_pDlgGame->m_pWndGame == wnd)
        m_pDlgGame->m_pWndGame = nullptr;
    if (wnd->GetSafeHwnd())
        wnd->DestroyWindow();
    if (wnd->IsLoad())
        wnd->ReleaseRes();
    delete wnd;
}
