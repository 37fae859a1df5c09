// An installer of the demo server's downloads. A hall that fetched it runs it
// as setup.exe from its program folder; it "installs" by leaving demo-setup.txt
// there (its own name, one line) and then tells the hall what it did with
// WM_UPDATE_NOTIFY: 1 from the hall's installer (the hall closes), 2 from the
// messenger's (which also installs the messenger program it carries as
// "Tembly\kellix.exe", the file Tembly/kellix), 3 from a game's (the hall
// reads its games again). The hall's main window is found through the
// same-user window channel by its title, HALLDLG_NAME of the ResList.ini in
// the current folder.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "win32/Error.h"
#include "win32/Profile.h"
#include "win32/WinUser.h"

#ifndef DEMO_SETUP_NAME
#error "DEMO_SETUP_NAME: the installer's file name on the download servers"
#endif
#ifndef DEMO_SETUP_CODE
#error "DEMO_SETUP_CODE: the WM_UPDATE_NOTIFY code it posts"
#endif

#ifdef DEMO_SETUP_MESSENGER
// The messenger program the installer carries (MessengerPayload.cpp).
const char *MessengerBytes();
std::size_t MessengerSize();
#endif

namespace {

constexpr UINT kUpdateNotify = WM_USER + 17;
// The class every dialog's window has; the hall's main window is one.
const char kDialogClass[] = "#32770";

#ifdef DEMO_SETUP_MESSENGER
// Writes the messenger program as Tembly/kellix of the current folder,
// through a temporary file and a rename.
bool InstallMessenger()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories("Tembly", ec);
    if (ec)
        return false;
    const fs::path temporary = "Tembly/kellix.tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(MessengerBytes(), static_cast<std::streamsize>(MessengerSize()));
        if (!out.flush())
            return false;
    }
    fs::permissions(temporary, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, ec);
    if (!ec)
        fs::rename(temporary, "Tembly/kellix", ec);
    if (ec)
        fs::remove(temporary, ec);
    return !ec;
}
#endif

}  // namespace

int main()
{
    char title[256] = {};
    ::GetPrivateProfileString("GeneralInfo", "HALLDLG_NAME", "", title, sizeof title, "ResList.ini");
    if (!*title) {
        std::fprintf(stderr, "%s: no HALLDLG_NAME in ResList.ini of the current folder\n", DEMO_SETUP_NAME);
        return 1;
    }
    std::ofstream marker("demo-setup.txt", std::ios::binary | std::ios::trunc);
    marker << DEMO_SETUP_NAME << "\n";
    if (!marker.flush()) {
        std::fprintf(stderr, "%s: cannot write demo-setup.txt\n", DEMO_SETUP_NAME);
        return 1;
    }
    marker.close();
#ifdef DEMO_SETUP_MESSENGER
    if (!InstallMessenger()) {
        std::fprintf(stderr, "%s: cannot install Tembly/kellix\n", DEMO_SETUP_NAME);
        return 1;
    }
#endif
    HWND hall = ::FindWindow(kDialogClass, title);
    if (!hall) {
        std::fprintf(stderr, "%s: the hall's main window is not open\n", DEMO_SETUP_NAME);
        return 1;
    }
    if (!::PostMessage(hall, kUpdateNotify, DEMO_SETUP_CODE, 0)) {
        std::fprintf(stderr, "%s: the hall took no WM_UPDATE_NOTIFY (error %lu)\n", DEMO_SETUP_NAME,
                     static_cast<unsigned long>(::GetLastError()));
        return 1;
    }
    return 0;
}
