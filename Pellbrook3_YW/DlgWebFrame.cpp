/*
 * Runs a skinned window filled by one browser control. The constructor only stores the address,
 * title and size; OnInitDialog lays out the skin and starts the first navigation, and Navigate
 * filters the address through PageUrl before loading it. OnOK and OnCancel do nothing until the
 * exiting flag is set, which OnClose and the finish button do. PostNcDestroy deletes the object,
 * so no member may be touched after a call that destroys the window.
 */
#include "DlgWebFrame.h"

#include <strings.h>

#include <cstring>

#include "HallConfig.h"
#include "Ostrel/Debug.h"
#include "mfc/Afx.h"
#include "mfc/DataExchange.h"

IMPLEMENT_DYNAMIC(CDlgWebFrame, CDlgBase)

BEGIN_MESSAGE_MAP(CDlgWebFrame, CDlgBase)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_MESSAGE(WM_BTN_NOTIFY, OnBtnNotify)
END_MESSAGE_MAP()

namespace {

constexpr char kBlank[] = "about:blank";
// The browser's distance from the left and right edges.
constexpr int kSide = 4;
// Shorter addresses cannot name a page.
constexpr int kShortestUrl = 6;

bool StartsWith(const char *text, const char *prefix) { return strncasecmp(text, prefix, std::strlen(prefix)) == 0; }

}  // namespace

CDlgWebFrame::CDlgWebFrame(const char *url, const char *title, int width, int height, CWnd *parent)
    : CDlgBase(IDD, parent), m_strUrl(url), m_strTitle(title), m_nWidth(width), m_nHeight(height)
{
    SetDlgBack(HallConfig::CurrentSkinPath("Hall%d\\reg\\reg.txt"), WM_BTN_NOTIFY);
}

CDlgWebFrame::~CDlgWebFrame() = default;

// Nothing is completed or repaired: a bare host name without a scheme gives the blank page.
CString CDlgWebFrame::PageUrl(const char *url)
{
    if (!url)
        return kBlank;
    if (StartsWith(url, "http://") || StartsWith(url, "https://") || strcasecmp(url, kBlank) == 0)
        return url;
    return kBlank;
}

bool CDlgWebFrame::Create()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        return true;
    return CDlgBase::Create(IDD, nullptr) != FALSE;
}

void CDlgWebFrame::DoDataExchange(CDataExchange *pDX)
{
    CDlgBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WEB, m_web);
}

int CDlgWebFrame::TopBorder() const
{
    const ZWndBack *frame = GetDlgBack() ? GetDlgBack()->GetWndBack() : nullptr;
    return frame ? frame->GetTitleHeight() : 0;
}

int CDlgWebFrame::BottomBorder() const
{
    const ZWndBack *frame = GetDlgBack() ? GetDlgBack()->GetWndBack() : nullptr;
    return frame ? frame->GetBorderHeight() : 0;
}

BOOL CDlgWebFrame::OnInitDialog()
{
    CDlgBase::OnInitDialog();
    if (CWnd *main = AfxGetMainWnd())
        if (HICON icon = main->GetIcon(FALSE))
            SetIcon(icon, FALSE);
    if (GetGraph())
        GetGraph()->SetCutMode(false);
    if (m_strUrl.GetLength() < kShortestUrl)
        m_strUrl = kBlank;
    ShowTitle(m_strTitle);
    SetExiting(false);
    PlaceCentred(m_nWidth, m_nHeight);
    GetDlgBack()->Init(GetGraph(), GetzWnd(), m_hWnd, m_nWidth, m_nHeight);

    PaintWholeClient();
    // The same rectangle Navigate gives the browser: at width 800 it runs from x 4 to 796, there
    // written as a width of 792.
    GetArea().Sub(kSide, TopBorder(), m_nWidth - kSide, m_nHeight - BottomBorder());
    SetRGN(m_nWidth, m_nHeight);
    SetTimer(1, 100, nullptr);
    Navigate(m_strUrl);
    return TRUE;
}

void CDlgWebFrame::Navigate(CString url)
{
    m_strUrl = PageUrl(url);
    // Without a browser control the address is only kept; OnInitDialog passes it here again.
    if (!m_web.GetSafeHwnd())
        return;
    m_web.Navigate(m_strUrl);
    const int top = TopBorder();
    m_web.MoveWindow(kSide, top, m_nWidth - 2 * kSide, m_nHeight - top - BottomBorder());
}

LRESULT CDlgWebFrame::OnBtnNotify(WPARAM wParam, LPARAM)
{
    switch (wParam) {
    case DlgBack::BTN_CLOSE:
    // Posted, not sent, so this handler has returned before the close deletes the object.
    case BTN_QUIT: PostMessage(WM_CLOSE); break;
    case BTN_FINISH:
        UpdateData(TRUE);
        SetExiting(true);
        Finish();
        break;
    default: break;
    }
    return 0;
}

void CDlgWebFrame::Finish()
{
    EndDialog(IDOK);
    // The window's end deletes this object: nothing touches it afterwards.
    DestroyWindow();
}

void CDlgWebFrame::OnOK()
{
    if (IsExiting())
        Finish();
}

void CDlgWebFrame::OnCancel()
{
    if (IsExiting())
        Finish();
}

void CDlgWebFrame::OnClose()
{
    // The default handling (OnCancel) usually destroys the window, and with
    // it this object: only the handle is looked at afterwards.
    HWND self = m_hWnd;
    // Must come before the base call, or OnCancel would ignore the close.
    SetExiting(true);
    CDlgBase::OnClose();
    if (::IsWindow(self))
        ::DestroyWindow(self);
}

void CDlgWebFrame::Draw(RECT *rect)
{
    if (!DrawDlgBack())
        return;
    CDlgBase::Draw(rect);
}

void CDlgWebFrame::OnDestroy()
{
    KillTimer(1);
    CDlgBase::OnDestroy();
    if (m_web.GetSafeHwnd())
        m_web.DestroyWindow();
}

void CDlgWebFrame::PostNcDestroy()
{
    // The base class still needs the object, so the delete comes last.
    CDlgBase::PostNcDestroy();
    delete this;
}
