// classic-host: runs the classic hall the way its host program does. It
// loads Pellbrook3.so from the program folder, hands it the argument list
// for an automatic login, creates the main hall window with CreateDlgMain,
// runs it as a dialog and deletes it with ReleaseDlgMain.
//
//     classic-host [--offscreen] [--library NAME] [--login NAME PASSWORD [SERVER]]
//                  [--close-after MS] [--until-ready MS [--idle MS]] [--screenshot FILE]
//     classic-host --help
//
//   --offscreen        no display (also when QT_QPA_PLATFORM is offscreen).
//   --library NAME     the hall library, inside the program folder.
//   --login ...        the argument list of an automatic login: no site and
//                      no login dialog. PASSWORD "-" reads the password from
//                      the first line of standard input, so that it does not
//                      stand in the process list.
//   --close-after MS   closes the window MS milliseconds after the start.
//   --until-ready MS   closes the window once the hall is logged in and its
//                      game tree is filled, printing "classic-host: ready
//                      after N ms" (N counted from the start); when that does
//                      not come within MS: "classic-host: not ready after MS
//                      ms" and exit status 3.
//   --idle MS          with --until-ready: the ready window stays open (and
//                      idle) MS milliseconds longer before it closes.
//   --screenshot FILE  saves the window as PNG: when ready with --until-ready,
//                      else just before it closes.
//
// Without a display and without --close-after or --until-ready the window
// closes after 1500 ms and saves build/screenshots/classic-host.png beside
// the program folder. Exit status: 0 when the window ended, 1 when the hall
// could not be loaded or run, 2 for bad arguments, 3 when not ready in time.
// --help prints the usage on standard output (status 0), bad arguments print
// it on standard error.
#include <unistd.h>

#include <chrono>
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

using Clock = std::chrono::steady_clock;

const Clock::time_point s_start = Clock::now();
CDlgMain *s_dialog = nullptr;
std::string s_screenshot;
int s_readyBoundMs = -1;
int s_idleMs = 0;
long long s_readyAtMs = 0;
// The ready picture waits this long at most for the web pane's page.
constexpr long long kWebWaitMs = 5000;
constexpr UINT kWebPollMs = 50;
// ... and this long after the page has loaded, for its first paint.
constexpr long long kWebPaintMs = 300;
long long s_loadedAtMs = -1;
bool s_ready = false;

void Usage(std::FILE *out)
{
    std::fprintf(out, "usage: classic-host [--offscreen] [--library NAME] [--login NAME PASSWORD [SERVER]]\n"
                      "                    [--close-after MS] [--until-ready MS [--idle MS]] [--screenshot FILE]\n"
                      "       classic-host --help\n");
}

int BadArguments()
{
    Usage(stderr);
    return 2;
}

long long ElapsedMs() { return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - s_start).count(); }

void Screenshot(HWND hWnd)
{
    if (s_screenshot.empty())
        return;
    // The picture of what the window holds now, not of its last timer tick.
    s_dialog->Draw(nullptr);
    ::UpdateWindow(hWnd);
    if (platform::test::GrabWindow(hWnd, s_screenshot.c_str()))
        std::printf("classic-host: screenshot %s\n", s_screenshot.c_str());
    else
        std::printf("classic-host: no screenshot\n");
    std::fflush(stdout);
}

HWND Window() { return s_dialog ? s_dialog->GetSafeHwnd() : nullptr; }

// The scripted end: picture first, then the window closes as a player would.
void CALLBACK CloseTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    if (const HWND hWnd = Window()) {
        if (s_readyBoundMs < 0)
            Screenshot(hWnd);
        ::PostMessage(hWnd, WM_CLOSE, 0, 0);
    }
}

// Logged in, the server lists in and the game tree built from them (the
// tree before the lists holds only the root and its off-line item).
bool Ready(CDlgMain &dlg) { return dlg.IsLoggedIn() && dlg.IsListsReady() && dlg.GetGameTree().GetCount() > 2; }

// Once ready: the picture when the web pane has loaded and drawn its page (or
// after kWebWaitMs), then the idle time and the close.
void CALLBACK ShotTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    const HWND hWnd = Window();
    if (!hWnd) {
        ::KillTimer(nullptr, id);
        return;
    }
    // The page has loaded once its address is there and the view is no
    // longer busy; its first paint follows a moment later.
    CIe_main &web = s_dialog->GetWeb();
    const long long now = ElapsedMs();
    if (now - s_readyAtMs < kWebWaitMs) {
        if (web.GetBusy() || web.GetLocationURL().IsEmpty()) {
            s_loadedAtMs = -1;
            return;
        }
        if (s_loadedAtMs < 0)
            s_loadedAtMs = now;
        if (now - s_loadedAtMs < kWebPaintMs)
            return;
    }
    ::KillTimer(nullptr, id);
    Screenshot(hWnd);
    ::SetTimer(nullptr, 0, static_cast<UINT>(s_idleMs), CloseTimer);
}

void CALLBACK ReadyTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    const HWND hWnd = Window();
    if (!hWnd)
        return;
    const long long elapsed = ElapsedMs();
    if (Ready(*s_dialog)) {
        ::KillTimer(nullptr, id);
        s_ready = true;
        std::printf("classic-host: ready after %lld ms\n", elapsed);
        std::fflush(stdout);
        s_readyAtMs = elapsed;
        ::SetTimer(nullptr, 0, kWebPollMs, ShotTimer);
    } else if (elapsed >= s_readyBoundMs) {
        ::KillTimer(nullptr, id);
        std::printf("classic-host: not ready after %d ms\n", s_readyBoundMs);
        std::fflush(stdout);
        ::PostMessage(hWnd, WM_CLOSE, 0, 0);
    }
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
        if (a == "--help") {
            Usage(stdout);
            return 0;
        } else if (a == "--offscreen") {
            offscreen = true;
        } else if (a == "--library" && i + 1 < argc) {
            library = argv[++i];
        } else if (a == "--close-after" && i + 1 < argc) {
            closeAfterMs = std::atoi(argv[++i]);
        } else if (a == "--until-ready" && i + 1 < argc) {
            s_readyBoundMs = std::atoi(argv[++i]);
        } else if (a == "--idle" && i + 1 < argc) {
            s_idleMs = std::atoi(argv[++i]);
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
            return BadArguments();
        }
    }
    if (s_idleMs < 0 || (s_idleMs > 0 && s_readyBoundMs < 0))
        return BadArguments();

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
    if (headless && closeAfterMs < 0 && s_readyBoundMs < 0) {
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
        if (s_readyBoundMs >= 0)
            ::SetTimer(nullptr, 0, 10, ReadyTimer);
        CDialog *dialog = s_dialog;
        const INT_PTR result = dialog->DoModal();
        std::printf("classic-host: main window ended (%d)\n", static_cast<int>(result));
        rc = result == -1 ? 1 : 0;
        if (s_readyBoundMs >= 0 && !s_ready)
            rc = 3;
    }
    s_dialog = nullptr;
    release();
    FreeLibrary(module);
    platform::StopApplication();
    return rc;
}
