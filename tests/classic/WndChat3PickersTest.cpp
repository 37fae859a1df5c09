// The classic chat window's pickers: the face picker opened from its button
// above the window and the picked face's code put into the input, the action
// picker's command sent with the player's name for the template for oneself,
// and the quick-phrase editor, after which the window reads its phrases
// again (only from a file under the program folder).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DlgChatAction.h"
#include "DlgChatFace.h"
#include "DlgSetupChat.h"
#include "FrameFixture.h"
#include "HallViewFixture.h"
#include "Ostrel/ZExcelTable.h"
#include "TempFolder.h"
#include "WndChat3Fixture.h"
#include "platform/ProgramFolder.h"
#include "win32/CommCtrl.h"

namespace {

class WndChat3Pickers : public wndchat3::Fixture {
protected:
    // Clicks the window's engine button `index` (0 send ... 4 screenshot)
    // with the test's mouse, near its left edge: the skin's pictures are
    // wider than the 17 pixels between two buttons of the row, and the next
    // one covers the rest.
    void ClickButton(int index)
    {
        const RECT r = chat->m_btn[index].GetRect();
        ASSERT_TRUE(chat->m_btn[index].IsLoaded());
        ASSERT_TRUE(platform::test::ClickAt(chat->m_hWnd, r.left + 4, (r.top + r.bottom) / 2));
    }
    std::vector<std::string> Phrases()
    {
        std::vector<std::string> listed;
        for (int i = 0; i < chat->m_edtChat.GetCount(); ++i) {
            CString text;
            chat->m_edtChat.GetLBText(i, text);
            listed.push_back(text.Str());
        }
        return listed;
    }
    // The window made anew over a configuration whose "chatScript" row
    // names `phrases`.
    void MakeWithPhrases(const std::string &phrases)
    {
        const std::string config = files.WriteRows("config.txt", {{"chatScript", phrases}});
        std::strcpy(creator->m_param.config, config.c_str());
        Make();
    }

    hallview::GridFiles files;
};

TEST_F(WndChat3Pickers, TheFaceButtonShowsThePickerAboveTheWindowAndAPickAppendsTheFacesCode)
{
    CDlgChatFace picker;
    creator->m_param.pDlgChatFace = &picker;
    const ZExcelTable faces("Chat\\Face.txt");
    ASSERT_GE(faces.GetRowNums(), 14);
    const struct {
        int column, row;
    } cases[] = {{0, 0}, {3, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column + 10 * c.row);
        chat->m_edtChat.SetWindowText("看");
        ClickButton(1);
        ASSERT_TRUE(platform::test::PumpUntil([&] { return picker.IsShown(); }, 5000));
        // Its bottom-right corner 12 pixels above (right - 38, bottom - 32).
        const CRect window = OnScreen();
        CRect shown;
        ::GetWindowRect(picker.m_hWnd, &shown);
        EXPECT_EQ(shown.right, window.right - 38);
        EXPECT_EQ(shown.bottom, window.bottom - 32 - 12);
        ASSERT_TRUE(platform::test::ClickAt(picker.m_hWnd, CDlgChatFace::kMargin + CDlgChatFace::kCell * c.column + 11,
                                            CDlgChatFace::kMargin + CDlgChatFace::kCell * c.row + 11));
        const std::string expected = std::string("看") + faces.GetData(0, c.column + 10 * c.row);
        EXPECT_TRUE(platform::test::PumpUntil([&] { return Input() == expected; }, 5000)) << Input();
        EXPECT_FALSE(picker.IsShown());
        // Nothing is sent.
        EXPECT_EQ(Lines(), "");
        EXPECT_EQ(chat->m_nFlood, 0);
    }
    creator->m_param.pDlgChatFace = nullptr;
}

TEST_F(WndChat3Pickers, AFaceNumberOffTheTableAddsNothing)
{
    const ZExcelTable faces("Chat\\Face.txt");
    const int rows = faces.GetRowNums();
    ASSERT_GT(rows, 0);
    const struct {
        WPARAM face;
        std::string added;
    } cases[] = {
        {1, faces.GetData(0, 0)},
        {static_cast<WPARAM>(rows), faces.GetData(0, rows - 1)},
        {0, ""},
        {static_cast<WPARAM>(rows + 1), ""},
        {CDlgChatFace::kMaxFaces + 1, ""},
        {static_cast<WPARAM>(-1), ""},
    };
    for (const auto &c : cases) {
        chat->m_edtChat.SetWindowText("a");
        chat->SendMessage(WM_CHAT_FACE, c.face, 0);
        EXPECT_EQ(Input(), "a" + c.added) << c.face;
    }
}

TEST_F(WndChat3Pickers, AnActionIsSentWithMyNameForTheTemplateForOneselfOrOnlyPutInTheInputFromTheMenu)
{
    // The installed table's first action: hug. The view expands the
    // command (with the speaker as the target for the name put in).
    const struct {
        bool fromMenu;
        int line;
        const char *input;  // the input after the picker
        const char *shown;  // the echo; empty: nothing shown
    } cases[] = {
        {false, 0, "", "&nbsp;&nbsp;//hug</font>"},
        {false, 1, "", "&nbsp;&nbsp;//hug 我&lt;i&gt;</font>"},
        {false, 2, "", "&nbsp;&nbsp;//hug</font>"},
        {true, 1, "//hug 我<i>", ""},
        {true, 2, "//hug", ""},
        {true, -1, "打了一半", ""},  // cancelled
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromMenu << " " << c.line);
        Clear();
        chat->m_edtChat.SetWindowText("打了一半");
        platform::test::RunInNextModal([&](HWND dialog) {
            auto *picker = dynamic_cast<CDlgChatAction *>(CWnd::FromHandle(dialog));
            ASSERT_NE(picker, nullptr);
            for (int i = 0; i < picker->m_list.GetItemCount(); ++i)
                picker->m_list.SetItemState(i, i == c.line ? LVIS_SELECTED : 0, LVIS_SELECTED);
            platform::test::ClickControl(dialog, c.line >= 0 ? IDOK : IDCANCEL);
        });
        if (c.fromMenu) {
            chat->SendMessage(WM_COMMAND, CWndChat3::ID_ACTION, 0);
        } else {
            ClickButton(3);
            ASSERT_TRUE(platform::test::PumpUntil([&] { return chat->m_nFlood > 0; }, 5000));
        }
        EXPECT_EQ(Input(), c.input);
        if (c.fromMenu) {
            EXPECT_EQ(chat->m_nFlood, 0);
        }
        const std::string lines = Lines();
        if (*c.shown)
            EXPECT_NE(lines.find(std::string("我&lt;i&gt; 说：<br>") + c.shown), std::string::npos) << lines;
        else
            EXPECT_EQ(lines, "");
    }
}

TEST_F(WndChat3Pickers, ThePhraseEditorSavesAndTheWindowReadsItsPhrasesAgain)
{
    MakeWithPhrases(files.Write("phrases.txt", "一\n二\n"));
    ASSERT_EQ(Phrases(), (std::vector<std::string>{"一", "二"}));
    const struct {
        const char *typed;  // added when not null
        int deleted;        // deleted when not -1
        const char *file;
        std::vector<std::string> listed;
    } cases[] = {
        {"三", -1, "一\r\n二\r\n三\r\n", {"一", "二", "三"}},
        {nullptr, 0, "二\r\n三\r\n", {"二", "三"}},
    };
    for (const auto &c : cases) {
        platform::test::RunInNextModal([&](HWND dialog) {
            auto *editor = dynamic_cast<CDlgSetupChat *>(CWnd::FromHandle(dialog));
            ASSERT_NE(editor, nullptr);
            if (c.typed) {
                platform::test::TypeInto(::GetDlgItem(dialog, CDlgSetupChat::IDC_EDIT), c.typed);
                platform::test::ClickControl(dialog, CDlgSetupChat::IDC_ADD);
            }
            if (c.deleted >= 0) {
                editor->m_list.SetCurSel(c.deleted);
                platform::test::ClickControl(dialog, CDlgSetupChat::IDC_DEL);
            }
            platform::test::ClickControl(dialog, CDlgSetupChat::IDC_QUIT);
        });
        chat->SendMessage(WM_COMMAND, CWndChat3::ID_PHRASES, 0);
        std::ifstream in("hv" + std::to_string(::getpid()) + "/phrases.txt", std::ios::binary);
        const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(saved, c.file);
        EXPECT_EQ(Phrases(), c.listed);
    }
}

TEST_F(WndChat3Pickers, PhrasesAreReadOnlyFromAFileUnderTheProgramFolder)
{
    const std::string outsideName = "WndChat3Phrases-" + std::to_string(::getpid()) + ".txt";
    const std::string outside = platform::ProgramFolder() + "/../" + outsideName;
    frame_fixture::WriteText(outside, "外面\n");
    halltest::TempFolder elsewhere("chat3phrases");
    frame_fixture::WriteText(elsewhere("phrases.txt"), "别处\n");
    std::string absolute = elsewhere("phrases.txt");
    std::replace(absolute.begin(), absolute.end(), '/', '\\');
    const struct {
        std::string named;
        std::vector<std::string> listed;
    } cases[] = {
        {files.Write("phrases.txt", "里面\n"), {"里面"}},
        {"..\\" + outsideName, {}},
        {absolute, {}},
        {elsewhere("phrases.txt"), {}},
    };
    for (const auto &c : cases) {
        MakeWithPhrases(c.named);
        EXPECT_EQ(Phrases(), c.listed) << c.named;
    }
    std::filesystem::remove(outside);
}

}  // namespace
