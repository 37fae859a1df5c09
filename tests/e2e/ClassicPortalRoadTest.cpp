// The partner-portal login of the classic hall end to end, on a partner site
// (DefaultSort 2) against a real platform-server --demo (TLS only): the
// login dialog's second tab asks the portal, which refuses a hall that has
// not logged in there; the portal's own page shows in the relogin dialog,
// its form filled as a player fills it leads the browser to the portal's
// "gamelogin" address, which the hall catches and posts for the account and
// its one-time password; the hall logs in with them. The ticket of that
// address is taken once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../classic/DlgMainTestAccess.h"
#include "../server/SecureWebClient.h"
#include "DlgLoginEx.h"
#include "DlgMain.h"
#include "DlgQVRelogin.h"
#include "DlgSite.h"
#include "HallConfig.h"
#include "HallSession.h"
#include "Linkhaven25/MainServerClient.h"
#include "PrivateProgramFolder.h"
#include "RoadFixture.h"
#include "QVLoginRequest.h"
#include "ServerProcess.h"
#include "SiteDialog.h"
#include "platform/TestHooks.h"
#include "win32/Profile.h"
#include "win32/WinUser.h"

namespace {

// A start of the web engine, two portal pages and a few argon2id checks, on
// a loaded machine.
constexpr int kBoundMs = 60000;

CDlgQVRelogin *Relogin(HWND dialog)
{
    return dialog && ::IsWindow(dialog) ? dynamic_cast<CDlgQVRelogin *>(CWnd::FromHandle(dialog)) : nullptr;
}

// True once the relogin dialog's browser shows the portal's login form.
bool FormShown(HWND dialog)
{
    CDlgQVRelogin *dlg = Relogin(dialog);
    CString answer;
    return dlg && !dlg->m_web.GetBusy() &&
           dlg->m_web.RunScript("document.querySelector('form input[name=\"user\"]') &&"
                                " document.querySelector('form input[name=\"password\"]') ? 'form' : ''",
                                &answer, 2000) &&
           std::string(answer) == "form";
}

// The form as a player fills it: account and password typed, then sent (a
// moment later, so that the script's answer comes back first).
bool FillForm(HWND dialog, const std::string &name, const std::string &password)
{
    CDlgQVRelogin *dlg = Relogin(dialog);
    CString answer;
    const std::string script = "(function () { var f = document.forms[0];"
                               " f.elements['user'].value = '" +
                               name + "'; f.elements['password'].value = '" + password +
                               "'; setTimeout(function () { f.submit(); }, 0); return 'sent'; })()";
    return dlg && dlg->m_web.RunScript(script.c_str(), &answer, 2000) && std::string(answer) == "sent";
}

class ClassicPortalRoad : public e2e::RoadFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartQuietServer({}));
        ASSERT_NO_FATAL_FAILURE(MakeFolder(m_server->mainPort, m_server->webPort, m_server->websPort));
        // A partner site: the login dialog has the portal's tab.
        ASSERT_TRUE(::WritePrivateProfileString("GeneralInfo", "DefaultSort", "2", "ResList.ini"));
        platform::test::ClearShown();
    }
};

TEST_F(ClassicPortalRoad, TheSecondTabIsRefusedThePortalsFormLogsInAndItsTicketIsTakenOnce)
{
    e2e::HallSession hall;
    bool secondTab = false;
    HWND relogin = nullptr;
    hall.InDialog(e2e::ConnectToTheFirstServer)
        .InDialog([&](HWND login) {
            auto *dlg = dynamic_cast<CDlgLoginEx *>(CWnd::FromHandle(login));
            ASSERT_NE(dlg, nullptr);
            ASSERT_EQ(dlg->GetMode(), CDlgLoginEx::LOGIN_MODE_QV);
            ::SendMessage(login, WM_BTN_NOTIFY, CDlgLoginEx::BTN_TAB_SECOND, ZBTN_CLICK);
            secondTab = dlg->GetTab() == CDlgLoginEx::TAB_SECOND;
            ::SendMessage(login, WM_BTN_NOTIFY, CDlgLoginEx::BTN_LOGIN, ZBTN_CLICK);
        })
        // The relogin dialog runs on by itself; the steps below drive its page.
        .InDialog([&](HWND dialog) { relogin = dialog; });

    // What the portal's first answer left (state 9): the login path asked
    // for and no user.
    std::string refusedPath;
    bool refusedWithoutUser = false;
    bool grabbed = false, filled = false;
    // What the caught address brought (states 10 and 8).
    std::string caught, askedWithCaught, name, account;
    int type = 0;
    bool hadUser = false;
    const std::string shot = m_folder->ScreenshotPath("CDlgQVRelogin");
    hall.When(
            "the portal's form shown", [&](CDlgMain &) { return FormShown(relogin); },
            [&](CDlgMain &dlg) {
                if (QVLoginRequest *request = DlgMainTestAccess::QVLogin(dlg)) {
                    refusedPath = request->GetPath();
                    QVUserData user;
                    WORD portal = 0;
                    refusedWithoutUser = !request->GetUser(user, portal);
                }
                ::UpdateWindow(relogin);
                platform::test::PumpFor(30);
                grabbed = platform::test::GrabWindow(relogin, shot.c_str());
                filled = FillForm(relogin, "player1", "123456");
            })
        .When("logged in with the game tree and the account's record", e2e::LoggedInWithItsRecord, [&](CDlgMain &dlg) {
            caught = g_pHallConfig ? g_pHallConfig->gameloginUrl : "";
            if (QVLoginRequest *request = DlgMainTestAccess::QVLogin(dlg)) {
                askedWithCaught = request->GetPath();
                QVUserData user;
                WORD portal = 0;
                hadUser = request->GetUser(user, portal);
            }
            name = dlg.GetUserData().name.Str();
            type = dlg.GetUserData().type;
            if (Wirefold2::MainServerClient *client = dlg.GetMSClient())
                account = client->GetMyBaseDataCopy().szName;
            e2e::HallSession::Close(dlg);
        });
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);

    // The second tab asked the portal, which refused: its page came instead.
    EXPECT_TRUE(secondTab);
    EXPECT_EQ(refusedPath, "/qvlogin.htm");
    EXPECT_TRUE(refusedWithoutUser);
    EXPECT_EQ(platform::test::ShownDialogs(),
              (std::vector<UINT>{CDlgMain::IDD, CDlgSite::IDD, CDlgLoginEx::IDD, CDlgQVRelogin::IDD}));
    EXPECT_TRUE(grabbed);
    EXPECT_TRUE(filled);

    // The caught address: https on the portal host, with its ticket; posted
    // for the account, which logged in as a portal login.
    const std::string base = "https://127.0.0.1:" + std::to_string(m_server->websPort);
    const std::string prefix = base + "/gamelogin.htm?ticket=";
    ASSERT_EQ(caught.substr(0, prefix.size()), prefix) << caught;
    EXPECT_EQ(askedWithCaught, caught.substr(base.size()));
    EXPECT_TRUE(hadUser);
    EXPECT_EQ(name, "player1");
    EXPECT_EQ(type, 2);
    EXPECT_EQ(account, "player1");
    EXPECT_TRUE(platform::test::ShownMessageBoxes().empty()) << Diagnosis(hall);

    // The ticket was taken: posted again, it is refused.
    const servertest::SecureWebClient web{m_server->websPort, m_server->trustFile};
    const servertest::WebReply again = web.Post(caught.substr(base.size()));
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body.find('$'), std::string::npos) << again.body;
    EXPECT_FALSE(again.body.empty());
}

}  // namespace
