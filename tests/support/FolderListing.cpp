/*
 * Lists folders as sorted names or as text, so that the result does not depend on the order the
 * file system returns.
 */
#include "FolderListing.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace halltest {

std::vector<std::string> FolderEntries(const std::string &path)
{
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened sets ec, so the loop is not entered and the list stays empty.
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string FolderTree(const std::string &root, const std::vector<std::string> &skip)
{
    std::vector<std::string> entries;
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string rel = fs::relative(it->path(), root, ec).generic_string();
        // The whole relative path must match: "b" does not leave out "a/b".
        if (std::find(skip.begin(), skip.end(), rel) != skip.end()) {
            if (it->is_directory(ec) && !it->is_symlink(ec))
                it.disable_recursion_pending();
            continue;
        }
        entries.push_back(rel);
    }
    // Sorted as plain strings, so "a-b" comes before "a/c".
    std::sort(entries.begin(), entries.end());
    std::string out;
    for (const std::string &e : entries)
        out += e + "\n";
    return out;
}

}  // namespace halltest
