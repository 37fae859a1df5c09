// The main hall window's tray icon, boss key and web panes.
#include "DlgMain.h"

#include <vector>

#include "DlgGame.h"
#include "DlgSetBossKey.h"
#include "GameCreator.h"
#include "HallConfig.h"
#include "WndHallAD.h"
#include "Ostrel/Debug.h"
#include "platform/Dbcs.h"
#include "win32/HotKey.h"
#include "win32/Tray.h"
#include "win32/WinUser.h"

// ---- tray ---------------------------------------------------------------------------

void CDlgMain::ToTray()
{
    NOTIFYICONDATA data{};
    data.cbSize = sizeof data;
    data.hWnd = m_hWnd;
    data.uID = TRAY_ID;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_TRAY_NOTIFY;
    data.hIcon = GetIcon(FALSE);
    platform::CopyCut(data.szTip, sizeof data.szTip, m_pHallConfig ? m_pHallConfig->TRAY_INFO_NAME : "");
    m_bTray = ::Shell_NotifyIcon(NIM_ADD, &data) != FALSE;
    // The host shows the window when it runs the dialog.
    ShowWindow(SW_HIDE);
}

void CDlgMain::DelTray()
{
    if (!m_bTray)
        return;
    NOTIFYICONDATA data{};
    data.cbSize = sizeof data;
    data.hWnd = m_hWnd;
    data.uID = TRAY_ID;
    ::Shell_NotifyIcon(NIM_DELETE, &data);
    m_bTray = false;
}

LRESULT CDlgMain::OnTrayMsg(WPARAM, LPARAM mouseMessage)
{
    switch (static_cast<UINT>(mouseMessage)) {
    case WM_LBUTTONDBLCLK: ShowWindow(SW_SHOW); break;
    case WM_RBUTTONDOWN:
        if (CMenu *tray = m_menuMain.GetSubMenu(0)) {
            POINT cursor{0, 0};
            ::GetCursorPos(&cursor);
            tray->TrackPopupMenu(TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
        }
        break;
    default: break;
    }
    return 0;
}

void CDlgMain::OnMenuShow()
{
    ShowWindow(SW_RESTORE);
    SetForegroundWindow();
}

void CDlgMain::OnMenuExit()
{
    Exit(nullptr);
    if (IsMessengerPresent())
        CloseMessenger();
}

// ---- boss key -----------------------------------------------------------------------

void CDlgMain::SetBossKey(char key)
{
    if (key >= 'a' && key <= 'z')
        key = static_cast<char>(key - 'a' + 'A');
    // Only a letter makes a boss key; anything else keeps the one there is.
    if (key < 'A' || key > 'Z')
        return;
    UnBossKey();
    m_cBossKey = key;
    // Without a window (before the dialog runs) only the letter is kept.
    if (GetSafeHwnd())
        m_bBossKeyRegistered = ::RegisterHotKey(m_hWnd, HOTKEY_BOSS, MOD_ALT, static_cast<unsigned char>(key)) != FALSE;
}

void CDlgMain::UnBossKey()
{
    if (!m_bBossKeyRegistered)
        return;
    ::UnregisterHotKey(m_hWnd, HOTKEY_BOSS);
    m_bBossKeyRegistered = false;
}

LRESULT CDlgMain::OnHotKey(WPARAM id, LPARAM)
{
    if (id != HOTKEY_BOSS)
        return 0;
    // The open game dialogs of the running slots go and come with the hall.
    std::vector<CWnd *> games;
    for (int i = 0; i < m_nRunning; ++i) {
        const GameCreator *creator = m_slots[i].creator;
        if (creator && creator->m_pDlgGame && creator->m_pDlgGame->GetSafeHwnd())
            games.push_back(creator->m_pDlgGame);
    }
    if (m_bHallVisible) {
        ShowWindow(SW_HIDE);
        for (CWnd *game : games)
            game->ShowWindow(SW_HIDE);
        m_bHallVisible = false;
    } else {
        ShowWindow(SW_RESTORE);
        SetForegroundWindow();
        // Over the hall, as they were.
        for (CWnd *game : games) {
            game->ShowWindow(SW_SHOW);
            game->SetForegroundWindow();
        }
        m_bHallVisible = true;
    }
    return 0;
}

void CDlgMain::OnTraySetbosskey()
{
    CDlgSetBossKey dialog(m_cBossKey, this);
    if (dialog.DoModal() != IDOK)
        return;
    // SetBossKey keeps the key for anything but a letter (an empty text too).
    SetBossKey(dialog.GetKey());
}

// ---- web panes ----------------------------------------------------------------------

void CDlgMain::InitWeb()
{
    m_web.Navigate(m_strHomeUrl);
    m_strLastWebUrl = m_strHomeUrl;
    const CSize client = GetClientSize();
    ChangeSize_Web(client.cx, client.cy);
}

void CDlgMain::HideWeb()
{
    if (m_web.GetSafeHwnd())
        m_web.MoveWindow(0, 0, 0, 0);
}

void CDlgMain::InitHallAD()
{
    if (!m_pHallAD || !m_pHallAD->GetSafeHwnd())
        return;
    if (m_pHallConfig)
        m_pHallAD->Navigate(m_pHallConfig->GetPageUrl(m_pHallConfig->URL_AD, 0, ""));
    PlaceHallAD();
    m_pHallAD->ShowWindow(SW_SHOW);
}
