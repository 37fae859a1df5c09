// The game-server hall's test fixture: a peer that never answers the login,
// a main window recording what the halls tell it, a module creator with a
// plain client, recording game dialogs and play windows, and the fixture
// that makes halls as the main window makes them.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CWndGameHall.h"
#include "DlgGame.h"
#include "DlgMain.h"
#include "FrameFixture.h"
#include "GameCreator.h"
#include "HallConfig.h"
#include "Linkhaven25/Frames.h"
#include "Linkhaven25/GameServerClient.h"
#include "Linkhaven25/NetSettings.h"
#include "NoticeText.h"
#include "NtMessage.h"
#include "Ostrel/Debug.h"
#include "Ostrel/ZThreadSystem.h"
#include "ServerProcess.h"
#include "TempFolder.h"
#include "platform/ProgramFolder.h"
#include "WndGame.h"
#include "platform/DialogTemplate.h"
#include "platform/MenuTestHooks.h"
#include "platform/TestHooks.h"
#include "win32/Display.h"
#include "win32/WinUser.h"

using namespace Wirefold2;

namespace {

using frame_fixture::InProgramFolder;

// Accepts every connection on loopback, answers the handshake and then
// never says a word: a login sent to it waits for ever.
class SilentPeer {
public:
    SilentPeer()
    {
        SetAllowPlainTcp(true);
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a);
        listen(m_listen, 8);
        socklen_t len = sizeof a;
        getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~SilentPeer()
    {
        m_stop = true;
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        m_thread.join();
        for (int fd : m_conns)
            close(fd);
        SetAllowPlainTcp(false);
    }
    WORD Port() const { return static_cast<WORD>(m_port); }
    int Handshakes() const { return m_handshakes; }

private:
    void Serve()
    {
        while (!m_stop) {
            const int fd = accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                return;
            m_conns.push_back(fd);
            wire::FrameDecoder decoder;
            wire::Frame f;
            std::uint8_t buf[512];
            bool ok = true;
            while (ok && decoder.Next(f) != wire::FrameDecoder::Result::kFrame) {
                const ssize_t n = read(fd, buf, sizeof buf);
                ok = n > 0;
                if (ok)
                    decoder.Feed(buf, static_cast<std::size_t>(n));
            }
            std::vector<std::uint8_t> out;
            wire::AppendFrame(out, wire::kHelloOk, wire::HelloOk{}.Encode());
            // Counted before the answer goes: the hall logs in as soon as it
            // has it, and a test that sees the login must see the count.
            if (ok) {
                ++m_handshakes;
                if (write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size()))
                    --m_handshakes;
            }
        }
    }

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_handshakes{0};
    std::vector<int> m_conns;  // kept open (silent), closed at the end
    std::thread m_thread;
};

// The main window with its state machine taken out and the messages of the
// halls recorded instead of acted on.
class HallMain : public CDlgMain {
public:
    std::vector<std::pair<WPARAM, LPARAM>> moduleMsgs;
    std::vector<std::pair<WPARAM, LPARAM>> btnMsgs;  // WM_BTN_NOTIFY
    // The datum of the last message of `code` (-1 when none came).
    LPARAM Datum(WPARAM code) const
    {
        LPARAM d = -1;
        for (const auto &m : moduleMsgs)
            d = m.first == code ? m.second : d;
        return d;
    }
    int Count(WPARAM code) const
    {
        int n = 0;
        for (const auto &m : moduleMsgs)
            n += m.first == code;
        return n;
    }

protected:
    LRESULT OnState(WPARAM, LPARAM) { return 0; }
    LRESULT OnModuleMsg(WPARAM code, LPARAM value)
    {
        moduleMsgs.emplace_back(code, value);
        return 0;
    }
    LRESULT OnBtn(WPARAM id, LPARAM value)
    {
        btnMsgs.emplace_back(id, value);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HallMain, CDlgMain)
    ON_MESSAGE(WM_MAIN_STATE, OnState)
    ON_MESSAGE(WM_GAMEMODULEMSG, OnModuleMsg)
    ON_MESSAGE(WM_BTN_NOTIFY, OnBtn)
END_MESSAGE_MAP()

// A module's creator: its client is a plain game-server client.
class TestCreator : public GameCreator {
public:
    using GameCreator::GameCreator;
    ~TestCreator() override { Release(); }
    int clientsMade = 0;
    bool throwOnCreate = false;  // a module whose client cannot be made
    GameServerClient *CreateClient(HWND hWnd, UINT msg, BaseUserData &data) override
    {
        if (throwOnCreate)
            throw std::runtime_error("no client");
        ++clientsMade;
        m_pClient = new GameServerClient(hWnd, msg, &data);
        return m_pClient;
    }
    void ReleaseGameServerClient() override
    {
        delete m_pClient;
        m_pClient = nullptr;
    }
};

using Notified = std::vector<std::pair<WPARAM, LPARAM>>;

// The play window and the game dialog, recording what reaches them.
class RecordingPlay : public CWndGame {
public:
    using CWndGame::CWndGame;
    Notified got;
    long OnClientMsg(WPARAM code, LPARAM data) override
    {
        got.emplace_back(code, data);
        return 0;
    }
};

class RecordingDlg : public CDlgGame {
public:
    using CDlgGame::CDlgGame;
    Notified got;
    long OnClientMsg(WPARAM code, LPARAM data) override
    {
        got.emplace_back(code, data);
        return CDlgGame::OnClientMsg(code, data);
    }
};

// The sample game's configuration, which a game dialog reads its frame from.
GameCreator *WithGameConfig(GameCreator &creator)
{
    std::strcpy(creator.m_param.config, "gomoku\\config.txt");
    return &creator;
}

// A game dialog with its window and its play window, as a table visit has them.
struct GameDialog {
    explicit GameDialog(GameCreator &creator) : dlg(WithGameConfig(creator), ""), play(&creator, nullptr)
    {
        platform::DialogTemplate t;
        t.rect = RECT{0, 0, 400, 300};
        t.style = WS_POPUP;
        EXPECT_TRUE(dlg.CreateIndirect(t, nullptr));
        // The dialog made the library's plain play window; the recording one
        // takes its place, and the plain one is this test's to free.
        if (CWndGame *made = dlg.m_pWndGame) {
            made->DestroyWindow();
            delete made;
            if (creator.m_pWndGame == made)
                creator.m_pWndGame = nullptr;
        }
        const RECT r{0, 0, 200, 200};
        EXPECT_TRUE(play.Create(nullptr, "", WS_CHILD | WS_VISIBLE, r, &dlg, CDlgGame::IDC_WNDGAME));
        dlg.m_pWndGame = &play;
        creator.m_pDlgGame = &dlg;
    }
    // The dialog's window goes first: its destruction still reaches the play
    // window, which is destroyed before the dialog object.
    ~GameDialog()
    {
        dlg.DestroyWindow();
        dlg.m_pWndGame = nullptr;
    }
    RecordingDlg dlg;
    RecordingPlay play;
};

[[maybe_unused]] std::string Text(const char *s) { return s ? s : ""; }

class GameHall : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::test::ClearShown();
        platform::test::ClearShownPopups();
        ASSERT_TRUE(main.Create(CDlgMain::IDD, nullptr));
        main.ShowWindow(SW_SHOW);
        ASSERT_EQ(threads.Init(), 0);
        platform::test::PumpFor(10);
    }
    void TearDown() override
    {
        // The creators end their visits before the window they live in.
        creators.clear();
        if (main.GetSafeHwnd())
            main.DestroyWindow();
        threads.Release();
    }

    // A creator for a server at loopback:port and its hall window, made as
    // the main window makes them. The hall starts connecting at once.
    TestCreator &Hall(WORD port, const char *account = "player1", const char *password = "123456",
                      const char *serverName = "五子棋一区", bool throwOnCreate = false, const char *config = "")
    {
        GameCreator::_Param param{};
        std::strncpy(param.config, config, sizeof param.config - 1);
        param.ip = INADDR_LOOPBACK;
        param.port = port;
        std::strncpy(param.password, password, sizeof param.password - 1);
        std::strncpy(param.baseData.szName, account, sizeof param.baseData.szName - 1);
        param.pThreadSystem = &threads;
        param.pDlgInfo = main.GetDlgInfo();
        param.pDlgMain = &main;
        std::strncpy(param.serverData.szName, serverName, sizeof param.serverData.szName - 1);
        std::strncpy(param.baseData.szNickName, nickname, sizeof param.baseData.szNickName - 1);
        param.baseData.dwUserID = userId;
        param.serverData.wNameID = nameId;
        param.serverData.wServerID = serverId;
        creators.push_back(std::make_unique<TestCreator>(param));
        TestCreator &c = *creators.back();
        c.throwOnCreate = throwOnCreate;
        CWndGameHall *hall = c.CreateWndHall();
        EXPECT_NE(hall, nullptr);
        const RECT r{0, 0, 760, 480};
        EXPECT_TRUE(hall->Create(serverName, WS_CHILD | WS_VISIBLE, r, &main, 87));
        return c;
    }
    // Waits until the hall's login request went out to the peer.
    static bool LoggingIn(const GameCreator &c)
    {
        return platform::test::PumpUntil([&] { return c.m_pWndHall->GetLoginCountdown() == CWndGameHall::LOGIN_TICKS; },
                                         10000);
    }
    // Posts WM_TIMER ticks of the login timer until the hall's login timed out.
    static void RunOutLogin(CWndGameHall &hall)
    {
        for (int i = 0; i < CWndGameHall::LOGIN_TICKS && hall.GetLoginCountdown() > 0; ++i) {
            hall.PostMessage(WM_TIMER, CWndGameHall::TIMER_LOGIN, 0);
            platform::test::PumpFor(1);
        }
    }
    void Notify(CWndGameHall &hall, WPARAM code, LPARAM value = 0)
    {
        // Handled at once, as the posted notification would be.
        hall.SendMessage(WM_GSCLIENT_NOTIFY, code, value);
        platform::test::PumpFor(5);
    }
    int BoxesWith(const char *text) const
    {
        int n = 0;
        for (const auto &b : platform::test::ShownMessageBoxes())
            n += b.text == text;
        return n;
    }
    static std::string NoticeText(const char *caption) { return notice_text::Close(caption); }

    // What the next halls are made with.
    const char *nickname = "";
    DWORD userId = 0;
    WORD nameId = 0, serverId = 0;

    InProgramFolder here;
    HallMain main;
    ZThreadSystem threads;
    std::vector<std::unique_ptr<TestCreator>> creators;
};

// While it lives the hall's files are read from a folder of the test's own:
// its ResList.ini is the program folder's, and one file of the test's is
// written into it.
class OwnAdvertFiles {
public:
    // One file: its path under the folder (forward slashes) and its text.
    OwnAdvertFiles(const std::string &file, const std::string &text)
    {
        namespace fs = std::filesystem;
        const std::string program = platform::ProgramFolder();
        fs::copy_file(fs::path(program) / "ResList.ini", fs::path(m_dir.path) / "ResList.ini");
        const fs::path p = fs::path(m_dir.path) / file;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        if (const char *old = std::getenv("HALL_PROGRAM_DIR"))
            m_old = old;
        setenv("HALL_PROGRAM_DIR", m_dir.path.c_str(), 1);
    }
    ~OwnAdvertFiles()
    {
        if (m_old)
            setenv("HALL_PROGRAM_DIR", m_old->c_str(), 1);
        else
            unsetenv("HALL_PROGRAM_DIR");
    }

private:
    halltest::TempFolder m_dir{"hall-advert-files"};
    std::optional<std::string> m_old;
};

}  // namespace
