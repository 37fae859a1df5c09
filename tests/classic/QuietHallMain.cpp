/*
 * Routes both messages to handlers that only return 0, before CDlgMain's map.
 */
#include "QuietHallMain.h"

BEGIN_MESSAGE_MAP(QuietHallMain, CDlgMain)
    ON_MESSAGE(WM_MAIN_STATE, OnState)
    ON_MESSAGE(WM_GAMEMODULEMSG, OnModuleMsg)
END_MESSAGE_MAP()
