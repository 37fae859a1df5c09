// One line per event on the standard error. Texts from the network are
// arguments, never the format; passwords and hashes are never logged.
#pragma once

namespace platform_server {
extern int g_logLevel;  // 0 errors, 1 events (default), 2 every connection
void LogLine(int level, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
}  // namespace platform_server
