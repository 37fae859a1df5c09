// Movable memory blocks: GlobalAlloc and its lock, the blocks the clipboard
// takes and hands out.
//
// A block is a handle of the kernel-object registry (platform/Handles.h) that
// GlobalFree frees (CloseHandle does not). Its bytes start zeroed and stay at
// one address for the block's life, so a locked pointer stays good on any
// thread until the block is freed.
#pragma once

#include "win32/WinTypes.h"

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_DDESHARE 0x2000
#define GMEM_SHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// Null with ERROR_NOT_ENOUGH_MEMORY when the bytes cannot be had. Every flag
// gives a zeroed block.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's first byte (null for a block of 0 bytes, or with
// ERROR_INVALID_HANDLE for a handle that is not a live block); each lock
// counts.
LPVOID GlobalLock(HGLOBAL block);
// TRUE while the block stays locked; FALSE with ERROR_SUCCESS once its last
// lock is gone, with ERROR_NOT_LOCKED when it was not locked.
BOOL GlobalUnlock(HGLOBAL block);
// The bytes of the block, 0 for a handle that is not a live block.
SIZE_T GlobalSize(HGLOBAL block);
// Null when freed; the handle itself, with ERROR_INVALID_HANDLE, when it is
// not a live block.
HGLOBAL GlobalFree(HGLOBAL block);

#ifndef ERROR_NOT_LOCKED
#define ERROR_NOT_LOCKED 158L
#endif
