// Message maps: the table each window class declares to route window
// messages, commands and notifications to its member handlers.
//
// Each entry holds the message (and for commands and notifications the
// notification code and the control id range) and a thunk: a function made
// per handler by a signature template below. The thunk knows the handler's
// exact member type, so it unpacks wParam / lParam the way the message
// defines and calls the member with the right types; a handler of the wrong
// signature fails to compile (static_assert in the signature template)
// instead of being called through a mismatched cast.
//
// Handlers are named the classic way, without class or '&':
//     ON_WM_SIZE()                       -> void OnSize(UINT, int, int)
//     ON_COMMAND(IDC_START, OnStart)     -> void OnStart()
//     ON_MESSAGE(WM_USER + 5, OnNotify5) -> LRESULT OnNotify5(WPARAM, LPARAM)
// A handler may be declared in the class itself or inherited from a base.
#pragma once

#include <type_traits>

#include "mfc/Geometry.h"
#include "win32/WinUser.h"

class CCmdTarget;
class CWnd;
class CDC;
class CScrollBar;
class CCmdUI;

namespace afx {

// One dispatch in progress. `result` is the message's result; `handled` is
// cleared by the _EX handler forms that return FALSE ("not mine, go on").
struct MsgCall {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT nID;
    UINT nCode;
    LRESULT result;
    BOOL handled;
};

using Thunk = void (*)(CCmdTarget *target, MsgCall &call);

// Defined by the window layer; pointers to incomplete classes are fine here.
CWnd *WndFromHandle(HWND hWnd);
CDC *DCFromHandle(HDC hDC);
CScrollBar *ScrollBarFromHandle(HWND hWnd);

template <class P>
struct MemberOf;
template <class R, class C, class... A>
struct MemberOf<R (C::*)(A...)> {
    using type = C;
};

// Signature templates: Pmf<C> is the member type MFC's entry macro requires of the
// handler (void (C::*)(UINT_PTR) for ON_WM_TIMER); Call invokes it.
#define HALL_AFX_SIG(name, pmfType, body)                                                         \
    struct name {                                                                                 \
        template <class C>                                                                        \
        using Pmf = pmfType;                                                                      \
        template <class T, auto F>                                                                \
        static void Thunk(CCmdTarget *target, MsgCall &m)                                         \
        {                                                                                         \
            using Owner = typename MemberOf<decltype(F)>::type;                                   \
            static_assert(std::is_same_v<decltype(F), Pmf<Owner>>,                                \
                          "message map handler does not have the signature this entry requires"); \
            T *self = static_cast<T *>(target);                                                   \
            (void)m;                                                                              \
            body;                                                                                 \
        }                                                                                         \
    }

#define HALL_CALL (self->*F)
HALL_AFX_SIG(Sig_v_v, void (C::*)(), HALL_CALL());
HALL_AFX_SIG(Sig_b_v, BOOL (C::*)(), m.handled = HALL_CALL());
HALL_AFX_SIG(Sig_l_wl, LRESULT (C::*)(WPARAM, LPARAM), m.result = HALL_CALL(m.wParam, m.lParam));
HALL_AFX_SIG(Sig_i_cs, int (C::*)(LPCREATESTRUCT), m.result = HALL_CALL(reinterpret_cast<LPCREATESTRUCT>(m.lParam)));
HALL_AFX_SIG(Sig_v_uii, void (C::*)(UINT, int, int),
             HALL_CALL(static_cast<UINT>(m.wParam), LOWORD(m.lParam), HIWORD(m.lParam)));
HALL_AFX_SIG(Sig_v_ii, void (C::*)(int, int), HALL_CALL(GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)));
HALL_AFX_SIG(Sig_v_timer, void (C::*)(UINT_PTR), HALL_CALL(static_cast<UINT_PTR>(m.wParam)));
HALL_AFX_SIG(Sig_b_dc, BOOL (C::*)(CDC *), m.result = HALL_CALL(DCFromHandle(reinterpret_cast<HDC>(m.wParam))));
HALL_AFX_SIG(Sig_v_upt, void (C::*)(UINT, CPoint), HALL_CALL(static_cast<UINT>(m.wParam), CPoint(m.lParam)));
HALL_AFX_SIG(Sig_b_wheel, BOOL (C::*)(UINT, short, CPoint),
             m.result = HALL_CALL(LOWORD(m.wParam), static_cast<short>(HIWORD(m.wParam)), CPoint(m.lParam)));
HALL_AFX_SIG(Sig_v_key, void (C::*)(UINT, UINT, UINT),
             HALL_CALL(static_cast<UINT>(m.wParam), LOWORD(m.lParam), HIWORD(m.lParam)));
HALL_AFX_SIG(Sig_v_wnd, void (C::*)(CWnd *), HALL_CALL(WndFromHandle(reinterpret_cast<HWND>(m.wParam))));
HALL_AFX_SIG(Sig_v_bu, void (C::*)(BOOL, UINT), HALL_CALL(static_cast<BOOL>(m.wParam), static_cast<UINT>(m.lParam)));
HALL_AFX_SIG(Sig_v_uwb, void (C::*)(UINT, CWnd *, BOOL),
             HALL_CALL(LOWORD(m.wParam), WndFromHandle(reinterpret_cast<HWND>(m.lParam)), HIWORD(m.wParam)));
HALL_AFX_SIG(Sig_v_mmi, void (C::*)(MINMAXINFO *), HALL_CALL(reinterpret_cast<MINMAXINFO *>(m.lParam)));
HALL_AFX_SIG(Sig_l_pt, LRESULT (C::*)(CPoint), m.result = HALL_CALL(CPoint(m.lParam)));
HALL_AFX_SIG(Sig_v_ul, void (C::*)(UINT, LPARAM), HALL_CALL(static_cast<UINT>(m.wParam), m.lParam));
HALL_AFX_SIG(Sig_b_wuu, BOOL (C::*)(CWnd *, UINT, UINT),
             m.result = HALL_CALL(WndFromHandle(reinterpret_cast<HWND>(m.wParam)), LOWORD(m.lParam), HIWORD(m.lParam)));
HALL_AFX_SIG(Sig_hbr_ctl, HBRUSH (C::*)(CDC *, CWnd *, UINT),
             m.result = reinterpret_cast<LRESULT>(HALL_CALL(DCFromHandle(reinterpret_cast<HDC>(m.wParam)),
                                                            WndFromHandle(reinterpret_cast<HWND>(m.lParam)), m.nCode)));
HALL_AFX_SIG(Sig_hbr_ctlr, HBRUSH (C::*)(CDC *, UINT),
             m.result = reinterpret_cast<LRESULT>(HALL_CALL(DCFromHandle(reinterpret_cast<HDC>(m.wParam)), m.nCode)));
HALL_AFX_SIG(Sig_v_scroll, void (C::*)(UINT, UINT, CScrollBar *),
             HALL_CALL(LOWORD(m.wParam), HIWORD(m.wParam), ScrollBarFromHandle(reinterpret_cast<HWND>(m.lParam))));
HALL_AFX_SIG(Sig_v_uu, void (C::*)(UINT, UINT), HALL_CALL(LOWORD(m.wParam), HIWORD(m.wParam)));
HALL_AFX_SIG(Sig_v_wpt, void (C::*)(CWnd *, CPoint),
             HALL_CALL(WndFromHandle(reinterpret_cast<HWND>(m.wParam)), CPoint(m.lParam)));
HALL_AFX_SIG(Sig_v_b, void (C::*)(BOOL), HALL_CALL(static_cast<BOOL>(m.wParam)));
HALL_AFX_SIG(Sig_v_bd, void (C::*)(BOOL, DWORD), HALL_CALL(static_cast<BOOL>(m.wParam), static_cast<DWORD>(m.lParam)));
HALL_AFX_SIG(Sig_v_wp, void (C::*)(WINDOWPOS *), HALL_CALL(reinterpret_cast<WINDOWPOS *>(m.lParam)));
HALL_AFX_SIG(Sig_b_copy, BOOL (C::*)(CWnd *, COPYDATASTRUCT *),
             m.result = HALL_CALL(WndFromHandle(reinterpret_cast<HWND>(m.wParam)),
                                  reinterpret_cast<COPYDATASTRUCT *>(m.lParam)));
HALL_AFX_SIG(Sig_b_b, BOOL (C::*)(BOOL), m.result = HALL_CALL(static_cast<BOOL>(m.wParam)));
// Commands and notifications.
HALL_AFX_SIG(Sig_v_id, void (C::*)(UINT), HALL_CALL(m.nID));
HALL_AFX_SIG(Sig_b_id, BOOL (C::*)(UINT), m.handled = HALL_CALL(m.nID));
HALL_AFX_SIG(Sig_notify, void (C::*)(NMHDR *, LRESULT *), HALL_CALL(reinterpret_cast<NMHDR *>(m.lParam), &m.result));
HALL_AFX_SIG(Sig_b_notify, BOOL (C::*)(NMHDR *, LRESULT *),
             m.handled = HALL_CALL(reinterpret_cast<NMHDR *>(m.lParam), &m.result));
HALL_AFX_SIG(Sig_notify_id, void (C::*)(UINT, NMHDR *, LRESULT *),
             HALL_CALL(m.nID, reinterpret_cast<NMHDR *>(m.lParam), &m.result));
HALL_AFX_SIG(Sig_b_notify_id, BOOL (C::*)(UINT, NMHDR *, LRESULT *),
             m.handled = HALL_CALL(m.nID, reinterpret_cast<NMHDR *>(m.lParam), &m.result));
#undef HALL_CALL
#undef HALL_AFX_SIG

}  // namespace afx

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;             // WM_*, WM_COMMAND, WM_NOTIFY, or WM_REFLECT_BASE + one of those
    UINT nCode;                // notification code (WORD-truncated, as commands carry it)
    UINT nID;                  // first control / command id
    UINT nLastID;              // last id of the range
    const UINT *pnRegistered;  // ON_REGISTERED_MESSAGE: the variable holding the number
    afx::Thunk pfn;            // null ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP *(*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY *lpEntries;
};

// Event sink maps: the table a window class declares to take the events of
// the controls among its children (com/EventSink.h has the entry macros).
// A thunk reads the event's arguments (`params`, `count` of them, first
// first, in the form the firing layer gives them) and calls the handler;
// `handled` is cleared by a handler that returns FALSE.
namespace afx {
using EventThunk = void (*)(CCmdTarget *target, void *params, UINT count, BOOL &handled);
}

struct AFX_EVENTSINKMAP_ENTRY {
    UINT nCtrlID;
    LONG dispid;
    afx::EventThunk pfn;  // null ends the table
};

struct AFX_EVENTSINKMAP {
    const AFX_EVENTSINKMAP *(*pfnGetBaseMap)();
    const AFX_EVENTSINKMAP_ENTRY *lpEntries;
};

// Message number of the ON_WM_CTLCOLOR entry; the WM_CTLCOLOR* messages all map to it,
// with the CTLCOLOR_* kind passed as nCtlColor.
#define WM_CTLCOLOR 0x0019
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// Command ids and codes fit a WORD in WM_COMMAND; entries store them truncated the same way.
#define HALL_W(x) static_cast<UINT>(static_cast<WORD>(static_cast<int>(x)))

#define DECLARE_MESSAGE_MAP()                     \
protected:                                        \
    static const AFX_MSGMAP *GetThisMessageMap(); \
    virtual const AFX_MSGMAP *GetMessageMap() const;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                         \
    const AFX_MSGMAP *theClass::GetMessageMap() const { return GetThisMessageMap(); }  \
    const AFX_MSGMAP *theClass::GetThisMessageMap()                                    \
    {                                                                                  \
        typedef theClass ThisClass;                                                    \
        typedef baseClass TheBaseClass;                                                \
        static_assert(std::is_base_of_v<TheBaseClass, ThisClass>, "message map base"); \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                         \
    {                                                                                             \
        0, 0, 0, 0, nullptr, nullptr                                                              \
    }                                                                                             \
    }                                                                                             \
    ;                                                                                             \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                           \
    }

#define HALL_ENTRY(msg, code, id, last, sig, fn) \
    {static_cast<UINT>(msg), code, id, last, nullptr, &::afx::sig::Thunk<ThisClass, &ThisClass::fn>},
#define HALL_WM(msg, sig, fn) HALL_ENTRY(msg, 0, 0, 0, sig, fn)

// ---- Window messages -------------------------------------------------------
#define ON_MESSAGE(message, memberFxn) HALL_WM(message, Sig_l_wl, memberFxn)
// As ON_MESSAGE, and the window also takes the message from other programs of
// the same user (through the window channel); it refuses them every other one.
#define AFX_FOREIGN_ENTRY 1u
#define ON_FOREIGN_MESSAGE(message, memberFxn) HALL_ENTRY(message, 0, 0, AFX_FOREIGN_ENTRY, Sig_l_wl, memberFxn)
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
    {0xC000, 0, 0, 0, &nMessageVariable, &::afx::Sig_l_wl::Thunk<ThisClass, &ThisClass::memberFxn>},
#define ON_WM_CREATE() HALL_WM(WM_CREATE, Sig_i_cs, OnCreate)
#define ON_WM_DESTROY() HALL_WM(WM_DESTROY, Sig_v_v, OnDestroy)
#define ON_WM_NCDESTROY() HALL_WM(WM_NCDESTROY, Sig_v_v, OnNcDestroy)
#define ON_WM_CLOSE() HALL_WM(WM_CLOSE, Sig_v_v, OnClose)
#define ON_WM_SIZE() HALL_WM(WM_SIZE, Sig_v_uii, OnSize)
#define ON_WM_MOVE() HALL_WM(WM_MOVE, Sig_v_ii, OnMove)
#define ON_WM_TIMER() HALL_WM(WM_TIMER, Sig_v_timer, OnTimer)
#define ON_WM_PAINT() HALL_WM(WM_PAINT, Sig_v_v, OnPaint)
#define ON_WM_NCPAINT() HALL_WM(WM_NCPAINT, Sig_v_v, OnNcPaint)
#define ON_WM_ERASEBKGND() HALL_WM(WM_ERASEBKGND, Sig_b_dc, OnEraseBkgnd)
#define ON_WM_MOUSEMOVE() HALL_WM(WM_MOUSEMOVE, Sig_v_upt, OnMouseMove)
#define ON_WM_LBUTTONDOWN() HALL_WM(WM_LBUTTONDOWN, Sig_v_upt, OnLButtonDown)
#define ON_WM_LBUTTONUP() HALL_WM(WM_LBUTTONUP, Sig_v_upt, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() HALL_WM(WM_LBUTTONDBLCLK, Sig_v_upt, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() HALL_WM(WM_RBUTTONDOWN, Sig_v_upt, OnRButtonDown)
#define ON_WM_RBUTTONUP() HALL_WM(WM_RBUTTONUP, Sig_v_upt, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() HALL_WM(WM_RBUTTONDBLCLK, Sig_v_upt, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() HALL_WM(WM_MBUTTONDOWN, Sig_v_upt, OnMButtonDown)
#define ON_WM_MBUTTONUP() HALL_WM(WM_MBUTTONUP, Sig_v_upt, OnMButtonUp)
#define ON_WM_MOUSEWHEEL() HALL_WM(WM_MOUSEWHEEL, Sig_b_wheel, OnMouseWheel)
#define ON_WM_MOUSELEAVE() HALL_WM(WM_MOUSELEAVE, Sig_v_v, OnMouseLeave)
#define ON_WM_MOUSEHOVER() HALL_WM(WM_MOUSEHOVER, Sig_v_upt, OnMouseHover)
#define ON_WM_KEYDOWN() HALL_WM(WM_KEYDOWN, Sig_v_key, OnKeyDown)
#define ON_WM_KEYUP() HALL_WM(WM_KEYUP, Sig_v_key, OnKeyUp)
#define ON_WM_CHAR() HALL_WM(WM_CHAR, Sig_v_key, OnChar)
#define ON_WM_SYSKEYDOWN() HALL_WM(WM_SYSKEYDOWN, Sig_v_key, OnSysKeyDown)
#define ON_WM_SYSKEYUP() HALL_WM(WM_SYSKEYUP, Sig_v_key, OnSysKeyUp)
#define ON_WM_SETFOCUS() HALL_WM(WM_SETFOCUS, Sig_v_wnd, OnSetFocus)
#define ON_WM_KILLFOCUS() HALL_WM(WM_KILLFOCUS, Sig_v_wnd, OnKillFocus)
#define ON_WM_CAPTURECHANGED() HALL_WM(WM_CAPTURECHANGED, Sig_v_wnd, OnCaptureChanged)
#define ON_WM_SHOWWINDOW() HALL_WM(WM_SHOWWINDOW, Sig_v_bu, OnShowWindow)
#define ON_WM_ACTIVATE() HALL_WM(WM_ACTIVATE, Sig_v_uwb, OnActivate)
#define ON_WM_ACTIVATEAPP() HALL_WM(WM_ACTIVATEAPP, Sig_v_bd, OnActivateApp)
#define ON_WM_ENABLE() HALL_WM(WM_ENABLE, Sig_v_b, OnEnable)
#define ON_WM_GETMINMAXINFO() HALL_WM(WM_GETMINMAXINFO, Sig_v_mmi, OnGetMinMaxInfo)
#define ON_WM_NCHITTEST() HALL_WM(WM_NCHITTEST, Sig_l_pt, OnNcHitTest)
#define ON_WM_NCLBUTTONDOWN() HALL_WM(WM_NCLBUTTONDOWN, Sig_v_upt, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() HALL_WM(WM_NCLBUTTONUP, Sig_v_upt, OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() HALL_WM(WM_NCLBUTTONDBLCLK, Sig_v_upt, OnNcLButtonDblClk)
#define ON_WM_NCMOUSEMOVE() HALL_WM(WM_NCMOUSEMOVE, Sig_v_upt, OnNcMouseMove)
#define ON_WM_NCACTIVATE() HALL_WM(WM_NCACTIVATE, Sig_b_b, OnNcActivate)
#define ON_WM_SYSCOMMAND() HALL_WM(WM_SYSCOMMAND, Sig_v_ul, OnSysCommand)
#define ON_WM_HOTKEY() HALL_WM(WM_HOTKEY, Sig_v_key, OnHotKey)
#define ON_WM_SETCURSOR() HALL_WM(WM_SETCURSOR, Sig_b_wuu, OnSetCursor)
#define ON_WM_CTLCOLOR() HALL_WM(WM_CTLCOLOR, Sig_hbr_ctl, OnCtlColor)
#define ON_WM_HSCROLL() HALL_WM(WM_HSCROLL, Sig_v_scroll, OnHScroll)
#define ON_WM_VSCROLL() HALL_WM(WM_VSCROLL, Sig_v_scroll, OnVScroll)
#define ON_WM_CONTEXTMENU() HALL_WM(WM_CONTEXTMENU, Sig_v_wpt, OnContextMenu)
#define ON_WM_CANCELMODE() HALL_WM(WM_CANCELMODE, Sig_v_v, OnCancelMode)
#define ON_WM_WINDOWPOSCHANGED() HALL_WM(WM_WINDOWPOSCHANGED, Sig_v_wp, OnWindowPosChanged)
#define ON_WM_WINDOWPOSCHANGING() HALL_WM(WM_WINDOWPOSCHANGING, Sig_v_wp, OnWindowPosChanging)
#define ON_WM_COPYDATA() HALL_WM(WM_COPYDATA, Sig_b_copy, OnCopyData)

// ---- Commands (WM_COMMAND from menus, accelerators and controls) -------------
#define ON_COMMAND(id, memberFxn) HALL_ENTRY(WM_COMMAND, 0, HALL_W(id), HALL_W(id), Sig_v_v, memberFxn)
#define ON_COMMAND_EX(id, memberFxn) HALL_ENTRY(WM_COMMAND, 0, HALL_W(id), HALL_W(id), Sig_b_id, memberFxn)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    HALL_ENTRY(WM_COMMAND, 0, HALL_W(id), HALL_W(idLast), Sig_v_id, memberFxn)
#define ON_CONTROL(code, id, memberFxn) HALL_ENTRY(WM_COMMAND, HALL_W(code), HALL_W(id), HALL_W(id), Sig_v_v, memberFxn)
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) \
    HALL_ENTRY(WM_COMMAND, HALL_W(code), HALL_W(id), HALL_W(idLast), Sig_v_id, memberFxn)
// Menu state updates are not routed: menus here are built with their state set directly.
#define ON_UPDATE_COMMAND_UI(id, memberFxn)
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// ---- Notifications (WM_NOTIFY) ------------------------------------------------
#define ON_NOTIFY(code, id, memberFxn) \
    HALL_ENTRY(WM_NOTIFY, HALL_W(code), HALL_W(id), HALL_W(id), Sig_notify, memberFxn)
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn) \
    HALL_ENTRY(WM_NOTIFY, HALL_W(code), HALL_W(id), HALL_W(idLast), Sig_notify_id, memberFxn)
#define ON_NOTIFY_EX(code, id, memberFxn) \
    HALL_ENTRY(WM_NOTIFY, HALL_W(code), HALL_W(id), HALL_W(id), Sig_b_notify_id, memberFxn)
#define ON_NOTIFY_EX_RANGE(code, id, idLast, memberFxn) \
    HALL_ENTRY(WM_NOTIFY, HALL_W(code), HALL_W(id), HALL_W(idLast), Sig_b_notify_id, memberFxn)

// ---- Reflection: a control handles its own notification before its parent ----
#define ON_CONTROL_REFLECT(code, memberFxn) \
    HALL_ENTRY(WM_REFLECT_BASE + WM_COMMAND, HALL_W(code), 0, 0, Sig_v_v, memberFxn)
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
    HALL_ENTRY(WM_REFLECT_BASE + WM_COMMAND, HALL_W(code), 0, 0, Sig_b_v, memberFxn)
#define ON_NOTIFY_REFLECT(code, memberFxn) \
    HALL_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, HALL_W(code), 0, 0, Sig_notify, memberFxn)
#define ON_NOTIFY_REFLECT_EX(code, memberFxn) \
    HALL_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, HALL_W(code), 0, 0, Sig_b_notify, memberFxn)
#define ON_WM_CTLCOLOR_REFLECT() HALL_WM(WM_REFLECT_BASE + WM_CTLCOLOR, Sig_hbr_ctlr, CtlColor)
#define ON_WM_HSCROLL_REFLECT() HALL_WM(WM_REFLECT_BASE + WM_HSCROLL, Sig_v_uu, HScroll)
#define ON_WM_VSCROLL_REFLECT() HALL_WM(WM_REFLECT_BASE + WM_VSCROLL, Sig_v_uu, VScroll)
#define ON_BN_CLICKED_REFLECT(memberFxn) ON_CONTROL_REFLECT(BN_CLICKED, memberFxn)
#define ON_EN_CHANGE_REFLECT(memberFxn) ON_CONTROL_REFLECT(EN_CHANGE, memberFxn)
