// Byte-string and code-page calls over GBK text (code page 936, the
// system's ANSI code page here).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstring>

#include "win32/WinTypes.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_GBK 936
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_COMPOSITECHECK 0x00000200
#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_NO_BEST_FIT_CHARS 0x00000400
#define WC_ERR_INVALID_CHARS 0x00000080

// Code pages 0 (CP_ACP), 1, 3 and 936 are GBK; 65001 is UTF-8; others fail
// with ERROR_INVALID_PARAMETER. A source length of -1 means NUL-terminated
// and the NUL is converted (and counted) too. A destination size of 0 asks
// for the size needed; a destination too small fails with
// ERROR_INSUFFICIENT_BUFFER (nothing useful is in it then).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dest, int destChars);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcChars, LPSTR dest, int destBytes,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar);

UINT GetACP();
UINT GetOEMCP();

BOOL IsDBCSLeadByte(BYTE testChar);
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar);
LPSTR CharNextA(LPCSTR current);
LPSTR CharPrevA(LPCSTR start, LPCSTR current);
inline LPSTR CharNext(LPCSTR current) { return CharNextA(current); }
inline LPSTR CharPrev(LPCSTR start, LPCSTR current) { return CharPrevA(start, current); }
LPSTR CharUpperA(LPSTR text);
LPSTR CharLowerA(LPSTR text);
inline LPSTR CharUpper(LPSTR text) { return CharUpperA(text); }
inline LPSTR CharLower(LPSTR text) { return CharLowerA(text); }

// Null pointers count as empty strings, as on the original platform.
int lstrlen(LPCSTR text);
LPSTR lstrcpy(LPSTR dest, LPCSTR src);
// Copies at most maxChars - 1 bytes and the NUL. Like the original it may cut
// a two-byte character in half; platform::CopyCut does not.
LPSTR lstrcpyn(LPSTR dest, LPCSTR src, int maxChars);
LPSTR lstrcat(LPSTR dest, LPCSTR src);
int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);
inline int lstrlenA(LPCSTR text) { return lstrlen(text); }
inline LPSTR lstrcpyA(LPSTR dest, LPCSTR src) { return lstrcpy(dest, src); }
inline LPSTR lstrcpynA(LPSTR dest, LPCSTR src, int maxChars) { return lstrcpyn(dest, src, maxChars); }
inline LPSTR lstrcatA(LPSTR dest, LPCSTR src) { return lstrcat(dest, src); }
inline int lstrcmpA(LPCSTR a, LPCSTR b) { return lstrcmp(a, b); }
inline int lstrcmpiA(LPCSTR a, LPCSTR b) { return lstrcmpi(a, b); }

// ASCII case folding; the bytes of GBK characters compare as they are.
int _stricmp(const char *a, const char *b);
int _strnicmp(const char *a, const char *b, std::size_t count);
inline int stricmp(const char *a, const char *b) { return _stricmp(a, b); }
inline int strnicmp(const char *a, const char *b, std::size_t count) { return _strnicmp(a, b, count); }
inline int _strcmpi(const char *a, const char *b) { return _stricmp(a, b); }
char *_strupr(char *text);
char *_strlwr(char *text);
inline char *strupr(char *text) { return _strupr(text); }
inline char *strlwr(char *text) { return _strlwr(text); }

// -1 when the output (with its NUL) does not fit, as the original. Unlike
// the original, a cut output is always NUL-terminated (count > 0) and never
// ends in half a character; so output of exactly `count` bytes also gives -1
// (the original returned count and left the text unterminated).
int _vsnprintf(char *dest, std::size_t count, const char *format, va_list args) __attribute__((format(printf, 3, 0)));
int _snprintf(char *dest, std::size_t count, const char *format, ...) __attribute__((format(printf, 3, 4)));
int wsprintf(LPSTR dest, LPCSTR format, ...) __attribute__((format(printf, 2, 3)));
// At most 1024 bytes and the NUL, like the original.
int wsprintfA(LPSTR dest, LPCSTR format, ...) __attribute__((format(printf, 2, 3)));

// Safe copies: on overflow the destination becomes empty and the call returns
// ERANGE (the original would also raise its invalid-parameter fault).
int strcpy_s(char *dest, std::size_t destSize, const char *src);
int strcat_s(char *dest, std::size_t destSize, const char *src);
int strncpy_s(char *dest, std::size_t destSize, const char *src, std::size_t count);
int sprintf_s(char *dest, std::size_t destSize, const char *format, ...) __attribute__((format(printf, 3, 4)));
template <std::size_t N>
int strcpy_s(char (&dest)[N], const char *src)
{
    return strcpy_s(dest, N, src);
}
template <std::size_t N>
int strcat_s(char (&dest)[N], const char *src)
{
    return strcat_s(dest, N, src);
}

char *_itoa(int value, char *dest, int radix);
char *_ltoa(long value, char *dest, int radix);
char *_ultoa(unsigned long value, char *dest, int radix);
char *_i64toa(long long value, char *dest, int radix);
inline char *itoa(int value, char *dest, int radix) { return _itoa(value, dest, radix); }
inline char *ltoa(long value, char *dest, int radix) { return _ltoa(value, dest, radix); }
long long _atoi64(const char *text);
