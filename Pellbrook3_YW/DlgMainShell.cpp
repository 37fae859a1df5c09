// The main hall window's tray icon, boss key, web panes and menus.
#include "DlgMain.h"

#include <algorithm>
#include <iterator>

#include "HallConfig.h"
#include "WndHallAD.h"
#include "Ostrel/Debug.h"
#include "platform/Dbcs.h"
#include "win32/HotKey.h"
#include "win32/Tray.h"
#include "win32/WinUser.h"

namespace {
// Skin n of the skin menu has the command IDM_FACE + n.
constexpr int kFirstSkin = 1, kLastSkin = 9;
}  // namespace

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
    // Seam: the messenger is closed here as well once its service requests exist.
    Exit(nullptr);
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

// Seam: hiding and showing the hall and its game dialogs joins here with the
// button actions.
LRESULT CDlgMain::OnHotKey(WPARAM, LPARAM) { return 0; }

// Seam: the boss-key dialog is run here once it exists.
void CDlgMain::OnTraySetbosskey() {}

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

// ---- menus --------------------------------------------------------------------------

void CDlgMain::InitMenu(CMenu *menu)
{
    if (!menu)
        return;
    menu->DestroyMenu();
    std::fill(std::begin(m_faceTable), std::end(m_faceTable), BYTE{0});
    if (!menu->LoadMenu(IDM_FACE)) {
        Debug("CDlgMain::InitMenu() 菜单 %d 不存在", IDM_FACE);
        return;
    }
    CMenu *skins = menu->GetSubMenu(0);
    if (!skins)
        return;
    // Position 0 is the skin every installation has; the others follow in
    // number order where their settings file exists.
    UINT position = 0;
    m_faceTable[position++] = kFirstSkin;
    for (int skin = kFirstSkin + 1; skin <= kLastSkin; ++skin) {
        if (!HallConfig::IsSkinPresent(skin))
            continue;
        skins->InsertMenu(position, MF_BYPOSITION | MF_STRING, IDM_FACE + skin, HallConfig::GetSkinName(skin));
        m_faceTable[position++] = static_cast<BYTE>(skin);
    }
    if (m_pHallConfig)
        skins->CheckMenuItem(IDM_FACE + m_pHallConfig->DefaultFace, MF_BYCOMMAND | MF_CHECKED);
}
