// What a test left in a folder, read without a shell.
#pragma once

#include <string>
#include <vector>

namespace halltest {

// The names of the entries of `path` (links not followed), sorted; empty when
// it cannot be read.
std::vector<std::string> FolderEntries(const std::string &path);

// Every entry below `root` as a path relative to it, one a line, sorted; the
// entries named in `skip` (relative paths) are left out with everything
// below them. Links are listed, never followed.
std::string FolderTree(const std::string &root, const std::vector<std::string> &skip = {});

}  // namespace halltest
