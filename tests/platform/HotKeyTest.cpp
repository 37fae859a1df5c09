// Hot keys: registration, refusal of a combination already held, WM_HOTKEY
// with its parameters, unregistering, and hot keys freed with their window.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <tuple>
#include <vector>

#include "mfc/Wnd.h"
#include "platform/HotKeyTestHooks.h"
#include "platform/TestHooks.h"
#include "win32/Error.h"
#include "win32/HotKey.h"
#include "win32/WinUser.h"

namespace {

// Records WM_HOTKEY as it arrives (raw parameters, and the cracked form).
class CHotKeyOwner : public CWnd {
public:
    // wParam and lParam of each WM_HOTKEY, in order of arrival.
    std::vector<std::pair<WPARAM, LPARAM>> raw;
    // Id, modifiers and key, filled only by the handler in CCrackingOwner.
    std::vector<std::tuple<UINT, UINT, UINT>> cracked;

    // A popup without WS_VISIBLE and without a parent: it needs a handle to receive messages but
    // is not shown.
    bool Make() { return CreateEx(0, nullptr, "hot key owner", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0); }

protected:
    afx_msg LRESULT OnHotKeyMsg(WPARAM wParam, LPARAM lParam)
    {
        raw.emplace_back(wParam, lParam);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHotKeyOwner, CWnd)
    ON_MESSAGE(WM_HOTKEY, OnHotKeyMsg)
END_MESSAGE_MAP()

class CCrackingOwner : public CHotKeyOwner {
protected:
    // The message map entry splits lParam before the call: key1 is the low word with the
    // modifiers, key2 the high word with the virtual key.
    afx_msg void OnHotKey(UINT id, UINT key1, UINT key2) { cracked.emplace_back(id, key1, key2); }
    DECLARE_MESSAGE_MAP()
};

// The derived map is searched before its base, so WM_HOTKEY ends in OnHotKey and raw stays empty
// for this class.
BEGIN_MESSAGE_MAP(CCrackingOwner, CHotKeyOwner)
    ON_WM_HOTKEY()
END_MESSAGE_MAP()

bool Registered(HWND hwnd, int id)
{
    // Window and id must both match, since two windows may use the same id, as 1001 is used below.
    for (const auto &k : platform::test::HotKeys())
        if (k.hwnd == hwnd && k.id == id)
            return true;
    return false;
}

}  // namespace

TEST(HotKeyTest, APressPostsWmHotKeyWithIdAndPackedKeys)
{
    const struct {
        int id;
        UINT modifiers;
        UINT vk;
    } cases[] = {
        {1001, MOD_ALT, 'G'},  {7, MOD_CONTROL | MOD_SHIFT, VK_F5},
        {8, MOD_WIN, 'Q'},     {9, MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN, '1'},
        {0xBFFF, 0, VK_PAUSE},
    };
    CHotKeyOwner owner;
    ASSERT_TRUE(owner.Make());
    // All combinations are held before the first press, so each press has to pick its own entry
    // among the others.
    for (const auto &c : cases)
        ASSERT_TRUE(RegisterHotKey(owner.m_hWnd, c.id, c.modifiers, c.vk)) << c.id;
    for (const auto &c : cases) {
        // Emptied for each case, so the size check below counts only the messages of this press.
        owner.raw.clear();
        ASSERT_TRUE(platform::test::PressHotKey(c.modifiers, c.vk)) << c.id;
        // The message is posted, not sent, so it arrives only once the queue is pumped.
        ASSERT_TRUE(platform::test::PumpUntil([&] { return !owner.raw.empty(); }, 2000)) << c.id;
        // Gives a wrongly doubled message time to arrive before the count is checked.
        platform::test::PumpFor(5);
        ASSERT_EQ(owner.raw.size(), 1u) << c.id;
        EXPECT_EQ(owner.raw[0].first, static_cast<WPARAM>(c.id));
        // Modifiers in the low word, key in the high word: Alt is 1 and G is 0x47, so Alt+G gives
        // 0x00470001.
        EXPECT_EQ(owner.raw[0].second, MAKELPARAM(c.modifiers, c.vk));
    }
    // A combination nobody holds (Alt+H, or G without Alt) reaches no one.
    EXPECT_FALSE(platform::test::PressHotKey(MOD_ALT, 'H'));
    EXPECT_FALSE(platform::test::PressHotKey(0, 'G'));
    for (const auto &c : cases)
        EXPECT_TRUE(UnregisterHotKey(owner.m_hWnd, c.id));
    owner.DestroyWindow();
}

TEST(HotKeyTest, MessageMapHandlerGetsIdModifiersAndKey)
{
    CCrackingOwner owner;
    ASSERT_TRUE(owner.Make());
    // Registered with MOD_NOREPEAT but pressed with Alt alone, which must still match.
    ASSERT_TRUE(RegisterHotKey(owner.m_hWnd, 1001, MOD_ALT | MOD_NOREPEAT, 'G'));
    ASSERT_TRUE(platform::test::PressHotKey(MOD_ALT, 'G'));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return !owner.cracked.empty(); }, 2000));
    // MOD_NOREPEAT only shapes delivery; it is not part of the message.
    EXPECT_EQ(owner.cracked[0], std::make_tuple(1001u, static_cast<UINT>(MOD_ALT), static_cast<UINT>('G')));
    owner.DestroyWindow();
}

TEST(HotKeyTest, ACombinationHasOneOwnerInTheProcess)
{
    CHotKeyOwner first, second;
    ASSERT_TRUE(first.Make());
    ASSERT_TRUE(second.Make());
    ASSERT_TRUE(RegisterHotKey(first.m_hWnd, 1001, MOD_ALT, 'K'));

    // Cleared before each refused call, so a code left by an earlier call cannot satisfy the
    // check.
    SetLastError(0);
    EXPECT_FALSE(RegisterHotKey(second.m_hWnd, 1001, MOD_ALT, 'K'));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED));
    SetLastError(0);
    // A new id and MOD_NOREPEAT do not make a new combination, and the window that holds Alt+K is
    // refused a second hold on it like any other.
    EXPECT_FALSE(RegisterHotKey(first.m_hWnd, 5, MOD_ALT | MOD_NOREPEAT, 'K'));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED));
    // Other modifiers make another combination.
    EXPECT_TRUE(RegisterHotKey(second.m_hWnd, 1001, MOD_ALT | MOD_SHIFT, 'K'));

    // Both presses are posted before any pumping, so each window must receive its own message and
    // not the other's.
    ASSERT_TRUE(platform::test::PressHotKey(MOD_ALT | MOD_SHIFT, 'K'));
    ASSERT_TRUE(platform::test::PressHotKey(MOD_ALT, 'K'));
    // Each record must hold exactly one entry, so a message sent to both windows or to the wrong
    // one lets the wait run out.
    ASSERT_TRUE(platform::test::PumpUntil([&] { return first.raw.size() == 1 && second.raw.size() == 1; }, 2000));
    EXPECT_EQ(first.raw[0].second, MAKELPARAM(MOD_ALT, 'K'));
    EXPECT_EQ(second.raw[0].second, MAKELPARAM(MOD_ALT | MOD_SHIFT, 'K'));

    // Once the first owner lets go, the second may take it.
    ASSERT_TRUE(UnregisterHotKey(first.m_hWnd, 1001));
    // The id differs from the one second already holds for Alt+Shift+K, so that registration stays
    // as it is.
    EXPECT_TRUE(RegisterHotKey(second.m_hWnd, 2, MOD_ALT, 'K'));
    first.DestroyWindow();
    second.DestroyWindow();
}

TEST(HotKeyTest, UnregisterStopsDeliveryAndChangingTheLetterWorks)
{
    CHotKeyOwner owner;
    ASSERT_TRUE(owner.Make());
    ASSERT_TRUE(RegisterHotKey(owner.m_hWnd, 1001, MOD_ALT, 'G'));
    ASSERT_TRUE(UnregisterHotKey(owner.m_hWnd, 1001));
    // The table is asked as well as the key press, so an entry that lingers without being
    // delivered is also caught.
    EXPECT_FALSE(Registered(owner.m_hWnd, 1001));
    EXPECT_FALSE(platform::test::PressHotKey(MOD_ALT, 'G'));
    SetLastError(0);
    EXPECT_FALSE(UnregisterHotKey(owner.m_hWnd, 1001));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOTKEY_NOT_REGISTERED));

    // The boss key's change: unregister (nothing there is fine), register the new letter.
    UnregisterHotKey(owner.m_hWnd, 1001);
    // The same id is free to take another key once its former combination is gone.
    ASSERT_TRUE(RegisterHotKey(owner.m_hWnd, 1001, MOD_ALT, 'Q'));
    EXPECT_FALSE(platform::test::PressHotKey(MOD_ALT, 'G'));
    ASSERT_TRUE(platform::test::PressHotKey(MOD_ALT, 'Q'));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return owner.raw.size() == 1; }, 2000));
    EXPECT_EQ(owner.raw[0].first, 1001u);

    // A second combination under the same id: each unregister frees the oldest.
    ASSERT_TRUE(RegisterHotKey(owner.m_hWnd, 1001, MOD_ALT, 'W'));
    ASSERT_TRUE(UnregisterHotKey(owner.m_hWnd, 1001));
    EXPECT_FALSE(platform::test::PressHotKey(MOD_ALT, 'Q'));
    EXPECT_TRUE(platform::test::PressHotKey(MOD_ALT, 'W'));
    // Q went with the first call, so this one finds W as the only combination left under the id.
    ASSERT_TRUE(UnregisterHotKey(owner.m_hWnd, 1001));
    EXPECT_FALSE(platform::test::PressHotKey(MOD_ALT, 'W'));
    owner.DestroyWindow();
}

TEST(HotKeyTest, BadWindowsAndKeysAreRefused)
{
    CHotKeyOwner owner;
    ASSERT_TRUE(owner.Make());
    // Copied before the window is destroyed, because m_hWnd no longer holds the handle afterwards.
    // The value then names no window.
    const HWND stale = owner.m_hWnd;
    owner.DestroyWindow();
    const struct {
        HWND hwnd;
        UINT vk;
        DWORD error;
    } cases[] = {
        {stale, 'G', ERROR_INVALID_WINDOW_HANDLE},
        {reinterpret_cast<HWND>(0x7FFFFFF0), 'G', ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const auto &c : cases) {
        SetLastError(0);
        EXPECT_FALSE(RegisterHotKey(c.hwnd, 1, MOD_ALT, c.vk));
        EXPECT_EQ(GetLastError(), c.error);
    }
    // A live window leaves the key as the only reason for refusal.
    CHotKeyOwner live;
    ASSERT_TRUE(live.Make());
    // Virtual key codes run from 1 to 0xFE, so these are the values just below and just above the
    // range and one that does not fit in a byte.
    for (UINT vk : {0u, 0xFFu, 0x1234u}) {
        SetLastError(0);
        EXPECT_FALSE(RegisterHotKey(live.m_hWnd, 1, MOD_ALT, vk)) << vk;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << vk;
    }
    live.DestroyWindow();
}

TEST(HotKeyTest, DestroyingTheWindowFreesItsHotKeys)
{
    CHotKeyOwner owner, next;
    ASSERT_TRUE(owner.Make());
    ASSERT_TRUE(next.Make());
    // The handle is needed after DestroyWindow to look for entries left in the table.
    const HWND gone = owner.m_hWnd;
    ASSERT_TRUE(RegisterHotKey(gone, 1001, MOD_ALT, 'B'));
    ASSERT_TRUE(RegisterHotKey(gone, 1002, MOD_CONTROL, VK_F9));
    ASSERT_TRUE(owner.DestroyWindow());
    // Nothing is pumped between the destruction and these checks, so the entries must be gone by
    // the time DestroyWindow returns.
    EXPECT_FALSE(Registered(gone, 1001));
    EXPECT_FALSE(Registered(gone, 1002));
    EXPECT_FALSE(platform::test::PressHotKey(MOD_ALT, 'B'));
    // The same combinations under the same ids, now for another window, so a late cleanup that
    // goes by id or key alone would hit them.
    EXPECT_TRUE(RegisterHotKey(next.m_hWnd, 1001, MOD_ALT, 'B'));
    EXPECT_TRUE(RegisterHotKey(next.m_hWnd, 1002, MOD_CONTROL, VK_F9));
    platform::test::PumpFor(20);  // the widget's deferred deletion
    // The deferred deletion of the old window must not take the new owner's entries with it.
    EXPECT_TRUE(Registered(next.m_hWnd, 1001));
    next.DestroyWindow();
    // The table is shared by the whole process, so a hot key that an earlier test left behind
    // would also fail here.
    EXPECT_TRUE(platform::test::HotKeys().empty());
}

TEST(HotKeyTest, AWorkerThreadCanRegister)
{
    CHotKeyOwner owner;
    ASSERT_TRUE(owner.Make());
    // Read on this thread, so the worker gets a plain handle and does not touch the CWnd object.
    const HWND hwnd = owner.m_hWnd;
    std::atomic<int> done{0};
    std::atomic<bool> ok{false};
    std::thread worker([&] {
        // ok is stored before done, so once done reads 1 the result is there to be read.
        ok = RegisterHotKey(hwnd, 3, MOD_CONTROL | MOD_ALT, 'Z') != FALSE;
        done = 1;
    });
    // The worker's call needs this thread to handle messages, so joining without pumping first
    // could wait for ever. The check is not a stopping one: leaving the test with the thread still
    // joinable would end the process.
    EXPECT_TRUE(platform::test::PumpUntil([&] { return done.load() == 1; }, 5000));
    worker.join();
    EXPECT_TRUE(ok);
    EXPECT_TRUE(platform::test::PressHotKey(MOD_CONTROL | MOD_ALT, 'Z'));
    EXPECT_TRUE(platform::test::PumpUntil([&] { return owner.raw.size() == 1; }, 2000));
    owner.DestroyWindow();
}

TEST(HotKeyTest, AWorkerThreadSeesWhyItsCallFailed)
{
    CHotKeyOwner owner;
    ASSERT_TRUE(owner.Make());
    // Each call's result and the last error the worker sees after it.
    auto outcome = std::async(std::launch::async, [hwnd = owner.m_hWnd] {
        // Even places hold results and odd places the error read right after. The last error
        // belongs to the calling thread, so it has to be collected on the worker and carried back
        // by value.
        std::array<DWORD, 4> seen{};
        SetLastError(ERROR_SUCCESS);
        // Key 0 is not a valid key code, so the call fails on its parameter although the window is
        // live.
        seen[0] = static_cast<DWORD>(RegisterHotKey(hwnd, 4, MOD_CONTROL, 0));
        seen[1] = GetLastError();
        SetLastError(ERROR_SUCCESS);
        // Id 4 was never registered, since the call above was refused, so this fails for a
        // different reason and must replace the error with another code.
        seen[2] = static_cast<DWORD>(UnregisterHotKey(hwnd, 4));
        seen[3] = GetLastError();
        return seen;
    });
    // The calls wait for the UI thread: keep it turning.
    EXPECT_TRUE(platform::test::PumpUntil(
        [&] { return outcome.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 5000));
    // Does not block once the wait above has seen the future ready.
    const std::array<DWORD, 4> seen = outcome.get();
    EXPECT_EQ(seen[0], static_cast<DWORD>(FALSE));
    EXPECT_EQ(seen[1], static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(seen[2], static_cast<DWORD>(FALSE));
    EXPECT_EQ(seen[3], static_cast<DWORD>(ERROR_HOTKEY_NOT_REGISTERED));
    owner.DestroyWindow();
}
