// The table conditions dialog on its own: SetData's ten values in their
// places, the check boxes enabling their edits, the number checks that keep
// the dialog open, the prefix length and the password cut.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DlgConfig.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace {

// The buffer starts zeroed, so an id with no control behind it reads as an empty string. Texts
// over 127 bytes are cut.
std::string TextOf(HWND dialog, int id)
{
    char text[128] = {};
    ::GetWindowText(::GetDlgItem(dialog, id), text, sizeof text);
    return text;
}

bool Checked(HWND dialog, int id) { return ::SendMessage(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
// The text replaces what the edit held: typing 100 over a 6 must give 100, which is still within
// the limit.
void Type(HWND dialog, int id, const char *text) { platform::test::TypeInto(::GetDlgItem(dialog, id), text); }

// Runs the dialog, doing `work` inside it; its result.
INT_PTR RunDialog(CDlgConfig &dlg, const std::function<void(HWND)> &work)
{
    // Cancels a dialog that the work left open, so DoModal returns in every case. A dialog that
    // refused its input therefore shows up as IDCANCEL.
    platform::test::RunInNextModal([&](HWND dialog) {
        work(dialog);
        if (::IsWindow(dialog) && ::IsWindowVisible(dialog))
            platform::test::ClickControl(dialog, CDlgConfig::IDC_CANCEL);
    });
    return dlg.DoModal();
}

TEST(DlgConfig, SetDataPutsItsTenValuesInTheirPlaces)
{
    CDlgConfig dlg;
    // The score has a flag of its own just before its value, while the drop, difference, prefix
    // and escape conditions count as on when their value is above 0.
    dlg.SetData(7, TRUE, 1500, 200, 99, 4, "secret", TRUE, 'K', 12);
    RunDialog(dlg, [](HWND d) {
        EXPECT_EQ(TextOf(d, 0), "");
        char caption[32] = {};
        ::GetWindowText(d, caption, sizeof caption);
        EXPECT_STREQ(caption, "设置");
        EXPECT_TRUE(Checked(d, CDlgConfig::IDC_DROP_ON));
        EXPECT_EQ(TextOf(d, CDlgConfig::IDC_DROP), "7");
        EXPECT_TRUE(Checked(d, CDlgConfig::IDC_SCORE_ON));
        EXPECT_EQ(TextOf(d, CDlgConfig::IDC_SCORE), "1500");
        EXPECT_TRUE(Checked(d, CDlgConfig::IDC_DIFF_ON));
        EXPECT_EQ(TextOf(d, CDlgConfig::IDC_DIFF), "200");
        EXPECT_TRUE(Checked(d, CDlgConfig::IDC_IP_ON));
        // The list holds the lengths three and four in that order, so its index is the length less
        // 3: 4 selects item 1.
        EXPECT_EQ(::SendMessage(::GetDlgItem(d, CDlgConfig::IDC_IP_LEN), CB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(TextOf(d, CDlgConfig::IDC_IP_LEN), "四");
        EXPECT_EQ(TextOf(d, CDlgConfig::IDC_PASSWORD), "secret");
        EXPECT_EQ(TextOf(d, CDlgConfig::IDC_BOSSKEY), "K");
        EXPECT_TRUE(Checked(d, CDlgConfig::IDC_ESCAPE_ON));
        EXPECT_EQ(TextOf(d, CDlgConfig::IDC_ESCAPE), "12");
        EXPECT_TRUE(Checked(d, CDlgConfig::IDC_NO_PRIVATE_IN_GAME));
        EXPECT_TRUE(Checked(d, CDlgConfig::IDC_NO_BLACK_PRIVATE));
        EXPECT_EQ(::SendMessage(::GetDlgItem(d, CDlgConfig::IDC_BOSSKEY), EM_GETLIMITTEXT, 0, 0), 1);
        // The edit takes at most 17, the same length to which OK cuts the password.
        EXPECT_EQ(::SendMessage(::GetDlgItem(d, CDlgConfig::IDC_PASSWORD), EM_GETLIMITTEXT, 0, 0), 17);
        const HWND list = ::GetDlgItem(d, CDlgConfig::IDC_IP_LEN);
        ASSERT_EQ(::SendMessage(list, CB_GETCOUNT, 0, 0), 2);
        char item[8] = {};
        ::SendMessage(list, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(item));
        EXPECT_STREQ(item, "三");
        for (int id : {CDlgConfig::IDC_DROP, CDlgConfig::IDC_SCORE, CDlgConfig::IDC_DIFF, CDlgConfig::IDC_IP_LEN,
                       CDlgConfig::IDC_ESCAPE})
            EXPECT_TRUE(Enabled(d, id)) << id;
    });
}

TEST(DlgConfig, ConditionsAtZeroAreUncheckedWithTheirEditsDisabled)
{
    CDlgConfig dlg;
    // The score is 300 but its flag is FALSE, so its box must stay unchecked; the other conditions
    // are off because their values are 0.
    dlg.SetData(0, FALSE, 300, 0, 0, 0, "", FALSE, 'G', 0);
    RunDialog(dlg, [](HWND d) {
        const struct {
            int check, edit;
        } pairs[] = {
            {CDlgConfig::IDC_DROP_ON, CDlgConfig::IDC_DROP},     {CDlgConfig::IDC_SCORE_ON, CDlgConfig::IDC_SCORE},
            {CDlgConfig::IDC_DIFF_ON, CDlgConfig::IDC_DIFF},     {CDlgConfig::IDC_IP_ON, CDlgConfig::IDC_IP_LEN},
            {CDlgConfig::IDC_ESCAPE_ON, CDlgConfig::IDC_ESCAPE},
        };
        for (const auto &p : pairs) {
            SCOPED_TRACE(p.check);
            EXPECT_FALSE(Checked(d, p.check));
            EXPECT_FALSE(Enabled(d, p.edit));
            // A click enables its own edit only; a second one disables it again.
            ASSERT_TRUE(platform::test::ClickControl(d, p.check));
            EXPECT_TRUE(Enabled(d, p.edit));
            // The other edits must stay disabled, which shows that each box is tied to its own
            // edit.
            for (const auto &other : pairs)
                if (other.check != p.check) {
                    EXPECT_FALSE(Enabled(d, other.edit)) << other.edit;
                }
            // The second click also restores the state the next pair relies on, with every box
            // unchecked.
            ASSERT_TRUE(platform::test::ClickControl(d, p.check));
            EXPECT_FALSE(Enabled(d, p.edit));
        }
        // The score box follows its own value, not the score.
        EXPECT_EQ(TextOf(d, CDlgConfig::IDC_SCORE), "300");
        // No prefix rule: the list shows nothing.
        EXPECT_EQ(::SendMessage(::GetDlgItem(d, CDlgConfig::IDC_IP_LEN), CB_GETCURSEL, 0, 0), CB_ERR);
    });
}

TEST(DlgConfig, ABadNumberKeepsTheDialogOpenOnItsEdit)
{
    // The whole text must be a number, so 12x, 1e3 and an empty edit are refused. Escape takes up
    // to 100, and drop and difference take no negatives. The score takes any int: -2147483648
    // passes, while 2147483648 is one above the largest and fails.
    const struct {
        int edit;
        const char *text;
        bool ok;
    } cases[] = {
        {CDlgConfig::IDC_ESCAPE, "abc", false},       {CDlgConfig::IDC_ESCAPE, "101", false},
        {CDlgConfig::IDC_ESCAPE, "100", true},        {CDlgConfig::IDC_DROP, "-1", false},
        {CDlgConfig::IDC_DROP, "12x", false},         {CDlgConfig::IDC_DROP, "0", true},
        {CDlgConfig::IDC_SCORE, "2147483648", false}, {CDlgConfig::IDC_SCORE, "-2147483648", true},
        {CDlgConfig::IDC_SCORE, "", false},           {CDlgConfig::IDC_DIFF, "-5", false},
        {CDlgConfig::IDC_DIFF, "2147483647", true},   {CDlgConfig::IDC_DIFF, "1e3", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.edit) + " " + c.text);
        // The shown message boxes are kept between cases, and the count below must cover this case
        // alone.
        platform::test::ClearShown();
        CDlgConfig dlg;
        // Every condition is on and valid, so its edit is enabled and only the text typed next can
        // make OK refuse.
        dlg.SetData(5, TRUE, 10, 20, 0, 3, "", FALSE, 'G', 6);
        bool open = false;
        HWND focus = nullptr, edit = nullptr;
        const INT_PTR result = RunDialog(dlg, [&](HWND d) {
            edit = ::GetDlgItem(d, c.edit);
            Type(d, c.edit, c.text);
            platform::test::ClickControl(d, CDlgConfig::IDC_OK);
            // Taken before the script returns, since RunDialog then cancels a dialog that is still
            // open.
            open = ::IsWindow(d) && ::IsWindowVisible(d);
            focus = ::GetFocus();
        });
        // OK never ends the dialog on a bad number; the IDCANCEL comes from RunDialog.
        EXPECT_EQ(result, c.ok ? IDOK : IDCANCEL);
        EXPECT_EQ(open, !c.ok);
        // A refusal shows exactly one message box, and a good number shows none.
        EXPECT_EQ(platform::test::ShownMessageBoxes().size(), c.ok ? 0u : 1u);
        if (!c.ok) {
            EXPECT_EQ(focus, edit);
        }
    }
}

TEST(DlgConfig, OkReadsThePrefixLengthFromTheListAndCutsThePassword)
{
    // The password is cut to 17, with a Chinese character counting as two and never split. Nine of
    // them make 18, so eight stay, 16 in all; with a leading letter the eight fill 17 exactly.
    const struct {
        int item;
        const char *password, *kept;
        int length;
    } cases[] = {
        {0, "abcdefghijklmnopqrs", "abcdefghijklmnopq", 3},
        {1, "一二三四五六七八九", "一二三四五六七八", 4},
        {1, "a一二三四五六七八九", "a一二三四五六七八", 4},
        {0, "", "", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.password);
        CDlgConfig dlg;
        dlg.SetData(0, FALSE, 0, 0, 0, 0, "", FALSE, 'G', 0);
        EXPECT_EQ(RunDialog(dlg,
                            [&](HWND d) {
                                // The prefix rule starts off, so its box is clicked first to
                                // enable the list. CB_SETCURSEL sends no change notice to the
                                // dialog, so OK has to read the selection from the list itself.
                                platform::test::ClickControl(d, CDlgConfig::IDC_IP_ON);
                                ::SendMessage(::GetDlgItem(d, CDlgConfig::IDC_IP_LEN), CB_SETCURSEL, c.item, 0);
                                Type(d, CDlgConfig::IDC_PASSWORD, c.password);
                                platform::test::ClickControl(d, CDlgConfig::IDC_OK);
                            }),
                  IDOK);
        EXPECT_TRUE(dlg.m_bIPOn);
        // Item 0 gives 3 and item 1 gives 4, the reverse of how SetData picks the item.
        EXPECT_EQ(dlg.m_nIPLength, c.length);
        EXPECT_EQ(std::string(dlg.m_strPassword.GetString()), c.kept);
    }
}

TEST(DlgConfig, CancelEndsWithoutReading)
{
    CDlgConfig dlg;
    dlg.SetData(5, TRUE, 10, 20, 0, 4, "pw", FALSE, 'G', 6);
    EXPECT_EQ(RunDialog(dlg,
                        [](HWND d) {
                            // 999 is a valid score, so only the cancel can keep it from being
                            // taken over.
                            Type(d, CDlgConfig::IDC_SCORE, "999");
                            platform::test::ClickControl(d, CDlgConfig::IDC_CANCEL);
                        }),
              IDCANCEL);
    // The members still hold the values from SetData.
    EXPECT_EQ(dlg.m_nMinScore, 10);
    EXPECT_EQ(dlg.m_nIPLength, 4);
}

}  // namespace
