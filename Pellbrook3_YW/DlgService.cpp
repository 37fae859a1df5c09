/*
 * Lets the player pick one of two fixed requests or type a text, and hands the result to the main
 * window. The radio buttons decide whether the text box is enabled and which text Send takes. Send
 * checks a typed text, leaves the request with the main window, posts it a message and ends the
 * dialog; a refused text shows a message box and keeps the dialog open.
 */
#include "DlgService.h"

#include "DlgMain.h"
#include "HallConfig.h"
#include "Ostrel/Debug.h"

IMPLEMENT_DYNAMIC(CDlgService, CDlgBase)

BEGIN_MESSAGE_MAP(CDlgService, CDlgBase)
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_MESSAGE(WM_BTN_NOTIFY, OnBtnNotify)
    ON_BN_CLICKED(IDC_RADIO_NOPLAY, OnRadioFixed)
    ON_BN_CLICKED(IDC_RADIO_DISMISS, OnRadioFixed)
    ON_BN_CLICKED(IDC_RADIO_OTHER, OnRadioOther)
END_MESSAGE_MAP()

namespace {

constexpr int kRadioX = 50, kRadioY = 50, kRadioStep = 25, kRadioW = 13, kRadioH = 12;
// Holds edges, not a size: the text box is 200 wide and 50 high. OnInitDialog uses it both to
// place the control and to keep the engine from painting there.
constexpr RECT kTextRect{50, 125, 250, 175};
constexpr WORD kNoticeColor = 0x8000;
constexpr WORD kLabelColor = 0x0001;

const char kNoPlay[] = "我不能玩游戏了";
const char kDismiss[] = "请求解散游戏";
const char kTooShort[] = "请不要发送无效信息!";
const char kTooLong[] = "问题长度不能超过100字!";
const char kNoChoice[] = "请选择你要提交的问题!";

}  // namespace

CDlgService::CDlgService(const char *, const char *title, int width, int height, CDlgMain *parent)
    : CDlgBase(IDD, parent), m_pMain(parent), m_strTitle(title), m_nWidth(width), m_nHeight(height)
{
    SetDlgBack(HallConfig::CurrentSkinPath("Hall%d\\service\\service.txt"), WM_BTN_NOTIFY);
}

CDlgService::~CDlgService() = default;

BOOL CDlgService::OnInitDialog()
{
    CDlgBase::OnInitDialog();
    if (GetGraph())
        GetGraph()->SetCutMode(false);
    ShowTitle(m_strTitle);
    SetExiting(false);
    PlaceCentred(m_nWidth, m_nHeight);

    const int radios[] = {IDC_RADIO_NOPLAY, IDC_RADIO_DISMISS, IDC_RADIO_OTHER};
    // The three buttons stand at y 50, 75 and 100, level with the labels that Draw prints beside
    // them.
    for (int k = 0; k < 3; ++k)
        if (CWnd *radio = GetDlgItem(radios[k]))
            radio->MoveWindow(kRadioX, kRadioY + kRadioStep * k, kRadioW, kRadioH);
    if (CWnd *text = GetDlgItem(IDC_TEXT)) {
        text->MoveWindow(kTextRect.left, kTextRect.top, kTextRect.right - kTextRect.left,
                         kTextRect.bottom - kTextRect.top);
        text->EnableWindow(TRUE);
    }
    // Setting the check from code sends no click, so OnRadioOther does not run; the text box was
    // enabled above to match this choice.
    CheckRadioButton(IDC_RADIO_NOPLAY, IDC_RADIO_OTHER, IDC_RADIO_OTHER);
    GetDlgBack()->Init(GetGraph(), GetzWnd(), m_hWnd, m_nWidth, m_nHeight);

    LoadSkinButtons({{&m_btnSend, "hall%d\\service\\btn_send.orq", 75, 180, BTN_SEND},
                     {&m_btnCancel, "hall%d\\service\\btn_cancel.orq", 150, 180, BTN_CANCEL}},
                    "CDlgService::OnInitDialog()");

    // The engine paints everywhere but over the native controls.
    PaintWholeClient();
    // The same rectangles as in the placement above, now as edges: the third button covers 50, 100
    // to 63, 112. The two loops must be changed together.
    for (int k = 0; k < 3; ++k)
        GetArea().Sub(kRadioX, kRadioY + kRadioStep * k, kRadioX + kRadioW, kRadioY + kRadioStep * k + kRadioH);
    GetArea().Sub(kTextRect.left, kTextRect.top, kTextRect.right, kTextRect.bottom);
    SetRGN(m_nWidth, m_nHeight);
    // This class has no OnTimer of its own, so the ticks go to the inherited one.
    SetTimer(1, 100, nullptr);
    return TRUE;
}

// Shared by both fixed requests. The box is only disabled, so a text already typed is there again
// when the player returns to the free choice.
void CDlgService::OnRadioFixed()
{
    if (CWnd *text = GetDlgItem(IDC_TEXT))
        text->EnableWindow(FALSE);
}

void CDlgService::OnRadioOther()
{
    if (CWnd *text = GetDlgItem(IDC_TEXT))
        text->EnableWindow(TRUE);
}

void CDlgService::Send()
{
    CString request;
    if (IsDlgButtonChecked(IDC_RADIO_NOPLAY) == BST_CHECKED) {
        request = kNoPlay;
    } else if (IsDlgButtonChecked(IDC_RADIO_DISMISS) == BST_CHECKED) {
        request = kDismiss;
    } else if (IsDlgButtonChecked(IDC_RADIO_OTHER) == BST_CHECKED) {
        // The text is taken untrimmed, so blanks count too. One Chinese character (2 bytes) passes
        // while a single Latin letter is refused; 99 Chinese characters (198 bytes) pass and 100
        // do not.
        GetDlgItemText(IDC_TEXT, request);
        // Lengths count bytes: 100 Chinese characters are 200.
        if (request.GetLength() < 2) {
            ::MessageBox(m_hWnd, kTooShort, nullptr, MB_OK);
            return;
        }
        if (request.GetLength() >= MAX_TEXT) {
            ::MessageBox(m_hWnd, kTooLong, nullptr, MB_OK);
            return;
        }
    } else {
        ::MessageBox(m_hWnd, kNoChoice, nullptr, MB_OK);
        return;
    }
    if (m_pMain) {
        // The text is handed over before the message is posted, because the message has no
        // parameters and `request` is gone by the time it is handled. Without a main window the
        // request goes nowhere, yet the dialog still ends with IDOK.
        m_pMain->SetSendTaskText(request);
        if (m_pMain->GetSafeHwnd())
            ::PostMessage(m_pMain->GetSafeHwnd(), WM_SENDTASK, 0, 0);
    }
    SetExiting(true);
    EndDialog(IDOK);
}

// The two buttons loaded here post only BTN_SEND and BTN_CANCEL. Closing is posted, so it happens
// after this handler has returned.
LRESULT CDlgService::OnBtnNotify(WPARAM wParam, LPARAM)
{
    switch (wParam) {
    case BTN_SEND: Send(); break;
    case DlgBack::BTN_CLOSE:
    case BTN_CANCEL:
    case BTN_QUIT: PostMessage(WM_CLOSE); break;
    case BTN_FINISH: FinishWithData(); break;
    default: break;
    }
    return 0;
}

void CDlgService::Draw(RECT *rect)
{
    if (!DrawDlgBack())
        return;
    ZGraph *graph = GetGraph();
    ZPrint(graph, 12, 35, 30, kNoticeColor, "此项服务暂时未开通!请联系客服!");
    // The label is the very constant that Send submits, so what the player reads and what is sent
    // stay the same.
    ZPrint(graph, 12, 65, 50, kLabelColor, kNoPlay);
    ZPrint(graph, 12, 65, 75, kLabelColor, kDismiss);
    ZPrint(graph, 12, 65, 100, kLabelColor, "其它问题(请填于下框,100字以内)");
    CDlgBase::Draw(rect);
}

void CDlgService::OnDestroy()
{
    KillTimer(1);
    m_btnSend.Release();
    m_btnCancel.Release();
    CDlgBase::OnDestroy();
}
