// The main window's calls into the messenger ("银湾通"): whether it is there,
// showing or hiding it, closing it with the hall, and offering its installer.
#include "DlgMain.h"

#include "HttpKellixRequest.h"

bool CDlgMain::IsMessengerPresent() const
{
    return m_bKellixOEMExist && m_pKellixRequest && m_pKellixRequest->IsEnabled();
}

void CDlgMain::ToggleMessenger()
{
    if (m_pKellixRequest)
        m_pKellixRequest->ToggleMessenger();
}

void CDlgMain::CloseMessenger()
{
    if (m_pKellixRequest)
        m_pKellixRequest->CloseMessenger();
}

// Seam: the messenger installer's download ("tembly-setup.exe") starts here
// once the downloads know it.
void CDlgMain::DownloadMessenger() {}
