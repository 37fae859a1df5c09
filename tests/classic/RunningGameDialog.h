// A running game in the main window's first slot, as its tests set one up:
// the slot's creator with a game dialog that has a window.
#pragma once

#include "DlgGame.h"
#include "DlgMain.h"
#include "DlgMainTestAccess.h"
#include "GameCreator.h"
#include "platform/DialogTemplate.h"
#include "win32/WinUser.h"

// Gives `creator` a game dialog with a 200 x 100 window of `style` and
// makes it the one running game of `main`. False, and no game running,
// when the window could not be made.
inline bool RunGameDialog(CDlgMain &main, GameCreator &creator, DWORD style = WS_POPUP)
{
    creator.m_pDlgGame = new CDlgGame(&creator, "");
    platform::DialogTemplate form;
    form.rect = RECT{0, 0, 200, 100};
    form.style = style;
    if (!creator.m_pDlgGame->CreateIndirect(form, nullptr))
        return false;
    DlgMainTestAccess::Slot(main, 0).creator = &creator;
    DlgMainTestAccess::SetRunning(main, 1, -1);
    return true;
}
