// COleDateTime: a local calendar date and time (no time zone), with a status
// that says whether it holds one. Its value is the OLE date: days since
// 30 December 1899 with the time as the fraction.
//
// ParseDateTime reads the forms a server and the local (Chinese) format
// write, with one or two digits where the number is small:
//     "2026-12-19 20:31:05"   "2026/12/19 20:31:05"   "2026-12-19 20:31"
//     "2026-12-19"            "20:31:05"              "20:31"
// A date alone is at midnight; a time alone is on 30 December 1899 (the
// date value 0). Leading and trailing blanks are allowed, nothing else:
// anything more, or a part out of range (month 13, 30 February, hour 24,
// a year before 100 or after 9999), leaves the value as it was and sets the
// status invalid.
#pragma once

#include "mfc/CString.h"
#include "mfc/Time.h"

using DATE = double;

// ParseDateTime flags and locales.
#define VAR_TIMEVALUEONLY 0x00000001u
#define VAR_DATEVALUEONLY 0x00000002u
#ifndef LANG_USER_DEFAULT
#define LANG_USER_DEFAULT 0x0400u
#endif
#ifndef LOCALE_USER_DEFAULT
#define LOCALE_USER_DEFAULT 0x0400u
#endif

class COleDateTimeSpan {
public:
    COleDateTimeSpan() = default;
    explicit COleDateTimeSpan(double days) : m_span(days) {}
    COleDateTimeSpan(LONG days, int hours, int minutes, int seconds);

    double GetTotalDays() const { return m_span; }
    double GetTotalHours() const { return m_span * 24; }
    double GetTotalMinutes() const { return m_span * 24 * 60; }
    // Whole seconds, rounded to the nearest.
    LONGLONG GetTotalSecondsRounded() const;
    double GetTotalSeconds() const { return m_span * 86400; }

private:
    double m_span = 0;
};

class COleDateTime {
public:
    enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

    // The date value 0, valid.
    COleDateTime() = default;
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    explicit COleDateTime(DATE dtSrc) : m_dt(dtSrc) {}
    // Seconds since 1970 shown in local time.
    explicit COleDateTime(__time64_t timeSrc);
    explicit COleDateTime(const SYSTEMTIME &st);

    static COleDateTime GetCurrentTime();

    // See above; `lcid` is taken as the user's default either way.
    BOOL ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags = 0, DWORD lcid = LANG_USER_DEFAULT);

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }

    // The parts; -1 (AFX_OLE_DATETIME_ERROR) unless the status is valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 (Sunday) - 7
    int GetDayOfYear() const;  // 1 - 366

    // 0 and valid, or 1 and invalid for a part out of range.
    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    int SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }
    int SetTime(int nHour, int nMin, int nSec) { return SetDateTime(1899, 12, 30, nHour, nMin, nSec); }

    BOOL GetAsSystemTime(SYSTEMTIME &st) const;
    // Seconds since 1970 of this local date and time; FALSE unless valid
    // and within what the system's clock can show.
    BOOL GetAsTime(__time64_t &time) const;
    // strftime's conversions; empty unless valid.
    CString Format(LPCTSTR pFormat) const;
    // "%Y-%m-%d %H:%M:%S".
    CString Format() const;

    operator DATE() const { return m_dt; }

    COleDateTimeSpan operator-(const COleDateTime &other) const { return COleDateTimeSpan(m_dt - other.m_dt); }
    bool operator==(const COleDateTime &other) const { return m_status == other.m_status && m_dt == other.m_dt; }
    bool operator!=(const COleDateTime &other) const { return !(*this == other); }
    bool operator<(const COleDateTime &other) const { return m_dt < other.m_dt; }
    bool operator>(const COleDateTime &other) const { return m_dt > other.m_dt; }

    DATE m_dt = 0;
    DateTimeStatus m_status = valid;
};

#define AFX_OLE_DATETIME_ERROR (-1)
