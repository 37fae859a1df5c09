// Internal to the platform layer: handles that are pointers to objects the
// stand-in keeps in a set of live ones (menus, icons, image lists).
#pragma once

#include <mutex>
#include <unordered_set>

namespace platform {

// Adds `object` to `live` (guarded by `mutex`); its handle.
template <typename Handle, typename T>
Handle AddLive(T *object, std::mutex &mutex, std::unordered_set<T *> &live)
{
    std::lock_guard lock(mutex);
    live.insert(object);
    return reinterpret_cast<Handle>(object);
}

// Takes `object` out of `live` (guarded by `mutex`); false when it was not
// there.
template <typename T>
bool DropLive(T *object, std::mutex &mutex, std::unordered_set<T *> &live)
{
    std::lock_guard lock(mutex);
    return live.erase(object) != 0;
}

// `candidate` when `live` (guarded by `mutex`) holds it, else null: a stale
// or made-up handle finds nothing.
template <typename T>
T *FindLive(T *candidate, std::mutex &mutex, const std::unordered_set<T *> &live)
{
    std::lock_guard lock(mutex);
    return live.count(candidate) ? candidate : nullptr;
}

}  // namespace platform
