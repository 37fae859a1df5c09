#include "DlgGomoku.h"

IMPLEMENT_DYNAMIC(CDlgGomoku, CDlgGame)

CDlgGomoku::CDlgGomoku(GameCreator *creator, const char *dlgBack) : CDlgGame(creator, dlgBack) {}

CDlgGomoku::~CDlgGomoku() = default;

BOOL CDlgGomoku::OnInitDialog()
{
    const BOOL result = CDlgGame::OnInitDialog();
    SetWindowText("五子棋");
    return result;
}
