/*
 * Converts IPv4 addresses between dotted text and a DWORD with the first part on top, and counts
 * socket users.
 */
#include "Ostrel/ZNet2.h"

#include <atomic>
#include <csignal>
#include <cstdio>

namespace ZNet2 {

DWORD Str2IP(const char *text)
{
    if (!text)
        return 0;
    DWORD ip = 0;
    const char *p = text;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (*p != '.')
                return 0;
            ++p;
        }
        int digits = 0;
        unsigned value = 0;
        while (*p >= '0' && *p <= '9') {
            value = value * 10 + static_cast<unsigned>(*p - '0');
            if (++digits > 3 || value > 255)
                return 0;
            ++p;
        }
        if (digits == 0)
            return 0;
        ip = (ip << 8) | value;
    }
    return *p ? 0 : ip;
}

void IP2Str(DWORD ip, char *out)
{
    if (out)
        std::snprintf(out, 16, "%u.%u.%u.%u", (ip >> 24) & 255u, (ip >> 16) & 255u, (ip >> 8) & 255u, ip & 255u);
}

namespace {
std::atomic<int> g_users{0};
}

bool SocketInit()
{
    // With SIGPIPE ignored, writing to a closed connection returns an error instead of ending the
    // process.
    if (g_users.fetch_add(1) == 0)
        std::signal(SIGPIPE, SIG_IGN);
    return true;
}

void SocketRelease()
{
    int users = g_users.load();
    // The exchange loop keeps surplus releases from taking the count below zero.
    while (users > 0 && !g_users.compare_exchange_weak(users, users - 1)) {
    }
}

}  // namespace ZNet2
