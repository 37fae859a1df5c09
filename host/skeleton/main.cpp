// Host skeleton: loads a library from the program folder, resolves its entry
// point by name and runs it, as the hall hosts do with the editions.
//
//     host-skeleton [--offscreen] [--library NAME] [--entry NAME] [-- entry options]
//     host-skeleton --help
//
// Defaults: library "SampleDialog.dll", entry "RunSampleDialog". Without a
// display (or with --offscreen) the entry is told to end by itself and to
// save a screenshot under build/screenshots/. --help prints the usage on
// standard output (status 0); bad arguments print it on standard error
// (status 2).
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/PathMap.h"
#include "platform/ProgramFolder.h"
#include "win32/Error.h"
#include "win32/Module.h"

namespace {

void Usage(std::FILE *out)
{
    std::fprintf(out, "usage: host-skeleton [--offscreen] [--library NAME] [--entry NAME] [-- options]\n"
                      "       host-skeleton --help\n");
}

int BadArguments()
{
    Usage(stderr);
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    bool offscreen = false;
    std::string library = "SampleDialog.dll";
    std::string entry = "RunSampleDialog";
    std::vector<std::string> entryArgs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            Usage(stdout);
            return 0;
        } else if (a == "--offscreen")
            offscreen = true;
        else if (a == "--library" && i + 1 < argc)
            library = argv[++i];
        else if (a == "--entry" && i + 1 < argc)
            entry = argv[++i];
        else if (a == "--") {
            for (++i; i < argc; ++i)
                entryArgs.emplace_back(argv[i]);
        } else
            return BadArguments();
    }

    // The hall's relative paths are taken from the program folder.
    const std::string folder = platform::ProgramFolder();
    if (chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "host-skeleton: cannot enter %s\n", folder.c_str());
        return 1;
    }
    // Libraries load only from under the program folder.
    if (!platform::IsInsideProgramFolder(platform::MapPath(library))) {
        std::fprintf(stderr, "host-skeleton: refusing %s: not inside the program folder\n", library.c_str());
        return 1;
    }

    platform::StartApplication(argc, argv, offscreen);
    const char *qpa = std::getenv("QT_QPA_PLATFORM");
    const bool headless = offscreen || (qpa && std::strcmp(qpa, "offscreen") == 0);
    if (headless && entryArgs.empty()) {
        const std::string shots = folder.substr(0, folder.rfind('/')) + "/screenshots";
        entryArgs = {"--close-after", "300", "--screenshot", shots + "/host-skeleton.png"};
    }

    HMODULE module = LoadLibrary(library.c_str());
    if (!module) {
        std::fprintf(stderr, "host-skeleton: LoadLibrary(%s) failed (%u)\n", library.c_str(),
                     static_cast<unsigned>(GetLastError()));
        platform::StopApplication();
        return 1;
    }
    using Entry = int (*)(int, char **);
    auto run = reinterpret_cast<Entry>(reinterpret_cast<void (*)()>(GetProcAddress(module, entry.c_str())));
    if (!run) {
        std::fprintf(stderr, "host-skeleton: %s has no entry %s\n", library.c_str(), entry.c_str());
        FreeLibrary(module);
        platform::StopApplication();
        return 1;
    }
    std::vector<char *> args;
    for (std::string &a : entryArgs)
        args.push_back(a.data());
    args.push_back(nullptr);
    std::printf("host-skeleton: running %s from %s\n", entry.c_str(), library.c_str());
    std::fflush(stdout);
    const int rc = run(static_cast<int>(entryArgs.size()), args.data());
    FreeLibrary(module);
    platform::StopApplication();
    std::printf("host-skeleton: done (%d)\n", rc);
    return rc;
}
