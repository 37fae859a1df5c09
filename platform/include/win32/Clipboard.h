// The clipboard: text (CF_TEXT) through movable memory blocks
// (win32/GlobalMemory.h), GBK in the blocks and the desktop's own text on the
// other side. UI thread only.
#pragma once

#include "win32/WinTypes.h"

#define CF_TEXT 1

#ifndef ERROR_CLIPBOARD_NOT_OPEN
#define ERROR_CLIPBOARD_NOT_OPEN 1418L
#endif

// FALSE with ERROR_ACCESS_DENIED while another window has it open.
BOOL OpenClipboard(HWND newOwner);
// The calls below fail with ERROR_CLIPBOARD_NOT_OPEN unless it is open.
BOOL EmptyClipboard();
// Takes the block (the clipboard frees it; the caller must not): its text up
// to the first NUL or the block's end. Returns the block; null, with
// ERROR_NOT_SUPPORTED, for another format or a null block (no delayed
// rendering), ERROR_INVALID_HANDLE for a handle that is not a live block.
HANDLE SetClipboardData(UINT format, HANDLE block);
// A block of the clipboard's text, NUL-terminated; the clipboard keeps it (the
// caller reads it under GlobalLock and must not free it) until it is emptied
// or closed. Null when it holds no text.
HANDLE GetClipboardData(UINT format);
BOOL CloseClipboard();
