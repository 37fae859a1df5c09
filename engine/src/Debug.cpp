/*
 * Writes printf-style messages as time-stamped lines to a log file of this process, and hands the
 * text to an optional sink. Debug and ZRet both format first and then pass through WriteLine,
 * which opens the file on its first call. One shared Log holds the file, its path and the sink,
 * and its lock keeps lines from different threads from mixing.
 */
#include "Ostrel/Debug.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// The descriptor is -1 and the path empty until the file is open, and also after a failed open.
struct Log {
    std::mutex lock;
    int fd = -1;
    bool tried = false;
    std::string path;
    std::function<void(const char *)> sink;
};

Log &TheLog()
{
    static Log *log = new Log;  // lives past static destruction: threads may log late
    return *log;
}

// Opens the file on first use; the caller holds the lock.
void OpenLog(Log &log)
{
    if (log.tried)
        return;
    // Set before the attempt, so a failed open is not repeated for each line; messages then reach
    // just the sink.
    log.tried = true;
    std::string dir;
    // An empty variable counts as unset and falls back to "log" under the current directory.
    if (const char *env = std::getenv("HALL_LOG_DIR"); env && *env) {
        dir = env;
    } else {
        char cwd[4096];
        dir = getcwd(cwd, sizeof cwd) ? cwd : ".";
        dir += "/log";
    }
    ::mkdir(dir.c_str(), 0755);
    std::string name = program_invocation_short_name ? program_invocation_short_name : "hall";
    // Program "hall" with process id 1234 gives "hall_1234.log".
    log.path = dir + "/" + name + "_" + std::to_string(::getpid()) + ".log";
    log.fd = ::open(log.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log.fd < 0)
        log.path.clear();
}

void WriteLine(const std::string &text)
{
    Log &log = TheLog();
    timeval tv{};
    gettimeofday(&tv, nullptr);
    tm local{};
    localtime_r(&tv.tv_sec, &local);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d [%ld] ", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(tv.tv_usec / 1000), static_cast<long>(::syscall(SYS_gettid)));
    std::string line = stamp;
    line += text;
    line += '\n';
    std::function<void(const char *)> sink;
    {
        std::lock_guard<std::mutex> guard(log.lock);
        OpenLog(log);
        if (log.fd >= 0) {
            const char *p = line.data();
            std::size_t left = line.size();
            while (left > 0) {
                // A write may take just part of the line, so the loop goes on from where it
                // stopped. An interrupted write is repeated; another error drops the rest of the
                // line.
                const ssize_t n = ::write(log.fd, p, left);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                p += n;
                left -= static_cast<std::size_t>(n);
            }
        }
        // Copied under the lock but called after it is released: the mutex is not recursive, so a
        // sink that logs or calls SetDebugSink would otherwise deadlock.
        sink = log.sink;
    }
    if (sink)
        sink(text.c_str());
}

std::string Format(const char *format, va_list args)
{
    if (!format)
        return {};
    va_list copy;
    // The first vsnprintf uses up its argument list, so it gets a copy and `args` stays fresh for
    // a second pass.
    va_copy(copy, args);
    char small[512];
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return {};
    // The length leaves out the terminating zero: 511 characters still fit, 512 need the larger
    // buffer.
    if (static_cast<std::size_t>(n) < sizeof small)
        return std::string(small, static_cast<std::size_t>(n));
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, args);
    big.resize(static_cast<std::size_t>(n));
    return big;
}

}  // namespace

void Debug(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = Format(format, args);
    va_end(args);
    WriteLine(text);
}

// Answers `code` unchanged, so a caller can log and return in one statement. The cast keeps the
// low 32 bits: -1 is shown as 0xFFFFFFFF.
long ZRet(long code, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = Format(format, args);
    va_end(args);
    char head[32];
    std::snprintf(head, sizeof head, "ZRet(0x%08X) ", static_cast<unsigned>(code));
    WriteLine(head + text);
    return code;
}

namespace Ostrel3 {

// Empty before the first message, as asking does not open the file.
std::string DebugLogPath()
{
    Log &log = TheLog();
    std::lock_guard<std::mutex> guard(log.lock);
    return log.path;
}

void SetDebugSink(std::function<void(const char *line)> sink)
{
    Log &log = TheLog();
    std::lock_guard<std::mutex> guard(log.lock);
    // A thread that already copied the old sink may still call it after this returns.
    log.sink = std::move(sink);
}

}  // namespace Ostrel3
