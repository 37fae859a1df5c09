// The main hall window: what initialisation shows, the layout rectangles and
// the redraw area, the tabs, the mouse, closing and the release.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "DlgGame.h"
#include "DlgMain.h"
#include "DlgMainTestAccess.h"
#include "RunningGameDialog.h"
#include "DlgPrivateChatEx.h"
#include "GameCreator.h"
#include "WndGame.h"
#include "ZFace.h"
#include "ZFaceSpr.h"
#include "FrameFixture.h"
#include "HallConfig.h"
#include "Linkhaven25/GameServerData.h"
#include "Linkhaven25/MainServerClient.h"
#include "Ostrel/ZGraph.h"
#include "Ostrel/ZWordParser.h"
#include "mfc/WinApp.h"
#include "platform/HotKeyTestHooks.h"
#include "platform/MenuTestHooks.h"
#include "platform/ModuleExports.h"
#include "platform/TestHooks.h"
#include "platform/TrayTestHooks.h"
#include "win32/HotKey.h"
#include "win32/Icon.h"
#include "win32/Rect.h"
#include "win32/WinUser.h"

namespace {

using Access = DlgMainTestAccess;
using frame_fixture::InProgramFolder;

// Dialog id that the last test answers in advance and then looks for among the dialogs shown. The
// skin menu uses the same number as a command id; the two are compared in different lists and do
// not meet.
constexpr UINT kSiteDialog = 19291;

// The main window with the shell's state machine and the system's move and
// sizing taken out: the states it posts and the presses it hands to the
// system are recorded instead.
class TestMain : public CDlgMain {
public:
    // Filled by the three handlers below in order of arrival, so front() is the first message of
    // its kind since the window was made. The mouse test clears hits between presses; the other
    // two lists only grow.
    std::vector<std::pair<WPARAM, LPARAM>> states;
    std::vector<std::pair<WPARAM, LPARAM>> hits;
    std::vector<UINT_PTR> timers;

protected:
    // Returns without calling CDlgMain, so a posted state is noted but goes no further: no site
    // dialog opens while a fixture test pumps messages.
    LRESULT OnState(WPARAM state, LPARAM value)
    {
        states.emplace_back(state, value);
        return 0;
    }
    // Swallowing the message matters: passed on to the system, a caption or edge press would start
    // its own move or size loop, which would hold the test until the button is released.
    LRESULT OnNcDown(WPARAM hit, LPARAM point)
    {
        hits.emplace_back(hit, point);
        return 0;
    }
    // Unlike the two handlers above, this one passes the call on, so the window's own timer work
    // still runs under test.
    afx_msg void OnTimer(UINT_PTR id)
    {
        timers.push_back(id);
        CDlgMain::OnTimer(id);
    }
    DECLARE_MESSAGE_MAP()
};

// The derived map is searched before the CDlgMain map it names, which is how these handlers take
// the messages first. A message without an entry here falls through to CDlgMain.
BEGIN_MESSAGE_MAP(TestMain, CDlgMain)
    ON_MESSAGE(WM_MAIN_STATE, OnState)
    ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcDown)
    ON_WM_TIMER()
END_MESSAGE_MAP()

bool Same(const RECT &a, const RECT &b)
{
    // Exact comparison of the four edges, without normalising. Two empty rectangles at different
    // places count as different, which is why the layout tests use SizedToNothing for hidden
    // children.
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Used only for the text of a failed expectation, so that it shows the actual rectangle beside the
// expected one.
std::string Show(const RECT &r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

// What GetGameListRect is expected to return while the left panel is hidden.
constexpr RECT kEmpty{0, 0, 0, 0};

// A child window's rectangle in its parent's client coordinates.
RECT ChildRect(const CWnd &child, const CWnd &parent)
{
    // The window rectangle comes in screen coordinates; converting it by the parent makes it
    // comparable with the layout rectangles, wherever the parent stands on the screen.
    RECT r{0, 0, 0, 0};
    child.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return r;
}

// A destroyed or never-placed child: nothing to show.
bool SizedToNothing(const CWnd &child, const CWnd &parent)
{
    // Only the extent is tested, not the position, so a child moved to zero width or zero height
    // passes wherever it was put. It says nothing about the visible style.
    const RECT r = ChildRect(child, parent);
    return r.right <= r.left || r.bottom <= r.top;
}

RECT Client(const CWnd &wnd)
{
    // Client coordinates start at (0, 0), so right and bottom are the width and height.
    RECT r{0, 0, 0, 0};
    wnd.GetClientRect(&r);
    return r;
}

bool HasHotKey(HWND hWnd, UINT vk)
{
    // Window, id and key must match exactly, but of the modifiers only the Alt bit is tested; a
    // registration with further modifiers would also be found.
    for (const auto &key : platform::test::HotKeys())
        if (key.hwnd == hWnd && key.id == CDlgMain::HOTKEY_BOSS && (key.modifiers & MOD_ALT) && key.vk == vk)
            return true;
    return false;
}

// The result points into the list passed in. Keep that list in a variable when the entry is read
// afterwards; a temporary list will do only for a comparison with nullptr in the same expression.
const platform::test::TrayIconState *FindTray(const std::vector<platform::test::TrayIconState> &icons, HWND hWnd)
{
    for (const auto &icon : icons)
        if (icon.hwnd == hWnd && icon.id == CDlgMain::TRAY_ID)
            return &icon;
    return nullptr;
}

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The records of boxes and pop-ups are kept outside the fixture, so they are emptied here;
        // otherwise the exact counts in the closing and tray tests would include those of earlier
        // tests.
        platform::test::ClearShown();
        platform::test::ClearShownPopups();
        // ASSERT leaves SetUp at once on failure and the test body is then not run, so the tests
        // may use hWnd without checking it.
        ASSERT_TRUE(dlg.Create(CDlgMain::IDD, nullptr));
        hWnd = dlg.m_hWnd;
        // The host shows the window when it runs it.
        dlg.ShowWindow(SW_SHOW);
        // Gives messages posted during creation a chance to be handled before the test body
        // starts.
        platform::test::PumpFor(20);
    }
    void TearDown() override
    {
        // Covers both endings: a test that left the window alive has it destroyed here, one whose
        // window is already gone has no handle left to destroy.
        if (dlg.GetSafeHwnd())
            dlg.DestroyWindow();
    }

    // Gives the window a size (the restore rectangle once not maximised).
    void Resize(int w, int h)
    {
        // Always placed at (0, 0), so client and screen coordinates stay the same numbers for the
        // mouse tests.
        dlg.MoveWindow(0, 0, w, h);
        platform::test::PumpFor(10);
    }
    void Restore()
    {
        // MaxDlg is called only while maximised, where it brings the window back to its first
        // rectangle. The check makes Restore harmless when the window is already at its normal
        // size.
        if (dlg.GetMaxDlg().IsMax())
            dlg.GetMaxDlg().MaxDlg(hWnd);
        platform::test::PumpFor(10);
    }
    // The global configuration pointer serves as the sign that the release has run. It belongs to
    // the process, so this is only meaningful with one main window alive at a time.
    bool Released() const { return g_pHallConfig == nullptr; }

    // Declared before dlg, so it is constructed first and destroyed last: the program folder stays
    // in place for the whole life of the window, its destructor included.
    InProgramFolder here;  // the program folder's files, before the window reads them
    TestMain dlg;
    HWND hWnd = nullptr;
};

// ---- initialisation -----------------------------------------------------------------

TEST_F(MainWindow, StartsMaximisedFromItsFirstRectangleWithTitleIconAndFrame)
{
    char title[128] = {};
    ::GetWindowText(hWnd, title, sizeof title);
    // The title and many later expectations are read through this pointer, so a null has to end
    // the test here.
    ASSERT_NE(g_pHallConfig, nullptr);
    EXPECT_STREQ(title, g_pHallConfig->HALLDLG_NAME);

    // Placed at (0, 0, 800, 574) first, then maximised to the work area.
    EXPECT_TRUE(dlg.GetMaxDlg().IsMax());
    // GetWndRect is the rectangle kept for restoring, not the present one, which is compared with
    // the work area below.
    EXPECT_TRUE(Same(dlg.GetMaxDlg().GetWndRect(), RECT{0, 0, 800, 574})) << Show(dlg.GetMaxDlg().GetWndRect());
    RECT window{};
    ::GetWindowRect(hWnd, &window);
    EXPECT_TRUE(Same(window, dlg.GetMaxDlg().GetWorkArea())) << Show(window);
    Restore();
    // The client area is expected to be as large as the whole 800 x 574 window, so no system frame
    // takes a share. The layout tests rely on this when they pass window sizes as client sizes.
    const RECT restored = Client(dlg);
    EXPECT_EQ(restored.right - restored.left, 800);
    EXPECT_EQ(restored.bottom - restored.top, 574);

    // "hall.ico" of the program folder as big and small icon; the library's
    // own icon stands ready where the file is missing.
    EXPECT_NE(dlg.GetIcon(TRUE), nullptr);
    // One icon handle serves both sizes; the tray test compares against the small one.
    EXPECT_EQ(dlg.GetIcon(TRUE), dlg.GetIcon(FALSE));
    EXPECT_NE(::LoadIcon(platform::ModuleFromAddress(reinterpret_cast<const void *>(&CreateDlgMain)),
                         MAKEINTRESOURCE(CDlgMain::IDI_MAIN)),
              nullptr);

    // The skin's frame, its close button against the right edge.
    DlgBack *frame = dlg.GetDlgBack();
    // ASSERT instead of EXPECT, because the lines below call through these pointers.
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetWndBack(), nullptr);
    ASSERT_TRUE(frame->GetCloseBtn().IsLoaded());
    int closeXoff = 0;
    // The offset is looked up in the skin's table, the row by its name in column 0 and the value
    // from column 1, so the expected place follows the installed skin instead of a fixed number.
    ASSERT_EQ(ZWordParser::Parse(frame->GetTable().GetData(1, frame->GetTable().Find_Y(0, "btnClose_Xoff")), closeXoff),
              ZWordParser::kindNumber);
    EXPECT_EQ(frame->GetCloseBtn().GetRect().left, 800 - closeXoff);
    EXPECT_EQ(frame->GetData()->GetWidth(), 800);

    // The wait box exists, hidden.
    ASSERT_NE(dlg.GetDlgInfo()->GetSafeHwnd(), nullptr);
    EXPECT_FALSE(::IsWindowVisible(dlg.GetDlgInfo()->GetSafeHwnd()));
    EXPECT_TRUE(platform::test::AssertionFailures().empty());
}

TEST_F(MainWindow, ButtonsStandAtTheirPlacesWithTheirGaps)
{
    // The four rows fit a gap of (w - 937) / 10 cut to a whole number, and none up to 937: width
    // 1047 gives 110 / 10 = 11, width 1280 gives 343 / 10 = 34.
    const struct {
        int w;
        int gap;
    } widths[] = {{800, 0}, {937, 0}, {1047, 11}, {1280, 34}};
    for (const auto &c : widths) {
        SCOPED_TRACE(c.w);
        Resize(c.w, 600);
        const RECT face = Access::Face(dlg).GetRect();
        // The face button keeps its distance to the right edge, so its left side is 710 at width
        // 800 and 1190 at width 1280.
        EXPECT_EQ(face.left, c.w - 90);
        EXPECT_EQ(face.top, 3);
        EXPECT_EQ(Access::Face(dlg).GetID(), static_cast<UINT>(CDlgMain::BTN_FACE));

        // The room buttons stand 65 apart and, unlike the top buttons, ignore the width. Their ids
        // do not follow their order: the leftmost has 17, the others 13 to 16.
        const int roomX[5] = {480, 545, 610, 675, 740};
        const UINT roomId[5] = {17, 13, 14, 15, 16};
        for (int i = 0; i < 5; ++i) {
            ZWndButton &room = Access::Room(dlg, i);
            EXPECT_TRUE(room.IsLoaded()) << i;
            // With the web pane in front the room buttons are loaded and placed but hidden; the
            // top buttons occupy the same strip and are the ones shown.
            EXPECT_FALSE(room.IsShow()) << i;
            EXPECT_EQ(room.GetRect().left, roomX[i]) << i;
            EXPECT_EQ(room.GetRect().top, 18) << i;
            EXPECT_EQ(room.GetID(), roomId[i]) << i;
        }

        // The ids are not in sequence at the end: 68 stands before 66.
        const UINT topId[8] = {60, 61, 62, 63, 64, 65, 68, 66};
        int x = 485;
        for (int i = 0; i < 8; ++i) {
            ZWndButton &top = Access::Top(dlg, i);
            EXPECT_TRUE(top.IsLoaded()) << i;
            EXPECT_TRUE(top.IsShow()) << i;
            EXPECT_EQ(top.GetID(), topId[i]) << i;
            EXPECT_EQ(top.GetRect().left, x) << i;
            EXPECT_EQ(top.GetRect().top, 18) << i;
            // Each button is expected to start where the one before it ends, plus the gap, so the
            // pictures' widths enter the chain. Only the first place, 485, is fixed.
            x = top.GetRect().right + c.gap;
        }
    }
}

TEST_F(MainWindow, AddsTheTrayIconRegistersTheBossKeyStartsItsTimerAndAsksForTheSite)
{
    // Kept in a variable because tray points into it for the lines that follow.
    const auto icons = platform::test::TrayIcons();
    const auto *tray = FindTray(icons, hWnd);
    ASSERT_NE(tray, nullptr);
    EXPECT_TRUE(tray->hasCallback);
    EXPECT_EQ(tray->callbackMessage, static_cast<UINT>(WM_TRAY_NOTIFY));
    EXPECT_EQ(tray->tip, g_pHallConfig->TRAY_INFO_NAME);
    // The tray shows the same handle as the window's small icon.
    EXPECT_EQ(tray->icon, dlg.GetIcon(FALSE));

    EXPECT_EQ(dlg.GetBossKey(), 'G');
    EXPECT_TRUE(HasHotKey(hWnd, 'G'));
    // A small letter has to come back as a capital, since the virtual-key code of a letter is its
    // capital's character code. Registering 'Q' must also give up 'G', or two keys would stay
    // bound.
    dlg.SetBossKey('q');
    EXPECT_EQ(dlg.GetBossKey(), 'Q');
    EXPECT_TRUE(HasHotKey(hWnd, 'Q'));
    EXPECT_FALSE(HasHotKey(hWnd, 'G'));

    // The state arrives as a posted message, so the test pumps until it has been recorded, with a
    // limit of 3 seconds.
    ASSERT_TRUE(platform::test::PumpUntil([&] { return !dlg.states.empty(); }, 3000));
    EXPECT_EQ(dlg.states.front(), (std::pair<WPARAM, LPARAM>{STATE_SELECTSITE, 0}));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return !dlg.timers.empty(); }, 3000));
    EXPECT_EQ(dlg.timers.front(), static_cast<UINT_PTR>(CDlgMain::TIMER_MAIN));

    // The release gives the key back; the close took the tray icon away.
    ASSERT_TRUE(dlg.Exit(nullptr));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return Released(); }, 3000));
    EXPECT_FALSE(HasHotKey(hWnd, 'Q'));
    EXPECT_EQ(FindTray(platform::test::TrayIcons(), hWnd), nullptr);
    // KillTimer fails when the window has no such timer, so FALSE here shows that the release had
    // already stopped it.
    EXPECT_FALSE(::KillTimer(hWnd, CDlgMain::TIMER_MAIN));
}

// The installation's faces: the demo accounts' faces 1 to 5 at least, each
// with its three pictures, and the sheet of seated figures.
TEST_F(MainWindow, LendsTheInstalledFacesThroughItsPictureCache)
{
    ZFaceSpr *spr = dlg.GetSprFace();
    ASSERT_NE(spr, nullptr);
    EXPECT_EQ(spr->GetFace(), dlg.GetFace());
    EXPECT_GE(spr->GetNums(), 5);
    // Taken before a face picture is asked for, as the base for the count at the end of the test.
    const int before = dlg.GetGraph()->GetSpriteCount();
    for (int face = 1; face <= spr->GetNums(); ++face) {
        const ZSprite *normal = spr->GetSpr_Normal(face);
        ASSERT_NE(normal, nullptr) << face;
        EXPECT_TRUE(normal->HasColorKey());
        // The corner pixel must equal the colour key, which means the picture's background is the
        // part left transparent.
        EXPECT_EQ(normal->GetPixel(0, 0), normal->GetColorKey());
        EXPECT_NE(spr->GetSpr_Cut(face), nullptr) << face;
        EXPECT_NE(spr->GetSpr_Big(face), nullptr) << face;
        char file[MAX_PATH];
        int x, y, key;
        // These calls only produce file names, with 0 as success, for seats 1 to 3. They must not
        // load pictures, or the sprite count below would not come out.
        for (BYTE seat : {1, 2, 3}) {
            EXPECT_EQ(dlg.GetFace()->GetFaceFileName_Normal(file, x, y, key, face, seat, false, 2), 0) << face;
            EXPECT_EQ(dlg.GetFace()->GetFaceFileName_Playing(file, x, y, key, face, seat, false, 2), 0) << face;
        }
    }
    const ZSprite *sheet = spr->GetSpr_Cut(1, 1, false, 2);
    ASSERT_NE(sheet, nullptr);
    // The height must be a whole number of 142-pixel rows.
    EXPECT_EQ(sheet->GetHeight() % 142, 0);
    // Three pictures for each face and one sheet: five faces add 3 * 5 + 1 = 16 sprites. A picture
    // loaded twice would break the sum.
    EXPECT_EQ(dlg.GetGraph()->GetSpriteCount(), before + 3 * spr->GetNums() + 1);

    dlg.Release();
    EXPECT_EQ(dlg.GetSprFace(), nullptr);
    EXPECT_TRUE(platform::test::AssertionFailures().empty());
}

TEST_F(MainWindow, WebPaneShowsTheHomePageAndTheGameTreeFillsThePanel)
{
    Restore();
    // The expected address is built by the same configuration call from the index page entry, so
    // the test holds whatever site the program folder names.
    EXPECT_EQ(dlg.GetWeb().GetLocationURL().Str(), g_pHallConfig->GetPageUrl(g_pHallConfig->URL_INDEX, 0, "").Str());
    EXPECT_TRUE(Same(ChildRect(dlg.GetWeb(), dlg), RECT{281, 116, 789, 527})) << Show(ChildRect(dlg.GetWeb(), dlg));
    EXPECT_TRUE(Same(ChildRect(dlg.GetGameTree(), dlg), RECT{33, 158, 270, 527}));
    EXPECT_TRUE(dlg.GetGameTree().IsWindowVisible());
    // Both trees share the panel's rectangle, so visibility decides which one is seen; the game
    // tree is the one at the start.
    EXPECT_FALSE(dlg.GetServiceTree().IsWindowVisible());
}

TEST_F(MainWindow, MenusHoldTheTrayCommandsAndTheInstalledSkins)
{
    CMenu *tray = Access::MainMenu(dlg).GetSubMenu(0);
    ASSERT_NE(tray, nullptr);
    // In menu order: about, boss key, show the hall, exit. The tray test checks the texts in this
    // order and picks 32810 and 32809 from it.
    const UINT trayIds[4] = {32808, 32825, 32810, 32809};
    ASSERT_EQ(tray->GetMenuItemCount(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tray->GetMenuItemID(i), trayIds[i]);

    // The program folder has skins 1 and 5.
    ASSERT_TRUE(HallConfig::IsSkinPresent(5));
    CMenu *skins = Access::FaceMenu(dlg).GetSubMenu(0);
    ASSERT_NE(skins, nullptr);
    ASSERT_EQ(skins->GetMenuItemCount(), 2u);
    // The command id is 19290 plus the skin's number, not its position: skin 5 is the second item
    // but has id 19295.
    EXPECT_EQ(skins->GetMenuItemID(0), 19291u);
    EXPECT_EQ(skins->GetMenuItemID(1), 19295u);
    CString name;
    skins->GetMenuString(1, name, MF_BYPOSITION);
    EXPECT_EQ(name.Str(), HallConfig::GetSkinName(5).Str());
    // The table leads from the menu position to the skin's number, and a zero follows the last
    // installed skin.
    EXPECT_EQ(Access::FaceTable(dlg)[0], 1);
    EXPECT_EQ(Access::FaceTable(dlg)[1], 5);
    EXPECT_EQ(Access::FaceTable(dlg)[2], 0);
    // GetMenuState returns a value with every bit set for an unknown id, which would look like a
    // checked item. The id checks above rule that out.
    EXPECT_TRUE(skins->GetMenuState(19291, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(skins->GetMenuState(19295, MF_BYCOMMAND) & MF_CHECKED);

    // The tree menu of the trees: "进入游戏", "下载安装最新版本", "收缩列表".
    CMenu tree;
    ASSERT_TRUE(tree.LoadMenu(19007));
    // Submenus are taken by position in the loaded menu, so moving one in the resource breaks this
    // lookup even if the command ids stay.
    CMenu *games = tree.GetSubMenu(5);
    ASSERT_NE(games, nullptr);
    EXPECT_EQ(games->GetMenuItemID(0), 32844u);
    EXPECT_EQ(games->GetMenuItemID(1), 32845u);
    EXPECT_EQ(games->GetMenuItemID(2), 32846u);
    ASSERT_NE(tree.GetSubMenu(6), nullptr);
    EXPECT_EQ(tree.GetSubMenu(6)->GetMenuItemID(0), 32848u);
}

TEST_F(MainWindow, ActivationMakesItTheApplicationsMainWindow)
{
    // Cleared first, so that only the activation can have set the pointer found below.
    AfxGetApp()->m_pMainWnd = nullptr;
    ::SendMessage(hWnd, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(AfxGetApp()->m_pMainWnd, &dlg);
    ::SendMessage(hWnd, WM_ACTIVATE, WA_INACTIVE, 0);
    // Losing the activation must leave the pointer as it is.
    EXPECT_EQ(AfxGetApp()->m_pMainWnd, &dlg);
    // The application outlives this fixture's window, so it must not keep a pointer to it.
    AfxGetApp()->m_pMainWnd = nullptr;
}

// ---- layout -------------------------------------------------------------------------

TEST_F(MainWindow, LayoutRectanglesFollowTheSizeThePanelAndTheActiveHall)
{
    Restore();
    // With the web pane active the module ends 11 short of the right edge and 47 short of the
    // bottom: 1024 x 768 gives 1013 and 721. With a hall active it takes the full width from 80
    // down to 38 short of the bottom: 768 - 38 = 730. Hiding the panel empties the list rectangle
    // but does not widen the module.
    const struct {
        int w, h;
        bool panel;
        int active;  // -1 the web pane, 0 a hall
        RECT list, module;
    } cases[] = {
        {800, 574, true, -1, {33, 158, 270, 527}, {281, 116, 789, 527}},
        {1024, 768, true, -1, {33, 158, 270, 721}, {281, 116, 1013, 721}},
        {800, 574, false, -1, kEmpty, {281, 116, 789, 527}},
        {800, 574, true, 0, {33, 158, 270, 527}, {0, 80, 800, 536}},
        {1024, 768, false, 0, kEmpty, {0, 80, 1024, 730}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.panel ? " panel" : " no panel") + " active " +
                     std::to_string(c.active));
        // Sets the number of running halls and the active one directly, without starting a hall.
        // It comes before the panel and size calls so that they lay out for the new state.
        Access::SetRunning(dlg, c.active >= 0 ? 1 : 0, c.active);
        dlg.ShowLeftPanel(c.panel);
        // Two neighbouring rows have the same 800 x 574 size, so the children's new places cannot
        // be put down to a change of size alone.
        Resize(c.w, c.h);
        RECT list, module;
        dlg.GetGameListRect(list);
        dlg.GetGameModuleRect(module);
        EXPECT_TRUE(Same(list, c.list)) << Show(list);
        EXPECT_TRUE(Same(module, c.module)) << Show(module);

        // The trees take the panel, or nothing with the panel hidden.
        if (c.panel) {
            EXPECT_TRUE(Same(ChildRect(dlg.GetGameTree(), dlg), c.list));
            EXPECT_TRUE(Same(ChildRect(dlg.GetServiceTree(), dlg), c.list));
        } else {
            EXPECT_TRUE(SizedToNothing(dlg.GetGameTree(), dlg));
            EXPECT_TRUE(SizedToNothing(dlg.GetServiceTree(), dlg));
        }
        // The web pane has its rectangle only while it is the active pane.
        if (c.active < 0) {
            EXPECT_TRUE(Same(ChildRect(dlg.GetWeb(), dlg), c.module)) << Show(ChildRect(dlg.GetWeb(), dlg));
        } else {
            EXPECT_TRUE(SizedToNothing(dlg.GetWeb(), dlg));
        }
    }
    // Back to no running hall before TearDown destroys the window.
    Access::SetRunning(dlg, 0, -1);
}

TEST_F(MainWindow, RedrawAreaLeavesOutTheTreePanelAndTheWebPane)
{
    Restore();
    // The points are chosen against the rectangles at 800 x 574: x 100 lies in the tree panel (33
    // to 270), x 500 in the web pane (281 to 789), and x 275 in the strip between them.
    const struct {
        bool panel;
        int active;
        POINT point;
        bool redrawn;
    } cases[] = {
        {true, -1, {10, 10}, true},                                   // title bar
        {true, -1, {100, 300}, false},                                // tree panel
        {true, -1, {500, 300}, false},                                // web pane
        {true, -1, {150, 560}, true},                                 // tab strip
        {true, -1, {300, 40}, true},                                  // the advert's place, without an advert pane
        {true, -1, {275, 300}, true},                                 // the tree panel's edge
        {false, -1, {100, 300}, true},                                // no panel: nothing there but the window
        {false, -1, {500, 300}, false}, {true, 0, {500, 300}, true},  // a hall active: the web pane is not there
        {true, 0, {100, 300}, false},
    };
    // The cases are without the advert pop-up; it comes back for the last check.
    CWndHallAD *ad = Access::SwapHallAD(dlg, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y) + (c.panel ? " panel" : "") +
                     " active " + std::to_string(c.active));
        Access::SetRunning(dlg, c.active >= 0 ? 1 : 0, c.active);
        dlg.ShowLeftPanel(c.panel);
        // Recomputes the area for the given size without moving the window, so each row is judged
        // for its own panel and hall state.
        dlg.ChangeSize_Area(800, 574);
        EXPECT_EQ(dlg.GetRedrawArea().PtInArea(c.point.x, c.point.y), c.redrawn);
    }
    Access::SetRunning(dlg, 0, -1);
    // Comes before the ASSERT below, which leaves the test at once on failure; the window has to
    // have its pop-up back by then.
    Access::SwapHallAD(dlg, ad);
    ASSERT_NE(ad, nullptr);
    // With the web pane shown the advert pop-up covers its place.
    dlg.ShowLeftPanel(true);
    dlg.ChangeSize_Area(800, 574);
    // The same point was part of the redraw area in the table above, while the pop-up was taken
    // out.
    EXPECT_FALSE(dlg.GetRedrawArea().PtInArea(300, 40));
}

TEST_F(MainWindow, TheWebPaneComesBackToTheFront)
{
    Restore();
    dlg.HideWeb();
    EXPECT_TRUE(SizedToNothing(dlg.GetWeb(), dlg));
    // Puts one button of each group into the wrong state, so the checks below pass only if
    // RunGameModule sets them again.
    Access::Room(dlg, 2).Show(true);
    Access::Top(dlg, 0).Show(false);
    // -1 stands for the web pane, as it does for the active hall in the layout cases.
    dlg.RunGameModule(-1);
    EXPECT_EQ(dlg.GetActiveSlot(), -1);
    EXPECT_TRUE(Same(ChildRect(dlg.GetWeb(), dlg), RECT{281, 116, 789, 527}));
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(Access::Top(dlg, i).IsShow()) << i;
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(Access::Room(dlg, i).IsShow()) << i;
    EXPECT_FALSE(dlg.GetRedrawArea().PtInArea(500, 300));
}

// ---- tabs ---------------------------------------------------------------------------

TEST(MainWindowTabs, LabelIndentByLength)
{
    // Lengths share an indent in pairs, an even one with the odd one above it: 8 and 9 both give
    // 31. From 4 on the indent shrinks as the label grows and stays at 10 from 16 on. Lengths
    // below 4 get 30, less than the 44 of the next pair.
    const struct {
        int length, indent;
    } cases[] = {{0, 30},  {3, 30},  {4, 44},  {5, 44},  {6, 38},  {7, 38},  {8, 31},  {9, 31},   {10, 24},
                 {11, 24}, {12, 18}, {13, 18}, {14, 14}, {15, 14}, {16, 10}, {17, 10}, {127, 10}, {500, 10}};
    for (const auto &c : cases)
        EXPECT_EQ(CDlgMain::GetTabLabelIndent(c.length), c.indent) << c.length;
}

TEST(MainWindowTabs, LabelIsTheServerNameCutAtItsMarks)
{
    // 127 bytes is the longest label kept. A longer one gives an empty label instead of a
    // shortened one, and the length counts after the cut: 127 letters followed by "(new)" are 132
    // bytes but still give the 127 letters.
    const std::string long127(127, 'a');
    const struct {
        std::string name, label;
    } cases[] = {
        {"象棋一区", "象棋一区"},
        {"象棋一区(新手)", "象棋一区"},
        {"(新手)象棋一区", "(新手)象棋一区"},  // a mark at the first byte stays
        {"[高级]象棋二区", "[高级]"},
        {"]象棋", "]象棋"},
        {"象棋[高级](新手)", "象棋[高级]"},
        {"癩区(一)", "癩区"},  // 癩's trail byte is ']': no cut there
        {long127, long127},
        {long127 + "b", ""},  // 128 bytes: no label
        {long127 + "(new)", long127},
        {std::string(300, 'x'), ""},
        {"", ""},
    };
    // The cases show the two marks cutting differently: "(" is dropped with what follows it, while
    // "]" is kept as the last byte of the label.
    for (const auto &c : cases)
        EXPECT_EQ(CDlgMain::GetTabLabel(c.name.c_str()).Str(), c.label) << c.name;
    // A null name is accepted and treated like an empty one.
    EXPECT_EQ(CDlgMain::GetTabLabel(nullptr).Str(), "");
}

TEST_F(MainWindow, HallTabLabelsAreDrawnOnlyWhenShortEnough)
{
    Restore();
    Access::GiveClient(dlg);
    ZSprite *back = dlg.GetGraph()->GetBackScreen();
    const int h = 574;
    // Light pixels of the active tab's label line (its text is white).
    const auto whiteInLabel = [&] {
        int white = 0;
        for (int y = h - 29; y < h - 12; ++y)
            for (int x = 215; x < 288; ++x) {
                const WORD c = back->GetPixel(x, y);
                white += ZColorR(c) > 200 && ZColorG(c) > 200 && ZColorB(c) > 200;
            }
        return white;
    };
    Access::SetRunning(dlg, 1, 0);
    Access::Slot(dlg, 0).serverName = "";
    dlg.Draw(nullptr);
    // The tab's own picture may hold light pixels too, so the count with an empty name is the base
    // for the later ones.
    const int none = whiteInLabel();
    Access::Slot(dlg, 0).serverName = "象棋一区(新手)";
    dlg.Draw(nullptr);
    // The margin of 10 asks for real glyph pixels, not a stray one.
    EXPECT_GT(whiteInLabel(), none + 10);
    Access::Slot(dlg, 0).serverName = std::string(128, 'a').c_str();
    dlg.Draw(nullptr);
    // 128 bytes is one too many for a label, so the count must return exactly to the base.
    EXPECT_EQ(whiteInLabel(), none);
    Access::SetRunning(dlg, 0, -1);
}

// The labels of the halls not in front are orange (0xdf8902 as red, green
// and blue), converted to the engine's 5-6-5 colour as the white one is.
TEST_F(MainWindow, InactiveHallTabLabelsAreOrange)
{
    Restore();
    Access::GiveClient(dlg);
    ZSprite *tab = Access::HallTabPicture(dlg);
    ASSERT_NE(tab, nullptr);
    ZSprite *back = dlg.GetGraph()->GetBackScreen();
    const int h = 574;
    // Half the picture's width is the width of one tab, so the second tab starts that far to the
    // right of the first at 205.
    const int x0 = 205 + tab->GetWidth() / 2;  // the second tab
    const auto orangeInLabel = [&] {
        int orange = 0;
        // These rows lie two pixels lower than those searched for the active tab's label.
        for (int y = h - 27; y < h - 10; ++y)
            for (int x = x0; x < x0 + tab->GetWidth() / 2; ++x) {
                const WORD c = back->GetPixel(x, y);
                // Ranges instead of exact values, since 5-6-5 drops the low bits: 0xdf is above
                // 0xc8, 0x89 lies between 0x70 and 0xa0, and 0x02 is below 0x30.
                orange += ZColorR(c) > 0xc8 && ZColorG(c) > 0x70 && ZColorG(c) < 0xa0 && ZColorB(c) < 0x30;
            }
        return orange;
    };
    Access::SetRunning(dlg, 2, 0);
    Access::Slot(dlg, 0).serverName = "象棋一区";
    // The first tab keeps its label in both drawings and only the second one changes, so the
    // difference comes from the inactive tab.
    Access::Slot(dlg, 1).serverName = "";
    dlg.Draw(nullptr);
    const int none = orangeInLabel();
    Access::Slot(dlg, 1).serverName = "围棋二区";
    dlg.Draw(nullptr);
    EXPECT_GT(orangeInLabel(), none + 10);
    Access::SetRunning(dlg, 0, -1);
}

// The server being entered belongs to the client: releasing the client
// forgets it, and an accepted version ends it.
TEST_F(MainWindow, ThePendingServerEndsWithItsVersionAnswerAndWithTheClient)
{
    Access::GiveClient(dlg);
    Access::SetPendingServer(dlg, 3);
    ASSERT_TRUE(dlg.HasPendingServer());
    // Sent, not posted, so the answer has been handled when the next line looks.
    dlg.SendMessage(WM_MSCLIENT_NOTIFY, Wirefold2::MSC_VERSION_OK, 0);
    EXPECT_FALSE(dlg.HasPendingServer());
    // Set again because the version answer has just ended it; the release needs a pending server
    // of its own to forget.
    Access::SetPendingServer(dlg, 3);
    dlg.ReleaseClient();
    EXPECT_FALSE(dlg.HasPendingServer());
    EXPECT_EQ(dlg.GetMSClient(), nullptr);
}

TEST_F(MainWindow, LeftTabHitsWhatIsDrawn)
{
    Restore();
    RECT tab0, tab1;
    ASSERT_TRUE(dlg.GetLeftTabRect(0, tab0));
    ASSERT_TRUE(dlg.GetLeftTabRect(1, tab1));
    // The skin's pictures are 97 high: tab 1 steps 79 down and reaches 263.
    EXPECT_TRUE(Same(tab0, RECT{3, 87, 31, 184})) << Show(tab0);
    EXPECT_TRUE(Same(tab1, RECT{3, 166, 31, 263})) << Show(tab1);

    // What the back screen shows at a point of tab 1 below tab 0 is tab 1's
    // normal look.
    ZGraph pictures;
    // A separate graph, so the comparison picture is loaded independently of the sprites the
    // window draws with.
    ASSERT_EQ(pictures.Init(nullptr, 8, 8), 0);
    ZSprite *look1 = pictures.Load("hall1\\main\\lefttitle2.orq");
    ASSERT_NE(look1, nullptr);
    dlg.Draw(nullptr);
    ZSprite *back = dlg.GetGraph()->GetBackScreen();
    int compared = 0;
    // Rows 245 to 262 belong to tab 1 alone, as tab 0 ends at 184.
    for (int y = 245; y < 263; ++y)
        for (int x = 3; x < 31; ++x) {
            const WORD drawn = look1->GetPixel(x - 3, y - 166);
            // Pixels in the colour key are not drawn, so the back screen shows the background
            // there and cannot be compared.
            if (drawn == look1->GetColorKey())
                continue;
            EXPECT_EQ(back->GetPixel(x, y), drawn) << x << "," << y;
            ++compared;
        }
    // Guards against a loop that skipped nearly everything: the box has 28 * 18 = 504 pixels, and
    // more than 100 must really have been compared.
    EXPECT_GT(compared, 100);

    // Right and bottom edges are outside: x 30 and y 262 still hit, x 31 and y 263 do not. The
    // shared point (10, 170) goes to whichever tab is selected.
    const struct {
        int x, y, selected, hit;
    } cases[] = {
        {3, 87, 0, 0},    {30, 183, 0, 0}, {10, 170, 0, 0},  // the part both share: the selected tab's
        {10, 250, 0, 1},  {30, 262, 0, 1}, {10, 263, 0, -1}, {2, 100, 0, -1},
        {31, 100, 0, -1}, {10, 86, 0, -1}, {10, 170, 1, 1},  {10, 100, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " selected " + std::to_string(c.selected));
        if (dlg.GetLeftTab() != c.selected) {
            // Clicks at y 100 or 250, both outside the shared rows, so the click reaches the
            // wanted tab whichever one is selected now.
            ASSERT_TRUE(platform::test::ClickAt(hWnd, 10, c.selected == 0 ? 100 : 250));
        }
        ASSERT_TRUE(platform::test::PumpUntil([&] { return dlg.GetLeftTab() == c.selected; }, 3000));
        EXPECT_EQ(dlg.LeftTabAt(c.x, c.y), c.hit);
    }

    // A press on the part of tab 1 below tab 0 selects it and shows its tree.
    ASSERT_TRUE(platform::test::ClickAt(hWnd, 10, 100));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return dlg.GetLeftTab() == 0; }, 3000));
    ASSERT_TRUE(platform::test::ClickAt(hWnd, 20, 255));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return dlg.GetLeftTab() == 1; }, 3000));
    EXPECT_TRUE(dlg.GetServiceTree().IsWindowVisible());
    EXPECT_FALSE(dlg.GetGameTree().IsWindowVisible());
}

// ---- mouse --------------------------------------------------------------------------

TEST_F(MainWindow, PressesMoveOrSizeFromTheLeftEdgeExceptOnTabsAndButtons)
{
    // Maximised, the window stays where it is.
    ASSERT_TRUE(dlg.GetMaxDlg().IsMax());
    // The same point gives HTCAPTION once the window is restored, so the empty list is due to the
    // maximised state.
    ASSERT_TRUE(platform::test::ClickAt(hWnd, 200, 60));
    platform::test::PumpFor(30);
    EXPECT_TRUE(dlg.hits.empty());

    Restore();
    const int h = 574;
    // The sizing strip covers x 1 to 15; column 0 and everything from 16 on move the window. The
    // bottom right corner moves it too, so sizing is not offered there.
    const struct {
        int x, y;
        WPARAM hit;  // 0: none
    } cases[] = {
        {0, 300, HTCAPTION},     {1, 300, HTLEFT},      {15, 300, HTLEFT}, {16, 300, HTCAPTION},
        {200, 60, HTCAPTION},    {799, 573, HTCAPTION}, {10, 100, HTLEFT},  // on a left tab inside the edge: the tab, then the sizing
        {20, 100, HTCAPTION},    {150, h - 20, 0},                          // the web tab ends the handling
        {60, h - 20, HTCAPTION}, {490, 25, 0},                              // a top button
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // Drops the hit of the previous row, which would otherwise end the wait below at once.
        dlg.hits.clear();
        ASSERT_TRUE(platform::test::ClickAt(hWnd, c.x, c.y));
        if (c.hit == 0) {
            // There is no event to wait for when nothing is expected, so the test pumps for a
            // fixed time and then looks.
            platform::test::PumpFor(30);
            EXPECT_TRUE(dlg.hits.empty());
            continue;
        }
        ASSERT_TRUE(platform::test::PumpUntil([&] { return !dlg.hits.empty(); }, 3000));
        EXPECT_EQ(dlg.hits[0].first, c.hit);
        // The point is packed with y in the high word and x in the low one: (15, 300) gives 300 *
        // 65536 + 15 = 19660815.
        EXPECT_EQ(dlg.hits[0].second, static_cast<LPARAM>((c.y << 16) | c.x));
    }
}

// ---- closing ------------------------------------------------------------------------

TEST_F(MainWindow, EscapeAndEnterDoNothingBeforeExitAndEndItAfter)
{
    // Both keys would end an ordinary dialog, as cancel and as OK; here they must leave it shown
    // and unreleased until the exiting flag is set.
    for (UINT key : {VK_ESCAPE, VK_RETURN}) {
        platform::test::PressKey(hWnd, key);
        platform::test::PumpFor(30);
        EXPECT_TRUE(dlg.IsWindowVisible()) << key;
        EXPECT_FALSE(dlg.IsExiting()) << key;
        EXPECT_FALSE(Released()) << key;
    }
    dlg.SetExiting(true);
    platform::test::PressKey(hWnd, VK_RETURN);
    ASSERT_TRUE(platform::test::PumpUntil([&] { return Released(); }, 3000));
    EXPECT_FALSE(dlg.IsWindowVisible());
}

TEST_F(MainWindow, ClosingWhileAGameDialogIsOpenIsRefused)
{
    // A running slot whose creator's game dialog has its window.
    GameCreator::_Param param{};
    std::strcpy(param.config, "gomoku\\config.txt");
    GameCreator creator(param);
    // Opens a game dialog for the creator in the window, which is the state that makes the close
    // refuse.
    ASSERT_TRUE(RunGameDialog(dlg, creator));
    ASSERT_TRUE(dlg.IsGameDialogOpen());
    ::PostMessage(hWnd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(platform::test::PumpUntil([] { return !platform::test::ShownMessageBoxes().empty(); }, 3000));
    platform::test::PumpFor(30);
    const auto boxes = platform::test::ShownMessageBoxes();
    // One close request must give one box, even after further messages have been pumped.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "您还在游戏中，请先退出游戏！");
    EXPECT_EQ(boxes[0].caption, "");
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_FALSE(dlg.IsExiting());
    EXPECT_FALSE(Released());
    EXPECT_NE(FindTray(platform::test::TrayIcons(), hWnd), nullptr);
    // A direct call is refused just like the posted close, and reports it by returning false.
    EXPECT_FALSE(dlg.Exit(nullptr));

    // Once the game dialog is gone the close goes through, once.
    creator.ReleaseGameDlg();
    // The play window the game dialog asked the creator for is the test's.
    delete creator.m_pWndGame;
    creator.m_pWndGame = nullptr;
    // The creator is local to this test while the window lives until TearDown, so the slot must
    // let go of it before the close goes on.
    Access::Slot(dlg, 0).creator = nullptr;
    EXPECT_TRUE(dlg.Exit(nullptr));
    // The first call has already begun the closing, so the second one does nothing and returns
    // false.
    EXPECT_FALSE(dlg.Exit(nullptr));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return Released(); }, 3000));
    EXPECT_EQ(FindTray(platform::test::TrayIcons(), hWnd), nullptr);
    Access::SetRunning(dlg, 0, -1);
}

TEST_F(MainWindow, ExitWithATextShowsItCaptionedAsAnError)
{
    EXPECT_TRUE(dlg.Exit("连接服务器失败。"));
    // Read without pumping, so the box must have been shown before Exit returned.
    const auto boxes = platform::test::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "连接服务器失败。");
    EXPECT_EQ(boxes[0].caption, "出错提示");
    EXPECT_TRUE(dlg.IsExiting());
    ASSERT_TRUE(platform::test::PumpUntil([&] { return Released(); }, 3000));
    // The closing has begun, so the new text is not shown either; the count of boxes stays at one.
    EXPECT_FALSE(dlg.Exit("again"));
    EXPECT_EQ(platform::test::ShownMessageBoxes().size(), 1u);
}

TEST_F(MainWindow, TrayIconShowsTheHallAndItsMenuExits)
{
    // Hidden first, so that the wait below can only end through the double click.
    dlg.ShowWindow(SW_HIDE);
    ASSERT_TRUE(platform::test::ClickTrayIcon(hWnd, CDlgMain::TRAY_ID, platform::test::TrayClick::DoubleLeft));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return dlg.IsWindowVisible() != FALSE; }, 3000));

    // The right button opens the tray menu at the cursor; "显示大厅" shows the hall.
    dlg.ShowWindow(SW_HIDE);
    // The choice must be set before the click, because the menu opens and is answered while the
    // click's message is handled.
    platform::test::ChooseNextPopupItem(32810);
    ASSERT_TRUE(platform::test::ClickTrayIcon(hWnd, CDlgMain::TRAY_ID, platform::test::TrayClick::Right));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return dlg.IsWindowVisible() != FALSE; }, 3000));
    const auto popups = platform::test::ShownPopups();
    // One pop-up in total also shows that the double click before it opened no menu.
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].texts, (std::vector<std::string>{"关于...", "设置老板键", "显示大厅", "退出系统"}));
    EXPECT_EQ(popups[0].owner, hWnd);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    EXPECT_EQ(popups[0].x, cursor.x);
    EXPECT_EQ(popups[0].y, cursor.y);

    // "退出系统" closes the hall.
    platform::test::ChooseNextPopupItem(32809);
    ASSERT_TRUE(platform::test::ClickTrayIcon(hWnd, CDlgMain::TRAY_ID, platform::test::TrayClick::Right));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return Released(); }, 3000));
    EXPECT_TRUE(dlg.IsExiting());
}

TEST_F(MainWindow, ReleaseDestroysEveryPrivateChatWindow)
{
    PrivateChatMgr *chats = dlg.GetPrivateChatMgr();
    GameCreator::_Param param{};
    GameCreator hall(param);
    Wirefold2::GS_UserData peer{};
    peer.dwUserID = 5;
    std::strcpy(peer.szNickName, "对手");
    // The manager makes the window for this hall and peer, and it is the manager's to destroy on
    // release.
    CDlgPrivateChatEx *window = chats->FindOrCreate(&hall, peer);
    ASSERT_NE(window, nullptr);
    // The handle is kept because the window object may not be used after the release; IsWindow can
    // still be asked about the bare handle.
    const HWND chat = window->GetSafeHwnd();
    ASSERT_TRUE(::IsWindow(chat));
    dlg.Release();
    // The manager itself is still there after the release, only empty, so it can be asked for its
    // count.
    EXPECT_EQ(chats->GetCount(), 0);
    EXPECT_FALSE(::IsWindow(chat));
}

TEST_F(MainWindow, ReleaseTakesEverythingDownOnceAndTwiceIsHarmless)
{
    dlg.Release();
    EXPECT_TRUE(Released());
    EXPECT_EQ(dlg.GetDlgBack(), nullptr);
    EXPECT_EQ(dlg.GetGraph(), nullptr);
    EXPECT_EQ(dlg.GetWeb().GetSafeHwnd(), nullptr);
    EXPECT_EQ(dlg.GetGameTree().GetSafeHwnd(), nullptr);
    EXPECT_EQ(dlg.GetServiceTree().GetSafeHwnd(), nullptr);
    EXPECT_EQ(dlg.GetDlgInfo()->GetSafeHwnd(), nullptr);
    EXPECT_EQ(Access::MainMenu(dlg).GetSafeHmenu(), nullptr);
    EXPECT_EQ(Access::FaceMenu(dlg).GetSafeHmenu(), nullptr);
    EXPECT_FALSE(HasHotKey(hWnd, 'G'));
    EXPECT_FALSE(::KillTimer(hWnd, CDlgMain::TIMER_MAIN));
    // With the configuration gone a name lookup gives an empty string.
    EXPECT_EQ(dlg.GetNameFromConfig("txt_dlgback").Str(), "");
    // Exit and destruction can each lead here after a first release, so a second call must find
    // nothing left to free.
    dlg.Release();
    dlg.Draw(nullptr);  // nothing left to draw with
    EXPECT_TRUE(platform::test::AssertionFailures().empty());
}

// ---- as the host runs it --------------------------------------------------------------

// The host runs the window as a dialog; closing it releases everything
// before the dialog ends.
TEST(MainWindowDialog, RunsUntilClosedAndLooksLikeAHall)
{
    InProgramFolder here;
    TestMain dlg;
    // Both flags start false and are set only inside the modal run, so the test also fails if that
    // function was never called.
    bool stillOpen = false;
    bool shown = false;
    // Has to be registered before DoModal, which does not return until the dialog ends; the
    // function runs while the dialog is open.
    platform::test::RunInNextModal([&](HWND hWnd) {
        shown = ::IsWindowVisible(hWnd) != FALSE;
        // The shared wait box over the window, shown and hidden.
        dlg.ShowInfo("正在连接服务器......");
        EXPECT_TRUE(dlg.GetDlgInfo()->IsUsed());
        EXPECT_STREQ(dlg.GetDlgInfo()->GetInfoText(), "正在连接服务器......");
        dlg.ShowInfo(nullptr);
        EXPECT_FALSE(dlg.GetDlgInfo()->IsUsed());
        dlg.ShowInfo("请稍候");  // leaving hides it again
        platform::test::PressKey(hWnd, VK_ESCAPE);
        platform::test::PressKey(hWnd, VK_RETURN);
        platform::test::PumpFor(50);
        // Noted before the close is posted, since the dialog is gone by the time DoModal returns.
        stillOpen = ::IsWindow(hWnd) && !dlg.IsExiting();

        // Back from the maximised start, so the picture is taken at the window's normal size.
        dlg.GetMaxDlg().MaxDlg(hWnd);
        platform::test::PumpFor(50);
        dlg.Draw(nullptr);
        platform::test::PumpFor(50);
        EXPECT_TRUE(platform::test::GrabWindow(hWnd, frame_fixture::ScreenshotPath("CDlgMain").c_str()));
        ::PostMessage(hWnd, WM_CLOSE, 0, 0);
    });
    const INT_PTR result = static_cast<CDialog &>(dlg).DoModal();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(stillOpen);
    // Closing by WM_CLOSE ends the dialog with IDCANCEL, where Enter after the exiting flag gives
    // IDOK in the next test.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(dlg.IsExiting());
    EXPECT_FALSE(dlg.GetDlgInfo()->IsUsed());
    EXPECT_EQ(dlg.GetDlgInfo()->GetSafeHwnd(), nullptr);  // destroyed by the release
    EXPECT_EQ(g_pHallConfig, nullptr);                    // released before the dialog ended
}

TEST(MainWindowDialog, EnterOnceExitingEndsTheDialogWithOk)
{
    InProgramFolder here;
    TestMain dlg;
    platform::test::RunInNextModal([&](HWND hWnd) {
        // The flag must be set before the key: without it Enter is ignored, and DoModal would go
        // on waiting.
        dlg.SetExiting(true);
        platform::test::PressKey(hWnd, VK_RETURN);
    });
    EXPECT_EQ(static_cast<CDialog &>(dlg).DoModal(), IDOK);
    EXPECT_EQ(g_pHallConfig, nullptr);
}

// The window asks for the site as soon as it runs; cancelling the site
// choice closes the hall.
TEST(MainWindowDialog, CancellingTheSiteChoiceClosesTheHall)
{
    InProgramFolder here;
    platform::test::ClearShown();
    // The answer has to be in place before DoModal, as the window asks for the site from within
    // its own run.
    platform::test::AnswerNextDialog(kSiteDialog, IDCANCEL);
    // The plain class, not TestMain, whose OnState would swallow the request and leave the site
    // dialog unopened.
    CDlgMain dlg;
    EXPECT_EQ(static_cast<CDialog &>(dlg).DoModal(), IDCANCEL);
    const auto shown = platform::test::ShownDialogs();
    // Makes sure that the site dialog really came up, so the closing can be traced to its
    // cancelling.
    EXPECT_NE(std::find(shown.begin(), shown.end(), kSiteDialog), shown.end());
    EXPECT_TRUE(dlg.IsExiting());
    EXPECT_EQ(g_pHallConfig, nullptr);
    EXPECT_TRUE(platform::test::AssertionFailures().empty());
}

}  // namespace
