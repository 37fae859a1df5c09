// The list view's colours, image lists and extended styles.
#include "controls/ListViewProc.h"

namespace platform::lv {

namespace {

// Stores the look of the list in the pane and has it shown again after each change. Colours are
// plain values followed by a repaint, while an image list also drops the cached metrics, since
// these depend on it. ImageListSlot serves both the getter and the setter, and treats every
// selector other than normal and small as the state images.
HIMAGELIST *ImageListSlot(ListViewPane *l, WPARAM which)
{
    return which == LVSIL_NORMAL ? &l->normalImages : which == LVSIL_SMALL ? &l->smallImages : &l->stateImages;
}

}  // namespace

LRESULT ListViewProc::OnGetBkColor(WPARAM, LPARAM) { return static_cast<LRESULT>(m_l->bkColor); }

LRESULT ListViewProc::OnSetBkColor(WPARAM, LPARAM lParam)
{
    m_l->bkColor = static_cast<COLORREF>(lParam);
    m_l->Repaint();
    return TRUE;
}

LRESULT ListViewProc::OnGetTextColor(WPARAM, LPARAM) { return static_cast<LRESULT>(m_l->textColor); }

LRESULT ListViewProc::OnSetTextColor(WPARAM, LPARAM lParam)
{
    m_l->textColor = static_cast<COLORREF>(lParam);
    m_l->Repaint();
    return TRUE;
}

LRESULT ListViewProc::OnGetTextBkColor(WPARAM, LPARAM) { return static_cast<LRESULT>(m_l->textBkColor); }

LRESULT ListViewProc::OnSetTextBkColor(WPARAM, LPARAM lParam)
{
    m_l->textBkColor = static_cast<COLORREF>(lParam);
    m_l->Repaint();
    return TRUE;
}

LRESULT ListViewProc::OnGetImageList(WPARAM wParam, LPARAM)
{
    return reinterpret_cast<LRESULT>(*ImageListSlot(m_l, wParam));
}

LRESULT ListViewProc::OnSetImageList(WPARAM wParam, LPARAM lParam)
{
    HIMAGELIST *slot = ImageListSlot(m_l, wParam);
    // The previous handle goes back to the caller; this handler does not destroy it.
    HIMAGELIST old = *slot;
    *slot = reinterpret_cast<HIMAGELIST>(lParam);
    m_l->MetricsChanged();
    return reinterpret_cast<LRESULT>(old);
}

LRESULT ListViewProc::OnGetExtendedStyle(WPARAM, LPARAM) { return static_cast<LRESULT>(m_l->exStyle); }

LRESULT ListViewProc::OnSetExtendedStyle(WPARAM wParam, LPARAM lParam)
{
    const DWORD old = m_l->exStyle;
    // A zero mask means that all bits are replaced. Otherwise only the masked bits change: old
    // 0x21 with mask 0x20 and value 0 gives 0x01.
    const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
    m_l->exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
    m_l->Repaint();
    return static_cast<LRESULT>(old);
}

}  // namespace platform::lv
