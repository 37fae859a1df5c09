/*
 * Carries out the ready-made tasks: each passes its stored record to one call when invoked.
 */
#include "ReadyTasks.h"

#include "NtMessage.h"
#include "win32/WinUser.h"

void MsgBox::operator()()
{
    NtMessage(m_param.m_strText, m_param.m_strCaption, m_param.m_nDisplay, m_param.m_cStyle, m_param.m_cFlag);
}

void CloseWnd::operator()() { ::SendMessage(m_param.m_hWnd, WM_CLOSE, 0, 0); }

void DestroyWnd::operator()() { ::DestroyWindow(m_param.m_hWnd); }
