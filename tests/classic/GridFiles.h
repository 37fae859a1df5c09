// The configuration files of one test's halls or grids, in a folder of
// this process under the program folder (made in the current folder, which
// a test makes the program folder first): the creator's configuration path
// holds at most 32 bytes.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "FrameFixture.h"

namespace hallview {

// Configuration rows: name and value.
using Rows = std::map<std::string, std::string>;

// Files of one test under <program folder>/hv<pid>/, removed with it.
class GridFiles {
public:
    GridFiles() : m_dir("hv" + std::to_string(::getpid())) { std::filesystem::create_directories(m_dir); }
    ~GridFiles()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    GridFiles(const GridFiles &) = delete;
    GridFiles &operator=(const GridFiles &) = delete;
    // The hall's form of a file of this folder.
    std::string Hall(const std::string &name) const { return m_dir + "\\" + name; }
    std::string Write(const std::string &name, const std::string &text) const
    {
        frame_fixture::WriteText(m_dir + "/" + name, text);
        return Hall(name);
    }
    std::string WriteRows(const std::string &name, const Rows &rows) const
    {
        std::string text;
        for (const auto &[key, value] : rows)
            text += key + "\t" + value + "\n";
        return Write(name, text);
    }

private:
    std::string m_dir;
};

}  // namespace hallview
