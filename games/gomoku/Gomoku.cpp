// The module's entries, bound by ordinal by the classic hall:
//   1 funcCreate(_Param*) -> GameCreator*   the creator of one server visit
//   2 funcGetVer() -> DWORD                 the module's version
//   3 funcRelease(GameCreator**)            deletes the creator, clears the variable
//   4 funcCreateGameDlg(GameCreator*, dlgBack) -> CDlgGame*
#include <new>

#include "DlgGomoku.h"
#include "GomokuCreator.h"
#include "platform/ModuleExports.h"

namespace {

GameCreator *funcCreate(GameCreator::_Param *param)
{
    return param ? new (std::nothrow) GomokuCreator(*param) : nullptr;
}

DWORD funcGetVer() { return GOMOKU_VERSION; }

void funcRelease(GameCreator **creator)
{
    if (!creator)
        return;
    GameCreator *doomed = *creator;
    *creator = nullptr;
    delete doomed;
}

CDlgGame *funcCreateGameDlg(GameCreator *creator, const char *dlgBack)
{
    return new (std::nothrow) CDlgGomoku(creator, dlgBack);
}

}  // namespace

HALL_EXPORT_ORDINAL(1, funcCreate);
HALL_EXPORT_ORDINAL(2, funcGetVer);
HALL_EXPORT_ORDINAL(3, funcRelease);
HALL_EXPORT_ORDINAL(4, funcCreateGameDlg);
