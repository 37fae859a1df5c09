/*
 * Passes one letter through a text box: the constructor puts it in m_strKey and OK takes it back
 * into m_cKey. Cancelling leaves m_cKey as it was.
 */
#include "DlgSetBossKey.h"

#include "mfc/DataExchange.h"

IMPLEMENT_DYNAMIC(CDlgSetBossKey, CDialog)

BEGIN_MESSAGE_MAP(CDlgSetBossKey, CDialog)
    ON_BN_CLICKED(IDOK, OnBnClickedOk)
END_MESSAGE_MAP()

CDlgSetBossKey::CDlgSetBossKey(char letter, CWnd *parent) : CDialog(IDD, parent), m_cKey(letter)
{
    if (letter)
        m_strKey = CString(letter);
}

CDlgSetBossKey::~CDlgSetBossKey() = default;

void CDlgSetBossKey::DoDataExchange(CDataExchange *pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_KEY, m_strKey);
    // Writing the box also limits what can be typed into it.
    DDV_MaxChars(pDX, m_strKey, 1);
}

void CDlgSetBossKey::OnBnClickedOk()
{
    // A text that fails the one-character check keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    m_cKey = m_strKey.IsEmpty() ? 0 : m_strKey[0];
    EndDialog(IDOK);
}
