// The chat log file: the template, each line with "<BR>" and a zero byte
// before a two-byte trailer; a file of its own for each pane, deleted with
// the pane that made it and never by a copy.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "FrameFixture.h"
#include "TempFolder.h"
#include "ZChatCore_Web.h"
#include "platform/PathMap.h"
#include "platform/ProgramFolder.h"

namespace {

using frame_fixture::InProgramFolder;

// The whole file as it stands, zero bytes included, since the stream is binary and the string is
// built from the stream's range. A file that cannot be opened gives an empty string and no error,
// so the tests also check a known text or the file's existence.
std::string Bytes(const std::string &path)
{
    std::ifstream in(platform::MapPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const char *path) { return std::ifstream(platform::MapPath(path)).good(); }

class ChatLogTest : public ::testing::Test {
protected:
    InProgramFolder cwd;
    halltest::TempFolder folder{"chatlog"};
    // The same template the tests hand to Init by its relative name, here under an absolute path
    // for reading it directly.
    const std::string dat = platform::ProgramFolder() + "/Chat/chat.dat";
};

TEST_F(ChatLogTest, LinesGoBeforeTheTrailer)
{
    const std::string tmpl = Bytes(dat);
    ASSERT_NE(tmpl.find("charset=gbk"), std::string::npos);
    ASSERT_NE(tmpl.find("聊天记录"), std::string::npos);  // converted to GBK
    ZChatCore_Web log;
    ASSERT_EQ(log.Init(folder.path.c_str(), "Chat\\chat.dat"), 0);
    ASSERT_EQ(log.Clear(), 0);
    const std::string file = log.GetFileName();
    // The trailer is already there after Clear, before a line has been added, so later lines have
    // to be put in front of it.
    EXPECT_EQ(Bytes(file), tmpl + std::string(2, '\0'));
    EXPECT_EQ(log.AddChat("你好", "Ann"), 0);
    // Null text counts as success but adds nothing: the four calls here leave three lines in the
    // file.
    EXPECT_EQ(log.AddChat(nullptr, "Ann"), 0);
    EXPECT_EQ(log.AddChat("傻逼", "系统"), 0);  // no speaker skips the filter
    EXPECT_EQ(log.AddChat("<b>b</b>", "Bob"), 0);
    // The length is given because the literal holds a zero byte; without it the string would end
    // after "<BR>".
    const std::string end("<BR>\0", 5);
    EXPECT_EQ(Bytes(file), tmpl + "你好" + end + "**" + end + "<b>b</b>" + end + std::string(2, '\0'));
    // A copy saved elsewhere, never over a file that is there.
    const std::string saved = folder("saved.htm");
    EXPECT_EQ(log.SaveFile(saved.c_str()), 0);
    EXPECT_EQ(Bytes(saved), Bytes(file));
    // Clear makes the log differ from the saved copy, so the second SaveFile, which still returns
    // 0, can be seen to have left that copy alone.
    ASSERT_EQ(log.Clear(), 0);
    EXPECT_EQ(log.SaveFile(saved.c_str()), 0);
    EXPECT_NE(Bytes(saved), Bytes(file));
}

TEST_F(ChatLogTest, EachPaneHasItsOwnFileAndOnlyItsMakerDeletesIt)
{
    auto first = std::make_unique<ZChatCore_Web>();
    ZChatCore_Web second;
    ASSERT_EQ(first->Init(folder.path.c_str(), "Chat\\chat.dat"), 0);
    ASSERT_EQ(second.Init(folder.path.c_str(), "Chat\\chat.dat"), 0);
    const std::string a = first->GetFileName(), b = second.GetFileName();
    EXPECT_NE(a, b);
    ASSERT_EQ(first->Clear(), 0);
    ASSERT_EQ(second.Clear(), 0);
    first->AddChat("one", "Ann");
    EXPECT_NE(Bytes(a), Bytes(b));
    {
        ZChatCore_Web copy(*first);
        ZChatCore_Web assigned;
        assigned = second;
        EXPECT_EQ(std::string(copy.GetFileName()), a);
        EXPECT_EQ(std::string(assigned.GetFileName()), b);
        // An explicit Release on a copy and the destructors at the end of this block both have to
        // leave the makers' files in place.
        copy.Release();
    }
    EXPECT_TRUE(Exists(a.c_str()));
    EXPECT_TRUE(Exists(b.c_str()));
    // The two ways a maker gives up its file: the destructor here, Release for the second pane
    // below.
    first.reset();
    EXPECT_FALSE(Exists(a.c_str()));
    EXPECT_TRUE(Exists(b.c_str()));
    second.Release();
    EXPECT_FALSE(Exists(b.c_str()));
}

TEST_F(ChatLogTest, FailuresAreReported)
{
    ZChatCore_Web log;
    EXPECT_EQ(log.Init((folder.path + "/missing").c_str(), "Chat\\chat.dat"), E_FAIL);
    EXPECT_EQ(log.AddChat("x", "Ann"), E_FAIL);
    // Init may be called again after a failure. A template that does not exist is not noticed
    // here, but when Clear has to read it.
    ASSERT_EQ(log.Init(folder.path.c_str(), "Chat\\nothing.dat"), 0);
    EXPECT_EQ(log.Clear(), E_FAIL);
}

}  // namespace
