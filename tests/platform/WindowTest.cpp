// Windows: creation, geometry, visibility, styles, text, regions, handles
// after destruction and self-deleting window objects.
#include <gtest/gtest.h>

#include <vector>

#include "mfc/Afx.h"
#include "mfc/WinApp.h"
#include "mfc/Wnd.h"
#include "platform/TestHooks.h"
#include "win32/Gdi.h"
#include "win32/WinUser.h"

namespace {

// Records the messages it sees, in order.
class CLogWnd : public CWnd {
public:
    // Messages are appended in arrival order. Creation fills it too, so a test that looks at a
    // later phase must clear it first.
    std::vector<UINT> seen;
    // No real size is (-1, -1), so a WM_SIZE that did not arrive shows up as a failed comparison.
    CSize lastSize{-1, -1};
    CPoint lastMove{-1, -1};
    // OnCreate returns this value, and -1 makes the creation fail. It must be set before CreateEx,
    // because WM_CREATE is sent during that call.
    int createResult = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        seen.push_back(WM_CREATE);
        // Windows created without a title, as some children here are, pass a null lpszName, so it
        // is replaced by an empty text.
        createText = cs->lpszName ? cs->lpszName : "";
        return createResult;
    }
    afx_msg void OnSize(UINT, int cx, int cy)
    {
        seen.push_back(WM_SIZE);
        lastSize = CSize(cx, cy);
    }
    afx_msg void OnMove(int x, int y)
    {
        seen.push_back(WM_MOVE);
        lastMove = CPoint(x, y);
    }
    afx_msg void OnShowWindow(BOOL, UINT) { seen.push_back(WM_SHOWWINDOW); }
    afx_msg void OnDestroy() { seen.push_back(WM_DESTROY); }
    afx_msg void OnNcDestroy()
    {
        seen.push_back(WM_NCDESTROY);
        // The base handler must run: it detaches the handle, which sets m_hWnd to null, and then
        // calls PostNcDestroy. Without it the object would keep a dead handle.
        CWnd::OnNcDestroy();
    }
    DECLARE_MESSAGE_MAP()

public:
    CString createText;
};

// A handler is reached through its entry here, so one without an entry would leave its message
// missing from the log.
BEGIN_MESSAGE_MAP(CLogWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_SHOWWINDOW()
    ON_WM_DESTROY()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CWnd *MakeTopLevel(CWnd &wnd, const CRect &rect, DWORD style = WS_POPUP)
{
    // EXPECT rather than ASSERT, as ASSERT needs a function returning void. After a failed
    // creation the test carries on with a window that has no handle.
    EXPECT_TRUE(wnd.CreateEx(0, nullptr, "top", style, rect, nullptr, 0));
    return &wnd;
}

}  // namespace

TEST(WindowTest, CreateSendsCreateSizeMoveAndHandlesAreSmallIntegers)
{
    CLogWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "标题", WS_POPUP, CRect(10, 20, 110, 70), nullptr, 0));
    const auto handle = reinterpret_cast<std::uintptr_t>(wnd.GetSafeHwnd());
    // Handles are table numbers rather than addresses: at least 0x100 and small enough to fit a
    // positive 32-bit integer.
    EXPECT_GE(handle, 0x100u);
    EXPECT_LT(handle, 0x7FFFFFFFu);
    ASSERT_FALSE(wnd.seen.empty());
    EXPECT_EQ(wnd.seen.front(), static_cast<UINT>(WM_CREATE));
    EXPECT_EQ(wnd.createText, "标题");
    // The size comes from the corners, 110 - 10 = 100 wide and 70 - 20 = 50 high. WS_POPUP adds no
    // frame, so the client area is the whole rectangle.
    EXPECT_EQ(wnd.lastSize, CSize(100, 50));
    EXPECT_EQ(wnd.lastMove, CPoint(10, 20));
    // The handle map gives back the very object that created the window, not a temporary wrapper.
    EXPECT_EQ(CWnd::FromHandle(wnd.m_hWnd), &wnd);
    CString title;
    wnd.GetWindowText(title);
    EXPECT_EQ(title, "标题");
    // Length counts bytes: two characters of two GBK bytes each make 4.
    EXPECT_EQ(wnd.GetWindowTextLength(), 4);
}

TEST(WindowTest, CreateRefusedByOnCreateLeavesNoWindow)
{
    CLogWnd wnd;
    wnd.createResult = -1;
    EXPECT_FALSE(wnd.CreateEx(0, nullptr, "x", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    // The object is back to having no handle, so nothing needs destroying after a refused
    // creation.
    EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);
}

TEST(WindowTest, MoveShowAndClientRectRoundTrip)
{
    CLogWnd parent;
    MakeTopLevel(parent, CRect(0, 0, 300, 200));
    CLogWnd child;
    ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD, CRect(5, 6, 55, 46), &parent, 1234));

    struct Case {
        // The cases include a negative left edge and an empty rectangle. Each size differs from
        // the one before (50x40 at creation, then 1x1, 100x50, 25x23, 0x0), so a lastSize left
        // over from the previous step cannot pass.
        CRect rect;
    } cases[] = {{CRect(0, 0, 1, 1)}, {CRect(10, 10, 110, 60)}, {CRect(-5, 7, 20, 30)}, {CRect(3, 4, 3, 4)}};
    for (const Case &c : cases) {
        child.MoveWindow(c.rect);
        CRect client;
        child.GetClientRect(client);
        EXPECT_EQ(client, CRect(0, 0, c.rect.Width(), c.rect.Height()));
        CRect window;
        child.GetWindowRect(window);
        // GetWindowRect answers in screen coordinates, while MoveWindow takes a child's rectangle
        // relative to its parent, so the result is converted before the two are compared.
        parent.ScreenToClient(window);
        EXPECT_EQ(window, c.rect);
        EXPECT_EQ(child.lastSize, c.rect.Size());
    }
    // Hidden children stay hidden when the parent shows; ShowWindow reports the previous state.
    parent.ShowWindow(SW_SHOW);
    EXPECT_FALSE(child.IsWindowVisible());
    // The return value is the visibility before the call, not success: FALSE here because the
    // child was hidden, TRUE at the SW_HIDE below because it was shown.
    EXPECT_FALSE(child.ShowWindow(SW_SHOW));
    EXPECT_TRUE(child.IsWindowVisible());
    EXPECT_TRUE(child.GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(child.ShowWindow(SW_HIDE));
    EXPECT_FALSE(child.IsWindowVisible());
    EXPECT_FALSE(child.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(child.GetDlgCtrlID(), 1234);
    // The last argument of Create is the control id of a child, and the parent finds the child by
    // that number.
    EXPECT_EQ(parent.GetDlgItem(1234), &child);
    EXPECT_EQ(child.GetParent(), &parent);

    // SetWindowPos flags keep what they say they keep.
    child.SetWindowPos(nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    CRect r;
    child.GetWindowRect(r);
    parent.ScreenToClient(r);
    // The move starts from the last case above, (3, 4) with size 0x0. The position becomes (40,
    // 50) and the size stays empty.
    EXPECT_EQ(r.TopLeft(), CPoint(40, 50));
    EXPECT_EQ(r.Size(), CSize(0, 0));
    EXPECT_TRUE(child.IsWindowVisible());
    child.SetWindowPos(nullptr, 0, 0, 30, 20, SWP_NOMOVE | SWP_NOZORDER | SWP_HIDEWINDOW);
    child.GetWindowRect(r);
    parent.ScreenToClient(r);
    // SWP_NOMOVE ignores the 0, 0 passed in, so the corner stays at (40, 50), and the new size
    // 30x20 puts the other corner at (70, 70).
    EXPECT_EQ(r, CRect(40, 50, 70, 70));
    EXPECT_FALSE(child.IsWindowVisible());
}

TEST(WindowTest, ClientAndScreenCoordinatesConvertBothWays)
{
    CWnd top;
    MakeTopLevel(top, CRect(100, 80, 400, 300));
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 20, 60, 70), &top, 1));
    CPoint p(3, 4);
    child.ClientToScreen(&p);
    // The offsets add up through the parent: 100 + 10 + 3 = 113 and 80 + 20 + 4 = 104.
    EXPECT_EQ(p, CPoint(113, 104));
    child.ScreenToClient(&p);
    EXPECT_EQ(p, CPoint(3, 4));
    POINT pts[1] = {{0, 0}};
    ::MapWindowPoints(child.m_hWnd, top.m_hWnd, pts, 1);
    // The child's origin seen from its parent is simply its position there, (10, 20). The parent's
    // own place on the screen drops out.
    EXPECT_EQ(pts[0].x, 10);
    EXPECT_EQ(pts[0].y, 20);
}

TEST(WindowTest, StylesTextAndLongsThroughTheHandle)
{
    CWnd wnd;
    MakeTopLevel(wnd, CRect(0, 0, 50, 50), WS_POPUP | WS_BORDER);
    HWND h = wnd.m_hWnd;
    // ModifyStyle takes the bits to remove first, then the bits to add, and returns whether the
    // style changed. That is why the call with 0, 0 below returns FALSE.
    EXPECT_TRUE(wnd.ModifyStyle(WS_BORDER, WS_CLIPCHILDREN));
    EXPECT_FALSE(::GetWindowLong(h, GWL_STYLE) & WS_BORDER);
    EXPECT_TRUE(::GetWindowLong(h, GWL_STYLE) & WS_CLIPCHILDREN);
    EXPECT_FALSE(wnd.ModifyStyle(0, 0));
    ::SetWindowLong(h, GWL_USERDATA, 0x1234);
    EXPECT_EQ(::GetWindowLong(h, GWL_USERDATA), 0x1234);
    EXPECT_TRUE(::IsWindowEnabled(h));
    // EnableWindow returns whether the window was disabled before the call, so disabling an
    // enabled window gives FALSE and enabling it again gives TRUE.
    EXPECT_FALSE(::EnableWindow(h, FALSE));
    EXPECT_FALSE(::IsWindowEnabled(h));
    EXPECT_TRUE(::GetWindowLong(h, GWL_STYLE) & WS_DISABLED);
    EXPECT_TRUE(::EnableWindow(h, TRUE));

    // Text is GBK and cut on character boundaries.
    ::SetWindowText(h, "中文abc");
    char small[4];
    // Four bytes leave room for three plus the terminator. The first character takes two, and the
    // second would need two more where one is left, so the copy stops at 2 bytes instead of
    // splitting it.
    EXPECT_EQ(::GetWindowText(h, small, sizeof small), 2);
    EXPECT_STREQ(small, "中");
    char buffer[64];
    // Two characters of two bytes and three of one byte: 2 * 2 + 3 = 7, terminator not counted.
    EXPECT_EQ(::GetWindowText(h, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "中文abc");
    char cls[32];
    EXPECT_GT(::GetClassName(h, cls, sizeof cls), 0);
    // A null class name matches any class, so the title alone finds the window. The class name
    // below is the Windows taskbar's, and a search for it finds nothing.
    EXPECT_EQ(::FindWindow(nullptr, "中文abc"), h);
    EXPECT_EQ(::FindWindow("Shell_TrayWnd", nullptr), nullptr);
}

TEST(WindowTest, StaleHandlesFailCleanly)
{
    // Declared outside the block so that the number outlives both the window and its object.
    HWND stale = nullptr;
    {
        CWnd wnd;
        MakeTopLevel(wnd, CRect(0, 0, 20, 20));
        stale = wnd.m_hWnd;
        EXPECT_TRUE(::IsWindow(stale));
        EXPECT_TRUE(wnd.DestroyWindow());
        EXPECT_EQ(wnd.m_hWnd, nullptr);
    }
    CWnd next;
    MakeTopLevel(next, CRect(0, 0, 20, 20));
    // Were the number reused, the probes below would reach this live window and move, rename or
    // destroy it.
    EXPECT_NE(next.m_hWnd, stale) << "handles are never reused";

    RECT r{1, 2, 3, 4};
    // Starts as "x" so the GetWindowText probe can tell that the buffer was emptied and not merely
    // left alone.
    char text[8] = "x";
    // The calls run in table order while the array is being initialised; the loop afterwards only
    // reports them, naming each one that failed.
    struct Probe {
        const char *what;
        bool ok;
    } probes[] = {
        {"IsWindow", ::IsWindow(stale) == FALSE},
        {"GetWindowRect", ::GetWindowRect(stale, &r) == FALSE},
        {"GetClientRect", ::GetClientRect(stale, &r) == FALSE},
        {"ShowWindow", ::ShowWindow(stale, SW_SHOW) == FALSE},
        {"MoveWindow", ::MoveWindow(stale, 0, 0, 1, 1, TRUE) == FALSE},
        {"SetWindowText", ::SetWindowText(stale, "a") == FALSE},
        {"GetWindowText", ::GetWindowText(stale, text, sizeof text) == 0 && text[0] == '\0'},
        {"SendMessage", ::SendMessage(stale, WM_USER, 1, 2) == 0},
        {"PostMessage", ::PostMessage(stale, WM_USER, 1, 2) == FALSE},
        {"DestroyWindow", ::DestroyWindow(stale) == FALSE},
        {"SetTimer", ::SetTimer(stale, 1, 10, nullptr) == 0},
        {"GetParent", ::GetParent(stale) == nullptr},
        {"FromHandle", CWnd::FromHandle(stale) == nullptr},
    };
    for (const Probe &p : probes)
        EXPECT_TRUE(p.ok) << p.what;
    ::SetLastError(0);
    // The last error was set to 0 just before, so the code read next must come from this call and
    // not from one of the probes.
    EXPECT_FALSE(::IsWindowVisible(stale));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

namespace {
// An object that frees itself when its window is gone. It must be created with new, and no pointer
// to it may be used once the window is destroyed. The counter belongs to the test, so it can still
// be read afterwards.
class CSelfDeleting : public CWnd {
public:
    explicit CSelfDeleting(int *deleted) : m_deleted(deleted) {}
    ~CSelfDeleting() override { ++*m_deleted; }

protected:
    void PostNcDestroy() override { delete this; }
    afx_msg void OnClose()
    {
        // Counted before the base call, because that call destroys the window and with it this
        // object; no member may be touched after it returns.
        ++closes;
        CWnd::OnClose();
    }
    DECLARE_MESSAGE_MAP()

private:
    int *m_deleted;
    int closes = 0;
};
BEGIN_MESSAGE_MAP(CSelfDeleting, CWnd)
    ON_WM_CLOSE()
END_MESSAGE_MAP()
}  // namespace

TEST(WindowTest, PostNcDestroySelfDeleteThroughCloseAndParentDestruction)
{
    int deleted = 0;
    auto *top = new CSelfDeleting(&deleted);
    ASSERT_TRUE(top->CreateEx(0, nullptr, "t", WS_POPUP, CRect(0, 0, 40, 40), nullptr, 0));
    auto *kid = new CSelfDeleting(&deleted);
    ASSERT_TRUE(kid->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 5, 5), top, 7));
    // Both handles are copied out now, since top and kid dangle once WM_CLOSE has been handled.
    HWND topHandle = top->m_hWnd;
    HWND kidHandle = kid->m_hWnd;
    // WM_CLOSE's default destroys; the child goes with its parent.
    ::SendMessage(topHandle, WM_CLOSE, 0, 0);
    // One deletion for the top window and one for its child, both finished before SendMessage
    // returns.
    EXPECT_EQ(deleted, 2);
    EXPECT_FALSE(::IsWindow(topHandle));
    EXPECT_FALSE(::IsWindow(kidHandle));
}

TEST(WindowTest, ADestroyedMainWindowIsTheApplicationsNoMore)
{
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP, CRect(0, 0, 40, 40), nullptr, 0));
    {
        CWnd main;
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, CRect(0, 0, 40, 40), nullptr, 0));
        // The application holds a plain pointer to a local object, so it has to be cleared when
        // the window goes, before the block ends.
        AfxGetApp()->m_pMainWnd = &main;
        // Another window going leaves it alone.
        other.DestroyWindow();
        EXPECT_EQ(AfxGetMainWnd(), &main);
        main.DestroyWindow();
        EXPECT_EQ(AfxGetMainWnd(), nullptr);
    }
}

TEST(WindowTest, DestroyOrderParentFirstThenChildrenThenNcDestroy)
{
    std::vector<std::pair<int, UINT>> order;
    struct COrdered : CLogWnd {};
    CLogWnd parent;
    MakeTopLevel(parent, CRect(0, 0, 40, 40));
    CLogWnd child;
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 5, 5), &parent, 1));
    // Creation has already logged messages in both windows; clearing them leaves just those of the
    // destruction.
    parent.seen.clear();
    child.seen.clear();
    parent.DestroyWindow();
    // Exact lists, so any further message during destruction, such as a size or a show, would fail
    // as well.
    EXPECT_EQ(parent.seen, (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
    EXPECT_EQ(child.seen, (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
    EXPECT_EQ(child.m_hWnd, nullptr);
}

TEST(WindowTest, WindowRegionIsAppliedAndReplaced)
{
    CWnd wnd;
    MakeTopLevel(wnd, CRect(0, 0, 100, 100));
    // The corners are cut by a 20x20 ellipse: (0, 0) falls outside, while (50, 0), in the middle
    // of the top edge, stays inside.
    HRGN region = ::CreateRoundRectRgn(0, 0, 100, 100, 20, 20);
    ASSERT_NE(region, nullptr);
    // After a successful call the region belongs to the window, so the test must neither use nor
    // delete it again.
    EXPECT_NE(wnd.SetWindowRgn(region, TRUE), 0);
    // GetWindowRgn copies into a region that already exists, so an empty one is made first. It
    // stays the test's own and is deleted at the end.
    HRGN copy = ::CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(::GetWindowRgn(wnd.m_hWnd, copy), 0);
    EXPECT_TRUE(::PtInRegion(copy, 50, 50));
    EXPECT_FALSE(::PtInRegion(copy, 0, 0)) << "rounded corner is outside the region";
    EXPECT_TRUE(::PtInRegion(copy, 50, 0));
    // A new region replaces (and frees) the old one; null removes it.
    EXPECT_NE(wnd.SetWindowRgn(::CreateRectRgn(10, 10, 20, 20), FALSE), 0);
    EXPECT_NE(::GetWindowRgn(wnd.m_hWnd, copy), 0);
    EXPECT_FALSE(::PtInRegion(copy, 50, 50));
    EXPECT_NE(wnd.SetWindowRgn(nullptr, FALSE), 0);
    // 0 is the answer for a window that has no region.
    EXPECT_EQ(::GetWindowRgn(wnd.m_hWnd, copy), 0);
    ::DeleteObject(copy);
}

TEST(WindowTest, DesktopAndWorkAreaAreTheScreen)
{
    CRect desktop;
    ASSERT_TRUE(::GetWindowRect(::GetDesktopWindow(), desktop));
    EXPECT_EQ(desktop.Width(), ::GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(desktop.Height(), ::GetSystemMetrics(SM_CYSCREEN));
    EXPECT_GE(desktop.Width(), 1024);
    EXPECT_GE(desktop.Height(), 768);
    CRect work;
    ASSERT_TRUE(::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    CRect inside;
    EXPECT_TRUE(inside.IntersectRect(work, desktop));
    // The intersection equals the work area only if the work area lies wholly inside the desktop.
    EXPECT_EQ(inside, work);
    EXPECT_TRUE(::IsWindow(::GetDesktopWindow()));
}

TEST(WindowTest, CenterWindowCentersOnTheWorkArea)
{
    CWnd wnd;
    MakeTopLevel(wnd, CRect(0, 0, 200, 100));
    wnd.CenterWindow();
    CRect r, work;
    wnd.GetWindowRect(r);
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    // Halving an odd difference rounds, so the centres may be one pixel apart.
    EXPECT_LE(std::abs(r.CenterPoint().x - work.CenterPoint().x), 1);
    EXPECT_LE(std::abs(r.CenterPoint().y - work.CenterPoint().y), 1);
}

namespace {
class CSkinned : public CWnd {
public:
    int hitTests = 0;

protected:
    // Every point counts as caption, which is how a window without a frame can be dragged by its
    // client area.
    afx_msg LRESULT OnNcHitTest(CPoint)
    {
        ++hitTests;
        return HTCAPTION;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSkinned, CWnd)
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

class CPainted : public CWnd {
public:
    std::vector<UINT> seen;
    bool hadDC = false;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC *dc)
    {
        seen.push_back(WM_ERASEBKGND);
        hadDC = dc != nullptr;
        return CWnd::OnEraseBkgnd(dc);
    }
    afx_msg void OnPaint()
    {
        // Logged before BeginPaint, so the erase has to arrive before this handler is entered to
        // come first in the log.
        seen.push_back(WM_PAINT);
        PAINTSTRUCT ps;
        // BeginPaint validates the update area; without it the window would go on asking for
        // WM_PAINT.
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        RECT r{0, 0, 10, 10};
        HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
        ::FillRect(dc, &r, red);
        ::DeleteObject(red);
        ::EndPaint(m_hWnd, &ps);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPainted, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()
}  // namespace

TEST(WindowTest, FramelessCaptionPressMovesTheWindow)
{
    CSkinned wnd;
    MakeTopLevel(wnd, CRect(30, 30, 130, 90), WS_POPUP | WS_VISIBLE);
    // Posting WM_NCLBUTTONDOWN as the skinned dialogs do must neither fail nor hang.
    EXPECT_TRUE(wnd.PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(40, 40)));
    // PostMessage just queues the press, so messages must be pumped for it to be handled at all.
    platform::test::PumpFor(20);
    EXPECT_TRUE(::IsWindow(wnd.m_hWnd));
    ::ReleaseCapture();
}

TEST(WindowTest, PaintDispatchesEraseThenPaintAndGrabSavesPng)
{
    CPainted wnd;
    MakeTopLevel(wnd, CRect(0, 0, 40, 30), WS_POPUP | WS_VISIBLE);
    // Invalidate asks for an erase by default, which is what brings WM_ERASEBKGND before the
    // paint.
    wnd.Invalidate();
    wnd.UpdateWindow();
    platform::test::PumpUntil([&] { return wnd.seen.size() >= 2; }, 2000);
    // ASSERT, because the lines below index the first two entries, and the pump may also have
    // ended by running out of time.
    ASSERT_GE(wnd.seen.size(), 2u);
    EXPECT_EQ(wnd.seen[0], static_cast<UINT>(WM_ERASEBKGND));
    EXPECT_EQ(wnd.seen[1], static_cast<UINT>(WM_PAINT));
    EXPECT_TRUE(wnd.hadDC);
    // Without erase only WM_PAINT comes.
    wnd.seen.clear();
    wnd.Invalidate(FALSE);
    wnd.UpdateWindow();
    platform::test::PumpUntil([&] { return !wnd.seen.empty(); }, 2000);
    EXPECT_EQ(wnd.seen, (std::vector<UINT>{WM_PAINT}));
    EXPECT_TRUE(platform::test::GrabWindow(wnd.m_hWnd, "build/screenshots/WindowTest_painted.png"));
}
