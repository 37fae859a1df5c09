// Internal to the platform layer: starting a program from an argument vector
// (posix_spawn, no shell) and watching it end.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "win32/WinTypes.h"

namespace platform {

// Guarded by WaitLock() (win32/Waitable.h).
struct ChildState {
    pid_t pid = 0;
    bool done = false;
    DWORD exitCode = 259;  // STILL_ACTIVE
    bool terminated = false;
    DWORD terminateCode = 0;
};

// Starts argv[0] (a path, or with searchPath a name looked up in PATH) in
// `directory` ("" = the current folder); `detach` starts it in its own
// session (it outlives us and ignores our terminal). A reaper collects its
// exit status. Null with *error = errno on failure.
std::shared_ptr<ChildState> SpawnChild(const std::vector<std::string> &argv, const std::string &directory,
                                       bool searchPath, bool detach, int *error);

// ShellExecute and WinExec launches: through the test recorder or log when
// one is set, otherwise SpawnChild detached. True when started.
bool LaunchDetached(const std::vector<std::string> &argv, const std::string &directory, bool searchPath, int *error);

// The file to start for a hall program path: the path itself, or for a
// ".exe" that does not exist the file of the same stem; a bare name is
// looked for in the program folder and the current folder. "" when none.
std::string ResolveProgram(const std::string &hallPath);

}  // namespace platform
