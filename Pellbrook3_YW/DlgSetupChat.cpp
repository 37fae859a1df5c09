/*
 * Edits a phrase file through a list box, keeping the file as the only lasting copy. Adding and
 * deleting both go through Write, which builds the new file from the loaded table, and then
 * LoadList, which reads it back. A list line is used directly as a table row number, so the two
 * must stay in the same order.
 */
#include "DlgSetupChat.h"

#include <string>

#include "GameModuleFile.h"
#include "LoginFiles.h"
#include "Ostrel/Debug.h"
#include "mfc/DataExchange.h"
#include "platform/Dbcs.h"

IMPLEMENT_DYNAMIC(CDlgSetupChat, CDialog)

bool CDlgSetupChat::IsPhrase(std::string_view text)
{
    if (text.find_first_of("\t\r\n") != std::string_view::npos || !platform::IsWellFormedGbk(text))
        return false;
    // This also refuses an empty text, which front() below could not take.
    if (text.find_first_not_of(' ') == std::string_view::npos)
        return false;
    return text.front() != '#';
}

BEGIN_MESSAGE_MAP(CDlgSetupChat, CDialog)
    ON_BN_CLICKED(IDC_ADD, OnBnClickedBtnAdd)
    ON_BN_CLICKED(IDC_DEL, OnBnClickedBtnDel)
    ON_BN_CLICKED(IDC_QUIT, OnBnClickedBtnQuit)
END_MESSAGE_MAP()

CDlgSetupChat::CDlgSetupChat(const char *file, CWnd *pParent) : CDialog(IDD, pParent), m_strFile(file ? file : "")
{
    m_bSafeFile = GameModuleFile::IsSafeRelativePath(m_strFile.View());
}

CDlgSetupChat::~CDlgSetupChat() { delete m_pTable; }

void CDlgSetupChat::DoDataExchange(CDataExchange *pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_list);
    DDX_Text(pDX, IDC_EDIT, m_strChat);
}

BOOL CDlgSetupChat::OnInitDialog()
{
    CDialog::OnInitDialog();
    LoadList();
    return TRUE;
}

void CDlgSetupChat::LoadList()
{
    // A new table for each reading, so no old rows remain. An unsuitable file name leaves it
    // empty, and the list with it.
    delete m_pTable;
    m_pTable = new ZExcelTable;
    if (m_bSafeFile)
        m_pTable->Open(m_strFile.GetString());
    else
        Debug("CDlgSetupChat::LoadList() %s is no file under the program folder", m_strFile.GetString());
    if (!m_list.GetSafeHwnd())
        return;
    m_list.ResetContent();
    // Each row is added, even an empty one, and the list box must not sort: OnBnClickedBtnDel
    // takes the line number as the row to drop.
    for (int row = 0; row < m_pTable->GetRowNums(); ++row)
        m_list.AddString(m_pTable->GetData(0, row));
}

// With rows A, B, C and `skip` 1 the file becomes A and C, each ended by CR LF. Only column 0 is
// written back, so further columns do not survive a change.
bool CDlgSetupChat::Write(int skip, const CString *extra)
{
    if (!m_bSafeFile)
        return false;
    std::string bytes;
    for (int row = 0; m_pTable && row < m_pTable->GetRowNums(); ++row) {
        if (row == skip)
            continue;
        bytes += m_pTable->GetData(0, row);
        bytes += "\r\n";
    }
    if (extra) {
        bytes += extra->View();
        bytes += "\r\n";
    }
    return LoginFiles::WriteWholeFile(m_strFile, bytes);
}

void CDlgSetupChat::OnBnClickedBtnAdd()
{
    UpdateData(TRUE);
    if (m_strChat.IsEmpty())
        return;
    const std::string_view typed = m_strChat.View();
    if (!IsPhrase(typed)) {
        Debug("CDlgSetupChat::OnBnClickedBtnAdd() refused phrase");
        return;
    }
    // With 79 Latin letters followed by one Chinese character (81 bytes), the cut falls at 79, not
    // in the middle of the character.
    const CString phrase(std::string(typed.substr(0, platform::CutBytes(typed, kMaxPhrase))).c_str());
    if (!Write(-1, &phrase)) {
        ZRet(E_FAIL, "CDlgSetupChat::OnBnClickedBtnAdd() open %s fail!", m_strFile.GetString());
        return;
    }
    LoadList();
}

void CDlgSetupChat::OnBnClickedBtnDel()
{
    const int line = m_list.GetSafeHwnd() ? m_list.GetCurSel() : LB_ERR;
    // Without a selection the line is -1, which Write would take as "drop nothing".
    if (line < 0)
        return;
    if (!Write(line, nullptr)) {
        ZRet(E_FAIL, "CDlgSetupChat::OnBnClickedBtnDel() open %s fail!", m_strFile.GetString());
        return;
    }
    // Reached only after a successful write; on a failure the list and the table keep their old
    // rows.
    LoadList();
}

void CDlgSetupChat::OnBnClickedBtnQuit() { EndDialog(IDOK); }
