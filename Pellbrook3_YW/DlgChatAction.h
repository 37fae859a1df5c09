// CDlgChatAction: the modal chooser of chat actions. Each action of
// "Chat\Action.txt" takes three lines of its list: its name with the
// template without a target, then the template for oneself and the one for
// somebody else. The caller reads the chosen command and the chosen line;
// the line's position within its three (line mod 3) is the template kind.
#pragma once

#include <vector>

#include "Ostrel/ZExcelTable.h"
#include "ZListCtrl.h"
#include "mfc/CString.h"
#include "mfc/Dialog.h"

class CDlgChatAction : public CDialog {
    DECLARE_DYNAMIC(CDlgChatAction)

public:
    enum { IDD = 19039 };
    enum { IDC_LIST = 19056 };

    explicit CDlgChatAction(CWnd *pParent = nullptr);
    ~CDlgChatAction() override;

    // The command (column 0, with its "//") of the chosen action; empty
    // when nothing was chosen.
    CString GetActionWord() const;
    // The chosen list line, -1 when none.
    int GetSelectLine() const { return m_nSelectLine; }
    // Actions listed (rows of the table that are whole actions).
    int GetActionCount() const { return static_cast<int>(m_rows.size()); }

    BOOL OnInitDialog() override;

    CZListCtrl1 m_list;
    CString m_strAction;

protected:
    void DoDataExchange(CDataExchange *pDX) override;
    void OnOK() override;
    afx_msg void OnDblclkList(NMHDR *pNMHDR, LRESULT *pResult);
    DECLARE_MESSAGE_MAP()

private:
    ZExcelTable m_table;
    std::vector<int> m_rows;  // table row of each listed action
    int m_nSelectLine = -1;
};
