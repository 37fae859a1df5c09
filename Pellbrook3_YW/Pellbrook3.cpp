// Library start-up: the classic hall joins its host as an MFC extension
// library, so that its dialog templates, menus, icons and runtime classes are
// found along the host's resource chain.
#include "mfc/ExtensionModule.h"
#include "platform/ModuleExports.h"

namespace {
AFX_EXTENSION_MODULE s_pellbrook3Module = {};
}

BOOL APIENTRY DllMain(HINSTANCE hInstance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        if (!AfxInitExtensionModule(s_pellbrook3Module, hInstance))
            return FALSE;
        new CDynLinkLibrary(s_pellbrook3Module);
    } else if (reason == DLL_PROCESS_DETACH) {
        AfxTermExtensionModule(s_pellbrook3Module);
    }
    return TRUE;
}
HALL_DLL_MAIN(DllMain);
