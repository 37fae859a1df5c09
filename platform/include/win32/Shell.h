// ShellExecute: opening web addresses, documents, folders and programs.
//
// - An http, https or ftp address (or one starting "www.") opens in the
//   user's browser: $BROWSER when set (its first entry), otherwise
//   xdg-open. "mailto:" goes to xdg-open. Other address schemes are not
//   opened (SE_ERR_NOASSOC).
// - A program starts with `parameters` split into arguments by the Windows
//   rules (see win32/Process.h), in `directory` (a hall path) when given.
// - A document or folder opens with xdg-open.
// Everything starts from an argument vector, never through a shell.
// Above 32 on success.
#pragma once

#include "win32/WinTypes.h"

HINSTANCE ShellExecute(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT showCommand);
#define ShellExecuteA ShellExecute

#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_SHARE 26
#define SE_ERR_ASSOCINCOMPLETE 27
#define SE_ERR_DDETIMEOUT 28
#define SE_ERR_DDEFAIL 29
#define SE_ERR_DDEBUSY 30
#define SE_ERR_NOASSOC 31
#define SE_ERR_DLLNOTFOUND 32

// Notification-area icons (Shell_NotifyIcon).
#include "win32/Tray.h"
