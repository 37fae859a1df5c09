/*
 * Turns a ShellExecute request into a detached start of a program, or of the browser or xdg-open
 * for whatever is not one. ShellExecute sorts the target in a fixed order (web address, mailto,
 * other scheme, folder, program, document) and the first match decides, so addresses are
 * recognised before any path mapping. Addresses and program arguments go from GBK to UTF-8 before
 * they enter the argument vector. Launch is the common exit for everything started, and Result
 * packs each outcome into the handle-typed return value.
 */
#include "win32/Shell.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Dbcs.h"
#include "platform/Gbk.h"
#include "platform/PathMap.h"
#include "win32/Process.h"
#include "win32/Spawn.h"

namespace fs = std::filesystem;

namespace {

HINSTANCE Result(int code) { return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(code)); }

bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && platform::CompareNoCase(s.substr(0, prefix.size()), prefix) == 0;
}

// The browser command: the first entry of $BROWSER, else xdg-open.
std::vector<std::string> BrowserCommand()
{
    if (const char *env = std::getenv("BROWSER"); env && *env) {
        std::string first(env);
        // "one:two" has its colon at 3 and is cut to "one"; without a colon, npos keeps the whole
        // value.
        first = first.substr(0, first.find(':'));
        // A "%s" placeholder form is not used: the address is always its own
        // argument.
        std::vector<std::string> argv = platform::SplitCommandLine(first.c_str(), false);
        if (!argv.empty() && first.find("%s") == std::string::npos)
            return argv;
    }
    return {"xdg-open"};
}

// Callers of ShellExecute take a value above 32 as success, hence 42. On failure the errno of the
// launch picks the code: ENOENT becomes "file not found", any other error "no association".
HINSTANCE Launch(std::vector<std::string> argv, const std::string &directory, bool searchPath)
{
    int error = 0;
    if (platform::LaunchDetached(argv, directory, searchPath, &error))
        return Result(42);
    return Result(error == ENOENT ? SE_ERR_FNF : SE_ERR_NOASSOC);
}

}  // namespace

HINSTANCE ShellExecute(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT)
{
    if (file == nullptr || *file == '\0')
        return Result(SE_ERR_FNF);
    const std::string_view verb = operation ? operation : "open";
    const bool open = verb.empty() || platform::CompareNoCase(verb, "open") == 0 ||
                      platform::CompareNoCase(verb, "explore") == 0 || platform::CompareNoCase(verb, "runas") == 0;
    if (!open)
        return Result(SE_ERR_NOASSOC);

    const std::string target(file);
    // Web addresses: the address is one argument, whatever it contains.
    if (StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://") ||
        StartsWithNoCase(target, "ftp://") || StartsWithNoCase(target, "www.")) {
        std::vector<std::string> argv = BrowserCommand();
        argv.push_back(platform::GbkToUtf8(StartsWithNoCase(target, "www.") ? "http://" + target : target));
        return Launch(std::move(argv), "", true);
    }
    if (StartsWithNoCase(target, "mailto:"))
        return Launch({"xdg-open", platform::GbkToUtf8(target)}, "", true);
    // Any other "scheme:" (two or more letters before the colon; "C:" is a
    // drive) is not ours to hand to whatever claims it.
    const std::size_t colon = target.find(':');
    // "C:\x" has its colon at 1 and stays a path, as does "dir/a:b", whose slash comes first. With
    // no slash at all npos exceeds every index, so "abc:1" is tested as a scheme.
    if (colon != std::string::npos && colon >= 2 && target.find_first_of("\\/") > colon) {
        bool scheme = true;
        for (std::size_t i = 0; i < colon; ++i) {
            const char c = target[i];
            scheme = scheme && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '+' || c == '-' || c == '.');
        }
        if (scheme)
            return Result(SE_ERR_NOASSOC);
    }

    const std::string dir = directory && *directory ? platform::MapPath(directory) : "";
    std::error_code ec;
    const std::string mapped = platform::MapPath(target);
    if (!mapped.empty() && fs::is_directory(mapped, ec))
        return Launch({"xdg-open", mapped}, "", true);

    const std::string program = platform::ResolveProgram(target);
    // The parent folder decides between the two errors: file not found when it exists, path not
    // found when it does not.
    if (program.empty())
        return Result(fs::exists(fs::path(mapped).parent_path(), ec) ? SE_ERR_FNF : SE_ERR_PNF);
    // Folders can carry the execute bit too, so access alone would not prove a program.
    if (::access(program.c_str(), X_OK) == 0 && fs::is_regular_file(program, ec)) {
        std::vector<std::string> argv{program};
        for (const std::string &a : platform::SplitCommandLine(parameters, false))
            argv.push_back(platform::GbkToUtf8(a));
        return Launch(std::move(argv), dir, false);
    }
    // A program of the original platform that has no counterpart here.
    if (program.size() >= 4 &&
        platform::CompareNoCase(std::string_view(program).substr(program.size() - 4), ".exe") == 0)
        return Result(SE_ERR_NOASSOC);
    // A document: xdg-open chooses the application, and neither the parameters nor the directory
    // is passed on.
    return Launch({"xdg-open", program}, "", true);
}
