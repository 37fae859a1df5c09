// The hall's table conditions (button 15) and table search (button 14) in a
// logged-in hall on the platform server: the dialog filled from my record,
// the record's rules written after OK and seen by another player, Cancel,
// the boss key, and the search dialog's kinds, its outcomes, its closing and
// its timer.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CWndGameHall.h"
#include "DlgConfig.h"
#include "DlgFindTable.h"
#include "WndGame.h"
#include "DlgMain.h"
#include "FrameFixture.h"
#include "GameCreator.h"
#include "HallConfig.h"
#include "Linkhaven25/GameServerClient.h"
#include "LoggedInHallFixture.h"
#include "NoticeText.h"
#include "NtMessage.h"
#include "Ostrel/ZThreadSystem.h"
#include "ServerProcess.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

using namespace Wirefold2;

namespace {

using CondCreator = PlainClientCreator;

// My record's rules as the client holds them.
struct Rules {
    LONG minScore = 0, scoreDiff = 0;
    BYTE drop = 0, escape = 0, flag = 0, status = 0;
    std::string password;
};

// Copies the fields while the user list is locked, so callers compare a snapshot and hold no lock
// themselves. A null user gives the zeroed Rules with an empty password.
Rules RulesOf(GameServerClient &client, const GS_UserData *user)
{
    Rules r;
    client.LockUserList();
    if (user) {
        r.minScore = user->lMinScore;
        r.scoreDiff = user->lScoreDiff;
        r.drop = user->bDropLimit;
        r.escape = user->bEscapeLimit;
        r.flag = user->bFlag;
        r.status = user->bStatus;
        // strnlen stops at the array's size, so a password that fills szTablePass without a
        // terminator is still read within bounds.
        r.password.assign(user->szTablePass, strnlen(user->szTablePass, sizeof user->szTablePass));
    }
    client.UnlockUserList();
    return r;
}

std::string TextOf(HWND dialog, int id)
{
    // Zeroed first, so a control that yields no text gives an empty string.
    char text[128] = {};
    ::GetWindowText(::GetDlgItem(dialog, id), text, sizeof text);
    return text;
}
bool Checked(HWND dialog, int id) { return ::SendMessage(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
void Type(HWND dialog, int id, const char *text) { platform::test::TypeInto(::GetDlgItem(dialog, id), text); }
void SetCheck(HWND dialog, int id, bool on)
{
    // A click toggles the box, so it is clicked only when its state differs from the one wanted.
    // Setting the same state twice does nothing.
    if (Checked(dialog, id) != on)
        platform::test::ClickControl(dialog, id);
}

// The helpers are static and take the player's CondCreator, so the same ones serve the tests with
// one player and the derived fixture with two. Hall(name) gives the creator to pass in.
class HallConditions : public logged_in_hall::Fixture {
protected:
    static void Rename(CondCreator &c, const char *server)
    {
        // Clearing the whole array and copying at most its size less one keeps the name terminated
        // whatever its length, with no rest of a longer earlier name behind it. Only the client's
        // own parameters change.
        std::memset(c.m_param.serverData.szName, 0, sizeof c.m_param.serverData.szName);
        std::strncpy(c.m_param.serverData.szName, server, sizeof c.m_param.serverData.szName - 1);
    }
    static GameServerClient &Client(CondCreator &c) { return *c.m_pClient; }
    static Rules Mine(CondCreator &c) { return RulesOf(Client(c), Client(c).GetMyUserData()); }
    // Waits until the server has handled everything `client` sent so far
    // (and its answers to them arrived): it handles one player's requests in
    // order and echoes his shown value.
    static void WaitHandled(GameServerClient &client)
    {
        // Shared by all clients and raised on every call (101, 102, ...), so each wait looks for a
        // value that no earlier wait has put into the record. A repeated value could satisfy the
        // check before the server had answered.
        static int s_show = 100;
        const int show = ++s_show;
        client.SendShow(show);
        // A fatal assertion leaves only this helper: after a timeout the test is marked as failed,
        // but the caller goes on with its next line.
        ASSERT_TRUE(platform::test::PumpUntil(
            [&] {
                client.LockUserList();
                const bool echoed = client.GetMyUserData()->wShow == show;
                client.UnlockUserList();
                return echoed;
            },
            10000));
    }
    static DWORD MyId(CondCreator &c)
    {
        Client(c).LockUserList();
        const DWORD id = Client(c).GetMyUserData()->dwUserID;
        Client(c).UnlockUserList();
        return id;
    }
    // Button 15 with `work` done inside the dialog (which it ends itself or
    // is cancelled after).
    static void Conditions(CondCreator &c, const std::function<void(HWND)> &work)
    {
        // Has to be set up before RunConditions(), which stays in the dialog's modal loop until
        // the dialog ends; the function given here is what ends it. Capturing `work` by reference
        // is enough because it runs before this method returns.
        platform::test::RunInNextModal([&](HWND d) {
            work(d);
            // After a `work` that clicked OK or Cancel the window is gone or hidden, and nothing
            // more is clicked. A `work` that only looks at the controls is ended here, so the
            // modal loop cannot be left running.
            if (::IsWindow(d) && ::IsWindowVisible(d))
                platform::test::ClickControl(d, CDlgConfig::IDC_CANCEL);
        });
        c.m_pWndHall->RunConditions();
    }
    // Sets the minimum score's box and edit and clicks OK.
    static void MinScore(CondCreator &c, bool on, const char *score)
    {
        Conditions(c, [&](HWND d) {
            SetCheck(d, CDlgConfig::IDC_SCORE_ON, on);
            Type(d, CDlgConfig::IDC_SCORE, score);
            platform::test::ClickControl(d, CDlgConfig::IDC_OK);
        });
    }
};

// One run of the dialog checks both directions. The record is set by hand, the controls are
// compared with it, new values are typed and OK is clicked; the record is then read again once the
// dialog has returned.
TEST_F(HallConditions, TheDialogIsFilledFromMyRecordAndOkWritesItBack)
{
    CondCreator &me = Hall("player1");
    GameServerClient &client = Client(me);
    client.LockUserList();
    {
        // A reference into the client's own user list, so all the writes stay between lock and
        // unlock.
        GS_UserData &rec = *client.GetMyUserData();
        rec.bDropLimit = 15;
        rec.lMinScore = 800;
        rec.lScoreDiff = 300;
        rec.bEscapeLimit = 20;
        // 0x01 is the rules bit and 0x10 a stored prefix length of 4, so the dialog has to show
        // the IP box checked and 四 in the list.
        rec.bFlag = 0x01 | 0x10;
        std::strcpy(rec.szTablePass, "桌子密码");
    }
    client.UnlockUserList();
    // Given in lower case while the dialog is expected to show "H". The same holds on the way
    // back: "m" is typed and 'M' expected.
    main.SetBossKey('h');
    // The status byte sits in the same record, so it is kept to show that OK writes the rules and
    // leaves it alone.
    const BYTE statusBefore = Mine(me).status;
    CWnd *parent = nullptr;
    Conditions(me, [&](HWND d) {
        // Taken while the dialog exists and compared after the run. Through RunConditions() the
        // parent is the hall window; through Config() alone it is null, as a later test shows.
        parent = static_cast<CDialog *>(CWnd::FromHandle(d))->m_pParentWnd;
        EXPECT_EQ(TextOf(d, CDlgConfig::IDC_DROP), "15");
        EXPECT_TRUE(Checked(d, CDlgConfig::IDC_DROP_ON));
        EXPECT_EQ(TextOf(d, CDlgConfig::IDC_SCORE), "800");
        EXPECT_TRUE(Checked(d, CDlgConfig::IDC_SCORE_ON));
        EXPECT_EQ(TextOf(d, CDlgConfig::IDC_DIFF), "300");
        EXPECT_EQ(TextOf(d, CDlgConfig::IDC_ESCAPE), "20");
        EXPECT_TRUE(Checked(d, CDlgConfig::IDC_IP_ON));
        EXPECT_EQ(TextOf(d, CDlgConfig::IDC_IP_LEN), "四");
        EXPECT_EQ(TextOf(d, CDlgConfig::IDC_PASSWORD), "桌子密码");
        EXPECT_EQ(TextOf(d, CDlgConfig::IDC_BOSSKEY), "H");
        // Grabbed before anything is typed, so the picture shows the dialog as filled from the
        // record.
        EXPECT_TRUE(platform::test::GrabWindow(d, frame_fixture::ScreenshotPath("ClassicDlgConfig").c_str()));
        Type(d, CDlgConfig::IDC_DROP, "30");
        Type(d, CDlgConfig::IDC_SCORE, "1200");
        Type(d, CDlgConfig::IDC_DIFF, "0");
        Type(d, CDlgConfig::IDC_ESCAPE, "40");
        ::SendMessage(::GetDlgItem(d, CDlgConfig::IDC_IP_LEN), CB_SETCURSEL, 0, 0);
        // One single-byte letter and nine two-byte characters make 1 + 9 * 2 = 19 bytes. With 17
        // kept, the letter and eight characters remain (1 + 8 * 2), and 五 is dropped whole.
        Type(d, CDlgConfig::IDC_PASSWORD, "a新的密码一二三四五");
        Type(d, CDlgConfig::IDC_BOSSKEY, "m");
        platform::test::ClickControl(d, CDlgConfig::IDC_OK);
    });
    EXPECT_EQ(parent, me.m_pWndHall);
    const Rules mine = Mine(me);
    EXPECT_EQ(mine.drop, 30);
    EXPECT_EQ(mine.minScore, 1200);
    EXPECT_EQ(mine.scoreDiff, 0);
    EXPECT_EQ(mine.escape, 40);
    // Item 0 of the list is 三. Its bit 0x04 has to replace the 0x10 stored before, not join it,
    // while the rules bit 0x01 stays.
    EXPECT_EQ(mine.flag, 0x01 | 0x04);
    EXPECT_EQ(mine.status, statusBefore);
    // 17 bytes at most, never half a character.
    EXPECT_EQ(mine.password, "a新的密码一二三四");
    EXPECT_EQ(main.GetBossKey(), 'M');
}

// player2 tries my table: refused for my minimum score while it is in force.
class HallConditionsAtTable : public HallConditions {
protected:
    // Must not be 0, which is what GetMyRoomID() gives for a player at no table.
    static constexpr int kTable = 9;
    void SetUp() override
    {
        // The base has to be set up first, since Hall() is used right after it. At the end player1
        // sits at the table without rules, so that what happens to player2 depends only on what
        // the test itself sets.
        HallConditions::SetUp();
        me = &Hall("player1");
        other = &Hall("player2");
        // No rules and no password before I sit down first.
        Conditions(*me, [](HWND d) {
            Type(d, CDlgConfig::IDC_SCORE, "0");
            Type(d, CDlgConfig::IDC_PASSWORD, "");
            SetCheck(d, CDlgConfig::IDC_IP_ON, false);
            platform::test::ClickControl(d, CDlgConfig::IDC_OK);
        });
        // Unchecking the IP box leaves a stored prefix length in the flag, so the flag is put to
        // the bare rules bit by hand. Config() takes no arguments, so the record must be changed
        // before the call.
        Client(*me).GetMyUserData()->bFlag = 0x01;
        Client(*me).Config();
        ASSERT_TRUE(Client(*me).ComeInRoom(kTable, 1));
        // True from ComeInRoom() does not yet mean a seat. The room id changes only when the
        // answer has arrived, so the test has to pump messages until then.
        ASSERT_TRUE(platform::test::PumpUntil([&] { return Client(*me).GetMyRoomID() == kTable; }, 10000));
    }
    // Waits until the server has handled everything player1 sent so far.
    void Handled() { WaitHandled(Client(*me)); }
    // The text of the notice player2's refusal shows ("" when he sat down).
    std::string TryMyTable()
    {
        // The two players' requests have no common order. Without this wait player2 could ask for
        // the seat before player1's latest rules had been handled, and be judged by the old ones.
        Handled();
        ::DestroyWindow(::FindWindow(kNtMessageClass, "提示"));
        // An older notice with this caption has to be gone by now, or its text would be taken for
        // the answer to this try. True is expected even for a try that ends in a refusal: it does
        // not tell the outcome.
        EXPECT_TRUE(Client(*other).ComeInRoom(kTable, 2));
        std::string text;
        EXPECT_TRUE(platform::test::PumpUntil(
            [&] {
                // Being seated is checked before the notice, so the text stays empty in that case.
                // The wait ends on either outcome; a timeout also returns "", but has then
                // recorded a failure.
                if (Client(*other).GetMyRoomID() == kTable)
                    return true;
                text = notice_text::Shown("提示");
                return !text.empty();
            },
            10000));
        return text;
    }
    CondCreator *me = nullptr;
    CondCreator *other = nullptr;
};

TEST_F(HallConditionsAtTable, TheServerRefusesBelowMyMinimumScoreAfterOk)
{
    // The largest value of a 32-bit LONG, so no score can lie above it and an ordinary one is
    // refused.
    MinScore(*me, true, "2147483647");
    EXPECT_EQ(TryMyTable(), CWndGameHall::ComeInFailText(GSCF_THEY_SCORE_LOW));
    // The refused player is still at no table, so the second try below starts from the same state.
    // Only the minimum score differs between the two, which ties the refusal to it.
    EXPECT_EQ(Client(*other).GetMyRoomID(), 0);
    MinScore(*me, true, "0");
    EXPECT_EQ(TryMyTable(), "");
    EXPECT_EQ(Client(*other).GetMyRoomID(), kTable);
}

TEST_F(HallConditionsAtTable, CancelChangesNothingAndSendsNothing)
{
    // Differs from the typed "z", so a key taken over in spite of Cancel would show as a change.
    main.SetBossKey('J');
    const Rules before = Mine(*me);
    Conditions(*me, [&](HWND d) {
        SetCheck(d, CDlgConfig::IDC_SCORE_ON, true);
        Type(d, CDlgConfig::IDC_SCORE, "2147483647");
        Type(d, CDlgConfig::IDC_BOSSKEY, "z");
        Type(d, CDlgConfig::IDC_PASSWORD, "x");
        platform::test::ClickControl(d, CDlgConfig::IDC_CANCEL);
    });
    const Rules after = Mine(*me);
    EXPECT_EQ(after.minScore, before.minScore);
    EXPECT_EQ(after.flag, before.flag);
    EXPECT_EQ(after.password, before.password);
    EXPECT_EQ(main.GetBossKey(), 'J');
    // The comparisons above cover only the client's own record. This one covers the server: had
    // the typed 2147483647 been sent, player2 would be refused here.
    EXPECT_EQ(TryMyTable(), "");
    EXPECT_EQ(Client(*other).GetMyRoomID(), kTable);
}

TEST_F(HallConditions, AnUncheckedScoreStaysInForceUntilItIsZero)
{
    CondCreator &me = Hall("player1");
    MinScore(me, true, "700");
    EXPECT_EQ(Mine(me).minScore, 700);
    // Changed, then unchecked: the edit's value is what counts.
    Conditions(me, [](HWND d) {
        Type(d, CDlgConfig::IDC_SCORE, "650");
        SetCheck(d, CDlgConfig::IDC_SCORE_ON, false);
        platform::test::ClickControl(d, CDlgConfig::IDC_OK);
    });
    EXPECT_EQ(Mine(me).minScore, 650);
    // Reopened: the score box follows the score.
    Conditions(me, [](HWND d) { EXPECT_TRUE(Checked(d, CDlgConfig::IDC_SCORE_ON)); });
    // A score of 0 is what ends the rule, not the box. The box is checked when OK is clicked, yet
    // the next dialog shows it unchecked because the stored score is 0.
    MinScore(me, true, "0");
    EXPECT_EQ(Mine(me).minScore, 0);
    Conditions(me, [](HWND d) { EXPECT_FALSE(Checked(d, CDlgConfig::IDC_SCORE_ON)); });
}

// Each case puts a flag into the record, opens the dialog and compares the length shown and the
// flag after OK. In the flag 0x01 is the rules bit, 0x04 a prefix length of 3 and 0x10 a length of
// 4; in the list item 0 is 三 and item 1 is 四.
TEST_F(HallConditions, ThePrefixRuleOverOkOnAServerWithAndWithoutABracket)
{
    CondCreator &me = Hall("player1");
    const struct {
        const char *name, *server;
        BYTE flagBefore;
        bool ruleOn;
        int item;  // list item chosen (-1: left as shown)
        BYTE flagAfter;
        // The list's text as the dialog opens, before the case touches anything; empty when the
        // flag holds no length.
        const char *shown;
    } cases[] = {
        {"stored 4 reopens as 四 and stays 4", "五子棋一区", 0x01 | 0x10, true, -1, 0x01 | 0x10, "四"},
        {"stored 3 reopens as 三", "五子棋一区", 0x01 | 0x04, true, -1, 0x01 | 0x04, "三"},
        {"四 chosen", "五子棋一区", 0x00, true, 1, 0x01 | 0x10, ""},
        {"3 before 4", "五子棋一区", 0x10 | 0x04, true, -1, 0x01 | 0x04, "三"},
        {"no rule: only the rules bit", "五子棋一区", 0x00, false, -1, 0x01, ""},
        // The box off leaves the stored length, as with the numbers.
        {"unchecked: the stored 4 stays", "五子棋一区", 0x01 | 0x10, false, -1, 0x01 | 0x10, "四"},
        {"a ']' in the name: always 3", "比赛[一]区", 0x00, false, -1, 0x01 | 0x04, ""},
        {"a ']' in the name over 四", "比赛[一]区", 0x01 | 0x10, true, -1, 0x01 | 0x04, "四"},
        // 0xA1 0x5D is one character: its trail byte is no bracket.
        {"a trail byte ']'", "\xA1\x5D区", 0x00, false, -1, 0x01, ""},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        // The name takes part in the rule. With a ']' in it OK stores length 3 even with the box
        // off (0x00 becomes 0x01 | 0x04) and also in place of a stored 4 (0x01 | 0x10 becomes 0x01
        // | 0x04).
        Rename(me, k.server);
        Client(me).LockUserList();
        Client(me).GetMyUserData()->bFlag = k.flagBefore;
        Client(me).UnlockUserList();
        std::string shown;
        Conditions(me, [&](HWND d) {
            shown = TextOf(d, CDlgConfig::IDC_IP_LEN);
            SetCheck(d, CDlgConfig::IDC_IP_ON, k.ruleOn);
            // With -1 the selection stays as the dialog filled it, which tests that a stored
            // length survives the round trip. For "四 chosen" the list opens empty, item 1 is
            // picked, and 0x00 becomes 0x01 | 0x10.
            if (k.item >= 0)
                ::SendMessage(::GetDlgItem(d, CDlgConfig::IDC_IP_LEN), CB_SETCURSEL, k.item, 0);
            platform::test::ClickControl(d, CDlgConfig::IDC_OK);
        });
        EXPECT_EQ(shown, k.shown);
        EXPECT_EQ(Mine(me).flag, k.flagAfter);
        // The server's copy of my record comes back before the next case
        // sets its own.
        WaitHandled(Client(me));
    }
}

// The cases share one key and depend on their order, because a rejected input must leave the key
// of the case before. "q" gives Q and "W" gives W; "5" and the empty text keep W; "a" gives A and
// "[" keeps A.
TEST_F(HallConditions, TheBossKeyTakesOnlyALetter)
{
    CondCreator &me = Hall("player1");
    const struct {
        const char *typed;
        char key;
    } cases[] = {{"q", 'Q'}, {"W", 'W'}, {"5", 'W'}, {"", 'W'}, {"a", 'A'}, {"[", 'A'}};
    // A letter that no case expects, so the first case cannot pass unless the key really changes.
    main.SetBossKey('G');
    for (const auto &k : cases) {
        SCOPED_TRACE(k.typed);
        Conditions(me, [&](HWND d) {
            Type(d, CDlgConfig::IDC_BOSSKEY, k.typed);
            platform::test::ClickControl(d, CDlgConfig::IDC_OK);
        });
        EXPECT_EQ(main.GetBossKey(), k.key);
    }
}

TEST_F(HallConditions, ConfigAloneRunsTheDialogWithoutOwnerAndTouchesNothing)
{
    CondCreator &me = Hall("player1");
    const Rules before = Mine(me);
    // Starts as a non-null pointer, so the null expected below can only come from the assignment
    // inside the dialog.
    CWnd *parent = me.m_pWndHall;
    platform::test::RunInNextModal([&](HWND d) {
        parent = static_cast<CDialog *>(CWnd::FromHandle(d))->m_pParentWnd;
        EXPECT_EQ(TextOf(d, CDlgConfig::IDC_SCORE), "0");
        // Typed and confirmed with OK, yet it must not reach the record: Config() by itself only
        // runs the dialog.
        Type(d, CDlgConfig::IDC_SCORE, "4321");
        platform::test::ClickControl(d, CDlgConfig::IDC_OK);
    });
    me.m_pWndHall->Config();
    EXPECT_EQ(parent, nullptr);
    EXPECT_EQ(Mine(me).minScore, before.minScore);
    EXPECT_EQ(platform::test::ShownDialogs().back(), static_cast<UINT>(CDlgConfig::IDD));
}

// ---- the table search --------------------------------------------------------------------------

// The search dialog with the hall's search replaced: it records the kinds
// asked for and answers `answer`; its destruction checks the timer is gone.
class ScriptedFind : public CDlgFindTable {
public:
    using CDlgFindTable::CDlgFindTable;
    // One entry for each search in the order of the clicks, so that a test can match them to its
    // cases by index.
    std::vector<int> kinds;
    // 0 plays the search that finds nothing; another value is the number of the table found.
    WORD answer = 0;
    // Starts as true, so false proves both that OnDestroy() ran and that the timer was gone.
    bool timerLeft = true;

protected:
    WORD Find(int kind) override
    {
        kinds.push_back(kind);
        return answer;
    }
    afx_msg void OnDestroy()
    {
        // Kept before the base handler runs, so the check below does not depend on what m_hWnd
        // holds afterwards.
        const HWND self = m_hWnd;
        CDlgFindTable::OnDestroy();
        // KillTimer succeeds only while the timer exists, so success here means that the base
        // class left it running. The check therefore has to follow the base's OnDestroy().
        timerLeft = ::KillTimer(self, TIMER_TICK) != FALSE;
    }
    DECLARE_MESSAGE_MAP()
};

// The window procedure finds OnDestroy() through this map. Without the entry the base's handler
// would run directly and timerLeft would stay true.
BEGIN_MESSAGE_MAP(ScriptedFind, CDlgFindTable)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

TEST_F(HallConditions, TheSearchKindComesFromTheBoxes)
{
    CondCreator &me = Hall("player1");
    ScriptedFind dlg(&me);
    // Create() makes a modeless dialog, so the test works on its controls directly and needs no
    // RunInNextModal().
    ASSERT_TRUE(dlg.Create(CDlgFindTable::IDD, me.m_pWndHall));
    HWND d = dlg.GetSafeHwnd();
    // Only "非空桌的座位" at first.
    EXPECT_FALSE(Checked(d, CDlgFindTable::IDC_ONE_LEFT));
    EXPECT_FALSE(Checked(d, CDlgFindTable::IDC_TWO_LEFT));
    EXPECT_TRUE(Checked(d, CDlgFindTable::IDC_NOT_EMPTY));
    EXPECT_FALSE(Checked(d, CDlgFindTable::IDC_EMPTY));
    // The first box alone gives 1, the second 2, and both together 3, the same as the third box.
    // The fourth never counts: alone it gives 0, like no box at all, and beside the first the kind
    // stays 1. With all four the kind is still 3.
    const struct {
        bool one, two, notEmpty, empty;
        int kind;
    } cases[] = {
        {false, false, true, false, 3}, {true, false, false, false, 1}, {false, true, false, false, 2},
        {true, true, false, false, 3},  {false, false, false, true, 0}, {false, false, false, false, 0},
        {true, false, false, true, 1},  {true, true, true, true, 3},
    };
    for (const auto &k : cases) {
        SetCheck(d, CDlgFindTable::IDC_ONE_LEFT, k.one);
        SetCheck(d, CDlgFindTable::IDC_TWO_LEFT, k.two);
        SetCheck(d, CDlgFindTable::IDC_NOT_EMPTY, k.notEmpty);
        SetCheck(d, CDlgFindTable::IDC_EMPTY, k.empty);
        // Find() answers 0 here, so each click also ends in the "nothing found" box. Only the
        // recorded kinds matter to this test.
        platform::test::ClickControl(d, CDlgFindTable::IDC_FIND);
    }
    // Fatal, because the loop below indexes kinds by case number and would read past its end if a
    // click had not led to a search.
    ASSERT_EQ(dlg.kinds.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(dlg.kinds[i], cases[i].kind) << i;
    // The same table put to the function itself. It takes no argument for the fourth box, since
    // that box does not change the kind.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(CDlgFindTable::KindOf(cases[i].one, cases[i].two, cases[i].notEmpty), cases[i].kind) << i;
}

TEST_F(HallConditions, AFoundTableIsComeIntoAndNoneIsTold)
{
    CondCreator &me = Hall("player1");
    ScriptedFind dlg(&me);
    ASSERT_TRUE(dlg.Create(CDlgFindTable::IDD, me.m_pWndHall));
    HWND d = dlg.GetSafeHwnd();
    // None: a box owned by the dialog under the site's name.
    platform::test::ClickControl(d, CDlgFindTable::IDC_FIND);
    auto boxes = platform::test::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "没有找到满足条件的桌台。");
    // The expected caption is empty when no site configuration is loaded, so the test holds in
    // both situations.
    EXPECT_EQ(boxes[0].caption, g_pHallConfig ? g_pHallConfig->SOFT_NAME : "");
    EXPECT_EQ(boxes[0].owner, d);
    EXPECT_EQ(dlg.GetFoundTable(), 0);
    // On a match server: the notice, no come-in.
    dlg.answer = 5;
    // The server's name alone decides here. The answer stays 5 for this click and the later one,
    // and only the name changes between being told to use the button and being seated.
    Rename(me, "比赛[AM]一区");
    platform::test::ClickControl(d, CDlgFindTable::IDC_FIND);
    EXPECT_EQ(dlg.GetFoundTable(), 5);
    HWND notice = ::FindWindow(kNtMessageClass, "提示");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice_text::TextOf(notice), "本比赛服务器必须通过点击上面的'比赛'按钮才能进入游戏!");
    ::DestroyWindow(notice);
    // That something does not happen cannot be waited for with a condition, so messages are pumped
    // for 300 ms to give a wrongly sent request time to seat the player.
    platform::test::PumpFor(300);
    EXPECT_EQ(Client(me).GetMyRoomID(), 0);
    // Otherwise the client comes into the table, on any seat.
    Rename(me, "五子棋一区");
    platform::test::ClickControl(d, CDlgFindTable::IDC_FIND);
    EXPECT_TRUE(platform::test::PumpUntil([&] { return Client(me).GetMyRoomID() == 5; }, 10000));
    EXPECT_NE(Client(me).GetMyStation(), 0);
    int none = 0;
    // Counted over the whole test: the first click accounts for the single box, and the two clicks
    // that found table 5 must add none.
    for (const auto &b : platform::test::ShownMessageBoxes())
        none += b.text == "没有找到满足条件的桌台。";
    EXPECT_EQ(none, 1);
}

TEST_F(HallConditions, TheSearchClosesOnceAndStopsItsTimer)
{
    CondCreator &me = Hall("player1");
    {
        ScriptedFind dlg(&me);
        ASSERT_TRUE(dlg.Create(CDlgFindTable::IDD, me.m_pWndHall));
        HWND d = dlg.GetSafeHwnd();
        // Enter and Escape do nothing before a close request.
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
        dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(::IsWindow(d));
        EXPECT_FALSE(dlg.IsClosing());
        dlg.SendMessage(WM_CLOSE, 0, 0);
        // The object outlives its window, so the mark can still be read after the window is
        // destroyed. It stays on until the next Create().
        EXPECT_TRUE(dlg.IsClosing());
        EXPECT_FALSE(::IsWindow(d));
        EXPECT_FALSE(dlg.timerLeft);
        // A new window starts with the mark off.
        ASSERT_TRUE(dlg.Create(CDlgFindTable::IDD, me.m_pWndHall));
        EXPECT_FALSE(dlg.IsClosing());
        // The first window left this at false. Unless it is set again, the last check would pass
        // even if the second window's OnDestroy() never ran.
        dlg.timerLeft = true;
        platform::test::ClickControl(dlg.GetSafeHwnd(), CDlgFindTable::IDC_CANCEL);
        EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
        EXPECT_FALSE(dlg.timerLeft);
    }
}

TEST_F(HallConditions, ButtonFourteenShowsTheHallsSearchOnceAndUpdatesItsCreator)
{
    CondCreator &me = Hall("player1");
    CWndGameHall &hall = *me.m_pWndHall;
    CDlgFindTable &search = hall.GetDlgFindTable();
    // The dialog object is there before its window: the hall hands it out at once, and the window
    // is made by the first ShowFindTable().
    EXPECT_EQ(search.GetSafeHwnd(), nullptr);
    hall.ShowFindTable();
    HWND first = search.GetSafeHwnd();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(::IsWindowVisible(first));
    EXPECT_EQ(search.m_pParentWnd, &hall);
    EXPECT_EQ(search.GetCreator(), &me);
    char caption[32] = {};
    ::GetWindowText(first, caption, sizeof caption);
    EXPECT_STREQ(caption, " 找座位 ");
    EXPECT_TRUE(platform::test::GrabWindow(first, frame_fixture::ScreenshotPath("ClassicDlgFindTable").c_str()));
    // A second press: the same window, only the creator is set again.
    search.ShowWindow(SW_HIDE);
    // Hiding the window and clearing the creator make the second press visible: the creator has to
    // return, while the window must keep its handle and stay hidden.
    search.SetCreator(nullptr);
    hall.ShowFindTable();
    EXPECT_EQ(search.GetSafeHwnd(), first);
    EXPECT_FALSE(::IsWindowVisible(first));
    EXPECT_EQ(search.GetCreator(), &me);
}

}  // namespace
