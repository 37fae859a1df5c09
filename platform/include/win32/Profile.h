// INI profile calls over GBK files.
//
// Section and key names match ignoring ASCII case. Lines end CRLF in a file
// made new and keep the file's own ending otherwise; CRLF and LF are both
// read. Lines starting with ';' are comments. Writes replace the file
// through a temporary file and a rename, so a reader never sees half a file;
// every other line (comments, order, blank lines) stays as it was.
//
// Differences from the original, all deliberate:
// - A file name without a folder is taken from the current folder (the
//   original looks in the Windows folder); names go through platform::MapPath.
// - Values are cut at nSize - 1 bytes without splitting a GBK character, so
//   a cut value may be one byte shorter; the return value is always the
//   number of bytes copied.
#pragma once

#include "win32/WinTypes.h"

// NULL section: every section name; NULL key: every key of the section;
// each NUL-terminated and the list ended by one more NUL. A list cut to fit
// returns nSize - 2. A missing key copies the default (NULL = "") without
// its trailing blanks. Values are trimmed and lose one pair of surrounding
// quotes (" or ').
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR returned, DWORD size,
                              LPCSTR fileName);
// Decimal digits (an optional sign, or "0x" for hex) at the start of the
// value; 0 when it starts with neither; the default when the key is missing
// or its value is empty.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// NULL key removes the section, NULL value removes the key; creates the
// file, section and key as needed. FALSE when the file cannot be written.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
// "key=value" lines of a section, each NUL-terminated, plus a final NUL.
DWORD GetPrivateProfileSection(LPCSTR section, LPSTR returned, DWORD size, LPCSTR fileName);
DWORD GetPrivateProfileSectionNames(LPSTR returned, DWORD size, LPCSTR fileName);
// Replaces the section's lines with "key=value\0...\0\0" (NULL removes it).
BOOL WritePrivateProfileSection(LPCSTR section, LPCSTR lines, LPCSTR fileName);
