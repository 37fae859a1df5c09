// A private current folder (the hall's files are relative to it) and a
// private per-user key folder for the tests of the account files.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "FolderListing.h"
#include "TempFolder.h"
#include "platform/TestHooks.h"
#include "win32/Crypt.h"

// Little-endian fields as the files hold them.
inline std::string Le32(std::uint32_t v)
{
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}
inline std::string Le16(std::uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

class AccountFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/hall-accounts-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        m_root = folder;
        m_cwd = m_root + "/program";
        ASSERT_EQ(::mkdir(m_cwd.c_str(), 0755), 0);
        char *cwd = ::getcwd(nullptr, 0);
        m_oldCwd = cwd;
        std::free(cwd);
        ASSERT_EQ(::chdir(m_cwd.c_str()), 0);
        platform::SetDataProtectionFolder(m_root + "/keys");
        platform::test::ClearShown();
    }
    void TearDown() override
    {
        platform::SetDataProtectionFolder(std::string());
        ASSERT_EQ(::chdir(m_oldCwd.c_str()), 0);
        EXPECT_TRUE(halltest::RemoveTree(m_root));
    }

    // Paths relative to the current folder, in their on-disk (UTF-8) form.
    void Put(const std::string &rel, const std::string &bytes)
    {
        std::ofstream out(m_cwd + "/" + rel, std::ios::binary);
        out << bytes;
    }
    std::string Get(const std::string &rel)
    {
        std::ifstream in(m_cwd + "/" + rel, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool OnDisk(const std::string &rel)
    {
        struct stat st;
        return ::lstat((m_cwd + "/" + rel).c_str(), &st) == 0;
    }
    bool IsFolder(const std::string &rel)
    {
        struct stat st;
        return ::lstat((m_cwd + "/" + rel).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    bool MakeFolder(const std::string &rel) { return ::mkdir((m_cwd + "/" + rel).c_str(), 0755) == 0; }
    // Every entry below the test's root but the data-protection keys, one per
    // line, sorted.
    std::string Tree() { return halltest::FolderTree(m_root, {"keys"}); }

    std::string m_root;
    std::string m_cwd;
    std::string m_oldCwd;
};
