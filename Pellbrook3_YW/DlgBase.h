// CDlgBase: the engine dialog every skinned window of the classic hall with a
// frame of its own is built on. It owns the frame (DlgBack), the maximise
// helper and the drag and left-edge sizing of a window without a caption.
//
// What a derived dialog does:
//   constructor:  CDlgBase(templateId, parent), then SetDlgBack(frame file,
//                 WM_BTN_NOTIFY);
//   OnInitDialog: CDlgBase::OnInitDialog, size and place the window,
//                 GetDlgBack()->Init(GetGraph(), GetzWnd(), m_hWnd, w, h), its
//                 own buttons, SetRGN(w, h), its redraw timer;
//   Draw(rect):   GetDlgBack()->Draw(), then CDlgBase::Draw(rect) (the engine
//                 widgets and Render);
//   button 1 (the frame's close button): post WM_CLOSE to itself.
//
// Enter and Escape end the dialog only once its exiting flag is set; WM_CLOSE
// sets it, so closing through the frame's button or the system still works.
#pragma once

#include <atomic>
#include <initializer_list>

#include "DlgBack.h"
#include "Ostrel/ZWndButton.h"
#include "ZMax_Dlg.h"
#include "Ostrel/CZDialog.h"

#ifndef WM_BTN_NOTIFY
#define WM_BTN_NOTIFY (WM_USER + 10)  // engine button clicks, the button id in wParam
#endif

class CDlgBase : public CZDialog {
    DECLARE_DYNAMIC(CDlgBase)

public:
    CDlgBase(UINT templateId, CWnd *parent);
    CDlgBase();
    ~CDlgBase() override;

    // Makes the frame from its file; called from the derived constructor.
    void SetDlgBack(const char *frameFile, unsigned long message);
    DlgBack *GetDlgBack() const { return m_pDlgBack; }
    CZMax_Dlg &GetMaxDlg() { return m_maxDlg; }

    // The modeless window from the template; false when it already exists.
    BOOL Create(UINT templateId, CWnd *parent) override;

    BOOL OnInitDialog() override;
    // The engine widgets and Render (null: the whole client area); nothing
    // before OnInitDialog. The frame itself is drawn by the derived dialog.
    void Draw(RECT *rect) override;

    // The window region: the frame's colour-keyed runs in its top and bottom
    // bands are cut out of (0, 0, width, height).
    void SetRGN(int width, int height);

    void SetExiting(bool exiting) { m_bExiting = exiting; }
    bool IsExiting() const { return m_bExiting; }
    bool IsReady() const { return m_bReady; }

    CZMax_Dlg m_maxDlg;
    DlgBack *m_pDlgBack;

protected:
    // A button of the frame's skin: its picture ("hall%d\\..." for the
    // skin in use), its place in the client and its id.
    struct SkinButton {
        ZWndButton *button;
        const char *picture;
        int x, y;
        UINT id;
    };

    void OnOK() override;
    void OnCancel() override;
    // Draw over the whole client area (what a redraw timer calls).
    void RedrawClient();
    // Draws the frame into the back screen; false, with nothing drawn,
    // without a graph or before OnInitDialog.
    bool DrawDlgBack();
    // The engine paints over the whole client area again; the dialog then
    // cuts out its native controls.
    void PaintWholeClient();
    // Loads a button of the skin in use, posting WM_BTN_NOTIFY with its id;
    // a missing picture is logged as `owner`'s. 0 when loaded.
    long LoadSkinButton(const SkinButton &button, const char *owner);
    void LoadSkinButtons(std::initializer_list<SkinButton> buttons, const char *owner);
    // The frame's finish button: the controls' data taken, the dialog ends
    // with IDOK.
    void FinishWithData();
    // The window sized `width` x `height` in the middle of the screen.
    void PlaceCentred(int width, int height, UINT flags = SWP_NOZORDER);
    // `title` shown as the window's text; an empty one first takes the hall's
    // game-dialog name.
    void ShowTitle(CString &title);

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    // Timer 1, the redraw timer a dialog sets in OnInitDialog, redraws the
    // client area. Not in this class's map: a dialog whose map takes
    // WM_TIMER without a handler of its own gets this one.
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

    bool m_bReady;
    // Read by workers (the main window's connect worker) as well.
    std::atomic<bool> m_bExiting;
};
