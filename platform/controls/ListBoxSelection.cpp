// The list box's selection: single, multiple (LBS_MULTIPLESEL: a click
// toggles) and extended (LBS_EXTENDEDSEL: Shift extends from the anchor,
// Ctrl toggles), moved by clicks and keys.
#include "controls/ListBoxModel.h"

#include <algorithm>

#include "controls/widgets/CtlCommon.h"
#include "win32/WinUser.h"

namespace platform::lb {

// Keeps each item's selected flag in step with three indices: m_cur for a single-selection list,
// m_caret for the item the keys start from, and m_anchor for the fixed end of a Shift range.
// SelectOnly and SelectRange change flags and repaint without telling the parent, while ClickItem
// and MoveKey build on them and call NotifySel last, when the state is final. SelectOnly(-1)
// clears the selection and m_cur but leaves the caret where it was.
void ListBoxModel::SelectOnly(int i)
{
    for (auto &it : m_items)
        it.selected = false;
    if (Valid(i))
        m_items[static_cast<size_t>(i)].selected = true;
    m_cur = Valid(i) ? i : -1;
    if (Valid(i))
        m_caret = i;
    Repaint();
}

// Takes the ends in either order and clips them to the list: with 5 items, (7, -2) covers 0 to 4.
// An empty list runs no pass.
void ListBoxModel::SelectRange(int a, int b, bool on)
{
    if (a > b)
        std::swap(a, b);
    for (int k = std::max(0, a); k <= std::min(b, Count() - 1); ++k)
        m_items[static_cast<size_t>(k)].selected = on;
    Repaint();
}

void ListBoxModel::NotifySel()
{
    if (Style() & LBS_NOTIFY)
        ctl::Notify(Hwnd(), LBN_SELCHANGE);
}

void ListBoxModel::ClickItem(int i, UINT keys)
{
    if (Style() & LBS_NOSEL)
        return;
    const DWORD style = Style();
    if (style & LBS_EXTENDEDSEL) {
        if (keys & MK_SHIFT) {
            // Shift leaves the anchor alone, so later Shift clicks pivot on it: with anchor 2, a
            // click on 5 selects 2 to 5, then one on 1 selects 1 to 2.
            const int from = Valid(m_anchor) ? m_anchor : i;
            if (!(keys & MK_CONTROL))
                SelectRange(0, Count() - 1, false);
            SelectRange(from, i, true);
        } else if (keys & MK_CONTROL) {
            m_items[static_cast<size_t>(i)].selected = !m_items[static_cast<size_t>(i)].selected;
            m_anchor = i;
        } else {
            SelectRange(0, Count() - 1, false);
            m_items[static_cast<size_t>(i)].selected = true;
            m_anchor = i;
        }
        m_caret = i;
    } else if (style & LBS_MULTIPLESEL) {
        m_items[static_cast<size_t>(i)].selected = !m_items[static_cast<size_t>(i)].selected;
        m_caret = i;
        m_anchor = i;
    } else {
        SelectOnly(i);
    }
    EnsureVisible(i);
    Repaint();
    NotifySel();
}

void ListBoxModel::MoveKey(UINT vk)
{
    if (Count() == 0)
        return;
    const int from = Multi() ? m_caret : m_cur;
    int to = from < 0 ? 0 : from;
    switch (vk) {
    case VK_UP: to = std::max(0, to - 1); break;
    // With no current item, Down lands on item 0 instead of skipping to 1.
    case VK_DOWN: to = std::min(Count() - 1, from < 0 ? 0 : to + 1); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = Count() - 1; break;
    // A page keeps one row in common: with 10 visible rows, Page Up from 20 goes to 11.
    case VK_PRIOR: to = std::max(0, to - VisibleRows(m_top) + 1); break;
    case VK_NEXT: to = std::min(Count() - 1, to + VisibleRows(m_top) - 1); break;
    default: return;
    }
    if (Multi()) {
        m_caret = to;
        // Without LBS_EXTENDEDSEL the keys move only the caret; the flags stay and nothing is
        // notified.
        if (Style() & LBS_EXTENDEDSEL) {
            SelectRange(0, Count() - 1, false);
            m_items[static_cast<size_t>(to)].selected = true;
            m_anchor = to;
            EnsureVisible(to);
            NotifySel();
        }
        EnsureVisible(to);
        Repaint();
        return;
    }
    // Up on the first item, for example, changes nothing, so the parent gets no LBN_SELCHANGE.
    if (to == m_cur)
        return;
    SelectOnly(to);
    EnsureVisible(to);
    NotifySel();
}

}  // namespace platform::lb
