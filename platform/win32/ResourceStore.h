// Internal to the platform layer: the registered resources of every module.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/DialogTemplate.h"
#include "platform/ResourceFile.h"
#include "platform/Resources.h"

namespace platform {

// A resource key: a number (MAKEINTRESOURCE) or an upper-cased name.
struct ResourceKey {
    UINT number = 0;
    std::string name;
    bool operator<(const ResourceKey &o) const { return number != o.number ? number < o.number : name < o.name; }
    bool operator==(const ResourceKey &o) const { return number == o.number && name == o.name; }
};
ResourceKey KeyOf(LPCSTR nameOrId);

// One resource as FindResource answers it (HRSRC points at it).
struct ResourceEntry {
    ResourceKey type;
    ResourceKey name;
    const void *data = nullptr;
    std::size_t size = 0;
};

struct ModuleResources {
    std::map<UINT, DialogTemplate> dialogs;
    std::map<UINT, MenuTemplate> menus;
    std::map<UINT, std::string> strings;
    // (type, name) -> entry; entries stay put (HRSRC values are their
    // addresses) while the set is registered.
    std::map<std::pair<ResourceKey, ResourceKey>, std::unique_ptr<ResourceEntry>> entries;
};

// The store: modules' resource sets, registered and taken away as libraries
// load and unload. `lock` guards it; the sets are only changed while they are
// not yet registered.
struct ResourceStore {
    std::recursive_mutex lock;
    std::multimap<HINSTANCE, std::shared_ptr<ModuleResources>> sets;
    HINSTANCE current = nullptr;        // AfxSetResourceHandle; null = the program
    std::vector<HINSTANCE> extensions;  // CDynLinkLibrary order
};
ResourceStore &TheResourceStore();

void AddModuleResources(HINSTANCE module, std::shared_ptr<ModuleResources> set);
void RemoveModuleResources(HINSTANCE module, const std::shared_ptr<ModuleResources> &set);

// Finds the first match along the chain (or in one module with
// chain = false); `pick` answers non-null for a set that has it.
template <typename Pick>
auto FindAlongChain(HINSTANCE preferred, bool chain, Pick pick) -> decltype(pick(std::declval<ModuleResources &>()))
{
    ResourceStore &store = TheResourceStore();
    std::lock_guard guard(store.lock);
    const std::vector<HINSTANCE> order = chain ? ResourceChain(preferred) : std::vector<HINSTANCE>{preferred};
    for (HINSTANCE module : order) {
        auto range = store.sets.equal_range(module);
        for (auto it = range.first; it != range.second; ++it)
            if (auto found = pick(*it->second))
                return found;
    }
    return {};
}

}  // namespace platform
