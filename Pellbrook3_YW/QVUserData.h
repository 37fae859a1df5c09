// QVUserData: what the partner portal's login reply gives the hall, and the
// rules that read it. The reply's first line is a scrambled part, "$" and the
// user name in plain text; the scrambled part decodes to "$"-separated
// fields: the portal's user number, field B, the (one-time) password, field
// D and the date and time the ticket was made (local time).
#pragma once

#include <string>
#include <string_view>

#include "mfc/CString.h"
#include "win32/WinTypes.h"

class ReplyDecoder;

struct QVUserData {
    // The scrambled part comes first and is at least this long.
    enum { MIN_SCRAMBLED = 20, MAX_NAME = 32 };
    // A ticket older than this (seconds) is refused; one from the future is not.
    static constexpr long long kFreshSeconds = 2 * 60 * 60;

    CString fieldB;
    CString password;
    CString name;
    long long time = 0;  // the ticket's date: seconds since 1970 of that local time
    CString fieldD;

    // Reads `line` at the time `now` (seconds since 1970, as LocalNow). True with every field filled and the user number in
    // `portal`; false, with `*this` and `portal` as they were, for a reply
    // that the hall must not log in with: no "$" at position 20 or later, a
    // user name that is empty, longer than 32 bytes or not well-formed GBK, a
    // user number that is not a decimal of 16 bits, a field B shorter than 2
    // bytes, or a date that cannot be read or is more than 2 hours old.
    bool Read(std::string_view line, const ReplyDecoder &decoder, const char *key, long long now, WORD &portal);

    // The ticket's local date and time ("2026-12-19 20:31:05" and the other
    // forms of the system's date parser) as seconds since 1970; false when
    // the text is no date.
    static bool ReadTicketTime(const std::string &text, long long &seconds);
    // The current time in the same seconds.
    static long long LocalNow();
};
