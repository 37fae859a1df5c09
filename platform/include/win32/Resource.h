// Resources of a module: raw resource data (FindResource, LoadResource,
// LockResource, SizeofResource) and string tables (LoadString).
//
// Resources are registered per module when its library loads (see
// platform/ResourceFile.h). A null module means the program itself.
// Dialog templates (RT_DIALOG) and menus (RT_MENU) are found by FindResource
// too; their data is the platform's own record (platform::DialogTemplate,
// platform::MenuTemplate), not the original platform's binary layout.
// Bitmap, icon and cursor data is the file's bytes as the resource file
// named it (a whole .bmp / .ico / .cur / .png file).
#pragma once

#include "win32/WinTypes.h"

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_MESSAGETABLE MAKEINTRESOURCE(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)
#define RT_HTML MAKEINTRESOURCE(23)

// Null with ERROR_RESOURCE_NAME_NOT_FOUND / ERROR_RESOURCE_TYPE_NOT_FOUND.
// `name` and `type` are MAKEINTRESOURCE values or names (a name "#123" is
// the number 123; names compare ignoring ASCII case).
HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type);
#define FindResourceA FindResource
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resourceData);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL resourceData);  // nothing to free; FALSE, as Windows answers every 32-bit caller

// Copies string `id` of the module's string table into `buffer` (cut on a
// character boundary to fit `bufferMax` - 1 bytes, always terminated) and
// answers its length in bytes; 0 when the module has no such string.
int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax);
#define LoadStringA LoadString
