// Owner-draw routing shared by the standard controls. An owner-drawn
// control sends WM_DRAWITEM / WM_MEASUREITEM to its parent; a parent whose
// message map does not take the message hands it back to the control object
// (CButton::DrawItem, CListBox::MeasureItem, ...), the way a control's own
// class draws itself.
#pragma once

#include "mfc/MessageMap.h"
#include "win32/Controls.h"

class CWnd;

namespace afx {
// OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT) / OnMeasureItem(int, LPMEASUREITEMSTRUCT).
struct Sig_v_i_dis {
    template <class C>
    using Pmf = void (C::*)(int, LPDRAWITEMSTRUCT);
    template <class T, auto F>
    static void Thunk(CCmdTarget *target, MsgCall &m)
    {
        using Owner = typename MemberOf<decltype(F)>::type;
        static_assert(std::is_same_v<decltype(F), Pmf<Owner>>,
                      "message map handler does not have the signature this entry requires");
        (static_cast<T *>(target)->*F)(static_cast<int>(m.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(m.lParam));
        m.result = TRUE;
    }
};
struct Sig_v_i_mis {
    template <class C>
    using Pmf = void (C::*)(int, LPMEASUREITEMSTRUCT);
    template <class T, auto F>
    static void Thunk(CCmdTarget *target, MsgCall &m)
    {
        using Owner = typename MemberOf<decltype(F)>::type;
        static_assert(std::is_same_v<decltype(F), Pmf<Owner>>,
                      "message map handler does not have the signature this entry requires");
        (static_cast<T *>(target)->*F)(static_cast<int>(m.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(m.lParam));
        m.result = TRUE;
    }
};
}  // namespace afx

#ifndef ON_WM_DRAWITEM
#define ON_WM_DRAWITEM() HALL_WM(WM_DRAWITEM, Sig_v_i_dis, OnDrawItem)
#endif
#ifndef ON_WM_MEASUREITEM
#define ON_WM_MEASUREITEM() HALL_WM(WM_MEASUREITEM, Sig_v_i_mis, OnMeasureItem)
#endif

namespace platform {
// Sends WM_DRAWITEM for the control `dis.hwndItem` to its parent, or to the
// control object itself when the parent does not handle it.
void SendDrawItem(DRAWITEMSTRUCT &dis);
void SendMeasureItem(HWND control, MEASUREITEMSTRUCT &mis);
// The control object's own DrawItem / MeasureItem; false when it has none.
bool DrawItemByControl(DRAWITEMSTRUCT &dis);
bool MeasureItemByControl(HWND control, MEASUREITEMSTRUCT &mis);
}  // namespace platform
