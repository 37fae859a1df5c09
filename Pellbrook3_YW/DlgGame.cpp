#include "DlgGame.h"

#include "GameCreator.h"
#include "WndGame.h"
#include "win32/WinUser.h"

IMPLEMENT_DYNAMIC(CDlgGame, CZDialog)

BEGIN_MESSAGE_MAP(CDlgGame, CZDialog)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_GSCLIENT_NOTIFY, OnGsClientNotify)
END_MESSAGE_MAP()

namespace {
constexpr int kWidth = 774;
constexpr int kHeight = 600;
}  // namespace

CDlgGame::CDlgGame(GameCreator *creator, const char *dlgBack)
    : CZDialog(IDD, nullptr),
      m_pCreator(creator),
      m_pWndGame(nullptr),
      m_bExiting(0),
      m_strDlgBack(dlgBack ? dlgBack : "")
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

CDlgGame::~CDlgGame()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

bool CDlgGame::Create(CWnd *)
{
    if (GetSafeHwnd())
        return true;
    m_bExiting = 0;
    return CZDialog::Create(IDD, CWnd::GetDesktopWindow()) != FALSE;
}

bool CDlgGame::Exit(const char *text)
{
    if (m_bExiting)
        return true;
    if (text)
        ::MessageBox(GetSafeHwnd(), text, "出错提示", MB_OK);
    if (GetSafeHwnd())
        PostMessage(WM_CLOSE, 0, 0);
    return true;
}

long CDlgGame::OnClientMsg(WPARAM code, LPARAM data)
{
    if (m_pWndGame && m_pWndGame->GetSafeHwnd())
        m_pWndGame->PostMessage(WM_GSCLIENT_NOTIFY, code, data);
    return 0;
}

BOOL CDlgGame::OnInitDialog()
{
    CZDialog::OnInitDialog();
    MoveWindow(0, 0, kWidth, kHeight, FALSE);
    if (!m_pCreator)
        return TRUE;
    // The play window is made once per creator and gets a window per visit,
    // drawing on this visit's back screen.
    if (!m_pWndGame)
        m_pWndGame = m_pCreator->CreateGameWnd(GetGraph());
    else
        m_pWndGame->SetGraph(GetGraph());
    if (!m_pWndGame)
        return TRUE;
    RECT client{0, 0, 0, 0};
    GetClientRect(&client);
    const RECT rect{static_cast<LONG>(m_pCreator->m_nWndGameLeft), static_cast<LONG>(m_pCreator->m_nWndGameTop),
                    static_cast<LONG>(client.right - m_pCreator->m_nWndGameRight),
                    static_cast<LONG>(client.bottom - m_pCreator->m_nWndGameBottom)};
    m_pWndGame->Create(nullptr, "GameWnd", WS_CHILD | WS_VISIBLE, rect, this, IDC_WNDGAME);
    return TRUE;
}

// Enter and Escape end nothing while the visit runs.
void CDlgGame::OnOK()
{
    if (m_bExiting)
        DestroyWindow();
}

void CDlgGame::OnCancel()
{
    if (m_bExiting)
        DestroyWindow();
}

void CDlgGame::OnClose()
{
    m_bExiting = 1;
    DestroyWindow();
}

void CDlgGame::OnDestroy()
{
    m_bExiting = 1;
    if (m_pWndGame && m_pWndGame->GetSafeHwnd())
        m_pWndGame->DestroyWindow();
    CZDialog::OnDestroy();
    if (m_pCreator)
        m_pCreator->RestoreVideoMode();
}

LRESULT CDlgGame::OnGsClientNotify(WPARAM wParam, LPARAM lParam) { return OnClientMsg(wParam, lParam); }
