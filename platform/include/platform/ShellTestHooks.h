// Test hooks of the program starters (ShellExecute, WinExec, CreateProcess).
//
// With a recorder set, ShellExecute and WinExec do not start anything: they
// hand the argument vector and the folder they would use to the recorder
// and succeed when it answers true. CreateProcess always starts its program
// (tests wait for it). Without a recorder, the environment variable
// HALL_TEST_SHELL_LOG names a file that gets one line per launch instead: the
// arguments as a JSON array of strings.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform::test {

using ShellRecorder = std::function<bool(const std::vector<std::string> &argv, const std::string &directory)>;

// Null: start programs for real again.
void SetShellRecorder(ShellRecorder recorder);

}  // namespace platform::test
