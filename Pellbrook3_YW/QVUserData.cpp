/*
 * Turns one reply line into a user record or refuses it whole. Read checks the plain name behind
 * the first "$", decodes the part before it, splits that into fields, and then checks the number,
 * field B and the ticket's age. ReadTicketTime and LocalNow supply the two times that are
 * compared, so they must count in the same seconds.
 */
#include "QVUserData.h"

#include <vector>

#include "ReplyDecoder.h"
#include "mfc/OleDateTime.h"
#include "mfc/Time.h"
#include "platform/Dbcs.h"

namespace {

// Splits at every "$" (a byte that no trail byte of a GBK character can be).
std::vector<std::string> SplitFields(const std::string &text)
{
    // Empty fields are kept: "a$$b" gives "a", "" and "b". An empty text gives one empty field, so
    // a caller may read fields[0] unchecked.
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find('$', from);
        if (at == std::string::npos) {
            fields.push_back(text.substr(from));
            return fields;
        }
        fields.push_back(text.substr(from, at - from));
        from = at + 1;
    }
}

// A user number: 1 to 5 decimal digits of at most 65535.
bool ReadPortalNumber(const std::string &text, WORD &number)
{
    // Five digits reach 99999 at most, so the sum below cannot overflow before it is compared with
    // 65535. Leading zeros count as digits: "00012" is 12, "000012" is refused.
    if (text.empty() || text.size() > 5)
        return false;
    unsigned long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    if (value > 0xFFFF)
        return false;
    number = static_cast<WORD>(value);
    return true;
}

// The text up to the first NUL: a decoded field may hold any byte.
CString FieldText(const std::string &field) { return CString(field.c_str()); }

}  // namespace

bool QVUserData::Read(std::string_view line, const ReplyDecoder &decoder, const char *key, long long now, WORD &portal)
{
    const std::size_t dollar = line.find('$');
    if (dollar == std::string_view::npos || dollar < MIN_SCRAMBLED)
        return false;
    const std::string_view name = line.substr(dollar + 1);
    if (name.empty() || name.size() > MAX_NAME || !platform::IsWellFormedGbk(name) ||
        name.find('\0') != std::string_view::npos)
        return false;

    const std::vector<std::string> fields = SplitFields(decoder.Decode(line.substr(0, dollar), key));
    WORD number = 0;
    if (!ReadPortalNumber(fields[0], number))
        return false;
    // The length is taken up to the first NUL, so a field B of one character, a NUL and more text
    // is refused too.
    if (fields.size() < 2 || FieldText(fields[1]).GetLength() < 2)
        return false;
    // Field 4 on is the date (it may hold a "$" of its own).
    std::string date;
    for (std::size_t i = 4; i < fields.size(); ++i)
        date += (i > 4 ? "$" : "") + fields[i];
    long long seconds = 0;
    // A ticket from the future gives a negative age and passes, as does one of exactly 7200
    // seconds.
    if (!ReadTicketTime(date, seconds) || now - seconds > kFreshSeconds)
        return false;

    // Members and `portal` are written only after the last check, which keeps a refused reply from
    // leaving a half-filled record.
    fieldB = FieldText(fields[1]);
    password = fields.size() > 2 ? FieldText(fields[2]) : CString();
    fieldD = fields.size() > 3 ? FieldText(fields[3]) : CString();
    this->name = CString(std::string(name));
    time = seconds;
    portal = number;
    return true;
}

bool QVUserData::ReadTicketTime(const std::string &text, long long &seconds)
{
    COleDateTime date;
    __time64_t value = 0;
    if (!date.ParseDateTime(text.c_str(), 0, LANG_USER_DEFAULT) || date.GetStatus() != COleDateTime::valid ||
        !date.GetAsTime(value))
        return false;
    seconds = static_cast<long long>(value);
    return true;
}

long long QVUserData::LocalNow() { return static_cast<long long>(CTime::GetCurrentTime().GetTime()); }
