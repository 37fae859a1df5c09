// The skins the program folder ships: every file the skin tables of skins 1
// and 5 name is there, with every file those frame and back files name in
// turn; skin 5 names only pictures of its own; and every picture of skin 1,
// those the dialogs open by the skin number included, has skin 5's beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "Ostrel/ZExcelTable.h"
#include "SkinDataPath.h"
#include "platform/PathMap.h"
#include "platform/ProgramFolder.h"

namespace {

namespace fs = std::filesystem;
using frame_fixture::InProgramFolder;

std::string Lower(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string ExtensionOf(const std::string &path)
{
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos || path.find('\\', dot) != std::string::npos ? "" : Lower(path.substr(dot));
}

// A cell that names a picture, a frame or back file, or another table.
bool NamesSkinFile(const std::string &cell)
{
    static const std::set<std::string> kinds = {".orq", ".txt", ".png", ".gif", ".jpg", ".bmp", ".ico", ".cur"};
    return kinds.count(ExtensionOf(cell)) != 0;
}

bool Exists(const std::string &hallPath) { return std::ifstream(platform::MapPath(hallPath)).good(); }

// Every file `path` leads to: itself and, for a table, what its cells name.
struct Walk {
    std::vector<std::string> named;    // every file reached, as named
    std::vector<std::string> missing;  // "<file> (named by <table>)"

    void From(const std::string &path, const std::string &namedBy)
    {
        if (std::find(named.begin(), named.end(), Lower(path)) != named.end())
            return;
        named.push_back(Lower(path));
        if (!Exists(path)) {
            missing.push_back(path + " (named by " + namedBy + ")");
            return;
        }
        if (ExtensionOf(path) != ".txt")
            return;
        ZExcelTable table;
        if (table.Open(path.c_str()) != 0) {
            missing.push_back(path + " (unreadable)");
            return;
        }
        for (int row = 0; row < table.GetRowNums(); ++row)
            for (int col = 1; col < table.GetColNums(row); ++col)
                if (NamesSkinFile(table.GetData(col, row)))
                    From(table.GetData(col, row), path);
    }
};

std::string Joined(const std::vector<std::string> &lines)
{
    std::string all;
    for (const std::string &line : lines)
        all += "  " + line + "\n";
    return all;
}

TEST(SkinFiles, EveryFileTheSkinTablesNameIsThereAndSkin5NamesItsOwn)
{
    InProgramFolder cwd;
    for (const int skin : {1, 5}) {
        const std::string table = "hall" + std::to_string(skin) + "\\config.txt";
        Walk walk;
        walk.From(table, "the skin number");
        EXPECT_EQ(walk.missing, std::vector<std::string>{}) << "skin " << skin << ":\n" << Joined(walk.missing);
        // The frame of the main window, its back, buttons and icon, and the
        // table's own pictures.
        EXPECT_GT(walk.named.size(), 30u) << "skin " << skin;
        if (skin == 5) {
            std::vector<std::string> notOwn;
            for (const std::string &file : walk.named)
                if (file.rfind("hall5\\", 0) != 0)
                    notOwn.push_back(file);
            EXPECT_EQ(notOwn, std::vector<std::string>{}) << Joined(notOwn);
        }
    }
}

TEST(SkinFiles, TheSampleGamesPicturesAreThereForBothSkins)
{
    InProgramFolder cwd;
    ZExcelTable config;
    ASSERT_EQ(config.Open("gomoku\\config.txt"), 0);
    for (const int skin : {1, 5}) {
        Walk walk;
        int inData = 0;
        for (int row = 0; row < config.GetRowNums(); ++row) {
            const CString value = SkinDataPath::Insert(CString(config.GetData(1, row)), skin);
            if (!NamesSkinFile(static_cast<const char *>(value)))
                continue;
            inData += value != CString(config.GetData(1, row)) ? 1 : 0;
            walk.From(static_cast<const char *>(value), "gomoku\\config.txt");
        }
        EXPECT_EQ(walk.missing, std::vector<std::string>{}) << "skin " << skin << ":\n" << Joined(walk.missing);
        EXPECT_EQ(inData, skin == 5 ? 7 : 0);
    }
}

TEST(SkinFiles, EveryPictureOfSkin1HasSkin5s)
{
    InProgramFolder cwd;
    const fs::path hall1 = platform::MapPath("Hall1");
    ASSERT_TRUE(fs::is_directory(hall1));
    std::vector<std::string> missing;
    int pictures = 0;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(hall1)) {
        const std::string relative = fs::relative(entry.path(), hall1).generic_string();
        std::string hallPath = "Hall5\\";
        for (const char c : relative)
            hallPath += c == '/' ? '\\' : c;
        // The skin table is each skin's own; sounds and texts are read from
        // hall1 whatever the skin.
        if (!entry.is_regular_file() || Lower(relative) == "config.txt" || !NamesSkinFile(hallPath))
            continue;
        ++pictures;
        if (!Exists(hallPath))
            missing.push_back(hallPath);
    }
    EXPECT_GT(pictures, 50);
    EXPECT_EQ(missing, std::vector<std::string>{}) << Joined(missing);
}

}  // namespace
