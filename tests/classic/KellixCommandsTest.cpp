// The messenger's commands (show and hide, the room link, close) reach the
// messenger the hall started and the program folder's messenger of this
// user, never another program's "银湾通" window.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "DlgMain.h"
#include "HttpKellixRequest.h"
#include "Ostrel/ZThreadSystem.h"
#include "ReplyDecoder.h"
#include "TempFolder.h"
#include "TlsReplyServer.h"
#include "mfc/Wnd.h"
#include "platform/Gbk.h"
#include "platform/PathMap.h"
#include "platform/TestHooks.h"
#include "win32/Handle.h"
#include "win32/Process.h"
#include "win32/Sync.h"
#include "win32/WinUser.h"
// The service's own scrambler, compiled in.
#include "../../server/ReplyScrambler.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPumpMs = 20000;

std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One messenger stand-in process and its log.
struct Messenger {
    std::string log;
    PROCESS_INFORMATION pi{};

    bool Start(const std::string &program, const std::string &logPath)
    {
        log = logPath;
        std::string line = program + " --log=" + log;
        STARTUPINFO si{};
        si.cb = sizeof(si);
        return ::CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) && Up();
    }
    bool Up() const
    {
        return platform::test::PumpUntil([&] { return Holds("args"); }, kPumpMs);
    }
    bool Holds(const std::string &text) const { return ReadAll(log).find(text) != std::string::npos; }
    void End()
    {
        if (pi.dwProcessId)
            ::kill(static_cast<pid_t>(pi.dwProcessId), SIGTERM);
        if (pi.hProcess) {
            ::WaitForSingleObject(pi.hProcess, 5000);
            ::CloseHandle(pi.hThread);
            ::CloseHandle(pi.hProcess);
        }
        pi = {};
    }
};

class KellixCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_old = fs::current_path();
        fs::current_path(m_dir.path);
        fs::create_directory(m_dir("Tembly"));
        // The program folder's messenger: a copy, so that its processes run this file.
        fs::copy_file(HALL_KELLIX_PATH, m_dir("Tembly/kellix"));
        ASSERT_EQ(::chmod(m_dir("Tembly/kellix").c_str(), 0755), 0);
        ASSERT_EQ(m_threads.Init(), 0);
        ASSERT_TRUE(m_window.CreateEx(0, nullptr, "hall", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        // The account the room link needs, from a registration.
        std::string reply;
        ASSERT_TRUE(
            platform_server::ReplyScrambler().ScrambleAfter('1', "$ok$123456$pw", ReplyDecoder::kDefaultKey, reply));
        halltest::TlsReplyServer service([&](const std::string &) { return halltest::TlsReply{200, reply}; });
        m_request.SetService(service.Host().c_str(), nullptr, nullptr);
        m_request.Init(&m_threads, m_window.GetSafeHwnd());
        ASSERT_EQ(m_request.RegUser("1", "KEY"), 1);
        ASSERT_TRUE(platform::test::PumpUntil([&] { return !m_request.IsRunning(); }, kPumpMs));
        ASSERT_TRUE(m_request.GetAccount(nullptr, nullptr));
    }
    void TearDown() override
    {
        for (Messenger *m : {&m_started, &m_folderOne, &m_foreign})
            m->End();
        m_request.Stop();
        m_window.DestroyWindow();
        m_threads.Release();
        fs::current_path(m_old);
    }

    halltest::TempFolder m_dir{"kellix-commands"};
    fs::path m_old;
    ZThreadSystem m_threads;
    CWnd m_window;
    HttpKellixRequest m_request;
    // The one the hall started, another run of the program folder's
    // messenger, and the same program run from elsewhere.
    Messenger m_started, m_folderOne, m_foreign;
};

}  // namespace

TEST_F(KellixCommandsTest, OnlyTheMessengerTakesTheCommands)
{
    // The hall's own start; its log is named by the environment.
    m_started.log = m_dir("started.log");
    ::setenv("HALL_KELLIX_LOG", m_started.log.c_str(), 1);
    HANDLE kept = nullptr;
    ASSERT_TRUE(CDlgMain::StartKellix("12345", "KEY", &kept));
    ::unsetenv("HALL_KELLIX_LOG");
    m_started.pi.dwProcessId = ::GetProcessId(kept);
    m_request.SetMessengerProcess(kept);
    ASSERT_TRUE(m_started.Up());
    ASSERT_TRUE(m_folderOne.Start("Tembly\\kellix.exe", m_dir("folder.log")));
    ASSERT_TRUE(m_foreign.Start(platform::ToWindowsPath(HALL_KELLIX_PATH), m_dir("foreign.log")));
    EXPECT_EQ(m_request.GetMessengerWindows().GetStartedId(), m_started.pi.dwProcessId);
    EXPECT_EQ(m_request.GetMessengerWindows().Find().size(), 2u);

    // Twice: hidden, then shown and restored again.
    EXPECT_EQ(m_request.ToggleMessenger(), 1);
    for (Messenger *m : {&m_started, &m_folderOne})
        EXPECT_TRUE(platform::test::PumpUntil([&] { return m->Holds("hide\n"); }, kPumpMs)) << m->log;
    // A window hears that it is hidden just before it is: the next toggle
    // waits until both are seen hidden from here.
    EXPECT_TRUE(platform::test::PumpUntil(
        [&] {
            for (HWND h : m_request.GetMessengerWindows().Find())
                if (::IsWindowVisible(h))
                    return false;
            return true;
        },
        kPumpMs));
    EXPECT_EQ(m_request.ToggleMessenger(), 1);
    for (Messenger *m : {&m_started, &m_folderOne}) {
        EXPECT_TRUE(
            platform::test::PumpUntil([&] { return m->Holds("show\n") && m->Holds("syscommand 61728\n"); }, kPumpMs))
            << m->log;
    }

    EXPECT_EQ(m_request.ChangeRoom("五子棋-一区-第3桌"), 1);
    const std::string link = "link 1 " + HttpKellixRequest::RoomLink("123456", "五子棋-一区-第3桌") + "\n";
    EXPECT_TRUE(platform::test::PumpUntil([&] { return m_started.Holds(link); }, kPumpMs)) << ReadAll(m_started.log);

    EXPECT_EQ(m_request.CloseMessenger(), 1);
    for (Messenger *m : {&m_started, &m_folderOne})
        EXPECT_TRUE(platform::test::PumpUntil([&] { return m->Holds("command 32775\n"); }, kPumpMs)) << m->log;
    EXPECT_EQ(::WaitForSingleObject(m_folderOne.pi.hProcess, kPumpMs), WAIT_OBJECT_0);
    EXPECT_TRUE(
        platform::test::PumpUntil([&] { return m_request.GetMessengerWindows().GetStartedId() == 0; }, kPumpMs));

    // The other program's window heard nothing.
    platform::test::PumpFor(100);
    const std::string foreign = ReadAll(m_foreign.log);
    for (const char *heard : {"hide", "show", "syscommand", "link", "command"})
        EXPECT_EQ(foreign.find(heard), std::string::npos) << foreign;
    EXPECT_EQ(::WaitForSingleObject(m_foreign.pi.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}
