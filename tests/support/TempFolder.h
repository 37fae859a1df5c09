// A fresh temporary folder for a test or a benchmark, removed with
// everything below it when the object goes (read-only folders a test left
// included).
#pragma once

#include <string>

namespace halltest {

class TempFolder {
public:
    // /tmp/<prefix>-XXXXXX; `path` stays empty when it cannot be made.
    explicit TempFolder(const std::string &prefix = "halltest");
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    // `path` + "/" + `name`.
    std::string operator()(const std::string &name) const { return path + "/" + name; }

    std::string path;
};

// Removes `path` and everything below it, first opening read-only folders to
// their owner. Links are removed, never followed. False when something
// stayed.
bool RemoveTree(const std::string &path);

}  // namespace halltest
