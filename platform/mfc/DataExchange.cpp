/*
 * Moves values between dialog controls and variables, in the direction set by m_bSaveAndValidate:
 * true reads and checks the controls, false fills them. Each DDX function prepares its control
 * first, which records it in the CDataExchange as the last one used. A failure throws
 * CUserException, so the exchanges after it don't run and variables already read keep their new
 * values. DDV checks act on that last control, so each must directly follow the DDX call for the
 * same control.
 */
#include "mfc/DataExchange.h"

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mfc/Afx.h"

CDataExchange::CDataExchange(CWnd *pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND control = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), nIDC) : nullptr;
    if (!control) {
        AfxTrace("DDX: no control with id %d\n", nIDC);
        // Forgets the earlier control, so that a later Fail can't put the focus on the wrong one.
        m_hWndLastControl = nullptr;
        throw CUserException();
    }
    m_hWndLastControl = control;
    m_idLastControl = static_cast<UINT>(nIDC);
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND control = PrepareCtrl(nIDC);
    // Must come after PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return control;
}

// Throws in both directions, but moves the focus only when saving, so the user lands on the field
// to correct.
void CDataExchange::Fail()
{
    // The window may have gone since it was recorded, for instance while a message box was open.
    if (m_bSaveAndValidate && m_hWndLastControl && ::IsWindow(m_hWndLastControl)) {
        ::SetFocus(m_hWndLastControl);
        // Selecting all the text, from 0 to -1, lets the user type over the rejected entry.
        if (m_bEditLastControl)
            ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    throw CUserException();
}

namespace {

CString TextOf(HWND control)
{
    CString text;
    const int length = ::GetWindowTextLength(control);
    if (length > 0) {
        char *buffer = text.GetBufferSetLength(length);
        // The count passed includes the terminator, hence length + 1.
        const int copied = ::GetWindowText(control, buffer, length + 1);
        // The reported length can exceed what is copied, so the string is cut to the real count.
        text.ReleaseBuffer(copied);
    }
    return text;
}

// Strips spaces and tabs from both ends, so " 42 " gives "42"; a blank entry gives an empty
// string.
std::string Trimmed(const CString &text)
{
    std::string s(static_cast<const char *>(text));
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// Shows the message before Fail, so that the focus goes to the control after the box has closed.
// Callers rely on this never returning.
[[noreturn]] void FailWith(CDataExchange *pDX, const char *message)
{
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    pDX->Fail();
}

// Accepts a whole decimal number within the inclusive bounds; out is written only on success.
bool ParseSigned(const CString &text, long long minVal, long long maxVal, long long &out)
{
    const std::string s = Trimmed(text);
    if (s.empty())
        return false;
    // strtoll sets errno on overflow but never clears it, so an old error would reject a good
    // number.
    errno = 0;
    char *end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // A non-zero *end means text was left over, as in "12a".
    if (errno || !end || *end || v < minVal || v > maxVal)
        return false;
    out = v;
    return true;
}

bool ParseUnsigned(const CString &text, unsigned long long maxVal, unsigned long long &out)
{
    const std::string s = Trimmed(text);
    // strtoull accepts a minus sign and wraps: "-18446744073709551615" would come back as 1 and
    // pass the range check.
    if (s.empty() || s[0] == '-')
        return false;
    errno = 0;
    char *end = nullptr;
    const unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno || !end || *end || v > maxVal)
        return false;
    out = v;
    return true;
}

// The bounds passed in must fit T, or the cast would change the number. On a bad entry FailWith
// throws before value is touched.
template <class T>
void ExchangeSigned(CDataExchange *pDX, int nIDC, T &value, long long minVal, long long maxVal)
{
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        if (!ParseSigned(TextOf(control), minVal, maxVal, v))
            FailWith(pDX, "Please enter an integer.");
        value = static_cast<T>(v);
    } else {
        // The longest 64-bit value takes 20 characters plus the terminator.
        char text[32];
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
        ::SetWindowText(control, text);
    }
}

template <class T>
void ExchangeUnsigned(CDataExchange *pDX, int nIDC, T &value, unsigned long long maxVal)
{
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        unsigned long long v = 0;
        if (!ParseUnsigned(TextOf(control), maxVal, v))
            FailWith(pDX, "Please enter a positive integer.");
        value = static_cast<T>(v);
    } else {
        char text[32];
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
        ::SetWindowText(control, text);
    }
}

// Unlike the integer versions, this has no range of its own; digits sets how many significant
// figures are shown.
template <class T>
void ExchangeReal(CDataExchange *pDX, int nIDC, T &value, int digits)
{
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        const std::string s = Trimmed(TextOf(control));
        errno = 0;
        char *end = nullptr;
        const double v = s.empty() ? 0 : std::strtod(s.c_str(), &end);
        // strtod also accepts "inf" and "nan", which isfinite rejects; "1e400" is caught through
        // errno.
        if (s.empty() || errno || !end || *end || !std::isfinite(v))
            FailWith(pDX, "Please enter a number.");
        value = static_cast<T>(v);
    } else {
        char text[64];
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        ::SetWindowText(control, text);
    }
}

// A box's selected index, read or set with its own selection messages
// (CB_GETCURSEL / CB_SETCURSEL, LB_GETCURSEL / LB_SETCURSEL).
void ExchangeSelectedIndex(CDataExchange *pDX, int nIDC, int &index, UINT getMessage, UINT setMessage)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(control, getMessage, 0, 0));
    else
        ::SendMessage(control, setMessage, static_cast<WPARAM>(index), 0);
}

}  // namespace

void DDX_Control(CDataExchange *pDX, int nIDC, CWnd &rControl)
{
    // The exchange runs again on each transfer, so a control attached on an earlier pass is left
    // as it is.
    if (rControl.GetSafeHwnd())
        return;
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(control)) {
        AfxTrace("DDX_Control: control %d is taken by another object\n", nIDC);
        pDX->Fail();
    }
}

void DDX_Text(CDataExchange *pDX, int nIDC, CString &value)
{
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = TextOf(control);
    else
        ::SetWindowText(control, value);
}

// nMaxLen counts the terminator, so a buffer of 10 receives at most 9 characters and longer text
// is cut.
void DDX_Text(CDataExchange *pDX, int nIDC, char *value, int nMaxLen)
{
    // Runs before the buffer test, so the control is recorded for a following check even when
    // nothing is copied.
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (!value || nMaxLen <= 0)
        return;
    if (pDX->m_bSaveAndValidate)
        ::GetWindowText(control, value, nMaxLen);
    else
        ::SetWindowText(control, value);
}

void DDX_Text(CDataExchange *pDX, int nIDC, int &value) { ExchangeSigned(pDX, nIDC, value, INT_MIN, INT_MAX); }
// Limited to the 32-bit range of a Windows long, even where the compiler's long is wider.
void DDX_Text(CDataExchange *pDX, int nIDC, long &value) { ExchangeSigned(pDX, nIDC, value, INT_MIN, INT_MAX); }
void DDX_Text(CDataExchange *pDX, int nIDC, short &value) { ExchangeSigned(pDX, nIDC, value, SHRT_MIN, SHRT_MAX); }
void DDX_Text(CDataExchange *pDX, int nIDC, UINT &value) { ExchangeUnsigned(pDX, nIDC, value, UINT_MAX); }
void DDX_Text(CDataExchange *pDX, int nIDC, unsigned long &value) { ExchangeUnsigned(pDX, nIDC, value, UINT_MAX); }
void DDX_Text(CDataExchange *pDX, int nIDC, WORD &value) { ExchangeUnsigned(pDX, nIDC, value, 0xFFFF); }
// Separate from ExchangeUnsigned so that the message can name the range.
void DDX_Text(CDataExchange *pDX, int nIDC, BYTE &value)
{
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        unsigned long long v = 0;
        if (!ParseUnsigned(TextOf(control), 255, v))
            FailWith(pDX, "Please enter an integer between 0 and 255.");
        value = static_cast<BYTE>(v);
    } else {
        char text[8];
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
        ::SetWindowText(control, text);
    }
}
void DDX_Text(CDataExchange *pDX, int nIDC, double &value) { ExchangeReal(pDX, nIDC, value, 15); }
// Seven digits suit a float's precision: 0.1f shows as 0.1, where 15 digits would show
// 0.100000001490116.
void DDX_Text(CDataExchange *pDX, int nIDC, float &value) { ExchangeReal(pDX, nIDC, value, 7); }

// The value is the button state itself, so a three-state box can give 2 for indeterminate.
void DDX_Check(CDataExchange *pDX, int nIDC, int &value)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// Maps a radio group to the zero-based position of its checked button; nIDC must be the first
// button. With three buttons, 1 stands for the second. Saving gives -1 if none is checked, and
// loading -1 unchecks them all.
void DDX_Radio(CDataExchange *pDX, int nIDC, int &value)
{
    HWND first = pDX->PrepareCtrl(nIDC);
    CWnd *button = CWnd::FromHandle(first);
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    // The group runs from the first button to the next control that starts a group.
    while (button) {
        HWND h = button->GetSafeHwnd();
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = index;
        } else {
            ::SendMessage(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        // Each window passed takes an index, whatever its kind, so placing another control inside
        // the group shifts the numbers.
        ++index;
        button = button->GetWindow(GW_HWNDNEXT);
        // Tested after moving on, because the first button normally has WS_GROUP itself and would
        // end the loop at once.
        if (button && (button->GetStyle() & WS_GROUP))
            break;
    }
}

void DDX_CBIndex(CDataExchange *pDX, int nIDC, int &index)
{
    ExchangeSelectedIndex(pDX, nIDC, index, CB_GETCURSEL, CB_SETCURSEL);
}

// Loading selects the first item that begins with value, so "App" can pick "Apple". If none does,
// the text is set directly, which serves boxes with an edit field.
void DDX_CBString(CDataExchange *pDX, int nIDC, CString &value)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = TextOf(control);
    } else if (::SendMessage(control, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(static_cast<const char *>(value))) == CB_ERR) {
        ::SetWindowText(control, value);
    }
}

void DDX_CBStringExact(CDataExchange *pDX, int nIDC, CString &value)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = TextOf(control);
        return;
    }
    // Finding and selecting are separate steps because CB_SELECTSTRING would accept a mere prefix.
    const LRESULT found = ::SendMessage(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(static_cast<const char *>(value)));
    if (found == CB_ERR)
        ::SetWindowText(control, value);
    else
        ::SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

void DDX_LBIndex(CDataExchange *pDX, int nIDC, int &index)
{
    ExchangeSelectedIndex(pDX, nIDC, index, LB_GETCURSEL, LB_SETCURSEL);
}

void DDX_LBString(CDataExchange *pDX, int nIDC, CString &value)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // Emptied first, so that no selection reads as an empty string.
        value.Empty();
        const LRESULT index = ::SendMessage(control, LB_GETCURSEL, 0, 0);
        if (index == LB_ERR)
            return;
        const LRESULT length = ::SendMessage(control, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
        // Covers LB_ERR, which is negative, as well as an empty item.
        if (length <= 0)
            return;
        char *buffer = value.GetBufferSetLength(static_cast<int>(length));
        ::SendMessage(control, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
        value.ReleaseBuffer(static_cast<int>(length));
    } else if (::SendMessage(control, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(static_cast<const char *>(value))) == LB_ERR) {
        ::SendMessage(control, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
}

// Saving rejects text that is too long; loading instead limits typing in the last control, and
// only if it was prepared as an edit control.
void DDV_MaxChars(CDataExchange *pDX, const CString &value, int nChars)
{
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > nChars) {
            char message[96];
            std::snprintf(message, sizeof message, "Please enter no more than %d characters.", nChars);
            FailWith(pDX, message);
        }
    } else if (pDX->m_hWndLastControl && pDX->m_bEditLastControl) {
        ::SendMessage(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
    }
}

namespace {
// Bounds are inclusive, and nothing is checked while loading. The format must take two arguments
// of type T, since snprintf can't verify them. A NaN fails both comparisons and is rejected.
template <class T>
void CheckRange(CDataExchange *pDX, T value, T minVal, T maxVal, const char *format)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    char message[128];
    std::snprintf(message, sizeof message, format, minVal, maxVal);
    FailWith(pDX, message);
}
}  // namespace

void DDV_MinMaxInt(CDataExchange *pDX, int value, int minVal, int maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, "Please enter an integer between %d and %d.");
}
void DDV_MinMaxUInt(CDataExchange *pDX, UINT value, UINT minVal, UINT maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, "Please enter an integer between %u and %u.");
}
void DDV_MinMaxLong(CDataExchange *pDX, long value, long minVal, long maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, "Please enter an integer between %ld and %ld.");
}
void DDV_MinMaxDWord(CDataExchange *pDX, DWORD value, DWORD minVal, DWORD maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, "Please enter an integer between %u and %u.");
}
void DDV_MinMaxByte(CDataExchange *pDX, BYTE value, BYTE minVal, BYTE maxVal)
{
    // T is given as unsigned so that the bounds match %u; plain bytes would be promoted to int.
    CheckRange<unsigned>(pDX, value, minVal, maxVal, "Please enter an integer between %u and %u.");
}
void DDV_MinMaxDouble(CDataExchange *pDX, const double &value, double minVal, double maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, "Please enter a number between %g and %g.");
}
