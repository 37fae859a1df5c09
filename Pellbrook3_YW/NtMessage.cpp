#include "NtMessage.h"

#include "Ostrel/Debug.h"
#include "mfc/Static.h"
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
        const int x = work.right - kWidth - kMargin;
        const int y = work.bottom - kHeight - kMargin;
        if (!notice->CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kNtMessageClass, caption ? caption : "",
                              WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, kWidth, kHeight, nullptr, nullptr)) {
            delete notice;  // never a window, so never destroyed
            return false;
        }
        RECT client{0, 0, 0, 0};
        notice->GetClientRect(&client);
        const RECT textRect{kMargin, kMargin, client.right - kMargin, client.bottom - kMargin};
        if (!notice->m_text.Create(text ? text : "", WS_CHILD | WS_VISIBLE | SS_LEFT, textRect, notice,
                                   NTMESSAGE_TEXT_ID)) {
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
    void PostNcDestroy() override { delete this; }

    afx_msg void OnTimer(UINT_PTR id)
    {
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

}  // namespace

BOOL NtMessage(const char *text, const char *caption, int seconds, int style, int flag)
{
    (void)style;
    (void)flag;
    if (HWND shown = ::FindWindow(kNtMessageClass, nullptr))
        ::DestroyWindow(shown);
    if (!CNtMessageWnd::Show(text, caption, seconds)) {
        Debug("NtMessage() the notice window could not be made");
        return FALSE;
    }
    return TRUE;
}
