// Dialog data exchange: loading and saving members, validation failures that
// tell the user through a message box, and DDX_Control subclassing.
#include <gtest/gtest.h>

#include "WindowTestControls.h"
#include "mfc/DataExchange.h"
#include "mfc/Dialog.h"
#include "platform/DialogTemplate.h"
#include "platform/TestHooks.h"

namespace {

// The three radio ids follow one another because CheckRadioButton takes the first and last id of a
// range.
enum : UINT {
    IDC_COUNT = 200,
    IDC_PRICE = 201,
    IDC_NICK = 202,
    IDC_FLAG = 203,
    IDC_R1 = 210,
    IDC_R2 = 211,
    IDC_R3 = 212
};

platform::DialogTemplate ExchangeTemplate()
{
    platform::DialogTemplate t;
    t.id = 0;
    t.rect = RECT{0, 0, 200, 200};
    t.style = WS_POPUP;
    // WS_GROUP on IDC_R1 opens the radio group, and WS_GROUP on the last edit closes it. Without
    // that last control nothing would mark where the buttons that DDX_Radio walks through end.
    t.controls = {
        {"HallTestEdit", IDC_COUNT, RECT{0, 0, 100, 20}, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0},
        {"HallTestEdit", IDC_PRICE, RECT{0, 20, 100, 40}, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0},
        {"HallTestEdit", IDC_NICK, RECT{0, 40, 100, 60}, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0},
        {"HallTestCheck", IDC_FLAG, RECT{0, 60, 100, 80}, "", WS_CHILD | WS_VISIBLE, 0},
        {"HallTestCheck", IDC_R1, RECT{0, 80, 100, 100}, "", WS_CHILD | WS_VISIBLE | WS_GROUP, 0},
        {"HallTestCheck", IDC_R2, RECT{0, 100, 100, 120}, "", WS_CHILD | WS_VISIBLE, 0},
        {"HallTestCheck", IDC_R3, RECT{0, 120, 100, 140}, "", WS_CHILD | WS_VISIBLE, 0},
        {"HallTestEdit", 299, RECT{0, 140, 100, 160}, "", WS_CHILD | WS_VISIBLE | WS_GROUP, 0},
    };
    return t;
}

class CExchangeDlg : public CDialog {
public:
    // These starting values are what the load test expects to find in the controls.
    int count = 5;
    UINT unsignedCount = 0;
    // A 16-bit target with its own DDX_Text overload: 65535 still fits and 65536 is refused.
    WORD port = 0;
    double price = 1.5;
    CString nick = "小明";
    int flag = BST_CHECKED;
    // Zero-based position within the group and not a control id: 1 stands for IDC_R2.
    int radio = 1;
    // Counted in bytes. Five Chinese characters take 10 bytes and fail, while two take 4 and pass.
    int maxNick = 8;
    // These flags choose which member IDC_COUNT is exchanged with. If both are set, the unsigned
    // one wins.
    bool useUnsigned = false;
    bool useWord = false;
    CTestEdit nickEdit;

protected:
    // One routine serves both directions, and pDX says which. A failed step abandons the rest, so
    // members further down keep their old values and the user sees one message.
    void DoDataExchange(CDataExchange *pDX) override
    {
        // Attaches nickEdit to the control the first time through. It comes before the text steps
        // so that the DDV_MaxChars limit reaches the test class.
        DDX_Control(pDX, IDC_NICK, nickEdit);
        if (useUnsigned)
            DDX_Text(pDX, IDC_COUNT, unsignedCount);
        else if (useWord)
            DDX_Text(pDX, IDC_COUNT, port);
        else
            DDX_Text(pDX, IDC_COUNT, count);
        // This looks at count in every mode, also when the text went into another member, so count
        // must be within 0 to 100 then as well.
        DDV_MinMaxInt(pDX, count, 0, 100);
        DDX_Text(pDX, IDC_PRICE, price);
        DDX_Text(pDX, IDC_NICK, nick);
        // When saving, this checks the length. When loading, it sets the limit of the edit control
        // instead.
        DDV_MaxChars(pDX, nick, maxNick);
        DDX_Check(pDX, IDC_FLAG, flag);
        DDX_Radio(pDX, IDC_R1, radio);
    }
};

struct Fixture : ::testing::Test {
    CExchangeDlg dlg;
    void SetUp() override
    {
        // The list of shown boxes outlives a single test, so it is emptied before the dialog can
        // add to it.
        platform::test::ClearShown();
        ASSERT_TRUE(dlg.CreateIndirect(ExchangeTemplate(), nullptr));
    }
    void TearDown() override { dlg.DestroyWindow(); }
    CString Text(int id)
    {
        CString s;
        dlg.GetDlgItemText(id, s);
        return s;
    }
};

}  // namespace

using DataExchangeTest = Fixture;

TEST_F(DataExchangeTest, LoadWritesMembersIntoControlsAndSaveReadsThemBack)
{
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(Text(IDC_COUNT), "5");
    EXPECT_EQ(Text(IDC_PRICE), "1.5");
    EXPECT_EQ(Text(IDC_NICK), "小明");
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_FLAG), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_R2), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_R1), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(dlg.nickEdit.limit, 8) << "DDV_MaxChars limits the edit on load";
    // FromHandle returns the object permanently attached to a handle, so getting the address of
    // nickEdit proves the subclassing.
    EXPECT_EQ(CWnd::FromHandle(dlg.GetDlgItem(IDC_NICK)->m_hWnd), &dlg.nickEdit) << "DDX_Control subclassed it";

    // Spaces around the number are accepted.
    dlg.SetDlgItemText(IDC_COUNT, " 42 ");
    dlg.SetDlgItemText(IDC_PRICE, "-0.25");
    dlg.SetDlgItemText(IDC_NICK, "玩家");
    dlg.CheckDlgButton(IDC_FLAG, BST_UNCHECKED);
    // Checks the third button and clears the other two, which saves as position 2.
    dlg.CheckRadioButton(IDC_R1, IDC_R3, IDC_R3);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.count, 42);
    EXPECT_DOUBLE_EQ(dlg.price, -0.25);
    EXPECT_EQ(dlg.nick, "玩家");
    EXPECT_EQ(dlg.flag, BST_UNCHECKED);
    EXPECT_EQ(dlg.radio, 2);
    EXPECT_TRUE(platform::test::ShownMessageBoxes().empty());
}

TEST_F(DataExchangeTest, BadInputFailsWithAMessageBoxAndFocusOnTheControl)
{
    // Each row spoils one field and leaves the others valid, so the message shows which check
    // refused it. The row with 99999999999 is all digits but too large for a 32-bit int.
    struct Case {
        const char *count;
        const char *price;
        const char *nick;
        bool useUnsigned;
        bool useWord;
        const char *message;
    } cases[] = {
        {"abc", "1", "a", false, false, "Please enter an integer."},
        {"", "1", "a", false, false, "Please enter an integer."},
        {"99999999999", "1", "a", false, false, "Please enter an integer."},
        {"-1", "1", "a", true, false, "Please enter a positive integer."},
        {"65536", "1", "a", false, true, "Please enter a positive integer."},
        {"101", "1", "a", false, false, "Please enter an integer between 0 and 100."},
        {"1", "1.2.3", "a", false, false, "Please enter a number."},
        {"1", "1", "一二三四五", false, false, "Please enter no more than 8 characters."},
    };
    for (const Case &c : cases) {
        // Without this, the count of one box would include those of earlier rows.
        platform::test::ClearShown();
        dlg.useUnsigned = c.useUnsigned;
        dlg.useWord = c.useWord;
        // The unsigned and WORD rows do not write count, yet the range check reads it. A valid
        // value keeps that check from being the one that fails.
        dlg.count = 1;
        dlg.SetDlgItemText(IDC_COUNT, c.count);
        dlg.SetDlgItemText(IDC_PRICE, c.price);
        dlg.SetDlgItemText(IDC_NICK, c.nick);
        EXPECT_FALSE(dlg.UpdateData(TRUE)) << c.count << " " << c.price << " " << c.nick;
        const auto shown = platform::test::ShownMessageBoxes();
        // Exactly one box: the exchange stops at the first failure and does not report later
        // fields.
        ASSERT_EQ(shown.size(), 1u) << c.message;
        EXPECT_EQ(shown[0].text, c.message);
        EXPECT_TRUE(shown[0].flags & MB_ICONEXCLAMATION);
    }
}

TEST_F(DataExchangeTest, OkWithBadInputKeepsTheDialogOpen)
{
    dlg.SetDlgItemText(IDC_COUNT, "x");
    // Takes the same path as pressing OK: the handler saves the data first and closes the dialog
    // only if that succeeds.
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    // The template has no WS_VISIBLE, so a hidden dialog counts as open as long as its handle
    // exists.
    EXPECT_TRUE(dlg.IsWindowVisible() || ::IsWindow(dlg.m_hWnd));
    EXPECT_EQ(platform::test::ShownMessageBoxes().size(), 1u);
}
