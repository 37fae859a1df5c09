/*
 * Keeps the resources of modules in one process-wide store and answers the Win32 resource calls
 * from it. A HallResourceFile collects dialogs, menus, strings and raw data into a set, Commit
 * registers that set under the module its anchor belongs to, and the destructor takes it out
 * again. Lookups by type and name go through a ResourceKey and search either one module or the
 * chain of modules. The store's lock has to be recursive, because functions that hold it call
 * others that take it again.
 */
#include "win32/Resource.h"

#include <algorithm>
#include <cstring>

#include "mfc/CString.h"
#include "platform/Dbcs.h"
#include "win32/Error.h"
#include "win32/Module.h"
#include "win32/ResourceStore.h"

namespace platform {

ResourceStore &TheResourceStore()
{
    static ResourceStore *store = new ResourceStore;  // never destroyed: libraries unload during exit
    return *store;
}

// Folds the Win32 spellings into one key: an integer packed in the pointer, "#123" for number 123,
// or a name. Names are upper-cased so that lookups ignore ASCII case. Null yields the default key,
// number 0 with no name.
ResourceKey KeyOf(LPCSTR nameOrId)
{
    ResourceKey key;
    if (nameOrId == nullptr)
        return key;
    // Must come before the string is read: an integer id is not an address, and dereferencing it
    // would crash.
    if (IS_INTRESOURCE(nameOrId)) {
        key.number = LOWORD(reinterpret_cast<ULONG_PTR>(nameOrId));
        return key;
    }
    if (nameOrId[0] == '#') {
        key.number = static_cast<UINT>(std::strtoul(nameOrId + 1, nullptr, 10));
        return key;
    }
    key.name = nameOrId;
    AsciiToUpper(key.name.data(), key.name.size());
    return key;
}

void AddModuleResources(HINSTANCE module, std::shared_ptr<ModuleResources> set)
{
    ResourceStore &store = TheResourceStore();
    std::lock_guard guard(store.lock);
    // The multimap lets one module own several sets. A new set goes after the earlier ones, so the
    // set registered first wins a search.
    store.sets.emplace(module, std::move(set));
}

void RemoveModuleResources(HINSTANCE module, const std::shared_ptr<ModuleResources> &set)
{
    ResourceStore &store = TheResourceStore();
    std::lock_guard guard(store.lock);
    auto range = store.sets.equal_range(module);
    for (auto it = range.first; it != range.second; ++it) {
        // Matched by pointer, so other sets of the same module stay registered.
        if (it->second == set) {
            store.sets.erase(it);
            break;
        }
    }
}

// Builds the search order: the preferred module, the current resource handle, the program, then
// the extensions in joining order. Nulls and repeats are dropped. With no preferred module,
// current handle A and extensions B and A, the order is A, program, B.
std::vector<HINSTANCE> ResourceChain(HINSTANCE preferred)
{
    ResourceStore &store = TheResourceStore();
    std::lock_guard guard(store.lock);
    std::vector<HINSTANCE> order;
    auto add = [&](HINSTANCE h) {
        if (h && std::find(order.begin(), order.end(), h) == order.end())
            order.push_back(h);
    };
    HINSTANCE program = GetModuleHandle(nullptr);
    add(preferred);
    add(store.current ? store.current : program);
    add(program);
    for (HINSTANCE h : store.extensions)
        add(h);
    return order;
}

HINSTANCE CurrentResourceHandle()
{
    ResourceStore &store = TheResourceStore();
    std::lock_guard guard(store.lock);
    return store.current ? store.current : GetModuleHandle(nullptr);
}

void SetCurrentResourceHandle(HINSTANCE module)
{
    ResourceStore &store = TheResourceStore();
    std::lock_guard guard(store.lock);
    // Null makes the program current again, since the readers fall back to it.
    store.current = module;
}

void JoinResourceChain(HINSTANCE module)
{
    if (!module)
        return;
    ResourceStore &store = TheResourceStore();
    std::lock_guard guard(store.lock);
    store.extensions.push_back(module);
}

void LeaveResourceChain(HINSTANCE module)
{
    ResourceStore &store = TheResourceStore();
    std::lock_guard guard(store.lock);
    // Takes out only the first link found, so a module that joined twice must leave twice.
    auto it = std::find(store.extensions.begin(), store.extensions.end(), module);
    if (it != store.extensions.end())
        store.extensions.erase(it);
}

void RegisterDialogTemplate(HINSTANCE module, const DialogTemplate &tmpl)
{
    if (!module)
        module = GetModuleHandle(nullptr);
    ResourceStore &store = TheResourceStore();
    std::lock_guard guard(store.lock);
    // Templates registered by hand go into a set of their own per module.
    std::shared_ptr<ModuleResources> set;
    auto range = store.sets.equal_range(module);
    for (auto it = range.first; it != range.second && !set; ++it)
        if (it->second->entries.empty() && it->second->menus.empty() && it->second->strings.empty())
            set = it->second;
    if (!set) {
        set = std::make_shared<ModuleResources>();
        store.sets.emplace(module, set);
    }
    set->dialogs[tmpl.id] = tmpl;
}

// Returns a pointer into the set, not a copy, and the lock is released by then. The pointer holds
// only while the set stays registered.
const DialogTemplate *FindDialogTemplate(UINT id, HINSTANCE preferred)
{
    return FindAlongChain(preferred, true, [&](ModuleResources &set) -> const DialogTemplate * {
        auto it = set.dialogs.find(id);
        return it == set.dialogs.end() ? nullptr : &it->second;
    });
}

const MenuTemplate *FindMenuTemplate(UINT id, HINSTANCE preferred)
{
    return FindAlongChain(preferred, true, [&](ModuleResources &set) -> const MenuTemplate * {
        auto it = set.menus.find(id);
        return it == set.menus.end() ? nullptr : &it->second;
    });
}

namespace {
// With chain false only the given module is searched, so callers replace a null module first. They
// also hold the store's lock while they use the returned pointer.
const std::string *StringIn(HINSTANCE module, UINT id, bool chain)
{
    return FindAlongChain(module, chain, [&](ModuleResources &set) -> const std::string * {
        auto it = set.strings.find(id);
        return it == set.strings.end() ? nullptr : &it->second;
    });
}

const ResourceEntry *EntryIn(HINSTANCE module, const ResourceKey &type, const ResourceKey &name, bool chain)
{
    return FindAlongChain(module, chain, [&](ModuleResources &set) -> const ResourceEntry * {
        auto it = set.entries.find({type, name});
        return it == set.entries.end() ? nullptr : it->second.get();
    });
}

// Dialogs, menus and strings answer FindResource as well; their entries are
// made on first request and kept with the set.
const ResourceEntry *StructuredEntry(HINSTANCE module, const ResourceKey &type, const ResourceKey &name)
{
    // Dialogs, menus and strings are keyed by number only, so a named resource cannot match.
    if (!name.name.empty())
        return nullptr;
    return FindAlongChain(module, false, [&](ModuleResources &set) -> const ResourceEntry * {
        const void *data = nullptr;
        std::size_t size = 0;
        if (type.number == 5) {
            auto it = set.dialogs.find(name.number);
            if (it != set.dialogs.end())
                data = &it->second, size = sizeof(DialogTemplate);
        } else if (type.number == 4) {
            auto it = set.menus.find(name.number);
            if (it != set.menus.end())
                data = &it->second, size = sizeof(MenuTemplate);
        } else if (type.number == 6) {
            // String blocks of 16 as on the original platform: block n holds
            // ids (n - 1) * 16 .. n * 16 - 1. The data is the first string of
            // the block that exists.
            const UINT first = (name.number - 1) * 16;
            // Block 2 starts at (2 - 1) * 16 = 16 and scans ids 16 to 31. If 16 is missing and 17
            // exists, the data is string 17, with its terminating zero counted in the size.
            for (UINT id = first; id < first + 16 && !data; ++id) {
                auto it = set.strings.find(id);
                if (it != set.strings.end())
                    data = it->second.c_str(), size = it->second.size() + 1;
            }
        }
        if (!data)
            return nullptr;
        // Later requests get the same entry back, which keeps an HRSRC stable. The entry borrows
        // its data from the set's own maps, whose nodes do not move when others are added.
        auto &slot = set.entries[{type, name}];
        if (!slot)
            slot = std::make_unique<ResourceEntry>(ResourceEntry{type, name, data, size});
        return slot.get();
    });
}
}  // namespace

BOOL LoadResourceString(UINT id, CString &out)
{
    std::string text;
    if (!FindResourceString(id, text))
        return FALSE;
    out = text;
    return TRUE;
}

// Copies the text while the lock is held, so the caller's string does not depend on the set
// staying registered. When nothing is found, out is left untouched.
bool FindResourceString(UINT id, std::string &out, HINSTANCE preferred)
{
    ResourceStore &store = TheResourceStore();
    std::lock_guard guard(store.lock);
    const std::string *s = StringIn(preferred, id, true);
    if (!s)
        return false;
    out = *s;
    return true;
}

ResourceBytes ModuleResourceBytes(HINSTANCE module, LPCSTR type, LPCSTR name)
{
    if (!module)
        module = GetModuleHandle(nullptr);
    ResourceStore &store = TheResourceStore();
    std::lock_guard guard(store.lock);
    const ResourceEntry *e = EntryIn(module, KeyOf(type), KeyOf(name), false);
    if (!e)
        return {};
    // Points at the registered bytes without copying them and names the module they came from.
    return {static_cast<const unsigned char *>(e->data), e->size, module};
}

ResourceBytes FindResourceBytes(LPCSTR type, LPCSTR name, HINSTANCE preferred)
{
    ResourceStore &store = TheResourceStore();
    std::lock_guard guard(store.lock);
    for (HINSTANCE module : ResourceChain(preferred))
        if (ResourceBytes b = ModuleResourceBytes(module, type, name))
            return b;
    return {};
}

HINSTANCE FindResourceModule(LPCSTR name, LPCSTR type, HINSTANCE preferred)
{
    ResourceStore &store = TheResourceStore();
    std::lock_guard guard(store.lock);
    const ResourceKey t = KeyOf(type);
    const ResourceKey n = KeyOf(name);
    // For type 6 a number can match in two ways: 40 is tried as block 40, ids 624 to 639, and then
    // as string id 40.
    for (HINSTANCE module : ResourceChain(preferred)) {
        if (EntryIn(module, t, n, false) || StructuredEntry(module, t, n))
            return module;
        if (t.number == 6 && n.name.empty() && StringIn(module, n.number, false))
            return module;  // a string id (as CString::LoadString asks) rather than a block
    }
    return nullptr;
}

}  // namespace platform

HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type)
{
    if (!module)
        module = GetModuleHandle(nullptr);
    platform::ResourceStore &store = platform::TheResourceStore();
    std::lock_guard guard(store.lock);
    const platform::ResourceKey t = platform::KeyOf(type);
    const platform::ResourceKey n = platform::KeyOf(name);
    const platform::ResourceEntry *e = platform::EntryIn(module, t, n, false);
    // Registered entries win; the structured lookup runs only when there is none.
    if (!e)
        e = platform::StructuredEntry(module, t, n);
    if (!e) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HRSRC>(const_cast<platform::ResourceEntry *>(e));
}

// The module is ignored because the HRSRC already points at its entry. The handle returned is the
// data pointer itself, which is why LockResource can hand it back unchanged and FreeResource has
// nothing to release.
HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
    if (!resource) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return const_cast<void *>(reinterpret_cast<platform::ResourceEntry *>(resource)->data);
}

LPVOID LockResource(HGLOBAL resourceData) { return resourceData; }

// For a dialog or menu found through StructuredEntry this is the size of the in-memory template
// struct, not of a Win32 binary template.
DWORD SizeofResource(HMODULE, HRSRC resource)
{
    return resource ? static_cast<DWORD>(reinterpret_cast<platform::ResourceEntry *>(resource)->size) : 0;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }

int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax)
{
    if (!module)
        module = GetModuleHandle(nullptr);
    if (buffer == nullptr || bufferMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    platform::ResourceStore &store = platform::TheResourceStore();
    std::lock_guard guard(store.lock);
    // Only the one module is searched, not the chain, unlike FindResourceString.
    const std::string *s = platform::StringIn(module, id, false);
    if (!s) {
        // The check above guarantees room for at least this terminator.
        buffer[0] = '\0';
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    return static_cast<int>(platform::CopyCut(buffer, static_cast<std::size_t>(bufferMax), s->c_str()));
}

// ---- What the generated resource files call --------------------------------

HallResourceFile::HallResourceFile(const void *anchor)
    : m_anchor(anchor), m_set(std::make_shared<platform::ModuleResources>())
{
}

HallResourceFile::~HallResourceFile()
{
    // No module means Commit never registered the set, so there is nothing to take back.
    if (!m_module)
        return;
    // The library is unloading: whatever still names it in the chain (an
    // extension link it never took back, the current resource handle) goes
    // too, so a later library at the same address is not mistaken for it.
    platform::RemoveModuleResources(m_module, m_set);
    platform::ResourceStore &store = platform::TheResourceStore();
    std::lock_guard guard(store.lock);
    // Erases every link of this module, where LeaveResourceChain takes out one.
    store.extensions.erase(std::remove(store.extensions.begin(), store.extensions.end(), m_module),
                           store.extensions.end());
    if (store.current == m_module)
        store.current = nullptr;
}

// A null text is kept as an empty string, so the id still counts as found.
void HallResourceFile::String(UINT id, const char *text) { m_set->strings[id] = text ? text : ""; }

// Stores only the pointer, so the bytes must outlive the set. The same type and name given again
// replaces the earlier entry and frees it, which invalidates its address.
void HallResourceFile::Data(LPCSTR type, LPCSTR name, const unsigned char *bytes, std::size_t size)
{
    auto entry = std::make_unique<platform::ResourceEntry>();
    entry->type = platform::KeyOf(type);
    entry->name = platform::KeyOf(name);
    entry->data = bytes;
    entry->size = size;
    const auto key = std::make_pair(entry->type, entry->name);
    m_set->entries[key] = std::move(entry);
}

void HallResourceFile::Dialog(UINT id, int x, int y, int w, int h, const char *caption, DWORD style, DWORD exStyle,
                              const char *fontName, int fontSize)
{
    platform::DialogTemplate &d = m_set->dialogs[id];
    // Resets a repeated id, so controls from an earlier definition do not linger.
    d = {};
    d.id = id;
    // Sizes become edges: x 10 with w 100 gives left 10 and right 110.
    d.rect = {x, y, x + w, y + h};
    d.caption = caption ? caption : "";
    d.style = style;
    d.exStyle = exStyle;
    d.fontName = fontName ? fontName : "";
    d.fontSize = fontSize;
    m_inDialog = true;
    m_lastDialog = id;
}

void HallResourceFile::Control(const char *className, UINT id, int x, int y, int w, int h, const char *text,
                               DWORD style, DWORD exStyle)
{
    // A control outside an open dialog has no owner and is dropped.
    if (!m_inDialog)
        return;
    platform::ControlTemplate c;
    c.className = className ? className : "";
    c.id = id;
    c.rect = {x, y, x + w, y + h};
    c.text = text ? text : "";
    c.style = style;
    c.exStyle = exStyle;
    m_set->dialogs[m_lastDialog].controls.push_back(std::move(c));
}

void HallResourceFile::Menu(UINT id)
{
    m_menu = &m_set->menus[id];
    *m_menu = {};
    m_menu->id = id;
    // The stack may still point into the popups of an earlier menu, so it starts empty for each
    // menu.
    m_menuStack.clear();
}

namespace {
// Picks where the next item goes: the innermost open popup, or the menu's top level. Null means no
// menu is open, and the callers then drop the item.
std::vector<platform::MenuItemTemplate> *ItemsOf(platform::MenuTemplate *menu,
                                                 std::vector<platform::MenuItemTemplate *> &stack)
{
    if (!menu)
        return nullptr;
    return stack.empty() ? &menu->items : &stack.back()->children;
}
}  // namespace

void HallResourceFile::Popup(const char *text, UINT flags)
{
    auto *items = ItemsOf(m_menu, m_menuStack);
    if (!items)
        return;
    items->push_back({text ? text : "", 0, flags | 0x10u /* MF_POPUP */, {}});
    // Points into the parent's vector. This stays valid because new items go to the open popup's
    // own children, so the parent cannot grow and move its elements until End pops the pointer.
    m_menuStack.push_back(&items->back());
}

void HallResourceFile::Item(const char *text, UINT id, UINT flags)
{
    if (auto *items = ItemsOf(m_menu, m_menuStack))
        items->push_back({text ? text : "", id, flags, {}});
}

void HallResourceFile::Separator()
{
    if (auto *items = ItemsOf(m_menu, m_menuStack))
        items->push_back({"", 0, 0x800u /* MF_SEPARATOR */, {}});
}

// Closes one level per call: an open dialog first, else the innermost popup, else the menu. After
// Menu, Popup and Item, the first End closes the popup and the second the menu.
void HallResourceFile::End()
{
    if (m_inDialog) {
        m_inDialog = false;
    } else if (!m_menuStack.empty()) {
        m_menuStack.pop_back();
    } else {
        m_menu = nullptr;
    }
}

// m_module doubles as the mark that the set is registered, so a second call does nothing. The
// store shares m_set instead of copying it, which lets the destructor remove exactly this set.
void HallResourceFile::Commit()
{
    if (m_module)
        return;
    m_module = platform::ModuleFromAddress(m_anchor);
    if (!m_module)
        m_module = GetModuleHandle(nullptr);
    platform::AddModuleResources(m_module, m_set);
}
