// The boss key's letter: the box shows the current letter, takes one
// character, and OK hands back the first character or 0 for an empty box.
#include <gtest/gtest.h>

#include <string>

#include "DlgSetBossKey.h"
#include "FrameFixture.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace {

TEST(DlgSetBossKey, OkHandsBackTheTypedLetterOrZeroForAnEmptyBox)
{
    frame_fixture::InProgramFolder inProgram;
    const struct {
        char letter;       // the current key
        // Null and "" are different cases: null leaves the current letter in the box and must
        // return it, while "" clears the box and must return 0.
        const char *keys;  // typed after clearing the box; null: left as it is
        INT_PTR result;
        char chosen;
    } cases[] = {
        {'G', nullptr, IDOK, 'G'},
        {'G', "", IDOK, 0},
        {'G', "K", IDOK, 'K'},
        {'G', "q", IDOK, 'q'},
        {'G', "7", IDOK, '7'},
        // One character only: the second key press is not taken.
        {'G', "AB", IDOK, 'A'},
    };
    for (const auto &c : cases) {
        const std::string label = c.keys ? c.keys : "(kept)";
        CDlgSetBossKey dlg(c.letter, nullptr);
        std::string shown, typed, title;
        // The script is only registered here. It runs during the DoModal call below, so the
        // strings it fills are ready for the checks that follow that call.
        platform::test::RunInNextModal([&](HWND h) {
            HWND box = ::GetDlgItem(h, CDlgSetBossKey::IDC_KEY);
            char text[16] = {};
            ::GetWindowText(box, text, sizeof text);
            shown = text;
            ::GetWindowText(h, text, sizeof text);
            title = text;
            if (c.keys) {
                ::SetWindowText(box, "");
                ::SetFocus(box);
                // Each character goes to the box as WM_CHAR, so the control applies its own length
                // limit as it does to real typing: of "AB" just 'A' stays. The cast to BYTE keeps
                // a character above 127 from being sign-extended.
                for (const char *k = c.keys; *k; ++k)
                    ::SendMessage(box, WM_CHAR, static_cast<BYTE>(*k), 1);
            }
            ::GetWindowText(box, text, sizeof text);
            typed = text;
            platform::test::ClickControl(h, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), c.result) << label;
        EXPECT_EQ(shown, "G") << label;
        EXPECT_EQ(title, "设置老板键") << label;
        EXPECT_LE(typed.size(), 1u) << label;
        EXPECT_EQ(dlg.GetKey(), c.chosen) << label;
    }
}

TEST(DlgSetBossKey, CancelKeepsTheLetterAndTheBoxTakesOneByte)
{
    frame_fixture::InProgramFolder inProgram;
    CDlgSetBossKey dlg('M', nullptr);
    // Zero differs from the expected limit of 1, so the test also fails if the script did not run.
    LRESULT limit = 0;
    platform::test::RunInNextModal([&](HWND h) {
        HWND box = ::GetDlgItem(h, CDlgSetBossKey::IDC_KEY);
        // The limit is one byte and the box already holds 'M', so it has to be cleared before 'Z'
        // can be taken.
        limit = ::SendMessage(box, EM_GETLIMITTEXT, 0, 0);
        ::SetWindowText(box, "");
        ::SendMessage(box, WM_CHAR, 'Z', 1);
        platform::test::PumpFor(20);
        ::UpdateWindow(h);
        platform::test::PumpFor(20);
        EXPECT_TRUE(platform::test::GrabWindow(h, frame_fixture::ScreenshotPath("CDlgSetBossKey").c_str()));
        platform::test::ClickControl(h, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(limit, 1);
    // The box held 'Z' when Cancel was clicked, yet the key is still the letter given to the
    // constructor.
    EXPECT_EQ(dlg.GetKey(), 'M');
}

}  // namespace
