// Libraries loaded at run time: LoadLibrary, GetProcAddress (by name and by
// ordinal), FreeLibrary and GetModuleHandle over the dynamic loader.
//
// A module handle is the loader's own handle of the library, so the same
// library always has the same handle, and the handle a library's own code
// obtains for itself (platform::ModuleFromAddress, HallThisModule in
// platform/ModuleExports.h) equals what LoadLibrary returned for it.
//
// Names are Windows-style hall paths ("Game\Fish.dll"); a name without a
// folder is looked for in the program folder first, then in the current
// folder. A name ending in ".dll" that does not exist as such loads the ".so"
// of the same stem. The names of the system's own libraries ("User32.DLL",
// "kernel32.dll", ...) give the platform library, whose exports for them are
// registered with platform::RegisterSystemExport.
#pragma once

#include <string>

#include "win32/WinTypes.h"

// Null with ERROR_MOD_NOT_FOUND when the library is missing or does not load,
// ERROR_DLL_INIT_FAILED when its DllMain refused to attach.
HMODULE LoadLibrary(LPCSTR fileName);
inline HMODULE LoadLibraryA(LPCSTR fileName) { return LoadLibrary(fileName); }

// `procName` is a name or MAKEINTRESOURCE(ordinal). Null with
// ERROR_PROC_NOT_FOUND when the module has no such export.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

// Drops one reference taken by LoadLibrary; the library unloads with its last.
BOOL FreeLibrary(HMODULE module);

// Null: the program itself. Otherwise the loaded module of that name (folder
// ignored, ASCII case ignored, ".dll" matching ".so"); null with
// ERROR_MOD_NOT_FOUND when none is loaded. Takes no reference.
HMODULE GetModuleHandle(LPCSTR moduleName);
inline HMODULE GetModuleHandleA(LPCSTR moduleName) { return GetModuleHandle(moduleName); }

#ifndef ERROR_DLL_INIT_FAILED
#define ERROR_DLL_INIT_FAILED 1114L
#endif

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

namespace platform {

// The module that contains this address (code or data), or null.
HINSTANCE ModuleFromAddress(const void *address);

// The module of the platform library itself: what the system libraries'
// names load.
HINSTANCE PlatformModule();

// POSIX path of a loaded module ("" for an unknown handle).
std::string ModulePath(HMODULE module);

// Makes GetProcAddress(LoadLibrary("<library>"), "<name>") find `proc`.
// `library` is one of the system's own library names, e.g. "user32.dll".
// A null `proc` withdraws the export (as on a system without it).
void RegisterSystemExport(const char *library, const char *name, FARPROC proc);

}  // namespace platform
