#include "DlgChatAction.h"

#include <cstdio>
#include <string_view>

#include "Ostrel/Debug.h"
#include "mfc/DataExchange.h"

IMPLEMENT_DYNAMIC(CDlgChatAction, CDialog)

BEGIN_MESSAGE_MAP(CDlgChatAction, CDialog)
    ON_NOTIFY(NM_DBLCLK, IDC_LIST, OnDblclkList)
END_MESSAGE_MAP()

CDlgChatAction::CDlgChatAction(CWnd *pParent) : CDialog(IDD, pParent)
{
    // A missing table lists nothing (the table reader logs it).
    m_table.Open("Chat\\Action.txt");
    // Only whole actions are listed, as only they expand in a line.
    for (int row = 0; row < m_table.GetRowNums(); ++row) {
        const std::string_view command = m_table.GetData(0, row);
        // Columns 0 to 4 are read later (command, name and three templates), hence at least five.
        if (m_table.GetColNums(row) >= 5 && command.substr(0, 2) == "//")
            m_rows.push_back(row);
    }
}

CDlgChatAction::~CDlgChatAction() = default;

void CDlgChatAction::DoDataExchange(CDataExchange *pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_list);
}

BOOL CDlgChatAction::OnInitDialog()
{
    CDialog::OnInitDialog();
    RECT client{0, 0, 0, 0};
    m_list.GetClientRect(&client);
    char layout[64];
    // The first two columns take 70 + 20 = 90 pixels and the last gets the rest: 310 of 400.
    std::snprintf(layout, sizeof layout, "命令 ,70; ,20; 内容,%d;", static_cast<int>(client.right - client.left - 90));
    m_list.InsertColumns(CString(layout));
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    for (const int row : m_rows) {
        m_list.AddItem({CString(m_table.GetData(1, row)), CString(), CString(m_table.GetData(2, row))});
        m_list.AddItem({CString(), CString(), CString(m_table.GetData(3, row))});
        m_list.AddItem({CString(), CString(), CString(m_table.GetData(4, row))});
    }
    return TRUE;
}

CString CDlgChatAction::GetActionWord() const
{
    if (m_nSelectLine < 0 || m_nSelectLine / 3 >= static_cast<int>(m_rows.size()))
        return CString();
    return CString(m_table.GetData(0, m_rows[static_cast<std::size_t>(m_nSelectLine / 3)]));
}

void CDlgChatAction::OnOK()
{
    const int line = m_list.GetSafeHwnd() ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1;
    if (line < 0)
        return;  // stays open until an action is chosen
    // Stored first, because GetActionWord works from it.
    m_nSelectLine = line;
    m_strAction = GetActionWord();
    CDialog::OnOK();
}

void CDlgChatAction::OnDblclkList(NMHDR *, LRESULT *pResult)
{
    *pResult = 0;
    OnOK();
}
