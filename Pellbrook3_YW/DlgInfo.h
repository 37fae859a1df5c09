// CDlgInfo: the one-line "please wait" box of the classic hall. A small
// frameless, topmost pop-up that shows one line of text centred in a double
// frame. CDlgMain owns one and hands its address to the game modules, so
// everybody shares the same box.
//
// Show, Hide, SetInfoData and IsUsed may be called from any thread. Off the
// UI thread the text is taken at once and the window work is posted to the
// UI thread (the caller does not wait), so the window is only ever touched
// there; the last call wins.
#pragma once

#include <atomic>
#include <mutex>

#include "Ostrel/CZDialog.h"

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

    // The shown line (for the box's own painting and for tests).
    const char *GetInfoText() const { return m_szText; }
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
    void ShowOnUiThread(const char *text);
    void HideOnUiThread();
    void PostApply();

    mutable std::mutex m_lock;  // the text and the posted state
    char m_szText[TEXT_SIZE];
    bool m_bExiting;
    bool m_bWantShown = false;          // what the last call off the UI thread asked for
    std::atomic<HWND> m_hBox{nullptr};  // the window, for callers off the UI thread
};
