// The tree view's drawing through GDI with the custom-draw stages: lines,
// buttons, images and labels.
#include "controls/TreeState.h"

#include <algorithm>

#include "controls/widgets/CtlCommon.h"
#include "win32/Gdi.h"
#include "win32/ImageList.h"
#include "win32/WinUser.h"

namespace platform::tv {

namespace {

// Paints the tree into a given DC: background first, then the rows in view, each with lines,
// button, image and label, asking the parent at the custom-draw stages it requested. The parent's
// answer can skip the default drawing or change the colours and font used for it. Its handler can
// also destroy the window or change the tree, so Paint tests for both after a call before using
// the window or nodes again. DrawLines and DrawButton rely on the rows being current and share the
// column centres that HitTest uses.
constexpr int kButtonSize = 9;

// Both CLR_DEFAULT and -1 stand for "use the system colour"; other values pass through.
COLORREF Resolve(COLORREF c, int sysIndex)
{
    return (c == static_cast<COLORREF>(CLR_DEFAULT) || c == static_cast<COLORREF>(-1)) ? ::GetSysColor(sysIndex) : c;
}

}  // namespace

void TreeState::DrawButton(HDC dc, int cx, int cy, bool open)
{
    // An odd size has a true middle pixel: for a centre of 10 the box covers 6 to 14, with 15 as
    // the excluded edge.
    const RECT box{cx - kButtonSize / 2, cy - kButtonSize / 2, cx + kButtonSize / 2 + 1, cy + kButtonSize / 2 + 1};
    HBRUSH face = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
    ::FillRect(dc, &box, face);
    ::DeleteObject(face);
    HBRUSH frame = ::CreateSolidBrush(::GetSysColor(COLOR_BTNSHADOW));
    ::FrameRect(dc, &box, frame);
    ::DeleteObject(frame);
    HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOWTEXT));
    // The old pen is put back before this one is deleted, since GDI cannot properly delete an
    // object still selected in a DC. LineTo leaves out its end point, so the bar runs from cx - 2
    // to cx + 2.
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    ::MoveToEx(dc, cx - 2, cy, nullptr);
    ::LineTo(dc, cx + 3, cy);
    // The bar alone is a minus; a closed item gets the upright stroke that makes it a plus.
    if (!open) {
        ::MoveToEx(dc, cx, cy - 2, nullptr);
        ::LineTo(dc, cx, cy + 3);
    }
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
}

// Draws just this row's part of the connecting lines. Neighbouring rows draw theirs, and the parts
// meet at the row edges.
void TreeState::DrawLines(HDC dc, int row, const Layout &l, COLORREF color)
{
    const Id id = rows[static_cast<size_t>(row)];
    const int column = levels[static_cast<size_t>(row)] + RootColumn();
    const int midY = l.row.top() + l.row.height() / 2;
    auto dotted = [&](int x0, int y0, int x1, int y1) {
        if (x0 == x1) {
            // Dots sit on even coordinates only, so the pattern continues across rows whatever
            // their height: a line from 17 starts at 18. The end coordinate is excluded.
            for (int y = y0 + ((y0 & 1) ? 1 : 0); y < y1; y += 2)
                ::SetPixel(dc, x0, y, color);
        } else {
            for (int x = x0 + ((x0 & 1) ? 1 : 0); x < x1; x += 2)
                ::SetPixel(dc, x, y0, color);
        }
    };
    auto hasNext = [&](Id of) {
        const Node *n = Find(of);
        if (!n)
            return false;
        const std::vector<Id> &sib = Kids(n->parent);
        return !sib.empty() && sib.back() != of;
    };
    // The item's own column: a branch to the item.
    if (column > 0) {
        const int x = l.itemLeft - 2 - indent / 2;
        const Node &n = nodes.at(id);
        const bool first = n.parent == 0 && !roots.empty() && roots.front() == id;
        // The very first root has nothing above it, so its line starts at the middle. The last
        // sibling's line stops at the middle, and others run on to the row's bottom.
        dotted(x, first ? midY : l.row.top(), x, hasNext(id) ? l.row.top() + l.row.height() : midY + 1);
        dotted(x, midY, l.itemLeft, midY);
    }
    // The ancestors' columns: a line down where an ancestor has a later sibling.
    int col = column - 1;
    // Each step up the parents is one column to the left. With an indent of 19 and no scrolling,
    // an item in column 2 has its line at 29 and its parent's at 10. Column 0 has no room for a
    // line, so the walk ends there.
    for (Id a = nodes.at(id).parent; a && col > 0; a = nodes.at(a).parent, --col) {
        if (hasNext(a)) {
            const int x = col * indent - indent / 2 - scrollX;
            dotted(x, l.row.top(), x, l.row.top() + l.row.height());
        }
    }
}

void TreeState::Paint(HDC dc)
{
    RECT client{};
    ::GetClientRect(hwnd, &client);
    const COLORREF back = Resolve(bk, COLOR_WINDOW);
    const COLORREF fore = Resolve(text, COLOR_WINDOWTEXT);
    const COLORREF lines = line == static_cast<COLORREF>(CLR_DEFAULT) ? ::GetSysColor(COLOR_GRAYTEXT) : line;
    {
        HBRUSH brush = ::CreateSolidBrush(back);
        ::FillRect(dc, &client, brush);
        ::DeleteObject(brush);
    }
    // Kept for comparison after each custom-draw call, to notice that the state no longer belongs
    // to the window being painted.
    const HWND self = hwnd;
    NMTVCUSTOMDRAW cd{};
    cd.nmcd.hdc = dc;
    cd.nmcd.rc = client;
    cd.nmcd.dwDrawStage = CDDS_PREPAINT;
    const LRESULT whole = CustomDraw(cd);
    if (!Alive() || hwnd != self)
        return;
    // CDRF_SKIPDEFAULT drops all rows, but the closing post-paint stage is still sent if asked
    // for.
    if (!(whole & CDRF_SKIPDEFAULT)) {
        HFONT font = Font();
        HFONT boldFont = nullptr;
        LOGFONTA lf{};
        if (::GetObject(font, sizeof lf, &lf)) {
            lf.lfWeight = FW_BOLD;
            // Made once for the whole paint and owned here, so each way out has to delete it. If
            // it cannot be made, bold items use the normal font.
            boldFont = ::CreateFontIndirect(&lf);
        }
        const QRect area = Area();
        // Limits the rows to the item area; the matching restore lifts the clip again before the
        // final post-paint stage.
        const int saved = ::SaveDC(dc);
        ::IntersectClipRect(dc, area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
        const bool focused = ::GetFocus() == hwnd;
        const DWORD style = Style();
        const QSize icon = IconSize();
        const int h = std::max(1, ItemHeight());
        // Calling Rows here also refreshes `rows` and `levels` for the loop. An area of 100 with
        // rows of 16 gives top + 7, enough to include a row cut by the bottom edge; the clip hides
        // any excess.
        const int last = std::min(static_cast<int>(Rows().size()) - 1, top + area.height() / h + 1);
        for (int row = top; row <= last; ++row) {
            if (!Alive() || rowsDirty || row >= static_cast<int>(rows.size()))
                break;  // a custom-draw answer changed the tree; the next paint shows it
            const Id id = rows[static_cast<size_t>(row)];
            const Node &n = nodes.at(id);
            const Layout l = LayoutOf(row);
            const bool selected = n.state & (TVIS_SELECTED | TVIS_DROPHILITED);
            // Without the focus a selection shows only with TVS_SHOWSELALWAYS, while a drop target
            // always shows.
            const bool showSel = selected && (focused || (style & TVS_SHOWSELALWAYS) || (n.state & TVIS_DROPHILITED));
            cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
            cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(id);
            // Reports the item as selected even when the highlight is hidden for lack of focus.
            cd.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) | (id == caret && focused ? CDIS_FOCUS : 0) |
                                 (::IsWindowEnabled(hwnd) ? 0 : CDIS_DISABLED);
            cd.nmcd.lItemlParam = n.data;
            const QRect rowRect = (style & TVS_FULLROWSELECT) ? l.row : QRect(l.label);
            cd.nmcd.rc = RECT{l.row.left(), l.row.top(), l.row.left() + l.row.width(), l.row.top() + l.row.height()};
            cd.iLevel = levels[static_cast<size_t>(row)];
            // The colours go into cd before the parent is asked and are read back afterwards, so
            // the handler can replace them. A selection kept visible without the focus uses the
            // button-face colour instead of the highlight.
            if (showSel && (focused || (n.state & TVIS_DROPHILITED))) {
                cd.clrText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
                cd.clrTextBk = ::GetSysColor(COLOR_HIGHLIGHT);
            } else if (showSel) {
                cd.clrText = fore;
                cd.clrTextBk = ::GetSysColor(COLOR_BTNFACE);
            } else {
                cd.clrText = fore;
                cd.clrTextBk = back;
            }
            // Saved for each item, so that fonts, colours or clipping a handler sets do not leak
            // into the next row.
            const int itemSaved = ::SaveDC(dc);
            // Selected before the item's custom-draw call; a font the handler selects instead
            // stays in place for the label.
            HGDIOBJ oldFont = ::SelectObject(dc, (n.state & TVIS_BOLD) && boldFont ? boldFont : font);
            LRESULT itemResult = CDRF_DODEFAULT;
            if (whole & CDRF_NOTIFYITEMDRAW) {
                itemResult = CustomDraw(cd);
                if (!Alive() || hwnd != self) {
                    if (boldFont)
                        ::DeleteObject(boldFont);
                    return;
                }
                // n refers into the node map, so it may be used further only if the item is still
                // there. Dirty rows also end the loop, because `row` may now mean another item.
                if (rowsDirty || nodes.find(id) == nodes.end()) {
                    ::SelectObject(dc, oldFont);
                    ::RestoreDC(dc, itemSaved);
                    break;
                }
            }
            if (!(itemResult & CDRF_SKIPDEFAULT)) {
                if (style & TVS_HASLINES)
                    DrawLines(dc, row, l, lines);
                const int column = levels[static_cast<size_t>(row)] + RootColumn();
                if ((style & TVS_HASBUTTONS) && column > 0 && HasChildren(n))
                    DrawButton(dc, l.itemLeft - 2 - indent / 2, l.row.top() + l.row.height() / 2, Expanded(n));
                if (normal && icon.width() > 0) {
                    // Only real selection switches to the selected image; a drop target keeps its
                    // normal one.
                    const int image = (n.state & TVIS_SELECTED) ? n.selImage : n.image;
                    ImageList_Draw(normal, image, dc, l.itemLeft, l.row.top() + (l.row.height() - icon.height()) / 2,
                                   ILD_TRANSPARENT);
                }
                const RECT fill{rowRect.left(), rowRect.top(), rowRect.left() + rowRect.width(),
                                rowRect.top() + rowRect.height()};
                // Skipped when the colour equals the background already painted, and for CLR_NONE,
                // which leaves what is underneath visible.
                if (cd.clrTextBk != static_cast<COLORREF>(CLR_NONE) && cd.clrTextBk != back) {
                    HBRUSH brush = ::CreateSolidBrush(cd.clrTextBk);
                    ::FillRect(dc, &fill, brush);
                    ::DeleteObject(brush);
                }
                ::SetBkMode(dc, TRANSPARENT);
                ::SetTextColor(dc, cd.clrText);
                RECT textRect{l.label.left() + 2, l.label.top(), l.label.left() + l.label.width(),
                              l.label.top() + l.label.height()};
                if (style & TVS_FULLROWSELECT)
                    textRect.right = std::max<int>(textRect.right, fill.right);
                ::DrawText(dc, n.text.data(), static_cast<int>(n.text.size()), &textRect,
                           DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
                // The focus rectangle surrounds the label alone, even when the whole row is
                // selected.
                if (id == caret && focused) {
                    const RECT focus{l.label.left(), l.label.top(), l.label.left() + l.label.width(),
                                     l.label.top() + l.label.height()};
                    ::DrawFocusRect(dc, &focus);
                }
            }
            // Sent when the item's own answer asked for it, even if the default drawing was
            // skipped.
            if (itemResult & CDRF_NOTIFYPOSTPAINT) {
                cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
                CustomDraw(cd);
                if (!Alive() || hwnd != self) {
                    if (boldFont)
                        ::DeleteObject(boldFont);
                    return;
                }
            }
            ::SelectObject(dc, oldFont);
            ::RestoreDC(dc, itemSaved);
        }
        ::RestoreDC(dc, saved);
        if (boldFont)
            ::DeleteObject(boldFont);
    }
    if (whole & CDRF_NOTIFYPOSTPAINT) {
        cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
        // cd still describes the last row drawn, so the item fields are cleared and the rectangle
        // set back to the whole client area.
        cd.nmcd.dwItemSpec = 0;
        cd.nmcd.uItemState = 0;
        cd.nmcd.lItemlParam = 0;
        cd.nmcd.rc = client;
        CustomDraw(cd);
    }
}

}  // namespace platform::tv
