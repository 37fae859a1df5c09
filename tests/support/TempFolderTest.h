// A fixture that runs each test in a fresh temporary folder, made the
// current folder for the test and removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "TempFolder.h"

class TempFolderTest : public ::testing::Test {
protected:
    // `prefix` names the folder: /tmp/<prefix>-XXXXXX.
    explicit TempFolderTest(std::string prefix) : m_prefix(std::move(prefix)) {}

    void SetUp() override
    {
        m_folder = std::make_unique<halltest::TempFolder>(m_prefix);
        ASSERT_FALSE(m_folder->path.empty());
        m_root = m_folder->path;
        char *cwd = ::getcwd(nullptr, 0);
        m_oldCwd = cwd;
        std::free(cwd);
        ASSERT_EQ(::chdir(m_root.c_str()), 0);
    }
    void TearDown() override
    {
        ASSERT_EQ(::chdir(m_oldCwd.c_str()), 0);
        m_folder.reset();
    }

    // The bytes of a file below the folder ("" when there is none).
    std::string Read(const std::string &rel) const
    {
        std::ifstream in(m_root + "/" + rel, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string m_root;
    std::string m_oldCwd;

private:
    std::string m_prefix;
    std::unique_ptr<halltest::TempFolder> m_folder;
};
