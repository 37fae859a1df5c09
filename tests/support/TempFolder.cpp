#include "TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace halltest {

TempFolder::TempFolder(const std::string &prefix)
{
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()))
        path = pattern;
}

TempFolder::~TempFolder()
{
    if (!path.empty())
        RemoveTree(path);
}

bool RemoveTree(const std::string &path)
{
    std::error_code ec;
    const fs::file_status top = fs::symlink_status(path, ec);
    if (ec || !fs::exists(top))
        return true;
    // A folder without write or search permission keeps its entries: every
    // folder is opened to its owner first. Files need no permission of their
    // own to go (and may be hard links to files outside the folder, whose
    // mode stays as it is).
    if (fs::is_directory(top)) {
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            const fs::file_status st = it->symlink_status(ec);
            if (!ec && fs::is_directory(st))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
            ec.clear();
        }
        ec.clear();
    }
    fs::remove_all(path, ec);
    return !ec && !fs::exists(fs::symlink_status(path, ec));
}

}  // namespace halltest
