// Internal to the platform layer: moving a whole buffer through a file or
// socket whose calls may move only part of it or be interrupted.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>

namespace platform {

// Calls `step(offset, left)`, one read or write of the `left` bytes from
// `offset` that returns how many it moved, until all `size` bytes have moved.
// An interrupted step is tried again; an error or a step that moves nothing
// (end of file, a closed peer) makes it false.
template <typename Step>
bool TransferAll(std::size_t size, Step step)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t moved = step(done, size - done);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved <= 0)
            return false;
        done += static_cast<std::size_t>(moved);
    }
    return true;
}

}  // namespace platform
