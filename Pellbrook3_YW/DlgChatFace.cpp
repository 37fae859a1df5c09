/*
 * Pops up a grid of face pictures and posts the number of the clicked face to the window that
 * asked for it. Show destroys an earlier window and creates a new one, whose OnInitDialog loads
 * the pictures and computes the row count that Show then needs for the size. SetHover keeps the
 * cell under the pointer for both moves and clicks. A click, a mouse leave or a long enough stay
 * outside leads to Hide, which destroys the window.
 */
#include "DlgChatFace.h"

#include <algorithm>
#include <cstdio>

#include "Ostrel/Debug.h"
#include "mfc/Afx.h"

IMPLEMENT_DYNAMIC(CDlgChatFace, CZDialog)

namespace {
const WORD kBackColor = rgb(255, 255, 255);
}  // namespace

BEGIN_MESSAGE_MAP(CDlgChatFace, CZDialog)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSELEAVE()
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgChatFace::CDlgChatFace() : CZDialog(IDD, nullptr) { m_table.Open("Chat\\Face.txt"); }

CDlgChatFace::~CDlgChatFace()
{
    // Destroyed here, while this class's own OnDestroy can still be reached to stop the timer and
    // give the pictures back.
    if (m_hWnd)
        DestroyWindow();
    CZDialog::Release();
}

bool CDlgChatFace::Create()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        return true;
    if (!CZDialog::Create(IDD, AfxGetMainWnd())) {
        Debug("CDlgChatFace::Create() dialog %d fail!", IDD);
        return false;
    }
    return m_hWnd != nullptr;
}

void CDlgChatFace::Show(HWND owner, UINT message, int x, int y)
{
    if (m_hWnd)
        DestroyWindow();
    if (!Create())
        return;
    // Valid only after Create, which sets the row count. The top is raised by the rows plus 22 and
    // the height is the rows plus 10, so the bottom edge lies at y - 12 and the right edge at x.
    const int height = kCell * m_nRowCount + 10;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, x - kWidth, y - kCell * m_nRowCount - 22, kWidth, height, 0);
    m_nHoverX = m_nHoverY = -1;
    m_nSelectFace = 0;
    m_hOwner = owner;
    m_nMessage = message;
    m_nOutside = 0;
    m_bVisible = true;
    ShowWindow(SW_SHOW);
    Invalidate();
}

void CDlgChatFace::Hide()
{
    m_bVisible = false;
    if (m_hWnd) {
        ShowWindow(SW_HIDE);
        DestroyWindow();
    }
    // The owner is forgotten here, which is why OnLButtonUp posts its message before calling Hide.
    m_hOwner = nullptr;
}

void CDlgChatFace::Exit()
{
    // Lets OnOK and OnCancel through; until then Enter and Escape do not close the grid.
    m_bExiting = true;
    m_bVisible = false;
    if (m_hWnd)
        DestroyWindow();
}

void CDlgChatFace::OnOK()
{
    if (m_bExiting)
        CZDialog::OnOK();
}

void CDlgChatFace::OnCancel()
{
    if (m_bExiting)
        CZDialog::OnCancel();
}

BOOL CDlgChatFace::OnInitDialog()
{
    CZDialog::OnInitDialog();
    // The table may hold more rows than the picker has pictures for.
    m_nFaceCount = std::min(m_table.GetRowNums(), kMaxFaces);
    // Rounds up: if kColumns were 10, 21 faces would need 20 / 10 + 1 = 3 rows, and 20 faces 19 /
    // 10 + 1 = 2.
    m_nRowCount = (m_nFaceCount - 1) / kColumns + 1;
    if (m_pGraph) {
        char path[32];
        for (int i = 0; i < m_nFaceCount; ++i) {
            if (m_pSprFace[i])
                continue;
            // File names count from 1, so index 0 is chat\1.gif, in step with the number
            // OnLButtonUp posts.
            std::snprintf(path, sizeof path, "chat\\%d.gif", i + 1);
            m_pSprFace[i] = m_pGraph->Load(path);
        }
        if (!m_pSprMask)
            m_pSprMask = m_pGraph->Load("Chat\\mask.orq", ZLOAD_MEMORY | ZLOAD_COLORKEY);
    }
    SetTimer(kTimer, 100);
    return TRUE;
}

void CDlgChatFace::Draw(RECT *rect)
{
    if (!m_pGraph)
        return;
    m_pGraph->Clear(kBackColor);
    ZSprite *screen = m_pGraph->GetBackScreen();
    if (m_bVisible) {
        for (int row = 0; row < m_nRowCount; ++row) {
            for (int col = 0; col < kColumns; ++col) {
                const int face = row * kColumns + col;
                // The first missing picture ends its row, and the cells after it stay blank.
                if (face >= m_nFaceCount || !m_pSprFace[face])
                    break;
                m_pSprFace[face]->Draw_ck(screen, kMargin + kCell * col, kMargin + kCell * row);
            }
        }
    }
    // Drawn after the faces so that the marker lies on top of the hovered one.
    if (m_pSprMask && m_nHoverX >= 0 && m_nHoverY >= 0)
        m_pSprMask->Draw_ck(screen, kMargin + kCell * m_nHoverX, kMargin + kCell * m_nHoverY);
    Render(rect);
}

void CDlgChatFace::SetHover(int x, int y)
{
    int col = -1, row = -1;
    if (x - kMargin >= 0 || y - kMargin >= 0) {
        col = (x - kMargin) / kCell;
        row = (y - kMargin) / kCell;
    }
    if (col >= kColumns || col < 0)
        col = -1;
    if (row >= m_nRowCount || row < 0)
        row = -1;
    // With 10 columns and 23 faces the last row has 3 cells, so columns 3 and up count as no face
    // there. A remainder of 0 means the last row is full.
    const int lastRowCells = m_nFaceCount % kColumns;
    if (row == m_nRowCount - 1 && lastRowCells != 0 && col >= lastRowCells)
        row = -1;
    // Repaints only when the cell changes, not for each mouse move inside it.
    if (col != m_nHoverX || row != m_nHoverY) {
        m_nHoverX = col;
        m_nHoverY = row;
        Invalidate();
    }
}

void CDlgChatFace::OnMouseMove(UINT nFlags, CPoint point)
{
    SetHover(point.x, point.y);
    CZDialog::OnMouseMove(nFlags, point);
}

void CDlgChatFace::OnLButtonUp(UINT nFlags, CPoint point)
{
    CZDialog::OnLButtonUp(nFlags, point);
    // Worked out again at the release point, so the click does not depend on an earlier move.
    SetHover(point.x, point.y);
    // A click beside the faces closes the picker as well, posting nothing.
    if (m_nHoverX >= 0 && m_nHoverY >= 0) {
        // Numbers start at 1: with 10 columns, column 2 of row 1 is 2 + 10 + 1 = 13.
        m_nSelectFace = m_nHoverX + kColumns * m_nHoverY + 1;
        if (m_nSelectFace <= m_nFaceCount && m_hOwner)
            ::PostMessage(m_hOwner, m_nMessage, static_cast<WPARAM>(m_nSelectFace), 0);
    }
    Hide();
}

bool CDlgChatFace::PointerInside() const
{
    POINT p{0, 0};
    RECT r{0, 0, 0, 0};
    // No window or an unreadable pointer position counts as outside. The comparison below is in
    // screen coordinates.
    if (!::GetCursorPos(&p) || !m_hWnd)
        return false;
    ::GetWindowRect(m_hWnd, &r);
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void CDlgChatFace::OnMouseLeave()
{
    CZDialog::OnMouseLeave();
    // A leave is also reported while the pointer has not come in yet: only
    // a pointer really outside closes the grid.
    if (m_bVisible && !PointerInside())
        Hide();
}

void CDlgChatFace::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimer)
        return;
    Invalidate();
    if (PointerInside()) {
        m_nOutside = 0;
        return;
    }
    // Compared before it is raised: were kOutsideTicks 5, the sixth outside tick in a row would
    // hide the grid. A tick with the pointer inside starts the count again.
    if (m_nOutside++ >= kOutsideTicks)
        Hide();
}

void CDlgChatFace::ForgetSprites()
{
    // The drawing surface frees them with itself.
    if (m_pGraph) {
        for (ZSprite *&sprite : m_pSprFace) {
            m_pGraph->ReleaseZSprite(sprite);
            sprite = nullptr;
        }
        m_pGraph->ReleaseZSprite(m_pSprMask);
    }
    // Needed without a graph too, when the loop above is skipped: OnInitDialog loads only into
    // null entries and would keep a stale pointer.
    std::fill(std::begin(m_pSprFace), std::end(m_pSprFace), nullptr);
    m_pSprMask = nullptr;
}

void CDlgChatFace::OnDestroy()
{
    KillTimer(kTimer);
    // Done before the base handler, while the graph the pictures came from can still take them
    // back.
    ForgetSprites();
    m_bVisible = false;
    CZDialog::OnDestroy();
}
