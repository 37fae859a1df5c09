/*
 * Takes the graph of the creator's game dialog once, at construction, and reads the client through
 * the creator on each call.
 */
#include "WndRightFrame_GameDlg_Base.h"

#include "DlgGame.h"
#include "GameCreator.h"

namespace {

// Called while the base class is being built, so it gets the creator as an argument.
ZGraph *DialogGraph(GameCreator *creator)
{
    return creator && creator->m_pDlgGame ? creator->m_pDlgGame->GetGraph() : nullptr;
}

}  // namespace

IMPLEMENT_DYNAMIC(CWndRightFrame_GameDlg_Base, CZWnd)

BEGIN_MESSAGE_MAP(CWndRightFrame_GameDlg_Base, CZWnd)
END_MESSAGE_MAP()

CWndRightFrame_GameDlg_Base::CWndRightFrame_GameDlg_Base(GameCreator *creator)
    : CZWnd(DialogGraph(creator)), m_pCreator(creator)
{
}

CWndRightFrame_GameDlg_Base::~CWndRightFrame_GameDlg_Base() = default;

Wirefold2::GameServerClient *CWndRightFrame_GameDlg_Base::GetClient() const
{
    return m_pCreator ? m_pCreator->m_pClient : nullptr;
}
