#include "DlgGame.h"

#include "GameCreator.h"
#include "WndGame.h"

IMPLEMENT_DYNAMIC(CDlgGame, CZDialog)

BEGIN_MESSAGE_MAP(CDlgGame, CZDialog)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_GSCLIENT_NOTIFY, OnGsClientNotify)
END_MESSAGE_MAP()

CDlgGame::CDlgGame(GameCreator *creator, const char *dlgBack)
    : m_pCreator(creator), m_pWndGame(nullptr), m_bExiting(0), m_strDlgBack(dlgBack ? dlgBack : "")
{
}

CDlgGame::CDlgGame(GameCreator *creator, const char *dlgBack, CWnd *parent)
    : CZDialog(IDD, parent),
      m_pCreator(creator),
      m_pWndGame(nullptr),
      m_bExiting(0),
      m_strDlgBack(dlgBack ? dlgBack : "")
{
}

CDlgGame::~CDlgGame() = default;

bool CDlgGame::Create(CWnd *) { return GetSafeHwnd() != nullptr; }

bool CDlgGame::Exit(const char *) { return true; }

long CDlgGame::OnClientMsg(WPARAM code, LPARAM data)
{
    if (m_pWndGame && m_pWndGame->GetSafeHwnd())
        m_pWndGame->PostMessage(WM_GSCLIENT_NOTIFY, code, data);
    return 0;
}

BOOL CDlgGame::OnInitDialog() { return CZDialog::OnInitDialog(); }

void CDlgGame::OnOK() {}

void CDlgGame::OnCancel() {}

void CDlgGame::OnClose() { DestroyWindow(); }

void CDlgGame::OnDestroy()
{
    m_bExiting = 1;
    CZDialog::OnDestroy();
    if (m_pCreator)
        m_pCreator->RestoreVideoMode();
}

LRESULT CDlgGame::OnGsClientNotify(WPARAM wParam, LPARAM lParam) { return OnClientMsg(wParam, lParam); }
