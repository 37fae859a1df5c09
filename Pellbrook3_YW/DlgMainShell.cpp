// The main hall window's tray icon, boss key, web panes and menus.
#include "DlgMain.h"

void CDlgMain::ToTray() {}
void CDlgMain::DelTray() {}
void CDlgMain::InitWeb() {}
void CDlgMain::InitHallAD() {}
void CDlgMain::InitMenu(CMenu *) {}
void CDlgMain::UnBossKey() {}
LRESULT CDlgMain::OnTrayMsg(WPARAM, LPARAM) { return 0; }
LRESULT CDlgMain::OnHotKey(WPARAM, LPARAM) { return 0; }
void CDlgMain::OnMenuShow() {}
void CDlgMain::OnMenuExit() {}
void CDlgMain::OnTraySetbosskey() {}
