// A copy of a folder that other processes may be writing into meanwhile.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace halltest {

// Copies `from` with everything below it to `to` (links copied as links; a
// file `from` is copied alone), without the entries `leaveOut` names by
// their path relative to `from` (and what is below them). A file that goes
// while it is copied is left out: another test's hall may be replacing one by
// a rename there. False, with `error` set, on any other failure.
bool CopyLiveFolder(const std::filesystem::path &from, const std::filesystem::path &to, std::string &error,
                    const std::function<bool(const std::filesystem::path &)> &leaveOut = nullptr);

}  // namespace halltest
