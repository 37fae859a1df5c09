// The classic hall's main road end to end, against a real platform-server
// --demo on ephemeral loopback ports (TLS only): site choice, connection,
// the hall's version check, login, the game and service trees from the
// server, a wrong password, the session ended by a second login of the same
// account, the host's argument list (directly and through a real SOCKS5
// proxy), the site's pages from the HTTPS web port, and the real
// classic-host program.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DlgLoginEx.h"
#include "DlgMain.h"
#include "DlgSite.h"
#include "HtmlViews.h"
#include "HallSession.h"
#include "LoginFiles.h"
#include "NtMessage.h"
#include "PrivateProgramFolder.h"
#include "RoadFixture.h"
#include "ServerProcess.h"
#include "SiteDialog.h"
#include "SocksProxy.h"
#include "WndHallAD.h"
#include "Linkhaven25/MainServerClient.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace {

// Every road must reach its end in this time (a start of the web engine
// and a few argon2id checks, on a loaded machine).
constexpr int kBoundMs = 40000;

// The demo tree (server/Texts.cpp) as the game tree shows it: the games
// under their folders (each installed in the program folder), each server
// with its load, the featured folder under its configured name; the
// service pages are in the service tree.
const char kGameTree[] = "游戏大厅\n"
                         "  棋牌游戏\n"
                         "    中国象棋\n"
                         "      象棋一区(有座)\n"
                         "      象棋二区(有座)\n"
                         "    斗地主\n"
                         "      斗地主一区(有座)\n"
                         "    五子棋\n"
                         "      五子棋一区(有座)\n"
                         "  特色游戏\n";
const char kServiceTree[] = "游戏大厅服务列表\n"
                            "  帮助中心\n"
                            "  官方网站\n";
// The server's texts (server/Texts.cpp).
const char kKicked[] = "您的帐号已在别处登录，您已被迫下线。";
const char kLoginFail[] = "用户名或密码错误，请重新输入。";

std::string Text(HWND hWnd)
{
    char text[512] = {};
    ::GetWindowText(hWnd, text, sizeof text);
    return text;
}

// The login dialog as a player answers it: account and password typed, the
// login button pressed.
std::function<void(HWND)> TypeAccount(std::string name, std::string password)
{
    return [name, password](HWND login) {
        platform::test::TypeInto(::GetDlgItem(login, CDlgLoginEx::IDC_USER), name.c_str());
        platform::test::TypeInto(::GetDlgItem(login, CDlgLoginEx::IDC_PASSWORD), password.c_str());
        ::SendMessage(login, WM_BTN_NOTIFY, CDlgLoginEx::BTN_LOGIN, ZBTN_CLICK);
    };
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The pop-up notice (NtMessage) while it shows.
HWND Notice() { return ::FindWindow(kNtMessageClass, nullptr); }

bool ShownBox(const char *text, const char *caption)
{
    for (const auto &box : platform::test::ShownMessageBoxes())
        if (box.text == text && box.caption == caption)
            return true;
    return false;
}

class ClassicMainRoad : public e2e::RoadFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartQuietServer({}));
        ASSERT_NO_FATAL_FAILURE(MakeFolder(m_server->mainPort, m_server->webPort, m_server->websPort));
        platform::test::ClearShown();
    }
    void TearDown() override
    {
        m_elsewhere.reset();
        RoadFixture::TearDown();
    }

    // The same account logs in from somewhere else: a second main-server
    // client, as another hall would.
    void LogInElsewhere(const char *name, const char *password)
    {
        m_elsewhere = std::make_unique<Wirefold2::MainServerClient>(nullptr, 0);
        const sockaddr_in server = m_server->Address();
        ASSERT_EQ(m_elsewhere->Init(nullptr, &server, Wirefold2::PROXY_NONE, nullptr, nullptr, nullptr), 0);
        m_elsewhere->Login_nonencode(1979, name, password, 1);
    }

    // The trees of the logged-in hall, and then the second login.
    void ExpectTreesThenLogInElsewhere(CDlgMain &dlg)
    {
        m_games = e2e::TreeOutline(dlg.GetGameTree());
        m_services = e2e::TreeOutline(dlg.GetServiceTree());
        if (Wirefold2::MainServerClient *client = dlg.GetMSClient()) {
            const Wirefold2::BaseUserData me = client->GetMyBaseDataCopy();
            m_account = me.szName;
            m_nickName = me.szNickName;
        }
        LogInElsewhere("player1", "123456");
    }

    // The road's end: the session ended with the server's text, captioned
    // "出错提示", and the hall closed.
    void ExpectEndedByTheSecondLogin(const e2e::HallSession &hall)
    {
        EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
        EXPECT_EQ(m_games, kGameTree);
        EXPECT_EQ(m_services, kServiceTree);
        // The server's record of the account that logged in.
        EXPECT_EQ(m_account, "player1");
        EXPECT_EQ(m_nickName, "快乐玩家");
        // No other box on the way: the connection, the version checks and
        // the login passed without a word.
        EXPECT_TRUE(ShownBox(kKicked, "出错提示")) << Diagnosis(hall);
        EXPECT_EQ(platform::test::ShownMessageBoxes().size(), 1u) << Diagnosis(hall);
    }

    std::unique_ptr<Wirefold2::MainServerClient> m_elsewhere;
    std::string m_games, m_services;
    std::string m_account, m_nickName;
};

TEST_F(ClassicMainRoad, SiteAndLoginDialogsLeadToTheServersTreesUntilTheAccountLogsInElsewhere)
{
    e2e::HallSession hall;
    hall.InDialog(e2e::ConnectToTheFirstServer).InDialog(TypeAccount("player1", "123456"));
    bool grabbed = false;
    hall.When("logged in with the game tree and the account's record", e2e::LoggedInWithItsRecord, [&](CDlgMain &dlg) {
        // The picture with the web pane's page when it comes in time.
        platform::test::PumpUntil([&] { return !dlg.GetWeb().GetBusy(); }, 5000);
        platform::test::PumpFor(300);
        dlg.Draw(nullptr);
        ::UpdateWindow(dlg.GetSafeHwnd());
        grabbed = platform::test::GrabWindow(dlg.GetSafeHwnd(),
                                             m_folder->ScreenshotPath("classic-main-logged-in").c_str());
        ExpectTreesThenLogInElsewhere(dlg);
    });
    hall.Run(kBoundMs);
    ExpectEndedByTheSecondLogin(hall);
    EXPECT_TRUE(grabbed);
    // The main window, the site dialog, the login dialog: once each.
    EXPECT_EQ(platform::test::ShownDialogs(), (std::vector<UINT>{CDlgMain::IDD, CDlgSite::IDD, CDlgLoginEx::IDD}));
    // The site chosen and the account typed are remembered.
    SiteData site;
    LoginFiles::LoadSiteInfo(site, [](int) {});
    EXPECT_EQ(site.index, 0u);
    EXPECT_EQ(site.proxyType, 0u);
    UserData last;
    EXPECT_TRUE(LoginFiles::LoadLastUserInfo(last));
    EXPECT_EQ(last.name.Str(), "player1");
}

TEST_F(ClassicMainRoad, AWrongPasswordShowsTheServersTextAndTheHallStaysConnected)
{
    e2e::HallSession hall;
    hall.InDialog(e2e::ConnectToTheFirstServer).InDialog(TypeAccount("player1", "wrong-password"));
    std::string caption, text, softName;
    bool loggedIn = true, listsReady = false;
    int connectState = 0;
    hall.When(
        "the login notice", [](CDlgMain &) { return Notice() != nullptr; },
        [&](CDlgMain &dlg) {
            caption = Text(Notice());
            text = Text(::GetDlgItem(Notice(), NTMESSAGE_TEXT_ID));
            softName = g_pHallConfig ? g_pHallConfig->SOFT_NAME : "";
            loggedIn = dlg.IsLoggedIn();
            listsReady = dlg.IsListsReady();
            connectState = dlg.GetConnectState();
            e2e::HallSession::Close(dlg);
        });
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    EXPECT_EQ(text, kLoginFail);
    EXPECT_EQ(caption, softName);
    EXPECT_FALSE(loggedIn);
    EXPECT_TRUE(listsReady);
    EXPECT_EQ(connectState, 2);  // still connected
    // No second login dialog and no message box: the notice says it all.
    EXPECT_EQ(platform::test::ShownDialogs(), (std::vector<UINT>{CDlgMain::IDD, CDlgSite::IDD, CDlgLoginEx::IDD}));
    EXPECT_TRUE(platform::test::ShownMessageBoxes().empty()) << Diagnosis(hall);
}

// The host's argument list: no site and no login dialog, the remembered
// site (with its proxy, when one is remembered) and the listed account.
enum class Route { Direct, Socks5 };
void PrintTo(Route route, std::ostream *out) { *out << (route == Route::Direct ? "direct" : "SOCKS5"); }

class ClassicArgumentListRoad : public ClassicMainRoad, public ::testing::WithParamInterface<Route> {};

TEST_P(ClassicArgumentListRoad, LogsInWithoutDialogsUntilTheAccountLogsInElsewhere)
{
    halltest::TempFolder proxyFolder;
    std::unique_ptr<e2e::SocksProxy> proxy;
    if (GetParam() == Route::Socks5) {
        if (!e2e::SocksProxy::Available())
            GTEST_SKIP() << e2e::SocksProxy::kProgram << " is missing (Debian package dante-server)";
        proxy = std::make_unique<e2e::SocksProxy>(proxyFolder.path);
        ASSERT_TRUE(proxy->Ok()) << "danted did not start";
        // A site chosen in an earlier session, with its SOCKS5 proxy.
        SiteData site;
        site.index = 0;
        site.proxyType = 2;
        site.proxyIp = 0x7F000001;
        site.proxyPort = static_cast<WORD>(proxy->Port());
        ASSERT_TRUE(LoginFiles::SaveSiteInfo(site));
    }
    e2e::HallSession hall({"player1", "123456"});
    hall.When("logged in with the game tree and the account's record", e2e::LoggedInWithItsRecord,
              [&](CDlgMain &dlg) { ExpectTreesThenLogInElsewhere(dlg); });
    hall.Run(kBoundMs);
    ExpectEndedByTheSecondLogin(hall);
    EXPECT_EQ(platform::test::ShownDialogs(), std::vector<UINT>{CDlgMain::IDD});
    if (proxy) {
        EXPECT_TRUE(proxy->Passed(m_server->mainPort)) << proxy->Log();
    }
    // A login the host handed over is not remembered.
    UserData last;
    EXPECT_FALSE(LoginFiles::LoadLastUserInfo(last));
}

INSTANTIATE_TEST_SUITE_P(Routes, ClassicArgumentListRoad, ::testing::Values(Route::Direct, Route::Socks5),
                         [](const ::testing::TestParamInfo<Route> &info) {
                             return info.param == Route::Direct ? std::string("Direct") : std::string("Socks5");
                         });

// The site's own pages come from the platform's HTTPS web port, its
// certificate trusted through the hall's trust file: the advert pane's page
// (URL_AD) in the browser and the welcome lines (URL_MSG) fetched at the
// start in place of the folder's own, the bytes the server's program folder
// holds.
TEST_F(ClassicMainRoad, TheSitesPagesAndTheOwnHeadPictureComeFromTheHttpsWebPort)
{
    // The welcome lines this folder has (its own copy) until the site's come.
    const std::string shipped = ReadFile(m_folder->BuildProgramFolder() + "/Hall1/urllist.ini");
    ASSERT_FALSE(shipped.empty());
    std::ofstream("Hall1/urllist.ini", std::ios::binary | std::ios::trunc) << "[0]\r\nCount=0\r\n";
    e2e::HallSession hall({"player1", "123456"});
    std::string advertUrl, advertText, head, served;
    hall.When("logged in with the game tree", e2e::LoggedInWithGameTree)
        .When(
            "the advert page shown",
            [](CDlgMain &dlg) {
                CWndHallAD *ad = dlg.GetHallAD();
                return ad && !ad->GetView().GetBusy() && std::string(ad->GetView().GetLocationName()) == "广告";
            },
            [&](CDlgMain &dlg) {
                CHtmlViews &view = dlg.GetHallAD()->GetView();
                advertUrl = view.GetLocationURL().Str();
                CString body;
                if (view.RunScript("document.body.innerText", &body))
                    advertText = body.Str();
            })
        .When("the welcome lines fetched", [&](CDlgMain &) { return ReadFile("Hall1/urllist.ini") == shipped; })
        // The user box's own avatar: the account's head picture, page 18
        // of the same template, lands in this folder's own "Avatar".
        .When(
            "the own head picture downloaded",
            [&](CDlgMain &dlg) {
                if (!dlg.GetMSClient())
                    return false;
                const DWORD id = dlg.GetMSClient()->GetMyBaseDataCopy().dwUserID;
                head = ReadFile("Avatar/" + std::to_string(id) + ".png");
                served = ReadFile(m_folder->BuildProgramFolder() + "/demo-web/head/" + std::to_string(id) + ".png");
                return !served.empty() && head == served;
            },
            e2e::HallSession::Close);
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    const std::string web = "https://127.0.0.1:" + std::to_string(m_server->websPort) + "/";
    EXPECT_EQ(advertUrl, web + "page.htm?site=1&page=4&uid=0&key=");
    EXPECT_NE(advertText.find("五子棋新区开放"), std::string::npos) << advertText;
    EXPECT_FALSE(served.empty());
    EXPECT_EQ(head.size(), served.size());
    EXPECT_TRUE(platform::test::ShownMessageBoxes().empty()) << Diagnosis(hall);
}

TEST_F(ClassicMainRoad, TheHostProgramLogsInReachesTheGameTreeAndExits)
{
    const std::string errors = m_folder->Path() + "/classic-host.err";
    halltest::ChildProcess host({m_folder->Path() + "/classic-host", "--offscreen", "--login", "player1", "-",
                                 "--until-ready", std::to_string(kBoundMs)},
                                "123456\n", errors);
    ASSERT_TRUE(host.Started());
    const int status = host.Wait(kBoundMs + 20000);
    const std::string diagnosis = host.Output() + "errors:\n" + ReadFile(errors) + "hall log:\n" + m_folder->HallLog();
    EXPECT_EQ(status, 0) << diagnosis;
    EXPECT_NE(host.Output().find("classic-host: ready after "), std::string::npos) << diagnosis;
    EXPECT_NE(host.Output().find("classic-host: main window ended"), std::string::npos) << diagnosis;
    // The password came through standard input: it is nowhere in the output.
    EXPECT_EQ(host.Output().find("123456"), std::string::npos);
}

}  // namespace
