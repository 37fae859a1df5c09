// The font and colour dialogs answered by the test hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "mfc/CommonDialogs.h"
#include "platform/CommonDialogTestHooks.h"
#include "platform/TestHooks.h"

namespace {

using platform::test::kColorDialog;
using platform::test::kFontDialog;

// Runs the font and colour dialogs without a user. Each case queues an answer and, where wanted, a
// choice before DoModal, then reads the dialog's result and its record of having been shown. The
// hooks keep this state outside the dialogs, so the order matters: clear the record, queue, run,
// check.
LOGFONT FontOf(const char *face, LONG height)
{
    LOGFONT font{};
    std::strcpy(font.lfFaceName, face);
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    return font;
}

// Looks for the dialog among those recorded since the last ClearShown.
bool Shown(UINT id)
{
    const auto shown = platform::test::ShownDialogs();
    return std::find(shown.begin(), shown.end(), id) != shown.end();
}

TEST(FontDialog, TakesTheChosenFontAndColour)
{
    // The size follows from the pixel height at 96 dots per inch, 7.5 tenths of a point a pixel.
    // 12 pixels give 90; 9 give 67.5, rounded up to 68; 7 give 52.5, rounded to 53.
    const struct {
        LONG height;
        int tenthsOfAPoint;
    } cases[] = {{-12, 90}, {-9, 68}, {-7, 53}, {-16, 120}};
    for (const auto &c : cases) {
        platform::test::ClearShown();
        platform::test::AnswerNextDialog(kFontDialog, IDOK);
        platform::test::ChooseNextFont(FontOf("宋体", c.height), RGB(10, 20, 30));
        CFontDialog dialog;
        ASSERT_EQ(dialog.DoModal(), IDOK) << c.height;
        EXPECT_EQ(std::string(dialog.GetFaceName()), "宋体");
        EXPECT_EQ(dialog.m_lf.lfHeight, c.height);
        LOGFONT current{};
        // The member and the getter must agree on the chosen font.
        dialog.GetCurrentFont(&current);
        EXPECT_EQ(current.lfHeight, c.height);
        EXPECT_EQ(dialog.GetSize(), c.tenthsOfAPoint);
        EXPECT_EQ(dialog.GetColor(), RGB(10, 20, 30));
        EXPECT_TRUE(Shown(kFontDialog));
    }
}

TEST(FontDialog, CancelledOrUnansweredChangesNothing)
{
    LOGFONT start = FontOf("Tahoma", -11);
    // With no answer queued the dialog ends as cancelled, so both rounds expect the same outcome.
    for (bool answered : {true, false}) {
        platform::test::ClearShown();
        if (answered)
            platform::test::AnswerNextDialog(kFontDialog, IDCANCEL);
        // Queued although it must not be taken: a cancelled dialog has to ignore a waiting choice.
        platform::test::ChooseNextFont(FontOf("宋体", -12), RGB(1, 2, 3));
        CFontDialog dialog(&start);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(std::string(dialog.GetFaceName()), "Tahoma");
        EXPECT_EQ(dialog.m_lf.lfHeight, -11);
        EXPECT_EQ(dialog.GetColor(), RGB(0, 0, 0));
        // Recorded either way.
        EXPECT_TRUE(Shown(kFontDialog));
    }
    // OK without a choice keeps the font it started with; without effects
    // there is no colour to choose.
    platform::test::AnswerNextDialog(kFontDialog, IDOK);
    platform::test::ChooseNextFont(FontOf("宋体", -12), RGB(1, 2, 3));
    // These flags leave out CF_EFFECTS, so the font is taken but the queued colour is not.
    CFontDialog plain(&start, CF_SCREENFONTS);
    ASSERT_EQ(plain.DoModal(), IDOK);
    EXPECT_EQ(std::string(plain.GetFaceName()), "宋体");
    EXPECT_EQ(plain.GetColor(), RGB(0, 0, 0));
    platform::test::AnswerNextDialog(kFontDialog, IDOK);
    // The dialog before this one used up the queued font, so OK returns the starting one.
    CFontDialog kept(&start);
    ASSERT_EQ(kept.DoModal(), IDOK);
    EXPECT_EQ(std::string(kept.GetFaceName()), "Tahoma");
    // 11 pixels times 7.5 is 82.5, rounded up to 83.
    EXPECT_EQ(kept.GetSize(), 83);
}

TEST(ColorDialog, AnswersAndCancels)
{
    // The second row also shows that a choice serves one dialog only: the colour taken in the
    // first row is gone and black remains.
    const struct {
        int answer;  // 0: none queued
        bool choose;
        COLORREF expected;
        INT_PTR result;
    } cases[] = {
        {IDOK, true, RGB(200, 10, 99), IDOK},
        {IDOK, false, RGB(0, 0, 0), IDOK},  // the initial colour: black
        {IDCANCEL, true, RGB(0, 0, 0), IDCANCEL},
        {0, true, RGB(0, 0, 0), IDCANCEL},
    };
    for (const auto &c : cases) {
        platform::test::ClearShown();
        if (c.answer)
            platform::test::AnswerNextDialog(kColorDialog, c.answer);
        if (c.choose)
            platform::test::ChooseNextColor(RGB(200, 10, 99));
        CColorDialog dialog;
        EXPECT_EQ(dialog.DoModal(), c.result) << c.answer << c.choose;
        EXPECT_EQ(dialog.GetColor(), c.expected) << c.answer << c.choose;
        EXPECT_TRUE(Shown(kColorDialog));
        // Each kind of dialog is recorded under its own id.
        EXPECT_FALSE(Shown(kFontDialog));
    }
    // A cancelled dialog keeps a colour it was given.
    platform::test::AnswerNextDialog(kColorDialog, IDCANCEL);
    // Unlike the rows above, this starts from a colour other than black, so keeping it can be told
    // from resetting it.
    CColorDialog given(RGB(5, 6, 7));
    EXPECT_EQ(given.DoModal(), IDCANCEL);
    EXPECT_EQ(given.GetColor(), RGB(5, 6, 7));
}

}  // namespace
