#include "WndGame.h"

IMPLEMENT_DYNAMIC(CWndGame, CZWnd)

BEGIN_MESSAGE_MAP(CWndGame, CZWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_MESSAGE(WM_GSCLIENT_NOTIFY, OnGsClientNotify)
END_MESSAGE_MAP()

CWndGame::CWndGame(GameCreator *creator, ZGraph *graph) : CZWnd(graph), m_pCreator(creator) {}

CWndGame::~CWndGame() = default;

long CWndGame::OnClientMsg(WPARAM, LPARAM) { return 0; }

void CWndGame::LoadRes() { m_bLoad = true; }

void CWndGame::ReleaseRes() { m_bLoad = false; }

void CWndGame::ConfigGame() {}

bool CWndGame::CanClose() { return true; }

int CWndGame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CZWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_bLoadedOnce) {
        m_bLoadedOnce = true;
        LoadRes();
    }
    m_bLoad = true;
    return 0;
}

// The engine draws the window; nothing to paint here beyond validating it.
void CWndGame::OnPaint() { CZWnd::OnPaint(); }

LRESULT CWndGame::OnGsClientNotify(WPARAM wParam, LPARAM lParam) { return OnClientMsg(wParam, lParam); }
