// Edit control: byte limits with GBK input, password and read-only boxes,
// selections and lines counted in bytes, notifications, creation from a
// dialog template and subclassing.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "ControlsTestSupport.h"
#include "mfc/DataExchange.h"
#include "mfc/Dialog.h"
#include "platform/DialogTemplate.h"

using namespace ctltest;

namespace {

// Creates edit controls under a parent that records their notifications, feeds them bytes and
// checks the text, the selection and the EN_ codes heard. EditFixture makes the parent in SetUp
// and the edit through Make, which drops the codes caused by creation so that counts start at
// zero. EditLimitTest runs the limit table one row per test, and later tests reach an edit through
// a dialog template, a plain CWnd and subclasses. Positions, lengths and limits are bytes of GBK
// text: one for an ascii character, two for a Chinese one.
constexpr UINT kEdit = 100;

struct EditFixture : ::testing::Test {
    CNoteParent parent;
    CEdit edit;
    void SetUp() override { ASSERT_TRUE(parent.Make()); }
    // A style passed in replaces the ES_AUTOHSCROLL default instead of adding to it, so
    // single-line tests with another style have to name it again.
    void Make(DWORD style = ES_AUTOHSCROLL, const CRect &rc = CRect(10, 10, 310, 34))
    {
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | style, rc, &parent, kEdit));
        parent.heard.Clear();
    }
};

struct LimitCase {
    const char *name;
    UINT limit;
    const char *initial;  // set with WM_SETTEXT (not limited)
    // -1 could not mark the caret at the end, because EM_SETSEL gives it a meaning of its own.
    // With -2, selEnd is not read.
    int selStart;         // EM_SETSEL before typing; -2 = caret at the end
    int selEnd;
    const char *typed;
    const char *expected;
    // Counts refused characters, not bytes: x中 typed into a full box is three bytes but two notes.
    int maxTextNotes;
};

// In the row that replaces one byte with two, taking out b leaves 3 bytes and 中 needs 2, so 5
// exceeds 4; the character is refused and the selected b stays as well. In the last row 中文 holds 4
// of 6 bytes, a and b fill the rest at position 2, and 国 is refused with one note.
const LimitCase kLimitCases[] = {
    {"fits exactly", 4, "", -2, 0, "ab中", "ab中", 0},
    {"two-byte char refused whole", 3, "", -2, 0, "ab中", "ab", 1},
    {"second char refused", 3, "", -2, 0, "中中", "中", 1},
    {"ascii after chinese", 3, "", -2, 0, "中ab", "中a", 1},
    {"full box refuses all", 4, "abcd", -2, 0, "x中", "abcd", 2},
    {"text over the limit stays", 4, "abcdef", -2, 0, "x", "abcdef", 1},
    {"typing over a selection frees its bytes", 4, "ab中", 0, -1, "中中", "中中", 0},
    {"replacing one byte with two", 4, "abcd", 1, 2, "中", "abcd", 1},
    {"replacing two bytes with two", 4, "a中d", 1, 3, "国", "a国d", 0},
    {"insert in the middle", 6, "中文", 2, 2, "ab国", "中ab文", 1},
};

}  // namespace

class EditLimitTest : public EditFixture, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(EditLimitTest, TypedTextNeverPassesTheByteLimit)
{
    const LimitCase &c = GetParam();
    Make();
    edit.SetWindowText(c.initial);
    edit.LimitText(static_cast<int>(c.limit));
    EXPECT_EQ(edit.GetLimitText(), c.limit);
    const int len = static_cast<int>(std::strlen(c.initial));
    if (c.selStart == -2)
        edit.SetSel(len, len);
    else
        edit.SetSel(c.selStart, c.selEnd);
    parent.heard.Clear();
    TypeBytes(edit, c.typed);
    EXPECT_EQ(TextOf(edit), c.expected) << c.name;
    EXPECT_EQ(parent.Count(EN_MAXTEXT, kEdit), c.maxTextNotes) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Edit, EditLimitTest, ::testing::ValuesIn(kLimitCases));

TEST_F(EditFixture, DefaultLimitAndZeroMeansLargest)
{
    Make();
    EXPECT_EQ(edit.GetLimitText(), 30000u);
    edit.LimitText(0);
    EXPECT_EQ(edit.GetLimitText(), 0x7FFFFFFEu);
    ::SendMessage(edit, EM_LIMITTEXT, 7, 0);
    EXPECT_EQ(edit.GetLimitText(), 7u);
}

TEST_F(EditFixture, EveryTypedCharacterReportsUpdateThenChange)
{
    Make();
    TypeBytes(edit, "a中");
    EXPECT_EQ(TextOf(edit), "a中");
    // a中 is three bytes but two characters, so two pairs arrive; the first byte of 中 alone reports
    // nothing.
    EXPECT_TRUE(parent.heard.Matches({EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
    EXPECT_TRUE(edit.GetModify());
}

TEST_F(EditFixture, SetTextNotifiesSingleLineButNotMultiLine)
{
    Make();
    edit.SetWindowText("单行");
    EXPECT_EQ(parent.Count(EN_CHANGE), 1);
    EXPECT_FALSE(edit.GetModify());

    CEdit multi;
    ASSERT_TRUE(multi.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(10, 50, 300, 150), &parent, kEdit + 1));
    // Without this the EN_CHANGE heard from the first edit would still be counted, giving 1
    // instead of 0.
    parent.heard.Clear();
    multi.SetWindowText("多行\r\n文本");
    EXPECT_EQ(parent.Count(EN_CHANGE), 0);
    EXPECT_EQ(TextOf(multi), "多行\r\n文本");
}

TEST_F(EditFixture, PasswordBoxHidesTextButReturnsIt)
{
    Make(ES_PASSWORD | ES_AUTOHSCROLL);
    EXPECT_EQ(edit.GetPasswordChar(), '*');
    TypeBytes(edit, "abc");
    EXPECT_EQ(TextOf(edit), "abc");
    char buf[16] = {};
    EXPECT_EQ(edit.GetWindowText(buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "abc");

    // On screen: two password boxes with different text of the same length
    // look the same; two plain boxes do not.
    CEdit pwA;
    CEdit pwB;
    CEdit plainA;
    CEdit plainB;
    const DWORD base = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;
    ASSERT_TRUE(pwA.Create(base | ES_PASSWORD, CRect(10, 40, 310, 64), &parent, kEdit + 1));
    ASSERT_TRUE(pwB.Create(base | ES_PASSWORD, CRect(10, 70, 310, 94), &parent, kEdit + 2));
    ASSERT_TRUE(plainA.Create(base, CRect(10, 100, 310, 124), &parent, kEdit + 3));
    ASSERT_TRUE(plainB.Create(base, CRect(10, 130, 310, 154), &parent, kEdit + 4));
    pwA.SetWindowText("abc");
    pwB.SetWindowText("xyz");
    plainA.SetWindowText("abc");
    plainB.SetWindowText("xyz");
    // Focus goes to the parent so that no box draws a caret, which could make equal boxes differ,
    // and pumping gives pending paints time to run before the pictures are taken.
    parent.SetFocus();
    platform::test::PumpFor(50);
    const std::string dir = ::testing::TempDir();
    auto grab = [&](CEdit &e, const char *name) {
        const std::string path = dir + name;
        EXPECT_TRUE(platform::test::GrabWindow(e, path.c_str()));
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string pa = grab(pwA, "ctl_pw_a.png");
    const std::string pb = grab(pwB, "ctl_pw_b.png");
    const std::string na = grab(plainA, "ctl_plain_a.png");
    const std::string nb = grab(plainB, "ctl_plain_b.png");
    // Two missing files would compare equal, so the password check below means nothing unless the
    // first picture has content.
    ASSERT_FALSE(pa.empty());
    EXPECT_TRUE(pa == pb) << "password boxes show their text";
    EXPECT_TRUE(na != nb);
    EXPECT_TRUE(pa != na);
    EXPECT_EQ(TextOf(pwA), "abc");
}

TEST_F(EditFixture, PasswordTextCannotBeCopiedOut)
{
    Make(ES_AUTOHSCROLL);
    CEdit secret;
    ASSERT_TRUE(secret.Create(WS_CHILD | WS_VISIBLE | ES_PASSWORD | ES_AUTOHSCROLL, CRect(10, 40, 310, 64), &parent,
                              kEdit + 1));
    // Copying zzz first puts a known text on the clipboard. If Copy or Cut let the password out,
    // the final Paste would put secret into edit instead of zzz.
    edit.SetWindowText("zzz");
    edit.SetSel(0, -1);
    edit.Copy();
    secret.SetWindowText("secret");
    secret.SetSel(0, -1);
    secret.Copy();
    secret.Cut();
    EXPECT_EQ(TextOf(secret), "secret");
    edit.SetSel(0, -1);
    edit.Paste();
    EXPECT_EQ(TextOf(edit), "zzz");
}

TEST_F(EditFixture, SetPasswordCharZeroShowsTextAndKeepsIt)
{
    Make(ES_PASSWORD | ES_AUTOHSCROLL);
    edit.SetPasswordChar('#');
    EXPECT_EQ(edit.GetPasswordChar(), '#');
    edit.SetPasswordChar(0);
    EXPECT_EQ(edit.GetPasswordChar(), 0);
    EXPECT_EQ(edit.GetStyle() & ES_PASSWORD, 0u);
    TypeBytes(edit, "ok");
    EXPECT_EQ(TextOf(edit), "ok");
}

TEST_F(EditFixture, ReadOnlyRefusesTypingButNotReplaceSel)
{
    Make(ES_READONLY | ES_AUTOHSCROLL);
    edit.SetWindowText("固定");
    // 固定 is 4 bytes, so the caret stands at the end. Backspace arrives as WM_CHAR and Delete as
    // WM_KEYDOWN, two separate ways in that a read-only box must both refuse, while ReplaceSel
    // comes from the program and still works.
    edit.SetSel(4, 4);
    parent.heard.Clear();
    TypeBytes(edit, "x中");
    ::SendMessage(edit, WM_CHAR, VK_BACK, 1);
    ::SendMessage(edit, WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ(TextOf(edit), "固定");
    EXPECT_EQ(parent.Count(EN_CHANGE), 0);
    edit.ReplaceSel("!");
    EXPECT_EQ(TextOf(edit), "固定!");

    EXPECT_TRUE(edit.SetReadOnly(FALSE));
    EXPECT_EQ(edit.GetStyle() & ES_READONLY, 0u);
    TypeBytes(edit, "a");
    EXPECT_EQ(TextOf(edit), "固定!a");
    edit.SetReadOnly(TRUE);
    EXPECT_NE(edit.GetStyle() & ES_READONLY, 0u);
}

TEST_F(EditFixture, NumberBoxTakesOnlyDigits)
{
    Make(ES_NUMBER | ES_AUTOHSCROLL);
    TypeBytes(edit, "1a2中3");
    EXPECT_EQ(TextOf(edit), "123");
}

TEST_F(EditFixture, SelectionsCountBytesAndNeverSplitACharacter)
{
    Make();
    edit.SetWindowText("中a文");
    int s = -1;
    int e = -1;
    edit.GetSel(s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 0);
    // Bytes 0-2 are 中, 2-3 a and 3-5 文, so this selects a. Replacing it with the two-byte 国 leaves
    // the caret at 2 + 2 = 4, which GetSel packs as start in the low word and end in the high
    // word.
    edit.SetSel(2, 3);
    edit.GetSel(s, e);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(e, 3);
    edit.ReplaceSel("国");
    EXPECT_EQ(TextOf(edit), "中国文");
    EXPECT_EQ(edit.GetSel(), static_cast<DWORD>(MAKELONG(4, 4)));
    // Inside a character the position falls back to its start.
    edit.SetSel(1, 3);
    edit.GetSel(s, e);
    // In 中国文, 1 lies inside 中 and drops to 0, and 3 lies inside 国 and drops to 2.
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 2);
    edit.SetSel(0, -1);
    edit.GetSel(s, e);
    EXPECT_EQ(e, 6);
    edit.Clear();
    EXPECT_EQ(TextOf(edit), "");
    edit.SetWindowText("abc");
    edit.SetSel(-1, 0);
    edit.GetSel(s, e);
    EXPECT_EQ(s, e);
}

TEST_F(EditFixture, BackspaceAndDeleteRemoveWholeCharacters)
{
    Make();
    edit.SetWindowText("a中b");
    // The caret is behind 中, which fills bytes 1 and 2; one Backspace has to take both.
    edit.SetSel(3, 3);
    ::SendMessage(edit, WM_CHAR, VK_BACK, 1);
    EXPECT_EQ(TextOf(edit), "ab");
    edit.SetWindowText("a中b");
    edit.SetSel(1, 1);
    ::SendMessage(edit, WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ(TextOf(edit), "ab");
}

TEST_F(EditFixture, MultiLineLinesAreCountedInBytesWithCrLf)
{
    Make(ES_MULTILINE | ES_AUTOVSCROLL, CRect(10, 10, 310, 200));
    edit.SetWindowText("第一行\r\nline2\r\n");
    EXPECT_EQ(edit.GetWindowTextLength(), 15);
    EXPECT_EQ(edit.GetLineCount(), 3);
    EXPECT_EQ(edit.LineIndex(1), 8);
    EXPECT_EQ(edit.LineIndex(2), 15);
    EXPECT_EQ(edit.LineIndex(3), -1);
    EXPECT_EQ(edit.LineFromChar(8), 1);
    EXPECT_EQ(edit.LineFromChar(3), 0);
    // LineLength takes a character position, not a line number: 9 falls within line2.
    EXPECT_EQ(edit.LineLength(9), 5);
    char buf[32] = {};
    EXPECT_EQ(edit.GetLine(0, buf, sizeof buf), 6);
    EXPECT_EQ(std::string(buf, 6), "第一行");
    EXPECT_EQ(edit.GetLine(1, buf, sizeof buf), 5);
    EXPECT_EQ(std::string(buf, 5), "line2");
    // A short buffer takes whole characters only.
    std::memset(buf, 0, sizeof buf);
    EXPECT_EQ(edit.GetLine(0, buf, 3), 2);
    EXPECT_EQ(std::string(buf, 2), "第");
    // EM_GETLINE through the handle, size in the first WORD.
    char raw[8] = {};
    const WORD max = 8;
    std::memcpy(raw, &max, sizeof max);
    EXPECT_EQ(::SendMessage(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(raw)), 5);
    edit.SetSel(15, 15);
    TypeBytes(edit, "x\r");
    EXPECT_EQ(TextOf(edit), "第一行\r\nline2\r\nx\r\n");
}

TEST_F(EditFixture, SingleLineGetLineIgnoresTheLineNumber)
{
    Make();
    edit.SetWindowText("只有一行");
    char buf[32] = {};
    EXPECT_EQ(edit.GetLine(5, buf, sizeof buf), 8);
    EXPECT_EQ(edit.GetLineCount(), 1);
}

TEST_F(EditFixture, UndoAndClipboardRoundTrip)
{
    Make();
    TypeBytes(edit, "abc");
    EXPECT_TRUE(edit.CanUndo());
    EXPECT_TRUE(edit.Undo());
    EXPECT_NE(TextOf(edit), "abc");
    edit.SetWindowText("复制");
    EXPECT_FALSE(edit.CanUndo());
    edit.SetSel(0, -1);
    edit.Cut();
    EXPECT_EQ(TextOf(edit), "");
    edit.Paste();
    edit.Paste();
    EXPECT_EQ(TextOf(edit), "复制复制");
    // Ctrl+V as the keyboard sends it honours the limit too.
    edit.LimitText(10);
    ::SendMessage(edit, WM_CHAR, 0x16, 1);
    EXPECT_EQ(TextOf(edit), "复制复制复");
}

TEST_F(EditFixture, WmGetTextCutsOnCharacterBoundary)
{
    Make();
    edit.SetWindowText("a中文");
    // Filled with x so that the terminator has to come from the call. A size of 3 includes it and
    // leaves 2 bytes: a fits, 中 would need two more, and 1 is returned.
    char buf[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(::SendMessage(edit, WM_GETTEXT, 3, reinterpret_cast<LPARAM>(buf)), 1);
    EXPECT_STREQ(buf, "a");
    EXPECT_EQ(::GetWindowTextLength(edit), 5);
}

TEST_F(EditFixture, WithoutAutoHScrollTypingStopsAtTheVisibleWidth)
{
    // Style 0 drops ES_AUTOHSCROLL. How many W fit into 30 pixels depends on the font, so the test
    // just asks for fewer than 200.
    Make(0, CRect(10, 10, 40, 34));
    TypeBytes(edit, std::string(200, 'W'));
    const std::string text = TextOf(edit);
    EXPECT_LT(text.size(), 200u);
    EXPECT_GE(parent.Count(EN_MAXTEXT), 1);
}

// ---- Template and subclassing ---------------------------------------------------

namespace {

class CCountEdit : public CEdit {
public:
    int chars = 0;

protected:
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        // Each WM_CHAR carries one byte, so 中 counts twice, and the count comes before the filter
        // so that eaten characters are included.
        ++chars;
        if (nChar == 'x')
            return;  // eaten: never reaches the edit
        CEdit::OnChar(nChar, nRepCnt, nFlags);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCountEdit, CEdit)
    ON_WM_CHAR()
END_MESSAGE_MAP()

class CEditDialog : public CBindingDialog {
public:
    CCountEdit m_edit;
    std::vector<UINT> codes;

protected:
    // DDX_Control attaches m_edit to the template's control during the exchange; from then on
    // WM_CHAR for that window passes through CCountEdit first.
    void DoDataExchange(CDataExchange *pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, kEdit, m_edit);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kEdit)
            codes.push_back(HIWORD(wParam));
        return CDialog::OnCommand(wParam, lParam);
    }
};

platform::DialogTemplate EditTemplate()
{
    platform::DialogTemplate t = DialogOf(9100, RECT{0, 0, 300, 120},
                                          {{"Edit", kEdit, RECT{10, 10, 200, 34}, "初始",
                                            WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 0}},
                                          WS_POPUP | WS_CAPTION | WS_VISIBLE);
    t.caption = "编辑";
    return t;
}

}  // namespace

TEST(EditTemplateTest, TemplateEditWorksThroughHandleAndSubclass)
{
    CEditDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(EditTemplate()));
    HWND h = ::GetDlgItem(dlg, kEdit);
    ASSERT_NE(h, nullptr);
    char cls[32] = {};
    ::GetClassName(h, cls, sizeof cls);
    EXPECT_STREQ(cls, "Edit");
    EXPECT_EQ(TextOf(h), "初始");
    ASSERT_EQ(dlg.m_edit.GetSafeHwnd(), h);

    ::SendMessage(h, EM_LIMITTEXT, 6, 0);
    EXPECT_EQ(dlg.m_edit.GetLimitText(), 6u);
    dlg.m_edit.SetSel(4, 4);
    dlg.codes.clear();
    // 初始 takes 4 of 6 bytes and a makes 5; 中 would make 7, while b fits as the sixth byte.
    TypeBytes(h, "ax中b");
    // 'x' eaten by the subclass; "b" does not fit after "初始a中" (7 bytes > 6: 中 refused).
    EXPECT_EQ(TextOf(h), "初始ab");
    EXPECT_EQ(dlg.m_edit.chars, 5);
    // One EN_UPDATE/EN_CHANGE pair per accepted character, and one EN_MAXTEXT: never doubled.
    int changes = 0;
    int maxText = 0;
    for (UINT code : dlg.codes) {
        changes += code == EN_CHANGE;
        maxText += code == EN_MAXTEXT;
    }
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(maxText, 1);
    dlg.DestroyWindow();
}

TEST(EditTemplateTest, PlainCWndCreatedAsEditBehavesAsEdit)
{
    CNoteParent parent;
    ASSERT_TRUE(parent.Make());
    CWnd plain;
    ASSERT_TRUE(plain.Create("Edit", "x", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 100, 20), &parent, 7));
    ::SendMessage(plain, EM_LIMITTEXT, 2, 0);
    // x is already there, so y reaches the limit of 2 and z causes the one EN_MAXTEXT.
    plain.SendMessage(EM_SETSEL, 1, 1);
    TypeBytes(plain, "yz");
    EXPECT_EQ(TextOf(plain), "xy");
    EXPECT_EQ(parent.Count(EN_MAXTEXT, 7), 1);
}

// Sending the two messages by hand keeps the result independent of which window really has the
// focus.
TEST_F(EditFixture, FocusChangesNotifyTheParent)
{
    Make();
    ::SendMessage(edit, WM_SETFOCUS, 0, 0);
    ::SendMessage(edit, WM_KILLFOCUS, 0, 0);
    EXPECT_TRUE(parent.heard.Matches({EN_SETFOCUS, EN_KILLFOCUS}));
}

namespace {

// Answers WM_GETTEXT only once per permission, like a guarded password box.
class CGuardedEdit : public CEdit {
public:
    bool allowed = false;
    // Overriding WindowProc catches the read before CEdit answers. The permission is spent before
    // the base call, so it covers a single read.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_GETTEXT || message == EM_GETLINE) {
            if (!allowed)
                return 0;
            allowed = false;
        }
        return CEdit::WindowProc(message, wParam, lParam);
    }
};

}  // namespace

TEST_F(EditFixture, SubclassWindowProcCanGuardTheText)
{
    Make(ES_PASSWORD | ES_AUTOHSCROLL);
    CGuardedEdit guard;
    // Detach gives the handle up first, so one C++ object at a time is attached to the window;
    // guard then has to destroy it.
    ASSERT_TRUE(guard.SubclassWindow(edit.Detach()));
    TypeBytes(guard, "密码");
    char buf[16] = {};
    EXPECT_EQ(::GetWindowText(guard, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    guard.allowed = true;
    EXPECT_EQ(::GetWindowText(guard, buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "密码");
    EXPECT_EQ(::GetWindowText(guard, buf, sizeof buf), 0);
    guard.DestroyWindow();
}
