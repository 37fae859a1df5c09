/*
 * Appends the state of each WM_MAIN_STATE message to `states`.
 */
#include "StateWindow.h"

BEGIN_MESSAGE_MAP(StateWindow, CWnd)
    ON_MESSAGE(WM_MAIN_STATE, OnState)
END_MESSAGE_MAP()

LRESULT StateWindow::OnState(WPARAM state, LPARAM)
{
    states.push_back(state);
    return 0;
}
