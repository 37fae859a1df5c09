#include "DlgInfo.h"

#include <algorithm>
#include <vector>

#include "Ostrel/Debug.h"
#include "Ostrel/ZFont.h"
#include "mfc/DC.h"
#include "platform/Application.h"
#include "platform/Dbcs.h"

IMPLEMENT_DYNAMIC(CDlgInfo, CZDialog)

namespace {

// The window work asked for off the UI thread, once the window exists.
constexpr UINT WM_DLGINFO_APPLY = WM_APP + 1;

constexpr int kBoxWidth = 251;
constexpr int kBoxHeight = 46;
const WORD kBackColor = rgb(255, 251, 255);
const WORD kFrameColor = rgb(99, 101, 123);
const WORD kTextColor = rgb(0, 0, 0);

// Boxes waiting for the UI thread before they have a window: a one-shot
// thread timer (its procedure runs on the UI thread) makes and shows them.
// It lives as long as the library: every box is a member of a window that
// the host deletes before it unloads the library.
struct Pending {
    std::mutex lock;
    std::vector<CDlgInfo *> boxes;
    bool timer = false;
};
Pending &ThePending()
{
    static Pending pending;
    return pending;
}

void CALLBACK RunPending(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    std::vector<CDlgInfo *> boxes;
    {
        Pending &pending = ThePending();
        std::lock_guard<std::mutex> guard(pending.lock);
        boxes.swap(pending.boxes);
        pending.timer = false;
    }
    for (CDlgInfo *box : boxes) {
        // A box destroyed meanwhile has taken itself off the list; a box that
        // asked again after the swap is on the new list.
        box->ApplyPosted();
    }
}

void Forget(CDlgInfo *box)
{
    Pending &pending = ThePending();
    std::lock_guard<std::mutex> guard(pending.lock);
    pending.boxes.erase(std::remove(pending.boxes.begin(), pending.boxes.end(), box), pending.boxes.end());
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgInfo, CZDialog)
    ON_WM_CLOSE()
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_DLGINFO_APPLY, OnApply)
END_MESSAGE_MAP()

CDlgInfo::CDlgInfo() : CZDialog(IDD, nullptr), m_bExiting(false) { m_szText[0] = '\0'; }

CDlgInfo::~CDlgInfo()
{
    Forget(this);
    if (m_hWnd)
        DestroyWindow();
    CZDialog::Release();
}

void CDlgInfo::DoDataExchange(CDataExchange *) {}

bool CDlgInfo::Create()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        return true;
    if (!CZDialog::Create(IDD, nullptr)) {
        Debug("CDlgInfo::Create() dialog %d fail!", IDD);
        return false;
    }
    m_hBox = m_hWnd;
    ShowWindow(SW_HIDE);
    std::lock_guard<std::mutex> guard(m_lock);
    m_szText[0] = '\0';
    return true;
}

void CDlgInfo::Show(HWND, const char *text)
{
    if (platform::IsUiThread()) {
        if (text)
            ShowNow(text, kDirect);
        else
            HideNow(kDirect);
        return;
    }
    Ask(text);
}

void CDlgInfo::Hide()
{
    if (platform::IsUiThread()) {
        HideNow(kDirect);
        return;
    }
    Ask(nullptr);
}

void CDlgInfo::Ask(const char *text)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (++m_nSerial == kDirect)
            ++m_nSerial;
        m_request.serial = m_nSerial;
        m_request.pending = true;
        m_request.show = text != nullptr;
        platform::CopyCut(m_request.text, sizeof m_request.text, text ? text : "");
    }
    PostApply();
}

void CDlgInfo::SetInfoData(const char *text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    platform::CopyCut(m_szText, sizeof m_szText, text ? text : "");
    // A request still waiting shows this text when it is taken.
    if (m_request.pending && m_request.show)
        platform::CopyCut(m_request.text, sizeof m_request.text, m_szText);
}

bool CDlgInfo::IsUsed() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_request.pending)
        return m_request.show && m_request.text[0] != '\0';
    return m_szText[0] != '\0';
}

CString CDlgInfo::GetInfoText() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_request.pending)
        return CString(m_request.show ? m_request.text : "");
    return CString(m_szText);
}

void CDlgInfo::Settle(unsigned serial)
{
    // A call on the UI thread overtakes any request; a request is done
    // unless a newer one has come meanwhile.
    if (serial == kDirect || m_request.serial == serial)
        m_request.pending = false;
}

void CDlgInfo::ShowNow(const char *text, unsigned serial)
{
    // Without a window nothing is shown and nothing is taken.
    if (!Create()) {
        std::lock_guard<std::mutex> guard(m_lock);
        Settle(serial);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        platform::CopyCut(m_szText, sizeof m_szText, text);
        Settle(serial);
    }
    Invalidate();
    // Centred on the desktop by the window's current size.
    RECT desktop{0, 0, 0, 0};
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    RECT box{0, 0, 0, 0};
    GetWindowRect(&box);
    const int x = ((desktop.right - desktop.left) - (box.right - box.left)) / 2;
    const int y = ((desktop.bottom - desktop.top) - (box.bottom - box.top)) / 2;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, kBoxWidth, kBoxHeight, 0);
    ShowWindow(SW_SHOW);
}

void CDlgInfo::HideNow(unsigned serial)
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        ShowWindow(SW_HIDE);
    std::lock_guard<std::mutex> guard(m_lock);
    m_szText[0] = '\0';
    Settle(serial);
}

void CDlgInfo::PostApply()
{
    // With a window the work joins its queue; without one (or when it has
    // just gone) the thread timer makes it on the UI thread.
    if (HWND box = m_hBox.load(); box && ::PostMessage(box, WM_DLGINFO_APPLY, 0, 0))
        return;
    Pending &pending = ThePending();
    bool startTimer = false;
    {
        std::lock_guard<std::mutex> guard(pending.lock);
        if (std::find(pending.boxes.begin(), pending.boxes.end(), this) == pending.boxes.end())
            pending.boxes.push_back(this);
        startTimer = !pending.timer;
        pending.timer = true;
    }
    if (startTimer && !::SetTimer(nullptr, 0, 0, RunPending)) {
        Debug("CDlgInfo::PostApply() no UI thread to show the box");
        std::lock_guard<std::mutex> guard(pending.lock);
        pending.timer = false;
    }
}

void CDlgInfo::ApplyPosted()
{
    Request request;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        request = m_request;
    }
    if (!request.pending)
        return;  // done already, or overtaken by a call on the UI thread
    if (request.show && request.text[0] != '\0')
        ShowNow(request.text, request.serial);
    else
        HideNow(request.serial);
}

LRESULT CDlgInfo::OnApply(WPARAM, LPARAM)
{
    ApplyPosted();
    return 0;
}

void CDlgInfo::OnClose()
{
    m_bExiting = true;
    CZDialog::OnClose();
}

void CDlgInfo::OnOK()
{
    if (m_bExiting)
        CZDialog::OnOK();
}

void CDlgInfo::OnCancel()
{
    if (m_bExiting)
        CZDialog::OnOK();
}

void CDlgInfo::OnPaint()
{
    RECT paint{0, 0, 0, 0};
    {
        CPaintDC dc(this);
        paint = dc.m_ps.rcPaint;
    }
    if (!m_pGraph)
        return;
    char text[TEXT_SIZE];
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::copy(std::begin(m_szText), std::end(m_szText), text);
    }
    ZSprite *screen = m_pGraph->GetBackScreen();
    m_pGraph->Clear(kBackColor);

    RECT client{0, 0, 0, 0};
    GetClientRect(&client);
    ZFont *font = m_pGraph->GetDefaultFont();
    const int x = ((client.right - client.left) - (font ? font->GetStringWidth(text) : 0)) / 2;
    const int y = ((client.bottom - client.top) - (font ? font->GetHeight() : 0)) / 2;

    // A double frame: the client rectangle and one inset by 2.
    RECT r{client.left, client.top, client.right - 1, client.bottom - 1};
    for (int inset : {0, 2}) {
        const int left = r.left + inset, top = r.top + inset, right = r.right - inset, bottom = r.bottom - inset;
        screen->DrawLine(left, top, right, top, kFrameColor);
        screen->DrawLine(left, bottom, right, bottom, kFrameColor);
        screen->DrawLine(left, top, left, bottom, kFrameColor);
        screen->DrawLine(right, top, right, bottom, kFrameColor);
    }
    screen->Print(font, x, y, kTextColor, text);

    const bool whole = paint.right <= paint.left || paint.bottom <= paint.top;
    Render(whole ? nullptr : &paint);
}

void CDlgInfo::OnDestroy()
{
    m_hBox = nullptr;
    CZDialog::OnDestroy();
}
