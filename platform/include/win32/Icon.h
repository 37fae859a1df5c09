// Icons and cursors: loading them from resources and files, the standard
// ones, copying and destroying, and the current cursor.
//
// An HICON / HCURSOR is an icon object of the platform layer (a picture with
// its transparency, a hot spot for cursors, or one of the standard cursor
// shapes). Icons from LoadIcon, LoadCursor and LoadImage with LR_SHARED are
// shared: they live as long as the module and DestroyIcon leaves them alone.
// Every other icon belongs to its caller until DestroyIcon. A stale handle
// fails cleanly everywhere.
#pragma once

#include "win32/WinTypes.h"

#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
#define IDI_WINLOGO MAKEINTRESOURCE(32517)
#define IDI_SHIELD MAKEINTRESOURCE(32518)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZE MAKEINTRESOURCE(32640)
#define IDC_ICON MAKEINTRESOURCE(32641)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDC_HAND MAKEINTRESOURCE(32649)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)
#define IDC_HELP MAKEINTRESOURCE(32651)

#ifndef IMAGE_BITMAP
#define IMAGE_BITMAP 0
#endif
#ifndef IMAGE_ICON
#define IMAGE_ICON 1
#endif
#ifndef IMAGE_CURSOR
#define IMAGE_CURSOR 2
#endif

#define LR_DEFAULTCOLOR 0x00000000
#define LR_MONOCHROME 0x00000001
#define LR_COLOR 0x00000002
#define LR_COPYRETURNORG 0x00000004
#define LR_COPYDELETEORG 0x00000008
#define LR_LOADFROMFILE 0x00000010
#define LR_LOADTRANSPARENT 0x00000020
#define LR_DEFAULTSIZE 0x00000040
#define LR_VGACOLOR 0x00000080
#define LR_LOADMAP3DCOLORS 0x00001000
#define LR_CREATEDIBSECTION 0x00002000
#define LR_COPYFROMRESOURCE 0x00004000
#define LR_SHARED 0x00008000

// `instance` null: the standard icons (IDI_*). Otherwise that module's icon
// resource (a number or a name); null when it has none.
HICON LoadIcon(HINSTANCE instance, LPCSTR iconName);
#define LoadIconA LoadIcon
// `instance` null: the standard cursors (IDC_*). Otherwise that module's
// cursor resource.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR cursorName);
#define LoadCursorA LoadCursor
// A .cur, .ico or picture file (hall path); the caller owns the cursor.
HCURSOR LoadCursorFromFile(LPCSTR fileName);
#define LoadCursorFromFileA LoadCursorFromFile

// IMAGE_BITMAP answers an HBITMAP, IMAGE_ICON an HICON, IMAGE_CURSOR an
// HCURSOR. With LR_LOADFROMFILE `name` is a hall path, otherwise a resource
// of `instance` (null: the standard icons and cursors). cx / cy 0: the
// picture's own size, or with LR_DEFAULTSIZE the system size (32 x 32) for
// icons and cursors; a file with several sizes gives the closest one.
HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
#define LoadImageA LoadImage

// Icon `index` of an .ico file (-1: how many it holds); null when the file
// is missing or holds no icon. Programs and libraries have no icons here.
HICON ExtractIcon(HINSTANCE instance, LPCSTR fileName, UINT index);
#define ExtractIconA ExtractIcon

HICON CopyIcon(HICON icon);
#define CopyCursor(c) (static_cast<HCURSOR>(CopyIcon(static_cast<HICON>(c))))
// TRUE for shared icons as well (which stay); FALSE for a stale handle.
BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);

struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};
using PICONINFO = ICONINFO *;
// New bitmaps (the caller deletes them); the mask is black where the icon
// shows and white where it is transparent.
BOOL GetIconInfo(HICON icon, PICONINFO info);
// An icon from a colour bitmap and a mask (white = transparent); null
// without a colour bitmap.
HICON CreateIconIndirect(PICONINFO info);

// Makes `cursor` the shape under the mouse (null hides it) and answers the
// previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int ShowCursor(BOOL show);
