// Resources are data, not code: each library carries one resource file
// (dialog templates, menus, string tables, icon, cursor and bitmap files),
// embedded at build time and registered under the library's module handle
// when it loads (platform/ResourceFile.h). Lookups walk the resource chain:
//
//   1. the module the caller prefers (when not null),
//   2. the current resource handle (AfxSetResourceHandle; the program's own
//      module unless set),
//   3. the program's own module,
//   4. every extension library (one whose CDynLinkLibrary is alive), in the
//      order they joined.
//
// A library that is only loaded (no CDynLinkLibrary) is searched when it is
// named or made the current resource handle.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/DialogTemplate.h"
#include "win32/WinTypes.h"

class CString;

namespace platform {

struct MenuTemplate;

// Registers a dialog template under a module (tests and resource loading).
void RegisterDialogTemplate(HINSTANCE module, const DialogTemplate &tmpl);

// The dialog template with this id along the resource chain, starting at
// `preferred` when it is not null; null when none has it.
const DialogTemplate *FindDialogTemplate(UINT id, HINSTANCE preferred = nullptr);

// The menu with this id along the chain; null when none has it.
const MenuTemplate *FindMenuTemplate(UINT id, HINSTANCE preferred = nullptr);

// String `id` along the chain (CString::LoadString uses it).
BOOL LoadResourceString(UINT id, CString &out);
bool FindResourceString(UINT id, std::string &out, HINSTANCE preferred = nullptr);

// The bytes of a data resource (bitmap, icon, cursor, raw data files) in one
// module only, or along the chain with FindResourceBytes. Empty when absent.
struct ResourceBytes {
    const unsigned char *data = nullptr;
    std::size_t size = 0;
    HINSTANCE module = nullptr;  // where it was found
    explicit operator bool() const { return data != nullptr; }
};
ResourceBytes ModuleResourceBytes(HINSTANCE module, LPCSTR type, LPCSTR name);
ResourceBytes FindResourceBytes(LPCSTR type, LPCSTR name, HINSTANCE preferred = nullptr);

// The first module along the chain that has resource (name, type); null
// when none has it. (AfxFindResourceHandle answers the current resource
// handle instead of null.)
HINSTANCE FindResourceModule(LPCSTR name, LPCSTR type, HINSTANCE preferred = nullptr);

// The chain itself, in lookup order without repeats (for diagnostics and
// tests).
std::vector<HINSTANCE> ResourceChain(HINSTANCE preferred = nullptr);

// The current resource handle and the extension libraries of the chain
// (the MFC layer's AfxSetResourceHandle and CDynLinkLibrary call these).
HINSTANCE CurrentResourceHandle();
void SetCurrentResourceHandle(HINSTANCE module);
void JoinResourceChain(HINSTANCE module);
void LeaveResourceChain(HINSTANCE module);

}  // namespace platform
