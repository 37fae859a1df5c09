/*
 * Reads the tick counts, the calendar clocks and the performance counter and holds them to bounds,
 * since most exact values differ from run to run. The tick test compares successive reads in a
 * loop, then brackets one 32-bit read between two 64-bit ones. The calendar test sets local time
 * beside the C library's and turns a FILETIME back into fields. The tests share no state, so their
 * order does not matter.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "win32/Time.h"

namespace {

TEST(TimeTest, TickCountsNeverGoBack)
{
    ULONGLONG last64 = GetTickCount64();
    DWORD lastMm = timeGetTime();
    for (int i = 0; i < 1000; ++i) {
        const ULONGLONG now64 = GetTickCount64();
        const DWORD nowMm = timeGetTime();
        EXPECT_GE(now64, last64);
        EXPECT_GE(static_cast<DWORD>(nowMm - lastMm), 0u);
        // The unsigned difference survives a wrap: from 0xFFFFFFFE to 3 it is 5. A step back by 1
        // gives 0xFFFFFFFF and fails.
        EXPECT_LT(static_cast<DWORD>(nowMm - lastMm), 0x80000000u);  // no backwards step across a wrap
        last64 = now64;
        lastMm = nowMm;
    }
    // The 32-bit count is the low part of the 64-bit one.
    const ULONGLONG before = GetTickCount64();
    // Read between the two 64-bit counts, so its distance from the first cannot exceed the
    // distance between them.
    const DWORD ticks = GetTickCount();
    const ULONGLONG after = GetTickCount64();
    EXPECT_GE(static_cast<DWORD>(ticks - static_cast<DWORD>(before)), 0u);
    EXPECT_LE(static_cast<DWORD>(ticks - static_cast<DWORD>(before)), static_cast<DWORD>(after - before));
    EXPECT_EQ(timeBeginPeriod(1), static_cast<UINT>(TIMERR_NOERROR));
    EXPECT_EQ(timeEndPeriod(1), static_cast<UINT>(TIMERR_NOERROR));
}

TEST(TimeTest, LocalAndSystemTimeArePlausible)
{
    SYSTEMTIME local{}, utc{};
    const time_t now = time(nullptr);
    GetLocalTime(&local);
    GetSystemTime(&utc);
    std::tm tm{};
    localtime_r(&now, &tm);
    EXPECT_GE(local.wYear, 2024);
    EXPECT_GE(local.wMonth, 1);
    EXPECT_LE(local.wMonth, 12);
    EXPECT_GE(local.wDay, 1);
    EXPECT_LE(local.wDay, 31);
    EXPECT_LE(local.wDayOfWeek, 6);
    EXPECT_LE(local.wHour, 23);
    EXPECT_LE(local.wMinute, 59);
    // 60 leaves room for a leap second.
    EXPECT_LE(local.wSecond, 60);
    EXPECT_LE(local.wMilliseconds, 999);
    // The same calendar day as the C library's local time (unless midnight
    // passed between the two reads).
    if (tm.tm_hour != 23 || tm.tm_min != 59) {
        EXPECT_EQ(local.wDay, tm.tm_mday);
    }

    FILETIME ft{};
    GetSystemTimeAsFileTime(&ft);
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wYear, utc.wYear);
}

TEST(TimeTest, PerformanceCounter)
{
    LARGE_INTEGER f{}, a{}, b{};
    ASSERT_TRUE(QueryPerformanceFrequency(&f));
    EXPECT_EQ(f.QuadPart, 1000000000LL);
    ASSERT_TRUE(QueryPerformanceCounter(&a));
    Sleep(0);
    Sleep(1);
    ASSERT_TRUE(QueryPerformanceCounter(&b));
    EXPECT_GT(b.QuadPart, a.QuadPart);
}

}  // namespace
