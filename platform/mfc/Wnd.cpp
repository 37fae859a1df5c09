/*
 * Implements CWnd as an object over a window's WindowRecord. A record can name two objects: wnd,
 * the one FromHandle returns, and classWnd, the one that created the window; they differ while a
 * window is subclassed. A message enters at WindowProc, goes through OnWndMsg to the message map,
 * to OnCommand or to OnNotify, and falls to DefWindowProc when nobody takes it, which passes it
 * down from the subclassing object to the creator and then to the platform's default. Commands and
 * notifications are offered to the child control's own object before the parent's map. The rest
 * mostly forwards to the Win32 layer with m_hWnd and turns the handles that come back into
 * objects.
 */
#include "mfc/Wnd.h"

#include <QWidget>

#include <cstdio>
#include <typeinfo>
#include <cstdlib>

#include "mfc/DataExchange.h"
#include "platform/WindowClasses.h"
#include "window/WindowCore.h"
#include "window/WindowObject.h"
#include "window/WindowOps.h"
#include "window/WindowRecord.h"

using namespace platform;

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd *afx::WndFromHandle(HWND hWnd) { return CWnd::FromHandle(hWnd); }
// Scroll bars are CWnd-derived with CWnd as their only base, so the object
// of a handle is the scroll bar object itself when the handle is one.
CScrollBar *afx::ScrollBarFromHandle(HWND hWnd) { return reinterpret_cast<CScrollBar *>(CWnd::FromHandle(hWnd)); }

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    WindowRecord *record = m_hWnd ? RecordOf(m_hWnd) : nullptr;
    if (!record)
        return;
    if (record->wnd == this && record->classWnd && record->classWnd != this) {
        // A subclassing member going away first hands the window back to its creator.
        UnsubclassWindow();
        // The window lives on under its creator; only this object's link to it is gone.
        return;
    }
    // This object is already being deleted, so the record must not count it as one the window
    // still has to delete.
    if (record->classWnd == this)
        record->ownsClassWnd = false;
    // The creator goes while another object subclasses the window. With classWnd moved to that
    // object, its DefWindowProc no longer forwards here while the window is being destroyed.
    if (record->wnd != this && record->classWnd == this)
        record->classWnd = record->wnd;
    DestroyWindowRecord(m_hWnd);
}

// Meant to be callable through a null pointer. The attribute stops the compiler from assuming that
// `this` is never null and dropping the test below.
HWND __attribute__((optimize("no-delete-null-pointer-checks"))) CWnd::GetSafeHwnd() const
{
    const CWnd *self = this;
    return self ? self->m_hWnd : nullptr;
}

// Gives the front object of a window, so the subclassing one rather than the creator. A handle
// without a record, or a record without an object, gives null; no temporary wrapper is made, so
// callers have to check.
CWnd *CWnd::FromHandle(HWND hWnd)
{
    if (hWnd == DesktopHandle())
        return GetDesktopWindow();
    WindowRecord *record = RecordOf(hWnd);
    return record ? record->wnd : nullptr;
}

// ---- Creation ----------------------------------------------------------------

BOOL CWnd::PreCreateWindow(CREATESTRUCT &) { return TRUE; }
// Called through WindowObjectDestroyed when the window is gone. It does nothing here, so an object
// that should end with its window needs an override.
void CWnd::PostNcDestroy() {}
QWidget *CWnd::CreateNativeWidget(QWidget *, const CREATESTRUCT &) { return nullptr; }

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd,
                  UINT nID, CCreateContext *)
{
    // WS_CHILD is added whatever the caller passed; the create context is not used.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT &rect,
                    CWnd *pParentWnd, UINT nID, LPVOID lpParam)
{
    HWND parent = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    // As in Win32, a child's id travels in the menu slot of the creation data.
    HMENU idOrMenu = reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(nID));
    // Turns edges into a size: a rect of 10, 20, 110, 70 becomes position 10, 20 with width 100
    // and height 50.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent, idOrMenu, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    // One object stands for one window at a time; a second creation is refused before anything is
    // changed.
    if (m_hWnd)
        return FALSE;
    // Filled by position in CREATESTRUCT's own order, which has height before width and y before
    // x.
    CREATESTRUCT cs{
        lpParam,        nullptr,       nIDorHMenu, hWndParent, nHeight, nWidth, y, x, static_cast<LONG>(dwStyle),
        lpszWindowName, lpszClassName, dwExStyle};
    // An override may change the fields or veto the creation. From here on the code must read cs
    // and not the parameters, or those changes would be lost.
    if (!PreCreateWindow(cs))
        return FALSE;
    // A plain CWnd asked for a control class makes that control and takes it over.
    if (typeid(*this) == typeid(CWnd) && cs.lpszClass && !IS_INTRESOURCE(cs.lpszClass)) {
        // Only an exact CWnd gets here. A derived class, including a control made by a factory,
        // skips this branch and creates its own window below, which keeps the nested CreateEx from
        // looking the class up again. A class given as an atom is no string and is not looked up
        // either.
        if (ControlFactory factory = FindControlClass(cs.lpszClass)) {
            CWnd *control = factory();
            if (!control)
                return FALSE;
            // The control receives the values as PreCreateWindow left them and runs its own
            // PreCreateWindow on them in turn.
            if (!control->CreateEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                   cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.lpCreateParams)) {
                delete control;
                return FALSE;
            }
            HWND h = control->m_hWnd;
            // No caller ever sees the control object, so the window has to own it. This object
            // then goes in front: FromHandle returns it, while default handling still reaches the
            // control through classWnd.
            RecordOf(h)->ownsClassWnd = true;
            return SubclassWindow(h);
        }
    }
    return CreateWindowFor(this, cs, false) ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    return DestroyWindowRecord(m_hWnd) ? TRUE : FALSE;
}

// Puts this object in front of a window that already exists. It fails when the handle has no
// record or when this object already has a window.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    WindowRecord *record = CheckedRecordOf(hWnd);
    if (!record || m_hWnd)
        return FALSE;
    CWnd *previous = record->wnd;
    // There is room for the creator and one subclassing object. If A created the window and B
    // subclasses it, a later call by C clears B's handle and leaves A as classWnd. A keeps its
    // handle, because its DefWindowProc still runs for the window.
    if (previous && previous != record->classWnd && previous != this) {
        previous->m_hWnd = nullptr;
        previous->m_pRecord = nullptr;
    }
    record->wnd = this;
    m_hWnd = hWnd;
    m_pRecord = record;
    return TRUE;
}

// Fails for a null parent, for an id the parent does not have, and for an object that already has
// a window.
BOOL CWnd::SubclassDlgItem(UINT nID, CWnd *pParent)
{
    if (!pParent)
        return FALSE;
    HWND child = ::GetDlgItem(pParent->GetSafeHwnd(), static_cast<int>(nID));
    return child ? SubclassWindow(child) : FALSE;
}

// Only the front object can let go. A creator that is covered by a subclassing object gets null
// and keeps its handle.
HWND CWnd::UnsubclassWindow()
{
    HWND h = m_hWnd;
    WindowRecord *record = RecordOf(h);
    if (!record || record->wnd != this)
        return nullptr;
    if (record->classWnd && record->classWnd != this) {
        // The creator's own handle was never cleared by SubclassWindow, so putting it back in
        // front is enough.
        record->wnd = record->classWnd;
    } else {
        // No other object remains. Both pointers are cleared so that the record does not point to
        // an object that may soon be gone; FromHandle gives null for the window afterwards.
        record->wnd = nullptr;
        record->classWnd = nullptr;
    }
    m_hWnd = nullptr;
    m_pRecord = nullptr;
    return h;
}

// Attaching is full subclassing here: the object also becomes the one FromHandle returns, and an
// earlier subclassing object is displaced.
BOOL CWnd::Attach(HWND hWnd) { return SubclassWindow(hWnd); }
HWND CWnd::Detach() { return UnsubclassWindow(); }

// ---- Dispatch -------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL)
{
    for (HWND child : ChildWindows(m_hWnd)) {
        ::SendMessage(child, message, wParam, lParam);
        if (bDeep) {
            // The object is looked up after the send, so the lookup sees what the child's handler
            // left behind. The descent goes through objects: below a child that has none, nothing
            // is sent.
            if (CWnd *c = FromHandle(child))
                c->SendMessageToDescendants(message, wParam, lParam, bDeep, FALSE);
        }
    }
}

// Runs the default handling for the message now being dispatched, with the parameters it arrived
// with. If a handler such as OnSize is called by hand while the same window handles WM_TIMER, the
// default for WM_TIMER runs.
LRESULT CWnd::Default()
{
    const CurrentMessage *current = CurrentDispatch();
    // Outside a dispatch, or while another window's message is current, there is nothing to repeat
    // and the result is 0.
    if (!current || current->hwnd != m_hWnd)
        return 0;
    return DefWindowProc(current->message, current->wParam, current->lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// Forwards to the creator's DefWindowProc and not to its WindowProc, so this step does not ask the
// creator's message map. When the creator itself gets here, the comparison with `this` ends the
// chain.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord *record = RecordOf(m_hWnd);
    if (record && record->classWnd && record->classWnd != this)
        return record->classWnd->DefWindowProc(message, wParam, lParam);
    return DefaultWindowProc(this, message, wParam, lParam);
}

// Returns TRUE when the message was handled, and writes the result only then. WM_COMMAND and
// WM_NOTIFY leave for their own routing; everything else is looked up in the map by key.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *pResult)
{
    LRESULT ignored = 0;
    LRESULT &result = pResult ? *pResult : ignored;
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam)) {
            result = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        LRESULT notifyResult = 0;
        if (lParam && OnNotify(wParam, lParam, &notifyResult)) {
            result = notifyResult;
            return TRUE;
        }
        return FALSE;
    }
    afx::MsgCall call{message, wParam, lParam, 0, 0, 0, TRUE};
    UINT key = message;
    // The seven colour messages share one map key, and the kind of control goes into nCode:
    // WM_CTLCOLORMSGBOX gives 0, WM_CTLCOLOREDIT 1 and WM_CTLCOLORSTATIC 6, the same numbers as
    // the CTLCOLOR_ constants.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        key = WM_CTLCOLOR;
        call.nCode = message - WM_CTLCOLORMSGBOX;
    } else if (message >= 0xC000 && message <= 0xFFFF) {
        // Numbers from RegisterWindowMessage are known only at run time, so they all share this
        // key; the real number stays in call.
        key = 0xC000;
    }
    if (DispatchToMap(key, 0, 0, call)) {
        result = call.result;
        return TRUE;
    }
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    // Without a control the high word only tells a menu (0) from an accelerator (1). Both become
    // 0, so one map entry serves the menu item and its shortcut.
    const UINT nCode = hWndCtrl ? HIWORD(wParam) : 0;
    if (hWndCtrl && hWndCtrl != m_hWnd) {
        // The control's own reflection entries come first; taking it ends the routing.
        if (CWnd *child = FromHandle(hWndCtrl)) {
            LRESULT r = 0;
            if (child->OnChildNotify(WM_COMMAND, wParam, lParam, &r))
                return TRUE;
        }
        // The child's handler may have destroyed this window. The command then counts as handled,
        // so no default handling follows for a dead window.
        if (!IsLiveWindow(m_hWnd))
            return TRUE;
    }
    afx::MsgCall call{WM_COMMAND, wParam, lParam, nID, nCode, 0, TRUE};
    return OnCmdMsg(nID, static_cast<int>(MAKELONG(nCode, 0)), &call, nullptr);
}

// Offers the notification to the sender's object first and then to this object's map under the
// sender's id. A child that takes it writes the result itself.
BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *pResult)
{
    auto *nmhdr = reinterpret_cast<NMHDR *>(lParam);
    if (!nmhdr)
        return FALSE;
    HWND hWndCtrl = nmhdr->hwndFrom;
    if (hWndCtrl && hWndCtrl != m_hWnd) {
        if (CWnd *child = FromHandle(hWndCtrl)) {
            if (child->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult))
                return TRUE;
        }
        if (!IsLiveWindow(m_hWnd))
            return TRUE;
    }
    const UINT nID = static_cast<UINT>(nmhdr->idFrom);
    afx::MsgCall call{WM_NOTIFY, wParam, lParam, nID, nmhdr->code, 0, TRUE};
    LRESULT *out = pResult;
    // The low word carries the code and the high word the message, which sets notifications apart
    // from commands, where it is 0. NM_CLICK (-2) becomes 0x004EFFFE; the code in its full width
    // is in call.
    const BOOL handled = OnCmdMsg(nID, static_cast<int>(MAKELONG(static_cast<WORD>(nmhdr->code), WM_NOTIFY)), &call,
                                  nullptr);
    if (handled && out)
        *out = call.result;
    return handled;
}

// Runs on the child's object when its parent reflects a message. An override can take the message
// before the reflection entries are searched; TRUE keeps it from the parent's own handlers.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *pResult)
{
    // Reflected messages have keys of their own, so a control's entry for a message its parent got
    // does not mix with an entry for the same message sent to the control.
    afx::MsgCall call{WM_REFLECT_BASE + message, wParam, lParam, 0, 0, 0, TRUE};
    BOOL handled = FALSE;
    switch (message) {
    case WM_COMMAND:
        call.nCode = HIWORD(wParam);
        handled = DispatchToMap(WM_REFLECT_BASE + WM_COMMAND, call.nCode, 0, call);
        break;
    case WM_NOTIFY: {
        auto *nmhdr = reinterpret_cast<NMHDR *>(lParam);
        if (!nmhdr)
            return FALSE;
        call.nCode = nmhdr->code;
        handled = DispatchToMap(WM_REFLECT_BASE + WM_NOTIFY, nmhdr->code, 0, call);
        break;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        call.nCode = message - WM_CTLCOLORMSGBOX;
        // A handler that returns a null brush counts as not having handled the message, which
        // leaves the colour to the parent.
        handled = DispatchToMap(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, call) && call.result != 0;
        break;
    default: handled = DispatchToMap(WM_REFLECT_BASE + message, 0, 0, call); break;
    }
    if (handled && pResult)
        *pResult = call.result;
    return handled;
}

// Lets a parent's handler pass the message it is working on to a child, with the original
// parameters. Returns FALSE outside a dispatch or when the child has no object.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT *pResult)
{
    CWnd *child = FromHandle(hWndChild);
    const CurrentMessage *current = CurrentDispatch();
    if (!child || !current)
        return FALSE;
    return child->OnChildNotify(current->message, current->wParam, current->lParam, pResult);
}

BOOL CWnd::PreTranslateMessage(MSG *) { return FALSE; }

void CWnd::DoDataExchange(CDataExchange *) {}

// TRUE moves values from the controls into the members, FALSE the other way. A failed validation
// leaves DoDataExchange by CUserException, so members exchanged before it keep their new values.
// Other exceptions pass on to the caller.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException &) {
        return FALSE;
    }
    return TRUE;
}

// ---- State and geometry ------------------------------------------------------------

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    if (lpRect)
        ::MoveWindow(m_hWnd, lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                     bRepaint);
}
BOOL CWnd::SetWindowPos(const CWnd *pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // &CWnd::wndTopMost style constants are not used here: the HWND_* values pass as pointers.
    HWND after = reinterpret_cast<HWND>(const_cast<CWnd *>(pWndInsertAfter));
    const auto raw = reinterpret_cast<std::intptr_t>(pWndInsertAfter);
    // The values 0, 1, -1 and -2 are HWND_TOP, HWND_BOTTOM, HWND_TOPMOST and HWND_NOTOPMOST cast
    // to pointers. They must not be dereferenced; anything else is an object whose handle is
    // taken.
    if (pWndInsertAfter && raw != -1 && raw != -2 && raw != 1)
        after = pWndInsertAfter->m_hWnd;
    return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, nFlags);
}
void CWnd::GetClientRect(LPRECT lpRect) const
{
    // A failed call leaves an empty rectangle, because the caller gets no return value to test.
    if (!::GetClientRect(m_hWnd, lpRect) && lpRect)
        *lpRect = RECT{0, 0, 0, 0};
}
void CWnd::GetWindowRect(LPRECT lpRect) const
{
    if (!::GetWindowRect(m_hWnd, lpRect) && lpRect)
        *lpRect = RECT{0, 0, 0, 0};
}
void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
void CWnd::ScreenToClient(LPRECT lpRect) const
{
    // A RECT is four LONGs in a row, so left/top and right/bottom can each be converted as a
    // POINT.
    if (lpRect) {
        ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
        ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
    }
}
void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
void CWnd::ClientToScreen(LPRECT lpRect) const
{
    if (lpRect) {
        ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
        ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
    }
}
// A null target becomes a null handle, which in Win32 means screen coordinates.
void CWnd::MapWindowPoints(CWnd *pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, lpPoint, nCount);
}
void CWnd::MapWindowPoints(CWnd *pwndTo, LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::CenterWindow(CWnd *pAlternateOwner)
{
    WindowRecord *record = RecordOf(m_hWnd);
    if (!record)
        return;
    RECT area{};
    HWND over = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetParent(m_hWnd);
    // A top-level window is placed in screen coordinates, over a visible owner or else in the work
    // area. A child is placed in its parent's client area, which starts at 0, 0.
    if (record->topLevel) {
        if (over && ::IsWindowVisible(over))
            ::GetWindowRect(over, &area);
        else
            ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    } else if (over) {
        ::GetClientRect(over, &area);
    }
    RECT self{};
    ::GetWindowRect(m_hWnd, &self);
    const int w = self.right - self.left;
    const int h = self.bottom - self.top;
    // Half of the space left over goes on each side: a 200 wide window in an area from 0 to 800
    // gets x = 300. A window wider than the area sticks out on both sides, so 1000 in 800 gives
    // -100.
    const int x = area.left + (area.right - area.left - w) / 2;
    const int y = area.top + (area.bottom - area.top - h) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
// Returns the object of the window that was active before, as SetFocus and SetCapture do for
// theirs. Null can mean that there was no such window or that it has no object.
CWnd *CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd *CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd *CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
// One shared object stands for the desktop, and its handle is set again on each call. Callers must
// not delete it.
CWnd *CWnd::GetDesktopWindow()
{
    static CWnd desktop;
    desktop.m_hWnd = DesktopHandle();
    return &desktop;
}
BOOL CWnd::FlashWindow(BOOL bInvert) { return ::FlashWindow(m_hWnd, bInvert); }
int CWnd::SetWindowRgn(HRGN hRgn, BOOL bRedraw) { return ::SetWindowRgn(m_hWnd, hRgn, bRedraw); }

// ---- Text --------------------------------------------------------------------------

void CWnd::SetWindowText(LPCTSTR lpszString) { ::SetWindowText(m_hWnd, lpszString); }
int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount);
}
void CWnd::GetWindowText(CString &rString) const
{
    const int length = ::GetWindowTextLength(m_hWnd);
    // An empty text and a failed call both leave the string empty.
    if (length <= 0) {
        rString.Empty();
        return;
    }
    char *buffer = rString.GetBufferSetLength(length);
    // The count includes the terminating zero, for which CString keeps room beyond the set length:
    // a text of 5 characters is read with a count of 6. ReleaseBuffer then cuts the string to what
    // was really copied.
    const int copied = ::GetWindowText(m_hWnd, buffer, length + 1);
    rString.ReleaseBuffer(copied);
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
void CWnd::SetFont(HFONT hFont, BOOL bRedraw) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), bRedraw); }
HFONT CWnd::GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    // The flag doubles as the icon type, as TRUE is ICON_BIG and FALSE is ICON_SMALL. The icon set
    // before comes back.
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon, reinterpret_cast<LPARAM>(hIcon)));
}
HICON CWnd::GetIcon(BOOL bBigIcon) const { return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bBigIcon)); }

// ---- Painting ------------------------------------------------------------------------

void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
void CWnd::ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, HRGN hrgnUpdate, UINT flags)
{
    return ::RedrawWindow(m_hWnd, lpRectUpdate, hrgnUpdate, flags);
}
void CWnd::SetRedraw(BOOL bRedraw) { SendMessage(WM_SETREDRAW, bRedraw); }

// ---- Focus, capture, timers ---------------------------------------------------------------

CWnd *CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd *CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd *CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd *CWnd::GetCapture() { return FromHandle(::GetCapture()); }
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

// ---- Family and styles ------------------------------------------------------------------------

CWnd *CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd *CWnd::SetParent(CWnd *pWndNewParent)
{
    return FromHandle(::SetParent(m_hWnd, pWndNewParent ? pWndNewParent->m_hWnd : nullptr));
}
CWnd *CWnd::GetOwner() const
{
    WindowRecord *record = RecordOf(m_hWnd);
    if (!record)
        return nullptr;
    // The owner is stored as a handle and may have been destroyed since; then the parent answers,
    // as it does when no owner was set.
    if (record->owner && IsLiveWindow(record->owner))
        return FromHandle(record->owner);
    return GetParent();
}
// Null removes the explicit owner, after which GetOwner returns the parent again.
void CWnd::SetOwner(CWnd *pOwnerWnd)
{
    if (WindowRecord *record = RecordOf(m_hWnd))
        record->owner = pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr;
}
CWnd *CWnd::GetTopLevelParent() const
{
    HWND h = m_hWnd;
    WindowRecord *r = RecordOf(h);
    // Climbs from this window, so a top-level window finds itself. The result is null when the
    // chain ends before a top-level record is found.
    while (r && !r->topLevel) {
        h = ::GetParent(h);
        r = RecordOf(h);
    }
    return r ? FromHandle(h) : nullptr;
}
CWnd *CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
// Also finds controls that have no CWnd object, for which the other overload returns null.
void CWnd::GetDlgItem(int nID, HWND *phWnd) const
{
    if (phWnd)
        *phWnd = ::GetDlgItem(m_hWnd, nID);
}
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int nID) { return static_cast<int>(::SetWindowLong(m_hWnd, GWL_ID, nID)); }
BOOL CWnd::IsChild(const CWnd *pWnd) const { return pWnd && ::IsChild(m_hWnd, pWnd->m_hWnd); }
CWnd *CWnd::GetWindow(UINT nCmd) const
{
    switch (nCmd) {
    case GW_CHILD: {
        const auto children = ChildWindows(m_hWnd);
        return children.empty() ? nullptr : FromHandle(children.front());
    }
    case GW_OWNER: return GetOwner();
    default: {
        HWND parent = ::GetParent(m_hWnd);
        // The other commands work on the parent's list of children. For siblings A, B, C and this
        // window B, the first is A, the last C, the next C and the previous A; past either end the
        // result is null.
        const auto siblings = ChildWindows(parent);
        if (siblings.empty())
            return nullptr;
        if (nCmd == GW_HWNDFIRST)
            return FromHandle(siblings.front());
        if (nCmd == GW_HWNDLAST)
            return FromHandle(siblings.back());
        for (std::size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i] != m_hWnd)
                continue;
            if (nCmd == GW_HWNDNEXT)
                return i + 1 < siblings.size() ? FromHandle(siblings[i + 1]) : nullptr;
            if (nCmd == GW_HWNDPREV)
                return i > 0 ? FromHandle(siblings[i - 1]) : nullptr;
        }
        return nullptr;
    }
    }
}
CWnd *CWnd::GetNextWindow(UINT nFlag) const { return GetWindow(nFlag); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE)); }
// Returns TRUE only when the style really changed; a dead window and a change without effect both
// give FALSE.
BOOL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    if (!IsLiveWindow(hWnd))
        return FALSE;
    const DWORD style = static_cast<DWORD>(::GetWindowLong(hWnd, GWL_STYLE));
    // Bits are removed before others are added, so a bit named in both ends up set: 0x6 with 0x2
    // removed and 0x8 added gives 0xC.
    const DWORD changed = (style & ~dwRemove) | dwAdd;
    if (changed == style)
        return FALSE;
    ::SetWindowLong(hWnd, GWL_STYLE, static_cast<LONG>(changed));
    // nFlags adds to a call that otherwise keeps size, place and order, for example
    // SWP_FRAMECHANGED to have the frame recalculated. With 0 only the style value is set.
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}
BOOL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    if (!IsLiveWindow(hWnd))
        return FALSE;
    const DWORD style = static_cast<DWORD>(::GetWindowLong(hWnd, GWL_EXSTYLE));
    const DWORD changed = (style & ~dwRemove) | dwAdd;
    if (changed == style)
        return FALSE;
    ::SetWindowLong(hWnd, GWL_EXSTYLE, static_cast<LONG>(changed));
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
}
int CWnd::GetClassName(LPTSTR buffer, int maxCount) const { return ::GetClassName(m_hWnd, buffer, maxCount); }

// ---- Dialog items ---------------------------------------------------------------------------------

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) { ::SetWindowText(::GetDlgItem(m_hWnd, nID), lpszString); }
int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const
{
    return ::GetWindowText(::GetDlgItem(m_hWnd, nID), lpStr, nMaxCount);
}
int CWnd::GetDlgItemText(int nID, CString &rString) const
{
    // Emptied first, so an item that is missing or has no object gives an empty string and length
    // 0.
    rString.Empty();
    if (CWnd *item = GetDlgItem(nID))
        item->GetWindowText(rString);
    return rString.GetLength();
}
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    char text[32];
    // The same 32 bits are printed either way: 0xFFFFFFFF shows as -1 when signed and as
    // 4294967295 when not.
    if (bSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(nValue));
    else
        std::snprintf(text, sizeof text, "%u", nValue);
    SetDlgItemText(nID, text);
}
// The whole text must be one decimal number, with blanks allowed around it: "12 " gives 12, "12a"
// fails. A failure returns 0 just as a real zero does, so only lpTrans tells them apart; it starts
// as FALSE and turns TRUE on success.
UINT CWnd::GetDlgItemInt(int nID, BOOL *lpTrans, BOOL bSigned) const
{
    if (lpTrans)
        *lpTrans = FALSE;
    char text[64] = {0};
    if (!::GetDlgItem(m_hWnd, nID))
        return 0;
    GetDlgItemText(nID, text, sizeof text);
    const char *p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    if (!*p)
        return 0;
    char *end = nullptr;
    // strtoll and strtoull set errno on overflow but do not clear it, so an old error would look
    // like a failure here.
    errno = 0;
    if (bSigned) {
        const long long v = std::strtoll(p, &end, 10);
        while (end && (*end == ' ' || *end == '\t'))
            ++end;
        // Text without digits leaves end at its start, so *end is not zero and the test fails.
        // 2147483648 is out of range here but accepted when unsigned.
        if (errno || !end || *end || v < INT32_MIN || v > INT32_MAX)
            return 0;
        if (lpTrans)
            *lpTrans = TRUE;
        return static_cast<UINT>(static_cast<int>(v));
    }
    // strtoull accepts a minus sign and wraps the value, so -18446744073709551615 would come back
    // as 1.
    if (*p == '-')
        return 0;
    const unsigned long long v = std::strtoull(p, &end, 10);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    if (errno || !end || *end || v > UINT32_MAX)
        return 0;
    if (lpTrans)
        *lpTrans = TRUE;
    return static_cast<UINT>(v);
}
void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { SendDlgItemMessage(nIDButton, BM_SETCHECK, nCheck); }
UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    return static_cast<UINT>(SendDlgItemMessage(nIDButton, BM_GETCHECK));
}
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    // The ids of a group must be consecutive, and both ends belong to it. Ids without a control
    // are skipped by SendDlgItemMessage; a check id outside the range clears the whole group.
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        SendDlgItemMessage(id, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
}
// Returns the first checked button in id order, or 0 when none is checked.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id) {
        if (SendDlgItemMessage(id, BM_GETCHECK) == BST_CHECKED)
            return id;
    }
    return 0;
}
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const
{
    HWND item = ::GetDlgItem(m_hWnd, nID);
    // A missing item answers 0, which IsDlgButtonChecked therefore reports as unchecked.
    return item ? ::SendMessage(item, message, wParam, lParam) : 0;
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    return ::MessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

// ---- Default handlers ---------------------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// The handlers here leave their parameters unnamed because Default takes the values from the
// message under dispatch. A derived handler that passes changed values to its base changes
// nothing; for that it has to call DefWindowProc itself.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC *) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd *) { Default(); }
void CWnd::OnKillFocus(CWnd *) { Default(); }
void CWnd::OnCaptureChanged(CWnd *) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd *, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO *) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnHotKey(UINT, UINT, UINT) { Default(); }
BOOL CWnd::OnSetCursor(CWnd *, UINT, UINT) { return static_cast<BOOL>(Default()); }
// For the colour messages the default result is itself the brush handle, so it is only cast back.
HBRUSH CWnd::OnCtlColor(CDC *, CWnd *, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar *) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar *) { Default(); }
void CWnd::OnContextMenu(CWnd *, CPoint) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS *) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS *) { Default(); }
BOOL CWnd::OnCopyData(CWnd *, COPYDATASTRUCT *) { return static_cast<BOOL>(Default()); }

// The arguments have no effect: every call returns the same constant name, which the caller does
// not own.
LPCTSTR AfxRegisterWndClass(UINT, HCURSOR, HBRUSH, HICON) { return "AfxWnd"; }
