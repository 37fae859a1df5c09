// The files a game's configuration table names, checked before anything of
// the game is loaded: only relative names of safe components under the
// program folder, and a module library loaded only from the very file whose
// SHA-256 the main server's version answer vouched for.
#pragma once

#include <string>
#include <string_view>

#include "win32/Module.h"

namespace GameModuleFile {

// True when `path` (GBK, "\" or "/" separated) is relative and each of its
// components is safe (platform::IsSafeComponent): no drive, no root, no
// "..", no empty component, no control bytes.
bool IsSafeRelativePath(std::string_view path);

// The POSIX path of the existing regular file a safe relative hall path names
// inside the program folder, else "". A library name ending in ".dll" that
// does not exist as such names the ".so" of its stem, as LoadLibrary takes it.
std::string ExistingFile(std::string_view path, bool library);

// One read-only descriptor of a file, closed with the object.
class OpenFile {
public:
    explicit OpenFile(const std::string &posixPath);
    ~OpenFile();
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;
    bool IsOpen() const { return m_fd >= 0; }
    // Lower-case hexadecimal SHA-256 of the whole file; "" when it cannot be read.
    std::string Sha256() const;
    // True when `module` is mapped from this file (the same file on disk,
    // not only the same name).
    bool IsFileOf(HMODULE module) const;

private:
    int m_fd = -1;
};

// True when both are the same 64 hexadecimal digits, ignoring case.
bool SameDigest(std::string_view a, std::string_view b);

}  // namespace GameModuleFile
