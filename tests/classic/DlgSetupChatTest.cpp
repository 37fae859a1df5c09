// The quick-phrase editor: adding and deleting rewrite the file and the
// list; refused phrases, unsafe names and unwritable places change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DlgSetupChat.h"
#include "GameModuleFile.h"
#include "FrameFixture.h"
#include "TempFolderTest.h"
#include "Ostrel/ZExcelTable.h"
#include "platform/ProgramFolder.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace {

// Shared steps for the tests that need files. Run opens the editor on a file under the temporary
// folder, lets a test act inside the modal loop and returns the final list; Add types a phrase and
// clicks the add button, and is meant to be called from within Run's work.
class DlgSetupChatTest : public TempFolderTest {
protected:
    DlgSetupChatTest() : TempFolderTest("setupchat") {}

    // Copies the list box's lines in order. It needs the live control, so it has to be called
    // while the dialog is open.
    static std::vector<std::string> Listed(CDlgSetupChat &dlg)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < dlg.m_list.GetCount(); ++i) {
            CString text;
            dlg.m_list.GetText(i, text);
            lines.emplace_back(text.GetString());
        }
        return lines;
    }

    // Runs the dialog on `file`, doing `work` inside it; the list as it was
    // at the end.
    std::vector<std::string> Run(const char *file, const std::function<void(CDlgSetupChat &, HWND)> &work)
    {
        CDlgSetupChat dlg(file);
        std::vector<std::string> listed;
        // The order matters: the test's work comes first, then the list is copied, then the quit
        // button is clicked. Once the dialog has ended there is no list box left to read.
        platform::test::RunInNextModal([&](HWND dialog) {
            work(dlg, dialog);
            listed = Listed(dlg);
            platform::test::ClickControl(dialog, CDlgSetupChat::IDC_QUIT);
        });
        // This call runs the script above. EXPECT is used because gtest's ASSERT macros need a
        // function returning void.
        EXPECT_EQ(dlg.DoModal(), IDOK);
        return listed;
    }

    static void Add(CDlgSetupChat &dlg, HWND dialog, const char *phrase)
    {
        platform::test::TypeInto(::GetDlgItem(dialog, CDlgSetupChat::IDC_EDIT), phrase);
        platform::test::ClickControl(dialog, CDlgSetupChat::IDC_ADD);
        (void)dlg;
    }
};

TEST_F(DlgSetupChatTest, AddingWritesEveryPhraseAndKeepsTheTypedText)
{
    // The line ends show whether the file was written. Adding 好棋 rewrites the older lines too, so
    // their "\n" becomes "\r\n"; with nothing typed the bare "\n" stays, which proves that the
    // file was left alone.
    const struct {
        const char *before, *typed, *after;
    } cases[] = {
        {"", "你好", "你好\r\n"},
        {"快点吧\n再来一局\n", "好棋", "快点吧\r\n再来一局\r\n好棋\r\n"},
        {"a\n", "", "a\n"},  // nothing typed: the file is not touched
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        frame_fixture::WriteText(m_root + "/phrases.txt", c.before);
        std::string typed;
        Run("phrases.txt", [&](CDlgSetupChat &dlg, HWND dialog) {
            Add(dlg, dialog, c.typed);
            // The edit box is read inside the script, since it goes away with the dialog. After a
            // successful add it must still hold the phrase.
            char text[128] = {};
            ::GetWindowText(::GetDlgItem(dialog, CDlgSetupChat::IDC_EDIT), text, sizeof text);
            typed = text;
        });
        EXPECT_EQ(Read("phrases.txt"), c.after);
        EXPECT_EQ(typed, c.typed);
    }
}

TEST_F(DlgSetupChatTest, DeletingRewritesTheFileWithoutTheSelectedLine)
{
    // Index 1 of 一, 二, 三 removes 二, and the two remaining lines are written with "\r\n". Deleting
    // the sole line leaves an empty file. With -1 the old "\n" ends survive, so no rewrite took
    // place.
    const struct {
        const char *before;
        int selected;
        const char *after;
        std::vector<std::string> listed;
    } cases[] = {
        {"一\n二\n三\n", 1, "一\r\n三\r\n", {"一", "三"}},
        {"最后一句\n", 0, "", {}},
        {"一\n二\n", -1, "一\n二\n", {"一", "二"}},  // nothing selected
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.before);
        frame_fixture::WriteText(m_root + "/phrases.txt", c.before);
        const auto listed = Run("phrases.txt", [&](CDlgSetupChat &dlg, HWND dialog) {
            // An index of -1 clears the selection of a list box, which sets up the case where the
            // delete button has nothing to act on.
            dlg.m_list.SetCurSel(c.selected);
            platform::test::ClickControl(dialog, CDlgSetupChat::IDC_DEL);
        });
        EXPECT_EQ(Read("phrases.txt"), c.after);
        EXPECT_EQ(listed, c.listed);
    }
}

TEST(DlgSetupChat, APhraseIsOneCellOfOneLineTheTableReadsBack)
{
    // A space inside a phrase is accepted, but a phrase made of spaces alone is not. A tab would
    // split it into cells and a CR or LF into lines, so it could not be read back as one cell.
    const struct {
        std::string text;
        bool phrase;
    } cases[] = {
        {"好棋", true},  {"a b", true},    {"a\tb", false}, {"a\rb", false},
        {"a\nb", false}, {"#note", false}, {"   ", false},  {"\x81", false},  // a lead byte alone
    };
    for (const auto &c : cases)
        EXPECT_EQ(CDlgSetupChat::IsPhrase(c.text), c.phrase) << c.text;
}

TEST_F(DlgSetupChatTest, RefusedAndLongPhrases)
{
    const std::string before = "一\n";
    // This is one byte below the limit. Adding the two-byte 中 gives kMaxPhrase + 1 bytes, and a
    // plain cut at kMaxPhrase would keep half of that character. It is dropped whole, so exactly
    // this string is saved.
    const std::string longest(CDlgSetupChat::kMaxPhrase - 1, 'a');
    const struct {
        std::string typed, after;
    } cases[] = {
        {"#note", before},
        {"   ", before},
        // Cut at the limit without splitting the last character.
        {longest + "中", "一\r\n" + longest + "\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        frame_fixture::WriteText(m_root + "/phrases.txt", before);
        Run("phrases.txt", [&](CDlgSetupChat &dlg, HWND dialog) { Add(dlg, dialog, c.typed.c_str()); });
        // The refused cases compare with "一\n", so they also fail if the same lines are written
        // again with "\r\n".
        EXPECT_EQ(Read("phrases.txt"), c.after);
    }
}

TEST_F(DlgSetupChatTest, AFileThatCannotBeWrittenOrIsNotUnderTheProgramFolderStaysUnchanged)
{
    // A folder the file cannot be made in: its parent is a file.
    frame_fixture::WriteText(m_root + "/blocked", "x");
    // The names tried below all end in phrases.txt. If the editor fell back to the last part of a
    // name, it would open this file, and the list or the content would show it.
    frame_fixture::WriteText(m_root + "/phrases.txt", "一\n");
    // The four names cover a parent that is a plain file, a step up out of the folder, a path from
    // the root and a path with a drive letter.
    const struct {
        const char *file;
        std::vector<std::string> listed;
    } cases[] = {
        {"blocked\\phrases.txt", {}},
        {"..\\phrases.txt", {}},
        {"\\tmp\\phrases.txt", {}},
        {"c:\\phrases.txt", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const auto listed = Run(c.file, [&](CDlgSetupChat &dlg, HWND dialog) {
            // Both ways of changing the file are tried in one run. The list must end up empty, so
            // a phrase that could not be saved must not stay visible in it either.
            Add(dlg, dialog, "二");
            dlg.m_list.SetCurSel(0);
            platform::test::ClickControl(dialog, CDlgSetupChat::IDC_DEL);
        });
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(Read("phrases.txt"), "一\n");
        EXPECT_EQ(Read("blocked"), "x");
    }
    // Nothing is left behind by the failed writes.
    int files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(m_root)) {
        (void)entry;
        // Entries are counted without regard to their names, so a leftover temporary file would be
        // noticed whatever it is called. The two expected are blocked and phrases.txt.
        ++files;
    }
    EXPECT_EQ(files, 2);
}

TEST(DlgSetupChat, TheSampleGameNamesAPhraseFileOfPhrasesTheEditorTakes)
{
    const std::string folder = platform::ProgramFolder();
    ZExcelTable config((folder + "/gomoku/config.txt").c_str());
    // Find_Y searches column 0 for the key and returns its row, negative when there is none.
    // GetData takes the column first, so (1, row) is the value beside the key.
    const int row = config.Find_Y(0, "chatScript");
    ASSERT_GE(row, 0);
    std::string file = config.GetData(1, row);
    EXPECT_TRUE(GameModuleFile::IsSafeRelativePath(file));
    // The name is checked in the form the configuration stores it. Its backslashes are then turned
    // into slashes, because the path is opened here directly.
    std::replace(file.begin(), file.end(), '\\', '/');
    ZExcelTable phrases((folder + "/" + file).c_str());
    ASSERT_TRUE(phrases.IsOpen());
    // Zero means that the table met no malformed line.
    EXPECT_EQ(phrases.GetFirstBadLine(), 0);
    EXPECT_GE(phrases.GetRowNums(), 5);
    // Each row must be something the editor itself would accept: one cell, a valid phrase, and no
    // longer than kMaxPhrase bytes. Otherwise the editor could not reproduce the sample file.
    for (int i = 0; i < phrases.GetRowNums(); ++i) {
        const std::string phrase = phrases.GetData(0, i);
        EXPECT_EQ(phrases.GetColNums(i), 1) << i;
        EXPECT_TRUE(CDlgSetupChat::IsPhrase(phrase)) << i;
        EXPECT_LE(phrase.size(), static_cast<std::size_t>(CDlgSetupChat::kMaxPhrase)) << i;
    }
}

}  // namespace
