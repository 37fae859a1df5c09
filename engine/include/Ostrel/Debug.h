// The engine's log: one file per process, one line per call.
//
// The file is "log/<program>_<pid>.log" under the folder the process started
// in (the program folder for the hosts), created on the first line. Every
// line is stamped with the local time and the calling thread; the text is
// the caller's, and by convention starts with "Class::Operation". Nothing
// here can tell a password from other text: callers never pass one.
#pragma once

#include "win32/WinTypes.h"

#include <functional>
#include <string>

// Formats one line (printf rules) and appends it to the log.
void Debug(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Logs "ZRet(0x%08X) <text>" and hands the code back, so that callers can
// write `return ZRet(E_FAIL, "CClass::Op() open %s fail!", name);`.
long ZRet(long code, const char *format, ...) __attribute__((format(printf, 2, 3)));

namespace Ostrel3 {

// Where this process's log lines go (empty until the first line).
std::string DebugLogPath();

// Test hook: every finished line (without stamp) is also handed to `sink`;
// an empty function removes it.
void SetDebugSink(std::function<void(const char *line)> sink);

}  // namespace Ostrel3
