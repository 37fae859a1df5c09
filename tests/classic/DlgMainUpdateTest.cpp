// Version answers and updates of the classic main window, against a local
// HTTP server standing in for the download servers of "[DlServer]": the
// hall-pack check, the silent hall pack and the installers with their digest
// right, wrong and missing, unpacking with "hallpack.txt" last, the site's
// message list, the installers' notices (also from another program) and the
// tree's download command.
#include <gtest/gtest.h>

#include <httplib.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "DlgDownload.h"
#include "HttpKellixRequest.h"
#include "DlgMain.h"
#include "DlgMainTestAccess.h"
#include "FolderCopy.h"
#include "HallConfig.h"
#include "Linkhaven25/MainServerClient.h"
#include "NtMessage.h"
#include "Ostrel/Debug.h"
#include "OwnProgramFolder.h"
#include "TempFolder.h"
#include "ZipReaderArchive.h"
#include "platform/Application.h"
#include "platform/Dbcs.h"
#include "platform/ShellTestHooks.h"
#include "platform/TestHooks.h"
#include "win32/Crypt.h"
#include "win32/Error.h"
#include "win32/WinUser.h"

namespace {

namespace fs = std::filesystem;
using Access = DlgMainTestAccess;
using platform::test::ShownMessageBoxes;
using Wirefold2::ServerData;

constexpr char kNoServerHasFile[] = "当前所有服务器无该文件下载，请与客服联系。";
constexpr char kPackNotVerified[] = "下载的大厅补丁包未通过校验，原有文件保持不变，请与客服联系。";
constexpr char kSetupNotVerified[] = "下载的安装程序未通过校验，已经删除，请重新选择下载服务器。";
constexpr char kNoDigest[] = "服务器没有提供该文件的校验值，无法安全更新，请与客服联系。";
constexpr char kSetupNotStarted[] = "安装程序无法启动，请与客服联系。";
constexpr char kUpdaterNotStarted[] = "大厅更新程序无法启动，请与客服联系。";
constexpr char kHallUpgraded[] = "游戏大厅已升级，您需要更新您的客户端，单击确定将自动安装";
constexpr char kGameUpgraded[] = "游戏版本已更新或尚未安装，单击确定将自动安装";
constexpr char kUpdateCaption[] = "游戏版本更新提示";
constexpr UINT kDownList = CDlgDownList::IDD;
constexpr UINT kDownload = CDlgDownload::IDD;
const char *const kRoleVariable = "HALL_UPDATE_TEST_TITLE";
constexpr int kPumpMs = 15000;

std::string Sha256(const std::string &bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

TestZipEntry Entry(const std::string &name, const std::string &data, int method = Z_DEFLATED)
{
    TestZipEntry e;
    e.name = name;
    e.data = data;
    e.method = method;
    return e;
}

// Breaks the CRC entry `index` states, in both headers: its data arrives
// whole and fails only when the entry closes.
void DamageCrc(std::string &bytes, int index)
{
    const ZipRecordOffsets at = RecordOffsets(bytes, index);
    Put32(bytes, at.central + 16, Get32(bytes, at.central + 16) ^ 1u);
    Put32(bytes, at.local + 14, Get32(bytes, at.local + 14) ^ 1u);
}

// Download servers: files by path, and how often each path was asked for;
// a held path answers a size and then no data until the server goes.
class FileServer {
public:
    FileServer()
    {
        m_server.Get(".*", [this](const httplib::Request &req, httplib::Response &res) {
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_hits[req.path];
            // The site's pages share one path: each page id counts on its own
            // too (the browser panes ask for theirs whenever they like).
            if (req.has_param("p"))
                ++m_hits[req.path + "?p=" + req.get_param_value("p")];
            if (m_held.count(req.path)) {
                res.set_content_provider(40960, "application/octet-stream",
                                         [this](size_t, size_t, httplib::DataSink &) {
                                             std::unique_lock<std::mutex> lock(m_lock);
                                             m_wake.wait(lock, [this] { return m_stop; });
                                             return false;
                                         });
                return;
            }
            const auto it = m_files.find(req.path);
            if (it == m_files.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "application/octet-stream");
        });
        port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        for (int i = 0; i < 5000 && !m_server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FileServer()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        m_server.stop();
        m_thread.join();
    }
    void Put(const std::string &path, const std::string &bytes)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_files[path] = bytes;
    }
    void Hold(const std::string &path)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_held.insert(path);
    }
    int Hits(const std::string &path)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_hits[path];
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port); }

    int port = 0;

private:
    httplib::Server m_server;
    std::mutex m_lock;
    std::map<std::string, std::string> m_files;
    std::map<std::string, int> m_hits;
    std::set<std::string> m_held;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

// The main window with a client of its own that never connects (its tree is
// what the test installs), its version checks recorded, the version answer's
// file and digest stated by the test and the shell's states recorded.
class UpdateMain : public CDlgMain {
public:
    Wirefold2::MainServerClient client{nullptr, WM_MSCLIENT_NOTIFY};
    std::string offeredFile, offeredSha;
    std::vector<std::pair<DWORD, DWORD>> checks;
    std::vector<WPARAM> states;
    using CDlgMain::DownloadMessenger;

protected:
    Wirefold2::MainServerClient *GetTreeClient() override { return &client; }
    void SendVersionCheck(DWORD key, DWORD version) override { checks.emplace_back(key, version); }
    void GetNewVersion(std::string &file, std::string &sha256) override
    {
        file = offeredFile;
        sha256 = offeredSha;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MAIN_STATE) {
            states.push_back(wParam);
            return 0;
        }
        return CDlgMain::WindowProc(message, wParam, lParam);
    }
};

ServerData Node(WORD id, WORD parent, const char *name, WORD nameId, bool dir, WORD port)
{
    ServerData n{};
    n.wNodeID = id;
    n.wParentID = parent;
    n.wServerID = id;
    n.wNameID = n.wPortID = nameId;
    n.bDir = dir ? 1 : 0;
    n.wPort = port;
    n.dwAddr = port ? 0x7f000001 : 0;
    n.dwMaxUsers = 100;
    platform::CopyCut(n.szName, sizeof n.szName, name);
    return n;
}

// The site's tree: the root (1), a folder (2), the game 测试棋 (3, game 12)
// with its server (4), and the game 象棋 (5, game 13) with its server (6).
std::vector<ServerData> Tree(bool withSecondGame)
{
    ServerData root = Node(1, 0, "游戏大厅", 0, true, 0);
    root.wDirID = 1;
    std::vector<ServerData> nodes = {root, Node(2, 1, "棋牌游戏", 0, true, 0), Node(3, 2, "测试棋", 12, true, 0),
                                     Node(4, 3, "测试一区", 12, false, 7101)};
    if (withSecondGame) {
        nodes.push_back(Node(5, 2, "象棋", 13, true, 0));
        nodes.push_back(Node(6, 5, "象棋一区", 13, false, 7102));
    }
    return nodes;
}

// A private program and current folder with ResList.ini naming the local
// servers (two download servers, the message-list page), a real copy of the
// skin folder Hall1 (the message list is written into it), and a record of
// the log and of the programs the window starts.
class DlgMainUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GT(server.port, 0);
        m_program = std::make_unique<OwnProgramFolder>("hall-update");
        ASSERT_TRUE(m_program->Ok());
        m_dir = m_program->Path();
        m_oldProgramDir = m_program->OldProgramFolder();
        // Other tests' halls may write their message list into the build's
        // Hall1 meanwhile.
        std::string error;
        ASSERT_TRUE(halltest::CopyLiveFolder(fs::path(m_oldProgramDir) / "Hall1", fs::path(m_dir) / "Hall1", error))
            << error;
        platform::SetDataProtectionFolder(m_dir + "/keys");
        platform::test::ClearShown();
        // A loaded machine may take its time over a download.
        platform::test::SetModalSafetyBound(20000);
        CloseNotices();
        Ostrel3::SetDebugSink([this](const char *line) {
            std::lock_guard<std::mutex> l(m_logLock);
            m_log.emplace_back(line);
        });
        platform::test::SetShellRecorder([this](const std::vector<std::string> &argv, const std::string &) {
            started.push_back(argv);
            return startSucceeds;
        });
        WriteResList(2);
        m_failuresBefore = platform::test::AssertionFailures().size();
        NewWindow();
    }
    void TearDown() override
    {
        // No modal loop was left to its safety bound.
        EXPECT_EQ(platform::test::AssertionFailures().size(), m_failuresBefore);
        CloseWindow();
        CloseNotices();
        platform::test::SetShellRecorder(nullptr);
        platform::test::SetModalSafetyBound(5000);
        Ostrel3::SetDebugSink(nullptr);
        platform::SetDataProtectionFolder(std::string());
        m_program.reset();
    }

    void WriteResList(int dlServers)
    {
        std::string ini = "[GeneralInfo]\r\nServerCount=0\r\nDefaultSort=1\r\nDefaultFace=1\r\niskdsite=0\r\n"
                          "SOFT_NAME=更新测试\r\nHALLDLG_NAME=" +
                          Title() + "\r\nurlGameClient=" + server.Base() +
                          "/page?s=%d&p=%d&u=%d&k=%s\r\nURL_MSG=5\r\n[DlServer]\r\nCount=" + std::to_string(dlServers) +
                          "\r\nitem0=甲 " + server.Base() + "/one/\r\nitem1=乙 " + server.Base() + "/two/\r\n";
        Write("ResList.ini", ini);
    }
    // The window's title: its own in this machine, so another program finds it.
    static std::string Title() { return "Update Hall " + std::to_string(::getpid()); }

    void NewWindow()
    {
        CloseWindow();
        dlg = std::make_unique<UpdateMain>();
        ASSERT_TRUE(dlg->Create(CDlgMain::IDD, nullptr));
        dlg->client.GetList()->Replace(Tree(false));
        dlg->UpdateGameList();
        // The start's own state (the site choice) is not the tests'.
        platform::ProcessPendingEvents();
        dlg->states.clear();
    }
    void CloseWindow()
    {
        if (dlg && dlg->GetSafeHwnd())
            dlg->DestroyWindow();
        dlg.reset();
    }
    static void CloseNotices()
    {
        while (HWND notice = ::FindWindow(kNtMessageClass, "提示"))
            ::DestroyWindow(notice);
    }

    void Write(const std::string &name, const std::string &bytes) { WriteBytes(m_dir + "/" + name, bytes); }
    std::string Read(const std::string &name) { return ReadBytes(m_dir + "/" + name); }
    bool Exists(const std::string &name) { return fs::exists(fs::symlink_status(m_dir + "/" + name)); }
    std::string Zip(const std::vector<TestZipEntry> &entries)
    {
        const std::string path = m_program->Path() + "-made.zip";
        EXPECT_TRUE(WriteZip(path, entries));
        const std::string bytes = ReadBytes(path);
        std::error_code ec;
        fs::remove(path, ec);
        return bytes;
    }
    // The names the program folder holds besides what every test has.
    std::vector<std::string> Leftovers()
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(m_dir)) {
            const std::string name = entry.path().filename().string();
            if (name != "Hall1" && name != "ResList.ini" && name != "keys" && name != "log" && name != "user")
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<std::string> BoxTexts()
    {
        std::vector<std::string> texts;
        for (const auto &box : ShownMessageBoxes())
            texts.push_back(box.text);
        return texts;
    }
    std::vector<UINT> Dialogs()
    {
        std::vector<UINT> ids = platform::test::ShownDialogs();
        ids.erase(std::remove(ids.begin(), ids.end(), static_cast<UINT>(CDlgMain::IDD)), ids.end());
        return ids;
    }
    bool Logged(const std::string &part)
    {
        std::lock_guard<std::mutex> l(m_logLock);
        for (const std::string &line : m_log)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    static DWORD Key(DWORD subject) { return ((static_cast<DWORD>(g_pHallConfig->DefaultSort) + 1) << 16) + subject; }
    // A version answer refusing the current version, as the client posts it.
    void NewVersion(const std::string &file, const std::string &sha256)
    {
        dlg->offeredFile = file;
        dlg->offeredSha = sha256;
        dlg->SendMessage(WM_MSCLIENT_NOTIFY, Wirefold2::MSC_NEW_VERSION, 0);
        platform::ProcessPendingEvents();
    }
    HTREEITEM ItemOf(WORD nodeId)
    {
        const ServerData *node = dlg->client.GetList()->GetNode(nodeId);
        return node ? dlg->FindGameTreeItem(TVI_ROOT, node) : nullptr;
    }
    static void ClickInNextModal(int id)
    {
        platform::test::RunInNextModal([id](HWND dialog) { platform::test::ClickControl(dialog, id); });
    }

    FileServer server;
    std::unique_ptr<UpdateMain> dlg;
    std::vector<std::vector<std::string>> started;
    bool startSucceeds = true;
    std::unique_ptr<OwnProgramFolder> m_program;
    std::string m_dir;
    std::string m_oldProgramDir;
    std::mutex m_logLock;
    std::vector<std::string> m_log;
    std::size_t m_failuresBefore = 0;
};

// ---- answers and their names ------------------------------------------------------

TEST_F(DlgMainUpdate, OnlyPlainFileNamesAndWholeDigestsAreTaken)
{
    const struct {
        const char *name;
        bool plain;
    } names[] = {
        {"hall-setup.exe", true}, {"hallpack2.zip", true}, {"", false},          {"a/b.exe", false},
        {"a\\b.exe", false},      {"..", false},           {"a..b.zip", false},  {"c:x.exe", false},
        {"x.exe?y=1", false},     {"x.exe#y", false},      {"x\x01.exe", false},
    };
    for (const auto &n : names)
        EXPECT_EQ(CDlgMain::IsPlainFileName(n.name), n.plain) << n.name;

    const std::string digest = Sha256("x");
    std::string upper = digest;
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const struct {
        std::string sha;
        bool taken;
    } digests[] = {
        {digest, true},
        {upper, true},
        {digest.substr(1), false},
        {digest + "0", false},
        {"g" + digest.substr(1), false},
        {"", false},
    };
    for (const auto &d : digests)
        EXPECT_EQ(CDlgMain::CheckedDigest(d.sha), d.taken ? d.sha : std::string()) << d.sha;
}

// A name that is not plain is logged and nothing is fetched; the pack's
// check is done.
TEST_F(DlgMainUpdate, AnAnswerNamingNoPlainFileFetchesNothing)
{
    for (const char *file : {"../hallpack.zip", "one/hallpack.zip", "hallpack.zip?x"}) {
        platform::test::ClearShown();
        Access::SetHallPackFlags(*dlg, true, false);
        NewVersion(file, Sha256("pack"));
        EXPECT_TRUE(Logged(std::string("文件名不可用：") + file)) << file;
        EXPECT_TRUE(Dialogs().empty()) << file;
        EXPECT_TRUE(dlg->IsHallPackChecked()) << file;
        EXPECT_FALSE(dlg->IsHallPackChecking()) << file;
    }
    EXPECT_EQ(server.Hits("/one/hallpack.zip"), 0);
}

TEST_F(DlgMainUpdate, TheHallPackIsCheckedWithItsSoftVerOrZero)
{
    const struct {
        const char *table;  // null: no "hallpack.txt"
        DWORD version;
    } cases[] = {{"SoftVer\t2\n", 2}, {"SoftVer\tabc\n", 0}, {"Other\t5\n", 0}, {nullptr, 0}};
    for (const auto &c : cases) {
        std::error_code ec;
        fs::remove(m_dir + "/hallpack.txt", ec);
        if (c.table)
            Write("hallpack.txt", c.table);
        dlg->checks.clear();
        dlg->CheckHallPackVer();
        EXPECT_EQ(dlg->checks, (std::vector<std::pair<DWORD, DWORD>>{{Key(2), c.version}}))
            << (c.table ? c.table : "(none)");
    }
}

// The hall outdated: the player is asked; declining leaves it running,
// accepting leads to the server choice.
TEST_F(DlgMainUpdate, AnOutdatedHallAsksBeforeOfferingItsInstaller)
{
    for (const int answer : {IDCANCEL, IDOK}) {
        platform::test::ClearShown();
        platform::test::AnswerNextMessageBox(answer);
        if (answer == IDOK)
            platform::test::AnswerNextDialog(kDownList, IDCANCEL);
        NewVersion("hall-setup.exe", Sha256("setup"));
        const auto boxes = ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << answer;
        EXPECT_EQ(boxes[0].text, kHallUpgraded);
        EXPECT_EQ(boxes[0].caption, kUpdateCaption);
        EXPECT_EQ(boxes[0].flags & MB_OKCANCEL, static_cast<UINT>(MB_OKCANCEL));
        EXPECT_EQ(Dialogs(), answer == IDOK ? std::vector<UINT>{kDownList} : std::vector<UINT>{}) << answer;
        EXPECT_FALSE(dlg->IsExiting());
    }
}

// A game's answer names the game: the node's own for a game, the parent
// game's (which becomes the pending server) for a game server under the
// selected item; the name goes into the map and the pending server is
// cleared afterwards.
TEST_F(DlgMainUpdate, AGamesAnswerNamesTheGameAndEndsTheCheck)
{
    const struct {
        const char *what;
        WORD pending;
        WORD selected;
        std::string text;
    } cases[] = {
        {"a game", 3, 3, std::string("测试棋") + kGameUpgraded},
        {"a server under its game", 4, 4, std::string("测试棋") + kGameUpgraded},
        {"a server whose game is not the selected item's parent", 4, 3, kGameUpgraded},
    };
    for (const auto &c : cases) {
        NewWindow();
        platform::test::ClearShown();
        dlg->GetGameTree().SelectItem(ItemOf(c.selected));
        Access::SetPendingServer(*dlg, c.pending);
        Access::SetGameName(*dlg, 12, "旧名");
        platform::test::AnswerNextMessageBox(IDCANCEL);
        NewVersion("game-setup.exe", Sha256("game"));
        const auto boxes = ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].text, c.text) << c.what;
        EXPECT_EQ(boxes[0].caption, kUpdateCaption) << c.what;
        EXPECT_EQ(Access::PendingServer(*dlg), -1) << c.what;
        EXPECT_EQ(std::string(dlg->GetGameName(12)), c.text == kGameUpgraded ? "旧名" : "测试棋") << c.what;
        EXPECT_TRUE(Dialogs().empty()) << c.what;
    }
}

// ---- unpacking --------------------------------------------------------------------------

// "hallpack.txt" is written last, once everything else is on the disk: an
// entry that fails after it in the archive keeps the new version from being
// claimed, and the failed entry's old file stays byte for byte.
TEST_F(DlgMainUpdate, TheVersionTableComesLastAndAFailedEntryKeepsTheOldFile)
{
    std::string big(100000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('a' + (i * 7 + i / 1000) % 26);
    const std::string oldTable = "SoftVer\t1\n", oldBig = "the old picture\n";
    const struct {
        const char *what;
        bool damaged;
        bool ok;
    } cases[] = {{"a whole pack", false, true}, {"its last entry damaged", true, false}};
    for (const auto &c : cases) {
        Write("hallpack.txt", oldTable);
        Write("big.orq", oldBig);
        std::error_code ec;
        fs::remove_all(m_dir + "/skin", ec);
        fs::remove(m_dir + "/a.txt", ec);
        std::string pack = Zip({Entry("hallpack.txt", "SoftVer\t2\n"), Entry("a.txt", "new a"),
                                Entry("skin/b.txt", "new b"), Entry("big.orq", big, 0)});
        if (c.damaged)
            DamageCrc(pack, 3);
        Write("pack.zip", pack);
        EXPECT_EQ(dlg->UnZipFile("pack.zip"), c.ok) << c.what;
        EXPECT_EQ(Read("a.txt"), "new a") << c.what;
        EXPECT_EQ(Read("skin/b.txt"), "new b") << c.what;
        EXPECT_EQ(Read("hallpack.txt"), c.ok ? "SoftVer\t2\n" : oldTable) << c.what;
        EXPECT_EQ(Read("big.orq"), c.ok ? big : oldBig) << c.what;
        // No temporary file left behind.
        EXPECT_EQ(Leftovers(), (std::vector<std::string>{"a.txt", "big.orq", "hallpack.txt", "pack.zip", "skin"}))
            << c.what;
    }
}

// A pack refused whole writes nothing: a library in any case, also inside a
// name, a climbing name, and what is no archive.
TEST_F(DlgMainUpdate, ARefusedPackWritesNothing)
{
    const std::string table = "SoftVer\t1\n";
    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"a library in capitals", Zip({Entry("a.txt", "a"), Entry("skin/X.DLL", "lib"), Entry("hallpack.txt", "2")})},
        {"a library inside a name", Zip({Entry("a.txt", "a"), Entry("notes.dll.txt", "x")})},
        {"a climbing name", Zip({Entry("a.txt", "a"), Entry("../../escape.txt", "x")})},
        {"no archive", "this is no archive"},
    };
    for (const auto &c : cases) {
        Write("hallpack.txt", table);
        Write("pack.zip", c.bytes);
        EXPECT_FALSE(dlg->UnZipFile("pack.zip")) << c.what;
        EXPECT_EQ(Leftovers(), (std::vector<std::string>{"hallpack.txt", "pack.zip"})) << c.what;
        EXPECT_EQ(Read("hallpack.txt"), table) << c.what;
    }
    EXPECT_FALSE(fs::exists(fs::path(m_dir).parent_path() / "escape.txt"));
}

// ---- the silent hall pack -------------------------------------------------------------

TEST_F(DlgMainUpdate, TheHallPackIsUnpackedOnlyWhenItsDigestMatches)
{
    const std::string good = Zip({Entry("hallpack.txt", "SoftVer\t2\n"), Entry("skin.txt", "new skin")});
    const std::string tampered = Zip({Entry("hallpack.txt", "SoftVer\t2\n"), Entry("skin.txt", "evil skin")});
    const std::string oldTable = "SoftVer\t1\n";
    enum Digest { Right, Missing, NotADigest };
    const struct {
        const char *what;
        const std::string *one;  // what each server hands out (null: nothing)
        const std::string *two;
        Digest digest;
        int servers;  // "[DlServer]" "Count"
        bool unpacked;
        std::vector<std::string> boxes;
        int hitsOne, hitsTwo;
    } cases[] = {
        {"the first server's pack matches", &good, &good, Right, 2, true, {}, 1, 0},
        {"a tampered pack, then the next server's", &tampered, &good, Right, 2, true, {}, 1, 1},
        {"no server's pack matches", &tampered, &tampered, Right, 2, false, {kPackNotVerified}, 1, 1},
        {"no server has the file", nullptr, nullptr, Right, 2, false, {kNoServerHasFile}, 1, 1},
        {"no download server", &good, &good, Right, 0, false, {kNoServerHasFile}, 0, 0},
        {"no digest stated", &good, &good, Missing, 2, false, {kNoDigest}, 0, 0},
        {"a digest that is none", &good, &good, NotADigest, 2, false, {kNoDigest}, 0, 0},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WriteResList(c.servers);
        NewWindow();
        CloseNotices();
        platform::test::ClearShown();
        Write("hallpack.txt", oldTable);
        std::error_code ec;
        fs::remove(m_dir + "/skin.txt", ec);
        fs::remove(m_dir + "/hallpack.zip", ec);
        // A file of its own per case: the hits count this case only.
        const std::string file = "hallpack" + std::to_string(n++) + ".zip";
        if (c.one)
            server.Put("/one/" + file, *c.one);
        if (c.two)
            server.Put("/two/" + file, *c.two);
        const std::string digest = c.digest == Right ? Sha256(good) : c.digest == Missing ? "" : Sha256(good) + "0";
        Access::SetHallPackFlags(*dlg, true, false);
        NewVersion(file, digest);
        EXPECT_TRUE(platform::test::PumpUntil([&] { return dlg->IsHallPackChecked(); }, kPumpMs));
        EXPECT_FALSE(dlg->IsHallPackChecking());
        EXPECT_EQ(BoxTexts(), c.boxes);
        EXPECT_EQ(Read("hallpack.txt"), c.unpacked ? "SoftVer\t2\n" : oldTable);
        EXPECT_EQ(Exists("skin.txt"), c.unpacked);
        if (c.unpacked) {
            EXPECT_EQ(Read("skin.txt"), "new skin");
        }
        EXPECT_EQ(Exists("hallpack.zip"), c.unpacked);
        EXPECT_FALSE(Exists("tmphallpack.zip"));
        EXPECT_EQ(server.Hits("/one/" + file), c.hitsOne);
        EXPECT_EQ(server.Hits("/two/" + file), c.hitsTwo);
        // Only servers were asked: no dialog but the progress.
        for (const UINT id : Dialogs())
            EXPECT_EQ(id, kDownload);
        EXPECT_TRUE(started.empty());
    }
}

// A pack whose digest matches but that cannot be unpacked leaves its version
// unclaimed and starts the hall updater with the hall's name as its one
// argument; an updater that does not start is reported.
TEST_F(DlgMainUpdate, AMatchingPackThatCannotBeUnpackedStartsTheUpdater)
{
    const std::string refused = Zip({Entry("skin/X.DLL", "lib"), Entry("hallpack.txt", "SoftVer\t2\n")});
    server.Put("/one/refused.zip", refused);
    for (const bool updaterThere : {true, false}) {
        SCOPED_TRACE(updaterThere);
        NewWindow();
        platform::test::ClearShown();
        started.clear();
        Write("hallpack.txt", "SoftVer\t1\n");
        std::error_code ec;
        fs::remove(m_dir + "/Trevex.exe", ec);
        if (updaterThere) {
            Write("Trevex.exe", "#!/bin/sh\nexit 0\n");
            fs::permissions(m_dir + "/Trevex.exe", fs::perms::owner_all);
        }
        Access::SetHallPackFlags(*dlg, true, false);
        NewVersion("refused.zip", Sha256(refused));
        EXPECT_EQ(Read("hallpack.txt"), "SoftVer\t1\n");
        EXPECT_FALSE(Exists("skin"));
        if (updaterThere) {
            ASSERT_EQ(started.size(), 1u);
            ASSERT_EQ(started[0].size(), 2u);
            EXPECT_TRUE(fs::equivalent(started[0][0], m_dir + "/Trevex.exe")) << started[0][0];
            EXPECT_EQ(started[0][1], Title());
            EXPECT_TRUE(BoxTexts().empty());
        } else {
            EXPECT_TRUE(started.empty());
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{kUpdaterNotStarted});
        }
        EXPECT_TRUE(dlg->IsHallPackChecked());
    }
}

// ---- installers ----------------------------------------------------------------------

TEST_F(DlgMainUpdate, AnInstallerStartsOnlyWhenItsDigestMatches)
{
    const std::string setup = "#!/bin/sh\necho installed\n";
    server.Put("/one/game-setup.exe", setup);
    enum Digest { Right, Wrong, Missing };
    const struct {
        const char *what;
        Digest digest;
        bool cancelDownload;  // the progress dialog is cancelled
        bool startSucceeds;
        bool started;
        std::vector<std::string> boxes;
        std::vector<UINT> dialogs;
    } cases[] = {
        {"its digest", Right, false, true, true, {}, {kDownList, kDownload}},
        {"another digest", Wrong, false, true, false, {kSetupNotVerified}, {kDownList, kDownload, kDownList}},
        {"no digest", Missing, false, true, false, {kNoDigest}, {}},
        {"the download cancelled", Right, true, true, false, {}, {kDownList, kDownload, kDownList}},
        {"a start that fails", Right, false, false, true, {kSetupNotStarted}, {kDownList, kDownload}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        NewWindow();
        platform::test::ClearShown();
        started.clear();
        startSucceeds = c.startSucceeds;
        Write("setup.exe", "an old installer");
        // Each modal loop takes the next script: the first server choice
        // starts, a second one is cancelled, the progress runs by itself
        // (unless it is cancelled before its loop).
        int loops = 0, ran = 0;
        bool chosen = false;
        for (const UINT id : c.dialogs)
            loops += id == kDownList || !c.cancelDownload ? 1 : 0;
        for (int i = 0; i < loops; ++i) {
            platform::test::RunInNextModal([&](HWND dialog) {
                ++ran;
                if (dynamic_cast<CDlgDownList *>(CWnd::FromHandle(dialog))) {
                    platform::test::ClickControl(dialog, chosen ? IDCANCEL : IDOK);
                    chosen = true;
                }
            });
        }
        if (c.cancelDownload)
            platform::test::AnswerNextDialog(kDownload, IDCANCEL);
        const std::string digest = c.digest == Right ? Sha256(setup) : c.digest == Wrong ? Sha256("other") : "";
        dlg->Download("game-setup.exe", digest);
        EXPECT_EQ(Dialogs(), c.dialogs);
        // A script no loop took is used up here, not by the next case.
        EXPECT_EQ(ran, loops);
        while (ran < loops) {
            CDlgDownList drain("x", nullptr);
            drain.DoModal();
        }
        EXPECT_EQ(BoxTexts(), c.boxes);
        EXPECT_FALSE(Exists("setup.tmp"));
        if (c.started) {
            EXPECT_EQ(Read("setup.exe"), setup);
            struct stat st {};
            ASSERT_EQ(::stat((m_dir + "/setup.exe").c_str(), &st), 0);
            EXPECT_NE(st.st_mode & S_IXUSR, 0u);
            ASSERT_EQ(started.size(), 1u);
            ASSERT_EQ(started[0].size(), 1u);
            EXPECT_TRUE(fs::equivalent(started[0][0], m_dir + "/setup.exe")) << started[0][0];
        } else {
            EXPECT_TRUE(started.empty());
            // An old installer goes when a download starts; none starts without a digest.
            EXPECT_EQ(Exists("setup.exe"), c.digest == Missing);
        }
    }
}

// The progress dialog names the hall, or the game being installed: its name
// when the name map knows its game, else a short folder text, else the
// server's name.
TEST_F(DlgMainUpdate, TheInstallersProgressNamesTheHallOrTheGame)
{
    server.Hold("/one/held.exe");
    const struct {
        int pending;
        const char *folder;  // of node 6, whose game the map does not know
        const char *title;
    } cases[] = {{-1, "", "游戏大厅"}, {4, "", "测试棋"}, {6, "xq", "xq"}, {6, "chess-folder", "象棋一区"}};
    for (const auto &c : cases) {
        NewWindow();
        std::vector<ServerData> nodes = Tree(true);
        platform::CopyCut(nodes[5].szFolder, sizeof nodes[5].szFolder, c.folder);
        dlg->client.GetList()->Replace(nodes);
        Access::SetPendingServer(*dlg, c.pending);
        std::string title;
        ClickInNextModal(IDOK);
        platform::test::RunInNextModal([&](HWND dialog) {
            char text[64] = {};
            ::GetWindowText(::GetDlgItem(dialog, CDlgDownload::IDC_PACKAGE), text, sizeof text);
            title = text;
            platform::test::ClickControl(dialog, CDlgDownload::IDC_CANCEL_DOWNLOAD);
        });
        ClickInNextModal(IDCANCEL);
        dlg->Download("held.exe", Sha256("held"));
        EXPECT_EQ(title, c.title) << c.pending << " " << c.folder;
    }
}

// ---- the messenger's installer ------------------------------------------------------

// Asked with version 0 under the site's messenger key, one check at a time;
// an answer that accepts it ends the check and nothing else (no hall-pack
// check starts).
TEST_F(DlgMainUpdate, TheMessengerInstallerIsCheckedWithVersionZeroAndAnAcceptingAnswerJustEndsIt)
{
    Access::SetHallPackFlags(*dlg, false, true);
    dlg->DownloadMessenger();
    dlg->DownloadMessenger();
    EXPECT_EQ(dlg->checks, (std::vector<std::pair<DWORD, DWORD>>{{Key(4), 0}}));
    EXPECT_TRUE(dlg->IsMessengerChecking());

    dlg->SendMessage(WM_MSCLIENT_NOTIFY, Wirefold2::MSC_VERSION_OK, static_cast<LPARAM>(Key(4)));
    platform::ProcessPendingEvents();
    EXPECT_FALSE(dlg->IsMessengerChecking());
    EXPECT_EQ(dlg->checks.size(), 1u);
    EXPECT_FALSE(dlg->IsHallPackChecking());
    EXPECT_TRUE(dlg->IsHallPackChecked());
    EXPECT_TRUE(ShownMessageBoxes().empty());
    EXPECT_TRUE(Dialogs().empty());

    dlg->DownloadMessenger();
    EXPECT_EQ(dlg->checks.size(), 2u);
}

// The offer is fetched through the server choice, checked against its
// digest and started, whether or not the hall pack or a game is being
// checked meanwhile, which stay as they were; the same key not asked for
// is the hall's business as before (its question).
TEST_F(DlgMainUpdate, TheMessengerInstallersOfferIsFetchedCheckedAndStartedAsAnInstaller)
{
    const std::string setup = "#!/bin/sh\necho messenger\n";
    server.Put("/one/tembly-setup.exe", setup);
    const struct {
        const char *what;
        bool asked;
        int pending;
        bool packChecking;
    } cases[] = {
        {"nothing else under way", true, -1, false},
        {"the hall pack being checked", true, -1, true},
        {"a game being checked", true, 3, false},
        {"not asked for", false, -1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        NewWindow();
        platform::test::ClearShown();
        started.clear();
        if (c.asked)
            dlg->DownloadMessenger();
        Access::SetPendingServer(*dlg, c.pending);
        Access::SetHallPackFlags(*dlg, c.packChecking, false);
        if (c.asked) {
            platform::test::RunInNextModal([](HWND dialog) {
                if (dynamic_cast<CDlgDownList *>(CWnd::FromHandle(dialog)))
                    platform::test::ClickControl(dialog, IDOK);
            });
        } else {
            platform::test::AnswerNextMessageBox(IDCANCEL);
        }
        dlg->offeredFile = "tembly-setup.exe";
        dlg->offeredSha = Sha256(setup);
        dlg->SendMessage(WM_MSCLIENT_NOTIFY, Wirefold2::MSC_NEW_VERSION, static_cast<LPARAM>(Key(4)));
        platform::ProcessPendingEvents();
        EXPECT_FALSE(dlg->IsMessengerChecking());
        if (c.asked) {
            EXPECT_EQ(Dialogs(), (std::vector<UINT>{kDownList, kDownload}));
            EXPECT_TRUE(ShownMessageBoxes().empty());
            EXPECT_EQ(Read("setup.exe"), setup);
            ASSERT_EQ(started.size(), 1u);
            EXPECT_TRUE(fs::equivalent(started[0][0], m_dir + "/setup.exe")) << started[0][0];
            EXPECT_EQ(Access::PendingServer(*dlg), c.pending);
            EXPECT_EQ(dlg->IsHallPackChecking(), c.packChecking);
        } else {
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{kHallUpgraded});
            EXPECT_TRUE(Dialogs().empty());
            EXPECT_TRUE(started.empty());
        }
    }
    EXPECT_EQ(server.Hits("/one/tembly-setup.exe"), 3);
}

// ---- the site's message list ------------------------------------------------------

TEST_F(DlgMainUpdate, TheMessageListIsTakenOnceItsDownloadReportedItsEnd)
{
    const std::string list = "[0]\r\nCount=1\r\naditem0=欢迎\r\n";
    for (const bool served : {false, true}) {
        SCOPED_TRACE(served);
        CloseWindow();
        Write("Hall1/urllist.ini", "old");
        if (served)
            server.Put("/page", list);
        const int hits = server.Hits("/page?p=5");
        NewWindow();
        EXPECT_TRUE(platform::test::PumpUntil([&] { return !Access::IsUrlListDownloading(*dlg); }, kPumpMs));
        EXPECT_EQ(server.Hits("/page?p=5"), hits + 1);
        EXPECT_EQ(Read("Hall1/urllist.ini"), served ? list : "old");
        EXPECT_FALSE(Exists("Hall1/urllist.tmp1"));
        EXPECT_EQ(Logged("Download ok!"), served);
    }
}

// ---- installers' notices and the tree's download --------------------------------------

TEST_F(DlgMainUpdate, InstallersNoticesCloseEnableTheMessengerOrRebuildTheGames)
{
    // 3 (any other value too): the games installed meanwhile are listed.
    EXPECT_EQ(dlg->GetLocalGameCount(), 1);
    dlg->client.GetList()->Replace(Tree(true));
    dlg->SendMessage(WM_UPDATE_NOTIFY, 3, 0);
    EXPECT_EQ(dlg->GetLocalGameCount(), 2);
    EXPECT_NE(ItemOf(6), nullptr);

    // 2: the messenger, registered at once only when logged in.
    const struct {
        bool installed, loggedIn;
        bool present;
        std::vector<WPARAM> states;
    } cases[] = {
        {true, true, true, {STATE_KELLIX_REGUSER}},
        {true, false, true, {}},
        {false, true, false, {}},
    };
    for (const auto &c : cases) {
        std::error_code ec;
        fs::remove_all(m_dir + "/Tembly", ec);
        NewWindow();
        if (c.installed) {
            fs::create_directories(m_dir + "/Tembly");
            Write("Tembly/kellix.exe", "messenger");
        }
        Access::SetLoggedIn(*dlg, c.loggedIn);
        dlg->SendMessage(WM_UPDATE_NOTIFY, 2, 0);
        platform::ProcessPendingEvents();
        EXPECT_EQ(dlg->IsKellixOEMExist(), c.present) << c.installed << c.loggedIn;
        // The request object takes the messenger's requests from now on.
        ASSERT_NE(dlg->GetKellixRequest(), nullptr);
        EXPECT_EQ(dlg->GetKellixRequest()->IsEnabled(), c.present) << c.installed << c.loggedIn;
        EXPECT_EQ(dlg->states, c.states) << c.installed << c.loggedIn;
    }

    // 1: the hall closes.
    dlg->SendMessage(WM_UPDATE_NOTIFY, 1, 0);
    EXPECT_TRUE(dlg->IsExiting());
}

TEST_F(DlgMainUpdate, TheTreesDownloadChecksTheSelectedGameOrOnTheRootTheHall)
{
    const struct {
        WORD selected;  // 0: the root item
        DWORD key;
        int pending;
    } cases[] = {{0, Key(3), -1}, {3, Key(12), 3}, {4, Key(12), 4}};
    for (const auto &c : cases) {
        dlg->checks.clear();
        Access::SetPendingServer(*dlg, 3);
        const HTREEITEM item = c.selected ? ItemOf(c.selected) : dlg->GetGameTree().GetRootItem();
        ASSERT_NE(item, nullptr);
        dlg->GetGameTree().SelectItem(item);
        dlg->SendMessage(WM_COMMAND, 32845, 0);
        EXPECT_EQ(dlg->checks, (std::vector<std::pair<DWORD, DWORD>>{{c.key, 0}})) << c.selected;
        EXPECT_EQ(Access::PendingServer(*dlg), c.pending) << c.selected;
    }
}

}  // namespace

// Another program: this test binary started again by the test below, posting
// to the hall's window through the same-user channel.
TEST(DlgMainUpdateRole, PostsToTheHallAsAnotherProgram)
{
    const char *title = std::getenv(kRoleVariable);
    if (!title)
        GTEST_SKIP() << "run by DlgMainUpdate as the other program";
    HWND h = ::FindWindow(nullptr, title);
    std::printf("update: found=%d\n", h ? 1 : 0);
    ::SetLastError(0);
    const BOOL closed = ::PostMessage(h, WM_CLOSE, 0, 0);
    std::printf("update: close=%d/%lu\n", closed, static_cast<unsigned long>(::GetLastError()));
    std::printf("update: notice=%d\n", ::PostMessage(h, WM_UPDATE_NOTIFY, 3, 0));
    std::fflush(stdout);
}

namespace {

std::string Reported(const std::string &output, const std::string &key)
{
    const std::string tag = "update: " + key + "=";
    const std::size_t at = output.find(tag);
    if (at == std::string::npos)
        return "<none>";
    const std::size_t end = output.find('\n', at);
    return output.substr(at + tag.size(), end - at - tag.size());
}

// An installer is another program: its notice reaches the hall through the
// channel and rebuilds the game list; a close it posts is refused.
TEST_F(DlgMainUpdate, AnotherProgramsNoticeRebuildsTheGamesAndItsCloseIsRefused)
{
    dlg->ShowWindow(SW_SHOW);
    dlg->client.GetList()->Replace(Tree(true));
    ASSERT_EQ(dlg->GetLocalGameCount(), 1);
    ::setenv(kRoleVariable, Title().c_str(), 1);
    halltest::ChildProcess other({"/proc/self/exe", "--gtest_filter=DlgMainUpdateRole.*"});
    ::unsetenv(kRoleVariable);
    ASSERT_TRUE(other.Started());
    ASSERT_EQ(other.Wait(60000), 0) << other.Output();
    const std::string &out = other.Output();
    EXPECT_EQ(Reported(out, "found"), "1") << out;
    EXPECT_EQ(Reported(out, "close"), "0/5") << out;
    EXPECT_EQ(Reported(out, "notice"), "1") << out;
    EXPECT_TRUE(platform::test::PumpUntil([&] { return dlg->GetLocalGameCount() == 2; }, kPumpMs));
    EXPECT_TRUE(::IsWindow(dlg->GetSafeHwnd()));
    EXPECT_FALSE(dlg->IsExiting());
}

}  // namespace
