/*
 * Keeps menus as trees of MenuObject nodes, hands out their addresses as HMENU values and shows
 * them as Qt popups. A call turns its handle into a node through FindMenu, then usually reaches an
 * item with Locate and reads or changes it in place. RunPopup builds a fresh QMenu from the tree
 * for each interactive popup, so a change shows the next time the menu opens; in test mode it
 * takes a queued answer instead. The registry's mutex guards the live set, the answers and the
 * popup log, but not the trees, which belong to one thread.
 */
#include "win32/Menu.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <algorithm>
#include <deque>
#include <mutex>
#include <unordered_set>

#include "platform/Dbcs.h"
#include "platform/MenuTestHooks.h"
#include "platform/ResourceFile.h"
#include "platform/Resources.h"
#include "platform/TestHooks.h"
#include "qt/QtText.h"
#include "win32/Error.h"
#include "win32/LiveObjects.h"
#include "win32/MenuObject.h"
#include "win32/Module.h"
#include "win32/WinUser.h"

namespace platform {
namespace {

// `mutex` guards the other three fields. `answers` is first in, first out, one entry per popup
// shown in test mode; `shown` grows until ClearShownPopups empties it.
struct Registry {
    std::mutex mutex;
    std::unordered_set<MenuObject *> live;
    std::deque<UINT> answers;
    std::vector<test::ShownPopup> shown;
};

Registry &TheRegistry()
{
    // Allocated once and not deleted, so menu calls made while static objects are being destroyed
    // still find a valid registry.
    static Registry *r = new Registry;
    return *r;
}

HMENU NewMenu(bool popup)
{
    auto *m = new MenuObject;
    m->popup = popup;
    Registry &r = TheRegistry();
    return AddLive<HMENU>(m, r.mutex, r.live);
}

// Frees a menu and, recursively, the sub-menus its items own. Null is accepted, so callers can
// pass an item's `sub` without testing it.
void Destroy(MenuObject *m)
{
    if (!m)
        return;
    Registry &r = TheRegistry();
    // Leaving the live set comes before the first read of `m`: a pointer that was already
    // destroyed is turned away by address alone. DropLive releases the mutex before returning,
    // which the recursion below needs because the mutex is not recursive.
    if (!DropLive(m, r.mutex, r.live))
        return;
    for (MenuItem &item : m->items)
        Destroy(item.sub);
    delete m;
}

// The item an MF_BYCOMMAND / MF_BYPOSITION reference names. By command, the
// search goes depth-first into sub-menus, as the original platform's does.
MenuItem *Locate(MenuObject *m, UINT position, UINT flags, MenuObject **owner = nullptr, std::size_t *index = nullptr)
{
    // Callers pass FindMenu's result straight in, so a dead handle ends here as "no item". The
    // returned pointer leads into an `items` vector and is good only until that vector is changed.
    // `owner` and `index` are written only on success.
    if (!m)
        return nullptr;
    if (flags & MF_BYPOSITION) {
        if (position >= m->items.size())
            return nullptr;
        if (owner)
            *owner = m;
        if (index)
            *index = position;
        return &m->items[position];
    }
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        MenuItem &item = m->items[i];
        // Pop-ups and separators do not match by command, since a pop-up's id is only the low bits
        // of its sub-menu's address. With the items [pop-up holding command 5, command 5], the
        // nested one is found first, because a sub-menu is searched before the next sibling.
        if (!(item.flags & MF_POPUP) && !(item.flags & MF_SEPARATOR) && item.id == position) {
            if (owner)
                *owner = m;
            if (index)
                *index = i;
            return &item;
        }
        if (item.sub)
            if (MenuItem *found = Locate(item.sub, position, flags, owner, index))
                return found;
    }
    return nullptr;
}

// Fills `item` from the arguments of an append, insert or modify call. On false, `item` is partly
// filled and must not be stored.
bool MakeItem(UINT flags, UINT_PTR idOrSubMenu, LPCSTR text, MenuItem &item)
{
    item = {};
    // The mask keeps only bits that describe the item. MF_BYPOSITION arrives in the same argument
    // but says how to find an item, so it is dropped here.
    item.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_MENUBARBREAK |
                          MF_MENUBREAK | MF_DEFAULT | MF_RIGHTJUSTIFY | MF_OWNERDRAW | MF_BITMAP);
    if (flags & MF_POPUP) {
        MenuObject *sub = FindMenu(reinterpret_cast<HMENU>(idOrSubMenu));
        if (!sub)
            return false;
        // The item owns the sub-menu from the moment it is stored: destroying the parent menu
        // destroys this one too.
        item.sub = sub;
        item.id = static_cast<UINT>(idOrSubMenu);
    } else {
        item.id = static_cast<UINT>(idOrSubMenu);
    }
    // Separators, bitmap items and owner-drawn items keep an empty text; for the last two the
    // pointer need not be a string at all.
    if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text)
        item.text = text;
    return true;
}

// Turns a resource template into a live tree, depth first: each child menu is complete before the
// item that owns it is added. Nested menus are marked as pop-ups whatever `popup` says for the
// root.
HMENU Build(const std::vector<MenuItemTemplate> &items, bool popup)
{
    HMENU h = NewMenu(popup);
    MenuObject *m = FindMenu(h);
    for (const MenuItemTemplate &t : items) {
        MenuItem item;
        item.flags = t.flags;
        item.id = t.id;
        item.text = t.text;
        if (t.flags & MF_POPUP) {
            item.sub = FindMenu(Build(t.children, true));
            item.id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(item.sub));
        }
        m->items.push_back(std::move(item));
    }
    return h;
}

// Mirrors the tree into Qt widgets. `chosen` is written when an action fires, so it must outlive
// `qmenu`; the same pointer goes down into the sub-menus, so a choice at any depth lands in one
// place.
void Fill(QMenu *qmenu, const MenuObject *m, UINT *chosen)
{
    for (const MenuItem &item : m->items) {
        if (item.flags & MF_SEPARATOR) {
            qmenu->addSeparator();
            continue;
        }
        const QString text = FromGbk(item.text);
        if (item.sub) {
            QMenu *sub = qmenu->addMenu(text);
            sub->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            Fill(sub, item.sub, chosen);
            continue;
        }
        QAction *action = qmenu->addAction(text);
        action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
        if (item.flags & MF_CHECKED) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        // The id is copied into the handler, so the handler does not depend on the item's place in
        // the vector.
        const UINT id = item.id;
        QObject::connect(action, &QAction::triggered, [chosen, id] { *chosen = id; });
    }
}

// Tells whether a scripted answer could be picked: a command somewhere in the tree that is neither
// grayed nor disabled itself.
bool Choosable(MenuObject *m, UINT id)
{
    MenuItem *item = Locate(m, id, MF_BYCOMMAND);
    return item && !(item->flags & (MF_GRAYED | MF_DISABLED));
}

// Returns the chosen command id, or 0 when nothing was chosen. An item whose id is 0 therefore
// looks the same as a dismissed menu.
UINT RunPopup(MenuObject *m, HMENU menu, UINT flags, int x, int y, HWND owner)
{
    const bool testing = test::Enabled();
    if (testing) {
        test::ShownPopup shown;
        shown.menu = menu;
        shown.x = x;
        shown.y = y;
        shown.flags = flags;
        shown.owner = owner;
        // Only the top level's texts are logged, with an empty string for each separator so that
        // indexes match item positions.
        for (const MenuItem &item : m->items)
            shown.texts.push_back(item.text);
        UINT answer = 0;
        {
            Registry &r = TheRegistry();
            std::lock_guard lock(r.mutex);
            // One answer is used up per popup, even if it is then refused; an empty queue means
            // the menu is dismissed. The inner scope releases the mutex, which is locked again
            // below to log the popup.
            if (!r.answers.empty()) {
                answer = r.answers.front();
                r.answers.pop_front();
            }
        }
        if (answer != 0 && !Choosable(m, answer))
            answer = 0;
        shown.chosen = answer;
        Registry &r = TheRegistry();
        std::lock_guard lock(r.mutex);
        r.shown.push_back(std::move(shown));
        return answer;
    }
    if (!QGuiApplication::instance())
        return 0;
    // Declared before `qmenu` so that it outlives the actions holding its address.
    UINT chosen = 0;
    QMenu qmenu;
    Fill(&qmenu, m, &chosen);
    QPoint at(x, y);
    const QSize size = qmenu.sizeHint();
    // Qt places a menu by its top-left corner, so other alignments shift the point by the expected
    // size. With x = 300 and a width of 120, right alignment gives 180 and centre alignment 240.
    if (flags & TPM_RIGHTALIGN)
        at.rx() -= size.width();
    else if (flags & TPM_CENTERALIGN)
        at.rx() -= size.width() / 2;
    if (flags & TPM_BOTTOMALIGN)
        at.ry() -= size.height();
    else if (flags & TPM_VCENTERALIGN)
        at.ry() -= size.height() / 2;
    // Blocks in a nested event loop until the menu closes; a triggered action has stored its id in
    // `chosen` by then.
    qmenu.exec(at);
    return chosen;
}

}  // namespace

MenuObject *FindMenu(HMENU menu)
{
    Registry &r = TheRegistry();
    // The cast is only for the lookup: the address is compared with the live set and not
    // dereferenced, so an arbitrary handle value can be tested.
    return FindLive(reinterpret_cast<MenuObject *>(menu), r.mutex, r.live);
}

namespace test {

// Queues the answer for a coming popup. Calls add up, so queuing 10 and then 20 answers two popups
// in that order; 0 stands for a dismissal.
void ChooseNextPopupItem(UINT commandId)
{
    Registry &r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.answers.push_back(commandId);
}

std::vector<ShownPopup> ShownPopups()
{
    Registry &r = TheRegistry();
    std::lock_guard lock(r.mutex);
    return r.shown;
}

// Unused answers go as well, so they cannot leak into the next test.
void ClearShownPopups()
{
    Registry &r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.shown.clear();
    r.answers.clear();
}

}  // namespace test
}  // namespace platform

using platform::FindMenu;
using platform::MenuItem;
using platform::MenuObject;

namespace {
BOOL Fail(DWORD error = ERROR_INVALID_HANDLE)
{
    SetLastError(error);
    return FALSE;
}

// The live menu `menu` names and, in `item`, the new item the flags
// describe; null, with ERROR_INVALID_HANDLE, when either is wrong.
MenuObject *MenuForNewItem(HMENU menu, UINT flags, UINT_PTR idOrSubMenu, LPCSTR text, MenuItem &item)
{
    MenuObject *m = FindMenu(menu);
    if (!m || !platform::MakeItem(flags, idOrSubMenu, text, item)) {
        Fail();
        return nullptr;
    }
    return m;
}
}  // namespace

HMENU CreateMenu() { return platform::NewMenu(false); }
HMENU CreatePopupMenu() { return platform::NewMenu(true); }

// Takes the sub-menus along, so handles obtained for them with GetSubMenu go dead too.
BOOL DestroyMenu(HMENU menu)
{
    MenuObject *m = FindMenu(menu);
    if (!m)
        return Fail();
    platform::Destroy(m);
    return TRUE;
}

BOOL IsMenu(HMENU menu) { return FindMenu(menu) != nullptr; }

HMENU LoadMenu(HINSTANCE instance, LPCSTR menuName)
{
    // Accepts an integer id or its text form, "#123"; other names are refused. Null counts as an
    // integer id, so it continues with id 0.
    if (!IS_INTRESOURCE(menuName) && !(menuName && menuName[0] == '#')) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const UINT id = IS_INTRESOURCE(menuName) ? LOWORD(reinterpret_cast<ULONG_PTR>(menuName))
                                             : static_cast<UINT>(std::strtoul(menuName + 1, nullptr, 10));
    if (!instance)
        instance = GetModuleHandle(nullptr);
    // This module only: FindResource answers for it alone.
    HRSRC found = FindResource(instance, MAKEINTRESOURCE(id), MAKEINTRESOURCE(4));
    if (!found) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const auto *tmpl = static_cast<const platform::MenuTemplate *>(LockResource(LoadResource(instance, found)));
    // Each load builds a separate tree, so changing one loaded menu does not affect another made
    // from the same resource.
    return platform::Build(tmpl->items, false);
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrSubMenu, LPCSTR text)
{
    MenuItem item;
    MenuObject *m = MenuForNewItem(menu, flags, idOrSubMenu, text, item);
    if (!m)
        return FALSE;
    m->items.push_back(std::move(item));
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubMenu, LPCSTR text)
{
    MenuItem item;
    MenuObject *m = MenuForNewItem(menu, flags, idOrSubMenu, text, item);
    if (!m)
        return FALSE;
    if (flags & MF_BYPOSITION) {
        // A position past the end (0xFFFFFFFF included) appends.
        const std::size_t at = std::min<std::size_t>(position, m->items.size());
        m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
        return TRUE;
    }
    MenuObject *owner = nullptr;
    std::size_t index = 0;
    // By command, the target may sit in a sub-menu, so the insertion goes into the menu that holds
    // it. If `m` has a pop-up with commands 10 and 11, inserting at 11 puts the new item at index
    // 1 of that pop-up.
    if (!platform::Locate(m, position, MF_BYCOMMAND, &owner, &index))
        return Fail(ERROR_INVALID_PARAMETER);
    owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubMenu, LPCSTR text)
{
    MenuObject *m = FindMenu(menu);
    if (!m)
        return Fail();
    MenuItem *target = platform::Locate(m, position, flags);
    if (!target)
        return Fail(ERROR_INVALID_PARAMETER);
    // The replacement is built before the target is touched, so a bad sub-menu handle leaves the
    // old item as it was.
    MenuItem item;
    if (!platform::MakeItem(flags, idOrSubMenu, text, item))
        return Fail();
    // A sub-menu that the item no longer names is destroyed with the change.
    if (target->sub && target->sub != item.sub)
        platform::Destroy(target->sub);
    *target = std::move(item);
    return TRUE;
}

namespace {
BOOL Take(HMENU menu, UINT position, UINT flags, bool destroy)
{
    MenuObject *m = FindMenu(menu);
    if (!m)
        return Fail();
    MenuObject *owner = nullptr;
    std::size_t index = 0;
    if (!platform::Locate(m, position, flags, &owner, &index))
        return Fail(ERROR_INVALID_PARAMETER);
    // Read before the erase, which destroys the item. Without `destroy` the sub-menu stays live
    // and its handle is the caller's to destroy; it can be set only for lookups by position, as a
    // command lookup skips pop-ups.
    MenuObject *sub = owner->items[index].sub;
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    if (destroy)
        platform::Destroy(sub);
    return TRUE;
}
}  // namespace

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return Take(menu, position, flags, false); }
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return Take(menu, position, flags, true); }

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    // `check` does double duty: its MF_BYPOSITION bit selects the lookup and its MF_CHECKED bit is
    // the new state. The result is the earlier MF_CHECKED bit, or -1 when there is no such item.
    MenuItem *target = platform::Locate(FindMenu(menu), item, check);
    if (!target)
        return static_cast<DWORD>(-1);
    const DWORD previous = target->flags & MF_CHECKED;
    target->flags = (target->flags & ~static_cast<UINT>(MF_CHECKED)) | (check & MF_CHECKED);
    return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    MenuItem *target = platform::Locate(FindMenu(menu), item, enable);
    if (!target)
        return -1;
    // Both bits are replaced together, so an `enable` value with neither of them enables the item.
    const BOOL previous = static_cast<BOOL>(target->flags & (MF_GRAYED | MF_DISABLED));
    target->flags = (target->flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) |
                    (enable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

int GetMenuItemCount(HMENU menu)
{
    MenuObject *m = FindMenu(menu);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    return static_cast<int>(m->items.size());
}

UINT GetMenuItemID(HMENU menu, int position)
{
    MenuObject *m = FindMenu(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size())
        return static_cast<UINT>(-1);
    const MenuItem &item = m->items[static_cast<std::size_t>(position)];
    // A pop-up has no command id to report; returning the stored value would expose part of an
    // address.
    if (item.flags & MF_POPUP)
        return static_cast<UINT>(-1);
    return (item.flags & MF_SEPARATOR) ? 0 : item.id;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    MenuObject *m = FindMenu(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size())
        return nullptr;
    return reinterpret_cast<HMENU>(m->items[static_cast<std::size_t>(position)].sub);
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int bufferMax, UINT flags)
{
    MenuItem *target = platform::Locate(FindMenu(menu), item, flags);
    if (!target) {
        if (buffer && bufferMax > 0)
            buffer[0] = '\0';
        return 0;
    }
    // Without a usable buffer the result is the text's full length in bytes, not characters, as
    // the text is GBK.
    if (!buffer || bufferMax <= 0)
        return static_cast<int>(target->text.size());
    return static_cast<int>(platform::CopyCut(buffer, static_cast<std::size_t>(bufferMax), target->text.c_str()));
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    MenuItem *target = platform::Locate(FindMenu(menu), item, flags);
    if (!target)
        return static_cast<UINT>(-1);
    UINT state = target->flags & ~static_cast<UINT>(MF_POPUP);
    // For a pop-up the low byte holds the flags and the next byte the number of items, capped at
    // 255 so that it fits. A checked pop-up with 3 items gives 0x300 | 0x10 | 0x08 = 0x318.
    if (target->sub)
        state = MF_POPUP | (static_cast<UINT>(std::min<std::size_t>(target->sub->items.size(), 255)) << 8) |
                (target->flags & 0xFFu & ~static_cast<UINT>(MF_POPUP));
    return state;
}

// Checks one item of the range and clears the others that exist; gaps in the ids are skipped. The
// result is FALSE when `check` itself was not met, though the others have then been cleared.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags)
{
    MenuObject *m = FindMenu(menu);
    if (!m)
        return Fail();
    bool found = false;
    for (UINT i = first; i <= last; ++i) {
        MenuItem *item = platform::Locate(m, i, flags);
        if (!item)
            continue;
        if (i == check) {
            item->flags |= MF_CHECKED;
            found = true;
        } else {
            item->flags &= ~static_cast<UINT>(MF_CHECKED);
        }
        if (i == last)
            break;
    }
    return found ? TRUE : FALSE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, LPCRECT)
{
    MenuObject *m = FindMenu(menu);
    if (!m)
        return Fail();
    // The owner matters only when the choice is to be posted to it; with TPM_RETURNCMD the choice
    // is the return value and the owner may be null.
    if (!(flags & TPM_RETURNCMD) && !IsWindow(owner))
        return Fail(ERROR_INVALID_WINDOW_HANDLE);
    const UINT chosen = platform::RunPopup(m, menu, flags, x, y, owner);
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    // Posted rather than sent, so the owner handles the command after this call has returned. A
    // dismissed menu posts nothing but still counts as success.
    if (chosen != 0)
        PostMessage(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return TRUE;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPVOID)
{
    return TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
}
