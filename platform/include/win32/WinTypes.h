// Basic Windows scalar types, handles and result codes as the hall code uses
// them. Sizes follow the 32-bit platform where records depend on them: DWORD,
// LONG and UINT are 32 bits; pointer-sized message parameters stay pointer
// sized so that posted pointers survive.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using BOOL = int;
using BOOLEAN = BYTE;
using CHAR = char;
using UCHAR = unsigned char;
using TCHAR = char;
using WCHAR = char16_t;  // UTF-16 code unit, as on the original platform
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using DWORD_PTR = std::uintptr_t;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using HRESULT = std::int32_t;
using COLORREF = DWORD;
using ATOM = WORD;

using LPSTR = char *;
using LPCSTR = const char *;
using LPTSTR = char *;
using LPCTSTR = const char *;
using LPWSTR = WCHAR *;
using LPCWSTR = const WCHAR *;
using LPVOID = void *;
using LPCVOID = const void *;
using PVOID = void *;
using LPBYTE = BYTE *;
using LPDWORD = DWORD *;
using LPLONG = LONG *;
using LPBOOL = BOOL *;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef CALLBACK
#define CALLBACK
#endif
#ifndef WINAPI
#define WINAPI
#endif
#ifndef APIENTRY
#define APIENTRY
#endif
#ifndef _T
// TCHAR is plain char here, so a literal passes through unchanged and gets no L prefix. Wrapped
// text stays a byte string that fits LPCTSTR.
#define _T(x) x
#endif
#ifndef TEXT
#define TEXT(x) x
#endif
#ifndef MAX_PATH
// The 260 counts the closing NUL, so a buffer of this size holds a path of at most 259 bytes.
#define MAX_PATH 260
#endif

// Handles are distinct opaque pointer types. Window handles are small integers
// from the window registry cast to HWND (they fit a 32-bit "%d").
#define HALL_DECLARE_HANDLE(name) \
    struct name##__ {             \
        int unused;               \
    };                            \
    using name = name##__ *
// Each expansion makes its own struct type, so passing an HMENU where an HWND is wanted fails to
// compile. The macro body ends without a semicolon; the one written here closes the alias.
HALL_DECLARE_HANDLE(HWND);
HALL_DECLARE_HANDLE(HINSTANCE);
HALL_DECLARE_HANDLE(HMENU);
HALL_DECLARE_HANDLE(HICON);
HALL_DECLARE_HANDLE(HDC);
HALL_DECLARE_HANDLE(HBITMAP);
HALL_DECLARE_HANDLE(HBRUSH);
HALL_DECLARE_HANDLE(HPEN);
HALL_DECLARE_HANDLE(HFONT);
HALL_DECLARE_HANDLE(HRGN);
// The trailing underscore keeps this name clear of HGDIOBJ, which is void * below so that pens,
// brushes, fonts and bitmaps convert to it without a cast.
HALL_DECLARE_HANDLE(HGDIOBJ_);
HALL_DECLARE_HANDLE(HKEY);
HALL_DECLARE_HANDLE(HRSRC);
HALL_DECLARE_HANDLE(HGLOBAL_);
HALL_DECLARE_HANDLE(HIMAGELIST);
#undef HALL_DECLARE_HANDLE
using HMODULE = HINSTANCE;
using HCURSOR = HICON;
using HGDIOBJ = void *;
using HANDLE = void *;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;
// void(*)() so that casting an entry point to its real type draws no warning.
using FARPROC = void (*)();
using PROC = FARPROC;

// All bits set, not null, so a plain null test does not catch it. The reinterpret_cast also keeps
// it out of constant expressions.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

// Result codes in the HRESULT manner.
#define S_OK (static_cast<HRESULT>(0))
// A success code despite its name: SUCCEEDED(S_FALSE) is true. Compare with S_OK where the two
// outcomes must be told apart.
#define S_FALSE (static_cast<HRESULT>(1))
// The literal needs the u suffix because it exceeds a signed 32-bit value; the cast turns the top
// bit into the sign. 0x80004005 becomes -2147467259, which is what makes FAILED true.
#define E_FAIL (static_cast<HRESULT>(0x80004005u))
#define E_NOTIMPL (static_cast<HRESULT>(0x80004001u))
#define E_NOINTERFACE (static_cast<HRESULT>(0x80004002u))
#define E_POINTER (static_cast<HRESULT>(0x80004003u))
#define E_ABORT (static_cast<HRESULT>(0x80004004u))
#define E_UNEXPECTED (static_cast<HRESULT>(0x8000FFFFu))
#define E_OUTOFMEMORY (static_cast<HRESULT>(0x8007000Eu))
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057u))
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

// Both halves are cut to a byte before they are joined, so stray high bits cannot leak across:
// MAKEWORD(0x1234, 0x56) gives 0x5634.
#define MAKEWORD(a, b) (static_cast<WORD>((static_cast<BYTE>(a)) | (static_cast<WORD>(static_cast<BYTE>(b)) << 8)))
// The high half is shifted as an unsigned DWORD, so bit 15 may land in bit 31. MAKELONG(1, 0x8000)
// is 0x80000001, a negative LONG.
#define MAKELONG(a, b) (static_cast<LONG>((static_cast<WORD>(a)) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xff))
#define HIBYTE(w) (static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xff))
// The DWORD step stops sign extension when the result widens to 64 bits: (0, 0xFFFF) gives
// 0xFFFF0000, not 0xFFFFFFFFFFFF0000.
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELRESULT(l, h) (static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(l, h))))
// The short cast restores the sign: a low word of 0xFFFE gives -2, where LOWORD alone would give
// 65534. Coordinates left of or above the origin depend on it.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))
// The result is a number dressed as a pointer, at most 0xFFFF, and must not be read as text.
// IS_INTRESOURCE tells it from a real string; null passes that test too.
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCEA MAKEINTRESOURCE
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)

// Red sits in the lowest byte and the top byte stays zero: RGB(0x11, 0x22, 0x33) is 0x00332211.
#define RGB(r, g, b)                                                                                 \
    (static_cast<COLORREF>((static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8)) | \
                           (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(static_cast<WORD>(rgb) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

struct POINT {
    LONG x;
    LONG y;
};
using LPPOINT = POINT *;
struct SIZE {
    LONG cx;
    LONG cy;
};
using LPSIZE = SIZE *;
// Right and bottom lie just outside the area, so the width is right - left with no + 1.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT *;
using LPCRECT = const RECT *;

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME *;

// One 64-bit count of 100-nanosecond steps split into halves. The record is only aligned for a
// DWORD, so join the halves by value instead of casting its address to a 64-bit pointer.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using LPFILETIME = FILETIME *;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG *;

// Taking the array by reference lets N be deduced and makes a plain pointer a compile error, where
// a sizeof division would quietly give a wrong count.
template <typename T, std::size_t N>
constexpr std::size_t hall_countof(T (&)[N])
{
    return N;
}
#ifndef _countof
#define _countof(a) hall_countof(a)
#endif

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES *;
using PSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES *;

// The platform library's exported symbols.
#define HALL_PLATFORM_API __attribute__((visibility("default")))

// Pointers to int (list box selection arrays).
using LPINT = int *;
using PINT = int *;
