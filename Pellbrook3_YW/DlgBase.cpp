/*
 * Runs a skinned window without a caption: it owns the frame, paints the engine widgets, turns
 * presses on bare background into system move or size commands and cuts the window's shape from
 * the frame picture. OnInitDialog sets the ready flag that drawing waits for, and OnDestroy clears
 * it once the frame has given its pictures back. OnOK and OnCancel pass only with the exiting flag
 * set, so OnClose and FinishWithData set it first. DrawDlgBack relies on a frame made earlier by
 * SetDlgBack.
 */
#include "DlgBase.h"

#include <algorithm>

#include "HallConfig.h"
#include "Ostrel/Debug.h"
#include "mfc/Afx.h"
#include "win32/Gdi.h"

IMPLEMENT_DYNAMIC(CDlgBase, CZDialog)

BEGIN_MESSAGE_MAP(CDlgBase, CZDialog)
    ON_WM_LBUTTONDOWN()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

// Band height without a stretchable frame to ask.
constexpr int kDefaultBand = 30;
// Presses this close to the left edge size the window instead of moving it.
constexpr int kLeftEdge = 16;

// Cuts the colour-keyed runs of one picture row out of `region`, at that
// row of the window.
void CutKeyedRuns(HRGN region, const ZSprite &picture, int row)
{
    const int width = picture.GetWidth();
    const WORD key = picture.GetColorKey();
    int x = 0;
    while (x < width) {
        if (picture.GetPixel(x, row) != key) {
            ++x;
            continue;
        }
        // A run of keyed pixels becomes one rectangle: pixels 3 to 7 of row 2 give (3, 2, 8, 3),
        // whose right and bottom edges are exclusive.
        const int start = x;
        while (x < width && picture.GetPixel(x, row) == key)
            ++x;
        // CombineRgn copies the shape into `region`, so this temporary one is deleted at once;
        // otherwise each run would leak a GDI handle.
        HRGN run = ::CreateRectRgn(start, row, x, row + 1);
        ::CombineRgn(region, region, run, RGN_DIFF);
        ::DeleteObject(run);
    }
}

}  // namespace

CDlgBase::CDlgBase(UINT templateId, CWnd *parent)
    : CZDialog(templateId, parent), m_pDlgBack(nullptr), m_bReady(false), m_bExiting(false)
{
    m_maxDlg.m_bMax = false;
}

CDlgBase::CDlgBase() : m_pDlgBack(nullptr), m_bReady(false), m_bExiting(false) { m_maxDlg.m_bMax = false; }

CDlgBase::~CDlgBase()
{
    delete m_pDlgBack;
    m_pDlgBack = nullptr;
}

void CDlgBase::SetDlgBack(const char *frameFile, unsigned long message)
{
    // A second call replaces the frame; the new one holds no pictures until its Init runs.
    delete m_pDlgBack;
    m_pDlgBack = new DlgBack(frameFile, message);
    ASSERT(m_pDlgBack != NULL);
}

BOOL CDlgBase::Create(UINT templateId, CWnd *parent)
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        return FALSE;
    return CZDialog::Create(templateId, parent);
}

BOOL CDlgBase::OnInitDialog()
{
    CZDialog::OnInitDialog();
    // Set only after the base initialisation, so a Draw arriving during it returns without
    // painting.
    m_bReady = true;
    m_maxDlg.Init(m_hWnd);
    return TRUE;
}

void CDlgBase::OnDestroy()
{
    if (m_pDlgBack) {
        m_pDlgBack->OnDestroy();
        // The graph goes with the window: every picture the frame holds is
        // given back while the graph still exists (a later Init reloads).
        m_pDlgBack->Release();
    }
    m_bReady = false;
    CZDialog::OnDestroy();
}

void CDlgBase::Draw(RECT *rect)
{
    if (!m_pGraph || !m_bReady)
        return;
    m_zWnd.Draw(m_pGraph->GetBackScreen(), rect);
    Render(rect);
}

void CDlgBase::OnLButtonDown(UINT nFlags, CPoint point)
{
    OstrelWnd *hit = m_zWnd.HitTest(point.x, point.y);
    // A hit on the root m_zWnd counts as bare background, just like no hit at all.
    const bool onWidget = hit && hit != &m_zWnd;
    if (!onWidget && !m_maxDlg.m_bMax) {
        // A press at x 5 gives HTLEFT and sizes the window; one at x 16, or at x 0, gives
        // HTCAPTION and moves it.
        const WPARAM hitCode = (point.x > 0 && point.x < kLeftEdge) ? HTLEFT : HTCAPTION;
        // y goes into the high word and x into the low one, so (5, 2) becomes 0x00020005. The mask
        // keeps the sign bits of a negative x out of y's half.
        const LPARAM packed = static_cast<LPARAM>((static_cast<DWORD>(point.y) << 16) |
                                                  (static_cast<DWORD>(point.x) & 0xFFFF));
        ::PostMessage(m_hWnd, WM_NCLBUTTONDOWN, hitCode, packed);
    }
    CZDialog::OnLButtonDown(nFlags, point);
}

void CDlgBase::OnClose()
{
    // WM_CLOSE in a dialog normally leads to IDCANCEL, which OnCancel would ignore if the flag
    // were not set yet.
    m_bExiting = true;
    CZDialog::OnClose();
}

void CDlgBase::RedrawClient()
{
    RECT client{0, 0, 0, 0};
    GetClientRect(&client);
    Draw(&client);
}

void CDlgBase::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == 1)
        RedrawClient();
}

bool CDlgBase::DrawDlgBack()
{
    if (!GetGraph() || !IsReady())
        return false;
    GetDlgBack()->Draw();
    return true;
}

void CDlgBase::PaintWholeClient()
{
    RECT client{0, 0, 0, 0};
    GetClientRect(&client);
    GetArea().Clear();
    GetArea().Add(client);
}

long CDlgBase::LoadSkinButton(const SkinButton &b, const char *owner)
{
    const long result = b.button->LoadEx(GetGraph(), HallConfig::CurrentSkinPath(b.picture), b.x, b.y, b.id, GetzWnd(),
                                         WM_BTN_NOTIFY);
    if (result != 0)
        Debug("%s button %u picture missing", owner, b.id);
    return result;
}

void CDlgBase::LoadSkinButtons(std::initializer_list<SkinButton> buttons, const char *owner)
{
    // The results are not used, so one missing picture does not keep the following buttons from
    // loading.
    for (const SkinButton &b : buttons)
        LoadSkinButton(b, owner);
}

void CDlgBase::FinishWithData()
{
    // The controls are read while the window still exists; EndDialog comes last.
    UpdateData(TRUE);
    SetExiting(true);
    EndDialog(IDOK);
}

void CDlgBase::PlaceCentred(int width, int height, UINT flags)
{
    // On a 1920 x 1080 primary screen a 400 x 300 window lands at (760, 390); one larger than the
    // screen gets negative coordinates.
    const int x = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, width, height, flags);
}

void CDlgBase::ShowTitle(CString &title)
{
    // `title` is the caller's own string, so the fallback name remains in it after the call.
    if (title.IsEmpty() && g_pHallConfig)
        title = g_pHallConfig->GAMEDLG_NAME;
    SetWindowText(title);
}

void CDlgBase::OnOK()
{
    if (m_bExiting)
        CZDialog::OnOK();
}

void CDlgBase::OnCancel()
{
    if (m_bExiting)
        CZDialog::OnCancel();
}

void CDlgBase::SetRGN(int width, int height)
{
    if (!m_hWnd)
        return;
    ::SetWindowRgn(m_hWnd, nullptr, FALSE);
    // The old region is already removed, so without a usable picture the window stays a full
    // rectangle.
    ZSprite *picture = m_pDlgBack ? m_pDlgBack->GetData() : nullptr;
    if (!picture || !picture->IsValid())
        return;

    // SetWindowRgn at the end hands this region to the system, so it is not deleted here, unlike
    // the runs in CutKeyedRuns.
    HRGN region = ::CreateRectRgn(0, 0, width, height);
    const ZWndBack *frame = m_pDlgBack->GetWndBack();
    const int top = frame ? frame->GetTitleHeight() : kDefaultBand;
    const int bottom = frame ? frame->GetBorderHeight() : kDefaultBand;

    // Every scanned row lies inside the picture: a single back picture may
    // be smaller than the window, and its bottom band rows then do not exist.
    const int rows = picture->GetHeight();
    for (int row = 0; row < std::min(top, rows); ++row)
        CutKeyedRuns(region, *picture, row);
    // With height 300 and a bottom band of 30 this scans rows 270 to 299, or only 270 to 279 when
    // the picture has 280 rows. The lower limit of 0 covers a band taller than the window.
    for (int row = std::max(height - bottom, 0); row < std::min(height, rows); ++row)
        CutKeyedRuns(region, *picture, row);
    ::SetWindowRgn(m_hWnd, region, TRUE);
}
