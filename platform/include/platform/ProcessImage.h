// Which program another process runs: with GetWindowThreadProcessId, which
// program a window of another process belongs to.
#pragma once

#include <string>

namespace platform {

// The file process `pid` runs, as an absolute POSIX path (/proc/<pid>/exe);
// "" when the process is gone, its file was removed or replaced, or it is
// not this user's to see.
std::string ProcessExecutable(unsigned long pid);

// True when process `pid` runs the file CreateProcess starts for the hall
// path `program` (such as "Tembly\\kellix.exe" of the program folder, a
// ".exe" standing for the file of its stem).
bool ProcessRunsProgram(unsigned long pid, const char *program);

// The file CreateProcess starts for the hall path `program` (a ".exe"
// standing for the file of its stem where only that exists), as a POSIX
// path; "" when there is none. Whether a program is installed.
std::string ProgramFile(const char *program);

}  // namespace platform
