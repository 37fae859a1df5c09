// The classic hall's updates end to end, against a real platform-server
// --demo on ephemeral loopback ports, in a private program folder whose
// hall-pack files are real copies: a server started with --new-hall-pack
// offers the pack as version 2, which the hall fetches in the progress
// dialog, checks against the digest of the version answer and unpacks in
// place; a pack replaced on the server after it started fails the check and
// leaves every old file as it was. The game tree's "下载安装最新版本" on the
// root offers the hall's installer through the server choice; the installer
// is fetched, checked and started, tells the hall through the window channel
// to close, and the hall closes; a game's installer has it build its game
// tree again. A slow server shows the progress dialog part way.
#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DlgDownload.h"
#include "DlgMain.h"
#include "GatedHttpServer.h"
#include "HallSession.h"
#include "PrivateProgramFolder.h"
#include "RoadFixture.h"
#include "ServerProcess.h"
#include "platform/TestHooks.h"
#include "win32/Profile.h"
#include "win32/WinUser.h"

namespace {

namespace fs = std::filesystem;
using Entries = std::map<std::string, std::string>;

constexpr int kBoundMs = 40000;
// The game tree's command "下载安装最新版本".
constexpr UINT kCmdTreeDownload = 32845;
// What the demo's hall installer leaves in the folder it runs in.
const char kSetupMarker[] = "demo-setup.txt";
// The hall's texts (DlgMainUpdate.cpp).
const char kPackRefused[] = "下载的大厅补丁包未通过校验，原有文件保持不变，请与客服联系。";
const char kInstallerRefused[] = "下载的安装程序未通过校验，已经删除，请重新选择下载服务器。";
const char kPrompt[] = "提示";

std::string FileText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out.flush());
}

// The entries of a zip archive by name, read with minizip.
Entries ZipEntries(const std::string &path)
{
    Entries entries;
    unzFile zip = unzOpen64(path.c_str());
    if (!zip)
        return entries;
    for (int at = unzGoToFirstFile(zip); at == UNZ_OK; at = unzGoToNextFile(zip)) {
        char name[512] = {};
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(zip) != UNZ_OK)
            break;
        std::string bytes(static_cast<std::size_t>(info.uncompressed_size), '\0');
        const int got = bytes.empty() ? 0 : unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
        unzCloseCurrentFile(zip);
        if (got != static_cast<int>(bytes.size()))
            break;
        entries[name] = bytes;
    }
    unzClose(zip);
    return entries;
}

// A zip archive of `entries`, written with minizip.
bool WriteZip(const std::string &path, const Entries &entries)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto &[name, bytes] : entries) {
        zip_fileinfo info{};
        info.tmz_date.tm_year = 2025;
        ok = ok &&
             zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0) ==
                 ZIP_OK &&
             zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// The files the entries name, as they are in `folder` now ("<missing>"
// for none).
Entries FilesOf(const std::string &folder, const Entries &entries)
{
    Entries files;
    for (const auto &entry : entries) {
        const std::string path = folder + "/" + entry.first;
        files[entry.first] = fs::exists(path) ? FileText(path) : std::string("<missing>");
    }
    return files;
}

// The names whose bytes differ between the two (each side's names).
std::vector<std::string> Differing(const Entries &a, const Entries &b)
{
    std::vector<std::string> names;
    for (const auto &[name, bytes] : a)
        if (!b.count(name) || b.at(name) != bytes)
            names.push_back(name);
    for (const auto &entry : b)
        if (!a.count(entry.first))
            names.push_back(entry.first);
    return names;
}

// True when the entry's file and every folder above it (below `folder`) are
// the private folder's own: no link, no file shared with the build's.
bool OwnCopy(const std::string &folder, const std::string &build, const std::string &name)
{
    std::error_code ec;
    for (fs::path part = name; !part.empty(); part = part.parent_path()) {
        if (fs::is_symlink(fs::path(folder) / part, ec))
            return false;
    }
    struct stat own {
    }, built{};
    if (::stat((folder + "/" + name).c_str(), &own) != 0)
        return false;
    return ::stat((build + "/" + name).c_str(), &built) != 0 || own.st_ino != built.st_ino ||
           own.st_dev != built.st_dev;
}

// How many times a modal dialog of the template was shown so far.
std::size_t ShownCount(UINT id)
{
    const std::vector<UINT> shown = platform::test::ShownDialogs();
    return static_cast<std::size_t>(std::count(shown.begin(), shown.end(), id));
}

std::string ItemText(HWND dialog, int id)
{
    char text[256] = {};
    ::GetWindowText(::GetDlgItem(dialog, id), text, sizeof text);
    return text;
}

// The first item named `text` at or below `item` and its siblings.
HTREEITEM FindItem(CTreeCtrl &tree, HTREEITEM item, const char *text)
{
    for (; item; item = tree.GetNextSiblingItem(item)) {
        if (tree.GetItemText(item) == text)
            return item;
        if (const HTREEITEM below = FindItem(tree, tree.GetChildItem(item), text))
            return below;
    }
    return nullptr;
}

// The server choice is open now.
bool ServerChoiceOpen() { return ::FindWindow("#32770", "选择下载服务器") != nullptr; }

class ClassicUpdateRoad : public e2e::RoadFixture {
protected:
    void StartServer(bool newPack)
    {
        std::vector<std::string> extra;
        if (newPack)
            extra.push_back("--new-hall-pack");
        ASSERT_NO_FATAL_FAILURE(StartQuietServer(halltest::kFastHashes, extra));
        ASSERT_NO_FATAL_FAILURE(MakeFolder(m_server->mainPort, m_server->webPort, m_server->websPort));
        platform::test::ClearShown();
    }

    std::string WebFile(const std::string &name) const { return m_server->dir.path + "/web/" + name; }
    std::string Here(const std::string &name) const { return m_folder->Path() + "/" + name; }

    // Lists only `servers` as the hall's download servers ("name base" each).
    void UseDownloadServers(const std::vector<std::string> &servers)
    {
        const std::string ini = Here("ResList.ini");
        ASSERT_TRUE(::WritePrivateProfileString("DlServer", nullptr, nullptr, ini.c_str()));
        ASSERT_TRUE(
            ::WritePrivateProfileString("DlServer", "Count", std::to_string(servers.size()).c_str(), ini.c_str()));
        for (std::size_t i = 0; i < servers.size(); ++i)
            ASSERT_TRUE(::WritePrivateProfileString("DlServer", ("item" + std::to_string(i)).c_str(),
                                                    servers[i].c_str(), ini.c_str()));
    }

    // The root's "下载安装最新版本", as the tree's menu gives it, with the
    // question before the download answered OK.
    static void DownloadFromTheRoot(CDlgMain &dlg)
    {
        CTreeCtrl &tree = dlg.GetGameTree();
        tree.SelectItem(tree.GetRootItem());
        platform::test::AnswerNextMessageBox(IDOK);
        ::PostMessage(dlg.GetSafeHwnd(), WM_COMMAND, kCmdTreeDownload, 0);
    }
};

TEST_F(ClassicUpdateRoad, TheNewHallPackIsFetchedInTheProgressDialogCheckedAndUnpackedInPlace)
{
    ASSERT_NO_FATAL_FAILURE(StartServer(true));
    const Entries pack = ZipEntries(WebFile("hallpack.zip"));
    ASSERT_EQ(pack.count("hallpack.txt"), 1u);
    EXPECT_EQ(pack.at("hallpack.txt"), "SoftVer\t2\n");
    EXPECT_GT(pack.size(), 1u);
    const Entries before = FilesOf(m_folder->Path(), pack);
    for (const auto &[name, bytes] : pack) {
        EXPECT_TRUE(OwnCopy(m_folder->Path(), m_folder->BuildProgramFolder(), name)) << name;
        EXPECT_TRUE(before.at(name) != bytes) << name << ": the pack would change nothing";
    }
    e2e::HallSession hall({"player1", "123456"});
    hall.When("the pack's version table in place",
              [&](CDlgMain &) { return FileText(Here("hallpack.txt")) == pack.at("hallpack.txt"); })
        .When("logged in with the game tree", e2e::LoggedInWithGameTree, e2e::HallSession::Close);
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    // Fetched once, in the progress dialog, from the first download server.
    EXPECT_EQ(ShownCount(CDlgDownload::IDD), 1u) << Diagnosis(hall);
    EXPECT_EQ(Differing(FilesOf(m_folder->Path(), pack), pack), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(Here("tmphallpack.zip")));
    EXPECT_TRUE(platform::test::ShownMessageBoxes().empty()) << Diagnosis(hall);
    // The build's own files stay as they were.
    EXPECT_EQ(FileText(m_folder->BuildProgramFolder() + "/hallpack.txt"), before.at("hallpack.txt"));
}

TEST_F(ClassicUpdateRoad, APackReplacedOnTheServerFailsItsCheckAndLeavesEveryOldFile)
{
    ASSERT_NO_FATAL_FAILURE(StartServer(true));
    Entries pack = ZipEntries(WebFile("hallpack.zip"));
    ASSERT_EQ(pack.count("hallpack.txt"), 1u);
    const Entries before = FilesOf(m_folder->Path(), pack);
    // A pack that would unpack well, but not the one the answer's digest is of.
    for (auto &entry : pack)
        entry.second = entry.first == "hallpack.txt" ? "SoftVer\t3\n" : "not the served pack";
    ASSERT_TRUE(WriteZip(WebFile("hallpack.zip.new"), pack));
    fs::rename(WebFile("hallpack.zip.new"), WebFile("hallpack.zip"));
    const int servers = static_cast<int>(::GetPrivateProfileInt("DlServer", "Count", 0, Here("ResList.ini").c_str()));
    ASSERT_GE(servers, 2);

    e2e::HallSession hall({"player1", "123456"});
    hall.When("told that no server has a good pack",
              [](CDlgMain &) { return !platform::test::ShownMessageBoxes().empty(); })
        .When("logged in with the game tree", e2e::LoggedInWithGameTree, e2e::HallSession::Close);
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    // Every download server tried once, each download refused.
    EXPECT_EQ(ShownCount(CDlgDownload::IDD), static_cast<std::size_t>(servers)) << Diagnosis(hall);
    ASSERT_EQ(platform::test::ShownMessageBoxes().size(), 1u) << Diagnosis(hall);
    EXPECT_EQ(platform::test::ShownMessageBoxes()[0].text, kPackRefused);
    EXPECT_EQ(platform::test::ShownMessageBoxes()[0].caption, kPrompt);
    EXPECT_EQ(Differing(FilesOf(m_folder->Path(), pack), before), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(Here("hallpack.zip")));
    EXPECT_FALSE(fs::exists(Here("tmphallpack.zip")));
}

TEST_F(ClassicUpdateRoad, TheRootsDownloadRunsTheCheckedHallInstallerWhichClosesTheHall)
{
    ASSERT_NO_FATAL_FAILURE(StartServer(false));
    const std::string installer = FileText(WebFile("hall-setup.exe"));
    ASSERT_GT(installer.size(), 0u);
    const std::string web = "http://127.0.0.1:" + std::to_string(m_server->webPort) + "/hall-setup.exe";
    std::vector<std::pair<std::string, std::string>> listed;
    bool grabbed = false;
    e2e::HallSession hall({"player1", "123456"});
    hall.InDialog([&](HWND dialog) {
        // The server choice, with the demo's download servers.
        auto *list = dynamic_cast<CDlgDownList *>(CWnd::FromHandle(dialog));
        if (list)
            for (int i = 0; i < list->GetList().GetItemCount(); ++i)
                listed.emplace_back(list->GetList().GetItemText(i, 0).Str(), list->GetList().GetItemText(i, 1).Str());
        platform::test::PumpFor(200);
        grabbed = platform::test::GrabWindow(dialog, m_folder->ScreenshotPath("CDlgDownList").c_str());
        platform::test::ClickControl(dialog, IDOK);
    });
    // The installer's WM_UPDATE_NOTIFY 1 closes the hall: the window ends
    // by itself.
    hall.When("logged in with the game tree", e2e::LoggedInWithGameTree, DownloadFromTheRoot);
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    const std::vector<std::pair<std::string, std::string>> demoServers = {{"本地下载", web}, {"", web}};
    EXPECT_EQ(listed, demoServers);
    EXPECT_TRUE(grabbed);
    EXPECT_EQ(ShownCount(CDlgDownList::IDD), 1u) << Diagnosis(hall);
    EXPECT_EQ(ShownCount(CDlgDownload::IDD), 1u) << Diagnosis(hall);
    EXPECT_EQ(FileText(Here(kSetupMarker)), "hall-setup.exe\n");
    EXPECT_TRUE(FileText(Here("setup.exe")) == installer);
    EXPECT_FALSE(fs::exists(Here("setup.tmp")));
}

TEST_F(ClassicUpdateRoad, AnInstallerReplacedOnTheServerIsNotStartedAndTheChoiceComesBack)
{
    ASSERT_NO_FATAL_FAILURE(StartServer(false));
    ASSERT_TRUE(WriteFile(WebFile("hall-setup.exe"), "#!/bin/sh\ntouch demo-setup.txt\n"));
    e2e::HallSession hall({"player1", "123456"});
    // The server choice, the download, the server choice again.
    hall.InDialog([](HWND dialog) { platform::test::ClickControl(dialog, IDOK); })
        .InDialog([](HWND) {})
        .InDialog([](HWND dialog) { platform::test::ClickControl(dialog, IDCANCEL); });
    bool choiceAgain = false;
    hall.When("logged in with the game tree", e2e::LoggedInWithGameTree, DownloadFromTheRoot)
        .When(
            "the server choice offered again and cancelled",
            [](CDlgMain &) { return ShownCount(CDlgDownList::IDD) == 2 && !ServerChoiceOpen(); },
            [&](CDlgMain &dlg) {
                platform::test::PumpFor(300);
                choiceAgain = true;
                e2e::HallSession::Close(dlg);
            });
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    EXPECT_TRUE(choiceAgain);
    EXPECT_EQ(ShownCount(CDlgDownload::IDD), 1u) << Diagnosis(hall);
    // Asked before the download, then told of the refusal; nothing run.
    ASSERT_EQ(platform::test::ShownMessageBoxes().size(), 2u) << Diagnosis(hall);
    EXPECT_EQ(platform::test::ShownMessageBoxes()[1].text, kInstallerRefused);
    EXPECT_EQ(platform::test::ShownMessageBoxes()[1].caption, kPrompt);
    EXPECT_FALSE(fs::exists(Here(kSetupMarker)));
    EXPECT_FALSE(fs::exists(Here("setup.exe")));
    EXPECT_FALSE(fs::exists(Here("setup.tmp")));
}

// The tree's "下载安装最新版本" on a game without a module (中国象棋): its
// installer is offered with the game's name, checked and run; it posts 3,
// and the hall builds its game tree again and stays open.
TEST_F(ClassicUpdateRoad, AGamesInstallerHasTheHallBuildItsGameTreeAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartServer(false));
    HTREEITEM rootBefore = nullptr;
    bool selected = false;
    e2e::HallSession hall({"player1", "123456"});
    hall.InDialog([](HWND dialog) { platform::test::ClickControl(dialog, IDOK); });
    hall.When("logged in with the game tree", e2e::LoggedInWithGameTree,
              [&](CDlgMain &dlg) {
                  CTreeCtrl &tree = dlg.GetGameTree();
                  rootBefore = tree.GetRootItem();
                  const HTREEITEM game = FindItem(tree, tree.GetRootItem(), "中国象棋");
                  selected = game && tree.SelectItem(game);
                  platform::test::AnswerNextMessageBox(IDOK);
                  ::PostMessage(dlg.GetSafeHwnd(), WM_COMMAND, kCmdTreeDownload, 0);
              })
        .When(
            "the installer ran and the game tree was built again",
            [&](CDlgMain &dlg) {
                return fs::exists(Here(kSetupMarker)) && dlg.GetGameTree().GetRootItem() != rootBefore;
            },
            e2e::HallSession::Close);
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    EXPECT_TRUE(selected);
    ASSERT_EQ(platform::test::ShownMessageBoxes().size(), 1u) << Diagnosis(hall);
    EXPECT_EQ(platform::test::ShownMessageBoxes()[0].text, "中国象棋游戏版本已更新或尚未安装，单击确定将自动安装");
    EXPECT_EQ(FileText(Here(kSetupMarker)), "game10-setup.exe\n");
    EXPECT_TRUE(FileText(Here("setup.exe")) == FileText(WebFile("game10-setup.exe")));
}

// A download server that hands out the installer only as far as the test
// lets it: the progress dialog part way, then the whole file, checked and
// run.
TEST_F(ClassicUpdateRoad, TheProgressDialogShowsATransferPartWay)
{
    ASSERT_NO_FATAL_FAILURE(StartServer(false));
    halltest::GatedHttpServer slow("/hall-setup.exe", FileText(WebFile("hall-setup.exe")));
    const std::size_t partWay = 4 * CDlgDownload::STATUS_BLOCK + 100;
    ASSERT_GT(slow.Body().size(), 2 * partWay);
    ASSERT_NO_FATAL_FAILURE(UseDownloadServers({"慢速下载 " + slow.Base() + "/"}));
    slow.Open(partWay);
    std::string status;
    int progress = -1;
    bool grabbed = false;
    e2e::HallSession hall({"player1", "123456"});
    hall.InDialog([](HWND dialog) { platform::test::ClickControl(dialog, IDOK); }).InDialog([&](HWND dialog) {
        auto *download = dynamic_cast<CDlgDownload *>(CWnd::FromHandle(dialog));
        platform::test::PumpUntil(
            [&] {
                return slow.WaitingAtGate() && ItemText(dialog, CDlgDownload::IDC_STATUS).rfind("已下载", 0) == 0 &&
                       download && download->GetProgress().GetPos() > 0;
            },
            20000);
        platform::test::PumpFor(200);
        status = ItemText(dialog, CDlgDownload::IDC_STATUS);
        progress = download ? download->GetProgress().GetPos() : -1;
        grabbed = platform::test::GrabWindow(dialog, m_folder->ScreenshotPath("CDlgDownload").c_str());
        slow.OpenAll();
    });
    hall.When("logged in with the game tree", e2e::LoggedInWithGameTree, DownloadFromTheRoot);
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    EXPECT_TRUE(grabbed);
    const int total = static_cast<int>(slow.Body().size() >> 10);
    EXPECT_EQ(status, "已下载：40K  （总大小" + std::to_string(total) + "K）");
    // The bar shows the last percentage the downloader reported on the way.
    EXPECT_GT(progress, 0);
    EXPECT_LE(progress, static_cast<int>(partWay * 100 / slow.Body().size()));
    EXPECT_TRUE(FileText(Here("setup.exe")) == slow.Body());
    EXPECT_EQ(FileText(Here(kSetupMarker)), "hall-setup.exe\n");
}

}  // namespace
