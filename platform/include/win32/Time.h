// Clocks and timestamps: tick counts, wall-clock time as SYSTEMTIME and
// FILETIME, the high-resolution counter, Sleep.
#pragma once

#include "win32/File.h"
#include "win32/WinTypes.h"

// Milliseconds since the machine started; wraps after 49.7 days as the
// 32-bit value does on the original platform.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
// The multimedia timer: the same clock in milliseconds.
DWORD timeGetTime();
// Timer resolution requests change nothing here (the clocks are precise).
UINT timeBeginPeriod(UINT periodMs);
UINT timeEndPeriod(UINT periodMs);
#define TIMERR_NOERROR 0

void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTime(LPSYSTEMTIME time);  // UTC
void GetSystemTimeAsFileTime(LPFILETIME time);
// FILETIME conversions (FileTimeToSystemTime, SystemTimeToFileTime, local
// file times) are declared with the file calls.

void Sleep(DWORD ms);

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    struct {
        DWORD LowPart;
        LONG HighPart;
    };
    LONGLONG QuadPart;
};
using PLARGE_INTEGER = LARGE_INTEGER *;
union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    struct {
        DWORD LowPart;
        DWORD HighPart;
    };
    ULONGLONG QuadPart;
};

// Nanosecond counts; the frequency is 1e9.
BOOL QueryPerformanceCounter(LARGE_INTEGER *count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER *frequency);
