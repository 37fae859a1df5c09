#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "Linkhaven25/NetSettings.h"
#include "Transport.h"
#include "win32/WinUser.h"

// Bound weakly: a process that routes notifications through a sink (a server
// tool, a test) needs no window layer at all.
BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) __attribute__((weak));

namespace Wirefold2 {

namespace {
std::mutex g_lock;
std::string g_trust;
bool g_trustSet = false;
int g_plain = -1;  // -1: read the environment
unsigned g_connectMs = 10000;
unsigned g_heartbeat = wire::kHeartbeatSeconds;
NotifySink g_sink;
}  // namespace

void SetTrustFile(const char *pemPath)
{
    std::lock_guard<std::mutex> l(g_lock);
    g_trustSet = pemPath && *pemPath;
    g_trust = g_trustSet ? pemPath : "";
}

void SetAllowPlainTcp(bool allow)
{
    std::lock_guard<std::mutex> l(g_lock);
    g_plain = allow ? 1 : 0;
}

void SetConnectTimeout(unsigned ms)
{
    std::lock_guard<std::mutex> l(g_lock);
    g_connectMs = ms ? ms : 10000;
}

void SetHeartbeatSeconds(unsigned seconds)
{
    std::lock_guard<std::mutex> l(g_lock);
    g_heartbeat = seconds >= 3 ? seconds : 3;
}

void SetNotifySink(NotifySink sink)
{
    std::lock_guard<std::mutex> l(g_lock);
    g_sink = std::move(sink);
}

namespace detail {

std::string TrustFile()
{
    std::lock_guard<std::mutex> l(g_lock);
    if (g_trustSet)
        return g_trust;
    const char *env = std::getenv("WIREFOLD2_TRUST_FILE");
    return env ? env : "";
}

bool PlainTcp()
{
    std::lock_guard<std::mutex> l(g_lock);
    if (g_plain >= 0)
        return g_plain == 1;
    const char *env = std::getenv("WIREFOLD2_ALLOW_PLAIN");
    return env && std::string(env) == "1";
}

unsigned ConnectTimeoutMs()
{
    std::lock_guard<std::mutex> l(g_lock);
    return g_connectMs;
}

unsigned HeartbeatSeconds()
{
    std::lock_guard<std::mutex> l(g_lock);
    return g_heartbeat;
}

void PostNotify(HWND hWnd, UINT msg, WPARAM code, LPARAM value)
{
    NotifySink sink;
    {
        std::lock_guard<std::mutex> l(g_lock);
        sink = g_sink;
    }
    if (sink)
        sink(hWnd, msg, code, value);
    else if (&::PostMessage)
        ::PostMessage(hWnd, msg, code, value);
}

void Log(const char *fmt, ...)
{
    // One line on the standard error; texts from the network never reach the
    // format (they come in as %s arguments), and no password ever does.
    if (std::getenv("WIREFOLD2_QUIET"))
        return;
    char line[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    std::fprintf(stderr, "Linkhaven25: %s\n", line);
}

}  // namespace detail
}  // namespace Wirefold2
