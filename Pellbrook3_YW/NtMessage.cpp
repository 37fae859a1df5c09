/*
 * Shows short messages in the bottom-right corner of the work area, either as a notice that
 * returns at once or as a yes/no question that blocks. NtMessage picks by style: the question is a
 * modal dialog on the stack, laid out by Template and moved into place by OnInitDialog, while a
 * notice is a heap object that owns itself from the moment its window exists. Both end on a timer
 * when given seconds, and the timer belongs to the window that set it.
 */
#include "NtMessage.h"

#include "Ostrel/Debug.h"
#include "mfc/Dialog.h"
#include "mfc/Static.h"
#include "platform/DialogTemplate.h"
#include "mfc/Wnd.h"
#include "win32/Controls.h"
#include "win32/Gdi.h"
#include "win32/WinUser.h"

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 120;
constexpr int kMargin = 8;
constexpr UINT_PTR kCloseTimer = 1;

// The notice window; it deletes itself once destroyed.
class CNtMessageWnd : public CWnd {
public:
    // Makes and shows a notice; false (nothing left behind) when it cannot.
    static bool Show(const char *text, const char *caption, int seconds)
    {
        auto *notice = new CNtMessageWnd;
        RECT work{0, 0, 0, 0};
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        // The size here is the outer one, so a work area ending at 1920 by 1040 puts the notice at
        // x 1672, y 912.
        const int x = work.right - kWidth - kMargin;
        const int y = work.bottom - kHeight - kMargin;
        if (!notice->CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kNtMessageClass, caption ? caption : "",
                              WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, kWidth, kHeight, nullptr, nullptr)) {
            delete notice;  // never a window, so never destroyed
            return false;
        }
        // Title bar and border come out of the outer size, so the label is fitted to the measured
        // client area, not to kWidth by kHeight.
        RECT client{0, 0, 0, 0};
        notice->GetClientRect(&client);
        const RECT textRect{kMargin, kMargin, client.right - kMargin, client.bottom - kMargin};
        if (!notice->m_text.Create(text ? text : "", WS_CHILD | WS_VISIBLE | SS_LEFT, textRect, notice,
                                   NTMESSAGE_TEXT_ID)) {
            // Destruction runs PostNcDestroy, so a delete here as well would free the object
            // twice.
            notice->DestroyWindow();  // deletes it
            return false;
        }
        notice->m_text.SetFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
        if (seconds > 0)
            notice->SetTimer(kCloseTimer, static_cast<UINT>(seconds) * 1000u);
        notice->ShowWindow(SW_SHOWNOACTIVATE);
        return true;
    }

protected:
    // The last call a window object gets. It requires that the notice came from new, and that
    // nothing touches a member afterwards.
    void PostNcDestroy() override { delete this; }

    afx_msg void OnTimer(UINT_PTR id)
    {
        // The object is gone when DestroyWindow returns, so it must stay the last statement; the
        // timer goes with the window.
        if (id == kCloseTimer)
            DestroyWindow();
    }
    DECLARE_MESSAGE_MAP()

private:
    CStatic m_text;
};

BEGIN_MESSAGE_MAP(CNtMessageWnd, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 22;
constexpr int kButtonGap = 12;

// The question: modal, in the notice's corner, ended by its buttons, its
// close box or its time.
class CNtQuestionDlg : public CDialog {
public:
    explicit CNtQuestionDlg(int seconds) : m_nSeconds(seconds) {}

    static platform::DialogTemplate Template(const char *text, const char *caption)
    {
        platform::DialogTemplate t;
        t.id = NTMESSAGE_QUESTION_IDD;
        // Placed by OnInitDialog; the size is the client area's.
        t.rect = RECT{0, 0, kWidth, kHeight};
        t.caption = caption ? caption : "";
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        t.exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
        // With the present sizes the buttons start at y 90 and the text ends at 82. Yes spans x 54
        // to 114 and No 126 to 186, which leaves the gap centred on 120.
        const int buttonTop = kHeight - kMargin - kButtonHeight;
        const int yesLeft = kWidth / 2 - kButtonGap / 2 - kButtonWidth;
        const int noLeft = kWidth / 2 + kButtonGap / 2;
        t.controls = {
            {"Static", static_cast<UINT>(NTMESSAGE_TEXT_ID),
             RECT{kMargin, kMargin, kWidth - kMargin, buttonTop - kMargin}, text ? text : "", WS_VISIBLE | SS_LEFT, 0},
            {"Button", IDYES, RECT{yesLeft, buttonTop, yesLeft + kButtonWidth, buttonTop + kButtonHeight}, "是",
             WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
            {"Button", IDNO, RECT{noLeft, buttonTop, noLeft + kButtonWidth, buttonTop + kButtonHeight}, "否",
             WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
        };
        return t;
    }

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetDefID(IDYES);
        RECT work{0, 0, 0, 0};
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        // The template gives the client size only, so the framed window is measured before it is
        // placed; using kWidth and kHeight would push the frame past the margin.
        RECT frame{0, 0, 0, 0};
        GetWindowRect(&frame);
        const int w = static_cast<int>(frame.right - frame.left);
        const int h = static_cast<int>(frame.bottom - frame.top);
        SetWindowPos(nullptr, static_cast<int>(work.right) - w - kMargin, static_cast<int>(work.bottom) - h - kMargin,
                     0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (CWnd *label = GetDlgItem(NTMESSAGE_TEXT_ID))
            label->SetFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
        if (m_nSeconds > 0)
            SetTimer(kCloseTimer, static_cast<UINT>(m_nSeconds) * 1000u);
        return TRUE;
    }

protected:
    afx_msg void OnYes() { EndDialog(IDYES); }
    afx_msg void OnNo() { EndDialog(IDNO); }
    afx_msg void OnTimer(UINT_PTR id)
    {
        if (id == kCloseTimer) {
            // EndDialog only asks the modal loop to finish, so the timer is stopped first and
            // cannot fire again meanwhile.
            KillTimer(kCloseTimer);
            EndDialog(IDCANCEL);
        }
    }
    DECLARE_MESSAGE_MAP()

private:
    int m_nSeconds;
};

BEGIN_MESSAGE_MAP(CNtQuestionDlg, CDialog)
    ON_COMMAND(IDYES, OnYes)
    ON_COMMAND(IDNO, OnNo)
    ON_WM_TIMER()
END_MESSAGE_MAP()

}  // namespace

BOOL NtMessage(const char *text, const char *caption, int seconds, int style, int flag)
{
    (void)flag;
    if (style == NTMESSAGE_QUESTION) {
        CNtQuestionDlg question(seconds);
        // Only IDYES becomes 1; IDNO and the timer's IDCANCEL both fall to 0.
        return question.DoModalIndirect(CNtQuestionDlg::Template(text, caption)) == IDYES ? 1 : 0;
    }
    // Searched by class alone, so a notice with any caption is found. This must come before Show,
    // or the search could hit the new notice.
    if (HWND shown = ::FindWindow(kNtMessageClass, nullptr))
        ::DestroyWindow(shown);
    if (!CNtMessageWnd::Show(text, caption, seconds)) {
        Debug("NtMessage() the notice window could not be made");
        return FALSE;
    }
    return TRUE;
}
