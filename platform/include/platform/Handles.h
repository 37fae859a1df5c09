// Kernel-object handles (files, find searches, events, threads, processes...).
//
// Every HANDLE the stand-ins hand out is the address of a
// platform::KernelObject kept alive by this registry. A helper that owns a
// kind of handle derives from KernelObject, registers a new object with
// RegisterHandle and gets its object back with FindHandle<T> (which yields
// null for a handle that is not live or is of another kind). CloseHandle
// (win32/Handle.h) takes the object out of the registry; the object is
// destroyed when the last shared_ptr from FindHandle lets go, so a call that
// is using the object on another thread finishes safely. Its destructor does
// the closing work (close the descriptor, wake waiters...).
//
// A kind that must not be closed through CloseHandle (find searches close
// with FindClose) says so by overriding ClosableByCloseHandle.
//
// Handle values: INVALID_HANDLE_VALUE (-1) and null are never issued; a
// closed handle is stale and every call given it fails with
// ERROR_INVALID_HANDLE (unless a new object happens to reuse the address, as
// handle values are reused on the original platform too).
#pragma once

#include <memory>

#include "win32/WinTypes.h"

namespace platform {

class KernelObject {
public:
    KernelObject() = default;
    KernelObject(const KernelObject &) = delete;
    KernelObject &operator=(const KernelObject &) = delete;
    virtual ~KernelObject();

    virtual bool ClosableByCloseHandle() const { return true; }
};

// Registers `object` and returns its handle.
HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);

// The live object of a handle, or null.
std::shared_ptr<KernelObject> FindHandleObject(HANDLE handle);

template <typename T>
std::shared_ptr<T> FindHandle(HANDLE handle)
{
    return std::dynamic_pointer_cast<T>(FindHandleObject(handle));
}

// Removes the handle from the registry (whatever its kind); false when it is
// not live. CloseHandle and FindClose use it.
bool UnregisterHandle(HANDLE handle);

}  // namespace platform
