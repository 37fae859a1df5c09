/*
 * Exercises menus at two levels: bare HMENU calls that build, change and destroy items, then CMenu
 * objects that wrap such handles. A menu owns the sub-menus added to it, so the checks follow
 * which handles stay alive after a removal, a deletion or a detach. Popup tracking needs no user:
 * a test queues the id to choose, calls TrackPopupMenu and then reads the recorded popups. A
 * choice comes back as the return value or, with an owner window, as a posted WM_COMMAND that
 * arrives once messages are pumped.
 */
#include <gtest/gtest.h>

#include <string>

#include "fixtures/FixtureResource.h"
#include "mfc/CString.h"
#include "mfc/Menu.h"
#include "mfc/MessageMap.h"
#include "mfc/Wnd.h"
#include "platform/MenuTestHooks.h"
#include "platform/TestHooks.h"
#include "win32/Error.h"
#include "win32/Module.h"
#include "win32/WinUser.h"

namespace {

// `flags` decides whether `item` is a position or a command id. The longest text read here, "自动滚屏
// √", takes 16 bytes in UTF-8, well inside the 64-byte buffer.
std::string TextOf(HMENU menu, UINT item, UINT flags)
{
    char buffer[64];
    GetMenuString(menu, item, buffer, sizeof buffer, flags);
    return buffer;
}

TEST(MenuTest, BuildInsertModifyAndRemove)
{
    HMENU popup = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(popup, MF_STRING, 100, "&Open"));
    ASSERT_TRUE(AppendMenu(popup, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenu(popup, MF_STRING, 102, "E&xit"));
    ASSERT_TRUE(AppendMenu(sub, MF_STRING, 200, "金色"));
    ASSERT_TRUE(AppendMenu(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "皮肤"));
    // Position 1 is the separator at this point, so the new item lands before it: 100, 101, 0,
    // 102, sub-menu.
    ASSERT_TRUE(InsertMenu(popup, 1, MF_BYPOSITION | MF_STRING, 101, "&Save"));
    // By command, the first number names the item to insert before: 150 goes in front of 102.
    ASSERT_TRUE(InsertMenu(popup, 102, MF_BYCOMMAND | MF_STRING, 150, "Before exit"));
    // Position 0xFFFFFFFF means the end of the menu.
    ASSERT_TRUE(InsertMenu(popup, 0xFFFFFFFF, MF_BYPOSITION | MF_STRING, 300, "Last"));

    // The order after the three inserts. The separator reports the id 0 it was added with; the
    // item that opens a sub-menu has no command id and reports -1.
    const UINT ids[] = {100, 101, 0, 150, 102, static_cast<UINT>(-1), 300};
    ASSERT_EQ(GetMenuItemCount(popup), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(GetMenuItemID(popup, i), ids[i]) << i;
    EXPECT_EQ(GetSubMenu(popup, 5), sub);
    EXPECT_EQ(GetSubMenu(popup, 0), nullptr);
    EXPECT_EQ(TextOf(popup, 5, MF_BYPOSITION), "皮肤");
    // By command, the search reaches into sub-menus.
    EXPECT_EQ(TextOf(popup, 200, MF_BYCOMMAND), "金色");

    // The return value is the state before the call, so each line expects what the previous one
    // left. Item 101 sits at position 1, so the third call reaches the same item. An unknown id
    // gives -1.
    EXPECT_EQ(CheckMenuItem(popup, 101, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(popup, 101, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(popup, 1, MF_BYPOSITION | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(popup, 999, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(-1));
    // This too returns the earlier state: enabled, although the call grays the item.
    EXPECT_EQ(EnableMenuItem(popup, 102, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(GetMenuState(popup, 102, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    // For a sub-menu item the high byte holds the number of entries in the sub-menu, here one, and
    // the low byte holds the flags.
    EXPECT_EQ(GetMenuState(popup, 5, MF_BYPOSITION), static_cast<UINT>(MF_POPUP | (1u << 8)));
    EXPECT_EQ(GetMenuState(popup, 2, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));

    // The id changes along with the text, while the item keeps position 3.
    ASSERT_TRUE(ModifyMenu(popup, 150, MF_BYCOMMAND | MF_STRING, 151, "自动滚屏 √"));
    EXPECT_EQ(TextOf(popup, 151, MF_BYCOMMAND), "自动滚屏 √");
    EXPECT_EQ(GetMenuItemID(popup, 3), 151u);
    // The full length when asked with no buffer.
    EXPECT_EQ(GetMenuString(popup, 151, nullptr, 0, MF_BYCOMMAND), static_cast<int>(std::string("自动滚屏 √").size()));

    // RemoveMenu hands the sub-menu back; DeleteMenu destroys it.
    ASSERT_TRUE(RemoveMenu(popup, 5, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(sub));
    // The sub-menu goes back in, so that DeleteMenu can be tried on the same handle.
    ASSERT_TRUE(InsertMenu(popup, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "皮肤"));
    ASSERT_TRUE(DeleteMenu(popup, 0, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sub));
    EXPECT_FALSE(RemoveMenu(popup, 42, MF_BYPOSITION));
    // Seven items less the sub-menu. The failed removal at position 42 changed nothing.
    EXPECT_EQ(GetMenuItemCount(popup), 6);

    ASSERT_TRUE(DestroyMenu(popup));
    // The handle is dead from here on, and later calls must report that through their results.
    EXPECT_FALSE(DestroyMenu(popup));
    EXPECT_EQ(GetMenuItemCount(popup), -1);
    EXPECT_FALSE(AppendMenu(popup, MF_STRING, 1, "x"));
}

// Covers a dead handle in both roles, as the menu added to and as the sub-menu being added,
// through AppendMenu and InsertMenu alike.
TEST(MenuTest, AddingNeedsALiveMenuAndALiveSubMenu)
{
    HMENU popup = CreatePopupMenu();
    HMENU gone = CreatePopupMenu();
    ASSERT_TRUE(DestroyMenu(gone));
    const auto gonePopup = reinterpret_cast<UINT_PTR>(gone);
    struct Case {
        HMENU menu;
        UINT flags;
        UINT_PTR idOrSubMenu;
    };
    for (const Case &c : {Case{gone, MF_STRING, 1}, Case{popup, MF_POPUP, gonePopup}}) {
        // Cleared before each call, so that the code read afterwards cannot be left over from the
        // previous one.
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(AppendMenu(c.menu, c.flags, c.idOrSubMenu, "x"));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(InsertMenu(c.menu, 0, c.flags | MF_BYPOSITION, c.idOrSubMenu, "x"));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
    EXPECT_EQ(GetMenuItemCount(popup), 0);
    DestroyMenu(popup);
}

TEST(MenuTest, DestroyTakesSubMenusAlong)
{
    // Three levels deep: destroying the top one must reach `subsub` through `sub`.
    HMENU top = CreateMenu();
    HMENU sub = CreatePopupMenu();
    HMENU subsub = CreatePopupMenu();
    AppendMenu(sub, MF_POPUP, reinterpret_cast<UINT_PTR>(subsub), "deeper");
    AppendMenu(top, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "sub");
    ASSERT_TRUE(DestroyMenu(top));
    EXPECT_FALSE(IsMenu(sub));
    EXPECT_FALSE(IsMenu(subsub));
}

TEST(MenuTest, ResourceMenusThroughCMenu)
{
    // The library holding the fixture menu is loaded before LoadMenu and freed after the scope
    // below has ended the CMenu objects.
    HMODULE res = LoadLibrary(HALL_FIXTURE_DIR "/FixtureResources.so");
    ASSERT_NE(res, nullptr);
    {
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(IDM_FIXTURE));
        EXPECT_EQ(menu.GetMenuItemCount(), 2u);
        CMenu *game = menu.GetSubMenu(1);
        ASSERT_NE(game, nullptr);
        // One handle maps to one CMenu object, so the pointers can be compared.
        EXPECT_EQ(game, CMenu::FromHandle(game->GetSafeHmenu()));
        EXPECT_EQ(game->GetMenuItemCount(), 5u);
        EXPECT_EQ(game->GetMenuState(ID_FIXTURE_DOWNLOAD, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
        EXPECT_EQ(menu.GetSubMenu(0)->GetMenuState(32838, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
        // Removing position 1 twice leaves "进入游戏" and "收缩列表".
        game->RemoveMenu(1, MF_BYPOSITION);
        game->RemoveMenu(1, MF_BYPOSITION);
        CString text;
        game->GetMenuString(0, text, MF_BYPOSITION);
        EXPECT_EQ(std::string(text), "进入游戏");
        game->GetMenuString(1, text, MF_BYPOSITION);
        EXPECT_EQ(std::string(text), "收缩列表");
        // Three of five items are left. The last opens a sub-menu, hence no id of its own.
        EXPECT_EQ(game->GetMenuItemID(2), static_cast<UINT>(-1));
        EXPECT_EQ(game->GetSubMenu(2)->GetMenuItemID(0), 32808u);

        HMENU owned = menu.GetSafeHmenu();
        // Detach gives up ownership without destroying the handle, so `menu` ends empty and the
        // handle is destroyed once, by `again`.
        HMENU detached = menu.Detach();
        EXPECT_EQ(detached, owned);
        EXPECT_EQ(menu.GetSafeHmenu(), nullptr);
        CMenu again;
        again.Attach(detached);
    }  // `again` destroys the menu
    // A sub-menu that is not there: the classic GetSafeHmenu() test on null.
    EXPECT_EQ(CMenu::FromHandle(nullptr), nullptr);
    CMenu missing;
    EXPECT_FALSE(missing.LoadMenu(4321));
    FreeLibrary(res);
}

// Records the command id from the low word of wParam. The count tells a message still waiting in
// the queue from one already handled.
class CommandSink : public CWnd {
public:
    UINT last = 0;
    int count = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        last = LOWORD(wParam);
        ++count;
        return CWnd::OnCommand(wParam, lParam);
    }
};

TEST(MenuTest, TrackPopupMenuThroughTheTestHook)
{
    if (!platform::test::Enabled())
        platform::test::Enable();
    // Popups recorded earlier would upset the count of three below.
    platform::test::ClearShownPopups();
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 32844, "进入游戏");
    menu.AppendMenu(MF_STRING | MF_GRAYED, 32845, "下载");
    menu.AppendMenu(MF_STRING, 32846, "收缩列表");

    // TPM_RETURNCMD: the id comes back, nothing is sent.
    platform::test::ChooseNextPopupItem(32846);
    EXPECT_EQ(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, 10, 20, nullptr),
              32846);
    // Nothing queued or a grayed item: dismissed at once.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, nullptr), 0);
    // The queued id belongs to the grayed item, so the choice is refused and 0 comes back.
    platform::test::ChooseNextPopupItem(32845);
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, nullptr), 0);

    const auto shown = platform::test::ShownPopups();
    // Dismissed popups are recorded as well, and the texts include the grayed item.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].x, 10);
    EXPECT_EQ(shown[0].y, 20);
    EXPECT_EQ(shown[0].chosen, 32846u);
    ASSERT_EQ(shown[0].texts.size(), 3u);
    EXPECT_EQ(shown[0].texts[0], "进入游戏");

    // Without TPM_RETURNCMD the choice is posted to the owner as WM_COMMAND.
    CommandSink sink;
    ASSERT_TRUE(sink.CreateEx(0, nullptr, "sink", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    platform::test::ChooseNextPopupItem(32844);
    EXPECT_TRUE(menu.TrackPopupMenu(TPM_RIGHTBUTTON, 5, 5, &sink));
    EXPECT_EQ(sink.count, 0);  // posted, not sent
    EXPECT_TRUE(platform::test::PumpUntil([&] { return sink.count > 0; }, 2000));
    EXPECT_EQ(sink.last, 32844u);
    // A dismissed popup posts nothing.
    EXPECT_TRUE(menu.TrackPopupMenu(TPM_RIGHTBUTTON, 5, 5, &sink));
    // Pumps briefly, so that a wrongly posted command would have a chance to arrive and raise the
    // count.
    platform::test::PumpFor(20);
    EXPECT_EQ(sink.count, 1);
    sink.DestroyWindow();
}

}  // namespace
