// Dialogs from templates: modal runs driven by the test hooks, the dialog
// keys, modeless dialogs and the dialog-item helpers.
#include <gtest/gtest.h>

#include <functional>

#include "WindowTestControls.h"
#include "mfc/Dialog.h"
#include "platform/Resources.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace {

// Builds one dialog template under two identifiers and runs CLoginDlg on it, both modally and
// modelessly. Modal tests queue an answer or a script through the test hooks and then call
// DoModal, which blocks until the dialog ends, so the hook has to be set first. Modeless tests
// call Create, work on the items from the test body and destroy the window themselves.
// DoDataExchange carries values between the controls and the dialog's members, where the tests
// compare them.
enum : UINT {
    IDD_PLAIN = 61001,
    IDD_MODELESS = 61002,
    IDC_NAME = 100,
    IDC_AGREE = 101,
    IDC_UNKNOWN = 102,
    IDC_GO = 103,
};

platform::DialogTemplate PlainTemplate(UINT id, DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU)
{
    platform::DialogTemplate t;
    t.id = id;
    t.rect = RECT{0, 0, 240, 120};
    t.caption = "登录";
    t.style = style;
    t.controls = {
        {"HallTestEdit", IDC_NAME, RECT{10, 10, 200, 30}, "初始", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0},
        {"HallTestCheck", IDC_AGREE, RECT{10, 40, 200, 60}, "同意", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0},
        {"NoSuchClass", IDC_UNKNOWN, RECT{10, 70, 100, 90}, "plain", WS_CHILD | WS_VISIBLE, 0},
        {"HallTestCheck", IDC_GO, RECT{110, 70, 200, 90}, "Go", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0},
        {"HallTestCheck", IDOK, RECT{110, 95, 160, 115}, "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0},
        {"HallTestCheck", IDCANCEL, RECT{165, 95, 235, 115}, "Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0},
    };
    return t;
}

// The initializer runs during static initialization, so both templates are registered before the
// test bodies run. The value itself carries nothing; it gives the lambda something to initialize.
const bool g_templates = [] {
    platform::RegisterDialogTemplate(nullptr, PlainTemplate(IDD_PLAIN));
    platform::RegisterDialogTemplate(nullptr, PlainTemplate(IDD_MODELESS, WS_POPUP | WS_VISIBLE));
    return true;
}();

class CLoginDlg : public CDialog {
public:
    explicit CLoginDlg(UINT id = IDD_PLAIN) : CDialog(id) {}
    int initCalls = 0;
    int goClicks = 0;
    bool refuseEscape = false;
    CString name;
    int agree = 0;
    CString textAtInit;

    // The base call comes first because it copies the members into the controls. Read earlier,
    // IDC_NAME would still hold the template's 初始 instead of the name the test preset.
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        ++initCalls;
        GetDlgItemText(IDC_NAME, textAtInit);
        return TRUE;
    }
    // Returning TRUE marks the message as handled, so a refused Escape does not get to the base
    // class, which would turn it into IDCANCEL.
    BOOL PreTranslateMessage(MSG *msg) override
    {
        if (refuseEscape && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE)
            return TRUE;
        return CDialog::PreTranslateMessage(msg);
    }

protected:
    void DoDataExchange(CDataExchange *pDX) override;
    afx_msg void OnGo() { ++goClicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLoginDlg, CDialog)
    ON_BN_CLICKED(IDC_GO, OnGo)
END_MESSAGE_MAP()

}  // namespace

#include "mfc/DataExchange.h"

// The same two lines serve both directions: pDX decides whether the members fill the controls, as
// at initialization, or take their values back, as on OK.
void CLoginDlg::DoDataExchange(CDataExchange *pDX)
{
    DDX_Text(pDX, IDC_NAME, name);
    DDX_Check(pDX, IDC_AGREE, agree);
}

TEST(DialogTest, ScriptedAnswerEndsTheModalDialogAfterInit)
{
    (void)g_templates;
    // 42 belongs to no control in the template, so getting it back from DoModal shows that the
    // scripted answer ended the dialog.
    platform::test::AnswerNextDialog(IDD_PLAIN, 42);
    CLoginDlg dlg;
    dlg.name = "预设";
    EXPECT_EQ(dlg.DoModal(), 42);
    EXPECT_EQ(dlg.initCalls, 1);
    EXPECT_EQ(dlg.textAtInit, "预设") << "controls exist and hold the members' values in OnInitDialog";
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr) << "the dialog window is gone after DoModal";
}

TEST(DialogTest, MissingTemplateReturnsMinusOne)
{
    CDialog dlg(65000);
    EXPECT_EQ(dlg.DoModal(), -1);
}

TEST(DialogTest, ScriptTypesClicksAndOkExchangesData)
{
    CLoginDlg dlg;
    // Starting at -1 keeps a script that never ran apart from one that ran and saw no click. The
    // script copies the count before it clicks IDOK.
    int goClicksSeen = -1;
    platform::test::RunInNextModal([&](HWND h) {
        platform::test::TypeInto(::GetDlgItem(h, IDC_NAME), "玩家一");
        platform::test::ClickControl(h, IDC_AGREE);
        platform::test::ClickControl(h, IDC_GO);
        goClicksSeen = dlg.goClicks;
        platform::test::ClickControl(h, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(goClicksSeen, 1);
    EXPECT_EQ(dlg.name, "玩家一");
    EXPECT_EQ(dlg.agree, BST_CHECKED);
}

TEST(DialogTest, EnterAndEscapeGoThroughPreTranslateMessage)
{
    struct Case {
        UINT key;
        bool refuseEscape;
        INT_PTR expected;
    } cases[] = {
        {VK_RETURN, false, IDOK},
        {VK_ESCAPE, false, IDCANCEL},
        {VK_ESCAPE, true, IDRETRY},  // refused: the script ends it itself
    };
    for (const Case &c : cases) {
        CLoginDlg dlg;
        dlg.refuseEscape = c.refuseEscape;
        platform::test::RunInNextModal([&](HWND h) {
            platform::test::PressKey(::GetDlgItem(h, IDC_NAME), c.key);
            if (c.refuseEscape)
                dlg.EndDialog(IDRETRY);
        });
        EXPECT_EQ(dlg.DoModal(), c.expected) << c.key;
    }
}

TEST(DialogTest, EnterSendsTheDefaultButtonAndCloseMeansCancel)
{
    CLoginDlg dlg;
    // With IDC_GO as default, Enter runs OnGo and leaves the dialog open, which is why WM_CLOSE is
    // still needed to end DoModal.
    platform::test::RunInNextModal([&](HWND h) {
        ::SendMessage(h, DM_SETDEFID, IDC_GO, 0);
        platform::test::PressKey(::GetDlgItem(h, IDC_NAME), VK_RETURN);
        ::SendMessage(h, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.goClicks, 1);
}

// The next step of a script, run from the dialog's own loop once the
// script has returned to it.
std::function<void()> g_nextStep;

void CALLBACK RunNextStep(HWND h, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(h, id);
    // The step is moved out and the slot emptied before the call, because a step may call Later
    // and store its successor there. Emptying the slot afterwards would drop that successor.
    auto step = std::move(g_nextStep);
    g_nextStep = nullptr;
    if (step)
        step();
}

// One slot and one timer id serve all steps, so a second call before the first step fires replaces
// it. RunNextStep kills the timer, which would otherwise repeat every 30 ms.
void Later(HWND h, std::function<void()> step)
{
    g_nextStep = std::move(step);
    ::SetTimer(h, 77, 30, RunNextStep);
}

// Hiding a running modal dialog keeps its loop: it ends by EndDialog only,
// shown again or still hidden.
TEST(DialogTest, AHiddenModalDialogRunsOnUntilItEnds)
{
    for (bool showAgain : {true, false}) {
        CLoginDlg dlg;
        bool aliveHidden = false, shownAgain = false;
        platform::test::RunInNextModal([&](HWND h) {
            ::ShowWindow(h, SW_HIDE);
            // h is captured by value because it is a parameter of the script, which has returned
            // by the time the timer fires. The reference captures are locals of the test and
            // outlive DoModal.
            Later(h, [&, h] {
                aliveHidden = ::IsWindow(h) && !::IsWindowVisible(h) && dlg.IsModal();
                if (!showAgain) {
                    dlg.EndDialog(IDRETRY);
                    return;
                }
                ::ShowWindow(h, SW_SHOW);
                Later(h, [&, h] {
                    shownAgain = ::IsWindowVisible(h) != FALSE;
                    dlg.EndDialog(IDRETRY);
                });
            });
        });
        EXPECT_EQ(dlg.DoModal(), IDRETRY) << showAgain;
        EXPECT_TRUE(aliveHidden) << showAgain;
        EXPECT_EQ(shownAgain, showAgain);
    }
}

TEST(DialogTest, ModelessDialogShowsHidesOnEndAndDestroys)
{
    CLoginDlg dlg(IDD_MODELESS);
    ASSERT_TRUE(dlg.Create(IDD_MODELESS, nullptr));
    EXPECT_EQ(dlg.initCalls, 1);
    EXPECT_TRUE(dlg.IsWindowVisible());
    char cls[16];
    ::GetClassName(dlg.m_hWnd, cls, sizeof cls);
    EXPECT_STREQ(cls, "#32770");
    CString title;
    dlg.GetWindowText(title);
    EXPECT_EQ(title, "登录");
    // For a modeless dialog EndDialog hides the window but leaves it alive; the test still has to
    // call DestroyWindow.
    dlg.EndDialog(IDOK);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_TRUE(::IsWindow(dlg.m_hWnd));
    EXPECT_TRUE(dlg.DestroyWindow());
}

TEST(DialogTest, DialogItemHelpersRoundTrip)
{
    CLoginDlg dlg(IDD_MODELESS);
    ASSERT_TRUE(dlg.Create(IDD_MODELESS, nullptr));
    // ok separates a failed parse from a real zero, as the failing rows also give 0. 4294967295 is
    // the largest 32-bit unsigned value, so one more fails; 2147483648 is one more than the
    // largest signed value. Blanks around a number are accepted, trailing letters are not.
    struct IntCase {
        const char *text;
        BOOL signedValue;
        BOOL ok;
        UINT value;
    } cases[] = {
        {"123", TRUE, TRUE, 123},        {" -45 ", TRUE, TRUE, static_cast<UINT>(-45)},
        {"12a", TRUE, FALSE, 0},         {"", TRUE, FALSE, 0},
        {"-1", FALSE, FALSE, 0},         {"4294967295", FALSE, TRUE, 4294967295u},
        {"4294967296", FALSE, FALSE, 0}, {"2147483648", TRUE, FALSE, 0},
    };
    for (const IntCase &c : cases) {
        dlg.SetDlgItemText(IDC_NAME, c.text);
        // 99 is neither TRUE nor FALSE, so a call that leaves the flag unwritten fails the
        // comparison.
        BOOL ok = 99;
        EXPECT_EQ(dlg.GetDlgItemInt(IDC_NAME, &ok, c.signedValue), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    dlg.SetDlgItemInt(IDC_NAME, static_cast<UINT>(-7));
    char text[16];
    dlg.GetDlgItemText(IDC_NAME, text, sizeof text);
    EXPECT_STREQ(text, "-7");
    dlg.CheckDlgButton(IDC_AGREE, BST_CHECKED);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_AGREE), static_cast<UINT>(BST_CHECKED));
    // An unknown class is a plain child window that keeps its text.
    CWnd *plain = dlg.GetDlgItem(IDC_UNKNOWN);
    ASSERT_NE(plain, nullptr);
    CString s;
    plain->GetWindowText(s);
    EXPECT_EQ(s, "plain");
    EXPECT_EQ(dlg.GetDlgItem(9999), nullptr);
    dlg.DestroyWindow();
}

TEST(DialogTest, SubclassedMemberTakesTheMessagesAndKeepsTheClassBehaviour)
{
    class CMemberWnd : public CWnd {};
    CLoginDlg dlg(IDD_MODELESS);
    ASSERT_TRUE(dlg.Create(IDD_MODELESS, nullptr));
    CMemberWnd member;
    ASSERT_TRUE(member.SubclassDlgItem(IDC_AGREE, &dlg));
    EXPECT_EQ(CWnd::FromHandle(member.m_hWnd), &member);
    // The check box's own procedure still answers through the plain member.
    member.SendMessage(BM_SETCHECK, BST_CHECKED);
    EXPECT_EQ(member.SendMessage(BM_GETCHECK), BST_CHECKED);
    EXPECT_FALSE(member.SubclassDlgItem(IDC_NAME, &dlg)) << "already attached";
    // The handle is saved because the member gives it up in UnsubclassWindow. FromHandle must
    // afterwards yield some other wrapper for the window, not member.
    HWND h = member.m_hWnd;
    member.UnsubclassWindow();
    EXPECT_NE(CWnd::FromHandle(h), nullptr);
    EXPECT_NE(CWnd::FromHandle(h), &member);
    dlg.DestroyWindow();
}
