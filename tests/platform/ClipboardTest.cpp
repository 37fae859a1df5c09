// The clipboard and the movable memory blocks it trades in: GBK in the
// blocks, the desktop's own text on the other side (an edit control pastes
// and copies through the desktop).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ControlsTestSupport.h"
#include "mfc/Edit.h"
#include "win32/Clipboard.h"
#include "win32/Error.h"
#include "win32/GlobalMemory.h"
#include "win32/Handle.h"

using namespace ctltest;

namespace {

HGLOBAL BlockOf(const std::string &bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (block) {
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    return block;
}

// The clipboard's text as the hall reads it.
std::string ClipboardText(HWND owner)
{
    std::string text = "<closed>";
    if (!OpenClipboard(owner))
        return text;
    text = "<none>";
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        const char *p = static_cast<const char *>(GlobalLock(block));
        text.assign(p, strnlen(p, GlobalSize(block)));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

struct ClipboardFixture : ::testing::Test {
    CNoteParent parent;
    CEdit edit;
    void SetUp() override
    {
        ASSERT_TRUE(parent.Make());
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 310, 34), &parent, 100));
    }
};

}  // namespace

TEST(GlobalMemoryTest, BlocksAreZeroedLockedAndFreedOnce)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 33);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 33u);
    char *p = static_cast<char *>(GlobalLock(block));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p, 33), std::string(33, '\0'));
    EXPECT_EQ(GlobalLock(block), p);  // a second lock, the same bytes
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
    EXPECT_EQ(CloseHandle(block), FALSE);  // not a kernel object one closes
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalFree(block), block);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);
}

// Text the hall puts there reaches the desktop as characters, and what the
// desktop holds comes back as GBK.
TEST_F(ClipboardFixture, TextCrossesAsGbk)
{
    struct Case {
        const char *name;
        std::string block;  // the bytes given to SetClipboardData
        const char *pasted;
    } cases[] = {
        {"a nickname", std::string("玩家甲\0", 7), "玩家甲"},
        {"a block without its NUL", "昵称abc", "昵称abc"},
        {"the text ends at its NUL", std::string("前\0后", 5), "前"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(OpenClipboard(parent.m_hWnd)) << c.name;
        EXPECT_TRUE(EmptyClipboard()) << c.name;
        HGLOBAL block = BlockOf(c.block);
        EXPECT_EQ(SetClipboardData(CF_TEXT, block), block) << c.name;
        EXPECT_TRUE(CloseClipboard()) << c.name;
        edit.SetWindowText("");
        edit.SendMessage(WM_PASTE);
        EXPECT_EQ(TextOf(edit.m_hWnd), c.pasted) << c.name;
        EXPECT_EQ(ClipboardText(parent.m_hWnd), c.pasted) << c.name;
    }
    edit.SetWindowText("旁观者");
    edit.SendMessage(EM_SETSEL, 0, -1);
    edit.SendMessage(WM_COPY);
    EXPECT_EQ(ClipboardText(nullptr), "旁观者");
}

TEST_F(ClipboardFixture, CallsNeedItOpenAndOneOwnerAtATime)
{
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
    HGLOBAL block = BlockOf(std::string("x\0", 2));
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_FALSE(CloseClipboard());

    ASSERT_TRUE(OpenClipboard(parent.m_hWnd));
    EXPECT_FALSE(OpenClipboard(edit.m_hWnd));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(SetClipboardData(2 /* a bitmap */, block), nullptr);
    EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // emptied: no text
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GlobalSize(block), 0u);  // the clipboard took the block and freed it
    EXPECT_TRUE(OpenClipboard(edit.m_hWnd));
    EXPECT_TRUE(CloseClipboard());
}
