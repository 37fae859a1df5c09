/*
 * Answers the Windows clock, tick, sleep and performance-counter calls from the POSIX clocks. Tick
 * counts are milliseconds of the boot-time clock, calendar and file times come from the realtime
 * clock, and the performance counter is nanoseconds of the monotonic clock, so values of these
 * three groups must not be mixed. Local and UTC calendar times share one path that differs just in
 * the breakdown function. No state is kept between calls.
 */
#include "win32/Time.h"

#include <ctime>
#include <sched.h>
#include <sys/time.h>

#include "win32/Error.h"

namespace {

// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr ULONGLONG kEpochDelta = 116444736000000000ULL;

ULONGLONG BootMillis()
{
    timespec ts{};
    // CLOCK_BOOTTIME keeps counting while the machine sleeps, as the tick
    // count does.
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<ULONGLONG>(ts.tv_sec) * 1000ULL + static_cast<ULONGLONG>(ts.tv_nsec) / 1000000ULL;
}

void FromTm(const std::tm &tm, long nanos, LPSYSTEMTIME out)
{
    // A tm counts years from 1900 and months from 0: tm_year 100 and tm_mon 0 become 2000 and 1.
    out->wYear = static_cast<WORD>(tm.tm_year + 1900);
    out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    out->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    out->wDay = static_cast<WORD>(tm.tm_mday);
    out->wHour = static_cast<WORD>(tm.tm_hour);
    out->wMinute = static_cast<WORD>(tm.tm_min);
    out->wSecond = static_cast<WORD>(tm.tm_sec);
    out->wMilliseconds = static_cast<WORD>(nanos / 1000000L);
}

// The time now, broken down by `breakDown` (local time or UTC).
void Now(LPSYSTEMTIME time, std::tm *(*breakDown)(const time_t *, std::tm *))
{
    if (!time)
        return;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    breakDown(&ts.tv_sec, &tm);
    FromTm(tm, ts.tv_nsec, time);
}

void FromUll(ULONGLONG v, LPFILETIME out)
{
    out->dwLowDateTime = static_cast<DWORD>(v & 0xffffffffu);
    out->dwHighDateTime = static_cast<DWORD>(v >> 32);
}

}  // namespace

ULONGLONG GetTickCount64() { return BootMillis(); }
// The cast keeps the low 32 bits, so the count starts again at 0 after 2^32 ms, about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(BootMillis()); }
DWORD timeGetTime() { return static_cast<DWORD>(BootMillis()); }
UINT timeBeginPeriod(UINT) { return TIMERR_NOERROR; }
UINT timeEndPeriod(UINT) { return TIMERR_NOERROR; }

void GetLocalTime(LPSYSTEMTIME time) { Now(time, localtime_r); }

void GetSystemTime(LPSYSTEMTIME time) { Now(time, gmtime_r); }

void GetSystemTimeAsFileTime(LPFILETIME time)
{
    if (!time)
        return;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    // Both parts become 100-ns units: 2 s and 500 ns add 20000005 to the epoch offset.
    FromUll(kEpochDelta + static_cast<ULONGLONG>(ts.tv_sec) * 10000000ULL + static_cast<ULONGLONG>(ts.tv_nsec) / 100,
            time);
}

void Sleep(DWORD ms)
{
    if (ms == 0) {
        sched_yield();
        return;
    }
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // When a signal interrupts the sleep, nanosleep writes the time left back into ts, so the next
    // turn sleeps just the rest.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

BOOL QueryPerformanceCounter(LARGE_INTEGER *count)
{
    if (!count)
        return FALSE;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    count->QuadPart = static_cast<LONGLONG>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER *frequency)
{
    if (!frequency)
        return FALSE;
    // Must match the unit of QueryPerformanceCounter, which counts nanoseconds.
    frequency->QuadPart = 1000000000LL;
    return TRUE;
}
