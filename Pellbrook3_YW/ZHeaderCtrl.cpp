/*
 * Draws a list header itself: skin bitmaps behind the items, sort arrows, and each item's image,
 * bitmap and text. SetSortImage records a direction per column and the mouse handlers record the
 * pressed and hot state; a change of sort mark or hot item asks for a repaint through Redraw.
 * OnPaint then composes the whole header in memory, calling DrawItem for each item and once more
 * for the space behind the last, and copies the result to the screen. The skin number is read
 * again at each drawing, so a new skin shows at the next paint.
 */
#include "ZHeaderCtrl.h"

#include <algorithm>
#include <cstring>

#include "HallConfig.h"
#include "platform/Dbcs.h"
#include "win32/Gdi.h"

// Font names of the header, and the two the hall's other widgets draw with.
const char *const g_szFontTahoma = "Tahoma";
const char *const g_szFontMsSansSerif = "MS Sans Serif";
const char *const g_szFontArial = "Arial";
const char *const g_szFontMarlett = "Marlett";

namespace {

// The SKIN1 bitmaps serve skin 1 alone; the others serve all remaining skins.
enum : UINT {
    IDB_HEAD_BACK = 19281,
    IDB_HEAD_BACK_SKIN1 = 19282,
    IDB_SORT_UP_SKIN1 = 19283,
    IDB_SORT_DOWN_SKIN1 = 19284,
    IDB_SORT_UP = 19017,
    IDB_SORT_DOWN = 19018,
};

// Returning 0 stops the enumeration at the first match, 1 asks for the next family. `lParam`
// carries the address of the caller's bool.
int CALLBACK FindFamily(const LOGFONT *font, const TEXTMETRIC *, DWORD, LPARAM lParam)
{
    auto *found = reinterpret_cast<bool *>(lParam);
    if (platform::CompareNoCase(font->lfFaceName, g_szFontTahoma) == 0) {
        *found = true;
        return 0;
    }
    return 1;
}

bool TahomaInstalled(HDC screen)
{
    bool found = false;
    LOGFONT all{};
    // With this character set and an empty face name the enumeration covers all families.
    all.lfCharSet = DEFAULT_CHARSET;
    ::EnumFontFamiliesEx(screen, &all, FindFamily, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

// The system's menu font. The platform has no non-client metrics to ask,
// so its default interface font stands for it.
void MenuFont(LOGFONT &out)
{
    out = LOGFONT{};
    HGDIOBJ gui = ::GetStockObject(DEFAULT_GUI_FONT);
    if (!gui || ::GetObject(gui, sizeof out, &out) == 0) {
        // A negative height asks for the height of the characters, not of the whole cell.
        out.lfHeight = -12;
        out.lfWeight = FW_NORMAL;
        out.lfCharSet = DEFAULT_CHARSET;
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CZHeaderCtrl, CHeaderCtrl)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_CANCELMODE()
END_MESSAGE_MAP()

CZHeaderCtrl::CZHeaderCtrl()
{
    // The system colours are read once, here; only m_clrShadow is worked out again later, in
    // DrawItem.
    m_clrFace = ::GetSysColor(COLOR_BTNFACE);
    m_clrShadow = SkinNumber() == 1 ? RGB(104, 94, 17) : RGB(142, 131, 170);
    m_clrHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    m_clrText = ::GetSysColor(COLOR_BTNTEXT);
    m_clrFrame = ::GetSysColor(COLOR_WINDOWFRAME);
    m_clrDarkShadow = ::GetSysColor(COLOR_3DDKSHADOW);
    m_clrLight = ::GetSysColor(COLOR_3DLIGHT);
    m_brushFace.Attach(::GetSysColorBrush(COLOR_BTNFACE));

    LOGFONT menu{};
    MenuFont(menu);
    // Only size, weight and style come from the menu font. The fields not set below stay zero,
    // which leaves their choice to GDI.
    LOGFONT lf{};
    lf.lfHeight = menu.lfHeight;
    lf.lfWeight = menu.lfWeight;
    lf.lfItalic = menu.lfItalic;
    lf.lfUnderline = menu.lfUnderline;
    lf.lfStrikeOut = menu.lfStrikeOut;
    // The screen may be refused: the character set then falls back to the default and the face to
    // MS Sans Serif.
    HDC screen = ::GetDC(nullptr);
    lf.lfCharSet = static_cast<BYTE>(screen ? ::GetTextCharset(screen) : DEFAULT_CHARSET);
    if (menu.lfCharSet < 3) {
        // ANSI, default or symbol menu font: a face known to carry the letters.
        const char *face = screen && TahomaInstalled(screen) ? g_szFontTahoma : g_szFontMsSansSerif;
        platform::CopyCut(lf.lfFaceName, sizeof lf.lfFaceName, face);
    } else {
        // For other character sets the menu font's own face is kept, as it is the one chosen for
        // those letters.
        std::memcpy(lf.lfFaceName, menu.lfFaceName, sizeof lf.lfFaceName);
    }
    if (screen)
        ::ReleaseDC(nullptr, screen);
    m_font.CreateFontIndirect(&lf);
}

CZHeaderCtrl::~CZHeaderCtrl()
{
    // The face brush is the system's: it is not ours to delete.
    m_brushFace.Detach();
}

int CZHeaderCtrl::SkinNumber() { return HallConfig::CurrentSkin(); }

// Does nothing before the window exists, so the sort marks can be set earlier. RDW_UPDATENOW
// paints before the call returns.
void CZHeaderCtrl::Redraw()
{
    if (m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Stores 1 for ascending and -1 for descending. Other columns keep their marks only if the caller
// asks for it and m_bMultiSort is on: with it off, marking column 2 after column 0 leaves just
// column 2. A negative column removes all marks.
void CZHeaderCtrl::SetSortImage(int column, bool ascending, bool keepOthers)
{
    if (column < 0) {
        m_mapSort.clear();
        return;
    }
    if (!(keepOthers && m_bMultiSort))
        m_mapSort.clear();
    m_mapSort[column] = ascending ? 1 : -1;
    Redraw();
}

// 0 stands for a column without a mark.
int CZHeaderCtrl::GetSortImage(int column) const
{
    auto it = m_mapSort.find(column);
    return it == m_mapSort.end() ? 0 : it->second;
}

// Claims the erasing is done: OnPaint fills the whole client area anyway, and a separate erase
// would flicker.
BOOL CZHeaderCtrl::OnEraseBkgnd(CDC *) { return TRUE; }

void CZHeaderCtrl::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CRect clip;
    paint.GetClipBox(&clip);

    CDC memory;
    CBitmap picture;
    CDC *dc = &paint;
    CBitmap *oldBitmap = nullptr;
    // If either object cannot be made, `dc` stays the paint DC and the header is drawn straight to
    // the screen.
    if (memory.CreateCompatibleDC(&paint) && picture.CreateCompatibleBitmap(&paint, client.Width(), client.Height())) {
        oldBitmap = memory.SelectObject(&picture);
        dc = &memory;
    }

    DrawBackground(dc);
    CFont *oldFont = dc->SelectObject(&m_font);
    dc->SetTextColor(m_clrText);
    dc->SetBkMode(TRANSPARENT);

    const int count = GetItemCount();
    CRect last(client.left, client.top, client.left, client.bottom);
    for (int i = 0; i < count; ++i) {
        // The cursor is looked up at paint time, so an item looks pressed only while the button is
        // down and the cursor is still over it.
        CPoint cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        HDHITTESTINFO hit{};
        hit.pt = cursor;
        HitTest(&hit);
        const BOOL pressedHere = m_bPressed && hit.iItem == i && (hit.flags & HHT_ONHEADER);
        CRect rect;
        GetItemRect(i, &rect);
        CRgn region;
        region.CreateRectRgnIndirect(&rect);
        // Keeps an item's drawing inside its own rectangle. GDI works on a copy of the region, so
        // the local one may go at the end of the pass.
        dc->SelectClipRgn(&region);
        DrawItem(dc, i, rect, pressedHere, m_nHotItem == i);
        dc->SelectClipRgn(nullptr);
        last = rect;
    }
    // The space right of the last item shows only the frame.
    CRect rest(count > 0 ? last.right : client.left, count > 0 ? last.top : client.top, client.right + 1,
               count > 0 ? last.bottom : client.bottom);
    // Index -1 makes DrawItem stop after the frame. The extra pixel on the right pushes the
    // closing edge out of view: in a client 300 wide, the edge falls on x = 300, past the last
    // visible column, 299.
    DrawItem(dc, -1, rest, FALSE, FALSE);

    dc->SelectObject(oldFont);
    if (dc == &memory) {
        // Only the part that needs painting is copied, at the same coordinates in both DCs.
        paint.BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &memory, clip.left, clip.top, SRCCOPY);
        // The bitmap must leave the DC first: `picture` is destroyed before `memory`, and GDI does
        // not delete a bitmap that is still selected.
        memory.SelectObject(oldBitmap);
    }
}

void CZHeaderCtrl::DrawBackground(CDC *dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillRect(&client, &m_brushFace);
}

void CZHeaderCtrl::StretchBitmap(CDC *dc, UINT id, int x, int y, int cx, int cy)
{
    // An item can be too narrow to leave any room, and StretchBlt would take a negative size as a
    // request to mirror.
    if (cx <= 0 || cy <= 0)
        return;
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(id))
        return;
    BITMAP bm{};
    bitmap.GetBitmap(&bm);
    CDC source;
    if (!source.CreateCompatibleDC(dc))
        return;
    CBitmap *old = source.SelectObject(&bitmap);
    dc->StretchBlt(x, y, cx, cy, &source, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    source.SelectObject(old);
}

// `rect` is a copy that shrinks as parts are placed: the arrow takes from the right, images from
// the left, bitmaps from either side, and the text gets what is left.
void CZHeaderCtrl::DrawItem(CDC *dc, int item, CRect rect, BOOL pressed, BOOL)
{
    const int skin = SkinNumber();
    m_clrShadow = skin == 1 ? RGB(104, 94, 17) : RGB(142, 131, 170);
    if (!pressed) {
        dc->Draw3dRect(&rect, m_clrHighlight, m_clrShadow);
    } else {
        dc->Draw3dRect(&rect, m_clrShadow, m_clrShadow);
        // Moves the contents one pixel right and down, so the item looks pushed in.
        rect.left += 1;
        rect.top += 1;
    }
    if (item < 0)
        return;

    auto it = m_mapSort.find(item);
    if (it != m_mapSort.end() && it->second != 0) {
        // Hands the direction to DrawSortArrow, which reads it from the member.
        m_bAscending = it->second > 0;
        DrawSortArrow(dc, CRect(rect.right - 8, rect.top, rect.right, rect.bottom));
        // For an item from 0 to 100 the arrow covers x = 92 to 98. The right side becomes 93, and
        // the background below, one pixel short of it, ends at 91 and leaves the arrow alone.
        rect.right -= 7;
    }

    char text[256] = {};
    HDITEM hi{};
    hi.mask = HDI_TEXT | HDI_FORMAT | HDI_BITMAP | HDI_IMAGE;
    hi.pszText = text;
    // One less than the buffer, whose last byte stays zero.
    hi.cchTextMax = 255;
    GetItem(item, &hi);

    // Drawn over the frame but one pixel short of the right side, so the shadow line between items
    // stays visible.
    StretchBitmap(dc, skin == 1 ? IDB_HEAD_BACK_SKIN1 : IDB_HEAD_BACK, rect.left, rect.top, rect.right - rect.left - 1,
                  rect.bottom - rect.top);

    const int height = rect.Height();
    if ((hi.fmt & HDF_IMAGE) && hi.iImage >= 0) {
        if (CImageList *images = GetImageList()) {
            int cx = 0;
            int cy = 0;
            ImageList_GetIconSize(images->GetSafeHandle(), &cx, &cy);
            images->Draw(dc, hi.iImage, CPoint(rect.left + 1, rect.top + (height - cy) / 2), ILD_TRANSPARENT);
            rect.left += cx;
        }
    }
    if ((hi.fmt & (HDF_BITMAP | HDF_BITMAP_ON_RIGHT)) && hi.hbm) {
        BITMAP bm{};
        ::GetObject(hi.hbm, sizeof bm, &bm);
        // Centres the bitmap: 12 high in an item of 20 starts 4 down. One taller than the item
        // starts at the top instead of above it.
        const int y = rect.top + std::max(0, (height - static_cast<int>(bm.bmHeight)) / 2);
        int x = rect.left + 1;
        if (hi.fmt & HDF_BITMAP_ON_RIGHT) {
            x = rect.right - 1 - bm.bmWidth;
            rect.right = x;
        } else {
            rect.left = x + bm.bmWidth;
        }
        dc->DrawState(CPoint(x, y), CSize(bm.bmWidth, bm.bmHeight), hi.hbm, DST_BITMAP | DSS_NORMAL);
    }
    if (hi.fmt & HDF_STRING) {
        rect.DeflateRect(5, 0);
        // Replaces the colour OnPaint selected: item text is black in all skins.
        dc->SetTextColor(RGB(0, 0, 0));
        UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
        if (hi.fmt & HDF_CENTER)
            format |= DT_CENTER;
        else if (hi.fmt & HDF_RIGHT)
            format |= DT_RIGHT;
        else
            format |= DT_LEFT;
        dc->DrawText(text, static_cast<int>(std::strlen(text)), &rect, format);
    }
}

void CZHeaderCtrl::DrawSortArrow(CDC *dc, CRect rect)
{
    const int skin = SkinNumber();
    const UINT id = skin == 1 ? (m_bAscending ? IDB_SORT_UP_SKIN1 : IDB_SORT_DOWN_SKIN1)
                              : (m_bAscending ? IDB_SORT_UP : IDB_SORT_DOWN);
    // The arrow has a fixed size of 7 by 17; only the left and top of `rect` count.
    StretchBitmap(dc, id, rect.left, rect.top, 7, 17);
}

void CZHeaderCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Set before the base handler runs, so a repaint it causes already shows the item pressed.
    m_bPressed = true;
    CHeaderCtrl::OnLButtonDown(nFlags, point);
}

void CZHeaderCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_bPressed = false;
    CHeaderCtrl::OnLButtonUp(nFlags, point);
}

void CZHeaderCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    // The hot item stays as it is while the left button is held, as in a column drag.
    if (!(nFlags & MK_LBUTTON)) {
        HDHITTESTINFO hit{};
        hit.pt = point;
        HitTest(&hit);
        const int hot = (hit.flags & HHT_ONHEADER) ? hit.iItem : -1;
        // Repaints only when the item changes, not on each mouse move.
        if (hot != m_nHotItem) {
            m_nHotItem = hot;
            Redraw();
        }
    }
    CHeaderCtrl::OnMouseMove(nFlags, point);
}

void CZHeaderCtrl::OnMouseLeave()
{
    if (m_nHotItem != -1) {
        m_nHotItem = -1;
        Redraw();
    }
}

void CZHeaderCtrl::OnCancelMode()
{
    CHeaderCtrl::OnCancelMode();
    if (m_nHotItem != -1) {
        m_nHotItem = -1;
        Redraw();
    }
}
