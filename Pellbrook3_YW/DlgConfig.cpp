/*
 * Carries the table conditions from the caller into the controls and back. SetData must run before
 * the dialog opens, because OnInitDialog's exchange copies the members to the controls. While the
 * dialog is open, each click on a condition's box only enables or greys its field. The members
 * change again when OnOK runs the exchange the other way, so cancelling leaves the conditions as
 * SetData set them.
 */
#include "DlgConfig.h"

#include <climits>
#include <string>

#include "mfc/DataExchange.h"
#include "platform/Dbcs.h"

IMPLEMENT_DYNAMIC(CDlgConfig, CDialog)

BEGIN_MESSAGE_MAP(CDlgConfig, CDialog)
    ON_BN_CLICKED(IDC_OK, OnClickedOk)
    ON_BN_CLICKED(IDC_CANCEL, OnClickedCancel)
    ON_BN_CLICKED(IDC_ESCAPE_ON, OnClickedEscape)
    ON_BN_CLICKED(IDC_DROP_ON, OnClickedDrop)
    ON_BN_CLICKED(IDC_SCORE_ON, OnClickedScore)
    ON_BN_CLICKED(IDC_DIFF_ON, OnClickedDiff)
    ON_BN_CLICKED(IDC_IP_ON, OnClickedIP)
END_MESSAGE_MAP()

namespace {

constexpr char kThree[] = "三";
constexpr char kFour[] = "四";
constexpr int kIPThree = 3, kIPFour = 4;

}  // namespace

CDlgConfig::CDlgConfig(CWnd *pParent) : CDialog(IDD, pParent) {}

CDlgConfig::~CDlgConfig() = default;

// Three boxes follow from their limits: a dropLimit of 30 checks its box, 0 clears it. The minimum
// score has its own flag, so a minimum of 0 can still be a condition. A null password becomes an
// empty one.
void CDlgConfig::SetData(int dropLimit, BOOL scoreOn, int minScore, int scoreDiff, int, int ipLength,
                         const char *password, BOOL, char bossKey, int escapeLimit)
{
    m_nDropLimit = dropLimit;
    m_bDropOn = dropLimit != 0;
    m_bScoreOn = scoreOn ? TRUE : FALSE;
    m_nMinScore = minScore;
    m_nScoreDiff = scoreDiff;
    m_bDiffOn = scoreDiff != 0;
    m_nIPLength = ipLength;
    m_bIPOn = ipLength >= 1;
    m_strPassword = password ? password : "";
    m_strBossKey = bossKey ? CString(bossKey) : CString();
    m_nEscapeLimit = escapeLimit;
    m_bEscapeOn = escapeLimit != 0;
}

void CDlgConfig::DoDataExchange(CDataExchange *pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_IP_LEN, m_cmbIPLength);
    DDX_Check(pDX, IDC_ESCAPE_ON, m_bEscapeOn);
    DDX_Text(pDX, IDC_ESCAPE, m_nEscapeLimit);
    // Each range check directly follows the exchange of its own edit, since a failed check puts
    // the focus on the edit exchanged last.
    DDV_MinMaxInt(pDX, m_nEscapeLimit, 0, MAX_RATE);
    DDX_Check(pDX, IDC_DROP_ON, m_bDropOn);
    DDX_Text(pDX, IDC_DROP, m_nDropLimit);
    DDV_MinMaxInt(pDX, m_nDropLimit, 0, MAX_RATE);
    DDX_Check(pDX, IDC_SCORE_ON, m_bScoreOn);
    // A score is a LONG of the record: any value of it.
    DDX_Text(pDX, IDC_SCORE, m_nMinScore);
    DDX_Check(pDX, IDC_DIFF_ON, m_bDiffOn);
    DDX_Text(pDX, IDC_DIFF, m_nScoreDiff);
    DDV_MinMaxInt(pDX, m_nScoreDiff, 0, INT_MAX);
    DDX_Check(pDX, IDC_IP_ON, m_bIPOn);
    DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
    DDX_Text(pDX, IDC_BOSSKEY, m_strBossKey);
    DDX_Check(pDX, IDC_NO_PRIVATE_IN_GAME, m_bNoPrivateInGame);
    DDX_Check(pDX, IDC_NO_BLACK_PRIVATE, m_bNoBlackPrivate);
}

BOOL CDlgConfig::OnInitDialog()
{
    // Set before the base call, which runs the exchange that shows these values in the boxes.
    m_bNoPrivateInGame = TRUE;
    m_bNoBlackPrivate = TRUE;
    CDialog::OnInitDialog();
    ::SendMessage(::GetDlgItem(m_hWnd, IDC_BOSSKEY), EM_LIMITTEXT, 1, 0);
    ::SendMessage(::GetDlgItem(m_hWnd, IDC_PASSWORD), EM_LIMITTEXT, MAX_PASSWORD, 0);
    // The order matters: index 0 stands for length 3 and index 1 for 4, both here and in OnOK.
    m_cmbIPLength.AddString(kThree);
    m_cmbIPLength.AddString(kFour);
    // With the rule on and another length, such as 2, nothing is selected, and OnOK then stores 4
    // unless the player picks the first item.
    if (m_bIPOn) {
        if (m_nIPLength == kIPThree)
            m_cmbIPLength.SetCurSel(0);
        else if (m_nIPLength == kIPFour)
            m_cmbIPLength.SetCurSel(1);
    }
    EnableWith(IDC_ESCAPE_ON, IDC_ESCAPE);
    EnableWith(IDC_DROP_ON, IDC_DROP);
    EnableWith(IDC_SCORE_ON, IDC_SCORE);
    EnableWith(IDC_DIFF_ON, IDC_DIFF);
    EnableWith(IDC_IP_ON, IDC_IP_LEN);
    return TRUE;
}

void CDlgConfig::EnableWith(int checkId, int id)
{
    // Reads the box itself, not its member, which is out of date between exchanges.
    const bool on = IsDlgButtonChecked(checkId) == BST_CHECKED;
    if (HWND control = ::GetDlgItem(m_hWnd, id))
        ::EnableWindow(control, on ? TRUE : FALSE);
}

void CDlgConfig::OnOK()
{
    // A number that does not read or lies outside its range keeps the
    // dialog open (the exchange told the player and focused the edit).
    if (!UpdateData(TRUE))
        return;
    // With the rule off the length keeps its earlier value, so callers must look at m_bIPOn first.
    // Likewise, unchecking a limit's box does not zero its number.
    if (m_bIPOn)
        m_nIPLength = m_cmbIPLength.GetCurSel() == 0 ? kIPThree : kIPFour;
    const std::string_view typed = m_strPassword.View();
    // The limit is in bytes: nine two-byte characters make 18, one too many, and the cut keeps
    // eight of them, 16 bytes. `typed` looks into m_strPassword, so it must not be used after the
    // assignment.
    if (typed.size() > MAX_PASSWORD)
        m_strPassword = CString(typed.substr(0, platform::CutBytes(typed, MAX_PASSWORD)));
    EndDialog(IDOK);
}

// The buttons have ids of their own, not IDOK and IDCANCEL, so they are passed on to the handlers
// that Enter and Escape reach.
void CDlgConfig::OnClickedOk() { OnOK(); }
void CDlgConfig::OnClickedCancel() { OnCancel(); }
void CDlgConfig::OnClickedEscape() { EnableWith(IDC_ESCAPE_ON, IDC_ESCAPE); }
void CDlgConfig::OnClickedDrop() { EnableWith(IDC_DROP_ON, IDC_DROP); }
void CDlgConfig::OnClickedScore() { EnableWith(IDC_SCORE_ON, IDC_SCORE); }
void CDlgConfig::OnClickedDiff() { EnableWith(IDC_DIFF_ON, IDC_DIFF); }
void CDlgConfig::OnClickedIP() { EnableWith(IDC_IP_ON, IDC_IP_LEN); }
