// Synchronisation: critical sections, interlocked operations, events,
// mutexes, waits on any waitable handle (events, mutexes, processes,
// threads), threads, and the thread and process ids.
#pragma once

#include "win32/WinTypes.h"

// A re-entrant lock. The record only points at the real lock, so it can be
// copied into place before InitializeCriticalSection as the hall's records do.
struct CRITICAL_SECTION {
    void *impl;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION *;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

// Sequentially consistent; each answers the value the call leaves (Increment,
// Decrement) or the value that was there before (Exchange, CompareExchange,
// ExchangeAdd).
LONG InterlockedIncrement(LONG volatile *target);
LONG InterlockedDecrement(LONG volatile *target);
LONG InterlockedExchange(LONG volatile *target, LONG value);
LONG InterlockedCompareExchange(LONG volatile *target, LONG exchange, LONG comparand);
LONG InterlockedExchangeAdd(LONG volatile *target, LONG value);
PVOID InterlockedExchangePointer(PVOID volatile *target, PVOID value);
PVOID InterlockedCompareExchangePointer(PVOID volatile *target, PVOID exchange, PVOID comparand);


#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_ABANDONED_0 WAIT_ABANDONED
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64
#define STILL_ACTIVE 259u

// Events, unnamed or named within this process (a second CreateEvent of the
// same name opens the first and sets ERROR_ALREADY_EXISTS). Closed with
// CloseHandle.
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
inline HANDLE CreateEventA(LPSECURITY_ATTRIBUTES a, BOOL m, BOOL i, LPCSTR n) { return CreateEvent(a, m, i, n); }
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
BOOL PulseEvent(HANDLE event);

// Mutexes owned by a thread, re-entrant; named ones as events are.
HANDLE CreateMutex(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
inline HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES a, BOOL o, LPCSTR n) { return CreateMutex(a, o, n); }
BOOL ReleaseMutex(HANDLE mutex);

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE *handles, BOOL waitAll, DWORD timeoutMs);

// Threads: the handle is signalled when the thread ends; its exit code is
// STILL_ACTIVE until then.
using LPTHREAD_START_ROUTINE = DWORD(WINAPI *)(LPVOID);
#define CREATE_SUSPENDED 0x00000004
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId);
DWORD ResumeThread(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
