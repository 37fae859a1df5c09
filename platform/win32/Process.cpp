/*
 * Starts, watches and ends child processes behind the Windows process calls, using posix_spawn.
 * CreateProcess and WinExec split the command line, resolve the program to a file on disk and
 * convert the arguments to UTF-8 before spawning. SpawnChild gives each child a ChildState and a
 * detached thread that collects its exit status; handles reach the child through that shared
 * state. WaitLock orders the collecting against TerminateProcess, so a signal cannot hit a reused
 * pid. Detached launches pass through LaunchDetached first, where a test recorder or a log file
 * can take the place of a real start.
 */
#include "win32/Process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/Dbcs.h"
#include "platform/Gbk.h"
#include "platform/PathMap.h"
#include "platform/ProgramFolder.h"
#include "platform/ShellTestHooks.h"
#include "win32/Error.h"
#include "win32/FolderSearch.h"
#include "win32/Spawn.h"
#include "win32/Waitable.h"

extern char **environ;

namespace fs = std::filesystem;

namespace {

// Ties a handle to a child. The state is shared with the collecting thread, so it outlives
// whichever of the two lets go first.
class ProcessObject : public platform::Waitable {
public:
    explicit ProcessObject(std::shared_ptr<platform::ChildState> s) : state(std::move(s)) {}
    bool Signalled() const override { return state->done; }
    std::shared_ptr<platform::ChildState> state;
};

std::mutex &RecorderLock()
{
    // A function-local static is built on first use, so the lock and the recorder work even when
    // called from another file's static initialiser.
    static std::mutex m;
    return m;
}

platform::test::ShellRecorder &Recorder()
{
    static platform::test::ShellRecorder r;
    return r;
}

std::string JsonString(const std::string &s)
{
    std::string out = "\"";
    // The unsigned type matters: as signed char, bytes from 0x80 up would be negative, pass the <
    // 0x20 test and be escaped. This way UTF-8 text goes through unchanged.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

bool IsExecutableFile(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool EndsWithExe(const std::string &s)
{
    return s.size() >= 4 && platform::CompareNoCase(std::string_view(s).substr(s.size() - 4), ".exe") == 0;
}

// Returns the path itself if it is a regular file. Otherwise a name ending in ".exe" is looked up
// again without the ending, since native programs usually have none: "/opt/tool.exe" can lead to
// "/opt/tool". Empty means nothing was found.
std::string ExistingProgram(const std::string &posixPath)
{
    std::error_code ec;
    if (posixPath.empty())
        return {};
    if (fs::is_regular_file(posixPath, ec))
        return posixPath;
    if (EndsWithExe(posixPath)) {
        const fs::path p(posixPath);
        const std::string stem = p.filename().string().substr(0, p.filename().string().size() - 4);
        const std::string found = platform::FindInFolder(p.has_parent_path() ? p.parent_path() : fs::path("."), stem);
        if (!found.empty() && fs::is_regular_file(found, ec))
            return found;
    }
    return {};
}

}  // namespace

namespace platform {

namespace test {
void SetShellRecorder(ShellRecorder recorder)
{
    // LaunchDetached holds the same lock while the recorder runs, so a recorder must not call this
    // function or LaunchDetached.
    std::lock_guard lock(RecorderLock());
    Recorder() = std::move(recorder);
}
}  // namespace test

// Splits GBK text by the Windows rules and leaves the pieces in GBK; callers convert them. The
// first word has simpler rules than the rest, so "C:\My Tools\a.exe" in quotes keeps its
// backslashes. A null text gives an empty list, and an unclosed quote runs to the end.
std::vector<std::string> SplitCommandLine(const char *commandLine, bool firstIsProgram)
{
    std::vector<std::string> args;
    if (commandLine == nullptr)
        return args;
    const std::string_view text(commandLine);
    std::size_t i = 0;
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    auto skipBlanks = [&] {
        while (i < text.size() && isBlank(text[i]))
            ++i;
    };
    skipBlanks();
    if (firstIsProgram && i < text.size()) {
        // The program name: quotes group, backslashes are plain.
        std::string arg;
        bool quoted = false;
        while (i < text.size() && (quoted || !isBlank(text[i]))) {
            if (text[i] == '"') {
                quoted = !quoted;
                ++i;
                continue;
            }
            const std::size_t n = CharLength(text, i);
            arg.append(text.substr(i, n));
            i += n;
        }
        args.push_back(std::move(arg));
        skipBlanks();
    }
    while (i < text.size()) {
        std::string arg;
        bool quoted = false;
        while (i < text.size() && (quoted || !isBlank(text[i]))) {
            const char c = text[i];
            if (c == '\\') {
                // Backslashes are special only in front of a quote. Three of them and a quote give
                // one backslash and a literal quote; two and a quote give one backslash, and the
                // quote is left for the next round, where it opens or closes a group.
                std::size_t slashes = 0;
                while (i < text.size() && text[i] == '\\') {
                    ++slashes;
                    ++i;
                }
                if (i < text.size() && text[i] == '"') {
                    arg.append(slashes / 2, '\\');
                    if (slashes % 2 == 1) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(slashes, '\\');
                }
                continue;
            }
            if (c == '"') {
                // The group stays open after the pair, so "a""b" in a command line becomes the
                // single argument a"b.
                if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                    arg += '"';  // "" inside quotes is a literal quote
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            // Whole characters, so a GBK trail byte 0x5C never acts as '\'.
            const std::size_t n = CharLength(text, i);
            arg.append(text.substr(i, n));
            i += n;
        }
        // Pushed even when empty, so a pair of quotes standing alone passes an empty argument.
        args.push_back(std::move(arg));
        skipBlanks();
    }
    return args;
}

// A bare name is looked for in the program folder first and only then, through MapPath, in the
// current folder. A name with a separator goes straight to MapPath. The result is a regular file
// or empty; whether it may be executed is not checked here.
std::string ResolveProgram(const std::string &hallPath)
{
    if (hallPath.empty())
        return {};
    if (hallPath.find_first_of("\\/") == std::string::npos) {
        const std::string inProgram = ExistingProgram((fs::path(ProgramFolder()) / NameToDisk(hallPath)).string());
        if (!inProgram.empty())
            return inProgram;
    }
    return ExistingProgram(MapPath(hallPath));
}

// Starts argv[0] and returns the state that its collecting thread will fill in, or null with an
// errno value in `error`, which may itself be null. An empty `directory` keeps the current folder.
std::shared_ptr<ChildState> SpawnChild(const std::vector<std::string> &argv, const std::string &directory,
                                       bool searchPath, bool detach, int *error)
{
    if (argv.empty()) {
        if (error)
            *error = ENOENT;
        return nullptr;
    }
    std::vector<char *> args;
    for (const auto &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    // execve finds the end of the list by this null pointer.
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A blocked-signal mask and ignored signals survive exec. Clearing both keeps the settings of
    // this process out of the child, which could otherwise miss a SIGTERM or SIGPIPE.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    // A session of its own takes the child off this process's controlling terminal, so a hangup
    // there does not reach it.
    if (detach)
        flags |= POSIX_SPAWN_SETSID;
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, flags);

    pid_t pid = 0;
    const int rc = searchPath ? posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ)
                              : posix_spawn(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number instead of setting errno, so rc is what gets passed on.
    if (rc != 0) {
        if (error)
            *error = rc;
        return nullptr;
    }
    auto state = std::make_shared<ChildState>();
    state->pid = pid;
    // The thread is detached and nobody joins it, so it captures the shared state by value to keep
    // it alive until the status is stored.
    std::thread([state, pid] {
        // Wait without collecting first, so that the pid stays ours (and
        // TerminateProcess safe) until the status is taken under the lock.
        siginfo_t info{};
        while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
        int status = 0;
        {
            // The child has already ended, so waitpid collects it without a long wait under the
            // lock. A code given to TerminateProcess wins over the real status; otherwise a normal
            // exit keeps its own code and a signal gives 128 plus its number, for example 139 for
            // SIGSEGV (11).
            std::lock_guard lock(WaitLock());
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            if (state->terminated)
                state->exitCode = state->terminateCode;
            else if (WIFEXITED(status))
                state->exitCode = static_cast<DWORD>(WEXITSTATUS(status));
            else if (WIFSIGNALED(status))
                state->exitCode = 128u + static_cast<DWORD>(WTERMSIG(status));
            else
                state->exitCode = 1;
            // Set last and still under the lock: once `done` is true the exit code is final and
            // the pid must no longer be signalled.
            state->done = true;
        }
        // Comes after `done`, or a woken waiter would find the child still running and go back to
        // sleep.
        WakeWaiters();
    }).detach();
    return state;
}

// Starts a program whose end nobody follows, in its own session. An installed recorder decides the
// result and nothing is started; failing that, a non-empty HALL_TEST_SHELL_LOG gets argv appended
// as one JSON array per line, again with no start. On these two paths `error` is left untouched.
bool LaunchDetached(const std::vector<std::string> &argv, const std::string &directory, bool searchPath, int *error)
{
    {
        std::lock_guard lock(RecorderLock());
        if (Recorder())
            return Recorder()(argv, directory);
    }
    if (const char *log = std::getenv("HALL_TEST_SHELL_LOG"); log && *log) {
        std::ofstream out(log, std::ios::app);
        out << '[';
        for (std::size_t i = 0; i < argv.size(); ++i)
            out << (i ? "," : "") << JsonString(argv[i]);
        out << "]\n";
        return static_cast<bool>(out);
    }
    return SpawnChild(argv, directory, searchPath, true, error) != nullptr;
}

}  // namespace platform

BOOL CreateProcess(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD,
                   LPVOID, LPCSTR currentDirectory, LPSTARTUPINFO, LPPROCESS_INFORMATION processInfo)
{
    std::vector<std::string> args = platform::SplitCommandLine(commandLine, true);
    // A given application name picks the program, and the first word of the command line is then
    // ignored. Without one, that first word is the program.
    std::string program = applicationName ? std::string(applicationName) : (args.empty() ? "" : args[0]);
    if (args.empty())
        args.push_back(program);
    std::string path = platform::ResolveProgram(program);
    bool searchPath = false;
    // Only a bare name taken from the command line falls back to the search path, and it loses its
    // ending there: "tool.exe" is searched as "tool".
    if (path.empty() && applicationName == nullptr && program.find_first_of("\\/") == std::string::npos &&
        !program.empty()) {
        path = EndsWithExe(program) ? program.substr(0, program.size() - 4) : program;
        searchPath = true;  // a bare name: the search path, as the system's loader does
    }
    if (path.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    std::vector<std::string> argv;
    // The child sees the resolved path as argv[0], not the word from the command line, so the loop
    // below starts at 1.
    argv.push_back(path);
    for (std::size_t i = 1; i < args.size(); ++i)
        argv.push_back(platform::GbkToUtf8(args[i]));
    const std::string dir = currentDirectory && *currentDirectory ? platform::MapPath(currentDirectory) : "";
    int error = 0;
    auto state = platform::SpawnChild(argv, dir, searchPath, false, &error);
    if (!state) {
        platform::SetLastErrorFromErrno(error);
        if (error == ENOENT)
            SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (processInfo) {
        // There is no separate thread object: both handles watch the same child and signal
        // together when it ends. The pid likewise serves as the thread id.
        processInfo->hProcess = platform::RegisterHandle(std::make_shared<ProcessObject>(state));
        processInfo->hThread = platform::RegisterHandle(std::make_shared<ProcessObject>(state));
        processInfo->dwProcessId = static_cast<DWORD>(state->pid);
        processInfo->dwThreadId = static_cast<DWORD>(state->pid);
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode)
{
    return platform::ReadExitCode<ProcessObject>(process, exitCode);
}

// Asks for the end and returns at once. The handle signals only after the collecting thread has
// taken the status, so a caller who needs the child gone must still wait on it.
BOOL TerminateProcess(HANDLE process, UINT exitCode)
{
    auto p = platform::FindHandle<ProcessObject>(process);
    if (!p) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard lock(platform::WaitLock());
    if (p->state->done) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Recorded before the kill and under the lock, so the collecting thread reports `exitCode` and
    // not 137, the value for SIGKILL (128 + 9).
    p->state->terminated = true;
    p->state->terminateCode = exitCode;
    // Not done: the reaper has not collected the child, so the pid is still ours.
    ::kill(p->state->pid, SIGKILL);
    return TRUE;
}

DWORD GetProcessId(HANDLE process)
{
    auto p = platform::FindHandle<ProcessObject>(process);
    return p ? static_cast<DWORD>(p->state->pid) : 0;
}

UINT WinExec(LPCSTR commandLine, UINT)
{
    std::vector<std::string> args = platform::SplitCommandLine(commandLine, true);
    if (args.empty() || args[0].empty())
        return ERROR_FILE_NOT_FOUND;
    const std::string path = platform::ResolveProgram(args[0]);
    if (path.empty())
        return ERROR_FILE_NOT_FOUND;
    // Checked ahead of the start so that a file without execute permission is reported as a bad
    // format and not as a missing file.
    if (!IsExecutableFile(path))
        return ERROR_BAD_FORMAT;
    std::vector<std::string> argv{path};
    for (std::size_t i = 1; i < args.size(); ++i)
        argv.push_back(platform::GbkToUtf8(args[i]));
    int error = 0;
    if (!platform::LaunchDetached(argv, "", false, &error))
        return error == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_BAD_FORMAT;
    // WinExec callers take a value above 31 as success; both error codes returned here are below
    // that.
    return 33;
}
