// The column header's window procedure: one handler per message over the
// header's state. The mouse is handled here rather than by a widget, so a
// WM_LBUTTONDOWN / WM_LBUTTONUP pair sent by a test clicks exactly as the
// mouse does. Messages the header does not handle go to the window's
// default procedure the caller passes in.
#pragma once

#include "controls/ControlProc.h"
#include "controls/HeaderState.h"
#include "win32/CommCtrl.h"
#include "win32/WinTypes.h"

namespace platform::hd {

class HeaderProc : ControlProc {
public:
    HeaderProc(HWND hwnd, HeaderState &state, const DefaultProc &defaultProc)
        : ControlProc(hwnd, defaultProc), m_header(state)
    {
    }

    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

private:
    LRESULT Notify(UINT code, int item, HDITEM *pitem = nullptr);
    void Invalidate();
    // A divider drag's new width, which HDN_ITEMCHANGING may refuse.
    void SetWidth(int i, int width);

    // ---- Items and layout (HeaderProc.cpp) ----
    LRESULT OnGetItemCount(WPARAM wParam, LPARAM lParam);
    LRESULT OnInsertItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnDeleteItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetItemRect(WPARAM wParam, LPARAM lParam);
    LRESULT OnLayout(WPARAM wParam, LPARAM lParam);
    LRESULT OnHitTest(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetImageList(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetImageList(WPARAM wParam, LPARAM lParam);
    LRESULT OnOrderToIndex(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcDestroy(WPARAM wParam, LPARAM lParam);

    // ---- Mouse (HeaderMouse.cpp) ----
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDblClk(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptureLost(UINT message, WPARAM wParam, LPARAM lParam);

    // ---- Painting (HeaderPaint.cpp) ----
    LRESULT OnEraseBkgnd(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);

    HeaderState &m_header;
};

}  // namespace platform::hd
