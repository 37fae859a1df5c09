// File and folder calls. Paths are GBK bytes in the hall's Windows form and
// go through platform::MapPath (platform/PathMap.h): '\' separators, ASCII
// case-insensitive names, relative to the current folder, UTF-8 names on
// disk. Paths handed back are GBK with '\' separators, "\" for the root.
//
// Differences from the original, all deliberate:
// - FILE_SHARE_* modes are accepted and not enforced (POSIX has no
//   mandatory sharing); overlapped I/O is not supported (a non-null
//   OVERLAPPED fails with ERROR_INVALID_PARAMETER).
// - The read-only attribute is the owner's write permission bit; writes,
//   deletes and replacements of a read-only file fail with
//   ERROR_ACCESS_DENIED even when the process could override the bit.
// - Creation time is not kept by the file system: reads give the last
//   change time, and SetFileTime ignores a creation time.
#pragma once

#include "win32/Error.h"
#include "win32/Handle.h"
#include "win32/WinTypes.h"

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u

#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define INVALID_FILE_ATTRIBUTES (static_cast<DWORD>(-1))
#define INVALID_FILE_SIZE (static_cast<DWORD>(0xFFFFFFFF))
#define INVALID_SET_FILE_POINTER (static_cast<DWORD>(-1))

#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_OVERLAPPED 0x40000000u
#define FILE_FLAG_NO_BUFFERING 0x20000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000u
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000u

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_WRITE_THROUGH 0x00000008


struct OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
};
using LPOVERLAPPED = OVERLAPPED *;

struct WIN32_FIND_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];  // GBK
    CHAR cAlternateFileName[14];
};
using WIN32_FIND_DATAA = WIN32_FIND_DATA;
using LPWIN32_FIND_DATA = WIN32_FIND_DATA *;
using PWIN32_FIND_DATA = WIN32_FIND_DATA *;

HANDLE CreateFile(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                  DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, LPLONG distanceHigh, DWORD moveMethod);
DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh);
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);
BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite);
BOOL SetFileTime(HANDLE file, const FILETIME *creation, const FILETIME *lastAccess, const FILETIME *lastWrite);

BOOL DeleteFile(LPCSTR fileName);
BOOL MoveFile(LPCSTR existingName, LPCSTR newName);
BOOL MoveFileEx(LPCSTR existingName, LPCSTR newName, DWORD flags);
BOOL CopyFile(LPCSTR existingName, LPCSTR newName, BOOL failIfExists);
BOOL CreateDirectory(LPCSTR pathName, LPSECURITY_ATTRIBUTES security);
BOOL RemoveDirectory(LPCSTR pathName);
DWORD GetFileAttributes(LPCSTR fileName);
BOOL SetFileAttributes(LPCSTR fileName, DWORD attributes);

// "*" and "?" wildcards in the last component, ASCII case-insensitive; "*.*"
// matches every name; "." and ".." are listed as the original does. Names
// are GBK (cut to MAX_PATH - 1 bytes without splitting a character).
HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA data);
BOOL FindNextFile(HANDLE find, LPWIN32_FIND_DATA data);
BOOL FindClose(HANDLE find);

// The length copied (without the NUL); when the buffer is too small, the
// size needed including the NUL.
DWORD GetCurrentDirectory(DWORD bufferLength, LPSTR buffer);
BOOL SetCurrentDirectory(LPCSTR pathName);
DWORD GetTempPath(DWORD bufferLength, LPSTR buffer);
DWORD GetFullPathName(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR *filePart);
// A null module is the program. Any other module is a handle from
// LoadLibrary (the dynamic loader's handle) or an address inside a loaded
// library. A buffer too small gets the path cut (without splitting a
// character, NUL-terminated); the call then returns `size` with
// ERROR_INSUFFICIENT_BUFFER. Unknown modules: 0 with ERROR_MOD_NOT_FOUND.
DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size);

// File times are UTC in 100 ns units since 1601-01-01; local times use the
// process's time zone.
BOOL DosDateTimeToFileTime(WORD fatDate, WORD fatTime, LPFILETIME fileTime);
BOOL FileTimeToDosDateTime(const FILETIME *fileTime, WORD *fatDate, WORD *fatTime);
BOOL FileTimeToLocalFileTime(const FILETIME *fileTime, LPFILETIME localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME *localFileTime, LPFILETIME fileTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME *systemTime, LPFILETIME fileTime);
BOOL FileTimeToSystemTime(const FILETIME *fileTime, LPSYSTEMTIME systemTime);
LONG CompareFileTime(const FILETIME *a, const FILETIME *b);

namespace platform {
// The POSIX descriptor behind a file handle from CreateFile, or -1.
int FileDescriptor(HANDLE file);
}  // namespace platform
