// The download dialogs against local web servers: the server choice from
// ResList.ini, a whole download from the platform server's web service, the
// status line at each block crossed, a failing and a broken server, the
// cancel button and the addresses and files too long to take.
#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "DlgDownload.h"
#include "DlgInfo.h"
#include "DlgMain.h"
#include "GatedHttpServer.h"
#include "NtMessage.h"
#include "Ostrel/DownloadFile.h"
#include "Ostrel/ZThreadSystem.h"
#include "PrivateProgramFolder.h"
#include "ServerProcess.h"
#include "platform/TestHooks.h"
#include "win32/Profile.h"

namespace {

namespace fs = std::filesystem;
using namespace platform::test;

// Fills the body with letters that step by 7 within 26 and shift by one every 1000 bytes: byte 0
// is 'a', byte 1 'h', byte 1000 'h' again. Without the i / 1000 term the text would repeat every
// 26 bytes, and data written at a wrong offset could pass for right.
std::string Body(std::size_t size)
{
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>('a' + (i * 7 + i / 1000) % 26);
    return s;
}

// Binary mode keeps the bytes as they are for the comparison with the body. A file that cannot be
// opened reads as an empty string, so a missing download fails the comparison with a non-empty
// body.
std::string Read(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string ItemText(HWND dialog, int id)
{
    // Zeroed so that a control without text gives an empty string; a text over 255 bytes comes
    // back cut.
    char text[256] = {};
    ::GetWindowText(::GetDlgItem(dialog, id), text, sizeof text);
    return text;
}

int BarPos(HWND dialog)
{
    return static_cast<int>(::SendMessage(::GetDlgItem(dialog, CDlgDownload::IDC_PROGRESS), PBM_GETPOS, 0, 0));
}

// The text of the pop-up notice captioned "提示" (empty when none is up).
std::string NoticeText()
{
    // Looked up by class and caption among the top-level windows, not through the dialog, because
    // the tests ask for it after DoModal() has returned.
    HWND notice = ::FindWindow(kNtMessageClass, "提示");
    return notice ? ItemText(notice, NTMESSAGE_TEXT_ID) : std::string();
}

void CloseNotice()
{
    if (HWND notice = ::FindWindow(kNtMessageClass, "提示"))
        ::DestroyWindow(notice);
}

// One web server serves the whole suite, while every test gets its own program folder and thread
// system. The dialogs are locals of the test bodies, so they are gone before TearDown() releases
// the threads they were given.
class DownloadDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = new halltest::ServerProcess({"--quiet"}); }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_server->Ok()) << s_server->Stderr();
        m_folder = std::make_unique<e2e::PrivateProgramFolder>(s_server->mainPort, s_server->webPort,
                                                               s_server->websPort);
        ASSERT_TRUE(m_folder->Ok()) << m_folder->Error();
        ASSERT_EQ(m_threads.Init(2, 8), 0);
        // Message boxes and a notice left by an earlier test would otherwise be counted as this
        // test's own.
        ClearShown();
        CloseNotice();
        // TearDown() compares against this number, so failures recorded before this test do not
        // count against it.
        m_failuresBefore = AssertionFailures().size();
    }
    void TearDown() override
    {
        CloseNotice();
        // The threads go before the folder, since the downloads they run write into it.
        m_threads.Release();
        m_folder.reset();
        // No modal loop was left to its safety bound.
        EXPECT_EQ(AssertionFailures().size(), m_failuresBefore);
    }
    // WebFile() is where a test puts a file on disk and WebUrl() the address the server gives it
    // out under; the same name must go to both.
    std::string WebFile(const std::string &name) const { return s_server->dir.path + "/web/" + name; }
    std::string WebUrl(const std::string &name) const
    {
        return "http://127.0.0.1:" + std::to_string(s_server->webPort) + "/" + name;
    }
    // This copy lies in the private folder, which is made anew for each test, so a test may
    // rewrite it without changing the servers another one sees.
    std::string ResList() const { return m_folder->Path() + "/ResList.ini"; }
    std::string Screenshot(const char *name) const { return m_folder->ScreenshotPath(name); }

    static halltest::ServerProcess *s_server;
    std::unique_ptr<e2e::PrivateProgramFolder> m_folder;
    ZThreadSystem m_threads;
    std::size_t m_failuresBefore = 0;
};

halltest::ServerProcess *DownloadDialogs::s_server = nullptr;

TEST_F(DownloadDialogs, TheChosenDemoServerDeliversTheWholeFileAndTheWaitBoxGoes)
{
    // 300000 bytes are 29 whole blocks of 10240 and 3040 bytes over, so the transfer also has to
    // deliver a last, partly filled block.
    const std::string body = Body(300000);
    fs::create_directories(s_server->dir.path + "/web");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the server is asked for it.
    std::ofstream(WebFile("game-setup.exe"), std::ios::binary) << body;

    CDlgDownList list("game-setup.exe", nullptr);
    std::vector<std::pair<std::string, std::string>> items;
    // The function runs inside the modal loop of the next DoModal(), so it has to be registered
    // first. What it collects goes to locals that are checked once the loop has ended.
    RunInNextModal([&](HWND dialog) {
        for (int i = 0; i < list.GetList().GetItemCount(); ++i)
            items.emplace_back(list.GetList().GetItemText(i, 0), list.GetList().GetItemText(i, 1));
        // The first server is marked from the start, which is why OK works here without a click in
        // the list and GetUrl() below equals the first row's address.
        EXPECT_EQ(list.GetList().GetSelectionMark(), 0);
        EXPECT_TRUE(GrabWindow(dialog, Screenshot("CDlgDownList").c_str()));
        ClickControl(dialog, IDOK);
    });
    ASSERT_EQ(list.DoModal(), IDOK);
    const std::string web = std::to_string(s_server->webPort);
    // The second demo server has no name: its whole value is the address
    // (the private folder names both by the test server's address).
    EXPECT_EQ(items, (std::vector<std::pair<std::string, std::string>>{
                         {"本地下载", "http://127.0.0.1:" + web + "/game-setup.exe"},
                         {"", "http://127.0.0.1:" + web + "/game-setup.exe"}}));
    EXPECT_EQ(std::string(list.GetUrl()), items[0].second);

    CDlgMain main;
    main.GetDlgInfo()->Show(nullptr, "请稍候");
    // Makes sure the wait box is really up; otherwise the check after the download that it has
    // gone would pass without proving anything.
    ASSERT_TRUE(main.GetDlgInfo()->IsUsed());
    CDlgDownload download(&m_threads, list.GetUrl(), "game-setup.exe", "象棋", &main);
    std::string package;
    // Nothing is clicked here: the dialog has to end by itself with IDOK when the transfer is
    // complete.
    RunInNextModal([&](HWND dialog) { package = ItemText(dialog, CDlgDownload::IDC_PACKAGE); });
    EXPECT_EQ(download.DoModal(), IDOK);
    EXPECT_EQ(package, "象棋");
    EXPECT_FALSE(main.GetDlgInfo()->IsUsed());
    EXPECT_EQ(Read(m_folder->Path() + "/game-setup.exe"), body);
    EXPECT_EQ(NoticeText(), "");
}

TEST_F(DownloadDialogs, WithoutServersTheStartButtonAsksForOne)
{
    // Both cases write an item0 line, so the empty list must come from the count and not from a
    // lack of entries.
    const struct {
        const char *name;
        const char *count;  // null: the key is missing
    } cases[] = {{"count missing", nullptr}, {"count 0", "0"}};
    for (const auto &c : cases) {
        // A null key name removes the whole section, so the count written in the previous round
        // cannot remain.
        ASSERT_TRUE(::WritePrivateProfileString("DlServer", nullptr, nullptr, ResList().c_str()));
        ASSERT_TRUE(::WritePrivateProfileString("DlServer", "item0", "甲 http://127.0.0.1:1/", ResList().c_str()));
        if (c.count) {
            ASSERT_TRUE(::WritePrivateProfileString("DlServer", "Count", c.count, ResList().c_str()));
        }
        ClearShown();
        CDlgDownList list("x.exe", nullptr);
        // The starting values -1 and false both fail the checks below, so a function that never
        // ran in the modal loop is noticed.
        int count = -1;
        bool open = false;
        RunInNextModal([&](HWND dialog) {
            count = list.GetList().GetItemCount();
            ClickControl(dialog, IDOK);
            // OK without a choice must leave the dialog open. The cancel click that follows is
            // what ends the loop, so DoModal() returns IDCANCEL.
            open = ::IsWindow(dialog) != FALSE;
            ClickControl(dialog, IDCANCEL);
        });
        EXPECT_EQ(list.DoModal(), IDCANCEL) << c.name;
        EXPECT_EQ(count, 0) << c.name;
        EXPECT_TRUE(open) << c.name;
        const auto boxes = ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].text, "请先选择一个下载服务器") << c.name;
        EXPECT_EQ(std::string(list.GetUrl()), "") << c.name;
    }
}

// The status line moves on at every 10240-byte block crossed, wherever in the
// block the size stands; the bar follows every percent.
TEST_F(DownloadDialogs, TheStatusLineChangesAtEachBlockCrossedAndTheBarFollows)
{
    // The body is four blocks of 10240 bytes. Open() takes the total number of bytes let through,
    // not an increment, so the test decides how far the transfer gets.
    halltest::GatedHttpServer server("/gated", Body(40960));
    ASSERT_GT(server.Port(), 0);
    // The percent is rounded down: 5000 * 100 / 40960 is 12 and 15000 gives 36. The status counts
    // whole blocks: 25000 bytes hold two, hence 20K.
    const struct {
        std::size_t open;
        int percent;
        const char *status;
    } steps[] = {
        {5000, 12, "正在计算文件大小"},
        {11000, 26, "已下载：10K  （总大小40K）"},  // past the first block, not on it
        {15000, 36, "已下载：10K  （总大小40K）"},  // the same block: unchanged
        {20480, 50, "已下载：20K  （总大小40K）"},
        {25000, 61, "已下载：20K  （总大小40K）"},
    };
    CDlgDownload download(&m_threads, server.Url().c_str(), "pack.zip", "大厅", nullptr);
    RunInNextModal([&](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, CDlgDownload::IDC_STATUS), "正在计算文件大小");
        for (const auto &s : steps) {
            server.Open(s.open);
            // Waits on the bar because its value differs at every step. The status text stays the
            // same at 15000 and 25000, so waiting for it would end before the new bytes had
            // arrived.
            EXPECT_TRUE(PumpUntil([&] { return BarPos(dialog) == s.percent; }, 10000)) << s.open;
            EXPECT_EQ(ItemText(dialog, CDlgDownload::IDC_STATUS), s.status) << s.open;
            if (s.open == 20480) {
                EXPECT_TRUE(GrabWindow(dialog, Screenshot("CDlgDownload").c_str()));
            }
        }
        // A percent over 100 is not taken.
        ::SendMessage(dialog, WM_DOWNLOAD_NOTIFY, Ostrel3::DownloadFile::stateProgress, 150);
        // 61 is the value of the last step; SendMessage returns only after the dialog has dealt
        // with the message, so no pumping is needed.
        EXPECT_EQ(BarPos(dialog), 61);
        // Lets the rest through; without it the transfer could not finish and DoModal() would not
        // return IDOK.
        server.Open(server.Body().size());
    });
    EXPECT_EQ(download.DoModal(), IDOK);
    EXPECT_EQ(Read(m_folder->Path() + "/pack.zip"), server.Body());
}

// A server answering an error and one dropping the link part way both end
// the dialog with the notice to try the next server.
TEST_F(DownloadDialogs, AFailingOrBrokenServerEndsWithTheNextServerNotice)
{
    for (const bool broken : {false, true}) {
        CloseNotice();
        halltest::GatedHttpServer server("/gated", Body(40960));
        // The first round asks the suite's server for a file no test creates, the second uses the
        // gated one, which can drop the link on demand.
        const std::string url = broken ? server.Url() : WebUrl("no-such-setup.exe");
        CDlgDownload download(&m_threads, url.c_str(), "setup.exe", "大厅", nullptr);
        RunInNextModal([&](HWND dialog) {
            if (!broken)
                return;
            server.Open(15000);
            // At 36 percent data has certainly arrived, so the break hits a running transfer and
            // not the connecting.
            EXPECT_TRUE(PumpUntil([&] { return BarPos(dialog) == 36; }, 10000));
            server.Break();
        });
        EXPECT_EQ(download.DoModal(), IDCANCEL) << broken;
        EXPECT_EQ(NoticeText(), "当前服务器无法下载,按确定进行下一服务器的尝试") << broken;
        // The bytes received before the break must not remain under the target name, where they
        // could be taken for a whole file.
        EXPECT_FALSE(fs::exists(m_folder->Path() + "/setup.exe")) << broken;
    }
}

TEST_F(DownloadDialogs, CancelStopsTheTransfer)
{
    halltest::GatedHttpServer server("/gated", Body(40960));
    CDlgDownload download(&m_threads, server.Url().c_str(), "setup.exe", "大厅", nullptr);
    RunInNextModal([&](HWND dialog) {
        server.Open(5000);
        // Waits for the first bytes so that the cancel stops a transfer under way.
        EXPECT_TRUE(PumpUntil([&] { return BarPos(dialog) == 12; }, 10000));
        ClickControl(dialog, CDlgDownload::IDC_CANCEL_DOWNLOAD);
    });
    EXPECT_EQ(download.DoModal(), IDCANCEL);
    // The download object outlives the modal loop, so its state can still be asked here.
    ASSERT_NE(download.GetDownloadFile(), nullptr);
    EXPECT_FALSE(download.GetDownloadFile()->IsRunning());
    EXPECT_FALSE(fs::exists(m_folder->Path() + "/setup.exe"));
    // Unlike a failure, the user's own cancel must not bring up the offer to try the next server.
    EXPECT_EQ(NoticeText(), "");
}

// An address of up to 255 bytes and a file of up to 127 are taken whole;
// longer ones are refused, never cut to something else.
TEST_F(DownloadDialogs, AddressesAndFilesTooLongAreRefused)
{
    const std::string body = Body(5000);
    fs::create_directories(s_server->dir.path + "/web");
    std::ofstream(WebFile("long.exe"), std::ios::binary) << body;
    // Pads the address to exactly `size` bytes with a query. `size` must not be below the length
    // of the unpadded address, or the unsigned subtraction would wrap round; the smallest used,
    // 100, is well above it.
    auto url = [&](std::size_t size) {
        std::string u = WebUrl("long.exe") + "?";
        return u + std::string(size - u.size(), 'q');
    };
    auto file = [](std::size_t size) { return std::string(size, 'f'); };
    // The first case has both at their limits. The other two exceed one limit each by a single
    // byte and keep the other value short, so it is clear which one caused the refusal.
    const struct {
        std::size_t url, file;
        bool taken;
    } cases[] = {{255, 127, true}, {256, 20, false}, {100, 128, false}};
    for (const auto &c : cases) {
        ClearShown();
        // The strings built here are gone at the end of this line, before DoModal() runs, so the
        // pointers are good for the constructor alone.
        CDlgDownload download(&m_threads, url(c.url).c_str(), file(c.file).c_str(), "大厅", nullptr);
        EXPECT_EQ(download.IsRefused(), !c.taken) << c.url << " " << c.file;
        EXPECT_EQ(download.DoModal(), c.taken ? IDOK : IDCANCEL) << c.url << " " << c.file;
        // A refused dialog has no download object at all, which shows that no transfer was begun.
        EXPECT_EQ(download.GetDownloadFile() != nullptr, c.taken);
        EXPECT_EQ(fs::exists(m_folder->Path() + "/" + file(c.file)), c.taken);
        EXPECT_EQ(NoticeText(), "");
    }
}

}  // namespace
