// The main window's calls into the messenger ("银湾通"): whether it is there,
// showing or hiding it, closing it with the hall, and offering its installer.
#include "DlgMain.h"

#include <string>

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

// The installer has no installed version to compare: the site is asked with
// version 0, and an offer names the file and its digest like any other
// version answer. One check at a time: a second answer would be taken for
// the hall's or the pack's.
void CDlgMain::DownloadMessenger()
{
    if (m_bMessengerChecking)
        return;
    m_bMessengerChecking = true;
    SendVersionCheck(SiteVersionKey(SUBJECT_MESSENGER), 0);
}

bool CDlgMain::TakeMessengerAnswer(DWORD key)
{
    if (!m_bMessengerChecking || key != SiteVersionKey(SUBJECT_MESSENGER))
        return false;
    m_bMessengerChecking = false;
    return true;
}

void CDlgMain::OnMessengerVersion()
{
    std::string file, sha256;
    GetNewVersion(file, sha256);
    // The player agreed before the check; the hall is what the progress names.
    DownloadInstaller(file.c_str(), sha256, "游戏大厅");
}
