#include "CWndGameHall.h"

IMPLEMENT_DYNAMIC(CWndGameHall, CZWnd)

BEGIN_MESSAGE_MAP(CWndGameHall, CZWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_MESSAGE(WM_GSCLIENT_NOTIFY, OnClientNotify)
    ON_MESSAGE(WM_HALL_BTN, OnHallBtn)
END_MESSAGE_MAP()

CWndGameHall::CWndGameHall(GameCreator *creator) : m_pCreator(creator) {}

CWndGameHall::~CWndGameHall() { Release(); }

BOOL CWndGameHall::Create(LPCTSTR windowName, DWORD style, const RECT &rect, CWnd *parent, UINT id)
{
    return CZWnd::Create(nullptr, windowName, style, rect, parent, id);
}

void CWndGameHall::Connect() {}
long CWndGameHall::InitClient() { return E_FAIL; }

bool CWndGameHall::Exit(bool)
{
    m_bWillingExit = true;
    return true;
}

void CWndGameHall::Show()
{
    m_bShown = true;
    if (GetSafeHwnd())
        ShowWindow(SW_SHOW);
}

void CWndGameHall::Hide()
{
    m_bShown = false;
    if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
}

void CWndGameHall::Release()
{
    delete m_pFrameBack;
    m_pFrameBack = nullptr;
    delete m_pSkinTable;
    m_pSkinTable = nullptr;
}

bool CWndGameHall::IsMatchGame() const { return false; }
CString CWndGameHall::GetNameFromConfig(const char *) const { return CString(); }
void CWndGameHall::ShowInfo(const char *) {}
void CWndGameHall::MsgToMainDlg(WPARAM, LPARAM) {}
void CWndGameHall::ManagerPrivateChat() {}
long CWndGameHall::OnClientMsg(WPARAM, LPARAM) { return 0; }
void CWndGameHall::Draw(RECT *rect) { CZWnd::Draw(rect); }
CString CWndGameHall::FriendLine(const char *, DWORD, bool) { return CString(); }
bool CWndGameHall::IsFriend(const Wirefold2::BaseUserData &, DWORD) { return false; }
const char *CWndGameHall::ComeInFailText(LPARAM) { return nullptr; }

int CWndGameHall::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CZWnd::OnCreate(lpCreateStruct); }
void CWndGameHall::OnDestroy() { CZWnd::OnDestroy(); }
void CWndGameHall::OnTimer(UINT_PTR) {}
LRESULT CWndGameHall::OnClientNotify(WPARAM code, LPARAM value) { return OnClientMsg(code, value); }
LRESULT CWndGameHall::OnHallBtn(WPARAM, LPARAM) { return 0; }
