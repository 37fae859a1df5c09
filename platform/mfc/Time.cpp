// CTime and CTimeSpan over the C library's local time.
#include "mfc/Time.h"

#include <ctime>

// Turns calendar fields and day counts into whole seconds, and seconds back into local or UTC
// fields or formatted text. A span is a plain sum: 1 day, 2 hours, 3 minutes and 4 seconds give
// 93784, with the days widened to 64 bits before the multiplication. Times are kept in m_time as a
// time_t count, and reads convert that count again, so nothing broken down is cached.
CTimeSpan::CTimeSpan(LONG days, int hours, int minutes, int seconds)
    : m_span(((static_cast<__time64_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds)
{
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    // An all-zero SYSTEMTIME, which reaches here through the delegating constructor, also stops at
    // this test, before mktime.
    if (nYear < 1900)
        return;
    struct tm parts {};
    // struct tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2. mktime
    // carries fields out of range: 32 January becomes 1 February.
    parts.tm_year = nYear - 1900;
    parts.tm_mon = nMonth - 1;
    parts.tm_mday = nDay;
    parts.tm_hour = nHour;
    parts.tm_min = nMin;
    parts.tm_sec = nSec;
    // A negative nDST lets mktime work out whether daylight time applies.
    parts.tm_isdst = nDST < 0 ? -1 : (nDST > 0 ? 1 : 0);
    const time_t t = mktime(&parts);
    m_time = t == static_cast<time_t>(-1) ? 0 : static_cast<__time64_t>(t);
}

CTime::CTime(const SYSTEMTIME &st, int nDST)
    : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST)
{
}

CTime CTime::GetCurrentTime() { return CTime(static_cast<__time64_t>(std::time(nullptr))); }

struct tm *CTime::GetLocalTm(struct tm *ptm) const
{
    if (!ptm)
        return nullptr;
    const time_t t = static_cast<time_t>(m_time);
    return localtime_r(&t, ptm);
}

struct tm *CTime::GetGmtTm(struct tm *ptm) const
{
    if (!ptm)
        return nullptr;
    const time_t t = static_cast<time_t>(m_time);
    return gmtime_r(&t, ptm);
}

namespace {

// Converts into the caller's own copy, not the C library's shared buffer. A caller reading several
// fields repeats the conversion for each one.
struct tm LocalParts(__time64_t time)
{
    struct tm parts {};
    const time_t t = static_cast<time_t>(time);
    localtime_r(&t, &parts);
    return parts;
}

}  // namespace

int CTime::GetYear() const { return LocalParts(m_time).tm_year + 1900; }
int CTime::GetMonth() const { return LocalParts(m_time).tm_mon + 1; }
int CTime::GetDay() const { return LocalParts(m_time).tm_mday; }
int CTime::GetHour() const { return LocalParts(m_time).tm_hour; }
int CTime::GetMinute() const { return LocalParts(m_time).tm_min; }
int CTime::GetSecond() const { return LocalParts(m_time).tm_sec; }
// Sunday is 1 here, but 0 in GetAsSystemTime's wDayOfWeek.
int CTime::GetDayOfWeek() const { return LocalParts(m_time).tm_wday + 1; }

BOOL CTime::GetAsSystemTime(SYSTEMTIME &st) const
{
    struct tm parts {};
    if (!GetLocalTm(&parts))
        return FALSE;
    // Cleared only after the conversion succeeds, so a FALSE return leaves st untouched;
    // wMilliseconds stays 0.
    st = SYSTEMTIME{};
    st.wYear = static_cast<WORD>(parts.tm_year + 1900);
    st.wMonth = static_cast<WORD>(parts.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    st.wDay = static_cast<WORD>(parts.tm_mday);
    st.wHour = static_cast<WORD>(parts.tm_hour);
    st.wMinute = static_cast<WORD>(parts.tm_min);
    st.wSecond = static_cast<WORD>(parts.tm_sec);
    return TRUE;
}

CString CTime::Format(LPCTSTR pszFormat) const
{
    struct tm parts {};
    if (!pszFormat || !*pszFormat || !GetLocalTm(&parts))
        return CString();
    char out[512];
    // strftime returns 0 when the text and its terminator do not fit in 512 bytes, which yields an
    // empty string.
    const size_t n = strftime(out, sizeof out, pszFormat, &parts);
    return CString(out, static_cast<int>(n));
}
