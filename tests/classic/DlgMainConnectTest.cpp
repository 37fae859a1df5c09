// The main-server connection of the classic main window: the connect order
// (scripted, no network), the connect worker, the client's notifications,
// the shell states, the messenger's start and, against a real
// platform-server, the start-up chain up to the login and the session ended
// by a second login.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ConnectOrder.h"
#include "DlgGame.h"
#include "DlgLoginEx.h"
#include "DlgQVRelogin.h"
#include "HttpKellixRequest.h"
#include "ReplyDecoder.h"
#include "TlsReplyServer.h"
#include "DlgMain.h"
#include "DlgMainTestAccess.h"
#include "RunningGameDialog.h"
#include "DlgSite.h"
#include "GameCreator.h"
#include "HallConfig.h"
#include "Linkhaven25/MainServerClient.h"
#include "LoginFiles.h"
#include "WndGame.h"
#include "NoticeText.h"
#include "NtMessage.h"
#include "Ostrel/Debug.h"
#include "OwnProgramFolder.h"
#include "ServerProcess.h"
#include "TempFolder.h"
#include "platform/Application.h"
#include "platform/Gbk.h"
#include "platform/TestHooks.h"
#include "win32/Crypt.h"
#include "win32/WinUser.h"
// The messenger service's own scrambler, compiled in.
#include "../../server/ReplyScrambler.h"

namespace {

namespace fs = std::filesystem;
using platform::test::ShownMessageBox;
using platform::test::ShownMessageBoxes;

// Checks how the main window gets, keeps and loses its connection to the main server. The
// ConnectOrder tests run RunConnectOrder alone with scripted callbacks, while the others run a
// ScriptedMain through its real modal loop by way of the fixture's Run, which starts the test body
// from a timer once no state handler is on the stack. The connect worker calls ClientInit on its
// own thread, so the script and the list of attempts sit behind a lock and tests wait for results
// by pumping. Answers for dialogs and boxes are queued before the step that opens them. The last
// group uses the same fixture with real connections to a server process.
constexpr char kSoftName[] = "测试大厅";
constexpr char kDirectRefused[] = "服务器无法连接,请重新选择服务器!";
constexpr char kNoServerInList[] = "服务器列表中没有可用的服务器,请重新选择服务器!";
constexpr char kConnectFailed[] =
    "连接服务器失败。当前服务器忙或者正处于维护中，您可以从服务器列表中选择其他服务器登陆。";
constexpr char kVerifying[] = "验证用户名和密码......";
// An upper limit, not a delay: a wait ends as soon as its condition holds, and 15 seconds pass
// only when it never does.
constexpr int kPumpMs = 15000;

std::string Text(const sockaddr_in *a)
{
    // A direct attempt passes no proxy address; the marker lets a null be compared as text.
    if (!a)
        return "(null)";
    char ip[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a->sin_addr, ip, sizeof(ip));
    return std::string(ip) + ":" + std::to_string(ntohs(a->sin_port));
}

// One attempt as the tests compare it: "ip:port", and for a proxy
// " via ip:port type t user u password p" (null fields as "(null)").
std::string Describe(const sockaddr_in *server, DWORD proxyType, const sockaddr_in *proxy, const char *user,
                     const char *password)
{
    // One set proxy field is enough for the long form, so a stray user or type on a direct attempt
    // shows up as a difference.
    std::string s = Text(server);
    if (proxy || proxyType || user || password)
        s += " via " + Text(proxy) + " type " + std::to_string(proxyType) + " user " + (user ? user : "(null)") +
             " password " + (password ? password : "(null)");
    return s;
}

DWORD Ip(const char *dotted)
{
    in_addr a{};
    ::inet_pton(AF_INET, dotted, &a);
    return ntohl(a.s_addr);
}

// Dotted addresses only: no name is ever looked up.
bool DottedOnly(const char *host, DWORD &ip)
{
    in_addr a{};
    // A host name is refused without touching `ip`, so a test can never depend on a name server.
    if (::inet_pton(AF_INET, host, &a) != 1)
        return false;
    ip = ntohl(a.s_addr);
    return true;
}

// The modal dialogs shown so far, without the main window itself.
std::vector<UINT> InnerDialogs()
{
    std::vector<UINT> ids = platform::test::ShownDialogs();
    // Order and repetitions are kept, because tests compare the sequence of dialogs and count how
    // often one appeared.
    ids.erase(std::remove(ids.begin(), ids.end(), static_cast<UINT>(CDlgMain::IDD)), ids.end());
    return ids;
}

bool Contains(const std::vector<UINT> &ids, UINT id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

std::vector<ShownMessageBox> BoxesWithText(const std::string &text)
{
    std::vector<ShownMessageBox> out;
    for (const auto &b : ShownMessageBoxes())
        if (b.text == text)
            out.push_back(b);
    return out;
}

// ---- the connect order ---------------------------------------------------------

struct OrderCase {
    const char *name;
    SiteData site;
    std::vector<long> results;  // of the attempts in order; refused once they run out
    int closingAfter;           // the window closes after this many attempts (-1: never)
    // The result RunConnectOrder has to return, separate from the attempts: one and the same
    // refusal may lead back to the site choice or end in failure.
    ConnectResult expected;
    // The exact sequence in the form of Describe, refused attempts included.
    std::vector<std::string> attempts;
};

SiteData Site(const char *ip, const char *ip2, WORD port, const char *proxy = nullptr, WORD proxyPort = 0,
              DWORD proxyType = 0, const char *user = "", const char *password = "")
{
    SiteData s;
    // A null stands for "no address" and is stored as 0, which the connect order skips instead of
    // trying.
    s.ip = ip ? Ip(ip) : 0;
    s.ip2 = ip2 ? Ip(ip2) : 0;
    s.port = port;
    s.proxyIp = proxy ? Ip(proxy) : 0;
    s.proxyPort = proxyPort;
    s.proxyType = proxyType;
    s.proxyUser = user;
    s.proxyPassword = password;
    return s;
}

// Without a proxy just the first address is tried, and a refusal leads back to the site choice.
// With a proxy both addresses go through it, then the server list is walked directly, two
// addresses per entry. With two entries a complete refusal therefore takes 2 + 2 * 2 = 6 attempts.
TEST(ConnectOrder, DirectProxyAndTheServerListInTheirOrder)
{
    const long F = E_FAIL;
    const std::string via = " via 10.9.9.9:1080 type 2 user pu password pp";
    // An empty user and password must reach the attempt as null pointers, not as empty strings.
    const std::string viaAnonymous = " via 10.9.9.9:1080 type 1 user (null) password (null)";
    const OrderCase cases[] = {
        {"direct ok", Site("10.0.0.1", "10.0.0.2", 7100), {0}, -1, ConnectResult::Connected, {"10.0.0.1:7100"}},
        {"direct refused",
         Site("10.0.0.1", "10.0.0.2", 7100),
         {F},
         -1,
         ConnectResult::BackToSiteChoice,
         {"10.0.0.1:7100"}},
        {"direct refused while closing",
         Site("10.0.0.1", "10.0.0.2", 7100),
         {F},
         1,
         ConnectResult::Failed,
         {"10.0.0.1:7100"}},
        {"direct without an address", Site(nullptr, "10.0.0.2", 7100), {}, -1, ConnectResult::BackToSiteChoice, {}},
        {"proxy ok",
         Site("10.0.0.1", "10.0.0.2", 7100, "10.9.9.9", 1080, 2, "pu", "pp"),
         {0},
         -1,
         ConnectResult::Connected,
         {"10.0.0.1:7100" + via}},
        {"proxy without login",
         Site("10.0.0.1", "10.0.0.2", 7100, "10.9.9.9", 1080, 1),
         {0},
         -1,
         ConnectResult::Connected,
         {"10.0.0.1:7100" + viaAnonymous}},
        {"proxy refused, address 2 ok",
         Site("10.0.0.1", "10.0.0.2", 7100, "10.9.9.9", 1080, 2, "pu", "pp"),
         {F, 0},
         -1,
         ConnectResult::Connected,
         {"10.0.0.1:7100" + via, "10.0.0.2:7100" + via}},
        {"closing after the first proxy attempt",
         Site("10.0.0.1", "10.0.0.2", 7100, "10.9.9.9", 1080, 2, "pu", "pp"),
         {F},
         1,
         ConnectResult::Failed,
         {"10.0.0.1:7100" + via}},
        {"list entry 0 directly",
         Site("10.0.0.1", "10.0.0.2", 7100, "10.9.9.9", 1080, 2, "pu", "pp"),
         {F, F, 0},
         -1,
         ConnectResult::Connected,
         {"10.0.0.1:7100" + via, "10.0.0.2:7100" + via, "10.1.0.1:7201"}},
        {"list entry 0 address 2",
         Site("10.0.0.1", "10.0.0.2", 7100, "10.9.9.9", 1080, 2, "pu", "pp"),
         {F, F, F, 0},
         -1,
         ConnectResult::Connected,
         {"10.0.0.1:7100" + via, "10.0.0.2:7100" + via, "10.1.0.1:7201", "10.1.0.2:7201"}},
        {"list entry 1",
         Site("10.0.0.1", "10.0.0.2", 7100, "10.9.9.9", 1080, 2, "pu", "pp"),
         {F, F, F, F, 0},
         -1,
         ConnectResult::Connected,
         {"10.0.0.1:7100" + via, "10.0.0.2:7100" + via, "10.1.0.1:7201", "10.1.0.2:7201", "10.2.0.1:7202"}},
        {"everything refused",
         Site("10.0.0.1", "10.0.0.2", 7100, "10.9.9.9", 1080, 2, "pu", "pp"),
         {},
         -1,
         ConnectResult::Failed,
         {"10.0.0.1:7100" + via, "10.0.0.2:7100" + via, "10.1.0.1:7201", "10.1.0.2:7201", "10.2.0.1:7202",
          "10.2.0.2:7202"}},
        {"closing during the list walk",
         Site("10.0.0.1", "10.0.0.2", 7100, "10.9.9.9", 1080, 2, "pu", "pp"),
         {},
         3,
         ConnectResult::Failed,
         {"10.0.0.1:7100" + via, "10.0.0.2:7100" + via, "10.1.0.1:7201"}},
        {"no address 2 through the proxy",
         Site("10.0.0.1", nullptr, 7100, "10.9.9.9", 1080, 2, "pu", "pp"),
         {F, 0},
         -1,
         ConnectResult::Connected,
         {"10.0.0.1:7100" + via, "10.1.0.1:7201"}},
    };
    // Two servers in the list; entry 2 does not exist.
    const ServerListEntry list = [](DWORD &ip, WORD &port, int i, DWORD &ip2) -> long {
        // The failure for index 2 is what ends the walk through the list.
        if (i < 0 || i > 1)
            return E_FAIL;
        ip = Ip(i == 0 ? "10.1.0.1" : "10.2.0.1");
        ip2 = Ip(i == 0 ? "10.1.0.2" : "10.2.0.2");
        // Entry 0 gets port 7201 and entry 1 port 7202, so the port alone tells which entry an
        // attempt came from.
        port = static_cast<WORD>(7201 + i);
        return 0;
    };
    for (const OrderCase &c : cases) {
        std::vector<std::string> attempts;
        std::deque<long> results(c.results.begin(), c.results.end());
        const ConnectAttempt attempt = [&](const sockaddr_in *server, DWORD type, const sockaddr_in *proxy,
                                           const char *user, const char *password) -> long {
            // Recorded before the result is looked up, so an attempt counts whether it is refused
            // or not; the closing test below relies on this number.
            attempts.push_back(Describe(server, type, proxy, user, password));
            if (results.empty())
                return E_FAIL;
            const long r = results.front();
            results.pop_front();
            return r;
        };
        const ClosingTest closing = [&] {
            // With 3, the window is still open during the first three attempts and closing when
            // the order asks after the third, so a fourth is never made. A negative value switches
            // the closing off.
            return c.closingAfter >= 0 && static_cast<int>(attempts.size()) >= c.closingAfter;
        };
        EXPECT_EQ(RunConnectOrder(c.site, attempt, list, closing), c.expected) << c.name;
        EXPECT_EQ(attempts, c.attempts) << c.name;
    }
}

TEST(ConnectOrder, AddressesAreInNetworkByteOrder)
{
    const sockaddr_in a = MakeServerAddress(0x7F000001, 7100);
    EXPECT_EQ(a.sin_family, AF_INET);
    EXPECT_EQ(a.sin_addr.s_addr, htonl(0x7F000001));
    EXPECT_EQ(a.sin_port, htons(7100));
}

// ---- the window ------------------------------------------------------------------

// The main window with a scripted connection attempt (or the real one), the
// portal account of state 8, and a record of the shell's messages.
class ScriptedMain : public CDlgMain {
public:
    // Results of the next attempts; once they run out every attempt connects.
    void Script(std::initializer_list<long> results)
    {
        // The connect worker takes results from this queue on its own thread. A new script
        // replaces whatever was left of the old one.
        std::lock_guard<std::mutex> l(m_lock);
        m_results.assign(results.begin(), results.end());
    }
    std::vector<std::string> Attempts()
    {
        // Returns a copy made under the lock, so the caller can go through it while the worker
        // adds further attempts.
        std::lock_guard<std::mutex> l(m_lock);
        return m_attempts;
    }
    void ClearAttempts()
    {
        std::lock_guard<std::mutex> l(m_lock);
        m_attempts.clear();
    }
    // The client codes that reached the window, in order.
    std::vector<WPARAM> Codes() const { return m_codes; }
    // State 1 messages handled to their end.
    int StateOneCount() const { return m_stateOne; }
    // Runs `fn` from a timer of the window once no state handler is running
    // (a state may run a modal dialog, whose loop would run the window's
    // script inside the handler).
    void RunOutsideStates(std::function<void()> fn)
    {
        // There is room for one function: a second call before the timer fires replaces the first.
        // The timer goes on firing until it finds no state handler running.
        m_outside = std::move(fn);
        SetTimer(TIMER_RUN_OUTSIDE, 1);
    }

    // Attempts go to the real client.
    std::atomic<bool> realInit{false};
    // An attempt waits until this is set (when `holdAttempts` is on).
    std::atomic<bool> holdAttempts{false};
    void ReleaseHeldAttempt()
    {
        // The flag stays set, so after the release later attempts of this window pass straight
        // through even with `holdAttempts` on. One window can thus hold attempts only until its
        // first release.
        std::lock_guard<std::mutex> l(m_lock);
        m_released = true;
        m_cv.notify_all();
    }
    std::atomic<int> attemptsInside{0};
    // The highest number of attempts ever inside at the same time; it stays at 1 as long as the
    // window never runs two workers side by side.
    std::atomic<int> mostAttemptsInside{0};

    // While this and `realPortal` are off, the portal request fails without going to the network.
    bool portalAccount = false;
    bool realPortal = false;  // the account the portal request received
    // WM_CLOSE messages whose handling has returned.
    int closesHandled = 0;
    // The servers ComeInGameHall was asked to enter, by name.
    std::vector<std::string> entered;
    // The timer's user-count requests.
    int serverUserRequests = 0;
    // The client's MSC_KICKED is kept from the window (the test sends it).
    bool holdKicked = false;
    bool kickedArrived = false;

protected:
    void ComeInGameHall(Wirefold2::ServerData *server) override
    {
        // Recorded before the base enters the server, so the request is seen whatever becomes of
        // it.
        entered.emplace_back(server ? server->GetName() : "(null)");
        CDlgMain::ComeInGameHall(server);
    }
    void RequestServerUsers() override
    {
        ++serverUserRequests;
        CDlgMain::RequestServerUsers();
    }
    long ClientInit(const sockaddr_in *server, DWORD proxyType, const sockaddr_in *proxy, const char *user,
                    const char *password) override
    {
        // Counted before any waiting, so a test can tell from attemptsInside == 1 that the worker
        // is held in here.
        const int inside = ++attemptsInside;
        mostAttemptsInside = std::max(mostAttemptsInside.load(), inside);
        long result = 0;
        {
            // A unique_lock because the wait below gives the mutex back while it sleeps; otherwise
            // Attempts() and ReleaseHeldAttempt() would block for as long as the attempt is held.
            std::unique_lock<std::mutex> l(m_lock);
            m_attempts.push_back(Describe(server, proxyType, proxy, user, password));
            // Once the script is used up, `result` keeps its 0 and the attempt counts as
            // connected.
            if (!m_results.empty()) {
                result = m_results.front();
                m_results.pop_front();
            }
            if (holdAttempts)
                m_cv.wait(l, [this] { return m_released; });
        }
        // Done after the lock has been given back, since the real Init may block for long while
        // the test thread reads the attempts. Its result replaces the scripted one.
        if (realInit)
            result = CDlgMain::ClientInit(server, proxyType, proxy, user, password);
        --attemptsInside;
        return result;
    }
    bool GetQVLoginAccount(CString &name, CString &password, WORD &portal) override
    {
        // Goes before the scripted account, so `realPortal` has its effect whatever
        // `portalAccount` says.
        if (realPortal)
            return CDlgMain::GetQVLoginAccount(name, password, portal);
        if (!portalAccount)
            return false;
        name = "portal-user";
        password = "portal-secret";
        portal = 42;
        return true;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && wParam == TIMER_RUN_OUTSIDE) {
            // Inside a state handler the timer is left running and simply tries again at its next
            // tick.
            if (m_stateDepth == 0) {
                // The timer is stopped and the function moved out before the call: the function
                // pumps messages itself, and a further tick would otherwise start it a second time
                // from within.
                KillTimer(TIMER_RUN_OUTSIDE);
                auto fn = std::move(m_outside);
                m_outside = nullptr;
                if (fn)
                    fn();
            }
            return 0;
        }
        // Recorded before the check for a held MSC_KICKED, so a code kept from the window still
        // appears in Codes().
        if (message == WM_MSCLIENT_NOTIFY)
            m_codes.push_back(wParam);
        if (message == WM_MSCLIENT_NOTIFY && wParam == Wirefold2::MSC_KICKED && holdKicked) {
            kickedArrived = true;
            return 0;
        }
        if (message == WM_CLOSE) {
            const LRESULT result = CDlgMain::WindowProc(message, wParam, lParam);
            // Counted after the base has returned, so a test can wait for a close to have been
            // dealt with even when it was put off and the window still exists.
            ++closesHandled;
            return result;
        }
        if (message != WM_MAIN_STATE)
            return CDlgMain::WindowProc(message, wParam, lParam);
        // A depth and not a flag: a state may run a modal dialog whose loop handles further states
        // before the first one returns.
        ++m_stateDepth;
        const LRESULT result = CDlgMain::WindowProc(message, wParam, lParam);
        --m_stateDepth;
        // Counted at the end, so a count above 0 means that the handler has returned and a worker
        // it started is already visible to IsConnecting().
        if (wParam == STATE_SELECTSITE)
            ++m_stateOne;
        return result;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    bool m_released = false;
    std::deque<long> m_results;
    std::vector<std::string> m_attempts;
    // The handler above answers this id itself; the window's own timers pass on to the base.
    static constexpr UINT_PTR TIMER_RUN_OUTSIDE = 0x7777;
    std::vector<WPARAM> m_codes;
    int m_stateOne = 0;
    int m_stateDepth = 0;
    std::function<void()> m_outside;
};

struct Server {
    const char *eName;
    const char *ip;
    int port;
};

// A private program and current folder (ResList.ini, the account files,
// hallpack.txt, the messenger), the skin of the build's program folder, a
// private key folder and a record of the log.
class DlgMainConnectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder comes first, since the files, the keys and the list written below all lie in
        // it.
        m_program = std::make_unique<OwnProgramFolder>("hall-connect");
        ASSERT_TRUE(m_program->Ok());
        m_dir = m_program->Path();
        m_oldProgramDir = m_program->OldProgramFolder();
        std::error_code ec;
        // Linked instead of copied, so the skin's pictures are found under the private folder as
        // well.
        fs::create_directory_symlink(fs::path(m_oldProgramDir) / "Hall1", fs::path(m_dir) / "Hall1", ec);
        platform::SetDataProtectionFolder(m_dir + "/keys");
        platform::test::ClearShown();
        // Longer than kPumpMs, so a wait inside a modal loop runs into its own limit before the
        // loop is cut off. TearDown puts the usual bound back.
        platform::test::SetModalSafetyBound(20000);
        SetHallResolver(DottedOnly);
        // Lines can come from the connect worker too, hence the lock. The sink captures the
        // fixture and has to be taken out before it goes.
        Ostrel3::SetDebugSink([this](const char *line) {
            std::lock_guard<std::mutex> l(m_logLock);
            m_log.emplace_back(line);
        });
        // The default list of two servers with two addresses each; a test that needs another
        // writes it before it makes its window.
        WriteResList({{"127.0.0.2", "127.0.0.3", 7101}, {"127.0.0.4", "127.0.0.5", 7102}});
    }
    void TearDown() override
    {
        // Taken out first, so nothing that still logs during the rest of the teardown writes into
        // a dying fixture.
        Ostrel3::SetDebugSink(nullptr);
        SetHallResolver(nullptr);
        platform::test::SetModalSafetyBound(5000);
        platform::SetDataProtectionFolder(std::string());
        // The folder goes last, after the key folder inside it is no longer in use.
        m_program.reset();
    }

    void Write(const std::string &name, const std::string &bytes)
    {
        std::ofstream(m_dir + "/" + name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string &name)
    {
        std::ifstream in(m_dir + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // ResList.ini with the servers; `count` is ServerCount (-1: their number).
    void WriteResList(const std::vector<Server> &servers, int count = -1)
    {
        // A negative count stands for the true number of servers; an explicit 0 gives a list that
        // declares itself empty.
        std::string ini = "[GeneralInfo]\r\nServerCount=" + std::to_string(count < 0 ? servers.size() : count) +
                          "\r\nDefaultSort=1\r\nDefaultFace=1\r\niskdsite=0\r\nSOFT_NAME=" + kSoftName +
                          "\r\nHALLDLG_NAME=测试大厅\r\nurlGameClient=http://127.0.0.1:9/p?s=%d&p=%d&u=%d&k=%s\r\n";
        for (std::size_t i = 0; i < servers.size(); ++i)
            ini += "[Server" + std::to_string(i) + "]\r\nServerCName=服务器" + std::to_string(i) +
                   "\r\nServerEName=" + servers[i].eName + "\r\nServerIP=" + servers[i].ip +
                   "\r\nServerPort=" + std::to_string(servers[i].port) + "\r\n";
        Write("ResList.ini", ini);
    }

    // Runs the window as the host does; `body` runs inside its loop, after
    // which the window is closed (unless it is leaving already). Each modal
    // loop takes the next queued script, and the state 1 of the window's
    // start may run its site dialog before the window's script has run:
    // every script queued here serves whichever window it meets.
    INT_PTR Run(ScriptedMain &dlg, const std::function<void(HWND)> &body)
    {
        auto script = [&](HWND h) {
            // The same script is queued for every modal loop, so it tells by the handle whether it
            // met the main window or a site dialog.
            if (h == dlg.GetSafeHwnd()) {
                // The handle is copied because it is this script's own parameter and gone when the
                // timer fires. The rest may be captured by reference, as it lives until DoModal
                // returns.
                dlg.RunOutsideStates([&, h] {
                    body(h);
                    // The body may have closed the window already or set it leaving; a second
                    // close is not posted then.
                    if (::IsWindow(h) && !dlg.IsExiting())
                        ::PostMessage(h, WM_CLOSE, 0, 0);
                });
            } else if (auto *site = dynamic_cast<CDlgSite *>(CWnd::FromHandle(h))) {
                // The row is both selected and made the mark, as a click would do, before
                // Connect() is called in place of the button.
                site->m_listServer.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                site->m_listServer.SetSelectionMark(0);
                site->Connect();
            }
        };
        // One script more than there are site choices, for the main window itself: two calls of
        // ChooseSite() queue three.
        for (int i = 0; i <= m_siteChoices; ++i)
            platform::test::RunInNextModal(script);
        // Reset here because the choices hold for a single run; tests that run several windows in
        // a row queue them anew each time.
        m_siteChoices = 0;
        return dlg.DoModal();
    }
    // The next site dialog of the window run next connects to the first
    // server, as a click on it and the connect button do.
    void ChooseSite() { ++m_siteChoices; }

    // The start of the window: state 1 (the window posts it when it
    // starts; posted here when it has not come) and the connect worker it
    // starts, until that worker has finished.
    void StartUp(ScriptedMain &dlg)
    {
        platform::ProcessPendingEvents();
        // The count covers finished states only, so at 0 nothing has completed yet and the state
        // is posted to get the start going.
        if (dlg.StateOneCount() == 0)
            dlg.PostState(STATE_SELECTSITE, 0);
        // Both parts are needed: right after the start no worker is running either, so
        // IsConnecting() alone would end the wait before the state had been handled.
        EXPECT_TRUE(platform::test::PumpUntil([&] { return dlg.StateOneCount() > 0 && !dlg.IsConnecting(); }, kPumpMs));
        platform::ProcessPendingEvents();
    }

    // StartUp, then the dialogs and boxes shown on the way forgotten.
    void StartUpAfresh(ScriptedMain &dlg)
    {
        StartUp(dlg);
        platform::test::ClearShown();
    }

    // A client notification handled by the window, then what it posted.
    void Notify(ScriptedMain &dlg, WPARAM code, LPARAM value = 0)
    {
        // Sent and so handled before the call returns; the events processed afterwards run
        // whatever the handler posted, which lets a test look at the final state at once.
        dlg.SendMessage(WM_MSCLIENT_NOTIFY, code, value);
        platform::ProcessPendingEvents();
    }
    // A state handled by the window, then what it posted.
    void State(ScriptedMain &dlg, DWORD state, DWORD value = 0)
    {
        dlg.SendMessage(WM_MAIN_STATE, state, value);
        platform::ProcessPendingEvents();
    }

    std::vector<std::string> Log()
    {
        // A copy under the lock, since other threads may still be logging.
        std::lock_guard<std::mutex> l(m_logLock);
        return m_log;
    }
    void ExpectNotLogged(const std::string &secret)
    {
        // A plain search in each line, which is why the tests use secrets distinctive enough not
        // to turn up by chance.
        for (const std::string &line : Log())
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }

    std::unique_ptr<OwnProgramFolder> m_program;
    std::string m_dir;
    std::string m_oldProgramDir;
    std::mutex m_logLock;
    std::vector<std::string> m_log;
    int m_siteChoices = 0;
};

CStringArray Args(std::initializer_list<const char *> entries)
{
    // The order is the host's: user name, password and, if given, the name of the game server to
    // enter.
    CStringArray list;
    for (const char *e : entries)
        list.Add(e);
    return list;
}

// ---- the connect worker ------------------------------------------------------------

TEST_F(DlgMainConnectTest, ARefusedDirectConnectionAsksForTheSiteAgain)
{
    ScriptedMain dlg;
    // The first attempt is refused and the second connects. The refusal leads to another site
    // dialog, so two choices are queued.
    dlg.Script({E_FAIL, 0});
    ChooseSite();
    ChooseSite();
    std::vector<std::string> attempts;
    Run(dlg, [&](HWND) {
        StartUp(dlg);
        // The refusal posts state 1 again: a second site choice and attempt.
        EXPECT_TRUE(
            platform::test::PumpUntil([&] { return dlg.Attempts().size() == 2 && !dlg.IsConnecting(); }, kPumpMs));
        // Copied inside the loop, while the window still runs, and compared once it is gone.
        attempts = dlg.Attempts();
        EXPECT_FALSE(dlg.IsExiting());
        EXPECT_FALSE(dlg.GetDlgInfo()->IsUsed());
    });
    ASSERT_EQ(attempts.size(), 2u);
    const auto boxes = BoxesWithText(kDirectRefused);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, kSoftName);
    // State 1 ran twice: for the start and for the refusal.
    EXPECT_EQ(dlg.StateOneCount(), 2);
    const auto dialogs = InnerDialogs();
    EXPECT_EQ(std::count(dialogs.begin(), dialogs.end(), static_cast<UINT>(CDlgSite::IDD)), 2);
    EXPECT_TRUE(BoxesWithText(kConnectFailed).empty());
}

// A proxy site from lastsite.dat with the automatic login: the proxy with
// both addresses, then the server list directly; when everything is refused
// the hall closes with the failure text, and no password reaches the log.
TEST_F(DlgMainConnectTest, ProxyAndEveryFallBackRefusedCloseTheHall)
{
    SiteData site;
    // Index 0 is the first server of ResList.ini; the saved site supplies the proxy, while the
    // addresses come from the list.
    site.index = 0;
    site.proxyType = 2;
    site.proxyIp = Ip("127.0.0.9");
    site.proxyPort = 1080;
    site.proxyUser = "proxy-user";
    site.proxyPassword = "proxy-secret-9";
    ASSERT_TRUE(LoginFiles::SaveSiteInfo(site));
    // With a name and a password in the argument list the remembered site is used without a site
    // dialog, so no choice is queued.
    CStringArray args = Args({"player1", "login-secret-7"});
    ScriptedMain dlg;
    dlg.SetCommamdLineArray(&args);
    // Six refusals are what it takes: two addresses through the proxy and two for each of the two
    // listed servers.
    dlg.Script({E_FAIL, E_FAIL, E_FAIL, E_FAIL, E_FAIL, E_FAIL});
    const INT_PTR result = Run(dlg, [&](HWND) {
        StartUp(dlg);
        // The body waits for the window to leave by itself; Run then posts no close of its own.
        platform::test::PumpUntil([&] { return dlg.IsExiting(); }, kPumpMs);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(dlg.IsExiting());
    const std::string via = " via 127.0.0.9:1080 type 2 user proxy-user password proxy-secret-9";
    const std::vector<std::string> expected = {"127.0.0.2:7101" + via, "127.0.0.3:7101" + via, "127.0.0.2:7101",
                                               "127.0.0.3:7101",       "127.0.0.4:7102",       "127.0.0.5:7102"};
    EXPECT_EQ(dlg.Attempts(), expected);
    const auto boxes = BoxesWithText(kConnectFailed);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "出错提示");
    EXPECT_TRUE(BoxesWithText(kDirectRefused).empty());
    ExpectNotLogged("proxy-secret-9");
    ExpectNotLogged("login-secret-7");
}

TEST_F(DlgMainConnectTest, OnlyOneConnectWorkerRunsAtATime)
{
    ScriptedMain dlg;
    ChooseSite();
    Run(dlg, [&](HWND) {
        StartUp(dlg);
        dlg.ClearAttempts();
        // Switched on after the start-up, whose own attempt has to get through.
        dlg.holdAttempts = true;
        dlg.Connect();
        ASSERT_TRUE(platform::test::PumpUntil([&] { return dlg.attemptsInside == 1; }, kPumpMs));
        // The first worker is known to be inside its attempt, so these two calls must be dropped
        // and not queued: the total stays at one attempt after the release.
        dlg.Connect();
        dlg.Connect();
        EXPECT_TRUE(dlg.IsConnecting());
        dlg.ReleaseHeldAttempt();
        EXPECT_TRUE(platform::test::PumpUntil([&] { return !dlg.IsConnecting(); }, kPumpMs));
    });
    EXPECT_EQ(dlg.Attempts().size(), 1u);
    EXPECT_EQ(dlg.mostAttemptsInside, 1);
}

// A server that takes the connection and never answers: the worker blocks
// in the client's Init until the release cuts it short and waits for it.
class SilentServer {
public:
    SilentServer()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Port 0 lets the system choose a free one, and getsockname below reads back which it was.
        sockaddr_in a = halltest::Loopback(0);
        socklen_t len = sizeof(a);
        // The socket listens but nothing ever accepts. The system completes the connection from
        // its backlog, so the client gets through and then waits in vain for an answer.
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof(a)) != 0 || ::listen(m_fd, 8) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        // Reached only if every call above succeeded; otherwise the port stays 0, which the tests
        // check for.
        port = ntohs(a.sin_port);
    }
    ~SilentServer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int port = 0;

private:
    int m_fd = -1;
};

TEST_F(DlgMainConnectTest, ReleasingTheClientWaitsForARunningWorker)
{
    SilentServer silent;
    ASSERT_GT(silent.port, 0);
    WriteResList({{"127.0.0.1", "127.0.0.1", silent.port}});
    CStringArray args = Args({"player1", "123456"});
    ScriptedMain dlg;
    dlg.SetCommamdLineArray(&args);
    dlg.realInit = true;
    bool wasConnecting = false;
    Run(dlg, [&](HWND) {
        platform::ProcessPendingEvents();
        // StartUp() cannot be used here, since it waits for the worker to finish and this worker
        // stays blocked until the release.
        if (dlg.StateOneCount() == 0)
            dlg.PostState(STATE_SELECTSITE, 0);
        ASSERT_TRUE(platform::test::PumpUntil([&] { return dlg.attemptsInside == 1; }, kPumpMs));
        wasConnecting = dlg.IsConnecting();
        dlg.ReleaseClient();
        // Checked without pumping in between: the call itself must have waited for the worker.
        EXPECT_FALSE(dlg.IsConnecting());
        EXPECT_EQ(dlg.GetMSClient(), nullptr);
    });
    EXPECT_TRUE(wasConnecting);
    // Cut short by the release: the hall does not announce a failure.
    EXPECT_TRUE(BoxesWithText(kConnectFailed).empty());
}

TEST_F(DlgMainConnectTest, ClosingTheWindowWaitsForARunningWorker)
{
    SilentServer silent;
    ASSERT_GT(silent.port, 0);
    WriteResList({{"127.0.0.1", "127.0.0.1", silent.port}});
    CStringArray args = Args({"player1", "123456"});
    // Made on the heap so that the end of its life is an explicit step, taken after the check that
    // no worker is left.
    auto *dlg = new ScriptedMain;
    dlg->SetCommamdLineArray(&args);
    dlg->realInit = true;
    Run(*dlg, [&](HWND) {
        platform::ProcessPendingEvents();
        if (dlg->StateOneCount() == 0)
            dlg->PostState(STATE_SELECTSITE, 0);
        // The body returns with the worker still blocked, and the close that Run posts then has to
        // end it.
        ASSERT_TRUE(platform::test::PumpUntil([&] { return dlg->attemptsInside == 1; }, kPumpMs));
    });
    // The worker uses the window object, so it must be finished by the time DoModal has returned
    // and the object is deleted.
    EXPECT_FALSE(dlg->IsConnecting());
    delete dlg;
}

// The worker's box is up when the player leaves through the tray (退出系统):
// the close is handled inside the box's loop and must not wait there for the
// worker, which waits for that loop. Once the box is answered the hall
// closes, and nothing the worker asked for afterwards (the site choice
// again, or its own close) opens a dialog or connects.
TEST_F(DlgMainConnectTest, ClosingTheHallWhileTheWorkersBoxIsOpenEndsItOnceTheBoxIsAnswered)
{
    struct Case {
        const char *name;
        bool proxyWithAutomaticLogin;  // else a direct site from the site dialog
        const char *box;
        std::size_t attempts;
        // How many site dialogs appear in all: the one that started the direct connection, or none
        // with the automatic login.
        long siteDialogs;
    };
    const Case cases[] = {
        {"direct connection refused", false, kDirectRefused, 1, 1},
        {"proxy and every fall-back refused", true, kConnectFailed, 6, 0},
    };
    for (const Case &c : cases) {
        platform::test::ClearShown();
        CStringArray args = Args({"player1", "123456"});
        if (c.proxyWithAutomaticLogin) {
            // Read by the window when it is made.
            SiteData site;
            site.index = 0;
            site.proxyType = 2;
            site.proxyIp = Ip("127.0.0.9");
            site.proxyPort = 1080;
            ASSERT_TRUE(LoginFiles::SaveSiteInfo(site));
        }
        ScriptedMain dlg;
        if (c.proxyWithAutomaticLogin) {
            dlg.SetCommamdLineArray(&args);
            // As many refusals as the proxy and both list entries have addresses, so the worker
            // arrives at its failure box.
            dlg.Script({E_FAIL, E_FAIL, E_FAIL, E_FAIL, E_FAIL, E_FAIL});
        } else {
            dlg.Script({E_FAIL});
            ChooseSite();
        }
        bool closeHandledInside = false, waitingInside = false, workerInside = false;
        // The callback runs while the box is open. It checks that the worker is still running,
        // lets the player's exit be handled inside the box's loop, and only then answers the box.
        platform::test::HoldNextMessageBox([&] {
            workerInside = dlg.IsConnecting();
            ::PostMessage(dlg.GetSafeHwnd(), WM_COMMAND, 32809, 0);
            closeHandledInside = platform::test::PumpUntil([&] { return dlg.closesHandled > 0; }, kPumpMs);
            // The close has been handled but must be marked as waiting, because the worker cannot
            // finish before its box is answered.
            waitingInside = dlg.IsCloseWaiting();
            platform::test::AnswerHeldMessageBox(IDOK);
        });
        // The body posts no close; the one from the tray has to be enough to end the window.
        const INT_PTR result = Run(dlg,
                                   [&](HWND) { platform::test::PumpUntil([&] { return dlg.IsExiting(); }, kPumpMs); });
        EXPECT_EQ(result, IDCANCEL) << c.name;
        EXPECT_TRUE(workerInside) << c.name;
        EXPECT_TRUE(closeHandledInside) << c.name;
        EXPECT_TRUE(waitingInside) << c.name;
        EXPECT_FALSE(dlg.IsConnecting()) << c.name;
        EXPECT_FALSE(dlg.IsCloseWaiting()) << c.name;
        EXPECT_EQ(g_pHallConfig, nullptr) << c.name;  // released before the dialog ended
        const auto boxes = ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].text, c.box) << c.name;
        EXPECT_EQ(boxes[0].result, IDOK) << c.name;
        const auto dialogs = InnerDialogs();
        EXPECT_EQ(std::count(dialogs.begin(), dialogs.end(), static_cast<UINT>(CDlgSite::IDD)), c.siteDialogs)
            << c.name;
        EXPECT_EQ(dlg.Attempts().size(), c.attempts) << c.name;
    }
    EXPECT_TRUE(platform::test::AssertionFailures().empty());
}

// The automatic login reuses the remembered site once; after a refusal the
// player gets the site choice the refusal's text promises.
TEST_F(DlgMainConnectTest, AnAutomaticLoginWhoseDirectConnectionIsRefusedOffersTheSites)
{
    CStringArray args = Args({"player1", "123456"});
    ScriptedMain dlg;
    // The scripted refusal meets the remembered site, for which no dialog is shown. The one queued
    // choice is for the dialog that follows it.
    dlg.SetCommamdLineArray(&args);
    dlg.Script({E_FAIL, 0});
    ChooseSite();
    Run(dlg, [&](HWND) {
        StartUp(dlg);
        EXPECT_TRUE(platform::test::PumpUntil(
            [&] { return dlg.StateOneCount() >= 2 && dlg.Attempts().size() >= 2 && !dlg.IsConnecting(); }, kPumpMs));
        // Time for a third round of state 1 to show itself, if the window were to start one.
        platform::test::PumpFor(30);
    });
    EXPECT_EQ(BoxesWithText(kDirectRefused).size(), 1u);
    const auto dialogs = InnerDialogs();
    EXPECT_EQ(std::count(dialogs.begin(), dialogs.end(), static_cast<UINT>(CDlgSite::IDD)), 1);
    EXPECT_EQ(dlg.Attempts().size(), 2u);
    EXPECT_EQ(dlg.StateOneCount(), 2);
}

// States queued before the close (the worker's state 1, a login's state 11)
// open no dialog and start no connection once the window is leaving.
TEST_F(DlgMainConnectTest, StatesQueuedBeforeTheCloseOpenNoDialogAndDoNotConnect)
{
    ScriptedMain dlg;
    ChooseSite();
    // Starts as the opposite of what is expected, so a body that never ran fails the test; other
    // tests here set their flags the same way.
    bool connecting = true;
    Run(dlg, [&](HWND) {
        StartUpAfresh(dlg);
        dlg.ClearAttempts();
        // Once Exit has succeeded, the two states are sent directly, as if they had still been
        // waiting in the queue.
        ASSERT_TRUE(dlg.Exit(nullptr));
        dlg.SendMessage(WM_MAIN_STATE, STATE_SELECTSITE, 0);
        dlg.SendMessage(WM_MAIN_STATE, STATE_LOGIN, 0);
        connecting = dlg.IsConnecting();
    });
    EXPECT_FALSE(connecting);
    EXPECT_TRUE(InnerDialogs().empty());
    EXPECT_TRUE(dlg.Attempts().empty());
    EXPECT_EQ(g_pHallConfig, nullptr);
}

// The timer's reconnect: a lost link (state 1) is released and connected
// again after more than 600 ticks, not before, and not once leaving.
TEST_F(DlgMainConnectTest, TheTimerReconnectsALostLinkAfter600Ticks)
{
    ScriptedMain dlg;
    ChooseSite();
    int ticksToFirst = 0, stateAt600 = 0, stateAt601 = 0, attemptsAt600 = -1, attemptsAfter = -1,
        stateWhileConnecting = 0, stateWhileLeaving = 0;
    bool clientAt601 = false;
    Run(dlg, [&](HWND h) {
        StartUp(dlg);
        // A tick is handled within the call, so the test decides how many pass and needs no real
        // time.
        const auto tick = [&] { dlg.SendMessage(WM_TIMER, CDlgMain::TIMER_MAIN, 0); };
        // Connected sets the state to 2 and one finished sync lowers it to 1, the value at which
        // the timer counts towards a reconnect.
        const auto loseLink = [&] {
            dlg.SendMessage(WM_MSCLIENT_NOTIFY, Wirefold2::MSC_CONNECTED, 0);
            dlg.SendMessage(WM_MSCLIENT_NOTIFY, Wirefold2::MSC_SYNC_DONE, 0);
        };
        // The count is process-wide: a first reconnect starts it from 0.
        loseLink();
        // Capped at 1000 so that a window that never reconnects fails the test instead of hanging
        // it.
        while (dlg.GetConnectState() == 1 && ticksToFirst < 1000) {
            tick();
            ++ticksToFirst;
        }
        ASSERT_TRUE(platform::test::PumpUntil([&] { return !dlg.IsConnecting(); }, kPumpMs));
        dlg.ClearAttempts();
        loseLink();
        // Nothing pumps messages in this loop, so the window's own timer adds no ticks: after
        // exactly 600 the link must still be untouched, and the next one releases it.
        for (int i = 0; i < 600; ++i)
            tick();
        stateAt600 = dlg.GetConnectState();
        attemptsAt600 = static_cast<int>(dlg.Attempts().size());
        tick();
        stateAt601 = dlg.GetConnectState();
        // Released and made again for the new connection.
        clientAt601 = dlg.GetMSClient() != nullptr;
        EXPECT_TRUE(platform::test::PumpUntil([&] { return !dlg.IsConnecting(); }, kPumpMs));
        attemptsAfter = static_cast<int>(dlg.Attempts().size());

        // A connect worker runs (its attempt held): the timer does not wait
        // for it, nor connect beside it.
        dlg.holdAttempts = true;
        dlg.Connect();
        ASSERT_TRUE(platform::test::PumpUntil([&] { return dlg.attemptsInside == 1; }, kPumpMs));
        // 700 ticks would be more than enough for a reconnect; the state staying at 1 shows that
        // the timer left the link alone while a worker ran.
        loseLink();
        for (int i = 0; i < 700; ++i)
            tick();
        stateWhileConnecting = dlg.GetConnectState();
        dlg.ReleaseHeldAttempt();
        EXPECT_TRUE(platform::test::PumpUntil([&] { return !dlg.IsConnecting(); }, kPumpMs));
        dlg.holdAttempts = false;

        // Leaving: the lost link is not connected again.
        loseLink();
        // With the flag set, Run no longer posts its close, so the body posts one itself at the
        // end.
        dlg.SetExiting(true);
        for (int i = 0; i < 700; ++i)
            tick();
        stateWhileLeaving = dlg.GetConnectState();
        ::PostMessage(h, WM_CLOSE, 0, 0);
    });
    // Not exactly 601, because ticks counted earlier in the process shorten the first wait.
    EXPECT_LE(ticksToFirst, 601);
    EXPECT_EQ(stateAt600, 1);
    EXPECT_EQ(attemptsAt600, 0);
    EXPECT_EQ(stateAt601, -1);
    EXPECT_TRUE(clientAt601);
    EXPECT_EQ(attemptsAfter, 1);
    EXPECT_EQ(stateWhileConnecting, 1);
    EXPECT_EQ(stateWhileLeaving, 1);
    // The list was cleared before the second loss: one attempt comes from the timer's reconnect
    // and one from the held Connect().
    EXPECT_EQ(dlg.Attempts().size(), 2u);
}

// The timer asks for the game servers' user counts after more than 3,000
// ticks, and again 3,001 ticks later.
TEST_F(DlgMainConnectTest, TheTimerAsksForTheUserCountsEvery3000Ticks)
{
    ScriptedMain dlg;
    ChooseSite();
    int ticksToFirst = 0, at3000 = -1, at3001 = -1;
    Run(dlg, [&](HWND) {
        StartUp(dlg);
        const auto tick = [&] { dlg.SendMessage(WM_TIMER, CDlgMain::TIMER_MAIN, 0); };
        // The window's own ticks have counted since it started.
        while (dlg.serverUserRequests == 0 && ticksToFirst < 4000) {
            tick();
            ++ticksToFirst;
        }
        // From there 3000 ticks must bring nothing and the 3001st the second request.
        for (int i = 0; i < 3000; ++i)
            tick();
        at3000 = dlg.serverUserRequests;
        tick();
        at3001 = dlg.serverUserRequests;
    });
    EXPECT_LE(ticksToFirst, 3001);
    EXPECT_EQ(at3000, 1);
    EXPECT_EQ(at3001, 2);
}

// ---- the client's notifications --------------------------------------------------

TEST_F(DlgMainConnectTest, ALoginFailureShowsTheServersTextAsANotice)
{
    ScriptedMain dlg;
    ChooseSite();
    static const char text[] = "用户名或密码错误";
    std::string shown, caption;
    bool waitBoxUsed = true;
    Run(dlg, [&](HWND) {
        StartUp(dlg);
        // The wait box is put up by hand, so that its disappearance can be laid to the failure
        // notice.
        dlg.ShowInfo(kVerifying);
        Notify(dlg, Wirefold2::MSC_LOGIN_FAIL, reinterpret_cast<LPARAM>(text));
        waitBoxUsed = dlg.GetDlgInfo()->IsUsed();
        // The notice is a window of its own and not a child, so it is found by its class and by
        // the software's name from ResList.ini as its title.
        HWND notice = ::FindWindow(kNtMessageClass, kSoftName);
        ASSERT_NE(notice, nullptr);
        shown = notice_text::TextOf(notice);
        char buffer[256] = {};
        ::GetWindowText(notice, buffer, sizeof(buffer));
        caption = buffer;
        EXPECT_TRUE(::IsWindowVisible(notice));
        EXPECT_NE(::GetWindowLong(notice, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
        // A second notice takes the place of the first.
        Notify(dlg, Wirefold2::MSC_LOGIN_FAIL, reinterpret_cast<LPARAM>("再试一次"));
        EXPECT_FALSE(::IsWindow(notice));
        HWND second = ::FindWindow(kNtMessageClass, kSoftName);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(notice_text::TextOf(second), "再试一次");
        ::DestroyWindow(second);
    });
    EXPECT_EQ(shown, text);
    EXPECT_EQ(caption, kSoftName);
    EXPECT_FALSE(waitBoxUsed);
    EXPECT_TRUE(dlg.IsExiting());
}

TEST(NtMessage, ClosesItselfAfterItsSeconds)
{
    // Made with a life of one second; the 10 seconds below merely bound the wait.
    ASSERT_TRUE(NtMessage("一秒", "通知", 1, NTMESSAGE_NOTICE, 1));
    HWND notice = ::FindWindow(kNtMessageClass, "通知");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(platform::test::PumpUntil([&] { return !::IsWindow(notice); }, 10000));
}

TEST_F(DlgMainConnectTest, ALoginRetryAsksAndOkGoesToTheLoginDialog)
{
    CStringArray args = Args({"player1", "123456"});
    struct Case {
        int answer;
        bool dialogExpected;
    };
    for (const Case c : {Case{IDOK, true}, Case{IDCANCEL, false}}) {
        platform::test::ClearShown();
        ScriptedMain dlg;
        dlg.SetCommamdLineArray(&args);
        bool enabledAfter = true;
        Run(dlg, [&](HWND) {
            StartUpAfresh(dlg);
            // Both answers are queued before the notification, since its box blocks inside the
            // call. The login dialog gets one only where it is expected.
            platform::test::AnswerNextMessageBox(c.answer);
            if (c.dialogExpected)
                platform::test::AnswerNextDialog(CDlgLoginEx::IDD, IDCANCEL);
            Notify(dlg, Wirefold2::MSC_LOGIN_RETRY, reinterpret_cast<LPARAM>("服务器忙"));
            platform::test::PumpFor(30);
            // The automatic login must be off after either answer, or the retry would repeat the
            // same refused login without asking.
            enabledAfter = dlg.GetCommandLineLogin().IsEnabled();
        });
        // The server's text followed by the window's own question; the notification supplied just
        // the first part.
        const auto boxes = BoxesWithText("服务器忙 您是否需要重试？");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, kSoftName);
        // The mask cuts out the kind of buttons and leaves icon and other flags out of the
        // comparison.
        EXPECT_EQ(boxes[0].flags & MB_TYPEMASK, static_cast<UINT>(MB_OKCANCEL));
        EXPECT_FALSE(enabledAfter);
        // Automatic login is off: state 11 runs the login dialog.
        EXPECT_EQ(Contains(InnerDialogs(), CDlgLoginEx::IDD), c.dialogExpected);
    }
}

// Builds one row of the server tree. The tests use parent 0 for the root and port 0 for the
// groups; only real servers get a port. A name too long for the field is cut.
Wirefold2::ServerData Node(WORD id, WORD parent, const char *name, WORD port)
{
    Wirefold2::ServerData n{};
    n.wNodeID = id;
    n.wParentID = parent;
    n.wNameID = 7;
    n.wPort = port;
    std::snprintf(n.szName, sizeof n.szName, "%s", name);
    return n;
}

// The argument list's server is looked up in a tree that holds servers: a
// name it holds is entered, any other completes the login without a game.
TEST_F(DlgMainConnectTest, ALoginWithAServerNameThatIsNotInTheTreeCompletesWithoutAGame)
{
    struct Case {
        const char *serverName;
        std::vector<std::string> entered;
    };
    // The first name is not in the tree and must be passed over; the second is entered exactly
    // once.
    const Case cases[] = {{"没有这个服务器", {}}, {"象棋二区", {"象棋二区"}}};
    for (const Case &c : cases) {
        platform::test::ClearShown();
        CStringArray args = Args({"player1", "123456", c.serverName});
        ScriptedMain dlg;
        dlg.SetCommamdLineArray(&args);
        bool loggedIn = false, enabled = true, waitBox = true, treeFree = false;
        int running = -1;
        Run(dlg, [&](HWND) {
            StartUp(dlg);
            ASSERT_NE(dlg.GetMSClient(), nullptr);
            Wirefold2::MSClient_ServerTree *tree = dlg.GetMSClient()->GetList();
            // Hall, game and two servers, each linked to the row above it by its parent id. The
            // tree is filled by hand because the scripted connection delivers none.
            tree->Replace({Node(1, 0, "游戏大厅", 0), Node(2, 1, "象棋", 0), Node(3, 2, "象棋一区", 7301),
                           Node(4, 2, "象棋二区", 7302)});
            dlg.ShowInfo(kVerifying);
            Notify(dlg, Wirefold2::MSC_LOGIN_OK, 1);
            platform::test::PumpFor(20);
            loggedIn = dlg.IsLoggedIn();
            enabled = dlg.GetCommandLineLogin().IsEnabled();
            running = dlg.GetRunningCount();
            waitBox = dlg.GetDlgInfo()->IsUsed();
            // The search's lock is given back: another thread can take it.
            std::thread other([&] {
                treeFree = tree->FindServer_v2("象棋一区") != nullptr;
                // Each search is closed with this call, which gives the tree's lock back; without
                // it this thread would end while holding the lock.
                tree->EndFindServer();
            });
            other.join();
        });
        EXPECT_TRUE(loggedIn) << c.serverName;
        EXPECT_FALSE(enabled) << c.serverName;
        EXPECT_EQ(running, 0) << c.serverName;
        // An entered server's game is not installed here: its version
        // check goes on with the wait box.
        EXPECT_EQ(waitBox, !c.entered.empty()) << c.serverName;
        EXPECT_TRUE(treeFree) << c.serverName;
        EXPECT_EQ(dlg.entered, c.entered) << c.serverName;
    }
}

// Entering a game server while the link is lost connects again instead: the
// double click says so and then connects, the tree menu's command connects
// first and says it is connecting.
TEST_F(DlgMainConnectTest, EnteringAGameServerOnALostLinkConnectsAgain)
{
    for (bool menu : {false, true}) {
        SCOPED_TRACE(menu ? "menu" : "double click");
        ScriptedMain dlg;
        ChooseSite();
        std::vector<std::string> texts;
        bool connectingAtBox = false;
        int attempts = -1;
        Run(dlg, [&](HWND) {
            StartUp(dlg);
            ASSERT_NE(dlg.GetMSClient(), nullptr);
            Wirefold2::MSClient_ServerTree *tree = dlg.GetMSClient()->GetList();
            tree->Replace({Node(1, 0, "游戏大厅", 0), Node(2, 1, "象棋", 0), Node(3, 2, "象棋一区", 7301)});
            // The tree control is built from the rows just put in, so that there is an item for
            // server 3 to be selected.
            dlg.UpdateGameList();
            HTREEITEM item = dlg.FindGameTreeItem(TVI_ROOT, tree->GetNode(3));
            ASSERT_NE(item, nullptr);
            dlg.GetGameTree().SelectItem(item);
            dlg.SendMessage(WM_MSCLIENT_NOTIFY, Wirefold2::MSC_CONNECTED, 0);
            dlg.SendMessage(WM_MSCLIENT_NOTIFY, Wirefold2::MSC_SYNC_DONE, 0);
            // The precondition for both ways of entering: state 1 is the lost link.
            ASSERT_EQ(dlg.GetConnectState(), 1);
            dlg.ClearAttempts();
            platform::test::ClearShown();
            // The new attempt waits until the box has been looked at.
            dlg.holdAttempts = true;
            // Looks at the window while the box is open, which is the point where the two ways
            // differ: the double click has not started to connect yet, the menu command has.
            platform::test::HoldNextMessageBox([&] {
                connectingAtBox = dlg.IsConnecting();
                platform::test::AnswerHeldMessageBox(IDOK);
            });
            if (menu) {
                dlg.SendMessage(WM_COMMAND, 32844, 0);
            } else {
                // The notification is made by hand in the form in which the tree control reports a
                // double click to its parent.
                NMHDR header{dlg.GetGameTree().GetSafeHwnd(), CDlgMain::IDC_TREE_GAME, NM_DBLCLK};
                dlg.SendMessage(WM_NOTIFY, CDlgMain::IDC_TREE_GAME, reinterpret_cast<LPARAM>(&header));
            }
            EXPECT_TRUE(platform::test::PumpUntil([&] { return dlg.attemptsInside == 1; }, kPumpMs));
            dlg.ReleaseHeldAttempt();
            EXPECT_TRUE(platform::test::PumpUntil([&] { return !dlg.IsConnecting(); }, kPumpMs));
            dlg.holdAttempts = false;
            for (const auto &box : platform::test::ShownMessageBoxes())
                texts.push_back(box.text);
            attempts = static_cast<int>(dlg.Attempts().size());
        });
        EXPECT_EQ(texts, (std::vector<std::string>{menu ? "您和服务器之间断开连接，正在重新连接。"
                                                        : "您和服务器之间断开连接，重新连接。"}));
        EXPECT_EQ(connectingAtBox, menu);
        EXPECT_EQ(attempts, 1);
        // The lost link must stop the request before ComeInGameHall; after connecting, the server
        // is not entered by itself.
        EXPECT_TRUE(dlg.entered.empty());
    }
}

TEST_F(DlgMainConnectTest, TheConnectionStateCountsDownToZeroAndStaysThere)
{
    ScriptedMain dlg;
    ChooseSite();
    std::vector<int> states;
    std::string waitText;
    Run(dlg, [&](HWND) {
        StartUp(dlg);
        // 0 after the start-up, since a scripted attempt sends no notifications.
        states.push_back(dlg.GetConnectState());
        Notify(dlg, Wirefold2::MSC_CONNECTED);
        waitText = dlg.GetDlgInfo()->GetInfoText();
        states.push_back(dlg.GetConnectState());
        for (int i = 0; i < 3; ++i) {
            Notify(dlg, Wirefold2::MSC_SYNC_DONE);
            states.push_back(dlg.GetConnectState());
        }
    });
    // Connected sets 2, the syncs count down through 1 to 0, and the third one must not go below
    // that.
    EXPECT_EQ(states, (std::vector<int>{0, 2, 1, 0, 0}));
    EXPECT_EQ(waitText, "检查主程序版本......");
}

TEST_F(DlgMainConnectTest, CodesOutsideTheTableAreIgnored)
{
    ScriptedMain dlg;
    ChooseSite();
    bool changed = true;
    Run(dlg, [&](HWND) {
        StartUpAfresh(dlg);
        // The value sent along is a valid text, so a code that was wrongly taken for a message
        // would show it in a notice or box.
        for (WPARAM code : {WPARAM{0}, WPARAM{Wirefold2::MSC_SERVER_TREE}, WPARAM{Wirefold2::MSC_USER_COUNTS},
                            WPARAM{Wirefold2::MSC_MYINFO}, WPARAM{Wirefold2::MSC_NOTICE},
                            WPARAM{Wirefold2::MSC_TEXT_SERVER}, WPARAM{0x40030006}, WPARAM{0x12345678}})
            Notify(dlg, code, reinterpret_cast<LPARAM>("x"));
        platform::test::PumpFor(20);
        // Gathers every effect a handled code could have into one flag, from the connection state
        // to a notice window.
        changed = dlg.GetConnectState() != 0 || dlg.IsListsReady() || dlg.IsLoggedIn() || dlg.IsExiting() ||
                  dlg.GetDlgInfo()->IsUsed() || !ShownMessageBoxes().empty() || !InnerDialogs().empty() ||
                  ::FindWindow(kNtMessageClass, nullptr) != nullptr;
    });
    EXPECT_FALSE(changed);
}

TEST_F(DlgMainConnectTest, TheListsArriveAndTheLoginStarts)
{
    ScriptedMain dlg;
    ChooseSite();
    bool ready = false, waitBox = true;
    Run(dlg, [&](HWND) {
        StartUpAfresh(dlg);
        // The login starts as a consequence of the lists, so its dialog is given its answer
        // beforehand.
        platform::test::AnswerNextDialog(CDlgLoginEx::IDD, IDCANCEL);
        dlg.ShowInfo("获取新游戏......");
        Notify(dlg, Wirefold2::MSC_LISTS_READY);
        platform::test::PumpFor(30);
        ready = dlg.IsListsReady();
        waitBox = dlg.GetDlgInfo()->IsUsed();
    });
    EXPECT_TRUE(ready);
    EXPECT_FALSE(waitBox);
    EXPECT_EQ(InnerDialogs(), std::vector<UINT>{CDlgLoginEx::IDD});
}

// ---- the shell states --------------------------------------------------------------

TEST_F(DlgMainConnectTest, StatesOutsideTheTableDoNothing)
{
    ScriptedMain dlg;
    ChooseSite();
    bool changed = true;
    Run(dlg, [&](HWND) {
        StartUpAfresh(dlg);
        dlg.ClearAttempts();
        // Together with the loop below this leaves out just 1, 6, 8 to 12 and 117 to 119, the
        // numbers the window handles.
        std::vector<DWORD> states = {0, 2, 3, 4, 5, 7, 120, 0xFFFFFFFF};
        for (DWORD s = 13; s <= 116; ++s)
            states.push_back(s);
        // The letter sent along would change the boss key from G if one of these numbers were
        // taken for the state that sets it.
        for (DWORD s : states)
            State(dlg, s, 'k');
        platform::test::PumpFor(50);
        changed = dlg.GetBossKey() != 'G' || dlg.IsExiting() || dlg.IsLoggedIn() || dlg.GetDlgInfo()->IsUsed() ||
                  !ShownMessageBoxes().empty() || !InnerDialogs().empty() || !dlg.Attempts().empty() ||
                  dlg.IsConnecting();
    });
    EXPECT_FALSE(changed);
}

TEST_F(DlgMainConnectTest, State6SetsTheBossKey)
{
    ScriptedMain dlg;
    ChooseSite();
    char key = 0;
    Run(dlg, [&](HWND) {
        StartUp(dlg);
        // The letter comes in lower case and is kept as a capital.
        State(dlg, STATE_SETBOSSKEY, 'k');
        key = dlg.GetBossKey();
    });
    EXPECT_EQ(key, 'K');
}

TEST_F(DlgMainConnectTest, State11WithTheArgumentListLogsInWithoutTheDialog)
{
    CStringArray args = Args({"player1", "login-secret-7"});
    ScriptedMain dlg;
    dlg.SetCommamdLineArray(&args);
    UserData user;
    std::string waitText;
    Run(dlg, [&](HWND) {
        StartUpAfresh(dlg);
        State(dlg, STATE_LOGIN);
        // The cast picks the const GetUserData; the copy outlives the window's loop and is checked
        // after it.
        user = static_cast<const CDlgMain &>(dlg).GetUserData();
        waitText = dlg.GetDlgInfo()->GetInfoText();
    });
    // The same number as the normal mode of the login dialog, although no dialog was shown.
    EXPECT_EQ(user.type, 130);
    EXPECT_EQ(user.name.Str(), "player1");
    EXPECT_EQ(user.password.Str(), "login-secret-7");
    EXPECT_EQ(waitText, kVerifying);
    EXPECT_TRUE(InnerDialogs().empty());
    EXPECT_FALSE(fs::exists(m_dir + "/lastuser.dat"));  // logins of the host's list are not remembered
    ExpectNotLogged("login-secret-7");
}

TEST_F(DlgMainConnectTest, State11RunsTheLoginDialogInTheSitesMode)
{
    struct Case {
        int sort;
        int kd;
        int mode;
    };
    // The portal sort goes first: with sort 2 the second setting makes no difference, while with
    // sort 1 it chooses between the normal mode and the other.
    const Case cases[] = {{1, 0, CDlgLoginEx::LOGIN_MODE_NORMAL},
                          {1, 1, CDlgLoginEx::LOGIN_MODE_KD},
                          {2, 0, CDlgLoginEx::LOGIN_MODE_QV},
                          {2, 1, CDlgLoginEx::LOGIN_MODE_QV}};
    ScriptedMain dlg;
    ChooseSite();
    std::vector<int> modes;
    Run(dlg, [&](HWND) {
        StartUp(dlg);
        for (const Case &c : cases) {
            // The configuration is changed in memory while the window runs, so the mode must be
            // worked out each time the login starts.
            g_pHallConfig->DefaultSort = c.sort;
            g_pHallConfig->iskdsite = c.kd;
            platform::test::RunInNextModal([&](HWND login) {
                auto *dialog = dynamic_cast<CDlgLoginEx *>(CWnd::FromHandle(login));
                // -1 marks a modal window that is not the login dialog, so it fails the comparison
                // of modes.
                modes.push_back(dialog ? dialog->GetMode() : -1);
                ::PostMessage(login, WM_CLOSE, 0, 0);
            });
            State(dlg, STATE_LOGIN);
            EXPECT_FALSE(dlg.IsLoggedIn());
        }
    });
    EXPECT_EQ(modes, (std::vector<int>{130, 131, 132, 132}));
}

TEST_F(DlgMainConnectTest, State1WithABadRememberedSiteIndexUsesSite0)
{
    SiteData site;
    // The list has two servers, so 7 lies outside it and the window has to fall back to the first
    // one instead of reading past the end.
    site.index = 7;
    ASSERT_TRUE(LoginFiles::SaveSiteInfo(site));
    CStringArray args = Args({"player1", "123456"});
    ScriptedMain dlg;
    dlg.SetCommamdLineArray(&args);
    Run(dlg, [&](HWND) { StartUp(dlg); });
    EXPECT_EQ(dlg.Attempts(), std::vector<std::string>{"127.0.0.2:7101"});
    EXPECT_TRUE(InnerDialogs().empty());
    EXPECT_EQ(dlg.GetSiteData().port, 7101);
}

// The automatic login with no usable server says so and goes on with the
// site choice (cancelled here: the hall closes).
TEST_F(DlgMainConnectTest, State1WithNoUsableServerTellsThePlayerAndShowsTheSites)
{
    // Written over the default list before the window is made, with a server count of 0.
    WriteResList({}, 0);
    CStringArray args = Args({"player1", "123456"});
    ScriptedMain dlg;
    dlg.SetCommamdLineArray(&args);
    // No ChooseSite() here: the dialog is cancelled, and that is what closes the hall with
    // IDCANCEL.
    platform::test::AnswerNextDialog(CDlgSite::IDD, IDCANCEL);
    const INT_PTR result = Run(dlg, [&](HWND) {
        StartUp(dlg);
        platform::test::PumpUntil([&] { return dlg.IsExiting(); }, kPumpMs);
    });
    EXPECT_EQ(result, IDCANCEL);
    const auto boxes = BoxesWithText(kNoServerInList);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, kSoftName);
    EXPECT_EQ(InnerDialogs(), std::vector<UINT>{CDlgSite::IDD});
    EXPECT_TRUE(dlg.Attempts().empty());
}

TEST_F(DlgMainConnectTest, State8TakesThePortalAccount)
{
    ScriptedMain dlg;
    // Makes the window's portal request succeed with the fixed account, without a network.
    dlg.portalAccount = true;
    ChooseSite();
    UserData user;
    std::string waitText;
    Run(dlg, [&](HWND) {
        StartUp(dlg);
        State(dlg, STATE_QVLOGIN_OK);
        user = static_cast<const CDlgMain &>(dlg).GetUserData();
        waitText = dlg.GetDlgInfo()->GetInfoText();
    });
    EXPECT_EQ(user.name.Str(), "portal-user");
    EXPECT_EQ(user.password.Str(), "portal-secret");
    EXPECT_EQ(user.portal, 42);
    EXPECT_EQ(user.type, 2);
    EXPECT_EQ(user.logined, 1);
    EXPECT_EQ(waitText, kVerifying);
    UserData last;
    // Unlike a login from the argument list, a portal login is remembered for the next start.
    ASSERT_TRUE(LoginFiles::LoadLastUserInfo(last));
    EXPECT_EQ(last.name.Str(), "portal-user");
    EXPECT_EQ(last.type, 2);
    ExpectNotLogged("portal-secret");
}

TEST_F(DlgMainConnectTest, State9FallsBackToTheLoginDialog)
{
    ScriptedMain dlg;
    ChooseSite();
    Run(dlg, [&](HWND) {
        StartUpAfresh(dlg);
        // The portal's web login, cancelled, then the login dialog.
        platform::test::AnswerNextDialog(CDlgQVRelogin::IDD, IDCANCEL);
        platform::test::AnswerNextDialog(CDlgLoginEx::IDD, IDCANCEL);
        dlg.ShowInfo(kVerifying);
        State(dlg, STATE_QVLOGIN_FAIL);
        platform::test::PumpFor(20);
        // The wait box put up before must be gone, since the login it announced has failed.
        EXPECT_FALSE(dlg.GetDlgInfo()->IsUsed());
    });
    // The order counts as well: the portal's page comes first and the ordinary login only after
    // its cancellation.
    EXPECT_EQ(InnerDialogs(), (std::vector<UINT>{CDlgQVRelogin::IDD, CDlgLoginEx::IDD}));
}

TEST_F(DlgMainConnectTest, MessengerFailuresAsk)
{
    ScriptedMain dlg;
    ChooseSite();
    Run(dlg, [&](HWND) {
        StartUpAfresh(dlg);
        platform::test::AnswerNextMessageBox(IDOK);
        // OK asks for another start of the messenger. None is installed, so that start adds no
        // further box and the total stays at three.
        State(dlg, STATE_KELLIX_FAIL);
        platform::test::AnswerNextMessageBox(IDCANCEL);
        State(dlg, STATE_KELLIX_FAIL);
        State(dlg, STATE_KELLIX_ADDFRIEND_FAIL);
        // Without the messenger, registration and start do nothing.
        State(dlg, STATE_KELLIX_REGUSER);
        State(dlg, STATE_KELLIX_START);
    });
    const auto boxes = ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(boxes[i].text, "银湾通未能正常启动, 是否重试?");
        EXPECT_EQ(boxes[i].caption, "登录失败");
        EXPECT_EQ(boxes[i].flags & MB_TYPEMASK, static_cast<UINT>(MB_OKCANCEL));
    }
    EXPECT_EQ(boxes[2].text, "添加好友失败！");
    EXPECT_EQ(boxes[2].caption, "添加失败");
    EXPECT_EQ(boxes[2].flags & MB_TYPEMASK, static_cast<UINT>(MB_OKCANCEL));
}

// ---- the messenger's start --------------------------------------------------------

TEST_F(DlgMainConnectTest, TheMessengerStartsWithAnArgumentVector)
{
    // A script in the messenger's place writes the arguments it got.
    ASSERT_TRUE(fs::create_directory(m_dir + "/Tembly"));
    const std::string program = m_dir + "/Tembly/kellix";
    // The script writes to a temporary name and renames it at the end, so the .args file never
    // appears half written to the waiting test.
    Write("Tembly/kellix", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\n"
                           "mv \"$0.tmp\" \"$0.args\"\n");
    // Without the execute permission the script could not be started in the messenger's place.
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    // Blanks, quotes, trailing backslashes, shell characters and an empty name: each has to arrive
    // as part of one argument, unchanged.
    const char *accounts[] = {"kellix01", "two words", "quote\"and\\slash\\", "张三\\", "乗\"x", "$(touch pwned);`id`",
                              ""};
    for (const char *account : accounts) {
        std::error_code ec;
        // The wait below is for this file to appear, so the one from the previous account has to
        // go first.
        fs::remove(program + ".args", ec);
        ASSERT_TRUE(CDlgMain::StartKellix(account, "0123456789ABCDEF0123456789ABCDEF")) << account;
        ASSERT_TRUE(platform::test::PumpUntil([&] { return fs::exists(program + ".args"); }, kPumpMs)) << account;
        // The account reaches the program in UTF-8, whatever the window's own text encoding, with
        // one argument to a line.
        const std::string expected = "/g" + platform::GbkToUtf8(account) +
                                     "\n/p0123456789ABCDEF0123456789ABCDEF\n/oyinwan\n";
        EXPECT_EQ(Read("Tembly/kellix.args"), expected) << account;
    }
    // The file would exist if the account name had gone through a shell that ran the command
    // inside it.
    EXPECT_FALSE(fs::exists(m_dir + "/pwned"));
    fs::remove(program);
    // With the program gone the start must report failure and not pretend to have worked.
    EXPECT_FALSE(CDlgMain::StartKellix("kellix01", "key"));
}

// The registration of state 12 goes to the messenger service; its account
// starts the messenger (state 117), whose process the hall keeps.
TEST_F(DlgMainConnectTest, TheRegistrationStartsTheMessengerAndKeepsIt)
{
    ASSERT_TRUE(fs::create_directory(m_dir + "/Tembly"));
    const std::string program = m_dir + "/Tembly/kellix.exe";
    // The sleep keeps the process alive after it has written its arguments, so the hall has a
    // running messenger to keep.
    Write("Tembly/kellix.exe", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\n"
                               "mv \"$0.tmp\" \"$0.args\"\nsleep 30\n");
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    std::string reply;
    // The service's answer is scrambled the way the service does it, so the window's own decoder
    // is exercised; it holds the account number and the password.
    ASSERT_TRUE(platform_server::ReplyScrambler().ScrambleAfter('1', "$ok$765432$messenger-pw",
                                                                ReplyDecoder::kDefaultKey, reply));
    halltest::TlsReplyServer service([&](const std::string &) { return halltest::TlsReply{200, reply}; });
    ASSERT_TRUE(service.Ok());
    // Added to the file before the window is made, so the registration goes to the local reply
    // server.
    Write("ResList.ini", Read("ResList.ini") + "[Kellix]\r\nServiceHost=" + service.Host() + "\r\n");

    ScriptedMain dlg;
    ChooseSite();
    DWORD started = 0;
    Run(dlg, [&](HWND) {
        StartUp(dlg);
        ASSERT_NE(dlg.GetKellixRequest(), nullptr);
        EXPECT_TRUE(dlg.GetKellixRequest()->IsEnabled());
        State(dlg, STATE_KELLIX_REGUSER);
        ASSERT_TRUE(platform::test::PumpUntil([&] { return fs::exists(program + ".args"); }, kPumpMs));
        // Read inside the loop, while the request object still exists.
        started = dlg.GetKellixRequest()->GetMessengerWindows().GetStartedId();
    });
    char key[33] = {};
    // The messenger is given the encoded form of the password, not the password as it came in the
    // reply.
    CDlgMain::Encode(key, "messenger-pw");
    EXPECT_EQ(Read("Tembly/kellix.exe.args"), std::string("/g765432\n/p") + key + "\n/oyinwan\n");
    EXPECT_NE(started, 0u);
    // Guarded because a process id of 0 would send the signal to the test's own process group.
    if (started)
        ::kill(static_cast<pid_t>(started), SIGTERM);
    const auto requests = service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    CDlgMain::Encode(key, "");
    EXPECT_EQ(requests[0].line,
              std::string("POST /KellixInterface/regUser.aspx?UserID=0&ClientKey=") + key + " HTTP/1.1");
    ExpectNotLogged("messenger-pw");
}

// The login dialog's second tab asks the portal; its refusal shows the
// portal's page, whose "gamelogin" address asks again and logs in.
TEST_F(DlgMainConnectTest, ThePortalLoginGoesThroughItsPageAndLogsIn)
{
    // Builds a portal answer: a scrambled part with the portal number, the one-time password and
    // the present time, then the player's name in the clear. The time is taken when the test runs,
    // so the ticket is a fresh one.
    const auto ticket = [](const std::string &name) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char date[32];
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
        std::string line;
        EXPECT_TRUE(platform_server::ReplyScrambler().Scramble(std::string("513$qv$once-pw$0$") + date,
                                                               ReplyDecoder::kDefaultKey, line));
        return line + "$" + name;
    };
    std::mutex lock;
    // The first request is refused with "0", which brings up the portal's page; the second gets
    // the ticket.
    std::vector<std::string> replies = {"0", ticket("portal-player")};
    halltest::TlsReplyServer portal([&](const std::string &) {
        // The replies are taken out on the reply server's side while the test runs, so access to
        // them is serialised.
        std::lock_guard<std::mutex> guard(lock);
        halltest::TlsReply r{200, replies.empty() ? "0" : replies.front()};
        if (!replies.empty())
            replies.erase(replies.begin());
        return r;
    });
    ASSERT_TRUE(portal.Ok());
    std::string ini = Read("ResList.ini");
    const std::string sort = "DefaultSort=1\r\n";
    // The sort line is known to be there because WriteResList writes it. Sort 2 puts the login
    // dialog into portal mode, with the local server as its host.
    ini.replace(ini.find(sort), sort.size(),
                "DefaultSort=2\r\nLOGIN_QVSERVER=" + portal.Host() + "\r\nURL_QVLOGIN=qvlogin.aspx\r\n");
    Write("ResList.ini", ini);

    ScriptedMain dlg;
    dlg.realPortal = true;
    ChooseSite();
    const std::string caught = "https://" + portal.Host() + "/gamelogin.aspx?ticket=t1";
    UserData user;
    Run(dlg, [&](HWND) {
        StartUpAfresh(dlg);
        platform::test::AnswerNextDialog(CDlgLoginEx::IDD, IDOK);
        platform::test::RunInNextModal([&](HWND h) {
            auto *relogin = dynamic_cast<CDlgQVRelogin *>(CWnd::FromHandle(h));
            ASSERT_NE(relogin, nullptr);
            // The same path on another host must be ignored. If it were taken, a request for it
            // would upset the two requests expected below.
            relogin->OnNavigateComplete2("https://evil.example/gamelogin.aspx?ticket=t1");
            relogin->OnNavigateComplete2(caught.c_str());
        });
        State(dlg, STATE_LOGIN);
        // The answer comes after the dialogs have closed; type 2 marks the user data as filled in
        // by the portal.
        EXPECT_TRUE(platform::test::PumpUntil([&] { return dlg.GetUserData().type == 2; }, kPumpMs));
        user = static_cast<const CDlgMain &>(dlg).GetUserData();
    });
    EXPECT_EQ(InnerDialogs(), (std::vector<UINT>{CDlgLoginEx::IDD, CDlgQVRelogin::IDD}));
    EXPECT_EQ(user.name.Str(), "portal-player");
    EXPECT_EQ(user.password.Str(), "once-pw");
    // The first field of the ticket.
    EXPECT_EQ(user.portal, 513);
    EXPECT_EQ(user.logined, 1);
    const auto requests = portal.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].line, "POST /qvlogin.aspx HTTP/1.1");
    EXPECT_EQ(requests[1].line, "POST /gamelogin.aspx?ticket=t1 HTTP/1.1");
    ExpectNotLogged("once-pw");
}

// Without a portal host the portal login ends in the portal's (empty) page
// and the login dialog, never a crash.
TEST_F(DlgMainConnectTest, ThePortalLoginWithoutAHostFallsBack)
{
    ScriptedMain dlg;
    dlg.realPortal = true;
    ChooseSite();
    Run(dlg, [&](HWND) {
        StartUpAfresh(dlg);
        // Both dialogs follow from the one state, so both answers are queued first, in the order
        // in which the dialogs appear.
        platform::test::AnswerNextDialog(CDlgQVRelogin::IDD, IDCANCEL);
        platform::test::AnswerNextDialog(CDlgLoginEx::IDD, IDCANCEL);
        State(dlg, STATE_QVLOGIN_START);
        EXPECT_TRUE(platform::test::PumpUntil([&] { return InnerDialogs().size() == 2; }, kPumpMs));
    });
    EXPECT_EQ(InnerDialogs(), (std::vector<UINT>{CDlgQVRelogin::IDD, CDlgLoginEx::IDD}));
    EXPECT_FALSE(static_cast<const CDlgMain &>(dlg).GetUserData().logined);
}

// ---- against the demo server ----------------------------------------------------------

class DlgMainServerTest : public DlgMainConnectTest {
protected:
    static void SetUpTestSuite()
    {
        // Started once for the whole suite, since the tests can share it: each uses accounts, not
        // server state of its own.
        s_server = new halltest::ServerProcess({"--quiet"}, "[server]\nhash_memlimit_kib = 8192\nhash_opslimit = 1\n");
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        // The base comes first: it makes the folder and writes the default list, which is then
        // replaced by the running server's port.
        DlgMainConnectTest::SetUp();
        ASSERT_TRUE(s_server->Ok()) << s_server->Stderr();
        WriteResList({{"127.0.0.1", "127.0.0.1", s_server->mainPort}});
    }
    static halltest::ServerProcess *s_server;
};
halltest::ServerProcess *DlgMainServerTest::s_server = nullptr;

std::vector<WPARAM> Until(const std::vector<WPARAM> &codes, WPARAM last)
{
    // The part up to and including `last`, or the whole list if the code never came; in that case
    // the check on the last element fails.
    auto end = std::find(codes.begin(), codes.end(), last);
    return std::vector<WPARAM>(codes.begin(), end == codes.end() ? end : end + 1);
}

// From the site to the login, as the states and codes chain it; the hall
// pack's version comes from "hallpack.txt" (0 when it is no number or the
// file is missing, which the demo server answers with its pack).
TEST_F(DlgMainServerTest, TheStartUpChainLogsInFromTheArgumentList)
{
    using namespace Wirefold2;
    struct Case {
        const char *hallpack;  // null: no file
        std::vector<WPARAM> codes;
    };
    // A version of 1 is the current one. Text that is no number and an absent file both count as 0
    // and lead to the offer of the server's pack.
    const Case cases[] = {
        {"SoftVer\t1\n", {MSC_CONNECTED, MSC_VERSION_OK, MSC_VERSION_OK}},
        {"SoftVer\tabc\n", {MSC_CONNECTED, MSC_VERSION_OK, MSC_NEW_VERSION}},
        {nullptr, {MSC_CONNECTED, MSC_VERSION_OK, MSC_NEW_VERSION}},
    };
    for (const Case &c : cases) {
        std::error_code ec;
        // The rounds share one folder, so a file of the round before must not decide this one.
        fs::remove(m_dir + "/hallpack.txt", ec);
        if (c.hallpack)
            Write("hallpack.txt", c.hallpack);
        CStringArray args = Args({"player1", "123456"});
        ScriptedMain dlg;
        dlg.SetCommamdLineArray(&args);
        dlg.realInit = true;
        bool loggedIn = false, enabled = true, ready = false, waitBox = true;
        int state = 0;
        Run(dlg, [&](HWND) {
            StartUp(dlg);
            loggedIn = platform::test::PumpUntil([&] { return dlg.IsLoggedIn(); }, kPumpMs);
            enabled = dlg.GetCommandLineLogin().IsEnabled();
            ready = dlg.IsListsReady();
            state = dlg.GetConnectState();
            waitBox = dlg.GetDlgInfo()->IsUsed();
        });
        const char *name = c.hallpack ? c.hallpack : "(no hallpack.txt)";
        EXPECT_TRUE(loggedIn) << name;
        EXPECT_FALSE(enabled) << name;
        EXPECT_TRUE(ready) << name;
        // Still the 2 set by MSC_CONNECTED.
        EXPECT_EQ(state, 2) << name;
        EXPECT_FALSE(waitBox) << name;
        const std::vector<WPARAM> codes = dlg.Codes();
        // The min keeps the range inside the list when fewer than three codes have arrived; the
        // comparison then fails without reading past the end.
        EXPECT_EQ(std::vector<WPARAM>(codes.begin(), codes.begin() + std::min<size_t>(codes.size(), 3)), c.codes)
            << name;
        const std::vector<WPARAM> toLogin = Until(codes, MSC_LOGIN_OK);
        // The login has to follow the lists, so MSC_LISTS_READY must lie in the part before it.
        EXPECT_NE(std::find(toLogin.begin(), toLogin.end(), MSC_LISTS_READY), toLogin.end()) << name;
        EXPECT_EQ(toLogin.back(), MSC_LOGIN_OK) << name;
        EXPECT_TRUE(BoxesWithText(kConnectFailed).empty()) << name;
    }
    ExpectNotLogged("123456");
}

// The session ended by the server (a second login of the account): the
// state goes to -1 and stays there, the hall ends with the client's text and
// the client is released.
TEST_F(DlgMainServerTest, KickedEndsTheHallWithTheClientsTextAndReleasesIt)
{
    Write("hallpack.txt", "SoftVer\t1\n");
    CStringArray args = Args({"player3", "123456"});
    ScriptedMain dlg;
    dlg.SetCommamdLineArray(&args);
    dlg.realInit = true;
    int state = 0, stateAfterSync = 0;
    bool connectedAfter = true;
    std::string clientText;
    const INT_PTR result = Run(dlg, [&](HWND) {
        StartUp(dlg);
        ASSERT_TRUE(platform::test::PumpUntil([&] { return dlg.IsLoggedIn(); }, kPumpMs));
        platform::test::ClearShown();
        // The server's end of the session arrives; the window gets it below.
        dlg.holdKicked = true;
        // A second client without a window, which logs in with the same account and so makes the
        // server end the first session.
        Wirefold2::MainServerClient other(nullptr, 0);
        const sockaddr_in address = s_server->Address();
        ASSERT_EQ(other.Init(nullptr, &address, Wirefold2::PROXY_NONE, nullptr, nullptr, nullptr), 0);
        other.Login_nonencode(1979, "player3", "123456", 1);
        ASSERT_TRUE(platform::test::PumpUntil([&] { return dlg.kickedArrived; }, kPumpMs));
        Wirefold2::MainServerClient *client = dlg.GetMSClient();
        ASSERT_NE(client, nullptr);
        // Copied before the window handles the code, as the box has to show exactly this text.
        clientText = client->GetExitTextCopy();
        dlg.holdKicked = false;
        // Sent by hand once the hold is off, so the state can be read right after the handler and
        // before the posted close is dealt with.
        dlg.SendMessage(WM_MSCLIENT_NOTIFY, Wirefold2::MSC_KICKED, 0);
        state = dlg.GetConnectState();
        // -1 stays -1.
        dlg.SendMessage(WM_MSCLIENT_NOTIFY, Wirefold2::MSC_SYNC_DONE, 0);
        stateAfterSync = dlg.GetConnectState();
        // The window's close is posted, not handled yet: the client is still
        // there, released (its link ends on the network thread).
        for (int i = 0; i < kPumpMs && client->IsConnected(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The wait above sleeps instead of pumping: pumping would handle the posted close and take
        // the client away while `client` still points to it.
        connectedAfter = client->IsConnected();
        EXPECT_TRUE(dlg.IsExiting());
        // The second client is released and waited for before it goes out of scope at the end of
        // the body.
        other.Release();
        other.Wait_Release();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(state, -1);
    EXPECT_EQ(stateAfterSync, -1);
    EXPECT_FALSE(connectedAfter);
    EXPECT_FALSE(clientText.empty());
    const auto boxes = ShownMessageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].caption, "出错提示");
    EXPECT_EQ(boxes[0].text, clientText);
}

// The end of the session while a game dialog is open: the window refuses to
// close (the player is told to leave the game first), yet the ended
// session's client is released all the same.
TEST_F(DlgMainServerTest, KickedWhileAGameDialogIsOpenRefusesTheCloseAndStillReleasesTheClient)
{
    Write("hallpack.txt", "SoftVer\t1\n");
    CStringArray args = Args({"guest", "123456"});
    ScriptedMain dlg;
    dlg.SetCommamdLineArray(&args);
    dlg.realInit = true;
    // Declared outside the body, so the creator outlives the window's loop that refers to it
    // through its slot.
    GameCreator::_Param param{};
    GameCreator creator(param);
    int state = 0;
    bool connectedAfter = true, exiting = true, visible = false;
    const INT_PTR result = Run(dlg, [&](HWND) {
        StartUp(dlg);
        ASSERT_TRUE(platform::test::PumpUntil([&] { return dlg.IsLoggedIn(); }, kPumpMs));
        // A running game with its game dialog's window.
        ASSERT_TRUE(RunGameDialog(dlg, creator));
        ASSERT_TRUE(dlg.IsGameDialogOpen());
        platform::test::ClearShown();
        // The client's word that the server ended the session, while its
        // link still stands: only the window's release can end it.
        Wirefold2::MainServerClient *client = dlg.GetMSClient();
        ASSERT_TRUE(client && client->IsConnected());
        dlg.SendMessage(WM_MSCLIENT_NOTIFY, Wirefold2::MSC_KICKED, 0);
        // Pumping is possible here, unlike in a close that goes through: the window refuses to
        // leave, so the client object stays.
        platform::test::PumpUntil([&] { return !client->IsConnected(); }, kPumpMs);
        platform::test::PumpFor(50);
        state = dlg.GetConnectState();
        connectedAfter = client->IsConnected();
        // A refused close must not leave the window marked as leaving, or later states would be
        // ignored.
        exiting = dlg.IsExiting();
        visible = dlg.IsWindowVisible();
        // The game ends; now the window may close.
        creator.ReleaseGameDlg();
        // The same order as when a player leaves: game dialog, play window, then the slot and the
        // count, after which Exit no longer finds an open game.
        delete creator.m_pWndGame;
        creator.m_pWndGame = nullptr;
        DlgMainTestAccess::Slot(dlg, 0).creator = nullptr;
        DlgMainTestAccess::SetRunning(dlg, 0, -1);
        EXPECT_TRUE(dlg.Exit(nullptr));
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(state, -1);
    EXPECT_FALSE(connectedAfter);
    EXPECT_FALSE(exiting);
    EXPECT_TRUE(visible);
    const auto boxes = ShownMessageBoxes();
    // Just the refusal: the record was cleared after the login, and no second box may announce the
    // ended session.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "您还在游戏中，请先退出游戏！");
}

TEST_F(DlgMainServerTest, ASecondLoginOfTheAccountEndsTheHallWithTheServersText)
{
    Write("hallpack.txt", "SoftVer\t1\n");
    CStringArray args = Args({"player2", "123456"});
    ScriptedMain dlg;
    dlg.SetCommamdLineArray(&args);
    dlg.realInit = true;
    int state = 0;
    const INT_PTR result = Run(dlg, [&](HWND) {
        StartUp(dlg);
        ASSERT_TRUE(platform::test::PumpUntil([&] { return dlg.IsLoggedIn(); }, kPumpMs));
        platform::test::ClearShown();
        Wirefold2::MainServerClient other(nullptr, 0);
        const sockaddr_in address = s_server->Address();
        ASSERT_EQ(other.Init(nullptr, &address, Wirefold2::PROXY_NONE, nullptr, nullptr, nullptr), 0);
        // Nothing is held back this time, so the server's message takes the whole way through the
        // network thread to the window.
        other.Login_nonencode(1979, "player2", "123456", 1);
        EXPECT_TRUE(platform::test::PumpUntil([&] { return dlg.IsExiting(); }, kPumpMs));
        // Read before the loop ends, while the window that has begun to leave still holds its
        // state.
        state = dlg.GetConnectState();
        other.Release();
        other.Wait_Release();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(state, -1);
    const auto boxes = ShownMessageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].caption, "出错提示");
    // The text is the server's own, which the client has passed on to the box unchanged.
    EXPECT_EQ(boxes[0].text, "您的帐号已在别处登录，您已被迫下线。");
}

}  // namespace
