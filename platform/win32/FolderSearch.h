// Internal to the platform layer: finding a file by a name whose ASCII case
// may differ from what is on disk.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// `name` inside `folder`, ignoring ASCII case (an exact match first); ""
// when nothing there has that name.
std::string FindInFolder(const std::filesystem::path &folder, const std::string &name);

}  // namespace platform
