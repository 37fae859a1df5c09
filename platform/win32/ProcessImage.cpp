/*
 * Finds which program file a pid is running through /proc, and compares it with a program name
 * resolved as a launch would resolve it; an empty path means unknown and matches nothing.
 */
#include "platform/ProcessImage.h"

#include <filesystem>
#include <system_error>

#include "win32/Spawn.h"

namespace fs = std::filesystem;

namespace platform {

std::string ProcessExecutable(unsigned long pid)
{
    if (pid == 0)
        return {};
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    // A file removed or replaced while it runs reads as "<path> (deleted)",
    // which names nothing.
    if (ec || !exe.is_absolute() || !fs::is_regular_file(exe, ec))
        return {};
    return exe.string();
}

bool ProcessRunsProgram(unsigned long pid, const char *program)
{
    const std::string running = ProcessExecutable(pid);
    const std::string file = program ? ResolveProgram(program) : std::string();
    if (running.empty() || file.empty())
        return false;
    std::error_code ec1, ec2;
    // Resolving links on both sides lets two spellings of one file compare equal, such as a linked
    // folder and its target.
    const fs::path a = fs::weakly_canonical(running, ec1), b = fs::weakly_canonical(file, ec2);
    return !ec1 && !ec2 && a == b;
}

std::string ProgramFile(const char *program) { return program ? ResolveProgram(program) : std::string(); }

}  // namespace platform
