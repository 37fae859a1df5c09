// The main window of a hall's test with its state machine taken out: the
// states it posts and the halls' module messages go nowhere.
#pragma once

#include "DlgMain.h"

class QuietHallMain : public CDlgMain {
protected:
    LRESULT OnState(WPARAM, LPARAM) { return 0; }
    LRESULT OnModuleMsg(WPARAM, LPARAM) { return 0; }
    DECLARE_MESSAGE_MAP()
};
