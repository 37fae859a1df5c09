// The demo server's installers as a hall runs them: copied into the
// program folder as setup.exe and started there, each leaves its marker
// file and posts WM_UPDATE_NOTIFY to the hall's main window of another
// process, found through the window channel by the title the folder's
// ResList.ini gives it: 1 from the hall's installer, 3 from the games', 2
// from the messenger's, which installs the messenger stand-in it carries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "PrivateProgramFolder.h"
#include "mfc/Wnd.h"
#include "platform/ProcessImage.h"
#include "platform/TestHooks.h"
#include "win32/Profile.h"
#include "win32/WinUser.h"

namespace {

constexpr UINT kUpdateNotify = WM_USER + 17;

// A stand-in of the hall's main window: a dialog's class and the hall's
// title, taking only WM_UPDATE_NOTIFY from other programs.
class CHallWindow : public CWnd {
public:
    std::vector<WPARAM> notified;

protected:
    afx_msg LRESULT OnUpdateNotify(WPARAM code, LPARAM)
    {
        notified.push_back(code);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHallWindow, CWnd)
    ON_FOREIGN_MESSAGE(kUpdateNotify, OnUpdateNotify)
END_MESSAGE_MAP()

std::string HallTitle()
{
    char title[256] = {};
    ::GetPrivateProfileString("GeneralInfo", "HALLDLG_NAME", "", title, sizeof title, "ResList.ini");
    return title;
}

std::string FileText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DemoSetup : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.Ok()) << m_folder.Error(); }

    // Copies the demo's installer into the program folder as setup.exe, as
    // the hall does with a verified download, and runs it there: its exit
    // status.
    int RunAsSetup(const std::string &installer)
    {
        namespace fs = std::filesystem;
        const fs::path setup = fs::path(m_folder.Path()) / "setup.exe";
        std::error_code ec;
        fs::copy_file(fs::path(m_folder.BuildProgramFolder()) / "demo-web" / installer, setup,
                      fs::copy_options::overwrite_existing, ec);
        if (ec)
            return -2;
        halltest::ChildProcess child({setup.string()}, {}, m_folder.Path() + "/setup.log");
        return child.Started() ? child.Wait(20000) : -3;
    }

    e2e::PrivateProgramFolder m_folder{7100, 8080, 8443};
};

TEST_F(DemoSetup, EachInstallerLeavesItsMarkerAndTellsTheHallWhatItInstalled)
{
    const std::string title = HallTitle();
    ASSERT_FALSE(title.empty());
    CHallWindow hall;
    ASSERT_TRUE(hall.CreateEx(0, "#32770", title.c_str(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 60, 40), nullptr, 0));
    const struct {
        const char *installer;
        WPARAM code;
    } cases[] = {{"hall-setup.exe", 1}, {"game10-setup.exe", 3}, {"game11-setup.exe", 3}, {"game12-setup.exe", 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.installer);
        hall.notified.clear();
        std::filesystem::remove(m_folder.Path() + "/demo-setup.txt");
        EXPECT_EQ(RunAsSetup(c.installer), 0) << FileText(m_folder.Path() + "/setup.log");
        EXPECT_EQ(FileText(m_folder.Path() + "/demo-setup.txt"), std::string(c.installer) + "\n");
        EXPECT_TRUE(platform::test::PumpUntil([&] { return !hall.notified.empty(); }, 10000));
        EXPECT_EQ(hall.notified, std::vector<WPARAM>{c.code});
    }
    hall.DestroyWindow();
}

TEST_F(DemoSetup, TheMessengersInstallerInstallsTheMessengerItCarries)
{
    namespace fs = std::filesystem;
    CHallWindow hall;
    ASSERT_TRUE(
        hall.CreateEx(0, "#32770", HallTitle().c_str(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 60, 40), nullptr, 0));
    ASSERT_TRUE(platform::ProgramFile("Tembly\\kellix.exe").empty());
    EXPECT_EQ(RunAsSetup("tembly-setup.exe"), 0) << FileText(m_folder.Path() + "/setup.log");
    EXPECT_EQ(FileText(m_folder.Path() + "/demo-setup.txt"), "tembly-setup.exe\n");
    EXPECT_TRUE(platform::test::PumpUntil([&] { return !hall.notified.empty(); }, 10000));
    EXPECT_EQ(hall.notified, std::vector<WPARAM>{2});
    // The stand-in's own bytes, where the hall starts its messenger from.
    const std::string installed = m_folder.Path() + "/Tembly/kellix";
    EXPECT_TRUE(FileText(installed) == FileText(HALL_KELLIX_PATH));
    std::error_code ec;
    EXPECT_TRUE(fs::equivalent(platform::ProgramFile("Tembly\\kellix.exe"), installed, ec)) << ec.message();
    EXPECT_NE(fs::status(installed).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_FALSE(fs::exists(m_folder.Path() + "/Tembly/kellix.tmp"));
    hall.DestroyWindow();
}

TEST_F(DemoSetup, WithoutTheHallsWindowTheInstallerFails)
{
    EXPECT_EQ(RunAsSetup("hall-setup.exe"), 1);
    EXPECT_NE(FileText(m_folder.Path() + "/setup.log").find("the hall's main window is not open"), std::string::npos)
        << FileText(m_folder.Path() + "/setup.log");
}

}  // namespace
