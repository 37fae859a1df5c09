// The installed chat tables: every row of the face and action tables is
// kept, each face's picture is a GIF beside it, and each code and command
// expands.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ChatAction.h"
#include "ChatFace.h"
#include "ChatLine.h"
#include "Ostrel/ZExcelTable.h"
#include "platform/ProgramFolder.h"

namespace {

std::string Installed(const std::string &rel) { return platform::ProgramFolder() + "/" + rel; }

// Equal counts mean that no row was dropped, neither as unusable nor for lack of room under
// kMaxFaces.
TEST(ChatTables, EveryInstalledFaceIsKeptAndNamesAGifBesideIt)
{
    const std::string path = Installed("Chat/Face.txt");
    ZExcelTable table(path.c_str());
    const ChatFace faces(path.c_str());
    ASSERT_GT(faces.GetCount(), 0);
    EXPECT_EQ(faces.GetCount(), table.GetRowNums());
    EXPECT_LE(faces.GetCount(), ChatFace::kMaxFaces);
    const ChatAction noActions;
    for (int row = 0; row < table.GetRowNums(); ++row) {
        // Pictures are numbered from one and rows from zero, so row 0 goes with 1.gif.
        const std::string picture = std::to_string(row + 1) + ".gif";
        std::ifstream gif(Installed("Chat/" + picture), std::ios::binary);
        // The six bytes have no terminator, hence the explicit length below. A picture that is
        // missing leaves them zero and fails the comparison.
        char magic[6] = {};
        gif.read(magic, sizeof magic);
        EXPECT_EQ(std::string(magic, sizeof magic), "GIF89a") << picture;
        // Its own code gives its own picture: no earlier code is its start.
        ChatLine line("", table.GetData(0, row));
        // The action table is empty, so what is expanded here comes from the faces alone.
        line.Expand(faces, noActions);
        EXPECT_NE(line.GetResult().Str().find("src=\"" + picture + "\""), std::string::npos) << picture;
    }
}

TEST(ChatTables, EveryInstalledActionIsKeptAndExpandsForEachTarget)
{
    const std::string path = Installed("Chat/Action.txt");
    ZExcelTable table(path.c_str());
    const ChatAction actions(path.c_str());
    ASSERT_GT(actions.GetCount(), 0);
    EXPECT_EQ(actions.GetCount(), table.GetRowNums());
    const ChatFace noFaces;
    for (int row = 0; row < table.GetRowNums(); ++row) {
        const std::string command = table.GetData(0, row);
        const struct {
            // The speaker is Ann, so the three texts take three columns: the bare command uses
            // column 2, the command aimed at Ann herself column 3, and the one aimed at Bob column
            // 4.
            std::string text;
            int column;
        } kinds[] = {{command, 2}, {command + " Ann", 3}, {command + " Bob", 4}};
        for (const auto &k : kinds) {
            ChatLine line("Ann", k.text.c_str());
            line.Expand(noFaces, actions);
            std::string expected = table.GetData(k.column, row);
            // The expected text is worked out apart from ChatLine: "$" becomes the speaker and "%"
            // the target, so "$ greets %" in column 4 would give "Ann greets Bob" and in column 3
            // "Ann greets Ann". The loop ends because neither name contains a mark.
            for (std::size_t at; (at = expected.find_first_of("$%")) != std::string::npos;)
                expected.replace(at, 1, expected[at] == '$' ? "Ann" : k.column == 3 ? "Ann" : "Bob");
            EXPECT_EQ(line.GetResult().Str(), expected) << k.text;
        }
    }
}

}  // namespace
