// Version answers and updates of the main hall window: the hall-pack check,
// the offers of a refused version (the hall's installer, the silent hall pack,
// a game's installer), the downloads with their verification, unpacking the
// hall pack, the site's message list and the installers' notices.
//
// A version answer names a file and states its SHA-256; both are copied from
// the client together and travel with the download. A downloaded file is
// compared with that digest before it is renamed: only a matching hall pack
// is unpacked and only a matching installer is started. A pack that does not
// match is deleted and the next server tried; an installer that does not
// match is deleted and the player chooses a server again.
#include "DlgMain.h"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <string_view>

#include "CommandLineQuote.h"
#include "DlgDownload.h"
#include "GameModuleFile.h"
#include "HttpKellixRequest.h"
#include "Linkhaven25/MainServerClient.h"
#include "Ostrel/Debug.h"
#include "Ostrel/DownloadFile.h"
#include "Ostrel/ZExcelTable.h"
#include "Ostrel/ZWordParser.h"
#include "ZipReader.h"
#include "mfc/Afx.h"
#include "platform/PathMap.h"
#include "platform/ProcessImage.h"
#include "win32/File.h"
#include "win32/Process.h"
#include "win32/Shell.h"
#include "win32/WinUser.h"

using Wirefold2::ServerData;

namespace {

constexpr char kGettingGames[] = "获取新游戏......";
constexpr char kNewVersionFound[] = "发现新版本......";
constexpr char kHallUpgraded[] = "游戏大厅已升级，您需要更新您的客户端，单击确定将自动安装";
constexpr char kGameUpgraded[] = "游戏版本已更新或尚未安装，单击确定将自动安装";
constexpr char kUpdateCaption[] = "游戏版本更新提示";
constexpr char kNoServerHasFile[] = "当前所有服务器无该文件下载，请与客服联系。";
constexpr char kPackNotVerified[] = "下载的大厅补丁包未通过校验，原有文件保持不变，请与客服联系。";
constexpr char kSetupNotVerified[] = "下载的安装程序未通过校验，已经删除，请重新选择下载服务器。";
constexpr char kNoDigest[] = "服务器没有提供该文件的校验值，无法安全更新，请与客服联系。";
constexpr char kSetupNotStarted[] = "安装程序无法启动，请与客服联系。";
constexpr char kUpdaterNotStarted[] = "大厅更新程序无法启动，请与客服联系。";
constexpr char kPrompt[] = "提示";
constexpr char kHallPackTitle[] = "游戏大厅补丁包";
constexpr char kHallTitle[] = "游戏大厅";

constexpr char kHallPackTable[] = "hallpack.txt";
constexpr char kHallPackDownload[] = "tmphallpack.zip";
constexpr char kHallPackArchive[] = "hallpack.zip";
constexpr char kSetupDownload[] = "setup.tmp";
constexpr char kSetupProgram[] = "setup.exe";
constexpr char kUrlListDownload[] = "hall1\\urllist.tmp1";
constexpr char kUrlList[] = "hall1\\urllist.ini";
constexpr char kUpdater[] = "Trevex.exe";
constexpr char kKellixProgram[] = "Tembly\\kellix.exe";
// A folder text up to this many bytes names a game's installer.
constexpr int kShortFolder = 8;

template <std::size_t N>
CString FieldText(const char (&field)[N])
{
    return CString(field, static_cast<int>(strnlen(field, N)));
}

bool FileExists(const char *path) { return ::GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

// The current folder in the hall's form, without a trailing separator.
CString CurrentFolder()
{
    char folder[MAX_PATH] = {};
    const DWORD n = ::GetCurrentDirectory(sizeof folder, folder);
    CString out(folder, n < sizeof folder ? static_cast<int>(n) : 0);
    while (!out.IsEmpty() && (out[out.GetLength() - 1] == '\\' || out[out.GetLength() - 1] == '/'))
        out = out.Left(out.GetLength() - 1);
    return out;
}

// True when the file (a hall path) has the SHA-256 `digest`.
bool HasDigest(const char *path, const std::string &digest)
{
    const GameModuleFile::OpenFile file(platform::MapPath(path));
    return file.IsOpen() && GameModuleFile::SameDigest(file.Sha256(), digest);
}

// Lets the owner run the file (a hall path).
bool MakeExecutable(const char *path)
{
    const std::string posix = platform::MapPath(path);
    struct stat st = {};
    return !posix.empty() && ::stat(posix.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::chmod(posix.c_str(), (st.st_mode & 07777) | S_IXUSR) == 0;
}

// Runs the progress dialog for one transfer into `localFile`. A transfer
// that did not end well leaves no partial file: it is deleted once the
// dialog, and with it the transfer, is gone.
bool FetchInto(ZThreadSystem *threads, const char *url, const char *localFile, const CString &title, CWnd *owner)
{
    INT_PTR result;
    {
        CDlgDownload dlg(threads, url, localFile, title, owner);
        result = dlg.DoModal();
    }
    if (result == IDOK)
        return true;
    ::DeleteFile(localFile);
    return false;
}

}  // namespace

// ---- checks and answers --------------------------------------------------------

DWORD CDlgMain::SiteVersionKey(DWORD subject) const
{
    const DWORD sort = m_pHallConfig ? static_cast<DWORD>(m_pHallConfig->DefaultSort) : 0;
    return ((sort + 1) << 16) | subject;
}

void CDlgMain::CheckHallPackVer()
{
    const DWORD key = SiteVersionKey(SUBJECT_HALLPACK);
    ZExcelTable table;
    if (table.Open(kHallPackTable) != 0) {
        ShowInfo(kGettingGames);
        SendVersionCheck(key, 0);
        return;
    }
    int version = 0;
    const int row = table.Find_Y(0, "SoftVer");
    if (row < 0 || ZWordParser::Parse(table.GetData(1, row), version) != ZWordParser::kindNumber)
        version = 0;
    SendVersionCheck(key, static_cast<DWORD>(version));
}

void CDlgMain::GetNewVersion(std::string &file, std::string &sha256)
{
    file.clear();
    sha256.clear();
    if (!m_pMSClient)
        return;
    Wirefold2::MainServerClient::NewVersion offered = m_pMSClient->GetNewVerCopy();
    file = std::move(offered.url);
    sha256 = std::move(offered.sha256);
}

bool CDlgMain::IsPlainFileName(const char *file)
{
    const std::string_view name(file ? file : "");
    return platform::IsSafeComponent(name) && name.find("..") == std::string_view::npos &&
           name.find('#') == std::string_view::npos;
}

std::string CDlgMain::CheckedDigest(const std::string &sha256)
{
    if (sha256.size() != 64)
        return std::string();
    for (const char c : sha256) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex)
            return std::string();
    }
    return sha256;
}

void CDlgMain::EndHallPackCheck()
{
    m_bHallPackChecked = true;
    m_bHallPackChecking = false;
}

void CDlgMain::OnNewVersion()
{
    ShowInfo(kNewVersionFound);
    std::string file, sha256;
    GetNewVersion(file, sha256);
    if (m_nPendingServer < 0 && !m_bHallPackChecking) {
        // The hall itself is outdated: its installer is offered; the hall
        // goes on with its version when the player declines.
        ShowInfo(nullptr);
        if (::MessageBox(GetSafeHwnd(), kHallUpgraded, kUpdateCaption, MB_OKCANCEL) == IDOK)
            Download(file.c_str(), sha256);
    } else if (m_nPendingServer < 0) {
        ShowInfo(nullptr);
        Download(file.c_str(), sha256);
    } else {
        CString name;
        ServerData node{};
        if (CopyNode(m_nPendingServer, node)) {
            if (node.wPort == 0) {
                name = FieldText(node.szName);
            } else {
                // A game server: its game's node, when it is the selected
                // item's parent, is what gets installed.
                ServerData game{};
                bool found = false;
                if (Wirefold2::MainServerClient *client = GetTreeClient()) {
                    Wirefold2::ServerDataList *list = client->GetList();
                    list->Lock();
                    const HTREEITEM selected = m_treeGame.GetSelectedItem();
                    const ServerData *parent = selected ? GetItemNode(m_treeGame, m_treeGame.GetParentItem(selected))
                                                        : nullptr;
                    if (parent && parent->GetNameID() == node.GetNameID()) {
                        game = *parent;
                        found = true;
                    }
                    list->Unlock();
                }
                if (found) {
                    m_nPendingServer = game.GetID();
                    name = FieldText(game.szName);
                }
            }
            if (!name.IsEmpty())
                m_mapGameName[node.GetNameID()] = name;
        }
        // The name is put in as it is, never read as a format.
        const CString text = name + kGameUpgraded;
        ShowInfo(nullptr);
        if (::MessageBox(GetSafeHwnd(), text, kUpdateCaption, MB_OKCANCEL) == IDOK)
            Download(file.c_str(), sha256);
    }
    m_nPendingServer = -1;
}

// ---- downloads -------------------------------------------------------------------

void CDlgMain::GetCompleteUrl(CString &out, const char *file, int i)
{
    HallDlServer server;
    if (m_pHallConfig && m_pHallConfig->GetDlServer(i, server))
        out = server.base + (file ? file : "");
    else
        out = file ? file : "";
}

void CDlgMain::Download(const char *file, const std::string &sha256)
{
    if (m_nPendingServer < 0 && m_bHallPackChecking)
        DownloadHallPack(file, sha256);
    else
        DownloadInstaller(file, sha256, InstallerTitle());
}

void CDlgMain::DownloadHallPack(const char *file, const std::string &sha256)
{
    ::DeleteFile(kHallPackDownload);
    ::DeleteFile(kHallPackArchive);
    if (!IsPlainFileName(file)) {
        Debug("CDlgMain::Download() 版本回答的文件名不可用：%s", file ? file : "");
        EndHallPackCheck();
        return;
    }
    const std::string digest = CheckedDigest(sha256);
    if (digest.empty()) {
        Debug("CDlgMain::Download() 版本回答没有 %s 的摘要", file);
        ::MessageBox(GetSafeHwnd(), kNoDigest, kPrompt, MB_OK);
        EndHallPackCheck();
        return;
    }
    const int count = m_pHallConfig ? m_pHallConfig->GetDlServerCount() : 0;
    bool delivered = false, verified = false;
    for (int i = 0; i < count && !verified; ++i) {
        CString url;
        GetCompleteUrl(url, file, i);
        if (!FetchInto(&m_threadSystem, url, kHallPackDownload, kHallPackTitle, this))
            continue;
        delivered = true;
        verified = HasDigest(kHallPackDownload, digest);
        if (!verified) {
            Debug("CDlgMain::Download() %s 的摘要不符，删除", url.GetString());
            ::DeleteFile(kHallPackDownload);
        }
    }
    if (!verified) {
        // The installed pack stays as it is.
        ::MessageBox(GetSafeHwnd(), delivered ? kPackNotVerified : kNoServerHasFile, kPrompt, MB_OK);
        EndHallPackCheck();
        return;
    }
    if (!::MoveFileEx(kHallPackDownload, kHallPackArchive, MOVEFILE_REPLACE_EXISTING)) {
        Debug("CDlgMain::Download() %s 不能改名 (0x%x)", kHallPackDownload, static_cast<unsigned>(::GetLastError()));
        ::DeleteFile(kHallPackDownload);
        ::MessageBox(GetSafeHwnd(), kPackNotVerified, kPrompt, MB_OK);
        EndHallPackCheck();
        return;
    }
    if (UnZipFile(kHallPackArchive)) {
        // The check completes as for a current pack.
        PostMessage(WM_MSCLIENT_NOTIFY, Wirefold2::MSC_VERSION_OK,
                    static_cast<LPARAM>(SiteVersionKey(SUBJECT_HALLPACK)));
        return;
    }
    // The updater puts the hall right; the pack's version was not claimed.
    const std::string hallName = m_pHallConfig ? m_pHallConfig->HALLDLG_NAME : "";
    const std::string commandLine = std::string(kUpdater) + " " + QuoteArgument(hallName);
    if (::WinExec(commandLine.c_str(), SW_SHOWNORMAL) <= 31) {
        Debug("CDlgMain::Download() %s 不能启动", kUpdater);
        ::MessageBox(GetSafeHwnd(), kUpdaterNotStarted, kPrompt, MB_OK);
    }
    EndHallPackCheck();
}

CString CDlgMain::InstallerTitle()
{
    ServerData node{};
    if (m_nPendingServer < 0 || !CopyNode(m_nPendingServer, node))
        return kHallTitle;
    const auto known = m_mapGameName.find(node.GetNameID());
    if (known != m_mapGameName.end())
        return known->second;
    const CString folder = FieldText(node.szFolder);
    return folder.GetLength() <= kShortFolder ? folder : FieldText(node.szName);
}

void CDlgMain::DownloadInstaller(const char *file, const std::string &sha256, const CString &title)
{
    if (!IsPlainFileName(file)) {
        Debug("CDlgMain::Download() 版本回答的文件名不可用：%s", file ? file : "");
        ::MessageBox(GetSafeHwnd(), kNoServerHasFile, kPrompt, MB_OK);
        return;
    }
    const std::string digest = CheckedDigest(sha256);
    if (digest.empty()) {
        Debug("CDlgMain::Download() 版本回答没有 %s 的摘要", file);
        ::MessageBox(GetSafeHwnd(), kNoDigest, kPrompt, MB_OK);
        return;
    }
    // The server choice comes again after a cancelled or failed download and
    // after a file that does not match, until the player cancels it.
    for (;;) {
        CDlgDownList list(file, this);
        if (list.DoModal() != IDOK)
            return;
        ::DeleteFile(kSetupDownload);
        ::DeleteFile(kSetupProgram);
        if (!FetchInto(&m_threadSystem, list.GetUrl(), kSetupDownload, title, this))
            continue;
        if (!HasDigest(kSetupDownload, digest)) {
            Debug("CDlgMain::Download() %s 的摘要不符，删除", list.GetUrl().GetString());
            ::DeleteFile(kSetupDownload);
            ::MessageBox(GetSafeHwnd(), kSetupNotVerified, kPrompt, MB_OK);
            continue;
        }
        ::DeleteFile(kSetupProgram);
        const CString program = CurrentFolder() + "\\" + kSetupProgram;
        const bool ready = ::MoveFileEx(kSetupDownload, kSetupProgram, MOVEFILE_REPLACE_EXISTING) &&
                           MakeExecutable(kSetupProgram);
        const INT_PTR started = ready ? reinterpret_cast<INT_PTR>(::ShellExecute(GetSafeHwnd(), "open", program,
                                                                                 nullptr, nullptr, SW_SHOWNORMAL))
                                      : 0;
        if (started <= 32) {
            Debug("CDlgMain::Download() %s 不能启动 (%d)", kSetupProgram, static_cast<int>(started));
            ::MessageBox(GetSafeHwnd(), kSetupNotStarted, kPrompt, MB_OK);
        }
        return;
    }
}

// ---- the hall pack ---------------------------------------------------------------

bool CDlgMain::UnZipFile(const char *archive)
{
    const CString folder = CurrentFolder();
    const CString base = folder + "\\";
    const CString path = base + (archive ? archive : "");
    ZipReader::HZIPREADER zip = ZipReader::Open(path, nullptr);
    if (!zip) {
        Debug("CDlgMain::UnZipFile() %s 打不开 (0x%x)", path.GetString(),
              static_cast<unsigned>(ZipReader::LastError()));
        return false;
    }
    auto fail = [&](const char *what, long status) {
        Debug("CDlgMain::UnZipFile() %s：%s (0x%x)", path.GetString(), what, static_cast<unsigned>(status));
        ZipReader::Close(zip);
        return false;
    };
    long status = ZipReader::SetBaseDir(zip, base);
    if (status != ZipReader::ZR_OK)
        return fail("目标文件夹不可用", status);
    // Nothing is written from a pack that is refused whole.
    status = ZipReader::CheckArchive(zip);
    if (status != ZipReader::ZR_OK)
        return fail("补丁包被拒绝", status);
    ZipReader::ZipEntry count{};
    status = ZipReader::GetItem(zip, -1, count);
    if (status != ZipReader::ZR_OK)
        return fail("条目数读不出", status);
    // A library anywhere in a name, in any case, refuses the pack.
    for (int i = 0; i < count.index; ++i) {
        ZipReader::ZipEntry entry{};
        status = ZipReader::GetItem(zip, i, entry);
        if (status != ZipReader::ZR_OK)
            return fail("条目读不出", status);
        CString lower(entry.name);
        lower.MakeLower();
        if (lower.Find(".dll") >= 0)
            return fail("补丁包含有库文件", ZipReader::ZR_REFUSED);
    }
    // The version table comes last, once everything else is in place on the
    // disk; without one, the first entry is written once more at the end.
    int last = 0;
    for (int i = 0; i < count.index; ++i) {
        ZipReader::ZipEntry entry{};
        status = ZipReader::GetItem(zip, i, entry);
        if (status == ZipReader::ZR_OK && std::strcmp(entry.name, kHallPackTable) == 0) {
            last = i;
            continue;
        }
        if (status == ZipReader::ZR_OK)
            status = ZipReader::ExtractItem(zip, i, entry.name);
        if (status != ZipReader::ZR_OK)
            return fail(entry.name, status);
    }
    if (count.index > 0) {
        status = ZipReader::SyncBaseDir(zip);
        if (status != ZipReader::ZR_OK)
            return fail("写盘失败", status);
        ZipReader::ZipEntry entry{};
        status = ZipReader::GetItem(zip, last, entry);
        if (status == ZipReader::ZR_OK)
            status = ZipReader::ExtractItem(zip, last, entry.name);
        if (status == ZipReader::ZR_OK)
            status = ZipReader::SyncBaseDir(zip);
        if (status != ZipReader::ZR_OK)
            return fail(entry.name, status);
    }
    ZipReader::Close(zip);
    return true;
}

// ---- the site's message list --------------------------------------------------------

void CDlgMain::DownloadUrlList()
{
    ReleaseUrlListDownload();
    m_pUrlListDownload = new Ostrel3::DownloadFile(m_hWnd, WM_DOWNLOAD_NOTIFY, &m_threadSystem);
    ASSERT(m_pUrlListDownload != NULL);
    ::DeleteFile(kUrlListDownload);
    const CString url = m_pHallConfig ? m_pHallConfig->GetPageUrl(m_pHallConfig->URL_MSG, 0, "") : CString();
    if (m_pUrlListDownload->Run(url, kUrlListDownload) != S_OK) {
        Debug("CDlgMain::DownloadUrlList() Run fail!");
        ReleaseUrlListDownload();
    }
}

void CDlgMain::ReleaseUrlListDownload()
{
    if (!m_pUrlListDownload)
        return;
    m_pUrlListDownload->Exit();
    delete m_pUrlListDownload;
    m_pUrlListDownload = nullptr;
}

LRESULT CDlgMain::OnUrlListDownload(WPARAM code, LPARAM)
{
    if (!m_pUrlListDownload)
        return 0;
    switch (code) {
    case Ostrel3::DownloadFile::stateDone:
        ReleaseUrlListDownload();
        if (FileExists(kUrlListDownload)) {
            ::DeleteFile(kUrlList);
            ::MoveFileEx(kUrlListDownload, kUrlList, MOVEFILE_REPLACE_EXISTING);
            ::DeleteFile(kUrlListDownload);
            Debug("Download ok!");
        }
        break;
    case Ostrel3::DownloadFile::stateFail:
    case Ostrel3::DownloadFile::stateBroken: ReleaseUrlListDownload(); break;
    default: break;
    }
    return 0;
}

// ---- installers and the tree's download --------------------------------------------

LRESULT CDlgMain::OnInstall(WPARAM code, LPARAM)
{
    switch (code) {
    case 1: Exit(nullptr); break;
    case 2:
        if (!platform::ProgramFile(kKellixProgram).empty()) {
            m_bKellixOEMExist = true;
            if (m_pKellixRequest && m_threadSystem.Init() == 0)
                m_pKellixRequest->Init(&m_threadSystem, GetSafeHwnd());
            if (IsLoggedIn())
                PostState(STATE_KELLIX_REGUSER, 0);
        }
        break;
    default:
        // ShowIcon builds the list again with the new games' icons.
        UpdateGameList();
        ShowIcon();
        break;
    }
    return 0;
}

void CDlgMain::OnTreeDownload()
{
    const HTREEITEM selected = m_treeGame.GetSelectedItem();
    if (!selected)
        return;
    ServerData node{};
    bool found = false;
    if (Wirefold2::MainServerClient *client = GetTreeClient()) {
        Wirefold2::ServerDataList *list = client->GetList();
        list->Lock();
        if (const ServerData *n = GetItemNode(m_treeGame, selected)) {
            node = *n;
            found = true;
        }
        list->Unlock();
    }
    if (selected == m_treeGame.GetRootItem()) {
        // The hall's own installer is offered.
        m_nPendingServer = -1;
        SendVersionCheck(SiteVersionKey(SUBJECT_HALL), 0);
        return;
    }
    if (!found)
        return;
    m_nPendingServer = node.GetID();
    SendVersionCheck(GameVersionKey(node), 0);
}
