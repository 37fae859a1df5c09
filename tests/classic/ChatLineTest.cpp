// Chat line expansion: face codes and "//" commands turned into their HTML,
// scanned by characters, with names put in escaped; the tables' bad rows.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ChatAction.h"
#include "ChatFace.h"
#include "ChatLine.h"
#include "Ostrel/Debug.h"
#include "TempFolder.h"

namespace {

std::string Repeat(const std::string &s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// The lines of a table file.
std::string Rows(std::initializer_list<std::string> rows)
{
    std::string text;
    for (const std::string &row : rows)
        text += row + "\n";
    return text;
}

class ChatLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_faces.Open(Write("Face.txt", "{a}\t<img src=\"1.gif\">\n"
                                       "{微笑}\t<img src=\"2.gif\">\n"
                                       "{x\t[x]\n"
                                       "{xy}\t[never]\n")
                         .c_str());
        m_actions.Open(Write("Action.txt", "//hug\t拥抱\t$ hugs everyone\t$ hugs himself\t$ hugs %.\n"
                                           "//wave\t挥手\t\t\t\n")
                           .c_str());
        ASSERT_EQ(m_faces.GetCount(), 4);
        ASSERT_EQ(m_actions.GetCount(), 2);
    }

    std::string Write(const std::string &name, const std::string &text)
    {
        const std::string path = m_dir(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::string Expand(const std::string &speaker, const std::string &text) const
    {
        ChatLine line(speaker.c_str(), text.c_str());
        line.Expand(m_faces, m_actions);
        return line.GetResult().Str();
    }

    halltest::TempFolder m_dir{"hall-chatline"};
    ChatFace m_faces;
    ChatAction m_actions;
};

TEST_F(ChatLineTest, ExpandsFacesAndActions)
{
    const std::string img1 = "<img src=\"1.gif\">";
    const struct {
        const char *speaker;
        std::string text;
        std::string result;
    } cases[] = {
        {"Ann", "", ""},
        {"Ann", "a{b", "a{b"},  // no code: the "{" stays, the scan goes on
        {"Ann", "{{a}", "{" + img1},
        {"Ann", "//zz //", "//zz //"},
        {"Ann", "//hug", "Ann hugs everyone"},
        {"Bob", "<font>//hug Bob</font>", "<font>Bob hugs himself</font>"},
        {"Ann", "<font>//hug Bob</font>", "<font>Ann hugs Bob.</font>"},
        {"Ann", "//hug </font>", "Ann hugs .</font>"},
        {"Ann", "{a}{a}", img1 + img1},
        {"Ann", "笑{微笑}", "笑<img src=\"2.gif\">"},
        {"Ann", "{xy}", "[x]y}"},                    // the shorter code listed first wins
        {"Ann", "hi //wave now", "hi "},             // an empty template removes the command
        {"Ann", "//hugs Bob", "Ann hugs Bob.b"},     // the count ends inside the target
        {"Ann", "//hugX 你你", "Ann hugs 你你.你"},  // ... inside a character: it stays whole
        // A trail byte 0x7B is part of its character, never the start of a code.
        {"Ann", "\x81\x7B\x61}", "\x81\x7B\x61}"},
        {"Ann", "\x81\x7B{a}", "\x81\x7B" + img1},
        {"Ann", "\x81//hug", "\x81//hug"},  // a lead byte takes the first slash with it
    };
    for (const auto &c : cases)
        EXPECT_EQ(Expand(c.speaker, c.text), c.result) << c.text;
}

TEST_F(ChatLineTest, NamesGoInEscapedAndWhole)
{
    const std::string longName(300, 'n');
    const struct {
        std::string speaker;
        std::string text;
        std::string result;
    } cases[] = {
        {"<b>Ann", "//hug", "&lt;b&gt;Ann hugs everyone"},
        {"Ann", "//hug a>b", "Ann hugs a&gt;b."},
        {"a<b", "//hug a&lt;b</font>", "a&lt;b hugs himself</font>"},  // the sender escaped the name
        {longName, "//hug", longName + " hugs everyone"},
        // A target is cut to 256 bytes before the character that would not
        // fit; the rest of it stays in the line.
        {"Ann", "//hug a" + Repeat("你", 200), "Ann hugs a" + Repeat("你", 127) + "." + Repeat("你", 73)},
        {"Ann", "//hug " + longName, "Ann hugs " + std::string(256, 'n') + "." + std::string(44, 'n')},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Expand(c.speaker, c.text), c.result) << c.text;
}

TEST_F(ChatLineTest, FacesPastTheHundredAndTwentiethRowAreNotLookedUp)
{
    std::string text;
    for (int i = 1; i <= 121; ++i)
        text += "{f" + std::to_string(i) + "}\t[" + std::to_string(i) + "]\n";
    ChatFace faces(Write("Many.txt", text).c_str());
    EXPECT_EQ(faces.GetCount(), ChatFace::kMaxFaces);
    ChatLine line("Ann", "{f1}{f120}{f121}");
    line.Expand(faces, m_actions);
    EXPECT_STREQ(line.GetResult(), "[1][120]{f121}");
}

TEST_F(ChatLineTest, BadRowsAreSkippedOrCut)
{
    const std::string longCode = "{" + std::string(256, 'c');
    const std::string longHtml(257, 'h');
    // One cell; no "{"; a code, then an HTML, over 256 bytes; a good row.
    const std::string faceRows = Rows(
        {"{one}", "nobrace\t[n]", longCode + "\t[long]", "{h}\t" + longHtml, "{ok}\t[ok]"});
    ChatFace faces(Write("BadFace.txt", faceRows).c_str());
    EXPECT_EQ(faces.GetCount(), 1);
    ChatLine faceLine("Ann", ("{one}nobrace" + longCode + "{h}{ok}").c_str());
    faceLine.Expand(faces, m_actions);
    EXPECT_EQ(faceLine.GetResult().Str(), "{one}nobrace" + longCode + "{h}[ok]");

    const std::string longTemplate = "$" + Repeat("你", 200);
    // Four cells; no "//"; a template over 256 bytes, cut.
    const std::string actionRows = Rows(
        {"//short\ta\tb\tc", "nocmd\ta\tb\tc\td", "//long\tl\t" + longTemplate + "\tx\ty"});
    ChatAction actions(Write("BadAction.txt", actionRows).c_str());
    EXPECT_EQ(actions.GetCount(), 1);
    ChatLine actionLine("A", "//short //long");
    actionLine.Expand(m_faces, actions);
    EXPECT_EQ(actionLine.GetResult().Str(), "//short A" + Repeat("你", 127));
}

TEST_F(ChatLineTest, AMissingTableIsEmptyWithOneLogLine)
{
    std::vector<std::string> lines;
    Ostrel3::SetDebugSink([&](const char *line) { lines.emplace_back(line); });
    const ChatFace faces(m_dir("none\\Face.txt").c_str());
    Ostrel3::SetDebugSink(nullptr);
    EXPECT_EQ(faces.GetCount(), 0);
    EXPECT_EQ(lines.size(), 1u);
    ChatLine line("Ann", "{a}//hug");
    line.Expand(faces, ChatAction());
    EXPECT_STREQ(line.GetResult(), "{a}//hug");
}

}  // namespace
