// Local dates and times: the forms ParseDateTime reads and refuses, the
// OLE date value, and seconds since 1970 through CTime.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "mfc/OleDateTime.h"
#include "mfc/Time.h"

namespace {

TEST(DateTimeTest, ParseDateTimeReadsTheServersAndTheLocalForms)
{
    // Accepted rows show that both date separators work, that spaces may lead and that seconds may
    // be missing. Refused rows include mixed separators, a T between date and time, an hour
    // without minutes, trailing text and a year that is not four digits long.
    const struct {
        const char *text;
        DWORD flags;
        bool ok;
        // Expected fields, read only for accepted rows. A time without a date gets 1899-12-30, the
        // day whose value is zero.
        int y, mo, d, h, mi, s;
    } cases[] = {
        {"2026-12-19 20:31:05", 0, true, 2026, 12, 19, 20, 31, 5},
        {"2026/12/19 20:31:05", 0, true, 2026, 12, 19, 20, 31, 5},
        {"  2026-1-5   8:03 ", 0, true, 2026, 1, 5, 8, 3, 0},
        {"2026-12-19", 0, true, 2026, 12, 19, 0, 0, 0},
        {"20:31:05", 0, true, 1899, 12, 30, 20, 31, 5},
        {"2024-02-29 23:59:59", 0, true, 2024, 2, 29, 23, 59, 59},
        {"2026-12-19 20:31:05", VAR_DATEVALUEONLY, true, 2026, 12, 19, 0, 0, 0},
        {"2026-12-19 20:31:05", VAR_TIMEVALUEONLY, true, 1899, 12, 30, 20, 31, 5},
        {"2026-02-29 00:00:00", 0, false, 0, 0, 0, 0, 0, 0},
        {"2026-13-01", 0, false, 0, 0, 0, 0, 0, 0},
        {"2026-00-10", 0, false, 0, 0, 0, 0, 0, 0},
        {"2026-12-32", 0, false, 0, 0, 0, 0, 0, 0},
        {"2026-12-19 24:00:00", 0, false, 0, 0, 0, 0, 0, 0},
        {"2026-12-19 20:60", 0, false, 0, 0, 0, 0, 0, 0},
        {"2026-12-19 20:31:60", 0, false, 0, 0, 0, 0, 0, 0},
        {"2026-12/19 20:31:05", 0, false, 0, 0, 0, 0, 0, 0},
        {"2026-12-19T20:31:05", 0, false, 0, 0, 0, 0, 0, 0},
        {"2026-12-19 20:31:05 x", 0, false, 0, 0, 0, 0, 0, 0},
        {"2026-12-19 20", 0, false, 0, 0, 0, 0, 0, 0},
        {"99-1-1", 0, false, 0, 0, 0, 0, 0, 0},
        {"20261-1-1", 0, false, 0, 0, 0, 0, 0, 0},
        {"", 0, false, 0, 0, 0, 0, 0, 0},
        {"later", 0, false, 0, 0, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        // Starts from a valid date that no row contains, so a refused text can be shown to leave
        // the stored value alone.
        COleDateTime t(2001, 2, 3, 4, 5, 6);
        const DATE before = t.m_dt;
        EXPECT_EQ(t.ParseDateTime(c.text, c.flags), c.ok ? TRUE : FALSE) << c.text;
        if (!c.ok) {
            // A refusal changes the status but not m_dt. Callers must look at the status, since
            // the old number is still there.
            EXPECT_EQ(t.GetStatus(), COleDateTime::invalid) << c.text;
            EXPECT_EQ(t.m_dt, before) << c.text;
            // The getters return the error value while the status is invalid, even though m_dt
            // still holds a usable date.
            EXPECT_EQ(t.GetYear(), AFX_OLE_DATETIME_ERROR) << c.text;
            continue;
        }
        EXPECT_EQ(t.GetStatus(), COleDateTime::valid) << c.text;
        EXPECT_EQ(t.GetYear(), c.y) << c.text;
        EXPECT_EQ(t.GetMonth(), c.mo) << c.text;
        EXPECT_EQ(t.GetDay(), c.d) << c.text;
        EXPECT_EQ(t.GetHour(), c.h) << c.text;
        EXPECT_EQ(t.GetMinute(), c.mi) << c.text;
        EXPECT_EQ(t.GetSecond(), c.s) << c.text;
    }
}

TEST(DateTimeTest, TheDateValueCountsDaysFromTheEndOf1899)
{
    // The whole part counts days and the fraction is the time of day, added forward even for
    // negative values: -1.25 is one day before the start, at 6 in the morning, not 30 hours before
    // it.
    const struct {
        const char *text;
        DATE value;
        // Sunday is 1, so Saturday is 7.
        int dayOfWeek;
    } cases[] = {
        {"1899-12-30 00:00:00", 0.0, 7},
        {"1900-01-01 12:00:00", 2.5, 2},
        {"1899-12-29 06:00:00", -1.25, 6},
        {"2026-12-19 00:00:00", 46375.0, 7},
    };
    for (const auto &c : cases) {
        COleDateTime t;
        ASSERT_TRUE(t.ParseDateTime(c.text)) << c.text;
        EXPECT_DOUBLE_EQ(t.m_dt, c.value) << c.text;
        EXPECT_EQ(t.GetDayOfWeek(), c.dayOfWeek) << c.text;
        // The default format writes midnight out as 00:00:00, so each text comes back exactly as
        // it was read.
        EXPECT_EQ(std::string(t.Format()), c.text);
    }
}

TEST(DateTimeTest, LocalTimesBecomeSecondsAndBack)
{
    COleDateTime parsed;
    ASSERT_TRUE(parsed.ParseDateTime("2026-12-19 20:31:05"));
    __time64_t seconds = 0;
    // The fields are taken as local time, as the CTime constructor takes them, so both must give
    // the same second in whichever time zone the test runs.
    ASSERT_TRUE(parsed.GetAsTime(seconds));
    const CTime built(2026, 12, 19, 20, 31, 5);
    EXPECT_EQ(seconds, built.GetTime());
    std::tm local{};
    const time_t raw = static_cast<time_t>(seconds);
    // The C library converts back independently. An error shared by the two classes would show up
    // here as a wrong hour or day.
    localtime_r(&raw, &local);
    EXPECT_EQ(local.tm_hour, 20);
    EXPECT_EQ(local.tm_mday, 19);
    EXPECT_EQ(built.GetYear(), 2026);
    EXPECT_EQ(built.GetMonth(), 12);
    EXPECT_EQ(built.GetDay(), 19);
    EXPECT_EQ(built.GetHour(), 20);
    EXPECT_EQ(built.GetMinute(), 31);
    EXPECT_EQ(built.GetSecond(), 5);
    EXPECT_EQ(built.GetDayOfWeek(), 7);
    EXPECT_EQ(std::string(built.Format("%Y/%m/%d %H:%M:%S")), "2026/12/19 20:31:05");

    // Two hours before now, written as a server writes it, is 7200 s old.
    const CTime now = CTime::GetCurrentTime();
    // The arguments are days, hours, minutes and seconds: two hours are 2 * 3600 = 7200 seconds.
    const CTime earlier = now - CTimeSpan(0, 2, 0, 0);
    COleDateTime ticket;
    // The text carries whole seconds, which is all a CTime holds, so nothing is lost on the way
    // through it.
    ASSERT_TRUE(ticket.ParseDateTime(earlier.Format("%Y-%m-%d %H:%M:%S")));
    ASSERT_TRUE(ticket.GetAsTime(seconds));
    EXPECT_EQ((now - CTime(seconds)).GetTotalSeconds(), 7200);
    // Building from seconds converts to local time, so the text matches that of the CTime.
    EXPECT_EQ(COleDateTime(now.GetTime()).Format(), now.Format("%Y-%m-%d %H:%M:%S"));

    COleDateTime invalid;
    // The result is ignored on purpose: the failed parse is what makes the object invalid.
    invalid.ParseDateTime("not a date");
    // An invalid value refuses both conversions, so callers have to test the result before using
    // the output.
    EXPECT_FALSE(invalid.GetAsTime(seconds));
    SYSTEMTIME st{};
    EXPECT_FALSE(invalid.GetAsSystemTime(st));
}

}  // namespace
