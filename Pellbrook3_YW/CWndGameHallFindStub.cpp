// Stand-in until the hall's table finding is built: no table qualifies.
#include "CWndGameHall.h"

WORD CWndGameHall::FindTable(int) { return 0; }
