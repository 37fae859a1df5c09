// CCmdTarget and CWnd: the window and message core every window, dialog and
// control is built on.
//
// How a window works here
// -----------------------
// * A window is a CWnd object plus a record in the window registry. The
//   record owns the Qt widget and everything the system reads back through
//   the handle: style, ex-style, id, text (GBK), parent/owner, font, user
//   data, timers, region, the retained paint surface. The CWnd holds m_hWnd
//   and routes messages; ::GetWindowLong and friends work from the handle
//   alone. HWNDs are small integers from 0x100 up, never reused while the
//   process runs; after DestroyWindow a handle is stale and every call on it
//   fails cleanly (FALSE / 0 / null, last error ERROR_INVALID_WINDOW_HANDLE).
// * The widget turns Qt events into window messages (WM_SIZE, mouse, keys,
//   WM_PAINT, WM_CLOSE, focus, activation) and hands them to WindowProc.
//   WindowProc -> OnWndMsg walks the class's message map and its bases'
//   (BEGIN_MESSAGE_MAP(theClass, baseClass)); WM_COMMAND goes through
//   OnCommand and WM_NOTIFY through OnNotify, both of which first offer the
//   notification back to the sending child (reflection, OnChildNotify) and
//   stop there when the child's map takes it. Anything unhandled reaches the
//   virtual DefWindowProc.
// * DefWindowProc is the window class's own procedure. CWnd's version is the
//   default window behaviour (WM_CLOSE destroys, WM_ERASEBKGND fills the
//   background, WM_SETTEXT/WM_GETTEXT keep the text, WM_NCLBUTTONDOWN on
//   HTCAPTION moves the window, ...). For a message that came from a Qt
//   input event, reaching CWnd::DefWindowProc also lets the widget process
//   the original event (so a native edit still types when a subclass's
//   OnChar calls the base handler, and does not when the subclass eats it).
// * A control class (CEdit, CButton, ...) follows the same pattern:
//     - override CreateNativeWidget to make its Qt widget (a QLineEdit...);
//     - override DefWindowProc to implement its messages (WM_SETTEXT,
//       BM_SETCHECK, CB_GETCURSEL, ...) on that widget, calling
//       CWnd::DefWindowProc for the rest;
//     - send its notifications to the parent as WM_COMMAND / WM_NOTIFY with
//       SendMessage (the parent reflects them back first);
//     - register itself with platform::RegisterControlClass so dialog
//       templates can make it by class name.
//   Native widgets paint themselves; a window without a native widget gets
//   a host widget that shows its retained surface (WM_PAINT handlers draw
//   into it through CPaintDC).
// * Subclassing (SubclassWindow, SubclassDlgItem, DDX_Control): a member
//   object takes over an existing window: it becomes the handle's message
//   target, while the object that created the window stays alive behind it
//   as the class procedure (CWnd::DefWindowProc of the member forwards to
//   it), so a plain CWnd member over an edit still behaves as an edit.
// * Threads: one UI thread. PostMessage works from any thread; SendMessage
//   from another thread blocks until the UI thread has handled it. All other
//   members are for the UI thread.
//
// Writing handlers: see mfc/MessageMap.h (handlers are named without class or
// '&': ON_COMMAND(IDOK, OnOK)). A window object allocated with new that deletes
// itself in PostNcDestroy is fine: nothing touches the object after it.
#pragma once

#include "mfc/CString.h"
#include "mfc/Geometry.h"
#include "mfc/MessageMap.h"
#include "mfc/Object.h"
#include "mfc/OwnerDraw.h"
#include "win32/WinTypes.h"
#include "win32/WinUser.h"

class QWidget;
class CDataExchange;
class CMenu;
struct CCreateContext;

namespace platform {
struct WindowRecord;
}

// Handler markers, as MFC spells them.
#ifndef afx_msg
#define afx_msg
#endif

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Routes a command or notification to this object's map. nCode is the
    // notification code in the low word and WM_COMMAND (0) or WM_NOTIFY in
    // the high word; pExtra is the afx::MsgCall of the dispatch.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, void *pHandlerInfo);

    // Looks for an entry of this object's map chain and calls it. TRUE when
    // a handler took the message.
    BOOL DispatchToMap(UINT nMessage, UINT nCode, UINT nID, afx::MsgCall &call);
    // The first entry for a plain message, or null (also used to test whether
    // a class handles a message at all).
    const AFX_MSGMAP_ENTRY *FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;
    // Lets hWnd take the ON_FOREIGN_MESSAGE messages of the map chain from
    // other programs (ChangeWindowMessageFilterEx).
    void AllowForeignMessages(HWND hWnd) const;
    // Calls the handler of the event sink map chain for the event `dispid`
    // of the child control `nCtrlID`; TRUE when one took it.
    BOOL DispatchEvent(UINT nCtrlID, LONG dispid, void *params, UINT count);

protected:
    static const AFX_MSGMAP *GetThisMessageMap();
    virtual const AFX_MSGMAP *GetMessageMap() const;
    static const AFX_EVENTSINKMAP *GetThisEventSinkMap();
    virtual const AFX_EVENTSINKMAP *GetEventSinkMap() const;
};

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd &) = delete;
    CWnd &operator=(const CWnd &) = delete;

    HWND m_hWnd = nullptr;

    operator HWND() const { return GetSafeHwnd(); }
    // Null for a null object pointer as well (the classic pWnd->GetSafeHwnd() test).
    HWND GetSafeHwnd() const;
    // The object behind a handle: the message target of a live window, null
    // for a stale or unknown handle.
    static CWnd *FromHandle(HWND hWnd);
    static CWnd *FromHandlePermanent(HWND hWnd) { return FromHandle(hWnd); }

    // ---- Creation and destruction ------------------------------------------
    // className: a registered control class ("Edit", "Button"...) makes that
    // control when this object is a plain CWnd; anything else (null, an
    // AfxRegisterWndClass name) makes a plain window.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT &rect,
                        CWnd *pParentWnd, UINT nID, CCreateContext *pContext = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          const RECT &rect, CWnd *pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                  int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT &cs);
    // Called after WM_NCDESTROY, when the handle is already stale. Default: nothing.
    virtual void PostNcDestroy();

    // Takes over an existing window (see the note at the top).
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd *pParent);
    HWND UnsubclassWindow();
    BOOL Attach(HWND hWnd);
    HWND Detach();

    // ---- Messages ------------------------------------------------------------
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                  BOOL bOnlyPerm = FALSE);
    // Calls DefWindowProc with the message being dispatched.
    LRESULT Default();

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *pResult);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *pResult);
    // A child's notification offered back to the child before the parent's
    // map: TRUE when the child's reflection entries took it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *pResult);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *pResult);
    static BOOL ReflectLastMsg(HWND hWndChild, LRESULT *pResult = nullptr);
    // Key and mouse messages pass here first, from the target window up to
    // its top-level window; TRUE eats the message.
    virtual BOOL PreTranslateMessage(MSG *pMsg);
    // Dialog keys (Enter, Escape, Tab) for the dialog this window belongs to.
    BOOL IsDialogMessage(LPMSG lpMsg);

    // ---- Data exchange (used by dialogs; every window can have it) ----------
    virtual void DoDataExchange(CDataExchange *pDX);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // ---- State and geometry ----------------------------------------------------
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL IsWindowEnabled() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd *pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void MapWindowPoints(CWnd *pwndTo, LPPOINT lpPoint, UINT nCount) const;
    void MapWindowPoints(CWnd *pwndTo, LPRECT lpRect) const;
    void CenterWindow(CWnd *pAlternateOwner = nullptr);
    void BringWindowToTop();
    BOOL SetForegroundWindow();
    CWnd *SetActiveWindow();
    static CWnd *GetActiveWindow();
    static CWnd *GetForegroundWindow();
    static CWnd *GetDesktopWindow();
    BOOL FlashWindow(BOOL bInvert);
    int SetWindowRgn(HRGN hRgn, BOOL bRedraw);

    // ---- Text (GBK) --------------------------------------------------------------
    void SetWindowText(LPCTSTR lpszString);
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString &rString) const;
    int GetWindowTextLength() const;
    void SetFont(HFONT hFont, BOOL bRedraw = TRUE);
    HFONT GetFont() const;
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;

    // ---- Painting ---------------------------------------------------------------
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, HRGN hrgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    void SetRedraw(BOOL bRedraw = TRUE);

    // ---- Focus, capture, timers ------------------------------------------------------
    CWnd *SetFocus();
    static CWnd *GetFocus();
    CWnd *SetCapture();
    static CWnd *GetCapture();
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // ---- Family and styles ----------------------------------------------------------
    CWnd *GetParent() const;
    CWnd *SetParent(CWnd *pWndNewParent);
    CWnd *GetOwner() const;
    void SetOwner(CWnd *pOwnerWnd);
    CWnd *GetTopLevelParent() const;
    CWnd *GetDlgItem(int nID) const;
    void GetDlgItem(int nID, HWND *phWnd) const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);
    BOOL IsChild(const CWnd *pWnd) const;
    CWnd *GetWindow(UINT nCmd) const;
    CWnd *GetNextWindow(UINT nFlag = 2 /*GW_HWNDNEXT*/) const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    static BOOL ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
    static BOOL ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
    int GetClassName(LPTSTR buffer, int maxCount) const;

    // ---- Dialog-item helpers (messages to the child with that id) ----------------
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const;
    int GetDlgItemText(int nID, CString &rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL *lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);

    // ---- Platform side (not for system code) -------------------------------------
    // The Qt widget a control class shows; null makes a plain host widget.
    // Called once during creation; the window record takes ownership.
    virtual QWidget *CreateNativeWidget(QWidget *parentWidget, const CREATESTRUCT &cs);
    platform::WindowRecord *GetRecord() const { return m_pRecord; }
    // The window's registry record (set while the window lives; platform side only).
    platform::WindowRecord *m_pRecord = nullptr;

protected:
    // ---- Default handlers: each does the default processing (Default()) ---------
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg BOOL OnEraseBkgnd(CDC *pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnMouseLeave();
    afx_msg void OnMouseHover(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSetFocus(CWnd *pOldWnd);
    afx_msg void OnKillFocus(CWnd *pNewWnd);
    afx_msg void OnCaptureChanged(CWnd *pWnd);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnActivate(UINT nState, CWnd *pWndOther, BOOL bMinimized);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO *lpMMI);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnHotKey(UINT nHotKeyId, UINT nKey1, UINT nKey2);
    afx_msg BOOL OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message);
    afx_msg HBRUSH OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar *pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar *pScrollBar);
    afx_msg void OnContextMenu(CWnd *pWnd, CPoint pos);
    afx_msg void OnCancelMode();
    afx_msg void OnWindowPosChanged(WINDOWPOS *lpwndpos);
    afx_msg void OnWindowPosChanging(WINDOWPOS *lpwndpos);
    afx_msg BOOL OnCopyData(CWnd *pWnd, COPYDATASTRUCT *pCopyDataStruct);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);

    DECLARE_MESSAGE_MAP()
};

// Registers a window class name for Create (the class styles, cursor, brush and
// icon are kept for GetClassLong; every such class makes a plain window).
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                            HICON hIcon = nullptr);

// GetWindow / GetNextWindow relations.
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
