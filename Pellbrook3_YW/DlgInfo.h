// CDlgInfo: the one-line "please wait" box of the classic hall. A small
// frameless, topmost pop-up that shows one line of text centred in a double
// frame. CDlgMain owns one and hands its address to the game modules, so
// everybody shares the same box.
//
// Show, Hide, SetInfoData, IsUsed and GetInfoText may be called from any
// thread. Off the UI thread a Show or Hide is a request: it is posted to the
// UI thread (the caller does not wait), so the window is only ever touched
// there, and the last call wins. Until the UI thread takes it, IsUsed and
// GetInfoText answer for the request; when the UI thread then cannot make
// the window, the request is dropped and the box is as it was before.
#pragma once

#include <atomic>
#include <mutex>

#include "Ostrel/CZDialog.h"
#include "mfc/CString.h"

class CDlgInfo : public CZDialog {
    DECLARE_DYNAMIC(CDlgInfo)

public:
    enum { IDD = 19002 };
    enum { TEXT_SIZE = 255 };  // 254 bytes of text and the zero

    CDlgInfo();
    ~CDlgInfo() override;

    // True when the window exists or could be made (hidden, text empty).
    bool Create();
    // Null text hides the box and empties the text; otherwise the box is made
    // when needed, gets the text (cut to 254 bytes) and is shown topmost at
    // 251 x 46, centred on the desktop. The owner is not used for placement.
    void Show(HWND owner, const char *text);
    void Hide();
    // Takes the text (null = empty, cut to 254 bytes) without showing anything.
    void SetInfoData(const char *text);
    // True while the box shows something.
    bool IsUsed() const;

    // The shown line (a copy: another thread may change it).
    CString GetInfoText() const;
    bool IsExiting() const { return m_bExiting; }

protected:
    void DoDataExchange(CDataExchange *pDX) override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnClose();
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnApply(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

public:
    // Runs the posted window work (UI thread); for the box's own scheduling.
    void ApplyPosted();

private:
    // The serial of a call made on the UI thread itself.
    static constexpr unsigned kDirect = 0;
    // Records a Show (text) or Hide (null) made off the UI thread and posts it.
    void Ask(const char *text);
    // UI thread: the window work of a Show or Hide; `serial` is kDirect or
    // the request's.
    void ShowNow(const char *text, unsigned serial);
    void HideNow(unsigned serial);
    // With the lock held: the call `serial` is done with the request.
    void Settle(unsigned serial);
    void PostApply();

    // A Show or Hide made off the UI thread that the UI thread has not taken yet.
    struct Request {
        unsigned serial = 0;
        bool pending = false;
        bool show = false;
        char text[TEXT_SIZE] = {};
    };

    mutable std::mutex m_lock;  // the text and the request
    char m_szText[TEXT_SIZE];
    bool m_bExiting;
    Request m_request;
    unsigned m_nSerial = 0;             // of the last request
    std::atomic<HWND> m_hBox{nullptr};  // the window, for callers off the UI thread
};
