// The edit control's editing messages and keys: undo, cut, copy, paste,
// clear, typed characters, and the keys sent by program (Delete and the
// caret keys); keys from the keyboard itself move and delete in the widget.
#include "controls/EditProc.h"

#include <algorithm>

#include "controls/widgets/CtlCommon.h"
#include "win32/WinUser.h"

namespace platform::ed {

LRESULT EditProc::OnCanUndo(WPARAM, LPARAM) { return m_edit.CanUndoRaw() ? TRUE : FALSE; }

LRESULT EditProc::OnUndo(WPARAM, LPARAM)
{
    if (!m_edit.CanUndoRaw())
        return FALSE;
    m_edit.UndoRaw();
    return TRUE;
}

LRESULT EditProc::OnEmptyUndoBuffer(WPARAM, LPARAM)
{
    m_edit.ClearUndo();
    return 0;
}

LRESULT EditProc::OnClipboard(UINT message)
{
    switch (message) {
    case WM_CUT: m_edit.Cut(); break;
    case WM_COPY: m_edit.Copy(); break;
    case WM_PASTE: m_edit.Paste(); break;
    case WM_CLEAR: m_edit.Clear(); break;
    }
    return 0;
}

LRESULT EditProc::OnChar(WPARAM wParam, LPARAM)
{
    m_edit.OnCharMessage(m_hwnd, wParam);
    return 0;
}

LRESULT EditProc::OnKeyDown(WPARAM wParam, LPARAM lParam)
{
    if (ctl::FromInputEvent(m_hwnd, WM_KEYDOWN))
        return Default(WM_KEYDOWN, wParam, lParam);  // the widget moves and deletes itself
    switch (wParam) {
    case VK_DELETE:
        if (!m_edit.ReadOnly()) {
            int lo = 0;
            int hi = 0;
            m_edit.SelBounds(lo, hi);
            if (lo != hi)
                m_edit.InsertRaw(QString());
            else
                m_edit.DeleteNext();
        }
        return 0;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END: {
        int a = 0;
        int b = 0;
        m_edit.GetSelChars(a, b);
        const int len = static_cast<int>(m_edit.Text().size());
        int c = b;
        if (wParam == VK_LEFT)
            c = std::max(0, b - 1);
        else if (wParam == VK_RIGHT)
            c = std::min(len, b + 1);
        else if (wParam == VK_HOME)
            c = 0;
        else
            c = len;
        m_edit.SetSelChars(c, c);
        return 0;
    }
    default: return Default(WM_KEYDOWN, wParam, lParam);
    }
}

}  // namespace platform::ed
