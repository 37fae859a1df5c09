// Starting programs: CreateProcess and WinExec, and the process handles they
// give (WaitForSingleObject, GetExitCodeProcess, TerminateProcess,
// CloseHandle).
//
// Programs start from an argument vector, never through a shell: the
// command line is split by the Windows rules (whitespace separates, double
// quotes group, backslashes escape only before a quote; GBK-aware, so a
// trail byte 0x5C is not a backslash). The program path is a hall path; a
// ".exe" that does not exist as such starts the program of the same stem. A
// bare program name is looked for in the program folder, the current folder
// and then the search path. Arguments reach the program as UTF-8, the
// convention of this system; the hosts convert their own back to GBK.
#pragma once

#include <string>
#include <vector>

#include "win32/Sync.h"
#include "win32/WinTypes.h"

struct STARTUPINFO {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
using STARTUPINFOA = STARTUPINFO;
using LPSTARTUPINFO = STARTUPINFO *;

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION *;

#define STARTF_USESHOWWINDOW 0x00000001
#define CREATE_NEW_CONSOLE 0x00000010
#define CREATE_NO_WINDOW 0x08000000
#define DETACHED_PROCESS 0x00000008
#define NORMAL_PRIORITY_CLASS 0x00000020

// `applicationName` (may be null) names the program; `commandLine` gives its
// arguments (its first token is argv[0]; the program when no application
// name is given). `currentDirectory` null: the caller's. Environment blocks
// and handle inheritance are not supported (the caller's environment is
// passed on). Both handles in `processInfo` are signalled when the process
// ends; close them with CloseHandle. FALSE with ERROR_FILE_NOT_FOUND when
// the program is missing.
BOOL CreateProcess(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                   LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                   LPCSTR currentDirectory, LPSTARTUPINFO startupInfo, LPPROCESS_INFORMATION processInfo);
#define CreateProcessA CreateProcess

// STILL_ACTIVE while it runs; afterwards its exit status (128 + signal for a
// process ended by a signal, or the code TerminateProcess gave).
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
BOOL TerminateProcess(HANDLE process, UINT exitCode);
DWORD GetProcessId(HANDLE process);

// Starts the command line (no handles kept). Above 31 on success;
// ERROR_FILE_NOT_FOUND (2) / ERROR_PATH_NOT_FOUND (3) / ERROR_BAD_FORMAT (11)
// on failure.
UINT WinExec(LPCSTR commandLine, UINT showCommand);
#ifndef ERROR_BAD_FORMAT
#define ERROR_BAD_FORMAT 11L
#endif

namespace platform {

// The Windows command-line rules. `firstIsProgram`: the first token follows
// the program-name rule (quotes group, no escapes).
std::vector<std::string> SplitCommandLine(const char *commandLine, bool firstIsProgram);

}  // namespace platform
