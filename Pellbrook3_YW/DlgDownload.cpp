#include "DlgDownload.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "DlgInfo.h"
#include "DlgMain.h"
#include "NtMessage.h"
#include "Ostrel/Debug.h"
#include "Ostrel/DownloadFile.h"
#include "mfc/Afx.h"
#include "mfc/DataExchange.h"
#include "platform/ModuleExports.h"
#include "win32/Icon.h"
#include "win32/Controls.h"

namespace {

constexpr char kResList[] = "ResList.ini";
constexpr char kSection[] = "DlServer";
constexpr char kColumnTitle[] = "请选择下载服务器";
constexpr char kChooseFirst[] = "请先选择一个下载服务器";
constexpr char kServerFailed[] = "当前服务器无法下载,按确定进行下一服务器的尝试";
constexpr char kPrompt[] = "提示";
constexpr int kNoticeSeconds = 5;

// Copies `text` into `out` (`size` bytes with the zero) when it fits whole.
bool CopyWhole(const char *text, char *out, std::size_t size)
{
    const std::size_t n = text ? std::strlen(text) : 0;
    if (n >= size)
        return false;
    if (n)
        std::memcpy(out, text, n);
    out[n] = '\0';
    return true;
}

}  // namespace

// ---- CDlgDownList ----------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgDownList, CDialog)

BEGIN_MESSAGE_MAP(CDlgDownList, CDialog)
    ON_BN_CLICKED(IDOK, OnBnClickedOk)
END_MESSAGE_MAP()

CDlgDownList::CDlgDownList(const char *suffix, CWnd *parent) : CDialog(IDD, parent), m_strSuffix(suffix ? suffix : "")
{
}

CDlgDownList::~CDlgDownList() = default;

void CDlgDownList::DoDataExchange(CDataExchange *pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SERVER_LIST, m_list);
}

BOOL CDlgDownList::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.ModifyStyle(LVS_TYPEMASK, LVS_LIST);
    m_list.InsertColumn(0, kColumnTitle, LVCFMT_LEFT, COLUMN_WIDTH);
    m_list.InsertColumn(1, "", LVCFMT_LEFT, COLUMN_WIDTH);
    const int count = m_ini.GetInt(kSection, "Count", kResList);
    for (int i = 0; i < count; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "item%d", i);
        char value[IniHelper::MAX_VALUE] = {};
        const DWORD n = m_ini.GetString(kSection, key, kResList, value);
        // "name base-url": the name up to the first space (an ASCII space
        // is never a trail byte); without a space the whole value is the base.
        const std::string_view text(value, n);
        const std::size_t space = text.find(' ');
        const CString name = space == std::string_view::npos ? CString() : CString(value, static_cast<int>(space));
        CString url = space == std::string_view::npos ? CString(value, static_cast<int>(n))
                                                      : CString(value + space + 1, static_cast<int>(n - space - 1));
        url += m_strSuffix;
        const int item = m_list.InsertItem(m_list.GetItemCount(), name);
        m_list.SetItemText(item, 1, url);
    }
    m_list.SetSelectionMark(0);
    return TRUE;
}

void CDlgDownList::OnBnClickedOk()
{
    const int mark = m_list.GetSelectionMark();
    if (mark < 0 || mark >= m_list.GetItemCount()) {
        ::MessageBox(m_hWnd, kChooseFirst, nullptr, MB_OK);
        m_list.SetSelectionMark(0);
        return;
    }
    m_strUrl = m_list.GetItemText(mark, 1);
    EndDialog(IDOK);
}

// ---- CDlgDownload ----------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgDownload, CDialog)

BEGIN_MESSAGE_MAP(CDlgDownload, CDialog)
    ON_BN_CLICKED(IDC_CANCEL_DOWNLOAD, OnBnClickedCancel)
    ON_MESSAGE(WM_DOWNLOAD_NOTIFY, OnDownloadMsg)
END_MESSAGE_MAP()

CDlgDownload::CDlgDownload(ZThreadSystem *threads, const char *url, const char *localFile, CString packageName,
                           CWnd *parent)
    : CDialog(IDD, parent),
      m_pThreads(threads),
      m_pDlgMain(DYNAMIC_DOWNCAST(CDlgMain, parent)),
      m_strPackage(packageName)
{
    // A cut address or path would fetch or write something else: refuse.
    if (!CopyWhole(url, m_szUrl, sizeof m_szUrl) || !CopyWhole(localFile, m_szLocalFile, sizeof m_szLocalFile)) {
        m_bRefused = true;
        m_szUrl[0] = '\0';
        m_szLocalFile[0] = '\0';
    }
}

CDlgDownload::~CDlgDownload()
{
    if (m_pDownloadFile) {
        // A dialog closed some other way than the cancel button still stops
        // the transfer, so the deletion does not wait for it to end.
        m_pDownloadFile->Exit();
        delete m_pDownloadFile;
    }
}

void CDlgDownload::DoDataExchange(CDataExchange *pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROGRESS, m_progress);
    DDX_Control(pDX, IDC_CANCEL_DOWNLOAD, m_btnCancel);
}

BOOL CDlgDownload::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (HICON icon = ::LoadIcon(HallThisModule(), MAKEINTRESOURCE(CDlgMain::IDI_MAIN)))
        SendDlgItemMessage(IDC_PICTURE, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    m_progress.SetRange(0, 100);
    m_progress.SetPos(0);
    SetDlgItemText(IDC_PACKAGE, m_strPackage);
    if (m_bRefused) {
        Debug("CDlgDownload::OnInitDialog() address or file too long, refused");
        EndDialog(IDCANCEL);
        return FALSE;
    }
    m_pDownloadFile = new Ostrel3::DownloadFile(m_hWnd, WM_DOWNLOAD_NOTIFY, m_pThreads);
    ASSERT(m_pDownloadFile != NULL);
    m_dwShownBlock = 0;
    if (m_pDownloadFile->Run(m_szUrl, m_szLocalFile) != S_OK) {
        Debug("CDlgDownload::OnInitDialog() Run fail!");
        EndDialog(IDCANCEL);
    }
    return FALSE;
}

void CDlgDownload::OnBnClickedCancel()
{
    if (m_pDownloadFile)
        m_pDownloadFile->Exit();
    EndDialog(IDCANCEL);
}

LRESULT CDlgDownload::OnDownloadMsg(WPARAM code, LPARAM value)
{
    switch (code) {
    case Ostrel3::DownloadFile::stateStart:
        if (m_pDlgMain)
            m_pDlgMain->GetDlgInfo()->Show(m_pDlgMain->GetSafeHwnd(), nullptr);
        break;
    // A link broken part way is this server failing too.
    case Ostrel3::DownloadFile::stateFail:
    case Ostrel3::DownloadFile::stateBroken: OnFailed(); break;
    case Ostrel3::DownloadFile::stateProgress: OnProgress(value); break;
    case Ostrel3::DownloadFile::stateDone: EndDialog(IDOK); break;
    default: break;
    }
    return 0;
}

void CDlgDownload::OnFailed()
{
    NtMessage(kServerFailed, kPrompt, kNoticeSeconds, NTMESSAGE_NOTICE, 1);
    EndDialog(IDCANCEL);
}

void CDlgDownload::OnProgress(LPARAM percent)
{
    if (!m_pDownloadFile)
        return;
    // Reading the size also lets the downloader post its next notice.
    const DWORD received = m_pDownloadFile->GetRecvSize();
    if (percent > 100)
        return;
    m_progress.SetPos(static_cast<int>(percent));
    // Notices come at most one at a time, so several blocks may have
    // passed since the last one: the text follows every block crossed.
    const DWORD block = received / STATUS_BLOCK;
    if (block == m_dwShownBlock)
        return;
    m_dwShownBlock = block;
    CString status;
    status.Format("已下载：%dK  （总大小%dK）", static_cast<int>(received >> 10),
                  static_cast<int>(m_pDownloadFile->GetTotalSize() >> 10));
    SetDlgItemText(IDC_STATUS, status);
}
