// The program folder: where the running executable lives (the installed hall
// folder). Tests point it elsewhere with the environment variable
// HALL_PROGRAM_DIR.
#pragma once

#include <string>

namespace platform {

// Absolute POSIX path (UTF-8) without a trailing '/'.
std::string ProgramFolder();

// True when `posixPath` names something inside the program folder (after
// resolving "..", symbolic links and the like). The path need not exist.
bool IsInsideProgramFolder(const std::string &posixPath);

}  // namespace platform
