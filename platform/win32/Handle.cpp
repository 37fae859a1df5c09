/*
 * Maps handles to reference-counted objects under one mutex. A handle is the object's own address,
 * so it is unique while registered, and a lookup returns a shared pointer that keeps the object
 * alive even if the handle is closed meanwhile.
 */
#include "win32/Handle.h"

#include <mutex>
#include <unordered_map>

#include "platform/Handles.h"
#include "win32/Error.h"

namespace platform {

KernelObject::~KernelObject() = default;

namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<HANDLE, std::shared_ptr<KernelObject>> objects;
};

Registry &TheRegistry()
{
    static Registry *registry = new Registry;  // never destroyed: handles may close during exit
    return *registry;
}

}  // namespace

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object)
{
    if (!object)
        return nullptr;
    // Read before the move below empties `object`. Registering the same object twice gives one
    // entry, which a single UnregisterHandle removes.
    HANDLE handle = object.get();
    Registry &r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.objects[handle] = std::move(object);
    return handle;
}

std::shared_ptr<KernelObject> FindHandleObject(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return nullptr;
    Registry &r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.objects.find(handle);
    return it == r.objects.end() ? nullptr : it->second;
}

bool UnregisterHandle(HANDLE handle)
{
    // The mutex is not recursive, so a destructor that closes another handle would deadlock if it
    // ran under the lock.
    std::shared_ptr<KernelObject> doomed;  // destroyed outside the lock
    Registry &r = TheRegistry();
    {
        std::lock_guard lock(r.mutex);
        auto it = r.objects.find(handle);
        if (it == r.objects.end())
            return false;
        doomed = std::move(it->second);
        r.objects.erase(it);
    }
    return true;
}

}  // namespace platform

BOOL CloseHandle(HANDLE handle)
{
    const auto object = platform::FindHandleObject(handle);
    // Kinds that refuse CloseHandle stay registered. When two threads close one handle,
    // UnregisterHandle succeeds for just one of them and the other gets the error.
    if (!object || !object->ClosableByCloseHandle() || !platform::UnregisterHandle(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
