// Menus: menu handles, their items and the pop-up menu loop.
//
// An HMENU is a menu object of the platform layer that owns its items; a
// pop-up item owns its sub-menu (DestroyMenu and DeleteMenu destroy
// sub-menus, RemoveMenu hands them back). Every call checks the handle, so
// a destroyed menu fails cleanly. Item text is GBK with '&' marking the
// access key and '\t' before an accelerator's text.
#pragma once

#include "win32/WinTypes.h"

#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_USECHECKBITMAPS 0x00000200L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_UNHILITE 0x00000000L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define MF_RIGHTJUSTIFY 0x00004000L

#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_HORIZONTAL 0x0000L
#define TPM_VERTICAL 0x0040L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// A new menu built from the menu resource of `instance` only (null: the
// program); CMenu::LoadMenu walks the resource chain instead.
HMENU LoadMenu(HINSTANCE instance, LPCSTR menuName);
#define LoadMenuA LoadMenu

// `idOrSubMenu`: the command id, or with MF_POPUP the sub-menu's HMENU.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrSubMenu, LPCSTR text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubMenu, LPCSTR text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubMenu, LPCSTR text);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
#define AppendMenuA AppendMenu
#define InsertMenuA InsertMenu
#define ModifyMenuA ModifyMenu

// The previous check state (MF_CHECKED / MF_UNCHECKED), -1 (0xFFFFFFFF) when
// the item does not exist.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
// The previous state (MF_ENABLED / MF_GRAYED / MF_DISABLED), -1 when missing.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
int GetMenuItemCount(HMENU menu);  // -1 for an invalid handle
// The command id at a position; -1 (0xFFFFFFFF) for a pop-up or a missing item.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// Copies the text (cut on a character boundary) and answers its length;
// a null buffer or zero size answers the full length.
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int bufferMax, UINT flags);
// The item's flags (with the sub-menu's item count in the high byte for a
// pop-up), -1 when missing.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);

// Runs the pop-up at screen point (x, y) until the player chooses or
// dismisses it. The choice goes to `owner` as a posted WM_COMMAND (id, 0) and
// the answer is TRUE; with TPM_RETURNCMD nothing is posted and the answer is
// the chosen id (0 when dismissed). `reserved` and `excludeRect` are unused.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, LPCRECT excludeRect);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPVOID params);
