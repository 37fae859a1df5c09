// The chat action chooser: three lines an action, the chosen line and
// command, and OK without a chosen line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DlgChatAction.h"
#include "FrameFixture.h"
#include "TempFolderTest.h"
#include "platform/TestHooks.h"
#include "win32/CommCtrl.h"
#include "win32/WinUser.h"

namespace {

// Gives each test an action table under m_root, written after the base SetUp and before the test
// makes its dialog. Tests that need another table must change the file before they construct
// CDlgChatAction.
class DlgChatActionTest : public TempFolderTest {
protected:
    DlgChatActionTest() : TempFolderTest("chataction") {}
    void SetUp() override
    {
        TempFolderTest::SetUp();
        std::filesystem::create_directories(m_root + "/Chat");
        // The //short row has a command and a name but no texts. The tests expect two actions and
        // six lines, so a row this incomplete must add neither.
        frame_fixture::WriteText(m_root + "/Chat/Action.txt", "//wave\t挥手\t$挥挥手\t$对自己挥手\t$向%挥手\n"
                                                              "//short\t短\n"
                                                              "//hug\t拥抱\t$张开双臂\t$抱住自己\t$拥抱%\n");
    }

    // Sets or clears the selected state of every line, so an earlier choice never lingers. A line
    // of -1 matches no index and leaves nothing selected.
    static void Select(CDlgChatAction &dlg, int line)
    {
        for (int i = 0; i < dlg.m_list.GetItemCount(); ++i)
            dlg.m_list.SetItemState(i, i == line ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
};

TEST_F(DlgChatActionTest, ListsThreeLinesAnActionAndTheChosenLineNamesItsAction)
{
    const struct {
        int line;
        const char *command;
        const char *name, *text;  // the line's first and third columns
    } cases[] = {
        {0, "//wave", "挥手", "$挥挥手"},
        {2, "//wave", "", "$向%挥手"},
        {3, "//hug", "拥抱", "$张开双臂"},
        {4, "//hug", "", "$抱住自己"},  // the second action, for oneself
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        CDlgChatAction dlg;
        // The script is queued first because DoModal does not return until the dialog has ended.
        platform::test::RunInNextModal([&](HWND dialog) {
            ASSERT_EQ(dlg.m_list.GetItemCount(), 6);
            EXPECT_EQ(dlg.m_list.m_nColumnCount, 3);
            EXPECT_EQ(dlg.m_list.GetColumnWidth(0), 70);
            EXPECT_EQ(dlg.m_list.GetColumnWidth(1), 20);
            EXPECT_EQ(std::string(dlg.m_list.GetItemText(c.line, 0)), c.name);
            EXPECT_EQ(std::string(dlg.m_list.GetItemText(c.line, 1)), "");
            EXPECT_EQ(std::string(dlg.m_list.GetItemText(c.line, 2)), c.text);
            Select(dlg, c.line);
            platform::test::ClickControl(dialog, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        // Read after the dialog has closed, so the choice has to be kept in the object and not
        // only in the list.
        EXPECT_EQ(dlg.GetSelectLine(), c.line);
        EXPECT_EQ(std::string(dlg.GetActionWord()), c.command);
        EXPECT_EQ(std::string(dlg.m_strAction), c.command);
    }
}

TEST_F(DlgChatActionTest, OkWithoutALineStaysOpenAndADoubleClickChooses)
{
    CDlgChatAction dlg;
    EXPECT_EQ(dlg.GetActionCount(), 2);
    bool stayed = false;
    platform::test::RunInNextModal([&](HWND dialog) {
        Select(dlg, -1);
        platform::test::ClickControl(dialog, IDOK);
        // Gives a close that was merely posted time to take effect before the window is checked.
        platform::test::PumpFor(10);
        stayed = ::IsWindow(dialog) && ::IsWindowVisible(dialog);
        Select(dlg, 5);
        NMITEMACTIVATE n{};
        n.hdr.hwndFrom = dlg.m_list.m_hWnd;
        n.hdr.idFrom = CDlgChatAction::IDC_LIST;
        n.hdr.code = NM_DBLCLK;
        n.iItem = 5;
        ::SendMessage(dialog, WM_NOTIFY, CDlgChatAction::IDC_LIST, reinterpret_cast<LPARAM>(&n));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(dlg.GetSelectLine(), 5);
    EXPECT_EQ(std::string(dlg.GetActionWord()), "//hug");
}

TEST_F(DlgChatActionTest, AMissingTableListsNothingAndChoosesNothing)
{
    std::filesystem::remove(m_root + "/Chat/Action.txt");
    CDlgChatAction dlg;
    platform::test::RunInNextModal([&](HWND dialog) {
        EXPECT_EQ(dlg.m_list.GetItemCount(), 0);
        platform::test::ClickControl(dialog, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // With no choice made, the line is -1 and the command is empty rather than null.
    EXPECT_EQ(dlg.GetSelectLine(), -1);
    EXPECT_EQ(std::string(dlg.GetActionWord()), "");
}

}  // namespace
