/*
 * Copies a folder entry by entry while others may change it: a file that vanishes between being
 * listed and being copied is passed over, other errors end the copy. The walk reaches a folder
 * before its contents, so the target folder is made first.
 */
#include "FolderCopy.h"

namespace fs = std::filesystem;

namespace halltest {

bool CopyLiveFolder(const fs::path &from, const fs::path &to, std::string &error,
                    const std::function<bool(const fs::path &)> &leaveOut)
{
    std::error_code ec;
    if (!fs::is_directory(from, ec)) {
        if (!fs::copy_file(from, to, ec)) {
            error = "cannot copy " + from.string() + ": " + ec.message();
            return false;
        }
        return true;
    }
    // create_directories also returns false when the folder is already there; only ec tells a
    // failure.
    if (!fs::create_directories(to, ec) && ec) {
        error = "cannot make " + to.string() + ": " + ec.message();
        return false;
    }
    for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path relative = fs::relative(it->path(), from);
        if (leaveOut && leaveOut(relative)) {
            // A left-out folder is not entered, so leaveOut is not asked about what is below it.
            std::error_code kind;
            if (it->is_directory(kind))
                it.disable_recursion_pending();
            continue;
        }
        const fs::path target = to / relative;
        std::error_code one;
        if (it->is_directory(one))
            fs::create_directories(target, one);
        else
            fs::copy(it->path(), target, fs::copy_options::copy_symlinks, one);
        if (one && one != std::errc::no_such_file_or_directory) {
            error = "cannot copy " + it->path().string() + ": " + one.message();
            return false;
        }
    }
    // The loop also ends when the walk itself fails, which must not pass for a finished copy.
    if (ec) {
        error = "cannot list " + from.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace halltest
