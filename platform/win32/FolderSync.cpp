/*
 * Opens the folder itself and fsyncs that descriptor; O_DIRECTORY makes a path to anything else
 * fail.
 */
#include "win32/FolderSync.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

bool SyncFolder(const std::string &folder)
{
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    const bool synced = ::fsync(dir) == 0;
    ::close(dir);
    return synced;
}

}  // namespace platform
