/*
 * Reaches from the main dialog down to one hall's game dialog and its play window, and turns board
 * cells into client pixels for simulated clicks. Each lookup starts afresh from the dialog and
 * gives null once a link in the chain is absent, so a test can ask again while windows come and
 * go.
 */
#include "HallTable.h"

#include <cstring>

#include "CWndGameHall.h"
#include "DlgGame.h"
#include "GameCreator.h"
#include "HallGames.h"
#include "WndGomoku.h"
#include "platform/TestHooks.h"

namespace e2e {

CDlgGame *GameDialogOf(CDlgMain &dlg, UINT id)
{
    CWndGameHall *hall = HallWithId(dlg, id);
    CDlgGame *game = hall && hall->GetCreator() ? hall->GetCreator()->m_pDlgGame : nullptr;
    return game && game->GetSafeHwnd() ? game : nullptr;
}

CWndGomoku *PlayWindowOf(CDlgMain &dlg, UINT id)
{
    CDlgGame *game = GameDialogOf(dlg, id);
    CWndGame *wnd = game ? game->GetWndGame() : nullptr;
    // The module's classes are the library's (loaded, not linked): known by name.
    if (!wnd || !wnd->GetSafeHwnd() || std::strcmp(wnd->GetRuntimeClass()->m_lpszClassName, "CWndGomoku") != 0)
        return nullptr;
    // The comparison of the class name above is the check this cast rests on.
    return static_cast<CWndGomoku *>(wnd);
}

bool ClickCell(CWndGomoku &wnd, int x, int y)
{
    RECT client{};
    wnd.GetClientRect(&client);
    // Built from the client size at the moment of the click, so a resized window is still hit on
    // the right cell.
    const GomokuGeometry g{client.right - client.left, client.bottom - client.top};
    return platform::test::ClickAt(wnd.GetSafeHwnd(), g.PointX(x), g.PointY(y));
}

bool ClickReady(CWndGomoku &wnd)
{
    RECT client{};
    wnd.GetClientRect(&client);
    // Counted back from the right edge: past the gap READY_RIGHT, then half the width to the
    // button's middle.
    return platform::test::ClickAt(wnd.GetSafeHwnd(), client.right - CWndGomoku::READY_RIGHT - CWndGomoku::READY_W / 2,
                                   CWndGomoku::READY_TOP + CWndGomoku::READY_H / 2);
}

int StoneAt(CDlgMain &dlg, UINT id, int x, int y)
{
    CWndGomoku *wnd = PlayWindowOf(dlg, id);
    return wnd ? wnd->GetBoard().At(x, y) : -1;
}

}  // namespace e2e
