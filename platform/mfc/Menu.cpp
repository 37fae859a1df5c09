/*
 * Wraps Win32 menu handles in CMenu objects and keeps a process-wide, mutex-guarded record of
 * which object stands for which handle. Attach and Detach maintain the map of owning objects, and
 * the create and load calls destroy the old menu before they attach the new one. FromHandle looks
 * among the owners first and otherwise hands out a cached wrapper that does not own its menu. The
 * item methods pass the stored handle straight to the Win32 function.
 */
#include "mfc/Menu.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "mfc/CString.h"
#include "mfc/Wnd.h"
#include "platform/Resources.h"
#include "win32/Resource.h"

namespace {

// Wrapper objects for handles no CMenu owns (FromHandle, GetSubMenu). They
// are kept per handle and dropped once their menu is gone.
struct Wrappers {
    std::mutex mutex;
    std::map<HMENU, CMenu *> attached;                  // CMenu objects owning a handle
    std::map<HMENU, std::unique_ptr<CMenu>> temporary;  // made by FromHandle
};

Wrappers &TheWrappers()
{
    static Wrappers *w = new Wrappers;  // never destroyed: menus may go during exit
    return *w;
}

// Searches by object, not by handle, so every entry that points to this menu goes. It takes the
// lock itself and must not be called with the mutex already held.
void Forget(CMenu *menu)
{
    Wrappers &w = TheWrappers();
    std::lock_guard lock(w.mutex);
    for (auto it = w.attached.begin(); it != w.attached.end();)
        it = it->second == menu ? w.attached.erase(it) : std::next(it);
}

void Remember(CMenu *menu)
{
    if (!menu->m_hMenu)
        return;
    Wrappers &w = TheWrappers();
    std::lock_guard lock(w.mutex);
    // If another object was recorded for the same handle, the newer one replaces it.
    w.attached[menu->m_hMenu] = menu;
}

}  // namespace

// The object destroys its menu with itself; call Detach first if the menu must live on.
CMenu::~CMenu() { DestroyMenu(); }

// Meant to be callable through a null CMenu pointer. The compiler may assume that this is never
// null and drop the test below; the attribute keeps it from doing so.
HMENU __attribute__((optimize("no-delete-null-pointer-checks"))) CMenu::GetSafeHmenu() const
{
    const CMenu *self = this;
    return self ? self->m_hMenu : nullptr;
}

BOOL CMenu::CreateMenu()
{
    DestroyMenu();
    return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu()
{
    DestroyMenu();
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCE(nIDResource)); }

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    // The old menu goes before the resource is looked up, so a failed load leaves the object
    // empty.
    DestroyMenu();
    HINSTANCE module = platform::FindResourceModule(lpszResourceName, RT_MENU);
    if (!module)
        return FALSE;
    return Attach(::LoadMenu(module, lpszResourceName));
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    // Detaching first removes the handle from the map before Windows can give the same value to a
    // new menu.
    HMENU h = Detach();
    return ::DestroyMenu(h);
}

// A null handle is refused and leaves the object as it was, so a failed create or load can be
// passed in directly.
BOOL CMenu::Attach(HMENU hMenu)
{
    if (!hMenu)
        return FALSE;
    Forget(this);
    m_hMenu = hMenu;
    Remember(this);
    return TRUE;
}

// Gives up ownership without destroying the menu; the caller is now responsible for the returned
// handle.
HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    Forget(this);
    m_hMenu = nullptr;
    return h;
}

CMenu *CMenu::FromHandle(HMENU hMenu)
{
    if (!hMenu || !::IsMenu(hMenu))
        return nullptr;
    Wrappers &w = TheWrappers();
    std::lock_guard lock(w.mutex);
    // Wrappers of menus destroyed meanwhile go first (their handles may be
    // reused by new menus).
    for (auto it = w.temporary.begin(); it != w.temporary.end();) {
        if (!::IsMenu(it->first)) {
            // The destructor run by erase calls DestroyMenu. With a null handle that returns at
            // once; otherwise it would go on to Forget, which locks the mutex already held here.
            it->second->m_hMenu = nullptr;
            it = w.temporary.erase(it);
        } else {
            ++it;
        }
    }
    // An owning object takes precedence, so callers get the very CMenu that was attached rather
    // than a second wrapper.
    if (auto it = w.attached.find(hMenu); it != w.attached.end())
        return it->second;
    // The first request creates an empty slot, and later ones return the same wrapper. The map
    // owns it, so callers must not delete the pointer, which lasts until a later call finds the
    // menu gone.
    auto &slot = w.temporary[hMenu];
    if (!slot) {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = hMenu;  // not owned: not attached
    }
    return slot.get();
}

// An item without a submenu gives a null handle, which FromHandle turns into a null pointer.
CMenu *CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::InsertMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::ModifyMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
{
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}
UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }

int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const
{
    return ::GetMenuString(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, CString &rString, UINT nFlags) const
{
    // The first call, without a buffer, only measures. The second needs one more byte for the
    // terminator: a text of 5 characters uses a buffer of 6.
    const int length = ::GetMenuString(m_hMenu, nIDItem, nullptr, 0, nFlags);
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    ::GetMenuString(m_hMenu, nIDItem, buffer.data(), length + 1, nFlags);
    rString = buffer.data();
    return length;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd *pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->GetSafeHwnd() : nullptr, lpRect);
}
