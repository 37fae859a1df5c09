// The main window's calls into the messenger ("银湾通"): whether it is there,
// showing or hiding it, closing it with the hall, and offering its installer.
#include "DlgMain.h"

// Seam: the messenger's request object (HttpKellixRequest) answers these
// once it exists; until then there is never a messenger to show or close.
bool CDlgMain::IsMessengerPresent() const { return m_bKellixOEMExist && m_pKellixRequest != nullptr; }
void CDlgMain::ToggleMessenger() {}
void CDlgMain::CloseMessenger() {}

// Seam: the messenger installer's download ("tembly-setup.exe") starts here
// once the downloads know it.
void CDlgMain::DownloadMessenger() {}

// Seam: the platform's web host is the messenger service's host (the web
// service's TLS port) once the messenger's settings are read; until then no
// page link carries the key.
CString CDlgMain::GetPlatformWebHost() const { return CString(); }
