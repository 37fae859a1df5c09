/*
 * Keeps a process-wide list of extension libraries and links each one's resources into the
 * resource search chain for as long as its CDynLinkLibrary exists. AfxInitExtensionModule fills
 * the state that a library object is then constructed from, and AfxTermExtensionModule deletes the
 * objects belonging to that state. The list is guarded by a mutex, which is released before the
 * resource chain is touched.
 */
#include "mfc/ExtensionModule.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/Resources.h"
#include "win32/Module.h"

namespace {

struct Libraries {
    std::mutex mutex;
    std::vector<CDynLinkLibrary *> all;  // creation order
};

Libraries &TheLibraries()
{
    static Libraries *l = new Libraries;  // never destroyed: libraries unload during exit
    return *l;
}

void Enlist(CDynLinkLibrary *library)
{
    {
        Libraries &l = TheLibraries();
        std::lock_guard lock(l.mutex);
        l.all.push_back(library);
    }
    // A library without a separate resource module uses its own handle. The destructor must choose
    // by the same rule, or it would leave the chain with a different handle than it joined with.
    platform::JoinResourceChain(library->m_hResource ? library->m_hResource : library->m_hModule);
}

}  // namespace

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE &state, HMODULE hModule)
{
    if (hModule == nullptr)
        return FALSE;
    state.hModule = hModule;
    state.hResource = hModule;
    state.bInitialized = TRUE;
    return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE &state, BOOL bAll)
{
    // Collected under the lock but deleted after it is released: each destructor locks the same
    // non-recursive mutex and erases from the list being walked.
    std::vector<CDynLinkLibrary *> doomed;
    {
        Libraries &l = TheLibraries();
        std::lock_guard lock(l.mutex);
        for (CDynLinkLibrary *library : l.all)
            if (bAll || library->m_hModule == state.hModule)
                doomed.push_back(library);
    }
    // Newest first, the reverse of creation order.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        delete *it;
    state.bInitialized = FALSE;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE &state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(bSystem)
{
    Enlist(this);
}

CDynLinkLibrary::CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource)
    : m_hModule(hModule), m_hResource(hResource), m_bSystem(FALSE)
{
    Enlist(this);
}

CDynLinkLibrary::~CDynLinkLibrary()
{
    {
        Libraries &l = TheLibraries();
        std::lock_guard lock(l.mutex);
        l.all.erase(std::remove(l.all.begin(), l.all.end(), this), l.all.end());
    }
    platform::LeaveResourceChain(m_hResource ? m_hResource : m_hModule);
}

HINSTANCE AfxGetResourceHandle() { return platform::CurrentResourceHandle(); }

void AfxSetResourceHandle(HINSTANCE hInstResource) { platform::SetCurrentResourceHandle(hInstResource); }

HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType)
{
    HINSTANCE found = platform::FindResourceModule(lpszName, lpszType);
    // If no module has the resource, the current handle is returned, not null.
    return found ? found : platform::CurrentResourceHandle();
}
