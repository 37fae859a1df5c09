// The classic hall's messenger end to end, logged in against a real
// platform-server --demo, in a private program folder that holds the
// messenger stand-in: the hall registers with the server's messenger service
// on its HTTPS port, starts the stand-in with its account as an argument
// vector, the messenger button hides and shows it, and closing the hall
// closes it. A "银湾通" window of another program (a second stand-in, not
// the hall's) is left alone throughout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../classic/DlgMainTestAccess.h"
#include "DlgClose.h"
#include "DlgMain.h"
#include "HallSession.h"
#include "HttpKellixRequest.h"
#include "PrivateProgramFolder.h"
#include "RoadFixture.h"
#include "ServerProcess.h"
#include "TempFolder.h"
#include "platform/ProcessImage.h"
#include "platform/TestHooks.h"
#include "win32/Handle.h"
#include "win32/Process.h"
#include "win32/Profile.h"
#include "win32/Sync.h"
#include "win32/WinUser.h"

namespace {

constexpr int kBoundMs = 40000;
constexpr UINT kCloseCommand = 32775;

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Split(const std::string &line, char by)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, by))
        parts.push_back(part);
    return parts;
}

// A click in the middle of an engine button of the window, as the mouse
// makes it.
void ClickButton(HWND window, const RECT &r)
{
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    platform::test::MoveMouse(window, x, y);
    platform::test::ClickAt(window, x, y);
}

// The first window of process `pid` that looks like the messenger's.
HWND MessengerWindowOf(DWORD pid)
{
    struct Search {
        DWORD pid;
        HWND found;
    } search{pid, nullptr};
    ::EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto *s = reinterpret_cast<Search *>(param);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(hwnd, &owner);
            if (owner == s->pid && KellixWindows::LooksLikeMessenger(hwnd)) {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class ClassicMessengerRoad : public e2e::RoadFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartQuietServer({}, {"--webs-port", "0"}));
        ASSERT_GT(m_server->websPort, 0) << m_server->Stderr();
        // The messenger service answers on the server's HTTPS port, which
        // the folder's ResList.ini names.
        ASSERT_NO_FATAL_FAILURE(MakeFolder(m_server->mainPort, m_server->webPort, m_server->websPort));
        // The messenger the hall starts logs here (it inherits the variable).
        ::setenv("HALL_KELLIX_LOG", m_hallLog.c_str(), 1);
        platform::test::ClearShown();
        // Another program's "银湾通": the build's stand-in, started here.
        std::string line = std::string(HALL_KELLIX_PATH) + " --log=" + m_foreignLog;
        STARTUPINFO si{};
        si.cb = sizeof(si);
        ASSERT_TRUE(
            ::CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_foreign));
        ASSERT_TRUE(platform::test::PumpUntil([&] { return ReadFile(m_foreignLog).find("args") == 0; }, 20000));
        m_foreignWindow = MessengerWindowOf(m_foreign.dwProcessId);
        ASSERT_NE(m_foreignWindow, nullptr);
    }
    void TearDown() override
    {
        ::unsetenv("HALL_KELLIX_LOG");
        if (m_foreign.hProcess) {
            if (::IsWindow(m_foreignWindow))
                ::PostMessage(m_foreignWindow, WM_COMMAND, kCloseCommand, 0);
            ::WaitForSingleObject(m_foreign.hProcess, 20000);
            ::CloseHandle(m_foreign.hThread);
            ::CloseHandle(m_foreign.hProcess);
        }
        RoadFixture::TearDown();
    }

    std::string Diagnosis(const e2e::HallSession &hall)
    {
        return hall.State() + "hall log:\n" + m_folder->HallLog() + "messenger log:\n" + ReadFile(m_hallLog) +
               "server:\n" + m_server->Stderr();
    }
    // The messenger's log lines after its arguments, without the restores
    // that follow a show.
    std::vector<std::string> Taken()
    {
        std::vector<std::string> lines = Lines(ReadFile(m_hallLog));
        if (!lines.empty())
            lines.erase(lines.begin());
        std::erase(lines, "syscommand 61728");
        return lines;
    }

    halltest::TempFolder m_logs{"kellix-road"};
    std::string m_hallLog = m_logs("hall-kellix.log");
    std::string m_foreignLog = m_logs("foreign-kellix.log");
    PROCESS_INFORMATION m_foreign{};
    HWND m_foreignWindow = nullptr;
};

TEST_F(ClassicMessengerRoad, TheHallStartsItsMessengerTogglesItAndClosesItWithItselfLeavingAnotherAlone)
{
    ASSERT_FALSE(m_folder->AddMessenger().empty()) << m_folder->Error();
    e2e::HallSession hall({"player1", "123456"});
    // The close question: "关闭大厅", the first of its row.
    hall.InDialog([](HWND question) {
        auto *dlg = dynamic_cast<CDlgClose *>(CWnd::FromHandle(question));
        ASSERT_NE(dlg, nullptr);
        ClickButton(question, dlg->GetButton(0).GetRect());
    });
    char account[HttpKellixRequest::ACCOUNT_SIZE] = {}, password[HttpKellixRequest::PASSWORD_SIZE] = {};
    bool accountKnown = false, startedVisible = false;
    DWORD pid = 0;
    std::vector<bool> seenVisible;
    const auto clickChat = [](CDlgMain &dlg) {
        ClickButton(dlg.GetSafeHwnd(), DlgMainTestAccess::Top(dlg, 6).GetRect());
    };
    hall.When("logged in with the game tree", e2e::LoggedInWithGameTree)
        .When(
            "the messenger started",
            [&](CDlgMain &dlg) {
                HttpKellixRequest *request = dlg.GetKellixRequest();
                pid = request ? request->GetMessengerWindows().GetStartedId() : 0;
                return pid != 0 && ReadFile(m_hallLog).find("args") == 0 && MessengerWindowOf(pid);
            },
            [&](CDlgMain &dlg) {
                accountKnown = dlg.GetKellixRequest()->GetAccount(account, password);
                startedVisible = ::IsWindowVisible(MessengerWindowOf(pid)) != FALSE;
                clickChat(dlg);
            })
        // A window hears that it is shown or hidden just before it is: each
        // step waits until the hall sees it so too.
        .When(
            "the messenger toggled",
            [&](CDlgMain &) {
                return Taken().size() >= 1 && (::IsWindowVisible(MessengerWindowOf(pid)) != FALSE) != startedVisible;
            },
            [&](CDlgMain &dlg) {
                seenVisible.push_back(::IsWindowVisible(MessengerWindowOf(pid)) != FALSE);
                clickChat(dlg);
            })
        .When(
            "the messenger toggled back",
            [&](CDlgMain &) {
                return Taken().size() >= 2 && (::IsWindowVisible(MessengerWindowOf(pid)) != FALSE) == startedVisible;
            },
            [&](CDlgMain &dlg) {
                seenVisible.push_back(::IsWindowVisible(MessengerWindowOf(pid)) != FALSE);
                // The exit button, through the close question.
                ClickButton(dlg.GetSafeHwnd(), DlgMainTestAccess::Top(dlg, 7).GetRect());
            });
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);

    // Registered with the service: an account of six digits or more, and the
    // messenger started with it as its own arguments.
    ASSERT_TRUE(accountKnown) << Diagnosis(hall);
    EXPECT_GE(std::string(account).size(), 6u);
    char key[33] = {};
    CDlgMain::Encode(key, password);
    const std::vector<std::string> lines = Lines(ReadFile(m_hallLog));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(Split(lines[0], '\t'),
              (std::vector<std::string>{"args", std::string("/g") + account, std::string("/p") + key, "/oyinwan"}));
    // Hidden and shown again (or shown and hidden), then closed.
    const std::string first = startedVisible ? "hide" : "show", second = startedVisible ? "show" : "hide";
    EXPECT_EQ(seenVisible, (std::vector<bool>{!startedVisible, startedVisible}));
    EXPECT_TRUE(platform::test::PumpUntil([&] { return platform::ProcessExecutable(pid).empty(); }, 20000))
        << Diagnosis(hall);
    EXPECT_EQ(Taken(), (std::vector<std::string>{first, second, "command 32775"})) << Diagnosis(hall);

    // The other program's window took nothing and is still there.
    EXPECT_EQ(Lines(ReadFile(m_foreignLog)).size(), 1u) << ReadFile(m_foreignLog);
    EXPECT_TRUE(::IsWindow(m_foreignWindow));
    EXPECT_TRUE(::IsWindowVisible(m_foreignWindow));
    EXPECT_EQ(::WaitForSingleObject(m_foreign.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

// Without the messenger, its button offers it: the demo's installer is
// fetched through the server choice, checked, run, installs the messenger
// and tells the hall, which registers and starts it at once.
TEST_F(ClassicMessengerRoad, WithoutTheMessengerItsButtonInstallsItAndTheHallStartsIt)
{
    const std::string installer = ReadFile(m_server->dir.path + "/web/tembly-setup.exe");
    ASSERT_GT(installer.size(), 0u);
    e2e::HallSession hall({"player1", "123456"});
    // The server choice, the progress, the close question.
    hall.InDialog([](HWND dialog) { platform::test::ClickControl(dialog, IDOK); })
        .InDialog([](HWND) {})
        .InDialog([](HWND question) {
            auto *dlg = dynamic_cast<CDlgClose *>(CWnd::FromHandle(question));
            ASSERT_NE(dlg, nullptr);
            ClickButton(question, dlg->GetButton(0).GetRect());
        });
    bool absent = false;
    DWORD pid = 0;
    hall.When("logged in with the game tree", e2e::LoggedInWithGameTree,
              [&](CDlgMain &dlg) {
                  absent = !dlg.IsKellixOEMExist();
                  platform::test::AnswerNextMessageBox(IDOK);
                  ClickButton(dlg.GetSafeHwnd(), DlgMainTestAccess::Top(dlg, 6).GetRect());
              })
        .When(
            "the installed messenger started",
            [&](CDlgMain &dlg) {
                HttpKellixRequest *request = dlg.GetKellixRequest();
                pid = request ? request->GetMessengerWindows().GetStartedId() : 0;
                return pid != 0 && ReadFile(m_hallLog).find("args") == 0 && MessengerWindowOf(pid);
            },
            [](CDlgMain &dlg) { ClickButton(dlg.GetSafeHwnd(), DlgMainTestAccess::Top(dlg, 7).GetRect()); });
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    EXPECT_TRUE(absent);
    ASSERT_EQ(platform::test::ShownMessageBoxes().size(), 1u) << Diagnosis(hall);
    EXPECT_EQ(platform::test::ShownMessageBoxes()[0].text, "您没有按装'银湾通', 是否需要下载按装?");
    EXPECT_EQ(platform::test::ShownMessageBoxes()[0].caption, "下载提示");
    EXPECT_EQ(ReadFile(m_folder->Path() + "/demo-setup.txt"), "tembly-setup.exe\n");
    EXPECT_TRUE(ReadFile(m_folder->Path() + "/setup.exe") == installer);
    EXPECT_TRUE(ReadFile(m_folder->Path() + "/Tembly/kellix") == ReadFile(HALL_KELLIX_PATH));
    EXPECT_TRUE(platform::test::PumpUntil([&] { return platform::ProcessExecutable(pid).empty(); }, 20000))
        << Diagnosis(hall);
    EXPECT_EQ(Taken(), std::vector<std::string>{"command 32775"}) << Diagnosis(hall);
    EXPECT_EQ(Lines(ReadFile(m_foreignLog)).size(), 1u) << ReadFile(m_foreignLog);
}

}  // namespace
