/*
 * Finds the folder the program runs from and tests whether a path lies under it.
 */
#include "platform/ProgramFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

std::string ProgramFolder()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // A non-empty HALL_PROGRAM_DIR wins over the executable's own folder; if it cannot be made
    // absolute, the lookup below decides.
    if (const char *env = std::getenv("HALL_PROGRAM_DIR"); env && *env) {
        fs::path p = fs::absolute(env, ec);
        if (!ec)
            return p.lexically_normal().string();
    }
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return fs::current_path(ec).string();
    return exe.parent_path().string();
}

bool IsInsideProgramFolder(const std::string &posixPath)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(ProgramFolder(), ec);
    if (ec)
        return false;
    const fs::path target = fs::weakly_canonical(fs::absolute(posixPath, ec), ec);
    if (ec)
        return false;
    auto b = base.begin();
    auto t = target.begin();
    // Whole path components are compared, so /app/data is inside /app but /application is not. The
    // folder itself counts as inside.
    for (; b != base.end(); ++b, ++t) {
        if (t == target.end() || *b != *t)
            return false;
    }
    return true;
}

}  // namespace platform
