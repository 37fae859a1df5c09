// Rich edit control: a multi-line box whatever its style, its text in GBK
// bytes with "\r\n" between lines, read-only against typing, made by its
// class name from a template, and scrolled by WM_VSCROLL.
#include <gtest/gtest.h>

#include <string>

#include "ControlsTestSupport.h"
#include "mfc/Dialog.h"
#include "platform/DialogTemplate.h"

using namespace ctltest;

namespace {

constexpr UINT kHistory = 70;

// SetUp makes only the parent, so each test picks its own style and creates the box through Make.
// The edit member is declared after the parent and is therefore destroyed before it.
struct RichEditFixture : ::testing::Test {
    CNoteParent parent;
    CRichEditCtrl edit;
    void SetUp() override { ASSERT_TRUE(parent.Make()); }
    void Make(DWORD style, const CRect &rc = CRect(10, 10, 310, 110))
    {
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | style, rc, &parent, kHistory));
    }
    std::string Text()
    {
        CString t;
        edit.GetWindowText(t);
        return t.Str();
    }
};

TEST_F(RichEditFixture, HoldsLinesAsBytesWhateverItsStyle)
{
    Make(ES_READONLY);
    edit.SetWindowText("12:00:00 对手 说：你好\r\n12:00:01 我说：好");
    EXPECT_EQ(edit.GetLineCount(), 2);
    EXPECT_EQ(Text(), "12:00:00 对手 说：你好\r\n12:00:01 我说：好");
    // The length counts GBK bytes and both bytes of the line break: 22 for the first line, 2 for
    // "\r\n" and 17 for the second give 41.
    EXPECT_EQ(edit.GetTextLength(), static_cast<long>(Text().size()));
    // Equal start and end make an empty selection behind the last byte, so ReplaceSel appends and
    // overwrites nothing.
    edit.SetSel(edit.GetTextLength(), edit.GetTextLength());
    edit.ReplaceSel("\r\n第三行");
    EXPECT_EQ(edit.GetLineCount(), 3);
}

TEST_F(RichEditFixture, AReadOnlyBoxRefusesTypingButNotItsProgram)
{
    Make(ES_READONLY);
    edit.SetWindowText("旧");
    // Offsets are bytes: the one character held takes two, so 2 is the end of the text.
    edit.SetSel(2, 2);
    // One WM_CHAR per GBK byte, as the keyboard delivers them.
    const auto type = [this](const char *gbk) {
        // The cast to unsigned char keeps bytes above 0x7F from being sign-extended into a huge
        // WPARAM.
        for (const char *p = gbk; *p; ++p)
            edit.SendMessage(WM_CHAR, static_cast<unsigned char>(*p), 1);
    };
    type("新");
    EXPECT_EQ(Text(), "旧");
    edit.SetReadOnly(FALSE);
    edit.SetSel(2, 2);
    type("新");
    EXPECT_EQ(Text(), "旧新");
}

TEST_F(RichEditFixture, ScrollsByPagesAndToItsEnds)
{
    Make(ES_READONLY | WS_VSCROLL);
    std::string lines;
    // The first number gets no separator before it, so the text has exactly 100 lines and no empty
    // one at either end.
    for (int i = 0; i < 100; ++i)
        lines += (i ? "\r\n" : "") + std::to_string(i);
    edit.SetWindowText(lines.c_str());
    ASSERT_EQ(edit.GetFirstVisibleLine(), 0);
    const struct {
        WORD code;
        bool down;  // the first visible line moves past the last one
    } steps[] = {{SB_PAGEDOWN, true}, {SB_LINEDOWN, true}, {SB_BOTTOM, true}};
    // Starts at the line asserted above; each step must then pass the line the previous one
    // reached. SB_BOTTOM has to come last, since nothing can scroll further down after it.
    int last = 0;
    for (const auto &s : steps) {
        edit.SendMessage(WM_VSCROLL, s.code, 0);
        EXPECT_GT(edit.GetFirstVisibleLine(), last) << s.code;
        last = edit.GetFirstVisibleLine();
    }
    edit.SendMessage(WM_VSCROLL, SB_PAGEUP, 0);
    EXPECT_LT(edit.GetFirstVisibleLine(), last);
    edit.SendMessage(WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(edit.GetFirstVisibleLine(), 0);
}

TEST(RichEditTemplate, ADialogTemplateMakesItByItsClassName)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(
        DialogOf(0, {0, 0, 200, 120},
                 {{"RichEdit20A", kHistory, {10, 10, 190, 110}, "", WS_CHILD | WS_VISIBLE | ES_READONLY, 0}}, WS_POPUP),
        nullptr));
    // The dialog made this object itself, so the test looks it up by window handle and lets the
    // cast prove its class.
    auto *made = dynamic_cast<CRichEditCtrl *>(CWnd::FromHandlePermanent(::GetDlgItem(dlg.m_hWnd, kHistory)));
    ASSERT_NE(made, nullptr);
    made->SetWindowText("一\r\n二");
    EXPECT_EQ(made->GetLineCount(), 2);
    dlg.DestroyWindow();
}

}  // namespace
