// The modules' room chat pane: its longer texts and the wire's limit that
// escaping can reach, lines cut on a character, a log file of its own for
// each pane, the view reloaded only after new lines and scrolled two ticks
// later, a picked face sent at once, its rectangles, font sizes and menus.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "FrameFixture.h"
#include "ChatSendState.h"
#include "ChatStyleDialogs.h"
#include "DlgChatAction.h"
#include "DlgChatFace.h"
#include "GameCreator.h"
#include "Linkhaven25/GameServerClient.h"
#include "LoggedInClient.h"
#include "ServerProcess.h"
#include "SuiteServer.h"
#include "WndChat2.h"
#include "platform/CommonDialogTestHooks.h"
#include "platform/MenuTestHooks.h"
#include "platform/PathMap.h"
#include "platform/ProgramFolder.h"
#include "platform/TestHooks.h"
#include "win32/CommCtrl.h"

using Wirefold2::GameServerClient;

namespace {

using frame_fixture::InProgramFolder;
using logged_in_client::LogInTwo;

// Runs the room chat pane in a host window and follows each line through the input box, the pane's
// log file and the page that shows the log. The fixture prepares the parameters, builds the
// GameCreator from them, lends it a client and then creates the pane. Send and AddChatData write
// to the log, and the page takes new lines over only on Refresh, so most checks read the log
// through Lines. The log and the flood counter carry over from line to line, and Clear resets both
// between cases. The last test replaces the client with one logged in to a server.
constexpr int kLoadMs = 20000;
// Without this bit in the user's rights a text is refused with a system line.
constexpr DWORD kChat = 0x2;
// With this bit tags go out as typed; without it they are escaped.
constexpr DWORD kMarkup = 0x100000;
// The length of 5 keeps the zero byte behind the tag, which the log stores and a plain literal
// would lose.
const std::string kLineEnd("<BR>\0", 5);

// A file that cannot be opened reads as an empty string.
std::string Bytes(const std::string &path)
{
    std::ifstream in(platform::MapPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string &path) { return std::ifstream(platform::MapPath(path)).good(); }

std::string Str(const RECT &r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Pumps the loop until `condition` holds, asking it between pumps (the
// page's answers run a loop of their own).
bool Eventually(const std::function<bool()> &condition)
{
    // Allows 400 pumps of 50 ms, about 20 seconds plus the time of the checks, and asks once more
    // after the last pump.
    for (int i = 0; i < 400; ++i) {
        if (condition())
            return true;
        platform::test::PumpFor(50);
    }
    return condition();
}

std::string Repeat(const std::string &piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

class ChatHost : public CWnd {
public:
    BOOL Make() { return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 320, 420), nullptr, 0); }
};

class WndChat2Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.Make());
        // The parameters are filled in before the GameCreator is built from them.
        std::strcpy(param.config, "gomoku\\config.txt");
        // A nickname holding a tag, so the tests also see names being escaped.
        std::strcpy(param.baseData.szNickName, "我<i>");
        creator = std::make_unique<GameCreator>(param);
        creator->m_pClient = &client;
        client.GetMyUserData()->dwRights = kChat;
        chat = Make(40);
        ASSERT_TRUE(chat);
    }
    void TearDown() override
    {
        // Null when Make failed in SetUp; TearDown runs in that case as well.
        if (chat)
            chat->DestroyWindow();
        chat.reset();
        // The client is declared after the creator and so is destroyed before it; without this the
        // creator would be left with a dead pointer.
        creator->m_pClient = nullptr;
        host.DestroyWindow();
    }

    std::unique_ptr<CWndChat2> Make(UINT id)
    {
        auto pane = std::make_unique<CWndChat2>(creator.get(), nullptr, false);
        if (!pane->Create(nullptr, "chat2", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 400), &host, id))
            return nullptr;
        // Both conditions are needed: the view can be idle before its page has loaded, and the
        // name shows that it is the log's page.
        if (!platform::test::PumpUntil(
                [&] {
                    return !pane->m_wndChat.GetBusy() && std::string(pane->m_wndChat.GetLocationName()) == "聊天记录";
                },
                kLoadMs))
            return nullptr;
        return pane;
    }
    std::string Log() { return Bytes(chat->m_chatLog.GetFileName()); }
    // The lines of the log, after its template.
    std::string Lines()
    {
        // The template is cut off only when the log really starts with it. What is left still ends
        // in the file's two zero bytes, so an empty log gives those two bytes and not "".
        const std::string log = Log(), tmpl = Bytes(platform::ProgramFolder() + "/Chat/chat.dat");
        return log.compare(0, tmpl.size(), tmpl) == 0 ? log.substr(tmpl.size()) : "<no template>";
    }
    std::string Page()
    {
        CString html;
        if (!chat->m_wndChat.RunScript("document.body.innerHTML", &html))
            return "<no answer>";
        return html.Str();
    }
    std::string Input()
    {
        CString text;
        chat->m_edtChat.GetWindowText(text);
        return text.Str();
    }
    void Clear()
    {
        ASSERT_EQ(chat->m_chatLog.Clear(), 0);
        // A sent line leaves the counter at 10, and the next one would be refused as too fast.
        chat->m_nFlood = 0;
    }

    InProgramFolder folder;
    GameCreator::_Param param{};
    std::unique_ptr<GameCreator> creator;
    GameServerClient client{nullptr, 0};
    ChatHost host;
    std::unique_ptr<CWndChat2> chat;
};

TEST_F(WndChat2Test, SendingTakesLongerTextsUpToWhatTheWireCarries)
{
    // The opening of a line sent by this user, with the tag in the nickname already escaped.
    const std::string said = "我&lt;i&gt; 说：<br>&nbsp;&nbsp;";
    const std::string tooLong = "【系统】 您的发言太长，请删减后再发！";
    // Two limits apply in turn. A text over 256 bytes is dropped without a word and the input
    // kept; after that the escaped text together with the font name must fit the wire. So 120
    // brackets pass alone but fail with a font name, while 121 pass for a user with the markup
    // right, whose text is not escaped. The counter ends at 10 after a send and also after the
    // missing right.
    const struct {
        const char *name;
        DWORD rights;
        bool muted;
        int flood;
        const char *font;
        std::string text;
        std::string shown;  // part of the log's lines; empty: no line at all
        bool inputKept;
        int floodAfter;
    } cases[] = {
        // The hall's chat window ignores anything over 80 bytes.
        {"200 bytes", kChat, false, 0, "", std::string(200, 'a'), said + std::string(200, 'a') + "</font>", false, 10},
        {"256 bytes", kChat, false, 0, "", std::string(256, 'b'), said + std::string(256, 'b') + "</font>", false, 10},
        {"257 bytes", kChat, false, 0, "", std::string(257, 'c'), "", true, 0},
        {"tag escaped", kChat, false, 0, "", "<b>x</b>", said + "&lt;b&gt;x&lt;/b&gt;</font>", false, 10},
        {"markup right", kChat | kMarkup, false, 0, "", "<b>x</b>", said + "<b>x</b></font>", false, 10},
        // 120 brackets escape to exactly the wire's 480 bytes; 121 to more.
        {"480 escaped", kChat, false, 0, "", std::string(120, '<'), said + "&lt;&lt;&lt;", false, 10},
        {"484 escaped", kChat, false, 0, "", std::string(121, '<'), tooLong, true, 0},
        {"480 and the font", kChat, false, 0, "黑体", std::string(120, '<'), tooLong, true, 0},
        {"markup kept short", kChat | kMarkup, false, 0, "", std::string(121, '<'), said + "<<<", false, 10},
        {"no right", 0, false, 0, "", "你好", "【系统】 对不起,在本游戏服务器中您被限制了聊天的权限", false, 10},
        {"muted", kChat, true, 0, "", "你好", "【系统】 您已经被管理员禁言！", false, 0},
        {"flood", kChat, false, 3, "", "你好", "【系统】 您发言过快，请稍后再发！", true, 3},
    };
    for (const auto &c : cases) {
        Clear();
        chat_send::SetSendState(*chat, client, c.rights, c.muted, c.flood, c.font);
        // Differs from the text given to Send, which shows whether Send empties the box or leaves
        // it.
        chat->m_edtChat.SetWindowText("typed");
        chat->Send(c.text.c_str());
        EXPECT_EQ(chat->m_nFlood, c.floodAfter) << c.name;
        EXPECT_EQ(Input(), c.inputKept ? "typed" : "") << c.name;
        const std::string lines = Lines();
        if (c.shown.empty())
            EXPECT_EQ(lines, std::string(2, '\0')) << c.name;
        else
            EXPECT_NE(lines.find(c.shown), std::string::npos) << c.name << ": " << lines;
        // The complaint about length has to appear in its own cases and nowhere else, so the text
        // of 257 bytes must not cause it.
        EXPECT_EQ(lines.find("【系统】 您的发言太长") != std::string::npos, c.shown == tooLong) << c.name;
    }
}

TEST_F(WndChat2Test, TheInputIsReadUpTo255BytesWithoutSplittingACharacter)
{
    // 254 ASCII bytes and one two-byte character: 256 bytes, over the 255 read.
    chat->m_edtChat.SetWindowText((std::string(254, 'a') + "字").c_str());
    // One byte more than the limit, for the closing zero.
    char text[CWndChat2::kInputBytes + 1];
    chat->GetInputChat(text, sizeof text);
    // Byte 255 would be the first half of the last character, so the whole character is left out.
    EXPECT_EQ(std::string(text), std::string(254, 'a'));
    chat->SendMessage(WM_CHAT_BTN, CWndChat2::BTN_SEND, 0);
    // The send button reads the box the same way, so the shortened text is what gets logged.
    EXPECT_NE(Lines().find("&nbsp;&nbsp;" + std::string(254, 'a') + "</font>"), std::string::npos);
    EXPECT_EQ(Input(), "");
}

TEST_F(WndChat2Test, AColouredLineKeeps403BytesCutOnACharacter)
{
    // 29 bytes of colour wrapper leave 374 of the 403.
    const struct {
        const char *lead;
        int kept;
    } cases[] = {{"", 187}, {"a", 186}};
    // The opening tag has 22 bytes and the closing one 7. The 374 left hold 187 characters of two
    // bytes; after a leading "a" 373 are left, which hold 186 and leave one byte unused.
    for (const auto &c : cases) {
        Clear();
        // Set back by hand so that the check below sees this call raise it, and not an earlier
        // line.
        chat->m_bNewLines = false;
        chat->AddChatData((c.lead + Repeat("字", 250)).c_str(), 1, 2, 3);
        EXPECT_TRUE(chat->m_bNewLines);
        const std::string line = "<font color=\"#010203\">" + std::string(c.lead) + Repeat("字", c.kept) + "</font>";
        // The closing tag is still whole, so the cut shortens the text and not the wrapper.
        EXPECT_EQ(Lines(), line + kLineEnd + std::string(2, '\0')) << c.lead;
    }
}

TEST_F(WndChat2Test, RefreshReloadsOnlyAfterNewLinesAndScrollsTwoTicksLater)
{
    // The value before any refresh: no scroll has been asked for.
    EXPECT_EQ(chat->m_nScroll, -1);
    for (int i = 0; i < 60; ++i)
        chat->AddChatData(("line " + std::to_string(i)).c_str(), 0, 0, 0);
    // Adding lines reaches the log alone; the page must not know them yet.
    EXPECT_EQ(Page().find("line 59"), std::string::npos);
    chat->Refresh();
    EXPECT_FALSE(chat->m_bNewLines);
    EXPECT_EQ(chat->m_nScroll, CWndChat2::kScrollTicks);
    // The pane's 100 ms timer counts down while the page reloads.
    ASSERT_TRUE(Eventually([&] { return Page().find("line 59") != std::string::npos; }));
    // A position above 0 counts only once the countdown has ended, so the two are asked together.
    ASSERT_TRUE(Eventually([&] {
        CString top;
        return chat->m_nScroll == 0 && chat->m_wndChat.RunScript("document.body.scrollTop", &top) && std::atoi(top) > 0;
    }));
    // Without new lines the page stays as it is, the mark set in it too.
    ASSERT_TRUE(chat->m_wndChat.RunScript("window.kept = 'yes'"));
    // A reload would replace the page and lose the variable set in it; the countdown must not
    // start again either.
    chat->Refresh();
    EXPECT_EQ(chat->m_nScroll, 0);
    // Five ticks of the pane's timer, time enough for a late reload to show itself.
    platform::test::PumpFor(500);
    CString kept;
    EXPECT_TRUE(chat->m_wndChat.RunScript("window.kept", &kept));
    EXPECT_EQ(std::string(kept), "yes");
}

TEST_F(WndChat2Test, APickedFaceIsSentAtOnceAndTheInputKept)
{
    ASSERT_GT(chat->m_faceTable.GetRowNums(), 1);
    // Row 1 of the table: column 0 holds the code to type and column 1 the picture's markup.
    const std::string code = chat->m_faceTable.GetData(0, 1), html = chat->m_faceTable.GetData(1, 1);
    // Faces are numbered from 1, so 0 and one past the last row both lie outside and must log
    // nothing.
    for (const WPARAM off : {WPARAM(0), WPARAM(chat->m_faceTable.GetRowNums() + 1)}) {
        chat->SendMessage(WM_CHAT_FACE, off, 0);
        EXPECT_EQ(Lines(), std::string(2, '\0')) << off;
    }
    chat->m_edtChat.SetWindowText("half typed");
    // Number 2 stands for row 1, the one read above.
    chat->SendMessage(WM_CHAT_FACE, 2, 0);
    // The code as sent, or its picture when the library's face table was
    // read from this program folder.
    const std::string lines = Lines();
    EXPECT_TRUE(lines.find("&nbsp;&nbsp;" + code + "</font>") != std::string::npos ||
                lines.find("&nbsp;&nbsp;" + html + "</font>") != std::string::npos)
        << lines;
    // Picking a face sends its own text and must not touch what the user has half written.
    EXPECT_EQ(Input(), "half typed");
    EXPECT_EQ(chat->m_nFlood, 10);
}

TEST_F(WndChat2Test, EachPaneLogsToAFileOfItsOwnDeletedWithIt)
{
    const std::string tmpl = Bytes(platform::ProgramFolder() + "/Chat/chat.dat");
    auto other = Make(41);
    ASSERT_TRUE(other);
    // The names are copied now, while both panes still have their windows and logs.
    const std::string mine = chat->m_chatLog.GetFileName(), theirs = other->m_chatLog.GetFileName();
    EXPECT_NE(mine, theirs);
    for (const std::string &file : {mine, theirs}) {
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix.
        EXPECT_EQ(platform::MapPath(file).rfind(platform::ProgramFolder() + "/Chat/", 0), 0u) << file;
        EXPECT_EQ(Bytes(file), tmpl + std::string(2, '\0')) << file;
    }
    // A line in one pane must leave the other's file at its bare template.
    other->AddChatData("theirs", 0, 0, 0);
    EXPECT_EQ(Bytes(mine), tmpl + std::string(2, '\0'));
    // Destroying the window is enough to delete the file; the pane object itself still exists.
    other->DestroyWindow();
    EXPECT_FALSE(Exists(theirs));
    EXPECT_TRUE(Exists(mine));
    chat->DestroyWindow();
    EXPECT_FALSE(Exists(mine));
}

TEST_F(WndChat2Test, RectanglesFollowTheWindowInItsParent)
{
    // The pane now spans 10 to 290 and 20 to 400 in its host. The view ends 83 pixels above the
    // bottom; the input takes the lowest 28 and stops 63 short of the right edge.
    chat->MoveWindow(10, 20, 280, 380);
    RECT view{}, input{};
    chat->GetChatWndRect(&view);
    chat->GetChatEdtRect(&input);
    EXPECT_EQ(Str(view), Str(CRect(10, 20, 290, 400 - 83)));
    EXPECT_EQ(Str(input), Str(CRect(10, 400 - 28, 290 - 63, 400)));
    CRect shown;
    chat->m_wndChat.GetWindowRect(&shown);
    chat->ScreenToClient(&shown);
    // The child windows themselves are checked in the pane's own coordinates, so the offset of 10
    // and 20 drops out.
    EXPECT_EQ(Str(shown), Str(CRect(0, 0, 280, 380 - 83)));
    chat->m_edtChat.GetWindowRect(&shown);
    chat->ScreenToClient(&shown);
    EXPECT_EQ(shown.left, 0);
    EXPECT_EQ(shown.top, 380 - 28);
    EXPECT_EQ(shown.Width(), 280 - 63);
}

TEST_F(WndChat2Test, FontSizeIsTheHeightUpTo18AndColourCancelKeepsTheColour)
{
    EXPECT_EQ(chat->m_crText, 0xFFFFFFFFu);
    const struct {
        LONG height;
        int size;
    } sizes[] = {{-12, 12}, {-7, 7}, {-18, 18}, {-24, 18}, {30, 18}};
    // The sign of the height is ignored and the size held at 18: -7 gives 7, while -24 and 30 both
    // give 18.
    for (const auto &s : sizes) {
        SCOPED_TRACE(s.height);
        chat_style::ChooseFont(*chat, s.height);
        chat_style::ExpectChosenFont(*chat, s.size);
    }
    // The colour offered here is cancelled, so RGB(9, 9, 9) must not arrive in the pane.
    chat_style::ChooseColour(*chat, RGB(9, 9, 9), IDCANCEL);
    EXPECT_EQ(chat->m_crText, RGB(1, 2, 3));
}

TEST_F(WndChat2Test, TheButtonsShowTheFacesAndTheMenuWhereTheyBelong)
{
    CRect window;
    chat->GetWindowRect(&window);
    CDlgChatFace picker;
    // The picker is a local of this test, so it is lent only for the one message and taken back
    // before anything else runs.
    creator->m_param.pDlgChatFace = &picker;
    chat->SendMessage(WM_CHAT_BTN, CWndChat2::BTN_FACE, 0);
    creator->m_param.pDlgChatFace = nullptr;
    ASSERT_TRUE(picker.IsShown());
    RECT shown{};
    ::GetWindowRect(picker.m_hWnd, &shown);
    // The picker stands 12 pixels above the point it is shown at.
    EXPECT_EQ(shown.right, window.right - 37);
    EXPECT_EQ(shown.bottom, window.bottom - 73 - 12);
    picker.Exit();

    platform::test::ClearShownPopups();
    chat->SendMessage(WM_CHAT_BTN, CWndChat2::BTN_CONFIG, 0);
    const auto popups = platform::test::ShownPopups();
    ASSERT_EQ(popups.size(), 1u);
    // The pane is 300 by 400, so the menu opens 32 pixels from its right edge and 20 above its
    // bottom.
    EXPECT_EQ(popups[0].x, window.left + 300 - 32);
    EXPECT_EQ(popups[0].y, window.top + 400 - 20);
    // The button without an action.
    chat->SendMessage(WM_CHAT_BTN, CWndChat2::BTN_GM, 0);
    // Still the one popup from before, so this button opened nothing.
    EXPECT_EQ(platform::test::ShownPopups().size(), 1u);
    EXPECT_EQ(Lines(), std::string(2, '\0'));
}

TEST_F(WndChat2Test, MenuCommandsClearTheLogAndPutAnActionIntoTheInput)
{
    chat->AddChatData("old", 0, 0, 0);
    ASSERT_NE(Lines().find("old"), std::string::npos);
    chat->SendMessage(WM_COMMAND, CWndChat2::ID_CLEAR, 0);
    EXPECT_EQ(Lines(), std::string(2, '\0'));

    // The first action's three lines: no target, oneself, somebody else.
    const struct {
        int line;
        const char *input;
    } cases[] = {{0, "//hug"}, {1, "//hug 我<i>"}, {2, "//hug"}};
    for (const auto &c : cases) {
        // Has to be registered before the command is sent, because SendMessage does not return
        // until the dialog is closed.
        platform::test::RunInNextModal([&](HWND dialog) {
            auto *dlg = dynamic_cast<CDlgChatAction *>(CWnd::FromHandle(dialog));
            ASSERT_TRUE(dlg);
            // Goes through all rows, so that a row the dialog selected by itself does not stay
            // selected beside the wanted one.
            for (int i = 0; i < dlg->m_list.GetItemCount(); ++i)
                dlg->m_list.SetItemState(i, i == c.line ? LVIS_SELECTED : 0, LVIS_SELECTED);
            platform::test::ClickControl(dialog, IDOK);
        });
        chat->SendMessage(WM_COMMAND, CWndChat2::ID_ACTION, 0);
        // Only the line about oneself adds a target, the user's own nickname. It goes into the
        // input unescaped, since escaping belongs to sending.
        EXPECT_EQ(Input(), c.input) << c.line;
    }
    // Choosing an action only fills the box; nothing may be logged until the user sends it.
    EXPECT_EQ(Lines(), std::string(2, '\0'));
}

TEST_F(WndChat2Test, ThePhrasesAreListedButAPickedOneIsNotSent)
{
    EXPECT_GT(chat->m_edtChat.GetCount(), 0);
    // The message the combo box sends for its first phrase. The pane must neither log it nor count
    // it as a line sent.
    chat->SendMessage(WM_CHAT_PHRASE, 0, 0);
    EXPECT_EQ(Lines(), std::string(2, '\0'));
    EXPECT_EQ(chat->m_nFlood, 0);
}

// ---- lines through a game server ---------------------------------------------------

using WndChat2OnServer = suite_server::WithSuiteServer<WndChat2Test>;

TEST_F(WndChat2OnServer, TextsGoWholeBothWaysAndArriveEscaped)
{
    ASSERT_TRUE(s_server->Ok());
    std::unique_ptr<GameServerClient> other, mine;
    ASSERT_TRUE(LogInTwo(*s_server, other, mine));
    // Both clients must know of both players before a line is sent, or it could go out before the
    // other one is there.
    ASSERT_TRUE(platform::test::PumpUntil([&] { return mine->GetUserNums() >= 2 && other->GetUserNums() >= 2; }, 5000));
    // From here the pane talks through the logged-in client instead of the fixture's unconnected
    // one.
    creator->m_pClient = mine.get();

    // 256 bytes, twice what the hall's chat window takes, reach the other
    // player whole.
    const std::string wide = Repeat("字", 128);
    chat->Send(wide.c_str());
    std::string heard;
    ASSERT_TRUE(platform::test::PumpUntil(
        [&] {
            Wirefold2::_GS_Hall_UserChat record{};
            // The text is copied only when a record was fetched; otherwise the next pump tries
            // again until the time is up.
            if (other->GetChatData(&record) == 0)
                heard = record.szText;
            return !heard.empty();
        },
        5000));
    EXPECT_EQ(heard, wide);

    const std::string nick = other->GetMyUserData()->szNickName;
    // Removes this pane's own line, so the search below sees only what the other player sends.
    ASSERT_EQ(chat->m_chatLog.Clear(), 0);
    other->SendChatData("<b>hi</b>", 1, 2, 3);
    ASSERT_TRUE(platform::test::PumpUntil(
        [&] {
            // The pane is asked by hand to collect waiting lines on each round, because the text
            // arrives some time after it was sent.
            chat->UpdateChatList();
            return Lines().find("hi") != std::string::npos;
        },
        5000));
    // The sender's colour 1, 2, 3 becomes #010203, and tags from a player without the markup right
    // show up as text.
    EXPECT_NE(Lines().find("<font color=\"#010203\">" + nick + " 说：<br>&nbsp;&nbsp;&lt;b&gt;hi&lt;/b&gt;</font>"),
              std::string::npos)
        << Lines();
}

}  // namespace
