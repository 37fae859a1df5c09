// A fresh temporary folder that is the program folder (HALL_PROGRAM_DIR) and
// the current folder for as long as it lives; both are restored, and the
// folder removed, when it goes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TempFolder.h"

class OwnProgramFolder {
public:
    explicit OwnProgramFolder(const char *prefix) : m_folder(prefix)
    {
        const char *old = std::getenv("HALL_PROGRAM_DIR");
        m_oldProgramDir = old ? old : "";
        if (!Ok())
            return;
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.path);
        ::setenv("HALL_PROGRAM_DIR", m_folder.path.c_str(), 1);
    }
    ~OwnProgramFolder()
    {
        ::setenv("HALL_PROGRAM_DIR", m_oldProgramDir.c_str(), 1);
        std::error_code ec;
        if (!m_oldCwd.empty())
            std::filesystem::current_path(m_oldCwd, ec);
    }
    OwnProgramFolder(const OwnProgramFolder &) = delete;
    OwnProgramFolder &operator=(const OwnProgramFolder &) = delete;

    // False when the folder could not be made.
    bool Ok() const { return !m_folder.path.empty(); }
    const std::string &Path() const { return m_folder.path; }
    // The program folder before this one (the build's).
    const std::string &OldProgramFolder() const { return m_oldProgramDir; }

private:
    halltest::TempFolder m_folder;
    std::string m_oldProgramDir;
    std::filesystem::path m_oldCwd;
};
