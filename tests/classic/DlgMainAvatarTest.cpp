// The main window's own avatar: drawn in the user box once logged in, at the
// window's placement, seeing presses first, and the avatar library's thread
// system given up with the window's.
#include <gtest/gtest.h>

#include <vector>

#include "Avatar/ZAvatarDownloader.h"
#include "Avatar/ZAvatarSystem.h"
#include "DlgMain.h"
#include "DlgMainTestAccess.h"
#include "FrameFixture.h"
#include "Linkhaven25/MainServerClient.h"
#include "Ostrel/ZColor.h"
#include "Ostrel/ZGraph.h"
#include "Ostrel/ZSprite.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace {

using Access = DlgMainTestAccess;

// The main window without its state machine and the system's move: the
// states it posts and the presses it hands to the system go nowhere.
class QuietMain : public CDlgMain {
protected:
    LRESULT OnState(WPARAM, LPARAM) { return 0; }
    LRESULT OnNcDown(WPARAM, LPARAM) { return 0; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(QuietMain, CDlgMain)
    ON_MESSAGE(WM_MAIN_STATE, OnState)
    ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcDown)
END_MESSAGE_MAP()

// The default picture of `sex` in the user box's avatar place, from a slot of
// its own over two backs: where both agree the picture covers the back.
struct Expected {
    std::vector<WORD> pixels;
    std::vector<bool> covered;
};
constexpr int kX = 47, kY = 93, kW = 37, kH = 41;

Expected DefaultAvatar(BYTE sex)
{
    Expected e;
    std::vector<WORD> first;
    for (const WORD back : {rgb(0, 0, 255), rgb(0, 255, 0)}) {
        ZGraph g;
        g.Init(nullptr, 200, 200);
        g.Clear(back);
        ZAvatarDownloader slot;
        slot.Draw(&g, "", 1, 0, sex, kX, kY, 47, 54, 84, 95, 255);
        const ZSprite *s = g.GetBackScreen();
        std::vector<WORD> box;
        for (int y = kY; y < kY + kH; ++y)
            for (int x = kX; x < kX + kW; ++x)
                box.push_back(s->GetPixel(x, y));
        if (first.empty()) {
            first = box;
            continue;
        }
        e.pixels = first;
        for (std::size_t i = 0; i < box.size(); ++i)
            e.covered.push_back(box[i] == first[i]);
    }
    return e;
}

class MainWindowAvatar : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dlg.Create(CDlgMain::IDD, nullptr));
        dlg.ShowWindow(SW_SHOW);
        platform::test::PumpFor(20);
        threads = ZAvatarSystem::GetThreadSystem();
        // No download: only the default pictures are looked at.
        ZAvatarSystem::SetThreadSystem(nullptr);
        Access::GiveClient(dlg);
        Access::SetLoggedIn(dlg, true);
        ::SendMessage(dlg.m_hWnd, WM_MSCLIENT_NOTIFY, Wirefold2::MSC_LISTS_READY, 0);
    }
    void TearDown() override
    {
        ZAvatarSystem::SetClickHandler({});
        if (dlg.GetSafeHwnd())
            dlg.DestroyWindow();
    }
    void SetMe(DWORD id, BYTE sex)
    {
        dlg.GetMSClient()->GetMyBaseData()->dwUserID = id;
        dlg.GetMSClient()->GetMyBaseData()->bSex = sex;
    }

    frame_fixture::InProgramFolder here;
    QuietMain dlg;
    ZThreadSystem *threads = nullptr;
};

TEST_F(MainWindowAvatar, TheUserBoxShowsTheOwnAvatarAtItsPlace)
{
    ASSERT_NE(threads, nullptr);  // the window's, from its initialisation
    for (const BYTE sex : {BYTE(0), BYTE(1)}) {
        SetMe(4321, sex);
        dlg.Draw(nullptr);
        const Expected e = DefaultAvatar(sex);
        const ZSprite *back = dlg.GetGraph()->GetBackScreen();
        int covered = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * kW + x;
                if (!e.covered[i])
                    continue;
                ++covered;
                EXPECT_EQ(back->GetPixel(kX + x, kY + y), e.pixels[i]) << int(sex) << " " << x << "," << y;
            }
        EXPECT_GT(covered, kW * kH / 2) << int(sex);
    }
}

TEST_F(MainWindowAvatar, ThePressOnTheOwnAvatarIsReportedFirst)
{
    std::vector<DWORD> clicks;
    ZAvatarSystem::SetClickHandler([&](DWORD id) { clicks.push_back(id); });
    SetMe(4321, 1);
    dlg.Draw(nullptr);
    ::SendMessage(dlg.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(65, 110));
    ::SendMessage(dlg.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(65, 110));
    EXPECT_EQ(clicks, std::vector<DWORD>{4321});
    ::SendMessage(dlg.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 400));
    ::SendMessage(dlg.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(150, 400));
    EXPECT_EQ(clicks, std::vector<DWORD>{4321});
}

TEST_F(MainWindowAvatar, TheReleaseTakesTheThreadSystemFromTheAvatars)
{
    ZAvatarSystem::SetThreadSystem(threads);
    dlg.Release();
    EXPECT_EQ(ZAvatarSystem::GetThreadSystem(), nullptr);
}

}  // namespace
