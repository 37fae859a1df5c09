// The MFC extension-library mechanism and the resource handles.
//
// A library that extends its host writes, in its DllMain (named with
// HALL_DLL_MAIN, platform/ModuleExports.h):
//
//     static AFX_EXTENSION_MODULE s_module = {};
//     ... DLL_PROCESS_ATTACH:
//         if (!AfxInitExtensionModule(s_module, hInstance)) return 0;
//         new CDynLinkLibrary(s_module);
//     ... DLL_PROCESS_DETACH:
//         AfxTermExtensionModule(s_module);
//
// While its CDynLinkLibrary lives, the library's resources are part of the
// resource chain (platform/Resources.h): dialog templates, menus, strings,
// bitmaps, icons and cursors are found there after the program's own.
#pragma once

#include "mfc/Object.h"
#include "win32/WinTypes.h"

struct AFX_EXTENSION_MODULE {
    BOOL bInitialized;
    HMODULE hModule;
    HMODULE hResource;
    CRuntimeClass *pFirstSharedClass;
    void *pFirstSharedFactory;
};

// Records the library's module in `state` (its resources come from the same
// module). FALSE for a null module.
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE &state, HMODULE hModule);
// Deletes the CDynLinkLibrary objects of the module (every one when bAll),
// so its resources leave the chain.
void AfxTermExtensionModule(AFX_EXTENSION_MODULE &state, BOOL bAll = FALSE);

class CDynLinkLibrary : public CObject {
public:
    explicit CDynLinkLibrary(AFX_EXTENSION_MODULE &state, BOOL bSystem = FALSE);
    CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource);
    ~CDynLinkLibrary() override;
    CDynLinkLibrary(const CDynLinkLibrary &) = delete;
    CDynLinkLibrary &operator=(const CDynLinkLibrary &) = delete;

    HMODULE m_hModule;
    HMODULE m_hResource;
    BOOL m_bSystem;
};

// The program's own module (mfc/Afx.h) is GetModuleHandle(nullptr): the
// handle the program's resources are registered under.
HINSTANCE AfxGetInstanceHandle();
// The first module of the resource chain: the program unless set.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
// The first module along the chain that has resource (name, type); the
// current resource handle when none has it.
HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType);
