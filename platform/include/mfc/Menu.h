// CMenu: the MFC wrapper of a menu handle (win32/Menu.h).
//
// A CMenu that created, loaded or attached a menu destroys it with itself
// unless it was detached. FromHandle and GetSubMenu answer wrapper objects
// that the menu layer keeps (do not delete them); they stay valid while the
// menu lives.
#pragma once

#include <type_traits>

#include "mfc/Object.h"
#include "win32/Menu.h"
#include "win32/WinTypes.h"

class CWnd;
class CString;

class CMenu : public CObject {
public:
    CMenu() = default;
    ~CMenu() override;
    CMenu(const CMenu &) = delete;
    CMenu &operator=(const CMenu &) = delete;

    HMENU m_hMenu = nullptr;

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // Along the resource chain (platform/Resources.h).
    BOOL LoadMenu(UINT nIDResource);
    BOOL LoadMenu(LPCTSTR lpszResourceName);
    BOOL DestroyMenu();

    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    // Null for a null object pointer as well (pMenu->GetSafeHmenu() tests).
    HMENU GetSafeHmenu() const;
    operator HMENU() const { return GetSafeHmenu(); }
    static CMenu *FromHandle(HMENU hMenu);

    CMenu *GetSubMenu(int nPos) const;
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString &rString, UINT nFlags) const;

    // Screen coordinates; the choice goes to pWnd as WM_COMMAND (see
    // TrackPopupMenu in win32/Menu.h).
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd *pWnd, LPCRECT lpRect = nullptr);

    static BOOL DestroyMenu(HMENU hMenu) { return ::DestroyMenu(hMenu); }
};
