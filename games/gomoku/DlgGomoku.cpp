/*
 * Adds only the runtime class data; all behaviour is inherited.
 */
#include "DlgGomoku.h"

IMPLEMENT_DYNAMIC(CDlgGomoku, CDlgGame)

CDlgGomoku::CDlgGomoku(GameCreator *creator, const char *dlgBack) : CDlgGame(creator, dlgBack) {}

CDlgGomoku::~CDlgGomoku() = default;
