// The game dialog of the five-in-a-row module (its ordinal 4, used when the
// game's configuration table has the row "importgame"): the library's game
// dialog under the game's own caption.
#pragma once

#include "DlgGame.h"

class CDlgGomoku : public CDlgGame {
    DECLARE_DYNAMIC(CDlgGomoku)

public:
    CDlgGomoku(GameCreator *creator, const char *dlgBack);
    ~CDlgGomoku() override;

protected:
    BOOL OnInitDialog() override;
};
