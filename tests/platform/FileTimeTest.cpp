// FILETIME conversions: calendar times both ways (before 1970 too, with
// milliseconds), and the shift between UTC and the local time zone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "win32/Error.h"
#include "win32/File.h"

namespace {

// Converts times between FILETIME, SYSTEMTIME and local time and compares the results as plain
// 64-bit counts. A FILETIME counts 100 ns ticks from 1601 in two 32-bit halves, so one helper
// splits a number into the halves and the other joins them again. The calendar test uses both to
// check a table in each direction. The time zone test needs its fixture, which changes the zone of
// the whole process and puts it back afterwards.
FILETIME Of(unsigned long long value)
{
    return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

unsigned long long ValueOf(const FILETIME &ft)
{
    return (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// Runs the test body in a fixed time zone eight hours east of UTC.
class FileTimeZoneTest : public ::testing::Test {
protected:
    // POSIX writes the offset as hours to add to local time to reach UTC, so "CST-8" lies east of
    // Greenwich. tzset makes the C library take up the new value.
    void SetUp() override
    {
        if (const char *tz = std::getenv("TZ"))
            m_saved = tz;
        ::setenv("TZ", "CST-8", 1);
        ::tzset();
    }
    void TearDown() override
    {
        if (m_saved)
            ::setenv("TZ", m_saved->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Empty when TZ was not set at all, which differs from TZ set to an empty string; TearDown
    // unsets the variable only in the first case.
    std::optional<std::string> m_saved;
};

// 3600 seconds of 10,000,000 ticks each.
constexpr unsigned long long kHour = 36000000000ULL;

}  // namespace

TEST(FileTimeTest, CalendarTimesConvertBothWays)
{
    struct Case {
        SYSTEMTIME time;  // wDayOfWeek as FileTimeToSystemTime gives it
        unsigned long long value;
    };
    // One millisecond is 10,000 ticks: the 1969 row, a millisecond before 1970, is
    // 116444736000000000 - 10000. The first row is the start of the count, hence 0.
    const Case cases[] = {
        {{1601, 1, 1, 1, 0, 0, 0, 0}, 0ULL},
        {{1900, 2, 3, 28, 12, 0, 0, 1}, 94405392000010000ULL},
        {{1969, 12, 3, 31, 23, 59, 59, 999}, 116444735999990000ULL},
        {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ULL},
        {{2020, 5, 0, 17, 13, 45, 30, 250}, 132341967302500000ULL},
    };
    for (const Case &c : cases) {
        FILETIME ft;
        ASSERT_TRUE(SystemTimeToFileTime(&c.time, &ft)) << c.value;
        EXPECT_EQ(ValueOf(ft), c.value);
        SYSTEMTIME back;
        // A part of a millisecond past the time is dropped.
        const FILETIME later = Of(c.value + 9999);
        ASSERT_TRUE(FileTimeToSystemTime(&later, &back)) << c.value;
        EXPECT_EQ(back.wYear, c.time.wYear) << c.value;
        EXPECT_EQ(back.wMonth, c.time.wMonth) << c.value;
        EXPECT_EQ(back.wDayOfWeek, c.time.wDayOfWeek) << c.value;
        EXPECT_EQ(back.wDay, c.time.wDay) << c.value;
        EXPECT_EQ(back.wHour, c.time.wHour) << c.value;
        EXPECT_EQ(back.wMinute, c.time.wMinute) << c.value;
        EXPECT_EQ(back.wSecond, c.time.wSecond) << c.value;
        EXPECT_EQ(back.wMilliseconds, c.time.wMilliseconds) << c.value;
    }
}

TEST_F(FileTimeZoneTest, LocalTimeIsShiftedByTheZone)
{
    // The last 123 ticks are less than a millisecond. They must survive the shift both ways, so
    // the test compares exact values.
    const unsigned long long utcValue = 132341967302500123ULL;  // 2020-05-17 13:45:30.2500123 UTC
    const FILETIME utc = Of(utcValue);
    FILETIME local;
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    EXPECT_EQ(ValueOf(local), utcValue + 8 * kHour);
    FILETIME back;
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
    EXPECT_EQ(ValueOf(back), utcValue);
}

TEST(FileTimeTest, ConversionsRefuseMissingTimes)
{
    // A valid time, so that in each call below just one argument is at fault. The last error is
    // reset before each call, or the code left by the call before would satisfy the check.
    FILETIME ft = Of(116444736000000000ULL);
    SYSTEMTIME st{};
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(FileTimeToLocalFileTime(nullptr, &ft));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(LocalFileTimeToFileTime(&ft, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(FileTimeToSystemTime(&ft, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(SystemTimeToFileTime(&st, &ft));  // month 0
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}
