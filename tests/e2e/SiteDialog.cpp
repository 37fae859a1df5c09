/*
 * Answers the site dialog by selecting row 0 and sending the connect button's click notification
 * to the dialog.
 */
#include "SiteDialog.h"

#include <gtest/gtest.h>

#include "DlgSite.h"
#include "win32/WinUser.h"

namespace e2e {

void ConnectToTheFirstServer(HWND site)
{
    auto *dlg = dynamic_cast<CDlgSite *>(CWnd::FromHandle(site));
    ASSERT_NE(dlg, nullptr);
    // The selection comes first, because SendMessage runs the dialog's handler before it returns.
    dlg->m_listServer.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    dlg->m_listServer.SetSelectionMark(0);
    ::SendMessage(site, WM_BTN_NOTIFY, CDlgSite::BTN_CONNECT, ZBTN_CLICK);
}

}  // namespace e2e
