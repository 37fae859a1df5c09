/*
 * Asks its question with four skinned buttons in one row. OnInitDialog sets up the background
 * first, then the buttons, and last the window region and the timer. Clicks come back as
 * WM_BTN_NOTIFY to OnBtnNotify, which records a choice in one flag and ends the dialog, or posts a
 * close. OnDestroy stops the timer and releases the buttons before the base class tears down.
 */
#include "DlgClose.h"

#include "HallConfig.h"
#include "Ostrel/Debug.h"
#include "win32/Icon.h"

IMPLEMENT_DYNAMIC(CDlgClose, CDlgBase)

BEGIN_MESSAGE_MAP(CDlgClose, CDlgBase)
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_BTN_NOTIFY, OnBtnNotify)
END_MESSAGE_MAP()

namespace {

// The buttons sit in one row, 3 pixels apart, from the left edge.
constexpr int kButtonsY = 65;
constexpr int kButtonGap = 3;

}  // namespace

// The skin path and notify message are handed over here, while no window exists yet; the
// background is initialised in OnInitDialog, once there is a handle.
CDlgClose::CDlgClose(const char *, const char *title, int width, int height, CWnd *parent)
    : CDlgBase(IDD, parent),
      m_bCloseHall(false),
      m_bCloseRoom(false),
      m_bRelogin(false),
      m_strTitle(title),
      m_nWidth(width),
      m_nHeight(height),
      m_bCentring(false)
{
    SetDlgBack(HallConfig::CurrentSkinPath("Hall%d\\close\\close.txt"), WM_BTN_NOTIFY);
}

CDlgClose::~CDlgClose() = default;

void CDlgClose::Centre()
{
    // Placing the window sends WM_SIZE again: that one leaves it be.
    if (m_bCentring || !m_hWnd)
        return;
    m_bCentring = true;
    PlaceCentred(m_nWidth, m_nHeight);
    m_bCentring = false;
}

BOOL CDlgClose::OnInitDialog()
{
    CDlgBase::OnInitDialog();
    if (GetGraph())
        GetGraph()->SetCutMode(false);
    ShowTitle(m_strTitle);
    SetExiting(false);
    Centre();
    GetDlgBack()->Init(GetGraph(), GetzWnd(), m_hWnd, m_nWidth, m_nHeight);

    const char *const pictures[] = {"hall%d\\close\\btn_closehall.orq", "hall%d\\close\\btn_closeroom.orq",
                                    "hall%d\\close\\btn_relogin.orq", "hall%d\\close\\btn_cancel.orq"};
    // Pictures, ids and m_btn are matched by index, so a change of order must be made in all of
    // them.
    const UINT ids[] = {BTN_CLOSEHALL, BTN_CLOSEROOM, BTN_RELOGIN, BTN_CANCEL};
    int x = kButtonGap;
    for (int i = 0; i < 4; ++i) {
        // Only a button that loaded (result 0) moves x on. The first stands at 3; if its right
        // edge is 83, the next starts at 86. After a failed load the next button takes the vacant
        // place, leaving no hole.
        if (LoadSkinButton({&m_btn[i], pictures[i], x, kButtonsY, ids[i]}, "CDlgClose::OnInitDialog()") == 0)
            x = m_btn[i].GetRect().right + kButtonGap;
    }

    PaintWholeClient();
    SetRGN(m_nWidth, m_nHeight);
    SetTimer(1, 100, nullptr);
    return TRUE;
}

LRESULT CDlgClose::OnBtnNotify(WPARAM wParam, LPARAM)
{
    switch (wParam) {
    case BTN_CLOSEHALL:
        m_bCloseHall = true;
        EndDialog(IDOK);
        break;
    case BTN_CLOSEROOM:
        m_bCloseRoom = true;
        EndDialog(IDOK);
        break;
    case BTN_RELOGIN:
        m_bRelogin = true;
        EndDialog(IDOK);
        break;
    case DlgBack::BTN_CLOSE:
    case BTN_CANCEL:
    // Posted, not sent, so this handler returns before the window begins to close.
    case BTN_QUIT: PostMessage(WM_CLOSE); break;
    case BTN_FINISH: FinishWithData(); break;
    default: break;
    }
    return 0;
}

// Enter: no choice, but the dialog ends all the same.
void CDlgClose::OnOK() { EndDialog(IDOK); }

void CDlgClose::OnCancel()
{
    // EndDialog needs the live window to record IDCANCEL, so it must come before DestroyWindow.
    EndDialog(IDCANCEL);
    DestroyWindow();
}

void CDlgClose::OnMouseMove(UINT nFlags, CPoint point)
{
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    CDlgBase::OnMouseMove(nFlags, point);
}

void CDlgClose::OnSize(UINT nType, int cx, int cy)
{
    CDlgBase::OnSize(nType, cx, cy);
    Centre();
}

void CDlgClose::Draw(RECT *rect)
{
    // The background goes first so that the base class paints over it; if it cannot be drawn,
    // nothing else is.
    if (!DrawDlgBack())
        return;
    CDlgBase::Draw(rect);
}

void CDlgClose::OnDestroy()
{
    KillTimer(1);
    // The buttons' pictures go back to the graph, which goes with the window.
    for (ZWndButton &button : m_btn)
        button.Release();
    CDlgBase::OnDestroy();
}
