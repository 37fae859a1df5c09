// The private folder of one fuzz run: readers that take a file name get the
// input as a file in it. Made once per process and removed at exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fuzz {

// The engine's log is not kept (it would grow by a line per bad input).
inline const std::string &Folder()
{
    // Never destroyed: the removal at exit still reads it.
    static const std::string *folder = [] {
        ::setenv("HALL_LOG_DIR", "/dev/null", 0);
        char pattern[] = "/tmp/hall-fuzz-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Folder(), ec);
        });
        return new std::string(pattern);
    }();
    return *folder;
}

// Writes `size` bytes as `name` below the folder; the full path.
inline std::string Put(const std::string &name, const void *data, std::size_t size)
{
    const std::string path = Folder() + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char *>(data), static_cast<std::streamsize>(size));
    if (!out)
        std::abort();
    return path;
}

}  // namespace fuzz
