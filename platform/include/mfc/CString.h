// CString: a byte string of GBK text with the MFC surface the hall uses.
// Lengths and indexes count bytes; searches, trimming, case changes and
// reversal are DBCS-aware: they never match or alter the trail byte of a
// two-byte character (see platform/Dbcs.h).
//
// The text lives in a std::string (no copy-on-write). GetBuffer hands out the
// string's own storage: it stays valid until the next call that changes the
// string. Passing a CString itself through "..." (Format, printf) does not
// work; pass (LPCTSTR)s or s.GetString().
//
// Out-of-range GetAt / operator[] reads return '\0' and out-of-range SetAt is
// ignored, where MFC would assert and read or write outside the string.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "win32/WinTypes.h"

class CString {
public:
    CString() = default;
    CString(const CString &) = default;
    CString(CString &&) noexcept = default;
    // A null pointer gives an empty string; a MAKEINTRESOURCE value loads the
    // string resource with that id (empty when there is none).
    CString(const char *text);
    CString(const unsigned char *text) : CString(reinterpret_cast<const char *>(text)) {}
    CString(const char *text, int length);
    CString(char ch, int repeat = 1);
    CString(const std::string &text) : m_str(text) {}
    CString(std::string &&text) noexcept : m_str(std::move(text)) {}
    explicit CString(std::string_view text) : m_str(text) {}
    ~CString() = default;

    CString &operator=(const CString &) = default;
    CString &operator=(CString &&) noexcept = default;
    CString &operator=(const char *text);
    CString &operator=(const unsigned char *text) { return *this = reinterpret_cast<const char *>(text); }
    CString &operator=(char ch);
    CString &operator=(const std::string &text)
    {
        m_str = text;
        return *this;
    }

    operator LPCTSTR() const { return m_str.c_str(); }
    LPCTSTR GetString() const { return m_str.c_str(); }
    const std::string &Str() const { return m_str; }
    std::string_view View() const { return m_str; }

    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }

    char GetAt(int index) const;
    void SetAt(int index, char ch);
    char operator[](int index) const { return GetAt(index); }

    // The text as a new BSTR (UTF-16 through code page 936) that the
    // caller frees with SysFreeString; out of memory raises _com_error
    // (E_OUTOFMEMORY). Defined by the COM layer (com/ComHolders.cpp).
    WCHAR *AllocSysString() const;

    // A writable buffer of at least `minLength` bytes plus the NUL. The
    // content beyond the current length is NUL bytes. ReleaseBuffer(-1)
    // takes the length up to the first NUL (never beyond the buffer).
    LPTSTR GetBuffer();
    LPTSTR GetBuffer(int minLength);
    LPTSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    void ReleaseBufferSetLength(int newLength) { ReleaseBuffer(newLength); }
    void Preallocate(int length);
    void FreeExtra() { m_str.shrink_to_fit(); }
    LPTSTR LockBuffer() { return GetBuffer(); }
    void UnlockBuffer() {}
    void Truncate(int length);

    // printf semantics (vsnprintf).
    void Format(const char *format, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(const char *format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char *format, va_list args) __attribute__((format(printf, 2, 0)));
    void AppendFormatV(const char *format, va_list args) __attribute__((format(printf, 2, 0)));
    void Append(const char *text, int length);
    void Append(const char *text);
    void AppendChar(char ch) { m_str.push_back(ch); }

    BOOL LoadString(UINT id);

    // Searches (byte index of the match, -1 when none). A match always starts
    // on a character boundary; `start` is taken to be one.
    int Find(char ch, int start = 0) const;
    int Find(const char *sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char *charSet) const;

    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const char *charSet) const;
    CString SpanExcluding(const char *charSet) const;
    CString Tokenize(const char *tokens, int &start) const;

    int Replace(char oldChar, char newChar);
    int Replace(const char *oldText, const char *newText);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, const char *text);
    int Delete(int index, int count = 1);

    CString &MakeUpper();
    CString &MakeLower();
    CString &MakeReverse();

    CString &Trim();
    CString &Trim(char target);
    CString &Trim(const char *targets);
    CString &TrimLeft();
    CString &TrimLeft(char target);
    CString &TrimLeft(const char *targets);
    CString &TrimRight();
    CString &TrimRight(char target);
    CString &TrimRight(const char *targets);

    int Compare(const char *text) const;
    int CompareNoCase(const char *text) const;
    int Collate(const char *text) const;
    int CollateNoCase(const char *text) const { return CompareNoCase(text); }

    CString &operator+=(const CString &text)
    {
        m_str += text.m_str;
        return *this;
    }
    CString &operator+=(const char *text);
    CString &operator+=(char ch)
    {
        m_str.push_back(ch);
        return *this;
    }

    friend CString operator+(const CString &a, const CString &b) { return CString(a.m_str + b.m_str); }
    friend CString operator+(const CString &a, const char *b);
    friend CString operator+(const char *a, const CString &b);
    friend CString operator+(const CString &a, char b) { return CString(a.m_str + b); }
    friend CString operator+(char a, const CString &b) { return CString(a + b.m_str); }

    friend bool operator==(const CString &a, const CString &b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString &a, const char *b) { return a.Compare(b) == 0; }
    friend bool operator==(const char *a, const CString &b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CString &a, const CString &b) { return a.m_str != b.m_str; }
    friend bool operator!=(const CString &a, const char *b) { return a.Compare(b) != 0; }
    friend bool operator!=(const char *a, const CString &b) { return b.Compare(a) != 0; }
    friend bool operator<(const CString &a, const CString &b) { return a.Compare(b) < 0; }
    friend bool operator<(const CString &a, const char *b) { return a.Compare(b) < 0; }
    friend bool operator<(const char *a, const CString &b) { return b.Compare(a) > 0; }
    friend bool operator>(const CString &a, const CString &b) { return a.Compare(b) > 0; }
    friend bool operator>(const CString &a, const char *b) { return a.Compare(b) > 0; }
    friend bool operator>(const char *a, const CString &b) { return b.Compare(a) < 0; }
    friend bool operator<=(const CString &a, const CString &b) { return a.Compare(b) <= 0; }
    friend bool operator<=(const CString &a, const char *b) { return a.Compare(b) <= 0; }
    friend bool operator<=(const char *a, const CString &b) { return b.Compare(a) >= 0; }
    friend bool operator>=(const CString &a, const CString &b) { return a.Compare(b) >= 0; }
    friend bool operator>=(const CString &a, const char *b) { return a.Compare(b) >= 0; }
    friend bool operator>=(const char *a, const CString &b) { return b.Compare(a) <= 0; }

private:
    std::string m_str;
};

using CStringA = CString;

namespace platform {
// The string resource `id` along the resource chain; provided by the resource
// layer. Returns FALSE (leaving `out` empty) when there is none.
BOOL LoadResourceString(UINT id, CString &out);
}  // namespace platform
