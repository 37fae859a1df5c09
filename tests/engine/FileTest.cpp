// Engine files: modes, positions and the name operations.
#include <gtest/gtest.h>

#include "Ostrel/ZFile.h"

#include <string>

namespace {

std::string ReadAll(const char *path)
{
    ZFile f;
    if (f.Open(path, ZFile::modeRead) != S_OK)
        return "<none>";
    std::string s(f.GetSize(), '\0');
    s.resize(f.Read(s.data(), static_cast<DWORD>(s.size())));
    return s;
}

TEST(File, ModesAndPositions)
{
    const char *path = "engine_file_test.txt";
    ZFile::DelFile(path);
    ZFile f;
    EXPECT_EQ(f.Open(path, ZFile::modeRead), E_FAIL);  // missing
    EXPECT_EQ(f.Open(path, 7), E_FAIL);
    ASSERT_EQ(f.Open(path, ZFile::modeWrite), S_OK);
    EXPECT_EQ(f.Write("hello</p>", 9), 9u);
    EXPECT_EQ(f.GetSize(), 9u);
    f.Close();
    EXPECT_EQ(f.Write("x", 1), 0u);  // closed

    // Append: the chat log's way of replacing its trailer.
    ASSERT_EQ(f.Open(path, ZFile::modeAppend), S_OK);
    EXPECT_EQ(f.Tell(), 9);
    // Nine bytes less four is offset 5, the start of "</p>". The ten bytes written next cover the
    // old trailer and take the file to 15 bytes.
    EXPECT_EQ(f.Seek(-4, ZFile::seekEnd), 5);
    f.Write(" world</p>", 10);
    // The position is 15 by now, so going back 100 would land before the start and is refused with
    // -1.
    EXPECT_EQ(f.Seek(-100, ZFile::seekCurrent), -1);
    f.Close();
    EXPECT_EQ(ReadAll(path), "hello world</p>");

    ASSERT_EQ(f.Open(path, ZFile::modeRead), S_OK);
    char buf[8] = {};
    EXPECT_EQ(f.Seek(6), 6);
    EXPECT_EQ(f.Read(buf, 5), 5u);
    // buf starts zeroed and takes 5 of its 8 bytes, so the terminator is already in place.
    EXPECT_EQ(std::string(buf), "world");
    EXPECT_EQ(f.Write("x", 1), 0u);  // read only
    f.Close();

    ASSERT_EQ(f.Open(path, ZFile::modeWrite), S_OK);  // empties
    EXPECT_EQ(f.GetSize(), 0u);
    f.Close();
    EXPECT_TRUE(ZFile::DelFile(path));
}

TEST(File, NamesWithBackslashes)
{
    ZFile f;
    ASSERT_EQ(f.Open("engine_file_a.tmp", ZFile::modeWrite), S_OK);
    f.Write("1", 1);
    f.Close();
    EXPECT_TRUE(ZFile::HasFile("ENGINE_FILE_A.TMP"));  // names match ignoring case
    EXPECT_TRUE(ZFile::RenameFile("engine_file_a.tmp", ".\\engine_file_b.tmp"));
    EXPECT_FALSE(ZFile::HasFile("engine_file_a.tmp"));
    EXPECT_TRUE(ZFile::HasFile("engine_file_b.tmp"));
    EXPECT_FALSE(ZFile::HasFile("."));  // a folder is not a file
    EXPECT_TRUE(ZFile::DelFile("engine_file_b.tmp"));
    EXPECT_FALSE(ZFile::DelFile("engine_file_b.tmp"));
    EXPECT_FALSE(ZFile::HasFile(nullptr));
    EXPECT_EQ(f.Open(nullptr, ZFile::modeRead), E_FAIL);
}

}  // namespace
