// Private chat: which window a conversation gets (open, free, new, per hall,
// at most sixteen), what the window sends and refuses, the box for a chat
// with oneself, closing and reopening, the messages a hall hears or drops,
// the bounded history, the skins' pictures and a screenshot.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CWndGameHall.h"
#include "DlgPrivateChatEx.h"
#include "FrameFixture.h"
#include "GameCreator.h"
#include "HallConfig.h"
#include "Linkhaven25/GameServerClient.h"
#include "Linkhaven25/GameServerData.h"
#include "PrivateChatHistory.h"
#include "PrivateChatMgr.h"
#include "LoggedInClient.h"
#include "ServerProcess.h"
#include "SuiteServer.h"
#include "WalkedClient.h"
#include "Ostrel/ZSprite.h"
#include "Ostrel/ZWndBack.h"
#include "platform/TestHooks.h"
#include "win32/Gdi.h"
#include "win32/WinUser.h"
#include "platform/SoundTestHooks.h"
#include "win32/Sound.h"

using Wirefold2::_GS_Private_Chat;
using Wirefold2::GameServerClient;
using Wirefold2::GS_UserData;

namespace {

using logged_in_client::LogIn;

// Drives PrivateChatMgr and its CDlgPrivateChatEx windows through real window messages, then reads
// back the history, the recorded sounds and the message boxes. Most tests use halls whose client
// has a hand-filled user list; the last one logs two players in to a server and lets the hall's
// timer bring the message. A window keeps a pointer to its hall, and the skin comes from the
// global g_pHallConfig, so windows are destroyed before the halls and the configuration go. The
// history's trimming function is also tested alone, on plain strings.
constexpr DWORD kMe = 1, kPeer = 5, kOther = 6, kStranger = 9;

// A hall configuration of skin `face` with the software name, for as long as it lives.
class WithSkin {
public:
    // The path is built from name_, which works because members are initialised in the order of
    // their declaration and name_ comes before path_.
    explicit WithSkin(int face)
        : path_(std::string(std::getenv("HALL_PROGRAM_DIR") ? std::getenv("HALL_PROGRAM_DIR") : ".") + "/" + name_)
    {
        // The file has to be on disk before HallConfig is constructed with its name. SOFT_NAME is
        // the caption the message box test expects later.
        frame_fixture::WriteText(path_,
                                 "[GeneralInfo]\r\nDefaultFace=" + std::to_string(face) + "\r\nSOFT_NAME=测试大厅\r\n");
        config_ = new HallConfig(name_.c_str());
        old_ = g_pHallConfig;
        g_pHallConfig = config_;
    }
    // The earlier configuration is put back before this one is deleted, so the global does not
    // point at freed memory in between.
    ~WithSkin()
    {
        g_pHallConfig = old_;
        delete config_;
        std::remove(path_.c_str());
    }

private:
    // Tests run as parallel processes sharing the program folder.
    const std::string name_ = "PrivateChatTest-" + std::to_string(::getpid()) + ".ini";
    // Must stay declared after name_, which its initialiser reads.
    const std::string path_;
    HallConfig *config_ = nullptr;
    HallConfig *old_ = nullptr;
};

// A user with just an id and a nickname; the rest is zero, so the user has no table, no station
// and an empty blacklist. The copy is unchecked: `nick` must fit szNickName with its terminating
// zero.
GS_UserData User(DWORD id, const char *nick)
{
    GS_UserData u{};
    u.dwUserID = id;
    std::strcpy(u.szNickName, nick);
    return u;
}

// One hall: its creator and a client without a server that lists me, the
// peer and another player.
struct Hall {
    Hall()
    {
        // Built here and not in an initialiser list, when param and the client already exist. The
        // creator then borrows the client by address.
        creator = std::make_unique<GameCreator>(param);
        *client.GetMyUserData() = User(kMe, "我自己");
        // kStranger is left out on purpose, so a message from that id has a sender the hall cannot
        // find.
        client.users = {User(kPeer, "对手"), User(kOther, "路人")};
        creator->m_pClient = &client;
    }
    // The client is a member of this struct and not a heap object of the creator's, so the pointer
    // is taken away before the creator is destroyed.
    ~Hall() { creator->m_pClient = nullptr; }
    // The creator's address is what the manager takes as the hall, so `hallA()` reads as the hall
    // itself in the tests.
    GameCreator *operator()() const { return creator.get(); }
    GameCreator::_Param param{};
    walked_client::WalkedClient client;
    // Declared last and therefore destroyed first, while the client and param still exist.
    std::unique_ptr<GameCreator> creator;
};

// The whole history as one string, read back from the control, so the tests see what the window
// shows and not a copy kept elsewhere.
std::string HistoryOf(CDlgPrivateChatEx *window)
{
    CString text;
    window->GetHistory().GetWindowText(text);
    return text.Str();
}

// What follows the last line feed: "a\r\nb" gives "b", and a history of one line is returned
// whole. A history that ended in a line feed would give "".
std::string LastLine(CDlgPrivateChatEx *window)
{
    const std::string text = HistoryOf(window);
    const size_t feed = text.rfind('\n');
    return feed == std::string::npos ? text : text.substr(feed + 1);
}

// The line without its "hh:mm:ss " time.
std::string Untimed(const std::string &line)
{
    // In "12:34:56 hi" the colons are at 2 and 5 and the space at 8, so the text starts at 9. A
    // line without a time gets a prefix, which makes the comparison fail visibly instead of
    // passing by chance.
    return line.size() > 9 && line[2] == ':' && line[5] == ':' && line[8] == ' ' ? line.substr(9) : "(untimed) " + line;
}

// A message addressed to me, as a hall would receive it. `text` is copied unchecked and must fit
// szText.
_GS_Private_Chat Record(DWORD from, const char *text)
{
    _GS_Private_Chat r{};
    r.dwUserID = from;
    r.dwToUserID = kMe;
    r.bRed = 255;
    std::strcpy(r.szText, text);
    return r;
}

// Two halls share one manager, so a test can tell a conversation by its hall as well as by its
// peer. The members' order matters: the manager is destroyed first, then the halls, then the skin.
class PrivateChatTest : public ::testing::Test {
protected:
    // Forgets message boxes recorded earlier, so a test counts only its own.
    void SetUp() override { platform::test::ClearShown(); }
    // Runs before the members are destroyed, so the windows go while the halls and the
    // configuration they use are still alive.
    void TearDown() override { mgr.DestroyAll(); }

    frame_fixture::InProgramFolder inProgram;
    WithSkin skin{1};
    Hall hallA, hallB;
    PrivateChatMgr mgr;
};

// A conversation is identified by hall and peer together. The search prefers its open window, then
// a free one, and makes a new window only when neither exists.
TEST_F(PrivateChatTest, AConversationGetsItsOpenWindowElseAFreeOneElseANewOne)
{
    const GS_UserData peer = User(kPeer, "对手"), other = User(kOther, "路人");
    CDlgPrivateChatEx *first = mgr.FindOrCreate(hallA(), peer);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsInUse());
    EXPECT_EQ(first->GetHall(), hallA());
    EXPECT_TRUE(first->IsWindowVisible());
    CString title;
    first->GetWindowText(title);
    EXPECT_EQ(title.Str(), "正在与 对手 亲密私聊中");

    // The steps depend on their order. Window 0 is already hall A with the peer; hall B with the
    // same peer makes window 1, hall A with the other player makes window 2, and the last step
    // finds window 1 again without adding one.
    const struct {
        const char *name;
        Hall *hall;
        GS_UserData user;
        int index;  // the window it gets
        int count;  // windows afterwards
    } steps[] = {
        {"the same peer in the same hall", &hallA, peer, 0, 1},
        {"the same peer in another hall", &hallB, peer, 1, 2},
        {"another peer", &hallA, other, 2, 3},
        {"again in the other hall", &hallB, peer, 1, 3},
    };
    for (const auto &s : steps) {
        CDlgPrivateChatEx *got = mgr.FindOrCreate((*s.hall)(), s.user);
        EXPECT_EQ(got, mgr.GetAt(s.index)) << s.name;
        EXPECT_EQ(mgr.GetCount(), s.count) << s.name;
        ASSERT_NE(got, nullptr) << s.name;
        EXPECT_EQ(got->GetHall(), (*s.hall)()) << s.name;
        EXPECT_EQ(got->GetPeerId(), s.user.dwUserID) << s.name;
    }

    // A free window is reused for the next conversation and takes its hall.
    first->AddText("旧的一行");
    // Closing frees the window but leaves it in the manager's list. The line added just before
    // must be gone when the window is taken again, so one conversation's text does not show up in
    // the next.
    first->Close();
    EXPECT_FALSE(first->IsInUse());
    EXPECT_EQ(first->GetHall(), nullptr);
    CDlgPrivateChatEx *reused = mgr.FindOrCreate(hallB(), other);
    EXPECT_EQ(reused, first);
    EXPECT_EQ(reused->GetHall(), hallB());
    EXPECT_EQ(HistoryOf(reused), "");
    // Still three: hall B with the other player was a new conversation, but it took the freed
    // window 0.
    EXPECT_EQ(mgr.GetCount(), 3);

    // The peer's open window wins over an earlier free one.
    first->Close();
    // Window 0 is free and comes first, yet window 1 already holds this conversation. Taking the
    // first free window without looking further would open a second window for the same peer.
    EXPECT_EQ(mgr.FindOrCreate(hallB(), peer), mgr.GetAt(1));
    EXPECT_FALSE(first->IsInUse());
}

// The limit counts windows over both halls, and closing a hall gives its share back.
TEST_F(PrivateChatTest, SixteenWindowsAtMostAndTheirHallsCloseThem)
{
    // Odd ids go to hall A and even ids to hall B, so ids 100 to 115 give each hall eight windows.
    for (DWORD id = 100; id < 100 + PrivateChatMgr::MAX_WINDOWS; ++id)
        ASSERT_NE(mgr.FindOrCreate(id % 2 ? hallA() : hallB(), User(id, "某人")), nullptr) << id;
    EXPECT_EQ(mgr.FindOrCreate(hallA(), User(kPeer, "对手")), nullptr);
    // The sender is listed and would be heard otherwise; the message is dropped just because no
    // window is left, and the caller learns it from the false result.
    EXPECT_FALSE(mgr.Deliver(hallA(), Record(kPeer, "你好")));
    EXPECT_EQ(mgr.GetCount(), PrivateChatMgr::MAX_WINDOWS);

    // Hall A's window goes: its conversations are freed, hall B's stay.
    mgr.CloseFor(hallA());
    int free = 0;
    for (int i = 0; i < mgr.GetCount(); ++i) {
        CDlgPrivateChatEx *w = mgr.GetAt(i);
        // One comparison covers both halves: a window of hall B must be in use, and a freed one
        // must no longer name a hall.
        EXPECT_EQ(w->IsInUse(), w->GetHall() == hallB()) << i;
        free += w->IsInUse() ? 0 : 1;
        EXPECT_EQ(w->IsWindowVisible() != FALSE, w->IsInUse()) << i;
    }
    // Half of sixteen, the eight windows that hall A had.
    EXPECT_EQ(free, PrivateChatMgr::MAX_WINDOWS / 2);
    // The same message that was refused at the limit now finds a freed window.
    EXPECT_TRUE(mgr.Deliver(hallA(), Record(kPeer, "你好")));
}

// The limit is in bytes, not characters: a Chinese character takes two here, so 128 of them fill
// the 256 exactly.
TEST_F(PrivateChatTest, SendsUpTo256BytesAndAnswersTheRestInTheHistory)
{
    // Cleared before the window opens, so the sound of opening is the one request on record.
    platform::test::ClearSoundRequests();
    CDlgPrivateChatEx *w = mgr.FindOrCreate(hallA(), User(kPeer, "对手"));
    ASSERT_NE(w, nullptr);
    // Opening the conversation rings without cutting a sound that plays.
    const auto opened = platform::test::SoundRequests();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, "hall1\\Message.wav");
    EXPECT_EQ(opened[0].flags, static_cast<DWORD>(SND_ASYNC | SND_FILENAME | SND_NOSTOP));
    const std::string wide256(256 / 2 * 2, 'x');
    std::string chinese256;
    for (int i = 0; i < 128; ++i)
        chinese256 += "字";
    // `timed` stands for a text that was sent: its line carries a time and the input is emptied. A
    // refusal adds an untimed system line, and the overlong text stays in the input for the user
    // to shorten. The row with percent signs shows that the text is not taken as a printf format.
    const struct {
        const char *name;
        std::string text;
        std::string line;  // the history's last line, untimed
        bool timed;
        std::string inputAfter;
    } cases[] = {
        {"empty", "", "系统：不允许发送空消息！", false, ""},
        {"256 bytes", wide256, "我说：" + wide256, true, ""},
        {"128 characters", chinese256, "我说：" + chinese256, true, ""},
        {"257 bytes", wide256 + "y", "系统：所发送内容超过允许最大发送量（256字节），请删除部分内容！", false,
         wide256 + "y"},
        {"a format", "%s%n%d", "我说：%s%n%d", true, ""},
    };
    CWnd *input = w->GetDlgItem(CDlgPrivateChatEx::IDC_INPUT);
    ASSERT_NE(input, nullptr);
    for (const auto &c : cases) {
        platform::test::ClearSoundRequests();
        input->SetWindowText(c.text.c_str());
        // SendMessage returns only after the window has handled the button, so the sounds, the
        // history and the input can be checked at once.
        w->SendMessage(CDlgPrivateChatEx::WM_PRIVATECHAT_BTN, CDlgPrivateChatEx::BTN_SEND, 0);
        // Only a text that went out clicks.
        const auto sounds = platform::test::SoundRequests();
        ASSERT_EQ(sounds.size(), c.timed ? 1u : 0u) << c.name;
        if (c.timed) {
            EXPECT_EQ(sounds[0].name, "hall1\\MsgType.wav") << c.name;
            EXPECT_EQ(sounds[0].flags, static_cast<DWORD>(SND_ASYNC | SND_FILENAME)) << c.name;
        }
        const std::string last = LastLine(w);
        // A refusal is compared as it stands, so a time in front of it would fail the row.
        EXPECT_EQ(c.timed ? Untimed(last) : last, c.line) << c.name;
        CString left;
        input->GetWindowText(left);
        EXPECT_EQ(left.Str(), c.inputAfter) << c.name;
    }
    // Enter in the input sends as the button does.
    input->SetWindowText("回车");
    ASSERT_TRUE(platform::test::PressKey(input->m_hWnd, VK_RETURN));
    EXPECT_EQ(Untimed(LastLine(w)), "我说：回车");
}

// Goes through Open, which tells the user why no window comes up. The refusal must not leave a
// window behind, hence the count of zero.
TEST_F(PrivateChatTest, AChatWithMyselfIsOnlyABox)
{
    mgr.Open(hallA(), User(kMe, "我自己"));
    const auto boxes = platform::test::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "嗨，和自己聊天可不行喔！");
    EXPECT_EQ(boxes[0].caption, "测试大厅");
    EXPECT_EQ(mgr.GetCount(), 0);

    // Drops the first box from the record, so the second half can expect none at all.
    platform::test::ClearShown();
    mgr.Open(hallA(), User(kPeer, "对手"));
    EXPECT_TRUE(platform::test::ShownMessageBoxes().empty());
    EXPECT_EQ(mgr.GetCount(), 1);
}

// Three ways to close must end alike: the window is hidden and freed but not destroyed, and
// opening the conversation again brings the same window back empty.
TEST_F(PrivateChatTest, ClosingAndReopeningShowsAnEmptyHistory)
{
    const GS_UserData peer = User(kPeer, "对手");
    const struct {
        const char *name;
        UINT message;
        WPARAM wParam;
    } closes[] = {
        {"close button", CDlgPrivateChatEx::WM_PRIVATECHAT_BTN, CDlgPrivateChatEx::BTN_EXIT},
        {"frame close", CDlgPrivateChatEx::WM_PRIVATECHAT_BTN, DlgBack::BTN_CLOSE},
        {"system close", WM_CLOSE, 0},
    };
    for (const auto &c : closes) {
        CDlgPrivateChatEx *w = mgr.FindOrCreate(hallA(), peer);
        ASSERT_NE(w, nullptr) << c.name;
        w->AddText("一行");
        ASSERT_EQ(HistoryOf(w), "一行") << c.name;
        // For the system close the default handling of WM_CLOSE would destroy the window, and the
        // manager would be left with a dead one; the next check shows that the handle survives.
        w->SendMessage(c.message, c.wParam, 0);
        EXPECT_TRUE(::IsWindow(w->m_hWnd)) << c.name;
        EXPECT_FALSE(w->IsWindowVisible()) << c.name;
        EXPECT_FALSE(w->IsInUse()) << c.name;
        EXPECT_EQ(w->GetPeerId(), 0u) << c.name;
        CDlgPrivateChatEx *again = mgr.FindOrCreate(hallA(), peer);
        EXPECT_EQ(again, w) << c.name;
        EXPECT_TRUE(again->IsWindowVisible()) << c.name;
        EXPECT_EQ(HistoryOf(again), "") << c.name;
        // Stays at one through the three rounds, since each round takes up the window the last one
        // freed.
        EXPECT_EQ(mgr.GetCount(), 1) << c.name;
    }
}

// Deliver returns whether the message was shown. It needs a sender in the hall's user list who is
// not on my blacklist, and a player who is not seated.
TEST_F(PrivateChatTest, AHallHearsKnownSendersOnlyAndNothingWhileSeated)
{
    const struct {
        const char *name;
        DWORD from;
        bool blacklisted;
        BYTE myStation;
        const char *text;
        bool shown;
        const char *line;
    } cases[] = {
        {"a listed sender", kPeer, false, 0, "你好", true, "对手 说：你好"},
        {"a text with formats", kPeer, false, 0, "%s%n%x", true, "对手 说：%s%n%x"},
        {"no sender", 0, false, 0, "你好", false, ""},
        {"an unknown sender", kStranger, false, 0, "你好", false, ""},
        {"a blacklisted sender", kPeer, true, 0, "你好", false, ""},
        {"while I sit at a table", kPeer, false, 2, "你好", false, ""},
    };
    for (const auto &c : cases) {
        // My own record is set anew for every row, so a blacklist entry or a seat does not carry
        // over into the next.
        GS_UserData *me = hallA.client.GetMyUserData();
        me->bStation = c.myStation;
        me->wTableID = c.myStation ? 3 : 0;
        // The count is set along with the entry, so the blacklisted row has one valid id and the
        // others an empty list.
        me->bBlackCount = c.blacklisted ? 1 : 0;
        me->dwBlack[0] = c.blacklisted ? c.from : 0;
        EXPECT_EQ(mgr.Deliver(hallA(), Record(c.from, c.text)), c.shown) << c.name;
        CDlgPrivateChatEx *w = mgr.GetAt(0);
        if (!c.shown) {
            // Either state means nothing was shown. After the first rows window 0 exists but is
            // free, so asking for no window at all would be wrong.
            EXPECT_TRUE(!w || !w->IsInUse()) << c.name;
            continue;
        }
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->GetPeerId(), c.from) << c.name;
        EXPECT_EQ(Untimed(LastLine(w)), c.line) << c.name;
        // Frees the window, so that a later row expecting silence does not find this conversation
        // still open.
        w->Close();
    }
    EXPECT_EQ(hallA.client.unlocked, 0);
}

// Each line is 400 bytes of text plus its number and a space, so 200 of them come to over 80,000
// bytes and the limit of 65,536 has to cut.
TEST_F(PrivateChatTest, TheHistoryKeepsItsNewest64KiB)
{
    CDlgPrivateChatEx *w = mgr.FindOrCreate(hallA(), User(kPeer, "对手"));
    ASSERT_NE(w, nullptr);
    std::string line;
    for (int i = 0; i < 200; ++i)
        line += "字";
    for (int i = 0; i < 200; ++i)
        w->AddText((std::to_string(i) + " " + line).c_str());
    const std::string text = HistoryOf(w);
    EXPECT_LE(text.size(), CDlgPrivateChatEx::MAX_HISTORY_BYTES);
    // The lower bound allows for one dropped line: 400 bytes, with 10 more for up to three digits,
    // the space and the line break. Cutting much more than needed would fail here.
    EXPECT_GT(text.size(), CDlgPrivateChatEx::MAX_HISTORY_BYTES - line.size() - 10);
    // It starts at a whole line and ends with the newest one.
    const size_t space = text.find(' ');
    ASSERT_NE(space, std::string::npos);
    EXPECT_EQ(text.substr(space + 1, line.size()), line);
    EXPECT_EQ(LastLine(w), "199 " + line);
}

// The front goes until at most `max` bytes are left. The cut moves on to the next line start if
// text follows there, or else to the next whole character.
TEST(PrivateChatHistory, TheFrontIsCutAtALineOrElseAtACharacter)
{
    // In the second row 10 bytes must shrink to 6, and offset 4 is already the start of "cd".
    // Three characters of two bytes with a limit of 3 would be cut at offset 3, inside the second,
    // so the cut moves to 4 and 2 bytes stay. In the last row the only later line start is the end
    // of the text; cutting there would leave nothing, so "d" and its line break are kept.
    const struct {
        const char *name;
        std::string text;
        size_t max;
        std::string kept;
    } cases[] = {
        {"fits", "ab\r\ncd", 6, "ab\r\ncd"},
        {"at the next line", "ab\r\ncd\r\nef", 6, "cd\r\nef"},
        {"a line that just fits", "abc\r\nde", 2, "de"},
        {"one long line, at a character", "字字字", 3, "字"},
        {"a trail byte like a backslash", "a\xD5\\\xD5\\", 3, "\xD5\\"},
        {"a long last line after lines", "ab\r\n字字字", 5, "字字"},
        {"a line ending the text", "ab\r\ncd\r\n", 3, "d\r\n"},
    };
    for (const auto &c : cases) {
        // The function trims the string in place, so it works on a copy and the row keeps its
        // input.
        std::string t = c.text;
        BoundPrivateChatHistory(t, c.max);
        EXPECT_EQ(t, c.kept) << c.name;
        EXPECT_LE(t.size(), c.max) << c.name;
    }
}

// Opens the window under skins 1 and 5 and checks that the pictures are there in the sizes the
// window needs, and that the window's shape follows the frame picture.
TEST(PrivateChatSkins, EverySkinOfTheMenuHasTheWindowsPictures)
{
    frame_fixture::InProgramFolder inProgram;
    for (int face : {1, 5}) {
        ASSERT_TRUE(HallConfig::IsSkinPresent(face)) << face;
        // Made before the window, whose pictures depend on the configuration, and destroyed after
        // the hall and the manager declared below it.
        WithSkin skin(face);
        Hall hall;
        PrivateChatMgr mgr;
        CDlgPrivateChatEx *w = mgr.FindOrCreate(hall(), User(kPeer, "对手"));
        ASSERT_NE(w, nullptr) << face;
        ZSprite *frame = w->GetDlgBack()->GetData();
        ASSERT_TRUE(frame && frame->IsValid()) << face;
        EXPECT_EQ(frame->GetWidth(), CDlgPrivateChatEx::WIDTH) << face;
        EXPECT_EQ(frame->GetHeight(), CDlgPrivateChatEx::HEIGHT) << face;
        ASSERT_NE(w->GetChatBack(), nullptr) << face;
        EXPECT_EQ(w->GetChatBack()->GetWidth(), 351) << face;
        EXPECT_EQ(w->GetChatBack()->GetHeight(), 382) << face;
        ASSERT_NE(w->GetMidBack(), nullptr) << face;
        EXPECT_EQ(w->GetMidBack()->GetHeight(), 30) << face;
        EXPECT_NE(w->GetUserPicture(), nullptr) << face;
        // The maximise button may be missing from the skin or be disabled; it must not be both
        // loaded and enabled.
        EXPECT_FALSE(w->GetDlgBack()->GetMaxBtn().IsLoaded() && w->GetDlgBack()->GetMaxBtn().IsEnable()) << face;
        // The region leaves out the keyed pixels of the frame's top and bottom bands, and only those.
        const ZWndBack *bands = w->GetDlgBack()->GetWndBack();
        ASSERT_NE(bands, nullptr) << face;
        // GetWindowRgn copies into a region that already exists, so an empty one is made first. It
        // returns 0 when the window has no region.
        HRGN region = ::CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(::GetWindowRgn(w->m_hWnd, region), 0) << face;
        int cut = 0, wrong = 0;
        for (int y = 0; y < CDlgPrivateChatEx::HEIGHT; ++y) {
            // The bands are the top rows up to the title height and the bottom rows of the border
            // height. Pixels of the key colour between them stay part of the window.
            const bool band = y < bands->GetTitleHeight() || y >= CDlgPrivateChatEx::HEIGHT - bands->GetBorderHeight();
            for (int x = 0; x < CDlgPrivateChatEx::WIDTH; ++x) {
                const bool out = band && frame->GetPixel(x, y) == frame->GetColorKey();
                cut += out ? 1 : 0;
                // A pixel is wrong when being inside the region equals being cut out: a keyed band
                // pixel that is still inside, or another one that is missing.
                wrong += (::PtInRegion(region, x, y) != FALSE) == out ? 1 : 0;
            }
        }
        ::DeleteObject(region);
        // Without a single cut pixel a plain rectangle would pass the comparison, so the frame
        // must have some.
        EXPECT_GT(cut, 0) << face;
        EXPECT_EQ(wrong, 0) << face;
        RECT r{};
        w->GetWindowRect(&r);
        EXPECT_EQ(r.right - r.left, CDlgPrivateChatEx::WIDTH) << face;
        EXPECT_EQ(r.bottom - r.top, CDlgPrivateChatEx::HEIGHT) << face;
        EXPECT_EQ(r.left, (::GetSystemMetrics(SM_CXSCREEN) - CDlgPrivateChatEx::WIDTH) / 2) << face;
        // The windows go while this round's hall and skin still exist; the next round starts with
        // a new manager.
        mgr.DestroyAll();
    }
    for (const char *sound : {"hall1\\Message.wav", "hall1\\MsgType.wav"})
        EXPECT_NE(::GetFileAttributes(sound), INVALID_FILE_ATTRIBUTES) << sound;
}

// Shows a received line, a sent one and another received one, with text left unsent in the input,
// so the picture has the parts of a conversation in use.
TEST_F(PrivateChatTest, ScreenshotWithLinesBothWays)
{
    CDlgPrivateChatEx *w = mgr.FindOrCreate(hallA(), User(kPeer, "对手"));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(mgr.Deliver(hallA(), Record(kPeer, "你好，来一局五子棋吗？")));
    CWnd *input = w->GetDlgItem(CDlgPrivateChatEx::IDC_INPUT);
    input->SetWindowText("好啊，我在3号桌等你。");
    w->SendMessage(CDlgPrivateChatEx::WM_PRIVATECHAT_BTN, CDlgPrivateChatEx::BTN_SEND, 0);
    ASSERT_TRUE(mgr.Deliver(hallA(), Record(kPeer, "马上到！")));
    input->SetWindowText("不见不散");
    w->Draw(nullptr);
    // Gives pending window messages 50 ms to be handled before the picture is taken.
    platform::test::PumpFor(50);
    EXPECT_TRUE(platform::test::GrabWindow(w->m_hWnd, frame_fixture::ScreenshotPath("CDlgPrivateChatEx").c_str()));
}

// ---- a hall on a real server ----------------------------------------------------------

using PrivateChatOnServer = suite_server::WithSuiteServer<>;

// A bare top-level window to be the parent of the hall window, which is a WS_CHILD and cannot be
// made without one.
class Owner : public CWnd {
public:
    BOOL Make() { return CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0); }
};

// Follows a message the whole way: from the other player's client over the server to my client, to
// the hall's timer and into a chat window.
TEST_F(PrivateChatOnServer, TheHallDrainsItsClientsMessagesAndItsWindowGoingFreesThem)
{
    ASSERT_TRUE(s_server->Ok());
    frame_fixture::InProgramFolder inProgram;
    WithSkin skin(1);
    auto mine = LogIn(*s_server, "player1");
    ASSERT_TRUE(mine);
    auto other = LogIn(*s_server, "player2");
    ASSERT_TRUE(other);
    // A hall drops messages from senders it does not know, so both players must be in my client's
    // list before anything is sent.
    ASSERT_TRUE(platform::test::PumpUntil([&] { return mine->GetUserNums() >= 2; }, 5000));

    PrivateChatMgr chats;
    GameCreator::_Param param{};
    // Set before the creator is constructed from param, so that its hall window can reach the
    // manager.
    param.pPrivateChatMgr = &chats;
    GameCreator creator(param);
    // Borrowed: `mine` keeps the client, and the pointer is cleared again below before the creator
    // goes.
    creator.m_pClient = mine.get();
    Owner owner;
    ASSERT_TRUE(owner.Make());
    CWndGameHall *hall = creator.CreateWndHall();
    ASSERT_TRUE(hall->Create("hall", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &owner, 87));

    const DWORD otherId = other->GetMyUserData()->dwUserID;
    other->SendPrivateChatData("你好%s%n", mine->GetMyUserData()->dwUserID, 255, 0, 0);
    // The hall's 500 ms timer hands the message on.
    ASSERT_TRUE(platform::test::PumpUntil([&] { return chats.GetCount() == 1; }, 10000));
    CDlgPrivateChatEx *w = chats.GetAt(0);
    EXPECT_EQ(w->GetPeerId(), otherId);
    EXPECT_EQ(w->GetHall(), &creator);
    EXPECT_EQ(Untimed(LastLine(w)), std::string(other->GetMyUserData()->szNickName) + " 说：你好%s%n");

    // The hall window's going must free the conversation without a call to the manager from here;
    // otherwise the chat window would keep pointing at a hall that is gone.
    hall->DestroyWindow();
    EXPECT_FALSE(w->IsInUse());
    EXPECT_EQ(w->GetHall(), nullptr);
    EXPECT_FALSE(w->IsWindowVisible());
    // Taken down from the inside out: the hall object, the borrowed client, the chat windows and
    // at last the parent window.
    creator.ReleaseWndHall();
    creator.m_pClient = nullptr;
    chats.DestroyAll();
    owner.DestroyWindow();
}

}  // namespace
