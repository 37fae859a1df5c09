// COleDateTime: a local calendar date and time as an OLE date value.
#include "mfc/OleDateTime.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date.
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // Years are counted from 1 March, which puts the leap day last; January and February therefore
    // belong to the year before.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 to round down and keep
    // the year within the era in 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March. March gives 0 for its first day; 1 January has month index 10 and gives
    // (153 * 10 + 2) / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 moves the origin from 1 March of year 0 to 1970. For
    // 1970-01-01, era 4 and day 135080 within it give 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DaysFromCivil, using the same eras and years that begin in March.
void CivilFromDays(long long z, int &y, int &m, int &d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days passed so far, so that the division by 365 gives the right year even
    // on the last day of a leap year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Month indexes 0 to 9 are March to December; 10 and 11 are January and February, which fall
    // in the next calendar year, hence the added year below.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

// The OLE date's day 0, 30 December 1899, from 1970-01-01.
const long long kEpochDays = DaysFromCivil(1899, 12, 30);

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

bool InRange(int y, int mo, int d, int h, int mi, int s)
{
    // The month must be tested before the day, because DaysInMonth uses it as an array index.
    return y >= 100 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= DaysInMonth(y, mo) && h >= 0 && h <= 23 &&
           mi >= 0 && mi <= 59 && s >= 0 && s <= 59;
}

// Expects parts that InRange has accepted. 29 December 1899, 06:00 is day -1 with a fraction of
// 0.25 and becomes -1.25, not -0.75.
DATE Encode(int y, int mo, int d, int h, int mi, int s)
{
    const long long days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) - kEpochDays;
    const double fraction = (h * 3600 + mi * 60 + s) / 86400.0;
    // Before day 0 the days count down while the time of day still counts up.
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

struct Parts {
    int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
};

bool Decode(DATE dt, Parts &p)
{
    // Refuses NaN and infinities and bounds the value so that the conversion to an integer is
    // defined. The limit lies a little beyond the end of year 9999.
    if (!std::isfinite(dt) || std::fabs(dt) > 3e6)
        return false;
    long long days = static_cast<long long>(std::trunc(dt));
    // The time of day is the size of the fraction whatever the sign: -1.25 gives day -1 and 21600
    // seconds, 06:00. Rounding absorbs the binary error of the fraction, which truncation would
    // turn into a second too few.
    long long seconds = std::llround(std::fabs(dt - static_cast<double>(days)) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        days += dt >= 0 ? 1 : -1;
    }
    CivilFromDays(days + kEpochDays, p.year, p.month, p.day);
    p.hour = static_cast<int>(seconds / 3600);
    p.minute = static_cast<int>(seconds / 60 % 60);
    p.second = static_cast<int>(seconds % 60);
    // 1970-01-01 was a Thursday (day 5 counting Sunday as 1).
    const long long civil = days + kEpochDays;
    // The remainder is negative for days before 1970, so 7 is added before the weekday offset. Day
    // -1 gives (-1 + 7 + 4) % 7 + 1 = 4, a Wednesday.
    p.dayOfWeek = static_cast<int>(((civil % 7 + 7 + 4) % 7) + 1);
    p.dayOfYear = static_cast<int>(civil - DaysFromCivil(p.year, 1, 1) + 1);
    return true;
}

// The parts as the C library's local time, daylight saving time left for
// the library to find.
struct tm TmOf(const Parts &p)
{
    struct tm parts {};
    // The C library counts years from 1900 and months, weekdays and days of the year from 0, while
    // Parts holds the calendar year and counts the others from 1.
    parts.tm_year = p.year - 1900;
    parts.tm_mon = p.month - 1;
    parts.tm_mday = p.day;
    parts.tm_hour = p.hour;
    parts.tm_min = p.minute;
    parts.tm_sec = p.second;
    parts.tm_wday = p.dayOfWeek - 1;
    parts.tm_yday = p.dayOfYear - 1;
    parts.tm_isdst = -1;
    return parts;
}

// Reads 1 to `most` digits at `at`.
bool Number(const std::string &s, size_t &at, int most, int &value)
{
    // Stops at the digit limit and leaves the rest to the caller: with a limit of 2, "123" yields
    // 12 and stays on the 3. With no digit at all the position does not move.
    size_t n = 0;
    value = 0;
    while (at < s.size() && n < static_cast<size_t>(most) && std::isdigit(static_cast<unsigned char>(s[at]))) {
        value = value * 10 + (s[at] - '0');
        ++at;
        ++n;
    }
    return n > 0;
}

bool ParseDate(const std::string &s, size_t &at, int &year, int &month, int &day)
{
    // Each failure puts the position back, so the caller can try the same text as a time. In
    // "12:30" the 12 is read as a year, the colon is refused, and ParseTime starts again at the 1.
    const size_t start = at;
    int y = 0, mo = 0, d = 0;
    if (!Number(s, at, 4, y) || at >= s.size() || (s[at] != '-' && s[at] != '/')) {
        at = start;
        return false;
    }
    // The second separator must match the first: "2024-05-06" and "2024/05/06" pass, "2024-05/06"
    // does not.
    const char sep = s[at++];
    if (!Number(s, at, 2, mo) || at >= s.size() || s[at] != sep) {
        at = start;
        return false;
    }
    ++at;
    if (!Number(s, at, 2, d)) {
        at = start;
        return false;
    }
    // Results are stored only once the whole date has been read, so the caller's defaults survive
    // a failure.
    year = y;
    month = mo;
    day = d;
    return true;
}

// Unlike ParseDate, a failure leaves the position and perhaps some results changed; ParseDateTime
// rejects the text in that case.
bool ParseTime(const std::string &s, size_t &at, int &h, int &mi, int &sec)
{
    if (!Number(s, at, 2, h) || at >= s.size() || s[at] != ':')
        return false;
    ++at;
    // A third minute digit is refused here, since seconds are optional and "12:345" must not pass
    // as 12:34.
    if (!Number(s, at, 2, mi) || (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))))
        return false;
    sec = 0;
    if (at < s.size() && s[at] == ':') {
        ++at;
        if (!Number(s, at, 2, sec))
            return false;
    }
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// The span is a count of days: 1 day and 12 hours give 1.5. The floating-point factors keep large
// hour and minute counts from overflowing an int.
COleDateTimeSpan::COleDateTimeSpan(LONG days, int hours, int minutes, int seconds)
    : m_span(days + (hours * 3600.0 + minutes * 60.0 + seconds) / 86400.0)
{
}

LONGLONG COleDateTimeSpan::GetTotalSecondsRounded() const { return std::llround(m_span * 86400.0); }

COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

COleDateTime::COleDateTime(__time64_t timeSrc)
{
    struct tm parts {};
    const time_t t = static_cast<time_t>(timeSrc);
    if (!localtime_r(&t, &parts)) {
        m_status = invalid;
        return;
    }
    SetDateTime(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
}

COleDateTime::COleDateTime(const SYSTEMTIME &st)
{
    SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

COleDateTime COleDateTime::GetCurrentTime() { return COleDateTime(static_cast<__time64_t>(std::time(nullptr))); }

BOOL COleDateTime::ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags, DWORD)
{
    std::string s = lpszDate ? lpszDate : "";
    size_t first = 0;
    while (first < s.size() && IsBlank(s[first]))
        ++first;
    size_t last = s.size();
    while (last > first && IsBlank(s[last - 1]))
        --last;
    s = s.substr(first, last - first);

    // The defaults are the OLE day 0 at midnight, so a time alone becomes a pure fraction: "06:00"
    // gives 0.25.
    int y = 1899, mo = 12, d = 30, h = 0, mi = 0, sec = 0;
    size_t at = 0;
    const bool haveDate = ParseDate(s, at, y, mo, d);
    bool haveTime = false;
    if (haveDate) {
        if (at < s.size()) {
            // Setting the position past the end marks the text as bad, because the check below
            // accepts only a position exactly at the end. It catches "2024-05-06x" here and an
            // unreadable time after the blanks further down.
            if (!IsBlank(s[at]))
                at = s.size() + 1;
            while (at < s.size() && IsBlank(s[at]))
                ++at;
            haveTime = at < s.size() && ParseTime(s, at, h, mi, sec);
            if (!haveTime)
                at = s.size() + 1;
        }
    } else {
        haveTime = ParseTime(s, at, h, mi, sec);
    }
    if ((!haveDate && !haveTime) || at != s.size()) {
        m_status = invalid;
        return FALSE;
    }
    // Dropped parts are reset before the range check, so a date that is ignored cannot make the
    // result invalid.
    if (dwFlags & VAR_TIMEVALUEONLY) {
        y = 1899;
        mo = 12;
        d = 30;
    }
    if (dwFlags & VAR_DATEVALUEONLY)
        h = mi = sec = 0;
    if (!InRange(y, mo, d, h, mi, sec)) {
        m_status = invalid;
        return FALSE;
    }
    m_dt = Encode(y, mo, d, h, mi, sec);
    m_status = valid;
    return TRUE;
}

// Returns 0 for success and 1 for parts out of range, in which case the value is also set to 0.
int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    if (!InRange(nYear, nMonth, nDay, nHour, nMin, nSec)) {
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    m_dt = Encode(nYear, nMonth, nDay, nHour, nMin, nSec);
    m_status = valid;
    return 0;
}

// Defines one getter per part. Each call decodes the stored value afresh and gives the error value
// if the status is not valid or the value cannot be decoded.
#define HALL_OLE_PART(name, field)                 \
    int COleDateTime::name() const                 \
    {                                              \
        Parts p{};                                 \
        if (m_status != valid || !Decode(m_dt, p)) \
            return AFX_OLE_DATETIME_ERROR;         \
        return p.field;                            \
    }
HALL_OLE_PART(GetYear, year)
HALL_OLE_PART(GetMonth, month)
HALL_OLE_PART(GetDay, day)
HALL_OLE_PART(GetHour, hour)
HALL_OLE_PART(GetMinute, minute)
HALL_OLE_PART(GetSecond, second)
HALL_OLE_PART(GetDayOfWeek, dayOfWeek)
HALL_OLE_PART(GetDayOfYear, dayOfYear)
#undef HALL_OLE_PART

BOOL COleDateTime::GetAsSystemTime(SYSTEMTIME &st) const
{
    Parts p{};
    if (m_status != valid || !Decode(m_dt, p))
        return FALSE;
    // Clears the milliseconds too, which the decoded parts do not carry. On failure the caller's
    // structure has not been touched.
    st = SYSTEMTIME{};
    st.wYear = static_cast<WORD>(p.year);
    st.wMonth = static_cast<WORD>(p.month);
    st.wDayOfWeek = static_cast<WORD>(p.dayOfWeek - 1);
    st.wDay = static_cast<WORD>(p.day);
    st.wHour = static_cast<WORD>(p.hour);
    st.wMinute = static_cast<WORD>(p.minute);
    st.wSecond = static_cast<WORD>(p.second);
    return TRUE;
}

BOOL COleDateTime::GetAsTime(__time64_t &time) const
{
    Parts p{};
    if (m_status != valid || !Decode(m_dt, p))
        return FALSE;
    // mktime passes over the day of the week and of the year.
    struct tm parts = TmOf(p);
    const time_t t = mktime(&parts);
    // The value -1 is both mktime's error and the second before 1970 began in UTC, so it is
    // accepted when the date is 31 December 1969.
    if (t == static_cast<time_t>(-1) && !(p.year == 1969 && p.month == 12 && p.day == 31))
        return FALSE;
    time = static_cast<__time64_t>(t);
    return TRUE;
}

CString COleDateTime::Format(LPCTSTR pFormat) const
{
    Parts p{};
    if (!pFormat || !*pFormat || m_status != valid || !Decode(m_dt, p))
        return CString();
    const struct tm parts = TmOf(p);
    char out[512];
    // A result that does not fit the buffer makes strftime return 0, and the string comes back
    // empty.
    const size_t n = strftime(out, sizeof out, pFormat, &parts);
    return CString(out, static_cast<int>(n));
}

CString COleDateTime::Format() const { return Format("%Y-%m-%d %H:%M:%S"); }
