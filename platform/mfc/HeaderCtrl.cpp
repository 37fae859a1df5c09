// The column header. It has no native widget: it is painted in WM_PAINT
// through a paint DC (so an owner-painted subclass replaces the drawing
// entirely), and its mouse handling lives in the window procedure, so a
// WM_LBUTTONDOWN / WM_LBUTTONUP pair sent by a test clicks exactly as the
// mouse does.
#include "mfc/HeaderCtrl.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "mfc/DC.h"
#include "platform/Dbcs.h"
#include "platform/WindowClasses.h"
#include "qt/CtlCommon.h"
#include "win32/Gdi.h"

using namespace platform;

struct CHeaderCtrl::State {
    struct Item {
        std::string text;
        int width = 0;
        int fmt = HDF_LEFT | HDF_STRING;
        LPARAM lParam = 0;
        HBITMAP bitmap = nullptr;
        int image = -1;
    };
    std::vector<Item> items;
    HIMAGELIST images = nullptr;
    int pressed = -1;         // item the left button went down on
    bool pressInside = false;  // the pointer is still on it
    int tracking = -1;        // item whose divider is being dragged
    int trackStartX = 0;
    int trackStartWidth = 0;

    int Count() const { return static_cast<int>(items.size()); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }
    int Left(int i) const
    {
        int x = 0;
        for (int k = 0; k < i && k < Count(); ++k)
            x += items[static_cast<size_t>(k)].width;
        return x;
    }
};

namespace {

constexpr int kDividerZone = 4;

platform::ControlClassRegistrar s_header(WC_HEADER, []() -> CWnd * { return new CHeaderCtrl; });

int FontHeight(HWND hwnd)
{
    HDC dc = ::GetDC(hwnd);
    if (!dc)
        return 12;
    HFONT font = reinterpret_cast<HFONT>(::SendMessage(hwnd, WM_GETFONT, 0, 0));
    if (!font)
        font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRIC tm{};
    ::GetTextMetrics(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(hwnd, dc);
    return tm.tmHeight > 0 ? tm.tmHeight : 12;
}

void CopyItemOut(const CHeaderCtrl::State &s, int i, HDITEM *out)
{
    const auto &it = s.items[static_cast<size_t>(i)];
    if (out->mask & HDI_WIDTH)
        out->cxy = it.width;
    if (out->mask & HDI_FORMAT)
        out->fmt = it.fmt;
    if (out->mask & HDI_LPARAM)
        out->lParam = it.lParam;
    if (out->mask & HDI_BITMAP)
        out->hbm = it.bitmap;
    if (out->mask & HDI_IMAGE)
        out->iImage = it.image;
    if (out->mask & HDI_ORDER)
        out->iOrder = i;
    if ((out->mask & HDI_TEXT) && out->pszText && out->cchTextMax > 0)
        CopyCut(out->pszText, static_cast<size_t>(out->cchTextMax), it.text.c_str());
}

void CopyItemIn(CHeaderCtrl::State::Item &it, const HDITEM *in)
{
    if (in->mask & HDI_WIDTH)
        it.width = std::max(0, in->cxy);
    if (in->mask & HDI_FORMAT)
        it.fmt = in->fmt;
    if (in->mask & HDI_LPARAM)
        it.lParam = in->lParam;
    if (in->mask & HDI_BITMAP)
        it.bitmap = in->hbm;
    if (in->mask & HDI_IMAGE)
        it.image = in->iImage;
    if ((in->mask & HDI_TEXT) && in->pszText)
        it.text = in->pszText;
}

}  // namespace

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

CHeaderCtrl::CHeaderCtrl() = default;
CHeaderCtrl::~CHeaderCtrl() = default;

CHeaderCtrl::State &CHeaderCtrl::Model()
{
    if (!m_state)
        m_state = std::make_unique<State>();
    return *m_state;
}

BOOL CHeaderCtrl::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return CWnd::Create(WC_HEADER, nullptr, dwStyle, rect, pParentWnd, nID);
}

LRESULT CHeaderCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ctl::ForwardsToClass(this) || !m_hWnd)
        return CWnd::DefWindowProc(message, wParam, lParam);
    State &s = Model();
    const int idx = static_cast<int>(static_cast<INT_PTR>(wParam));
    HWND hwnd = m_hWnd;

    auto notify = [&](UINT code, int item, HDITEM *pitem = nullptr) -> LRESULT {
        HWND parent = ::GetParent(hwnd);
        if (!parent)
            return 0;
        NMHEADER nm{};
        nm.hdr.hwndFrom = hwnd;
        nm.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(hwnd));
        nm.hdr.code = code;
        nm.iItem = item;
        nm.iButton = 0;
        nm.pitem = pitem;
        return ::SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
    };
    auto hitTest = [&](POINT pt, HDHITTESTINFO &info) {
        info.pt = pt;
        info.flags = 0;
        info.iItem = -1;
        RECT client{};
        ::GetClientRect(hwnd, &client);
        if (pt.y < 0)
            info.flags |= HHT_ABOVE;
        if (pt.y >= client.bottom)
            info.flags |= HHT_BELOW;
        if (pt.x < 0)
            info.flags |= HHT_TOLEFT;
        if (pt.x >= client.right)
            info.flags |= HHT_TORIGHT;
        if (info.flags)
            return;
        int left = 0;
        for (int i = 0; i < s.Count(); ++i) {
            const int right = left + s.items[static_cast<size_t>(i)].width;
            // The divider zone straddles an item's right edge; near the left
            // edge of an item it belongs to the item before (a hidden one too).
            if (pt.x >= right - kDividerZone && pt.x < right + kDividerZone) {
                const bool nextHidden = i + 1 < s.Count() && s.items[static_cast<size_t>(i + 1)].width == 0;
                info.flags = nextHidden && pt.x >= right ? HHT_ONDIVOPEN : HHT_ONDIVIDER;
                info.iItem = i;
                if (pt.x >= right && nextHidden) {
                    // The hidden item opens when dragged.
                    info.iItem = i + 1;
                }
                return;
            }
            if (pt.x >= left && pt.x < right) {
                info.flags = HHT_ONHEADER;
                info.iItem = i;
                return;
            }
            left = right;
        }
        info.flags = HHT_NOWHERE;
    };
    auto setWidth = [&](int i, int width) {
        HDITEM hi{};
        hi.mask = HDI_WIDTH;
        hi.cxy = std::max(0, width);
        if (notify(HDN_ITEMCHANGING, i, &hi))
            return;
        s.items[static_cast<size_t>(i)].width = hi.cxy;
        ::InvalidateRect(hwnd, nullptr, TRUE);
        notify(HDN_ITEMCHANGED, i, &hi);
    };

    switch (message) {
    case HDM_GETITEMCOUNT:
        return s.Count();
    case HDM_INSERTITEM: {
        auto *in = reinterpret_cast<const HDITEM *>(lParam);
        if (!in)
            return -1;
        State::Item it;
        it.fmt = HDF_LEFT;
        CopyItemIn(it, in);
        const int at = std::clamp(idx, 0, s.Count());
        s.items.insert(s.items.begin() + at, std::move(it));
        ::InvalidateRect(hwnd, nullptr, TRUE);
        return at;
    }
    case HDM_DELETEITEM:
        if (!s.Valid(idx))
            return FALSE;
        s.items.erase(s.items.begin() + idx);
        s.pressed = s.tracking = -1;
        ::InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case HDM_GETITEM: {
        auto *out = reinterpret_cast<HDITEM *>(lParam);
        if (!out || !s.Valid(idx))
            return FALSE;
        CopyItemOut(s, idx, out);
        return TRUE;
    }
    case HDM_SETITEM: {
        auto *in = reinterpret_cast<HDITEM *>(lParam);
        if (!in || !s.Valid(idx))
            return FALSE;
        if (notify(HDN_ITEMCHANGING, idx, in))
            return FALSE;
        CopyItemIn(s.items[static_cast<size_t>(idx)], in);
        ::InvalidateRect(hwnd, nullptr, TRUE);
        notify(HDN_ITEMCHANGED, idx, in);
        return TRUE;
    }
    case HDM_GETITEMRECT: {
        auto *r = reinterpret_cast<RECT *>(lParam);
        if (!r || !s.Valid(idx))
            return FALSE;
        RECT client{};
        ::GetClientRect(hwnd, &client);
        r->left = s.Left(idx);
        r->right = r->left + s.items[static_cast<size_t>(idx)].width;
        r->top = 0;
        r->bottom = client.bottom;
        return TRUE;
    }
    case HDM_LAYOUT: {
        auto *layout = reinterpret_cast<HDLAYOUT *>(lParam);
        if (!layout || !layout->prc || !layout->pwpos)
            return FALSE;
        const int height = (GetStyle() & HDS_HIDDEN) ? 0 : FontHeight(hwnd) + 6;
        WINDOWPOS &pos = *layout->pwpos;
        pos = WINDOWPOS{};
        pos.hwnd = hwnd;
        pos.x = layout->prc->left;
        pos.y = layout->prc->top;
        pos.cx = layout->prc->right - layout->prc->left;
        pos.cy = height;
        pos.flags = SWP_NOZORDER | SWP_NOACTIVATE;
        layout->prc->top += height;
        return TRUE;
    }
    case HDM_HITTEST: {
        auto *info = reinterpret_cast<HDHITTESTINFO *>(lParam);
        if (!info)
            return -1;
        hitTest(info->pt, *info);
        return info->iItem;
    }
    case HDM_SETIMAGELIST: {
        HIMAGELIST old = s.images;
        s.images = reinterpret_cast<HIMAGELIST>(lParam);
        ::InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case HDM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(s.images);
    case HDM_ORDERTOINDEX:
        return idx;

    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        HDHITTESTINFO info{};
        hitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, info);
        if (message == WM_LBUTTONDBLCLK) {
            if (info.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN))
                notify(HDN_DIVIDERDBLCLICK, info.iItem);
            else if (info.flags & HHT_ONHEADER)
                notify(HDN_ITEMDBLCLICK, info.iItem);
            return 0;
        }
        if ((info.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) && s.Valid(info.iItem)) {
            HDITEM hi{};
            hi.mask = HDI_WIDTH;
            hi.cxy = s.items[static_cast<size_t>(info.iItem)].width;
            if (notify(HDN_BEGINTRACK, info.iItem, &hi))
                return 0;
            s.tracking = info.iItem;
            s.trackStartX = info.pt.x;
            s.trackStartWidth = hi.cxy;
            ::SetCapture(hwnd);
        } else if ((info.flags & HHT_ONHEADER) && s.Valid(info.iItem)) {
            s.pressed = info.iItem;
            s.pressInside = true;
            ::SetCapture(hwnd);
            ::InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    }
    case WM_MOUSEMOVE: {
        const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (s.Valid(s.tracking)) {
            setWidth(s.tracking, s.trackStartWidth + pt.x - s.trackStartX);
        } else if (s.Valid(s.pressed)) {
            HDHITTESTINFO info{};
            hitTest(pt, info);
            const bool inside = (info.flags & HHT_ONHEADER) && info.iItem == s.pressed;
            if (inside != s.pressInside) {
                s.pressInside = inside;
                ::InvalidateRect(hwnd, nullptr, TRUE);
            }
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (s.Valid(s.tracking)) {
            const int item = s.tracking;
            s.tracking = -1;
            if (::GetCapture() == hwnd)
                ::ReleaseCapture();
            HDITEM hi{};
            hi.mask = HDI_WIDTH;
            hi.cxy = s.items[static_cast<size_t>(item)].width;
            notify(HDN_ENDTRACK, item, &hi);
            return 0;
        }
        if (s.pressed >= 0) {
            const int item = s.pressed;
            s.pressed = -1;
            s.pressInside = false;
            if (::GetCapture() == hwnd)
                ::ReleaseCapture();
            ::InvalidateRect(hwnd, nullptr, TRUE);
            HDHITTESTINFO info{};
            hitTest(pt, info);
            if ((info.flags & HHT_ONHEADER) && info.iItem == item)
                notify(HDN_ITEMCLICK, item);
        }
        return 0;
    }
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
        if (s.pressed >= 0 || s.tracking >= 0) {
            s.pressed = s.tracking = -1;
            ::InvalidateRect(hwnd, nullptr, TRUE);
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
        const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
        const COLORREF dark = ::GetSysColor(COLOR_3DDKSHADOW);
        dc.FillSolidRect(&client, face);
        HFONT font = reinterpret_cast<HFONT>(::SendMessage(hwnd, WM_GETFONT, 0, 0));
        if (!font)
            font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        HGDIOBJ oldFont = ::SelectObject(dc.m_hDC, font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
        int left = 0;
        for (int i = 0; i < s.Count(); ++i) {
            const State::Item &it = s.items[static_cast<size_t>(i)];
            CRect r(left, 0, left + it.width, client.bottom);
            left = r.right;
            if (r.Width() <= 0)
                continue;
            const bool down = i == s.pressed && s.pressInside && (GetStyle() & HDS_BUTTONS);
            if (down) {
                dc.Draw3dRect(&r, shadow, shadow);
                r.OffsetRect(1, 1);
            } else {
                dc.Draw3dRect(&r, light, dark);
                CRect inner(r.left, r.top, r.right - 1, r.bottom - 1);
                dc.Draw3dRect(&inner, light, shadow);
            }
            dc.IntersectClipRect(r.left, r.top, r.right - 1, r.bottom - 1);
            CRect content(r.left + 1, r.top, r.right - 1, r.bottom);
            if ((it.fmt & HDF_IMAGE) && it.image >= 0 && s.images) {
                int cx = 0;
                int cy = 0;
                ImageList_GetIconSize(s.images, &cx, &cy);
                ImageList_Draw(s.images, it.image, dc.m_hDC, content.left + 2, content.top + (content.Height() - cy) / 2,
                               ILD_TRANSPARENT);
                content.left += cx + 2;
            }
            if ((it.fmt & (HDF_BITMAP | HDF_BITMAP_ON_RIGHT)) && it.bitmap) {
                BITMAP bm{};
                ::GetObject(it.bitmap, sizeof bm, &bm);
                const int y = content.top + std::max(0, (content.Height() - static_cast<int>(bm.bmHeight)) / 2);
                if (it.fmt & HDF_BITMAP_ON_RIGHT) {
                    const int x = content.right - 1 - bm.bmWidth;
                    dc.DrawState(CPoint(x, y), CSize(bm.bmWidth, bm.bmHeight), it.bitmap, DST_BITMAP | DSS_NORMAL);
                    content.right = x;
                } else {
                    dc.DrawState(CPoint(content.left + 1, y), CSize(bm.bmWidth, bm.bmHeight), it.bitmap,
                                 DST_BITMAP | DSS_NORMAL);
                    content.left += bm.bmWidth + 1;
                }
            }
            if ((it.fmt & HDF_STRING) || !(it.fmt & (HDF_BITMAP | HDF_BITMAP_ON_RIGHT | HDF_IMAGE))) {
                content.DeflateRect(5, 0);
                UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
                if ((it.fmt & HDF_JUSTIFYMASK) == HDF_CENTER)
                    format |= DT_CENTER;
                else if ((it.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT)
                    format |= DT_RIGHT;
                dc.DrawText(it.text.c_str(), static_cast<int>(it.text.size()), &content, format);
            }
            ::SelectClipRgn(dc.m_hDC, nullptr);
        }
        if (left < client.right) {
            CRect rest(left, 0, client.right + 1, client.bottom);
            dc.Draw3dRect(&rest, light, dark);
        }
        ::SelectObject(dc.m_hDC, oldFont);
        return 0;
    }
    case WM_NCDESTROY:
        s.items.clear();
        return CWnd::DefWindowProc(message, wParam, lParam);
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

int CHeaderCtrl::GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
BOOL CHeaderCtrl::GetItem(int nPos, HDITEM *pHeaderItem) const
{
    return static_cast<BOOL>(SendMessage(HDM_GETITEM, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(pHeaderItem)));
}
BOOL CHeaderCtrl::SetItem(int nPos, HDITEM *pHeaderItem)
{
    return static_cast<BOOL>(SendMessage(HDM_SETITEM, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(pHeaderItem)));
}
int CHeaderCtrl::InsertItem(int nPos, HDITEM *phdi)
{
    return static_cast<int>(SendMessage(HDM_INSERTITEM, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(phdi)));
}
BOOL CHeaderCtrl::DeleteItem(int nPos) { return static_cast<BOOL>(SendMessage(HDM_DELETEITEM, static_cast<WPARAM>(nPos))); }
BOOL CHeaderCtrl::GetItemRect(int nIndex, LPRECT lpRect) const
{
    return static_cast<BOOL>(SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)));
}
BOOL CHeaderCtrl::Layout(HDLAYOUT *pHeaderLayout)
{
    return static_cast<BOOL>(SendMessage(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(pHeaderLayout)));
}
int CHeaderCtrl::HitTest(LPHDHITTESTINFO pHeaderHitTestInfo)
{
    return static_cast<int>(SendMessage(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(pHeaderHitTestInfo)));
}
CImageList *CHeaderCtrl::GetImageList() const
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(HDM_GETIMAGELIST)));
}
CImageList *CHeaderCtrl::SetImageList(CImageList *pImageList)
{
    HIMAGELIST list = pImageList ? pImageList->GetSafeHandle() : nullptr;
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list))));
}
int CHeaderCtrl::OrderToIndex(int nOrder) const
{
    return static_cast<int>(SendMessage(HDM_ORDERTOINDEX, static_cast<WPARAM>(nOrder)));
}
