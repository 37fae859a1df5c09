// The game dialog of the five-in-a-row module (its ordinal 4, used because
// the game's configuration table has the row "importgame"). The library's
// game dialog does all the module needs: it holds the play window from the
// creator and passes the game server's notifications on to it.
#pragma once

#include "DlgGame.h"

class CDlgGomoku : public CDlgGame {
    DECLARE_DYNAMIC(CDlgGomoku)

public:
    CDlgGomoku(GameCreator *creator, const char *dlgBack);
    ~CDlgGomoku() override;
};
