// CDlgSetupChat: the editor of a game's quick phrases, one phrase a line in
// column 0 of its phrase file. Each change rewrites the whole file at once
// (through a temporary file, so a failed write leaves the old one) and the
// list is read again from it.
//
// The file must be a relative name under the program folder. A phrase holds
// no tab, CR or LF (it would become a cell or a line of its own), is
// well-formed GBK and is no line the table reader skips (blanks only, or
// starting with "#"); it is cut to kMaxPhrase bytes at a character boundary,
// the longest the chat windows send.
#pragma once

#include <string_view>

#include "Ostrel/ZExcelTable.h"
#include "mfc/CString.h"
#include "mfc/Dialog.h"
#include "mfc/ListBox.h"

class CDlgSetupChat : public CDialog {
    DECLARE_DYNAMIC(CDlgSetupChat)

public:
    enum { IDD = 19033 };
    enum { IDC_LIST = 19042, IDC_EDIT = 19043, IDC_ADD = 19044, IDC_DEL = 19045, IDC_QUIT = 19011 };
    static constexpr int kMaxPhrase = 80;

    explicit CDlgSetupChat(const char *file, CWnd *pParent = nullptr);
    ~CDlgSetupChat() override;

    BOOL OnInitDialog() override;
    // True for a text the phrase file reads back as the one phrase of its
    // line (see above).
    static bool IsPhrase(std::string_view text);
    // Reads the file again and lists column 0 of every row in file order.
    void LoadList();

    CString m_strChat;
    CListBox m_list;

protected:
    void DoDataExchange(CDataExchange *pDX) override;
    afx_msg void OnBnClickedBtnAdd();
    afx_msg void OnBnClickedBtnDel();
    afx_msg void OnBnClickedBtnQuit();
    DECLARE_MESSAGE_MAP()

private:
    // Writes every phrase but the one at `skip` (-1: none), then `extra`
    // when not null. False when the file cannot be written.
    bool Write(int skip, const CString *extra);

    ZExcelTable *m_pTable = nullptr;
    CString m_strFile;
    bool m_bSafeFile = false;
};
