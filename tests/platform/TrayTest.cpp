// Tray icons: adding, changing and deleting them, the callback messages of
// clicks, and icons going away with their window.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "mfc/Wnd.h"
#include "platform/TestHooks.h"
#include "platform/TrayTestHooks.h"
#include "win32/Error.h"
#include "win32/Icon.h"
#include "win32/Shell.h"
#include "win32/WinUser.h"

namespace {

// One message id joins two places: Data puts it in uCallbackMessage and CTrayOwner's map routes it
// to OnTrayMsg. If they differed, clicks would be sent but calls would stay empty.
constexpr UINT WM_TRAY_NOTIFY = WM_USER + 16;
constexpr UINT kTrayId = 19293;

// Records every (wParam, lParam) of the tray callback message.
class CTrayOwner : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> calls;

    bool Make() { return CreateEx(0, nullptr, "tray owner", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0); }

protected:
    afx_msg LRESULT OnTrayMsg(WPARAM wParam, LPARAM lParam)
    {
        calls.emplace_back(wParam, lParam);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTrayOwner, CWnd)
    ON_MESSAGE(WM_TRAY_NOTIFY, OnTrayMsg)
END_MESSAGE_MAP()

NOTIFYICONDATA Data(HWND hwnd, UINT id, UINT flags, const char *tip = "")
{
    NOTIFYICONDATA nid;
    // Zeroing the whole structure gives fields such as szInfo and dwState a known empty value, so
    // a test sets just the extra ones its flags name.
    std::memset(&nid, 0, sizeof nid);
    nid.cbSize = sizeof nid;
    nid.hWnd = hwnd;
    nid.uID = id;
    nid.uFlags = flags;
    nid.uCallbackMessage = WM_TRAY_NOTIFY;
    // The icon and the callback message are filled in whatever the flags say, which lets a test
    // show that a field without its flag is ignored.
    nid.hIcon = ::LoadIcon(nullptr, IDI_APPLICATION);
    // At most size minus one bytes are copied, so the last byte keeps its zero from the memset and
    // a long tip is still terminated.
    std::strncpy(nid.szTip, tip, sizeof nid.szTip - 1);
    return nid;
}

// Looks for the window and id together, since two windows may use the same id. The result is a
// copy of the icon's state at this moment, so tests call it again after a change instead of
// reading the old one.
std::optional<platform::test::TrayIconState> IconOf(HWND hwnd, UINT id)
{
    for (const auto &icon : platform::test::TrayIcons())
        if (icon.hwnd == hwnd && icon.id == id)
            return icon;
    return std::nullopt;
}

}  // namespace

TEST(TrayTest, AddModifyAndDeleteAnIcon)
{
    CTrayOwner owner;
    ASSERT_TRUE(owner.Make());
    NOTIFYICONDATA nid = Data(owner.m_hWnd, kTrayId, NIF_ICON | NIF_MESSAGE | NIF_TIP, "银湾游戏大厅");
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &nid));
    auto icon = IconOf(owner.m_hWnd, kTrayId);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->tip, "银湾游戏大厅");
    EXPECT_TRUE(icon->hasCallback);
    EXPECT_EQ(icon->callbackMessage, WM_TRAY_NOTIFY);
    EXPECT_EQ(icon->icon, nid.hIcon);
    EXPECT_FALSE(icon->hidden);

    // The same id twice is refused; another id of the same window is a second icon.
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &nid));
    // NIF_TIP alone is enough for an add; this icon has neither picture nor callback as far as its
    // flags say.
    NOTIFYICONDATA other = Data(owner.m_hWnd, kTrayId + 1, NIF_TIP, "second");
    EXPECT_TRUE(Shell_NotifyIcon(NIM_ADD, &other));

    // Only the fields named in uFlags change.
    NOTIFYICONDATA change = Data(owner.m_hWnd, kTrayId, NIF_TIP, "新提示");
    // Values that would do visible damage if taken over. As uFlags holds just NIF_TIP, the old
    // message and icon must still be there after the modify.
    change.uCallbackMessage = 0;
    change.hIcon = nullptr;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &change));
    icon = IconOf(owner.m_hWnd, kTrayId);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->tip, "新提示");
    EXPECT_EQ(icon->callbackMessage, WM_TRAY_NOTIFY);
    EXPECT_EQ(icon->icon, nid.hIcon);

    // Data leaves szTip empty here, and NIF_TIP is not set, so the tip from the previous change
    // must survive the balloon.
    NOTIFYICONDATA balloon = Data(owner.m_hWnd, kTrayId, NIF_INFO);
    std::strcpy(balloon.szInfo, "有新消息");
    std::strcpy(balloon.szInfoTitle, "提示");
    balloon.dwInfoFlags = NIIF_INFO;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &balloon));
    icon = IconOf(owner.m_hWnd, kTrayId);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->info, "有新消息");
    EXPECT_EQ(icon->infoTitle, "提示");
    EXPECT_EQ(icon->tip, "新提示");

    ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &nid));
    EXPECT_FALSE(IconOf(owner.m_hWnd, kTrayId));
    // Deleting one id leaves the window's other icon in place.
    EXPECT_TRUE(IconOf(owner.m_hWnd, kTrayId + 1));
    // Gone means gone: no second delete, no change, no clicks.
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &nid));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &change));
    EXPECT_FALSE(platform::test::ClickTrayIcon(owner.m_hWnd, kTrayId, platform::test::TrayClick::DoubleLeft));
    EXPECT_TRUE(Shell_NotifyIcon(NIM_DELETE, &other));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, nullptr));
    owner.DestroyWindow();
}

TEST(TrayTest, TipIsCutOnACharacterBoundary)
{
    CTrayOwner owner;
    ASSERT_TRUE(owner.Make());
    NOTIFYICONDATA nid = Data(owner.m_hWnd, kTrayId, NIF_TIP);
    // 126 ASCII bytes then a two-byte character: it would end at byte 128,
    // past the 127 the field holds, so it goes; the field has no terminator.
    std::memset(nid.szTip, 'a', sizeof nid.szTip);
    nid.szTip[126] = static_cast<char>(0xD2);
    nid.szTip[127] = static_cast<char>(0xF8);
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &nid));
    auto icon = IconOf(owner.m_hWnd, kTrayId);
    ASSERT_TRUE(icon);
    // The 126 letters stay and both bytes of the cut character are gone; keeping byte 126 alone
    // would leave half a character.
    EXPECT_EQ(icon->tip, std::string(126, 'a'));
    owner.DestroyWindow();
}

TEST(TrayTest, ClicksPostTheCallbackMessageWithTheIdAndTheMouseMessage)
{
    using platform::test::TrayClick;
    // Each kind of click with the lParam values it must produce, in order. A double click is
    // expected as the double-click message and a button up, without the first down and up.
    const struct {
        TrayClick click;
        std::vector<LPARAM> expected;
    } cases[] = {
        {TrayClick::Left, {WM_LBUTTONDOWN, WM_LBUTTONUP}},  {TrayClick::DoubleLeft, {WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {TrayClick::Right, {WM_RBUTTONDOWN, WM_RBUTTONUP}}, {TrayClick::Middle, {WM_MBUTTONDOWN, WM_MBUTTONUP}},
        {TrayClick::Balloon, {NIN_BALLOONUSERCLICK}},
    };
    CTrayOwner owner;
    ASSERT_TRUE(owner.Make());
    NOTIFYICONDATA nid = Data(owner.m_hWnd, kTrayId, NIF_ICON | NIF_MESSAGE | NIF_TIP, "hall");
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &nid));
    for (const auto &c : cases) {
        // Drops the messages of the previous case, so that the size waited for below counts this
        // click alone.
        owner.calls.clear();
        ASSERT_TRUE(platform::test::ClickTrayIcon(owner.m_hWnd, kTrayId, c.click));
        ASSERT_TRUE(platform::test::PumpUntil([&] { return owner.calls.size() >= c.expected.size(); }, 2000));
        // The wait ends as soon as enough messages are there. Pumping a little longer lets a
        // surplus one arrive, which the exact count then catches.
        platform::test::PumpFor(10);
        // An ASSERT, because the loop below indexes calls by the expected size.
        ASSERT_EQ(owner.calls.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(owner.calls[i].first, kTrayId);
            EXPECT_EQ(owner.calls[i].second, c.expected[i]);
        }
    }
    Shell_NotifyIcon(NIM_DELETE, &nid);
    owner.DestroyWindow();
}

TEST(TrayTest, IconsWithoutCallbackOrHiddenTakeNoClicks)
{
    CTrayOwner owner;
    ASSERT_TRUE(owner.Make());
    // uCallbackMessage is filled but NIF_MESSAGE is missing, so the icon has no callback and the
    // click is refused.
    NOTIFYICONDATA silent = Data(owner.m_hWnd, 1, NIF_ICON | NIF_TIP, "silent");
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &silent));
    EXPECT_FALSE(platform::test::ClickTrayIcon(owner.m_hWnd, 1, platform::test::TrayClick::Left));

    NOTIFYICONDATA hidden = Data(owner.m_hWnd, 2, NIF_MESSAGE | NIF_STATE);
    // The mask names the state bits to change and dwState gives their new values. Clearing dwState
    // later while the mask stays set is what shows the icon again.
    hidden.dwState = NIS_HIDDEN;
    hidden.dwStateMask = NIS_HIDDEN;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &hidden));
    EXPECT_FALSE(platform::test::ClickTrayIcon(owner.m_hWnd, 2, platform::test::TrayClick::Left));
    hidden.dwState = 0;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &hidden));
    EXPECT_TRUE(platform::test::ClickTrayIcon(owner.m_hWnd, 2, platform::test::TrayClick::Left));
    // Two messages are the down and up of the one accepted click.
    EXPECT_TRUE(platform::test::PumpUntil([&] { return owner.calls.size() == 2; }, 2000));
    owner.DestroyWindow();
}

TEST(TrayTest, DestroyingTheWindowRemovesItsIcons)
{
    CTrayOwner owner, bystander;
    ASSERT_TRUE(owner.Make());
    ASSERT_TRUE(bystander.Make());
    // Saved before the window is destroyed, since the checks below ask about the old handle.
    const HWND gone = owner.m_hWnd;
    NOTIFYICONDATA a = Data(gone, 1, NIF_MESSAGE | NIF_TIP, "a");
    NOTIFYICONDATA b = Data(gone, 2, NIF_MESSAGE | NIF_TIP, "b");
    // Uses id 1 like the first icon, so a cleanup that went by id alone would take the bystander's
    // icon too.
    NOTIFYICONDATA c = Data(bystander.m_hWnd, 1, NIF_MESSAGE | NIF_TIP, "c");
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &a));
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &b));
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &c));
    ASSERT_TRUE(owner.DestroyWindow());
    EXPECT_FALSE(IconOf(gone, 1));
    EXPECT_FALSE(IconOf(gone, 2));
    EXPECT_TRUE(IconOf(bystander.m_hWnd, 1));
    EXPECT_FALSE(platform::test::ClickTrayIcon(gone, 1, platform::test::TrayClick::Left));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &a));
    // A stale window gets no new icon.
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &a));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    platform::test::PumpFor(20);  // the widget's deferred deletion
    EXPECT_FALSE(IconOf(gone, 1));
    bystander.DestroyWindow();
    EXPECT_FALSE(IconOf(bystander.m_hWnd, 1));
}

TEST(TrayTest, AWorkerThreadCanAddAndDeleteIcons)
{
    CTrayOwner owner;
    ASSERT_TRUE(owner.Make());
    const HWND hwnd = owner.m_hWnd;
    // Atomic, because the worker writes these while the UI thread reads done inside its pump
    // condition.
    std::atomic<int> done{0};
    std::atomic<bool> added{false}, deleted{false};
    // The worker uses a copied handle and stores its results; the checks are left to the main
    // thread.
    std::thread worker([&] {
        NOTIFYICONDATA nid = Data(hwnd, 7, NIF_MESSAGE | NIF_TIP, "worker");
        added = Shell_NotifyIcon(NIM_ADD, &nid) != FALSE;
        deleted = Shell_NotifyIcon(NIM_DELETE, &nid) != FALSE;
        // Set last, so once the UI thread sees 1 both results are already stored.
        done = 1;
    });
    // The calls run on the UI thread: keep it turning while the worker waits.
    EXPECT_TRUE(platform::test::PumpUntil([&] { return done.load() == 1; }, 5000));
    // Joined after the pumping. Joining first would block the UI thread that the worker's calls
    // have to run on.
    worker.join();
    EXPECT_TRUE(added);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(IconOf(hwnd, 7));
    owner.DestroyWindow();
}
