// A copy of a folder that other processes may be writing into meanwhile.
#pragma once

#include <filesystem>
#include <string>

namespace halltest {

// Copies `from` with everything below it to `to` (links copied as links). A
// file that goes while it is copied is left out: another test's hall may be
// replacing one by a rename there. False, with `error` set, on any other
// failure.
bool CopyLiveFolder(const std::filesystem::path &from, const std::filesystem::path &to, std::string &error);

}  // namespace halltest
