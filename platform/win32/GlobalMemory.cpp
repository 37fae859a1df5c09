/*
 * Movable-memory calls kept as blocks in the process handle table. Each call looks its handle up
 * again and holds the block through a shared pointer, so a GlobalFree on another thread cannot
 * destroy it mid-call. Locking only counts; the bytes stay at one address from allocation to
 * release.
 */
#include "win32/GlobalMemory.h"

#include <atomic>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "platform/Handles.h"
#include "win32/Error.h"

namespace {

class GlobalBlock : public platform::KernelObject {
public:
    explicit GlobalBlock(SIZE_T bytes) : bytes(bytes, '\0') {}
    bool ClosableByCloseHandle() const override { return false; }

    std::vector<char> bytes;  // never resized: locked pointers stay good
    std::atomic<int> locks{0};
};

std::shared_ptr<GlobalBlock> BlockOf(HGLOBAL handle)
{
    auto block = platform::FindHandle<GlobalBlock>(handle);
    if (!block)
        SetLastError(ERROR_INVALID_HANDLE);
    return block;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT /*flags*/, SIZE_T bytes)
{
    try {
        // A size beyond what a vector can hold throws length_error rather than bad_alloc, so both
        // end as out of memory.
        return platform::RegisterHandle(std::make_shared<GlobalBlock>(bytes));
    } catch (const std::bad_alloc &) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    } catch (const std::length_error &) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return nullptr;
}

LPVOID GlobalLock(HGLOBAL handle)
{
    auto block = BlockOf(handle);
    // An empty block has no address to give, so it returns null and its lock count stays as it
    // was.
    if (!block || block->bytes.empty())
        return nullptr;
    ++block->locks;
    return block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL handle)
{
    auto block = BlockOf(handle);
    if (!block)
        return FALSE;
    int locks = block->locks.load();
    // A failed exchange reloads `locks`, so it ends as the count before this unlock. After two
    // locks, the first unlock sees 2 and returns TRUE, the second sees 1 and returns FALSE with
    // ERROR_SUCCESS, a third sees 0 and reports ERROR_NOT_LOCKED.
    while (locks > 0 && !block->locks.compare_exchange_weak(locks, locks - 1)) {
    }
    if (locks <= 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    if (locks == 1) {
        SetLastError(ERROR_SUCCESS);
        return FALSE;
    }
    return TRUE;
}

SIZE_T GlobalSize(HGLOBAL handle)
{
    auto block = BlockOf(handle);
    return block ? block->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    if (!platform::FindHandle<GlobalBlock>(handle) || !platform::UnregisterHandle(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return handle;
    }
    return nullptr;
}
