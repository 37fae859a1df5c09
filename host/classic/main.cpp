// classic-host: runs the classic hall the way its host program does. It
// loads Pellbrook3.so from the program folder, hands it the argument list
// for an automatic login, creates the main hall window with CreateDlgMain,
// runs it as a dialog and deletes it with ReleaseDlgMain.
//
//     classic-host [--offscreen] [--library NAME] [--login NAME PASSWORD [SERVER]]
//                  [--close-after MS] [--screenshot FILE]
//
// PASSWORD "-" reads the password from the first line of standard input, so
// that it does not stand in the process list. Without a display (or with
// --offscreen) the window closes itself after --close-after milliseconds
// (default 1500) and saves a screenshot (default build/screenshots/
// classic-host.png beside the program folder).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "DlgMain.h"
#include "mfc/CStringArray.h"
#include "platform/Application.h"
#include "platform/PathMap.h"
#include "platform/ProgramFolder.h"
#include "platform/TestHooks.h"
#include "win32/Error.h"
#include "win32/Module.h"
#include "win32/WinUser.h"

namespace {

CDlgMain *s_dialog = nullptr;
std::string s_screenshot;

int Usage()
{
    std::fprintf(stderr,
                 "usage: classic-host [--offscreen] [--library NAME] [--login NAME PASSWORD [SERVER]]\n"
                 "                    [--close-after MS] [--screenshot FILE]\n");
    return 2;
}

// The scripted end: picture first, then the window closes as a player would.
void CALLBACK CloseTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    const HWND hWnd = s_dialog ? s_dialog->GetSafeHwnd() : nullptr;
    if (!hWnd)
        return;
    if (!s_screenshot.empty()) {
        if (platform::test::GrabWindow(hWnd, s_screenshot.c_str()))
            std::printf("classic-host: screenshot %s\n", s_screenshot.c_str());
        else
            std::printf("classic-host: no screenshot\n");
        std::fflush(stdout);
    }
    ::PostMessage(hWnd, WM_CLOSE, 0, 0);
}

}  // namespace

int main(int argc, char **argv)
{
    bool offscreen = false;
    int closeAfterMs = -1;
    std::string library = "Pellbrook3.so";
    CStringArray args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--offscreen") {
            offscreen = true;
        } else if (a == "--library" && i + 1 < argc) {
            library = argv[++i];
        } else if (a == "--close-after" && i + 1 < argc) {
            closeAfterMs = std::atoi(argv[++i]);
        } else if (a == "--screenshot" && i + 1 < argc) {
            s_screenshot = argv[++i];
        } else if (a == "--login" && i + 2 < argc) {
            args.Add(argv[++i]);
            std::string password = argv[++i];
            if (password == "-" && !std::getline(std::cin, password))
                password.clear();
            args.Add(password.c_str());
            if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0)
                args.Add(argv[++i]);
        } else {
            return Usage();
        }
    }

    // The hall's relative paths are taken from the program folder.
    const std::string folder = platform::ProgramFolder();
    if (chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "classic-host: cannot enter %s\n", folder.c_str());
        return 1;
    }
    // The hall library loads only from inside the program folder.
    const std::string libraryPath = platform::MapPath(library);
    if (!platform::IsInsideProgramFolder(libraryPath)) {
        std::fprintf(stderr, "classic-host: refusing %s: not inside the program folder\n", library.c_str());
        return 1;
    }

    platform::StartApplication(argc, argv, offscreen);
    const char *qpa = std::getenv("QT_QPA_PLATFORM");
    const bool headless = offscreen || (qpa && std::strncmp(qpa, "offscreen", 9) == 0);
    if (headless) {
        if (closeAfterMs < 0)
            closeAfterMs = 1500;
        if (s_screenshot.empty())
            s_screenshot = folder.substr(0, folder.rfind('/')) + "/screenshots/classic-host.png";
    }

    HMODULE module = LoadLibrary(libraryPath.c_str());
    if (!module) {
        std::fprintf(stderr, "classic-host: LoadLibrary(%s) failed (%u)\n", library.c_str(),
                     static_cast<unsigned>(GetLastError()));
        platform::StopApplication();
        return 1;
    }
    using CreateFn = CDlgMain *(*)(CStringArray *);
    using ReleaseFn = void (*)();
    auto create = reinterpret_cast<CreateFn>(GetProcAddress(module, "CreateDlgMain"));
    auto release = reinterpret_cast<ReleaseFn>(GetProcAddress(module, "ReleaseDlgMain"));
    if (!create || !release) {
        std::fprintf(stderr, "classic-host: %s lacks CreateDlgMain or ReleaseDlgMain\n", library.c_str());
        FreeLibrary(module);
        platform::StopApplication();
        return 1;
    }

    // The library keeps a pointer to the list: it lives until the end of main.
    s_dialog = create(&args);
    int rc = 1;
    if (s_dialog) {
        if (closeAfterMs >= 0)
            ::SetTimer(nullptr, 0, static_cast<UINT>(closeAfterMs), CloseTimer);
        CDialog *dialog = s_dialog;
        const INT_PTR result = dialog->DoModal();
        std::printf("classic-host: main window ended (%d)\n", static_cast<int>(result));
        rc = result == -1 ? 1 : 0;
    }
    s_dialog = nullptr;
    release();
    FreeLibrary(module);
    platform::StopApplication();
    return rc;
}
