// Internal to the platform layer: handles that are pointers to objects the
// stand-in keeps in a set of live ones (menus, icons, image lists).
#pragma once

#include <mutex>
#include <unordered_set>

namespace platform {

// `candidate` when `live` (guarded by `mutex`) holds it, else null: a stale
// or made-up handle finds nothing.
template <typename T>
T *FindLive(T *candidate, std::mutex &mutex, const std::unordered_set<T *> &live)
{
    std::lock_guard lock(mutex);
    return live.count(candidate) ? candidate : nullptr;
}

}  // namespace platform
