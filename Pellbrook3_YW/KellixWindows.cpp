/*
 * Finds the messenger's top-level windows by enumerating all of them and filtering by class, title
 * and owning process. The kept process handle tells which windows belong to the messenger started
 * here, and a program path check admits the others. Nothing is cached, so each search reflects the
 * windows of that moment.
 */
#include "KellixWindows.h"

#include <string>

#include "platform/Dbcs.h"
#include "platform/ProcessImage.h"
#include "win32/Handle.h"
#include "win32/Process.h"
#include "win32/WinUser.h"

namespace {

constexpr char kDialogClass[] = "#32770";
constexpr char kTitle[] = "银湾通";
// The messenger program as the hall starts it (the program folder is the
// current folder).
constexpr char kProgram[] = "Tembly\\kellix.exe";

struct FindContext {
    DWORD started;
    std::vector<HWND> own;  // the started messenger's
    std::vector<HWND> found;
};

// Returns TRUE in every case, because FALSE would end the enumeration early. A process id of 0
// means that the window's owner could not be found, and such a window is skipped.
BOOL CALLBACK Collect(HWND hwnd, LPARAM param)
{
    auto *context = reinterpret_cast<FindContext *>(param);
    if (!KellixWindows::LooksLikeMessenger(hwnd))
        return TRUE;
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    if (pid != 0 && context->started != 0 && pid == context->started)
        context->own.push_back(hwnd);
    else if (pid != 0 && KellixWindows::RunsMessengerProgram(pid))
        context->found.push_back(hwnd);
    return TRUE;
}

}  // namespace

KellixWindows::~KellixWindows() { SetStarted(nullptr); }

// Takes over ownership of the handle: the caller must not close it afterwards.
void KellixWindows::SetStarted(HANDLE process)
{
    if (m_started)
        ::CloseHandle(m_started);
    m_started = process;
}

DWORD KellixWindows::GetStartedId() const
{
    DWORD code = 0;
    // The exit code stays STILL_ACTIVE while the process runs. An ended process gives 0, which
    // Collect never matches.
    if (!m_started || !::GetExitCodeProcess(m_started, &code) || code != STILL_ACTIVE)
        return 0;
    return ::GetProcessId(m_started);
}

std::vector<HWND> KellixWindows::Find() const
{
    FindContext context{GetStartedId(), {}, {}};
    ::EnumWindows(Collect, reinterpret_cast<LPARAM>(&context));
    // The started messenger's windows go first because ChangeRoom uses only the front one.
    context.own.insert(context.own.end(), context.found.begin(), context.found.end());
    return context.own;
}

bool KellixWindows::LooksLikeMessenger(HWND hwnd)
{
    char name[64] = {};
    if (::GetClassName(hwnd, name, sizeof(name)) <= 0 || std::string(name) != kDialogClass)
        return false;
    char title[256] = {};
    ::GetWindowText(hwnd, title, sizeof(title));
    return platform::FindOnBoundary(title, kTitle) != std::string::npos;
}

bool KellixWindows::RunsMessengerProgram(DWORD pid)
{
    // The process's program file is visible only for this user's processes.
    return platform::ProcessRunsProgram(pid, kProgram);
}
