/*
 * Tries the exact name first, then compares the folder's direct entries one by one; a folder that
 * cannot be read gives "" through the error code.
 */
#include "win32/FolderSearch.h"

#include "platform/PathMap.h"

namespace platform {

std::string FindInFolder(const std::filesystem::path &folder, const std::string &name)
{
    std::error_code ec;
    if (std::filesystem::exists(folder / name, ec))
        return (folder / name).string();
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (SameNameIgnoringCase(it->path().filename().string(), name))
            return it->path().string();
    }
    return {};
}

}  // namespace platform
