/*
 * Formats one event and writes it to standard error, unless its level is above g_logLevel.
 */
#include "Log.h"

#include <cstdarg>
#include <cstdio>

namespace platform_server {

int g_logLevel = 1;

void LogLine(int level, const char *fmt, ...)
{
    if (level > g_logLevel)
        return;
    // Longer texts are cut to 1023 characters.
    char line[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    std::fprintf(stderr, "platform-server: %s\n", line);
}

}  // namespace platform_server
