// The hall's right frame: the user list's fill (hidden users left out, my
// own record first and once, all under the client's lock), the per-branch
// user count's lines, and the skin table's background row (missing, outside
// the program folder, or the default skin's).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "GameCreator.h"
#include "HallConfig.h"
#include "Ostrel/Debug.h"
#include "Ostrel/ZGraph.h"
#include "RightFrameFixture.h"
#include "WndRightFrame.h"
#include "platform/TestHooks.h"
#include "win32/Time.h"

using Wirefold2::GS_UserData;

namespace {

using frame_fixture::InProgramFolder;

constexpr DWORD kMe = 100;
constexpr DWORD kHidden = CWndRightFrame::kRightHidden;

GS_UserData User(DWORD id, DWORD rights = 0, WORD branch = 0)
{
    GS_UserData u{};
    u.dwUserID = id;
    std::snprintf(u.szNickName, sizeof u.szNickName, "user%u", static_cast<unsigned>(id));
    u.dwRights = rights;
    u.wBranch = branch;
    return u;
}

// The skin's config table and the frame over the walked client, in the
// folder the test runs in.
class RightFrameTest : public right_frame::Fixture<CWndRightFrame> {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        if (HasFatalFailure())
            return;
        *client.GetMyUserData() = User(kMe);
    }
    CWndRightFrame &Make() { return MakeFrame("rightFrame", CRect(0, 0, 289, 560), 11); }
};

class RightFrameInProgram : public RightFrameTest {
protected:
    InProgramFolder folder;
};

TEST_F(RightFrameInProgram, FillListsMeFirstOnceAndNoHiddenUserUnderTheLock)
{
    const struct {
        const char *name;
        std::vector<GS_UserData> users;
        int mePos;
        DWORD myRights;
        std::vector<DWORD> rows;
    } cases[] = {
        {"me alone", {}, 0, 0, {kMe}},
        {"me in the middle of the walk", {User(1), User(2), User(3)}, 2, 0, {kMe, 1, 2, 3}},
        {"me last", {User(1), User(2)}, 2, 0, {kMe, 1, 2}},
        {"hidden users", {User(1, kHidden), User(2), User(3, kHidden | 0x80)}, 1, 0, {kMe, 2}},
        {"I am hidden myself", {User(1)}, 0, kHidden, {kMe, 1}},
    };
    CWndRightFrame &f = Make();
    for (const auto &c : cases) {
        client.GetMyUserData()->dwRights = c.myRights;
        ExpectFill(c.users, c.mePos, c.rows, c.name);
        // The hall sorts after the fill: I stay first.
        f.SortUsers();
        ASSERT_FALSE(Rows().empty()) << c.name;
        EXPECT_EQ(Rows().front(), kMe) << c.name;
    }
}

TEST_F(RightFrameTest, UserCountLines)
{
    using Lines = std::vector<std::string>;
    const struct {
        const char *name;
        std::vector<GS_UserData> users;
        Lines lines;
    } cases[] = {
        {"no user but me", {}, {"时间：2026-3-9", "分站号 0: 人数 1"}},
        {"hidden users only", {User(1, kHidden, 4), User(2, kHidden, 0)}, {"时间：2026-3-9", "分站号 0: 人数 1"}},
        {"branches in order",
         {User(1, 0, 299), User(2, 0, 7), User(3, 0, 7), User(4, kHidden, 7), User(5, 0, 300), User(6, 0, 65535)},
         {"时间：2026-3-9", "分站号 0: 人数 1", "分站号 7: 人数 2", "分站号 299: 人数 1"}},
    };
    for (const auto &c : cases) {
        client.users = c.users;
        client.mePos = 0;
        client.unlocked = 0;
        const auto got = CWndRightFrame::CountLines(&client, 2026, 3, 9);
        Lines texts;
        for (const auto &line : got)
            texts.push_back(line.text);
        EXPECT_EQ(texts, c.lines) << c.name;
        EXPECT_EQ(client.unlocked, 0) << c.name;
        ASSERT_FALSE(got.empty());
        EXPECT_EQ((std::vector<int>{got[0].r, got[0].g, got[0].b}), (std::vector<int>{255, 0, 0})) << c.name;
        for (std::size_t i = 1; i < got.size(); ++i)
            EXPECT_EQ((std::vector<int>{got[i].r, got[i].g, got[i].b}), (std::vector<int>{0, 0, 255})) << c.name;
    }
    // A hall without users (I am hidden as well) shows the date line alone.
    client.users = {User(1, kHidden)};
    client.GetMyUserData()->dwRights = kHidden;
    const auto alone = CWndRightFrame::CountLines(&client, 2026, 12, 19);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].text, "时间：2026-12-19");
    EXPECT_EQ(CWndRightFrame::CountLines(nullptr, 2026, 12, 19).size(), 1u);
}

// The branch site's double click on column 4 of the list writes the count
// into the hall chat as system lines, in their colours and unfiltered.
TEST_F(RightFrameInProgram, TheBranchSitesCountGoesIntoTheHallChat)
{
    config.DefaultSort = CUserList::kBranchSite;
    client.users = {User(1, 0, 2), User(2, 0, 2), User(3, kHidden, 5)};
    CWndRightFrame &f = Make();
    CWebChat &view = f.GetChat().m_wndChat;
    ASSERT_TRUE(platform::test::PumpUntil(
        [&] { return !view.GetBusy() && std::string(view.GetLocationName()) == "chat"; }, 20000));
    const auto lines = [&] {
        CString html;
        return view.RunScript("document.getElementById('chat').innerHTML", &html) ? std::string(html.Str())
                                                                                  : std::string("<no answer>");
    };
    const auto doubleClick = [&](int column) {
        NMHEADER h{};
        h.hdr.hwndFrom = f.GetUserList().GetHeaderCtrl()->m_hWnd;
        h.hdr.code = HDN_ITEMDBLCLICK;
        h.iItem = column;
        f.GetUserList().SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&h));
    };
    doubleClick(3);
    EXPECT_EQ(lines().find("时间"), std::string::npos);
    doubleClick(4);
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    char date[64];
    std::snprintf(date, sizeof date, "<font color=\"#ff0000\">【系统】 时间：%d-%d-%d</font>", now.wYear, now.wMonth,
                  now.wDay);
    const std::string html = lines();
    EXPECT_NE(html.find(date), std::string::npos) << html;
    EXPECT_NE(html.find("<font color=\"#0000ff\">【系统】 分站号 0: 人数 1</font>"), std::string::npos) << html;
    EXPECT_NE(html.find("<font color=\"#0000ff\">【系统】 分站号 2: 人数 2</font>"), std::string::npos) << html;
    EXPECT_EQ(html.find("分站号 5"), std::string::npos) << html;
    // The hall's own lines pass the word filter untouched.
    f.AddSystemLine("傻逼", 1, 2, 3);
    EXPECT_NE(lines().find("<font color=\"#010203\">【系统】 傻逼</font>"), std::string::npos) << lines();
}

TEST_F(RightFrameInProgram, TheDefaultSkinHasItsBackground)
{
    CWndRightFrame &f = Make();
    EXPECT_FALSE(f.GetSkinValue("txt_rightback").IsEmpty());
    ASSERT_NE(f.GetBack(), nullptr);
    EXPECT_EQ(f.GetBack()->GetWidth(), 289);
    EXPECT_EQ(f.GetBack()->GetHeight(), 560);
    // A skin change builds it again at the frame's size.
    f.MoveWindow(0, 0, 289, 500);
    f.ChangeFace();
    ASSERT_NE(f.GetBack(), nullptr);
    EXPECT_EQ(f.GetBack()->GetHeight(), 500);
    platform::test::PumpFor(50);
    EXPECT_TRUE(platform::test::GrabWindow(host.m_hWnd, frame_fixture::ScreenshotPath("ClassicRightFrame").c_str()));
}

TEST_F(RightFrameTest, ABackgroundRowMissingOrOutsideTheProgramFolderDrawsNone)
{
    halltest::TempFolder dir("rightframe");
    ASSERT_FALSE(dir.path.empty());
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    std::filesystem::create_directories(dir("hall1/back"));
    frame_fixture::WriteStretchBack(dir, "hall1/back/right.txt", 24, 4, 4);
    const struct {
        const char *name;
        const char *table;  // the skin table's text
        bool drawn;
        const char *logged;  // part of the one line logged; empty: none
    } cases[] = {
        {"the row", "txt_rightback\thall1\\back\\right.txt\n", true, ""},
        {"no row", "txt_frameback\thall1\\back\\right.txt\n", false, "txt_rightback missing"},
        {"no file", "txt_rightback\thall1\\back\\none.txt\n", false, "background hall1\\back\\none.txt missing"},
        {"a parent folder", "txt_rightback\t..\\right.txt\n", false, "not a name under the program folder"},
        {"an absolute name", "txt_rightback\t/etc/passwd\n", false, "not a name under the program folder"},
    };
    for (const auto &c : cases) {
        frame_fixture::WriteText(dir("hall1/config.txt"), c.table);
        std::vector<std::string> lines;
        Ostrel3::SetDebugSink([&](const char *line) {
            if (std::strncmp(line, "CWndRightFrame:", 15) == 0)
                lines.emplace_back(line);
        });
        Make();
        Ostrel3::SetDebugSink(nullptr);
        EXPECT_EQ(frame->GetBack() != nullptr, c.drawn) << c.name;
        if (*c.logged) {
            ASSERT_EQ(lines.size(), 1u) << c.name;
            EXPECT_NE(lines[0].find(c.logged), std::string::npos) << c.name << ": " << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << c.name << ": " << (lines.empty() ? "" : lines[0]);
        }
        // Drawn without a background.
        frame->Draw(nullptr);
        frame.reset();
    }
    std::filesystem::current_path(old);
}

}  // namespace

// The frame on the main window's graph, away from the graph's origin as the
// hall places it: the hall chat's buttons lie in the chat's own part of
// that graph, where they are drawn and hit, at each size.
TEST_F(RightFrameInProgram, TheChatsButtonsLieInTheChatOnASharedGraph)
{
    ExpectChatButtonsOnSharedGraph("rightFrame", 11, POINT{735, 88}, POINT{6, 2}, 289, {560, 430});
}
