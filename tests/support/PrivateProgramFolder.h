// A private program folder for one hall run: the build's program folder seen
// through links, except the files a run writes (ResList.ini naming the test
// server's ports, user\, lastsite.dat, lastuser.dat, log\) and real copies
// of what a hall-pack update writes (hallpack.txt, Hall1\). While it lives,
// HALL_PROGRAM_DIR names it and it is the current folder, so the hall's
// relative paths, its INI look-ups (IniHelper reads the folder of the
// running program, which follows HALL_PROGRAM_DIR) and its log land there.
#pragma once

#include <filesystem>
#include <string>

#include "TempFolder.h"

namespace e2e {

class PrivateProgramFolder {
public:
    // `mainPort`, `webPort` and `websPort` replace the site's main-server
    // port (7100), web port (8080: the download servers) and HTTPS web port
    // (8443: the pages, the messenger service and the portal) in
    // ResList.ini; every main server is named 127.0.0.1.
    PrivateProgramFolder(int mainPort, int webPort, int websPort);
    ~PrivateProgramFolder();
    PrivateProgramFolder(const PrivateProgramFolder &) = delete;
    PrivateProgramFolder &operator=(const PrivateProgramFolder &) = delete;

    bool Ok() const { return m_ok; }
    // What went wrong while building the folder (empty when Ok).
    const std::string &Error() const { return m_error; }
    const std::string &Path() const { return m_path; }
    // The build's own program folder the links point into.
    const std::string &BuildProgramFolder() const { return m_build; }
    // build/screenshots/<name>.png of the build the links point into.
    std::string ScreenshotPath(const std::string &name) const;
    // What the hall runs logged here so far (log\*.log).
    std::string HallLog() const;
    // Installs the messenger stand-in here as "Tembly\kellix.exe" (the file
    // Tembly/kellix, as CreateProcess finds a ".exe"): a copy, so that the
    // process it becomes runs this folder's file. Without it the folder has
    // no messenger, as the build's own. Its path, "" when it failed.
    std::string AddMessenger();

private:
    bool Fail(const std::string &what);
    bool Populate(int mainPort, int webPort, int websPort);
    // Links `source` of the build's program folder as `target` here
    // (`inModuleFolder`: into a folder that holds a library).
    bool Link(const std::filesystem::path &source, const std::filesystem::path &target, bool inModuleFolder);

    halltest::TempFolder m_folder{"hall-e2e"};
    std::string m_path;
    std::string m_build;
    std::string m_oldProgramDir;
    std::string m_oldCwd;
    bool m_hadProgramDir = false;
    bool m_ok = false;
    std::string m_error;
};

}  // namespace e2e
