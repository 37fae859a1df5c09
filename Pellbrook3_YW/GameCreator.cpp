#include "GameCreator.h"

#include <cstring>
#include <new>

#include "CWndGameHall.h"
#include "DlgGame.h"
#include "DlgInfo.h"
#include "WndGame.h"

namespace {

void DestroyIfWindow(CWnd *wnd)
{
    if (wnd && wnd->GetSafeHwnd())
        wnd->DestroyWindow();
}

}  // namespace

GameCreator::GameCreator(_Param &param)
    : m_pClient(nullptr),
      m_pWndHall(nullptr),
      m_pDlgGame(nullptr),
      m_pWndGame(nullptr),
      m_nWndGameLeft(0),
      m_nWndGameTop(26),
      m_nWndGameRight(287),
      m_nWndGameBottom(12),
      m_nWndGameRightEx(8),
      m_bNoHall(0),
      m_nVideoMode(0),
      m_nOldWidth(0),
      m_nOldHeight(0),
      m_bVideoChanged(0)
{
    std::memcpy(&m_param, &param, sizeof(m_param));
}

GameCreator::~GameCreator() { Release(); }

Wirefold2::GameServerClient *GameCreator::CreateClient(HWND, UINT, Wirefold2::BaseUserData &) { return nullptr; }

void GameCreator::ReleaseGameServerClient() {}

CWndGame *GameCreator::CreateGameWnd(ZGraph *graph)
{
    m_pWndGame = new (std::nothrow) CWndGame(this, graph);
    return m_pWndGame;
}

void GameCreator::ReleaseGameWnd()
{
    if (m_pWndGame && m_pDlgGame && m_pWndGame->IsLoad())
        m_pWndGame->ReleaseRes();
}

void GameCreator::ShowInfo(const char *text)
{
    if (!m_param.pDlgInfo)
        return;
    if (text)
        m_param.pDlgInfo->Show(nullptr, text);
    else
        m_param.pDlgInfo->Hide();
}

CDlgGame *GameCreator::CreateGameDlg() { return nullptr; }

CDlgGame *GameCreator::CreateGameDlg_Modal() { return nullptr; }

void GameCreator::ReleaseGameDlg()
{
    if (!m_pDlgGame)
        return;
    CDlgGame *dlg = m_pDlgGame;
    m_pDlgGame = nullptr;
    DestroyIfWindow(dlg);
    delete dlg;
}

void GameCreator::ReleaseWndHall()
{
    if (!m_pWndHall)
        return;
    CWndGameHall *hall = m_pWndHall;
    m_pWndHall = nullptr;
    DestroyIfWindow(hall);
    delete hall;
}

long GameCreator::ChgVideoMode() { return VIDEO_MODE_OK; }

void GameCreator::RestoreVideoMode() {}

void GameCreator::Release()
{
    DestroyIfWindow(m_pWndGame);
    DestroyIfWindow(m_pDlgGame);
    DestroyIfWindow(m_pWndHall);
    ReleaseGameWnd();
    ReleaseGameDlg();
    ReleaseGameServerClient();
    ReleaseWndHall();
}
