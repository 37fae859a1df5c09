// The main window's state the tests set up and look at directly.
#pragma once

#include "DlgMain.h"
#include "Linkhaven25/MainServerClient.h"

// What the tests set up inside the window: running slots, a client that is
// never connected, the lists-ready flag, and the buttons and menus to look at.
struct DlgMainTestAccess {
    static GameModuleSlot &Slot(CDlgMain &dlg, int i) { return dlg.m_slots[i]; }
    static void SetRunning(CDlgMain &dlg, int running, int active)
    {
        dlg.m_nRunning = running;
        dlg.m_nActiveSlot = active;
    }
    // The window owns the client from here on (its release deletes it).
    static void GiveClient(CDlgMain &dlg)
    {
        dlg.m_pMSClient = new Wirefold2::MainServerClient(dlg.m_hWnd, WM_MSCLIENT_NOTIFY);
    }
    static ZWndButton &Top(CDlgMain &dlg, int i) { return dlg.m_btnTop[i]; }
    static ZWndButton &Room(CDlgMain &dlg, int i) { return dlg.m_btnRoom[i]; }
    static ZWndButton &Face(CDlgMain &dlg) { return dlg.m_btnFace; }
    static CMenu &FaceMenu(CDlgMain &dlg) { return dlg.m_menuFace; }
    static CMenu &MainMenu(CDlgMain &dlg) { return dlg.m_menuMain; }
    static const BYTE *FaceTable(CDlgMain &dlg) { return dlg.m_faceTable; }
    static ZSprite *HallTabPicture(CDlgMain &dlg) { return dlg.m_sprGame; }
    static void SetPendingServer(CDlgMain &dlg, int nodeId) { dlg.m_nPendingServer = nodeId; }
    static int PendingServer(const CDlgMain &dlg) { return dlg.m_nPendingServer; }
    static void SetConnectState(CDlgMain &dlg, int state) { dlg.m_nConnectState = state; }
    static void SetLoggedIn(CDlgMain &dlg, bool in) { dlg.m_UserData.logined = in ? 1 : 0; }
    static int TabUnderMenu(const CDlgMain &dlg) { return dlg.m_nTabUnderMenu; }
    static void SetGameName(CDlgMain &dlg, int nameId, const char *name) { dlg.m_mapGameName[nameId] = name; }
    static void SetHallPackFlags(CDlgMain &dlg, bool checking, bool checked)
    {
        dlg.m_bHallPackChecking = checking;
        dlg.m_bHallPackChecked = checked;
    }
    static bool IsUrlListDownloading(const CDlgMain &dlg) { return dlg.m_pUrlListDownload != nullptr; }
    // The portal login's request object (null before the first portal login).
    static QVLoginRequest *QVLogin(CDlgMain &dlg) { return dlg.m_pQVLoginRequest; }
    // The main window's own handling of an engine button's click.
    static LRESULT BtnMsg(CDlgMain &dlg, WPARAM id) { return dlg.CDlgMain::OnBtnMsg(id, ZBTN_CLICK); }
    // Swaps the main window's advert pop-up for `ad` (null: none); returns the old one.
    static CWndHallAD *SwapHallAD(CDlgMain &dlg, CWndHallAD *ad)
    {
        CWndHallAD *old = dlg.m_pHallAD;
        dlg.m_pHallAD = ad;
        return old;
    }
};
