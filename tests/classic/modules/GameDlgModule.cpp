// A game module reduced to its ordinal 4, for the game creator's tests: its
// own game dialog class, handed out for (creator, "dlgBack" value). Built
// once with the ordinal and once without it.
#include <string>

#include "DlgGame.h"
#include "GameCreator.h"
#include "platform/ModuleExports.h"

namespace {

int g_made = 0;

class CModuleDlgGame : public CDlgGame {
public:
    using CDlgGame::CDlgGame;
};

}  // namespace

#ifdef HALL_TEST_ORDINAL_4
CDlgGame *funcCreateGameDlg(GameCreator *creator, const char *dlgBack)
{
    ++g_made;
    return new CModuleDlgGame(creator, dlgBack);
}
HALL_EXPORT_ORDINAL(4, funcCreateGameDlg);
#endif

extern "C" int TestModuleDialogsMade() { return g_made; }

extern "C" bool TestModuleMadeDialog(CDlgGame *dlg) { return dynamic_cast<CModuleDlgGame *>(dlg) != nullptr; }
