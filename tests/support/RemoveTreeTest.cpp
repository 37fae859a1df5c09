// The temporary-folder helper: everything below the folder goes, read-only
// folders included, and nothing outside it changes (links are not followed,
// hard-linked files keep their mode).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Uses lstat, so a link is examined itself and not its target; a failed call gives 0, which looks
// the same as a file with no permission bits.
mode_t ModeOf(const std::string &path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(TempFolder, RemovesReadOnlyFoldersAndNothingOutside)
{
    halltest::TempFolder outside("hall-outside");
    ASSERT_FALSE(outside.path.empty());
    std::ofstream(outside("kept.txt")) << "kept";
    ::chmod(outside("kept.txt").c_str(), 0444);
    fs::create_directory(outside("folder"));

    std::string removed;
    {
        // The inner block ends this object's life, so its destructor has already run RemoveTree
        // when the checks below look at the disk.
        halltest::TempFolder dir("hall-remove");
        ASSERT_FALSE(dir.path.empty());
        removed = dir.path;
        // The modes are taken away from the inside out: once a/b has mode 0, an ordinary user can
        // no longer reach c or file.txt by path to change them.
        fs::create_directories(dir("a/b/c"));
        std::ofstream(dir("a/b/c/file.txt")) << "x";
        ::chmod(dir("a/b/c/file.txt").c_str(), 0400);
        ::chmod(dir("a/b/c").c_str(), 0500);
        ::chmod(dir("a/b").c_str(), 0);
        fs::create_symlink(outside("kept.txt"), dir("link.txt"));
        fs::create_directory_symlink(outside("folder"), dir("linked-folder"));
        // A hard link shares its mode with kept.txt, so a chmod on this name during removal would
        // show up in the 0444 check below.
        fs::create_hard_link(outside("kept.txt"), dir("hard.txt"));
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(removed)));
    EXPECT_TRUE(fs::is_directory(outside("folder")));
    EXPECT_EQ(ModeOf(outside("kept.txt")), 0444u);
    std::ifstream in(outside("kept.txt"));
    std::string text;
    in >> text;
    EXPECT_EQ(text, "kept");
}

TEST(TempFolder, RemoveTreeOfNothingSucceeds)
{
    // A path that does not exist counts as removed, so the call reports success.
    EXPECT_TRUE(halltest::RemoveTree("/tmp/hall-no-such-folder-at-all"));
    EXPECT_TRUE(halltest::RemoveTree(""));
}

}  // namespace
