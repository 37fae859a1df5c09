/*
 * Looks for a table that fits the checked boxes and asks the game server to seat the player there.
 * OnClickedFind reads the boxes, packs them into a kind number, lets the hall search and then
 * sends the request through the hall's client. The window closes with DestroyWindow instead of
 * EndDialog, and stays open after a search so that the player can try again.
 */
#include "DlgFindTable.h"

#include <string_view>

#include "CWndGameHall.h"
#include "GameCreator.h"
#include "HallConfig.h"
#include "Linkhaven25/GameServerClient.h"
#include "NtMessage.h"
#include "mfc/DataExchange.h"
#include "platform/Dbcs.h"

IMPLEMENT_DYNAMIC(CDlgFindTable, CDialog)

BEGIN_MESSAGE_MAP(CDlgFindTable, CDialog)
    ON_BN_CLICKED(IDC_FIND, OnClickedFind)
    ON_BN_CLICKED(IDC_CANCEL, OnClickedCancel)
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr char kMatchOnly[] = "本比赛服务器必须通过点击上面的'比赛'按钮才能进入游戏!";
constexpr char kPrompt[] = "提示";
constexpr char kNoneFound[] = "没有找到满足条件的桌台。";
constexpr char kAMMark[] = "[AM]";
constexpr int kNoticeSeconds = 10;

// The name may fill its array without a closing zero, hence strnlen. In double-byte text a trail
// byte can equal '[', so the mark is looked for on character boundaries. Without a creator the
// answer is no.
bool OnMatchServer(const GameCreator *creator)
{
    if (!creator)
        return false;
    const auto &name = creator->m_param.serverData.szName;
    const std::string_view text(name, strnlen(name, sizeof name));
    return platform::FindOnBoundary(text, kAMMark) != std::string_view::npos;
}

}  // namespace

CDlgFindTable::CDlgFindTable(GameCreator *creator) : CDialog(IDD, nullptr), m_pCreator(creator) {}

CDlgFindTable::~CDlgFindTable()
{
    // Done here, while the object is still a CDlgFindTable, so that its own OnDestroy still runs
    // and stops the timer.
    if (GetSafeHwnd())
        DestroyWindow();
}

int CDlgFindTable::KindOf(BOOL oneLeft, BOOL twoLeft, BOOL notEmpty)
{
    // The values are bits: one left gives 1, two left 2, both 3. Not empty sets both bits, so it
    // gives 3 whatever the other two are.
    return (notEmpty ? 3 : 0) | (twoLeft ? 2 : 0) | (oneLeft ? 1 : 0);
}

void CDlgFindTable::DoDataExchange(CDataExchange *pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_ONE_LEFT, m_bOneLeft);
    DDX_Check(pDX, IDC_TWO_LEFT, m_bTwoLeft);
    DDX_Check(pDX, IDC_NOT_EMPTY, m_bNotEmpty);
    DDX_Check(pDX, IDC_EMPTY, m_bEmpty);
}

BOOL CDlgFindTable::OnInitDialog()
{
    m_wFoundTable = 0;
    // Cleared for each new window; left set from an earlier close, it would make OnClose ignore
    // the request.
    m_bClosing = false;
    CDialog::OnInitDialog();
    SetTimer(TIMER_TICK, TICK_MS, nullptr);
    return TRUE;
}

WORD CDlgFindTable::Find(int kind)
{
    CWndGameHall *hall = m_pCreator ? m_pCreator->m_pWndHall : nullptr;
    return hall ? hall->FindTable(kind) : 0;
}

void CDlgFindTable::OnClickedFind()
{
    UpdateData(TRUE);
    m_wFoundTable = Find(KindOf(m_bOneLeft, m_bTwoLeft, m_bNotEmpty));
    // Table 0 means none: the hall found nothing, or there is no creator or hall to ask.
    if (!m_wFoundTable) {
        ::MessageBox(m_hWnd, kNoneFound, g_pHallConfig ? g_pHallConfig->SOFT_NAME : "", MB_OK);
        return;
    }
    // On a match server the found number stays in m_wFoundTable, but no request to enter is sent.
    if (OnMatchServer(m_pCreator)) {
        NtMessage(kMatchOnly, kPrompt, kNoticeSeconds, NTMESSAGE_NOTICE, 1);
        return;
    }
    CWndGameHall *hall = m_pCreator ? m_pCreator->m_pWndHall : nullptr;
    if (Wirefold2::GameServerClient *client = hall ? hall->GetClient() : nullptr)
        client->ComeInRoom(m_wFoundTable, 0);
}

void CDlgFindTable::OnClickedCancel() { DestroyWindow(); }

void CDlgFindTable::OnClose()
{
    if (m_bClosing)
        return;
    m_bClosing = true;
    DestroyWindow();
}

void CDlgFindTable::OnOK()
{
    // Without this override Enter would end the dialog; it does nothing unless a close is already
    // under way. OnCancel treats Escape the same way.
    if (m_bClosing)
        DestroyWindow();
}

void CDlgFindTable::OnCancel()
{
    if (m_bClosing)
        DestroyWindow();
}

void CDlgFindTable::OnTimer(UINT_PTR) {}

void CDlgFindTable::OnDestroy()
{
    KillTimer(TIMER_TICK);
    CDialog::OnDestroy();
}
