// The tree view's image lists, item height, indent and colours.
#include "controls/TreeViewProc.h"

#include <algorithm>

#include "win32/WinUser.h"

namespace platform::tv {

// Stores the settings that shape the look of the tree and reads them back. Those that affect
// measurements end in Relayout, which recomputes bars and offsets and repaints, while colours only
// need a repaint. Apart from the indent, each setter returns the value it replaced.
LRESULT TreeViewProc::OnSetImageList(WPARAM wParam, LPARAM lParam)
{
    HIMAGELIST &slot = wParam == TVSIL_STATE ? m_tree.stateImages : m_tree.normal;
    HIMAGELIST old = slot;
    slot = reinterpret_cast<HIMAGELIST>(lParam);
    m_tree.Relayout();
    return reinterpret_cast<LRESULT>(old);
}

LRESULT TreeViewProc::OnGetImageList(WPARAM wParam, LPARAM)
{
    return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? m_tree.stateImages : m_tree.normal);
}

LRESULT TreeViewProc::OnSetItemHeight(WPARAM wParam, LPARAM)
{
    // Read before the change, and as the height in effect: if none was set, the caller gets the
    // computed default rather than 0.
    const int old = m_tree.ItemHeight();
    // The low word is taken as signed, so 0xFFFF becomes -1. It is stored as 0 like any height
    // that is not positive, which brings back the default.
    const int h = static_cast<int>(static_cast<short>(LOWORD(wParam)));
    m_tree.itemHeight = h > 0 ? h : 0;
    m_tree.Relayout();
    return old;
}

LRESULT TreeViewProc::OnGetItemHeight(WPARAM, LPARAM) { return m_tree.ItemHeight(); }

LRESULT TreeViewProc::OnSetIndent(WPARAM wParam, LPARAM)
{
    // Raises small indents to 4 pixels, so a request for 2 is stored as 4.
    m_tree.indent = std::max(static_cast<int>(wParam), 4);
    m_tree.Relayout();
    return 0;
}

LRESULT TreeViewProc::OnGetIndent(WPARAM, LPARAM) { return m_tree.indent; }

// The slot is a reference to one of the tree's colour fields, so the three setters share the swap
// and the repaint.
LRESULT TreeViewProc::SetColor(COLORREF &slot, LPARAM lParam)
{
    const COLORREF old = slot;
    slot = static_cast<COLORREF>(lParam);
    ::InvalidateRect(m_hwnd, nullptr, TRUE);
    return static_cast<LRESULT>(old);
}

LRESULT TreeViewProc::OnSetBkColor(WPARAM, LPARAM lParam) { return SetColor(m_tree.bk, lParam); }
LRESULT TreeViewProc::OnSetTextColor(WPARAM, LPARAM lParam) { return SetColor(m_tree.text, lParam); }
LRESULT TreeViewProc::OnSetLineColor(WPARAM, LPARAM lParam) { return SetColor(m_tree.line, lParam); }
LRESULT TreeViewProc::OnGetBkColor(WPARAM, LPARAM) { return static_cast<LRESULT>(m_tree.bk); }
LRESULT TreeViewProc::OnGetTextColor(WPARAM, LPARAM) { return static_cast<LRESULT>(m_tree.text); }
LRESULT TreeViewProc::OnGetLineColor(WPARAM, LPARAM) { return static_cast<LRESULT>(m_tree.line); }

}  // namespace platform::tv
