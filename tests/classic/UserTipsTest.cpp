// The user tip the table grid shows over a seat: its fields from the seat's
// record and mine, where it goes, its lines and relation line, its opacity;
// the results' figures it shares with the user list; and the clipboard the
// menus copy a nickname to.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ClipboardText.h"
#include "FrameFixture.h"
#include "UserRelation.h"
#include "UserStats.h"
#include "UserTips.h"
#include "mfc/DC.h"
#include "platform/TestHooks.h"
#include "win32/Clipboard.h"
#include "win32/GlobalMemory.h"
#include "win32/Module.h"

namespace {

using Wirefold2::BaseUserData;
using Wirefold2::GS_UserData;

// The window the tip belongs to: a child of the hall, as the grid is.
class CGridStandIn : public CWnd {
public:
    BOOL Make()
    {
        return m_hall.CreateEx(0, nullptr, "hall", WS_POPUP | WS_VISIBLE, CRect(50, 60, 550, 460), nullptr, 0) &&
               Create(nullptr, "grid", WS_CHILD | WS_VISIBLE, CRect(20, 30, 420, 330), &m_hall, 10);
    }
    CWnd m_hall;
};

GS_UserData Seated(DWORD id, const char *nick)
{
    GS_UserData u{};
    u.dwUserID = id;
    std::strncpy(u.szNickName, nick, sizeof u.szNickName);
    u.lScore = 2000;
    u.lSilver = 750;
    u.dwWin = 7;
    u.dwLoss = 2;
    u.dwDraw = 1;
    u.dwEscape = 0;
    u.dwGames = 10;
    u.wNetSpeed = 35;
    u.bEscapeRate = 4;
    u.bDropRate = 9;
    return u;
}

// My record: friends 11 and 13, blacklist 12 and 13.
BaseUserData Me()
{
    BaseUserData me{};
    me.dwUserID = 1;
    me.bFriendCount = 2;
    me.dwFriend[0] = 11;
    me.dwFriend[1] = 13;
    me.bBlackCount = 2;
    me.dwBlack[0] = 12;
    me.dwBlack[1] = 13;
    me.dwBlack[2] = 14;  // past the count
    return me;
}

// The tip's picture on a white memory bitmap.
struct TipPicture {
    CDC dc;
    CBitmap bmp;
    CBitmap *old = nullptr;
    explicit TipPicture(CUserTips &tip)
    {
        CDC screen;
        screen.Attach(::GetDC(nullptr));
        dc.CreateCompatibleDC(&screen);
        bmp.CreateCompatibleBitmap(&screen, CUserTips::kWidth, CUserTips::kHeight);
        ::ReleaseDC(nullptr, screen.Detach());
        old = dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, CUserTips::kWidth, CUserTips::kHeight, RGB(255, 255, 255));
        tip.Draw(&dc);
    }
    ~TipPicture() { dc.SelectObject(old); }
    bool Red(int x, int y)
    {
        const COLORREF c = dc.GetPixel(x, y);
        return GetRValue(c) > 160 && GetGValue(c) < 100 && GetBValue(c) < 100;
    }
    bool Black(int x, int y) { return dc.GetPixel(x, y) == RGB(0, 0, 0); }
    // The rightmost red pixel of the relation line, -1 for none.
    int RedLineEnd()
    {
        int end = -1;
        for (int y = 163; y < CUserTips::kHeight - 1; ++y)
            for (int x = 1; x < CUserTips::kWidth - 1; ++x)
                if (Red(x, y))
                    end = std::max(end, x);
        return end;
    }
};

class UserTipsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.Make());
        m_tip = std::make_unique<CUserTips>(&m_grid);
        ASSERT_TRUE(::IsWindow(m_tip->m_hWnd));
    }
    void TearDown() override
    {
        m_tip.reset();
        m_grid.m_hall.DestroyWindow();
    }
    CGridStandIn m_grid;
    std::unique_ptr<CUserTips> m_tip;
};

}  // namespace

TEST(UserStatsTest, DrawsAndWinRate)
{
    const struct {
        DWORD wins, losses, draws, escapes, games;
        DWORD expectedDraws;
        int expectedRate;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0},                         // no games: no rate
        {0, 0, 0, 2, 0, 0, 0},                         // escapes only
        {3, 1, 1, 0, 6, 2, 60},                        // the draws field in the rate, games less results shown
        {6, 2, 1, 1, 9, 1, 60},                        // escapes count against the rate
        {5, 5, 0, 0, 4, 0, 50},                        // fewer games than results: no draws below 0
        {50000000, 50000000, 0, 0, 100000000, 0, 50},  // beyond 32 bits once multiplied
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0, 0xFFFFFFFFu, 0, 50},
    };
    for (const auto &c : cases) {
        BaseUserData u{};
        u.dwWin = c.wins;
        u.dwLoss = c.losses;
        u.dwDraw = c.draws;
        u.dwEscape = c.escapes;
        u.dwGames = c.games;
        EXPECT_EQ(UserDraws(u), c.expectedDraws) << c.wins << "/" << c.losses << "/" << c.games;
        EXPECT_EQ(UserWinRate(u), c.expectedRate) << c.wins << "/" << c.losses << "/" << c.draws << "/" << c.escapes;
    }
}

TEST_F(UserTipsTest, FieldsComeFromTheSeatsRecordAndMyLists)
{
    GS_UserData u = Seated(11, "玩家甲");
    m_tip->SetUser(7, u, Me());
    EXPECT_EQ(m_tip->m_wTable, 7);
    EXPECT_EQ(m_tip->m_dwUserID, 11u);
    EXPECT_EQ(m_tip->m_strNickName, "玩家甲");
    EXPECT_EQ(m_tip->m_lScore, 2000);
    EXPECT_EQ(m_tip->m_lSilver, 750);
    EXPECT_EQ(m_tip->m_dwWin, 7u);
    EXPECT_EQ(m_tip->m_dwLoss, 2u);
    EXPECT_EQ(m_tip->m_dwDraw, 1u);  // games less wins and losses
    EXPECT_EQ(m_tip->m_wNetSpeed, 35);
    EXPECT_EQ(m_tip->m_bEscapeRate, 4);
    EXPECT_EQ(m_tip->m_bWinRate, 70);
    EXPECT_EQ(m_tip->m_bDropRate, 9);

    const struct {
        DWORD id;
        int relation;
    } relations[] = {
        {11, USER_RELATION_FRIEND}, {12, USER_RELATION_UNWELCOME}, {13, USER_RELATION_FRIEND},  // in both lists
        {14, USER_RELATION_NONE},  // past my blacklist's count
        {1, USER_RELATION_NONE},
    };
    for (const auto &r : relations) {
        u.dwUserID = r.id;
        m_tip->SetUser(1, u, Me());
        EXPECT_EQ(m_tip->m_nRelation, r.relation) << r.id;
    }
    BaseUserData overfull = Me();
    overfull.bBlackCount = 255;  // more than the list holds: its end bounds it
    for (DWORD &id : overfull.dwBlack)
        id = 99;
    EXPECT_TRUE(IsUnwelcome(overfull, 99));
    EXPECT_FALSE(IsUnwelcome(overfull, 0));  // the zeroes past the list's end are not read

    // A nickname that fills its field whole is cut before its last
    // character would split.
    std::memset(u.szNickName, 0, sizeof u.szNickName);
    std::memset(u.szNickName, 'a', 31);
    std::memcpy(u.szNickName + 31, "甲", 2);
    m_tip->SetUser(1, u, Me());
    EXPECT_EQ(m_tip->m_strNickName, std::string(31, 'a').c_str());
}

TEST_F(UserTipsTest, ItGoesBesideThePointerAndFlipsAtTheGridsEdges)
{
    const CRect grid(0, 0, 400, 300);
    const struct {
        const char *name;
        CPoint mouse, corner;
    } cases[] = {
        {"inside", {100, 50}, {130, 80}},
        {"crossing the right edge", {241, 50}, {241 + 30 - 180, 80}},
        {"just inside on the right", {240, 50}, {270, 80}},
        {"crossing the bottom edge", {100, 91}, {130, 91 + 30 - 240}},
        {"just inside at the bottom", {100, 90}, {130, 120}},
        {"in the corner", {390, 290}, {240, 80}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CUserTips::Placement(c.mouse, grid), c.corner) << c.name;

    m_tip->SetUser(1, Seated(11, "甲"), Me());
    m_tip->ShowAt(&m_grid, CPoint(390, 290));
    EXPECT_TRUE(m_tip->IsWindowVisible());
    CRect shown;
    m_tip->GetWindowRect(&shown);
    CPoint corner(240, 80);
    m_grid.ClientToScreen(&corner);
    EXPECT_EQ(corner, CPoint(50 + 20 + 240, 60 + 30 + 80));
    EXPECT_EQ(shown.TopLeft(), corner);  // at screen coordinates
    EXPECT_EQ(shown.Size(), CSize(130, 180));
    m_tip->Hide();
    EXPECT_FALSE(m_tip->IsWindowVisible());
}

TEST_F(UserTipsTest, FrameDottedLinesAndTheRedRelationLine)
{
    GS_UserData u = Seated(14, "玩家");
    const struct {
        DWORD id;
        int relation;
        int redFrom, redTo;  // where the red line ends (its last red pixel)
    } cases[] = {
        {14, 0, -1, -1},  // no relation line
        {11, 1, 40, 58},  // "我的好友": four characters
        {12, 2, 62, 90},  // "黑名单里的人": six
    };
    for (const auto &c : cases) {
        u.dwUserID = c.id;
        m_tip->SetUser(1, u, Me());
        m_tip->m_nRelation = c.relation;
        TipPicture pic(*m_tip);
        const int end = pic.RedLineEnd();
        EXPECT_GE(end, c.redFrom) << c.relation;
        EXPECT_LE(end, c.redTo) << c.relation;
        if (c.relation != 0)
            continue;
        EXPECT_TRUE(pic.Black(0, 0));
        EXPECT_TRUE(pic.Black(129, 179));
        EXPECT_TRUE(pic.Black(65, 0));
        for (int y = 22; y <= 142; y += 20) {
            int black = 0;
            for (int x = 10; x < 120; ++x)
                black += pic.Black(x, y) ? 1 : 0;
            EXPECT_GT(black, 20) << y;   // a line from 10 to 120
            EXPECT_LT(black, 100) << y;  // with gaps
            EXPECT_FALSE(pic.Black(5, y)) << y;
            EXPECT_FALSE(pic.Black(124, y)) << y;
        }
    }
    m_tip->m_nRelation = 5;  // any other value: the blacklist's line
    EXPECT_GE(TipPicture(*m_tip).RedLineEnd(), 62);
}

TEST_F(UserTipsTest, TranslucentWithTheSystemsExportOpaqueWithout)
{
    EXPECT_TRUE(m_tip->GetExStyle() & WS_EX_LAYERED);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(m_tip->m_hWnd, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 180);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));

    const FARPROC exported = ::GetProcAddress(::LoadLibrary("User32.DLL"), "SetLayeredWindowAttributes");
    ASSERT_NE(exported, nullptr);
    platform::RegisterSystemExport("user32.dll", "SetLayeredWindowAttributes", nullptr);
    {
        CUserTips opaque(&m_grid);
        EXPECT_TRUE(::IsWindow(opaque.m_hWnd));
        EXPECT_FALSE(opaque.GetExStyle() & WS_EX_LAYERED);
        EXPECT_FALSE(::GetLayeredWindowAttributes(opaque.m_hWnd, nullptr, &alpha, &flags));
    }
    platform::RegisterSystemExport("user32.dll", "SetLayeredWindowAttributes", exported);
}

TEST_F(UserTipsTest, APopUpThatThePointerHides)
{
    char className[64] = {};
    ::GetClassName(m_tip->m_hWnd, className, sizeof className);
    EXPECT_NE(std::string(className), "");
    CString title;
    m_tip->GetWindowText(title);
    EXPECT_EQ(title, "UserTips");
    EXPECT_TRUE(m_tip->GetStyle() & WS_POPUP);
    EXPECT_FALSE(m_tip->IsWindowVisible());  // hidden until the grid shows it
    EXPECT_TRUE(m_tip->IsKindOf(RUNTIME_CLASS(CUserTips)));
    CRect made;
    m_tip->GetWindowRect(&made);
    EXPECT_EQ(made, CRect(100, 100, 230, 280));

    m_tip->ShowAt(&m_grid, CPoint(10, 10));
    ASSERT_TRUE(m_tip->IsWindowVisible());
    ASSERT_TRUE(platform::test::MoveMouse(m_tip->m_hWnd, 20, 20));
    EXPECT_FALSE(m_tip->IsWindowVisible());
    const HWND gone = m_tip->m_hWnd;
    m_tip.reset();
    EXPECT_FALSE(::IsWindow(gone));  // deleting the tip destroys its window
}

TEST(ClipboardTextTest, ANicknameIsCutAtACharacter)
{
    const std::string longName = std::string(31, 'n') + "甲乙";  // 35 bytes: 甲 would straddle byte 32
    const struct {
        const char *name;
        const char *text;
        int maxBytes;
        std::string expected;
    } cases[] = {
        {"a nickname", "玩家甲", 32, "玩家甲"},
        {"cut at a character", longName.c_str(), 32, std::string(31, 'n')},
        {"exactly the limit", "abcd", 4, "abcd"},
        {"null", nullptr, 32, ""},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(PutTextOnClipboard(nullptr, c.text, c.maxBytes)) << c.name;
        ASSERT_TRUE(::OpenClipboard(nullptr)) << c.name;
        HANDLE block = ::GetClipboardData(CF_TEXT);
        ASSERT_NE(block, nullptr) << c.name;
        EXPECT_EQ(std::string(static_cast<const char *>(::GlobalLock(block))), c.expected) << c.name;
        ::GlobalUnlock(block);
        ::CloseClipboard();
    }
    ASSERT_TRUE(::OpenClipboard(nullptr));
    EXPECT_FALSE(PutTextOnClipboard(reinterpret_cast<HWND>(0x7777), "x", 32));  // held open by another
    ::CloseClipboard();
}

TEST_F(UserTipsTest, Screenshot)
{
    GS_UserData u = Seated(12, "黑名单玩家");
    u.wTableID = 3;
    m_tip->SetUser(3, u, Me());
    m_tip->ShowAt(&m_grid, CPoint(40, 40));
    m_tip->UpdateWindow();
    EXPECT_TRUE(platform::test::GrabWindow(m_tip->m_hWnd, frame_fixture::ScreenshotPath("classic-user-tip").c_str()));
}
