// The login dialog: the on-screen keyboard's layout and click map, the
// password box that only the dialog reads, a remembered account filling the
// dialog, typing on the keyboard, the name and password rules, the tabs of
// the three modes and clearing an account.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "AccountFilesFixture.h"
#include "DlgLoginEx.h"
#include "FrameFixture.h"
#include "HallConfig.h"
#include "IniHelper.h"
#include "LoginFiles.h"
#include "PasswordEdit.h"
#include "SoftKeyboard.h"
#include "UserDirList.h"
#include "platform/ProgramFolder.h"
#include "platform/ShellTestHooks.h"
#include "platform/TestHooks.h"
#include "win32/Profile.h"
#include "win32/WinUser.h"

namespace {

// ---- the keyboard layout ----------------------------------------------------

// A source whose first number after seed t is `first` and after any other
// seed `second`.
CSoftKeyboard::RandomSource Fixed(unsigned t, int first, int second)
{
    // The lambda copies t, first and second, so the source stays usable after this function
    // returns. The numbers are raw: reducing them to a range is left to Build. When t % 100 is 0
    // the second seed equals the first, so both draws would give `first`; the seeds used here
    // (1001, 7, 99) avoid that.
    return [=](unsigned seed) { return seed == t ? first : second; };
}

std::string Layout(const CSoftKeyboard &k)
{
    // Only the unshifted characters go in, in cell order, so two layouts can be compared as plain
    // strings.
    std::string s;
    for (const auto &key : k.GetKeys())
        s += key.normal;
    return s;
}

// The slice is half open, like the low and high bounds of the keyboard, so neighbouring slices
// join without a gap or a repeat and Standard(0, 47) is the whole set.
std::string Standard(int from, int to)  // keys from .. to - 1
{
    std::string s;
    for (int i = from; i < to; ++i)
        s += CSoftKeyboard::kKeys[i].normal;
    return s;
}

// Checks the range arithmetic and the resulting order together. The keys from low up to, but not
// including, high come first in reverse, followed by those below low and then those from high on.
TEST(SoftKeyboard, TheSeedChoosesWhichKeysMoveToTheFront)
{
    // The expected bounds are low = 10 + first % 27 and high = 37 + second % 10. For example 27 *
    // 3 + 1 = 82 leaves 1 and gives 11, while 10 * 5 + 2 = 52 leaves 2 and gives 39. The pairs 0/0
    // and 26/9 reach both ends of each range.
    const struct {
        int first, second, lo, hi;
    } cases[] = {
        {0, 0, 10, 37}, {26, 9, 36, 46}, {5, 3, 15, 40}, {27 * 3 + 1, 10 * 5 + 2, 11, 39}, {12345, 678, 16, 45},
    };
    for (const auto &c : cases) {
        CSoftKeyboard k;
        // Seed 1001 makes the second seed 1001 + 1 = 1002, which differs from t, so Fixed hands
        // out `first` and then `second`.
        k.Build(1001, Fixed(1001, c.first, c.second));
        EXPECT_EQ(k.GetLow(), c.lo);
        EXPECT_EQ(k.GetHigh(), c.hi);
        // With low 15 and high 40 this is 25 keys; after the reversal standard key 39 sits in the
        // first cell and standard key 15 in the 25th.
        std::string front = Standard(c.lo, c.hi);
        std::reverse(front.begin(), front.end());
        EXPECT_EQ(Layout(k), front + Standard(0, c.lo) + Standard(c.hi, 47)) << c.first << "/" << c.second;
        // Every key exactly once, with its shifted partner.
        std::string sorted = Layout(k);
        // Sorting both strings removes the order, so a lost or doubled key shows up even if the
        // order check above were changed.
        std::sort(sorted.begin(), sorted.end());
        std::string all = Standard(0, 47);
        std::sort(all.begin(), all.end());
        EXPECT_EQ(sorted, all);
    }
    // The second seed is t + t % 100.
    CSoftKeyboard k;
    // The source records its seeds instead of choosing numbers; the % 2 keeps the index inside the
    // array however often Build asks.
    unsigned seen[2] = {0, 0};
    int calls = 0;
    k.Build(1234, [&](unsigned seed) {
        seen[calls++ % 2] = seed;
        return 0;
    });
    EXPECT_EQ(seen[0], 1234u);
    EXPECT_EQ(seen[1], 1234u + 34u);
}

// The real random source is checked for repeatability and limits only, since the exact numbers it
// yields are not fixed here.
TEST(SoftKeyboard, TheSystemSourceGivesOneLayoutPerTime)
{
    CSoftKeyboard a, b;
    a.Build(1700000000u, CSoftKeyboard::SystemRandom());
    b.Build(1700000000u, CSoftKeyboard::SystemRandom());
    EXPECT_EQ(Layout(a), Layout(b));
    // Low can be 10 to 36 and high 37 to 46, so low stays below high and at least one key always
    // moves to the front.
    EXPECT_GE(a.GetLow(), 10);
    EXPECT_LE(a.GetLow(), 36);
    EXPECT_GE(a.GetHigh(), 37);
    EXPECT_LE(a.GetHigh(), 46);
}

// Clicks are tried at cell centres first and then on the exact border pixels, because an error of
// one pixel in the field would not show at the centres.
TEST(SoftKeyboard, ClicksMapToKeysAndTheBottomRow)
{
    CSoftKeyboard k;
    k.Build(7, Fixed(7, 5, 3));  // lo 15, hi 40
    using A = CSoftKeyboard::Action;
    // Cells are 20 wide and 21 high, starting at 27, 220. Column 12 of row 3 gives x = 27 + 220 +
    // 10 = 257 and y = 220 + 42 + 10 = 272, which is key (3 - 1) * 12 + 11 = 35.
    auto centre = [](int column, int row) {  // both from 1
        return std::pair<int, int>{27 + 20 * (column - 1) + 10, 220 + 21 * (row - 1) + 10};
    };
    // The first four rows hold 48 cells for 47 keys. Keys of the bottom row span several columns,
    // so the first and last column of each are probed. Shift changes the character of a key cell
    // but not the action of a bottom-row cell.
    const struct {
        int column, row;
        bool shift;
        A action;
        char ch;
    } cases[] = {
        {1, 1, false, A::Char, k.KeyAt(0).normal},
        {1, 1, true, A::Char, k.KeyAt(0).shifted},
        {12, 3, false, A::Char, k.KeyAt(35).normal},
        {11, 4, false, A::Char, k.KeyAt(46).normal},
        {12, 4, false, A::Login, 0},  // the empty 48th cell
        {1, 5, false, A::Shift, 0},
        {2, 5, true, A::Shift, 0},
        {3, 5, false, A::Space, 0},
        {4, 5, false, A::Space, 0},
        {5, 5, false, A::Space, 0},
        {6, 5, false, A::Delete, 0},
        {7, 5, false, A::Delete, 0},
        {8, 5, false, A::Backspace, 0},
        {10, 5, false, A::Backspace, 0},
        {11, 5, false, A::Login, 0},
        {12, 5, false, A::Login, 0},
    };
    for (const auto &c : cases) {
        const auto [x, y] = centre(c.column, c.row);
        const CSoftKeyboard::Hit hit = k.HitTest(x, y, c.shift);
        EXPECT_EQ(hit.action, c.action) << c.column << "," << c.row;
        // The character is compared for key cells only; for the other actions the table's 0 is
        // just a filler.
        if (c.action == A::Char) {
            EXPECT_EQ(hit.ch, c.ch) << c.column << "," << c.row;
        }
    }
    // The edges of the clickable field.
    EXPECT_EQ(k.HitTest(28, 221, false).action, A::Char);
    // The field ends at 27 + 12 * 20 = 267 and 220 + 5 * 21 = 325. Both border lines are outside
    // on every side, so x runs from 28 to 266 and y from 221 to 324.
    EXPECT_EQ(k.HitTest(266, 324, false).action, A::Login);
    EXPECT_EQ(k.HitTest(27, 221, false).action, A::None);
    EXPECT_EQ(k.HitTest(267, 221, false).action, A::None);
    EXPECT_EQ(k.HitTest(100, 220, false).action, A::None);
    EXPECT_EQ(k.HitTest(100, 325, false).action, A::None);
    // Key rectangles.
    const RECT r = CSoftKeyboard::KeyRect(13);
    EXPECT_EQ(r.left, 47);
    EXPECT_EQ(r.top, 241);
    EXPECT_EQ(r.right, 67);
    EXPECT_EQ(r.bottom, 262);
}

// ---- the dialog -------------------------------------------------------------------

// Tests run as parallel processes sharing the program folder: one settings
// file per process.
const std::string kIniNameText = "DlgLoginTest-" + std::to_string(::getpid()) + ".ini";
// Points into the constant above, which is defined first in the same file and so is built before
// this pointer is taken.
const char *const kIniName = kIniNameText.c_str();

// Gives each test a private working folder, its own settings file and configuration, and an
// account list read from that folder. Tests drive the dialog through RunLogin and afterwards look
// at its result, the disk and the recorded message boxes.
class DlgLoginTest : public AccountFilesTest {
protected:
    // The base class must run first, because it prepares m_cwd, where the skin link and the user
    // folder go.
    void SetUp() override
    {
        AccountFilesTest::SetUp();
        // The skin of the program folder, seen from the private folder.
        const std::string program = platform::ProgramFolder();
        ASSERT_EQ(::symlink((program + "/Hall1").c_str(), (m_cwd + "/Hall1").c_str()), 0);
        ASSERT_TRUE(MakeFolder("user"));
        // The settings file goes to the program folder, not the private one, which is why its name
        // carries the process id. Without the variable the current folder is used.
        const char *dir = std::getenv("HALL_PROGRAM_DIR");
        m_ini = std::string(dir ? dir : ".") + "/" + kIniName;
        // The last test builds its expected addresses from these values: URL_REG and URL_FAQ end
        // up in the p field of the urlGameClient pattern.
        frame_fixture::WriteText(m_ini, "[GeneralInfo]\r\nDefaultSort=7\r\nDefaultFace=1\r\n"
                                        "urlGameClient=http://site.example/p?s=%d&p=%d&u=%d&k=%s\r\n"
                                        "URL_FAQ=2\r\nURL_REG=7\r\n");
        // The global is kept for TearDown, and the settings file has to be on disk before the
        // configuration is built from it.
        m_oldConfig = g_pHallConfig;
        m_config = new HallConfig(kIniName);
        g_pHallConfig = m_config;
        m_accounts.Reload();
    }
    // The global is put back before the configuration is deleted, so it does not point to a dead
    // object. The base class goes last, undoing in reverse what SetUp did.
    void TearDown() override
    {
        g_pHallConfig = m_oldConfig;
        delete m_config;
        std::remove(m_ini.c_str());
        AccountFilesTest::TearDown();
    }

    // Makes a remembered account in two halves, the entry in the list and the saved password file.
    // Call it before opening the dialog that should be filled from it.
    void Remember(const char *name, const char *password)
    {
        ASSERT_TRUE(m_accounts.Add(name));
        ASSERT_TRUE(LoginFiles::SaveUserFile(name, password));
    }

    // Runs the dialog to its end and returns its modal result. The script is only armed here and
    // runs once DoModal has a window, while this call is still blocked, so it may use the caller's
    // locals by reference.
    INT_PTR RunLogin(CDlgLoginEx &dlg, const std::function<void(HWND)> &script)
    {
        platform::test::RunInNextModal([&](HWND h) {
            script(h);
            // A script that leaves the dialog open would otherwise block DoModal for good. The
            // close is posted, not sent, so it is handled after the script has returned; a dialog
            // closed this way yields IDCANCEL.
            if (::IsWindow(h))
                ::PostMessage(h, WM_CLOSE, 0, 0);
        });
        return dlg.DoModal();
    }

    static std::string Text(HWND h)
    {
        // Text beyond 127 bytes is cut, which is ample for the names used here. An empty result
        // can also mean that the control refused to answer, and the password tests rely on that.
        char text[128] = {};
        ::GetWindowText(h, text, sizeof text);
        return text;
    }

    // Handed to the dialogs by pointer, so tests can check afterwards which accounts a login added
    // or removed.
    UserDirList m_accounts;
    std::string m_ini;
    HallConfig *m_oldConfig = nullptr;
    // Owned by the fixture and also reachable through g_pHallConfig while a test runs.
    HallConfig *m_config = nullptr;
};

// Two accounts are stored so that filling in the right one is a real choice. The password is then
// proved through the login result, since the box itself does not reveal it.
TEST_F(DlgLoginTest, ARememberedAccountFillsTheDialogAndOkReturnsIt)
{
    Remember("alice", "pw-alice");
    Remember("玩家二", "pw-two");
    CDlgLoginEx dlg("alice", 1, &m_accounts, nullptr);
    // Starts as "x" so that the empty text expected later must come from the read and not from the
    // initial value.
    std::string name, outsideRead = "x";
    bool remember = false;
    RECT client{};
    const INT_PTR result = RunLogin(dlg, [&](HWND h) {
        name = Text(::GetDlgItem(h, CDlgLoginEx::IDC_USER));
        remember = ::SendMessage(::GetDlgItem(h, CDlgLoginEx::IDC_REMEMBER), BM_GETCHECK, 0, 0) == BST_CHECKED;
        // Nobody but the dialog reads the password, not even first.
        outsideRead = Text(::GetDlgItem(h, CDlgLoginEx::IDC_PASSWORD));
        ::GetClientRect(h, &client);
        // Lets pending paints and timers run before the picture is taken.
        platform::test::PumpFor(150);
        ::UpdateWindow(h);
        platform::test::PumpFor(30);
        EXPECT_TRUE(platform::test::GrabWindow(h, frame_fixture::ScreenshotPath("ClassicDlgLogin").c_str()));
        ::SendMessage(h, WM_BTN_NOTIFY, CDlgLoginEx::BTN_LOGIN, ZBTN_CLICK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(name, "alice");
    EXPECT_TRUE(remember);
    EXPECT_EQ(outsideRead, "");
    EXPECT_EQ(client.right, 292);
    EXPECT_EQ(client.bottom, 202);
    UserData out;
    EXPECT_TRUE(dlg.GetLoginData(out));
    EXPECT_EQ(std::string(out.name), "alice");
    EXPECT_EQ(std::string(out.password), "pw-alice");
    EXPECT_EQ(out.type, 1);
    EXPECT_EQ(out.id, 0u);
    EXPECT_EQ(dlg.GetMode(), CDlgLoginEx::LOGIN_MODE_NORMAL);
    EXPECT_FALSE(CPasswordEdit::IsReadAllowed());
}

// Tries reading from outside before and after the dialog's own exchange, so a permission left open
// by UpdateData would be noticed.
TEST_F(DlgLoginTest, ThePasswordBoxAnswersOnlyTheDialogsOwnExchange)
{
    CDlgLoginEx dlg("", 1, &m_accounts, nullptr);
    EXPECT_FALSE(CPasswordEdit::IsReadAllowed());
    std::string first, afterExchange;
    CString exchanged;
    RunLogin(dlg, [&](HWND h) {
        HWND box = ::GetDlgItem(h, CDlgLoginEx::IDC_PASSWORD);
        ::SetWindowText(box, "secret");
        first = Text(box);
        // EM_GETLINE takes the buffer size from the buffer's first WORD, so it must be stored
        // before the message is sent. The expected 0 is then a refusal and not a missing size.
        char line[32] = {};
        *reinterpret_cast<WORD *>(line) = sizeof line;
        EXPECT_EQ(::SendMessage(box, EM_GETLINE, 0, reinterpret_cast<LPARAM>(line)), 0);
        // UpdateData(TRUE) copies the controls into the dialog's members; this is the one read
        // that has to get the real text.
        dlg.UpdateData(TRUE);
        exchanged = dlg.m_strPassword;
        afterExchange = Text(box);
    });
    EXPECT_EQ(first, "");
    EXPECT_EQ(std::string(exchanged), "secret");
    EXPECT_EQ(afterExchange, "");
}

// Follows a whole login by mouse: the password box gains focus and the keyboard opens, keys are
// clicked, focus loss folds it away, and a second opening reaches its login key.
TEST_F(DlgLoginTest, TypingOnTheKeyboardFillsThePasswordAndItsLoginKeyLogsIn)
{
    CDlgLoginEx dlg("", 1, &m_accounts, nullptr);
    // The layout is fixed before the dialog opens, so the same cells are clicked on each run.
    dlg.BuildKeyboard(99, Fixed(99, 5, 3));
    bool shown = false;
    int height = 0, hiddenHeight = 0;
    std::string typed;
    const INT_PTR result = RunLogin(dlg, [&](HWND h) {
        ::SetWindowText(::GetDlgItem(h, CDlgLoginEx::IDC_USER), "bob");
        // Focus changes are sent as notifications from the box, so the test does not depend on
        // which window really has the focus.
        HWND box = ::GetDlgItem(h, CDlgLoginEx::IDC_PASSWORD);
        ::SendMessage(h, WM_COMMAND, MAKEWPARAM(CDlgLoginEx::IDC_PASSWORD, EN_SETFOCUS), reinterpret_cast<LPARAM>(box));
        shown = dlg.IsKeyboardShown();
        RECT r{};
        ::GetWindowRect(h, &r);
        height = r.bottom - r.top;
        // Looks up the cell by its unshifted character and clicks 5 pixels inside its corner.
        // Whether the small or the shifted character is typed depends on the shift state at that
        // moment.
        auto click = [&](char normal) {
            const auto &keys = dlg.GetKeyboard().GetKeys();
            for (int i = 0; i < static_cast<int>(keys.size()); ++i)
                if (keys[static_cast<std::size_t>(i)].normal == normal) {
                    const RECT k = CSoftKeyboard::KeyRect(i);
                    platform::test::ClickAt(h, k.left + 5, k.top + 5);
                }
        };
        for (char c : std::string("ab1"))
            click(c);
        platform::test::ClickAt(h, 27 + 5, 220 + 21 * 4 + 5);           // shift
        click('c');                                                     // 'C'
        // Column 9 of the bottom row, x = 27 + 160 + 5 = 192. It takes back the 'C', so "ab1C"
        // becomes "ab1" before the next key adds 'Z'.
        platform::test::ClickAt(h, 27 + 20 * 8 + 5, 220 + 21 * 4 + 5);  // backspace
        click('z');
        platform::test::PumpFor(150);
        EXPECT_TRUE(platform::test::GrabWindow(h, frame_fixture::ScreenshotPath("ClassicDlgLoginKeyboard").c_str()));
        dlg.UpdateData(TRUE);
        typed = std::string(dlg.m_strPassword);
        ::SendMessage(h, WM_COMMAND, MAKEWPARAM(CDlgLoginEx::IDC_PASSWORD, EN_KILLFOCUS),
                      reinterpret_cast<LPARAM>(box));
        ::GetWindowRect(h, &r);
        // Measured after the focus loss: the window shrinks from 348 to 202, the height without
        // the keyboard.
        hiddenHeight = r.bottom - r.top;
        ::SendMessage(h, WM_COMMAND, MAKEWPARAM(CDlgLoginEx::IDC_PASSWORD, EN_SETFOCUS), reinterpret_cast<LPARAM>(box));
        // The keyboard has to be open again for this click, hence the second focus notification
        // just before it.
        platform::test::ClickAt(h, 27 + 20 * 11 + 5, 220 + 21 * 4 + 5);  // login
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(height, 348);
    EXPECT_EQ(hiddenHeight, 202);
    EXPECT_EQ(typed, "ab1Z");  // shift stays on until clicked again
    EXPECT_EQ(result, IDOK);
    UserData out;
    dlg.GetLoginData(out);
    EXPECT_EQ(std::string(out.name), "bob");
    EXPECT_EQ(std::string(out.password), "ab1Z");
    // A login makes the account's folder even without remembering; only the password file depends
    // on the check box.
    EXPECT_TRUE(IsFolder("user/bob"));
    EXPECT_FALSE(OnDisk("user/bob/user.dat"));  // remember was off
}

// Each limit is tried at its last accepted length and one beyond. A GBK Chinese character takes
// two bytes, so 16 of them fill the same 32 as 32 letters, and 8 fill 16.
TEST_F(DlgLoginTest, NamesAndPasswordsAreChecked)
{
    std::string chinese16, chinese17, pw8, pw9;
    for (int i = 0; i < 16; ++i)
        chinese16 += "汉";
    chinese17 = chinese16 + "汉";
    for (int i = 0; i < 8; ++i)
        pw8 += "密";
    pw9 = pw8 + "密";
    const char *nameMessage = "请输入用户名，且不大于32英文数字或者16个汉字。";
    const char *passwordMessage = "请输入密码，且不大于16英文数字或者8个汉字。";
    const char *spaceMessage = "请正确输入密码，密码中不得有空格。";
    // The one password with a space that the rules let through; it is asked from the dialog class
    // because the settings can replace it.
    const std::string space = std::string(CDlgLoginEx::SpacePassword());
    const struct {
        std::string name, password;
        const char *message;  // null: accepted
    } cases[] = {
        {"", "pw", nameMessage},
        {std::string(33, 'n'), "pw", nameMessage},
        {chinese17, "pw", nameMessage},
        {chinese16, "pw", nullptr},
        {std::string(32, 'n'), "pw", nullptr},
        {"carol", "", passwordMessage},
        {"carol", std::string(17, 'p'), passwordMessage},
        {"carol", pw9, passwordMessage},
        {"carol", pw8, nullptr},
        {"carol", "ab cd", spaceMessage},
        {"carol", " abc", spaceMessage},
        {"carol", space, nullptr},
    };
    EXPECT_EQ(space.size(), 11u);
    EXPECT_EQ(space[0], ' ');
    for (const auto &c : cases) {
        // Message boxes are recorded across dialogs, so the record is emptied for each case; the
        // later count of one then belongs to this login alone.
        platform::test::ClearShown();
        CDlgLoginEx dlg("", 1, &m_accounts, nullptr);
        bool open = false;
        const INT_PTR result = RunLogin(dlg, [&](HWND h) {
            ::SetWindowText(::GetDlgItem(h, CDlgLoginEx::IDC_USER), c.name.c_str());
            ::SetWindowText(::GetDlgItem(h, CDlgLoginEx::IDC_PASSWORD), c.password.c_str());
            ::SendMessage(h, WM_BTN_NOTIFY, CDlgLoginEx::BTN_LOGIN, ZBTN_CLICK);
            // Must be read inside the script, before RunLogin posts its WM_CLOSE and ends a
            // refused dialog.
            open = ::IsWindow(h) && !dlg.IsExiting();
        });
        const auto shown = platform::test::ShownMessageBoxes();
        // A refused login shows exactly one message and stays open, so its IDCANCEL comes from the
        // close sent by RunLogin.
        if (c.message) {
            EXPECT_TRUE(open) << c.name << "/" << c.password;
            ASSERT_EQ(shown.size(), 1u) << c.name << "/" << c.password;
            EXPECT_EQ(shown[0].text, c.message);
            EXPECT_EQ(result, IDCANCEL);
        } else {
            EXPECT_TRUE(shown.empty()) << c.name << "/" << c.password;
            EXPECT_EQ(result, IDOK) << c.name << "/" << c.password;
            UserData out;
            dlg.GetLoginData(out);
            EXPECT_EQ(std::string(out.password), c.password);
        }
    }
}

// The names are a path that climbs out of the user folder, Windows device names with and without
// an extension, and leading or trailing spaces and dots. Login itself goes on with the name
// unchanged; only storing is given up, with one message.
TEST_F(DlgLoginTest, AHostileNameLogsInWithoutAFolderAndTellsWhyNothingIsRemembered)
{
    // A snapshot of the private folder, so any file or folder made by one of the names is caught
    // at the end.
    const std::string before = Tree();
    for (const char *hostile : {"../evil", "con", "com1.txt", " bob", "bob ", "bob."}) {
        platform::test::ClearShown();
        CDlgLoginEx dlg("", 1, &m_accounts, nullptr);
        const INT_PTR result = RunLogin(dlg, [&](HWND h) {
            ::SetWindowText(::GetDlgItem(h, CDlgLoginEx::IDC_USER), hostile);
            ::SetWindowText(::GetDlgItem(h, CDlgLoginEx::IDC_PASSWORD), "pw");
            ::SendMessage(::GetDlgItem(h, CDlgLoginEx::IDC_REMEMBER), BM_SETCHECK, BST_CHECKED, 0);
            ::SendMessage(h, WM_BTN_NOTIFY, CDlgLoginEx::BTN_LOGIN, ZBTN_CLICK);
        });
        EXPECT_EQ(result, IDOK) << hostile;
        UserData out;
        dlg.GetLoginData(out);
        EXPECT_EQ(std::string(out.name), hostile);
        EXPECT_EQ(m_accounts.GetCount(), 0) << hostile;
        const auto shown = platform::test::ShownMessageBoxes();
        ASSERT_EQ(shown.size(), 1u) << hostile;
        EXPECT_NE(shown[0].text.find("保存密码"), std::string::npos);
    }
    // From the user folder, "../evil" would land beside it, directly in the private folder.
    EXPECT_FALSE(OnDisk("evil"));
    EXPECT_EQ(Tree(), before);
}

// Each case rewrites the settings file under the configuration made in SetUp, so the cases hold
// only if the setting is read again after the rewrite.
TEST_F(DlgLoginTest, OnlyAnElevenByteSettingBeginningWithASpaceIsTheExemptPassword)
{
    const char *spaceMessage = "请正确输入密码，密码中不得有空格。";
    const std::string base = "[GeneralInfo]\r\nDefaultSort=7\r\nDefaultFace=1\r\n";
    const struct {
        const char *login;  // the [Login] section of the settings
        const char *password;
        bool accepted;
    } cases[] = {
        {"", " qvloginpwd", true},  // no setting: the built-in text
        {"[Login]\r\nSpacePassword=\" qvloginpwd\"\r\n", " qvloginpwd", true},
        {"[Login]\r\nSpacePassword=\" partner-ab\"\r\n", " partner-ab", true},  // a site's own text
        {"[Login]\r\nSpacePassword=\" partner-ab\"\r\n", " qvloginpwd", false},
        // Written without quotes the space is trimmed away: not a text the
        // rule allows, so the built-in one stays exempt.
        {"[Login]\r\nSpacePassword= qvloginpwd\r\n", " qvloginpwd", true},
        {"[Login]\r\nSpacePassword= qvloginpwd\r\n", "qvloginpwd", true},        // no space: no rule applies
        {"[Login]\r\nSpacePassword=\"a b\"\r\n", "a b", false},                  // not 11 bytes
        {"[Login]\r\nSpacePassword=\"qvlogin pwd\"\r\n", "qvlogin pwd", false},  // 11 bytes, no leading space
    };
    for (const auto &c : cases) {
        // Names both the settings and the password, since several cases share one of the two.
        const std::string label = std::string(c.login) + " / '" + c.password + "'";
        frame_fixture::WriteText(m_ini, base + c.login);
        platform::test::ClearShown();
        CDlgLoginEx dlg("", 1, &m_accounts, nullptr);
        const INT_PTR result = RunLogin(dlg, [&](HWND h) {
            ::SetWindowText(::GetDlgItem(h, CDlgLoginEx::IDC_USER), "carol");
            ::SetWindowText(::GetDlgItem(h, CDlgLoginEx::IDC_PASSWORD), c.password);
            ::SendMessage(h, WM_BTN_NOTIFY, CDlgLoginEx::BTN_LOGIN, ZBTN_CLICK);
        });
        const auto shown = platform::test::ShownMessageBoxes();
        if (c.accepted) {
            EXPECT_EQ(result, IDOK) << label;
            EXPECT_TRUE(shown.empty()) << label;
            UserData out;
            dlg.GetLoginData(out);
            EXPECT_EQ(std::string(out.password), c.password) << label;
        } else {
            EXPECT_EQ(result, IDCANCEL) << label;
            ASSERT_EQ(shown.size(), 1u) << label;
            EXPECT_EQ(shown[0].text, spaceMessage) << label;
        }
    }

    // The installed settings hold the built-in text, quoted, and it is exempt.
    char installed[64] = {};
    // This part reads the real settings file of the host folder, first raw and then through the
    // dialog class, to show that the quotes keep the leading space in both ways.
    const std::string shipped = std::string(IniHelper::GetHostFolder()) + "ResList.ini";
    EXPECT_EQ(::GetPrivateProfileString("Login", "SpacePassword", "", installed, sizeof installed, shipped.c_str()),
              11u);
    EXPECT_STREQ(installed, " qvloginpwd");
    HallConfig shippedConfig("ResList.ini");
    // The global points to a local object here, so it must go back to m_config before that object
    // is destroyed; TearDown deletes only m_config.
    g_pHallConfig = &shippedConfig;
    EXPECT_EQ(std::string(CDlgLoginEx::SpacePassword()), " qvloginpwd");
    g_pHallConfig = m_config;
}

// Checks both sides of the saved file: loading returns the original password, while the raw bytes
// on disk do not contain it as plain text.
TEST_F(DlgLoginTest, RememberSavesThePasswordProtected)
{
    CDlgLoginEx dlg("", 1, &m_accounts, nullptr);
    RunLogin(dlg, [&](HWND h) {
        ::SetWindowText(::GetDlgItem(h, CDlgLoginEx::IDC_USER), "dave");
        ::SetWindowText(::GetDlgItem(h, CDlgLoginEx::IDC_PASSWORD), "pw-dave");
        ::SendMessage(::GetDlgItem(h, CDlgLoginEx::IDC_REMEMBER), BM_SETCHECK, BST_CHECKED, 0);
        ::SendMessage(h, WM_BTN_NOTIFY, CDlgLoginEx::BTN_LOGIN, ZBTN_CLICK);
    });
    CString password, name;
    EXPECT_EQ(LoginFiles::LoadUserFile("dave", password, name), LoginFiles::UserFileState::Loaded);
    EXPECT_EQ(std::string(password), "pw-dave");
    EXPECT_EQ(Get("user/dave/user.dat").find("pw-dave"), std::string::npos);
}

// Normal and QV mode end on tab 1 whatever tab was asked for, such as 2 or 5. KD mode opens on tab
// 2, where the name and password boxes are hidden.
TEST_F(DlgLoginTest, TabsFollowTheMode)
{
    const struct {
        int mode, initialTab, tab;
        bool controls;
    } cases[] = {
        {CDlgLoginEx::LOGIN_MODE_NORMAL, 2, 1, true}, {CDlgLoginEx::LOGIN_MODE_NORMAL, 1, 1, true},
        {CDlgLoginEx::LOGIN_MODE_KD, 2, 2, false},    {CDlgLoginEx::LOGIN_MODE_QV, 1, 1, true},
        {CDlgLoginEx::LOGIN_MODE_QV, 5, 1, true},
    };
    for (const auto &c : cases) {
        CDlgLoginEx dlg("", c.initialTab, &m_accounts, nullptr);
        dlg.SetMode(c.mode);
        int tab = 0;
        bool visible = false;
        const INT_PTR result = RunLogin(dlg, [&](HWND h) {
            tab = dlg.GetTab();
            visible = ::IsWindowVisible(::GetDlgItem(h, CDlgLoginEx::IDC_USER)) &&
                      ::IsWindowVisible(::GetDlgItem(h, CDlgLoginEx::IDC_PASSWORD));
            // On tab 2 a login succeeds with nothing typed, so the name and password rules do not
            // apply there. The other cases just let RunLogin close the dialog.
            if (c.tab == 2)
                ::SendMessage(h, WM_BTN_NOTIFY, CDlgLoginEx::BTN_LOGIN, ZBTN_CLICK);
        });
        EXPECT_EQ(tab, c.tab) << c.mode << "/" << c.initialTab;
        EXPECT_EQ(visible, c.controls) << c.mode << "/" << c.initialTab;
        if (c.tab == 2) {
            EXPECT_EQ(result, IDOK);
            UserData out;
            dlg.GetLoginData(out);
            EXPECT_EQ(out.type, 2);
        }
    }
}

// One click must empty the name, the password and the check mark, and also remove the account from
// the list and its folder from the disk.
TEST_F(DlgLoginTest, ClearingTheLastAccountEmptiesTheDialog)
{
    Remember("erin", "pw-erin");
    CDlgLoginEx dlg("erin", 1, &m_accounts, nullptr);
    // These three start with the opposite of what is expected, so the test cannot pass if the
    // script never runs.
    std::string name = "x";
    bool remember = true;
    CString password = "x";
    RunLogin(dlg, [&](HWND h) {
        platform::test::ClickAt(h, 190, 78);  // the clear link
        name = Text(::GetDlgItem(h, CDlgLoginEx::IDC_USER));
        remember = ::SendMessage(::GetDlgItem(h, CDlgLoginEx::IDC_REMEMBER), BM_GETCHECK, 0, 0) == BST_CHECKED;
        dlg.UpdateData(TRUE);
        password = dlg.m_strPassword;
    });
    EXPECT_EQ(name, "");
    EXPECT_FALSE(remember);
    EXPECT_TRUE(password.IsEmpty());
    EXPECT_FALSE(OnDisk("user/erin"));
    EXPECT_EQ(m_accounts.GetCount(), 0);
}

// Both keys are tried on one dialog: it must survive Escape in a state where Enter can still
// complete a login.
TEST_F(DlgLoginTest, EnterLogsInAndEscapeDoesNothing)
{
    CDlgLoginEx dlg("", 1, &m_accounts, nullptr);
    bool openAfterEscape = false;
    const INT_PTR result = RunLogin(dlg, [&](HWND h) {
        platform::test::PressKey(h, VK_ESCAPE);
        // The key has to be handled before the state is read; without pumping, the dialog would
        // look open simply because nothing had happened yet.
        platform::test::PumpFor(20);
        openAfterEscape = ::IsWindow(h) && !dlg.IsExiting();
        ::SetWindowText(::GetDlgItem(h, CDlgLoginEx::IDC_USER), "frank");
        ::SetWindowText(::GetDlgItem(h, CDlgLoginEx::IDC_PASSWORD), "pw");
        platform::test::PressKey(h, VK_RETURN);
        platform::test::PumpFor(20);
    });
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(result, IDOK);
}

TEST_F(DlgLoginTest, TheRegistrationButtonAndTheHelpLinkOpenTheSitesPages)
{
    std::vector<std::string> opened;
    // Stands in for the shell: it keeps the last argument, which is the address, and reports
    // success so that nothing is really opened.
    platform::test::SetShellRecorder([&](const std::vector<std::string> &argv, const std::string &) {
        opened.push_back(argv.empty() ? std::string() : argv.back());
        return true;
    });
    CDlgLoginEx dlg("", 1, &m_accounts, nullptr);
    RunLogin(dlg, [&](HWND h) {
        ::SendMessage(h, WM_BTN_NOTIFY, CDlgLoginEx::BTN_REG, ZBTN_CLICK);
        platform::test::ClickAt(h, 96, 172);  // the help link
    });
    // The recorder refers to the local vector, so it is removed before the checks, one of which
    // can leave the test early.
    platform::test::SetShellRecorder(nullptr);
    ASSERT_EQ(opened.size(), 2u);
    // The button fills p from URL_REG (7) and the link from URL_FAQ (2). Nobody has logged in, so
    // u is 0 and k is empty.
    EXPECT_EQ(opened[0], "http://site.example/p?s=7&p=7&u=0&k=");
    EXPECT_EQ(opened[1], "http://site.example/p?s=7&p=2&u=0&k=");
}

}  // namespace
