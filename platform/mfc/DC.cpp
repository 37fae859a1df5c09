// The MFC device-context classes.
#include <map>
#include <memory>

#include "gdi/DeviceContext.h"
#include "gdi/SurfaceDC.h"
#include "mfc/DC.h"
#include "mfc/Wnd.h"

IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace {

// Owns the wrappers that FromHandle hands out, at most one per handle, with a separate map for
// each thread.
std::map<HDC, std::unique_ptr<CDC>> &TempDCs()
{
    thread_local std::map<HDC, std::unique_ptr<CDC>> map;
    return map;
}

HWND SafeHwnd(CWnd *wnd) { return wnd ? wnd->GetSafeHwnd() : nullptr; }

HGDIOBJ Handle(const CGdiObject *o) { return o ? o->m_hObject : nullptr; }

}  // namespace

// A temporary wrapper only borrows its handle. The window DC classes detach in their own
// destructors, so this one finds null and doesn't delete a handle that must be released another
// way.
CDC::~CDC()
{
    if (m_hDC && !m_temporary)
        ::DeleteDC(m_hDC);
}

HDC CDC::GetSafeHdc() const
{
    // The volatile copy stops the compiler from dropping the null test on the assumption that this
    // is never null.
    const CDC *volatile self = this;
    return self ? self->m_hDC : nullptr;
}

// Repeated calls for one handle on the same thread return the same wrapper. The map owns it:
// callers must not delete it or keep it past DeleteTempMap.
CDC *CDC::FromHandle(HDC hDC)
{
    if (!hDC)
        return nullptr;
    auto &map = TempDCs();
    auto it = map.find(hDC);
    if (it != map.end())
        return it->second.get();
    auto dc = std::make_unique<CDC>();
    dc->m_hDC = dc->m_hAttribDC = hDC;
    dc->m_temporary = true;
    CDC *raw = dc.get();
    map[hDC] = std::move(dc);
    return raw;
}

// Ends the life of every wrapper FromHandle has given out on this thread; the device contexts
// themselves stay open.
void CDC::DeleteTempMap() { TempDCs().clear(); }

BOOL CDC::Attach(HDC hDC)
{
    // A null handle leaves the object empty, so the window DC destructors can use m_hDC to tell
    // whether there is anything to release.
    if (!hDC || m_hDC)
        return FALSE;
    m_hDC = m_hAttribDC = hDC;
    return TRUE;
}

// The caller takes over the handle and must free it.
HDC CDC::Detach()
{
    HDC h = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    return h;
}

BOOL CDC::CreateCompatibleDC(CDC *dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    // Detaching first leaves m_hDC null, so the destructor can't delete the same handle again.
    return ::DeleteDC(Detach());
}

CWnd *CDC::GetWindow() const
{
    HWND hWnd = ::WindowFromDC(m_hDC);
    return hWnd ? CWnd::FromHandle(hWnd) : nullptr;
}

// Wraps a raw GDI handle in an object that this CDC owns and reuses. The static_casts in the typed
// getters and SelectObject overloads rely on the wrapper being of the handle's real kind.
CGdiObject *CDC::Temporary(HGDIOBJ object) const
{
    if (!object)
        return nullptr;
    auto it = m_temps.find(object);
    // A handle value can be reused for an object of another kind, and a wrapper can lose its
    // handle, so a cached one is used only if both still agree.
    if (it != m_temps.end() && it->second->GetObjectType() == ::GetObjectType(object) &&
        it->second->m_hObject == object)
        return it->second.get();
    CGdiObject *o = CGdiObject::NewTemporary(object);
    // This deletes any stale wrapper for the same handle, so older pointers to it become invalid.
    m_temps[object].reset(o);
    return o;
}

// Returns the pen that was selected before, which callers keep in order to restore it when they
// finish. The other typed overloads work the same way.
CPen *CDC::SelectObject(CPen *pen) { return static_cast<CPen *>(Temporary(::SelectObject(m_hDC, Handle(pen)))); }

CBrush *CDC::SelectObject(CBrush *brush)
{
    return static_cast<CBrush *>(Temporary(::SelectObject(m_hDC, Handle(brush))));
}

CFont *CDC::SelectObject(CFont *font) { return static_cast<CFont *>(Temporary(::SelectObject(m_hDC, Handle(font)))); }

CBitmap *CDC::SelectObject(CBitmap *bitmap)
{
    return static_cast<CBitmap *>(Temporary(::SelectObject(m_hDC, Handle(bitmap))));
}

// Selecting a region returns a complexity code rather than the previous object, so it can't be
// wrapped; regions go through the CRgn overload.
CGdiObject *CDC::SelectObject(CGdiObject *object)
{
    if (object && object->GetObjectType() == OBJ_REGION)
        return nullptr;
    return Temporary(::SelectObject(m_hDC, Handle(object)));
}

// The result is the region's complexity or an error code. A null region removes the clipping.
int CDC::SelectObject(CRgn *region) { return ::SelectClipRgn(m_hDC, static_cast<HRGN>(Handle(region))); }

CGdiObject *CDC::SelectStockObject(int index)
{
    HGDIOBJ stock = ::GetStockObject(index);
    if (!stock)
        return nullptr;
    return Temporary(::SelectObject(m_hDC, stock));
}

CPen *CDC::GetCurrentPen() const { return static_cast<CPen *>(Temporary(::GetCurrentObject(m_hDC, OBJ_PEN))); }

CBrush *CDC::GetCurrentBrush() const { return static_cast<CBrush *>(Temporary(::GetCurrentObject(m_hDC, OBJ_BRUSH))); }

CFont *CDC::GetCurrentFont() const { return static_cast<CFont *>(Temporary(::GetCurrentObject(m_hDC, OBJ_FONT))); }

CBitmap *CDC::GetCurrentBitmap() const
{
    return static_cast<CBitmap *>(Temporary(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

CPoint CDC::SetBrushOrg(int x, int y)
{
    // Starts at zero so that a failed call returns (0, 0) rather than stack contents; the other
    // origin and extent methods do the same.
    POINT old{0, 0};
    ::SetBrushOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::GetViewportOrg() const
{
    POINT p{0, 0};
    ::GetViewportOrgEx(m_hDC, &p);
    return CPoint(p);
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT old{0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    POINT old{0, 0};
    ::OffsetViewportOrgEx(m_hDC, dx, dy, &old);
    return CPoint(old);
}

CSize CDC::GetViewportExt() const
{
    SIZE s{0, 0};
    ::GetViewportExtEx(m_hDC, &s);
    return CSize(s);
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    SIZE old{0, 0};
    ::SetViewportExtEx(m_hDC, cx, cy, &old);
    return CSize(old);
}

CPoint CDC::GetWindowOrg() const
{
    POINT p{0, 0};
    ::GetWindowOrgEx(m_hDC, &p);
    return CPoint(p);
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT old{0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::OffsetWindowOrg(int dx, int dy)
{
    POINT old{0, 0};
    ::OffsetWindowOrgEx(m_hDC, dx, dy, &old);
    return CPoint(old);
}

CSize CDC::GetWindowExt() const
{
    SIZE s{0, 0};
    ::GetWindowExtEx(m_hDC, &s);
    return CSize(s);
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    SIZE old{0, 0};
    ::SetWindowExtEx(m_hDC, cx, cy, &old);
    return CSize(old);
}

int CDC::SelectClipRgn(CRgn *region) { return ::SelectClipRgn(m_hDC, static_cast<HRGN>(Handle(region))); }

// The mode says how the region combines with the current clip; a null region is valid only with
// RGN_COPY.
int CDC::SelectClipRgn(CRgn *region, int mode)
{
    return ::ExtSelectClipRgn(m_hDC, static_cast<HRGN>(Handle(region)), mode);
}

CPoint CDC::GetCurrentPosition() const
{
    POINT p{0, 0};
    ::GetCurrentPositionEx(m_hDC, &p);
    return CPoint(p);
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT old{0, 0};
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old);
}

// The right and bottom edges are not painted.
void CDC::FillRect(LPCRECT rect, CBrush *brush) { ::FillRect(m_hDC, rect, static_cast<HBRUSH>(Handle(brush))); }

void CDC::FrameRect(LPCRECT rect, CBrush *brush) { ::FrameRect(m_hDC, rect, static_cast<HBRUSH>(Handle(brush))); }

BOOL CDC::FillRgn(CRgn *region, CBrush *brush)
{
    return ::FillRgn(m_hDC, static_cast<HRGN>(Handle(region)), static_cast<HBRUSH>(Handle(brush)));
}

BOOL CDC::FrameRgn(CRgn *region, CBrush *brush, int width, int height)
{
    return ::FrameRgn(m_hDC, static_cast<HRGN>(Handle(region)), static_cast<HBRUSH>(Handle(brush)), width, height);
}

BOOL CDC::InvertRgn(CRgn *region) { return ::InvertRgn(m_hDC, static_cast<HRGN>(Handle(region))); }

BOOL CDC::PaintRgn(CRgn *region) { return ::PaintRgn(m_hDC, static_cast<HRGN>(Handle(region))); }

// An opaque text call with no text fills the rectangle in the background colour, so no brush is
// needed. The DC keeps that background colour afterwards.
void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    if (!rect)
        return;
    ::SetBkColor(m_hDC, color);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight)
{
    if (rect)
        Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

// The strips are one pixel thick. For x 10, y 20, cx 100, cy 50, the top covers columns 10 to 108
// and the left rows 20 to 68, which leaves the top right and bottom left corners to the second
// colour.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    // The width of -1 grows the strip leftwards from the outer edge: with x 10 and cx 100 it runs
    // from 110 back to 109, so it paints column 109, inside the rectangle. The bottom strip does
    // this with its height.
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

// The overloads differ in the type bits they add to flags and in what they pass as data; the
// callback is null because these are not DST_COMPLEX drawings.
BOOL CDC::DrawState(CPoint pt, CSize size, HBITMAP bitmap, UINT flags, HBRUSH brush)
{
    return ::DrawState(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, pt.x, pt.y, size.cx, size.cy,
                       flags | DST_BITMAP);
}

BOOL CDC::DrawState(CPoint pt, CSize size, CBitmap *bitmap, UINT flags, CBrush *brush)
{
    return DrawState(pt, size, static_cast<HBITMAP>(Handle(bitmap)), flags, static_cast<HBRUSH>(Handle(brush)));
}

BOOL CDC::DrawState(CPoint pt, CSize size, HICON icon, UINT flags, HBRUSH brush)
{
    return ::DrawState(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(icon), 0, pt.x, pt.y, size.cx, size.cy,
                       flags | DST_ICON);
}

BOOL CDC::DrawState(CPoint pt, CSize size, HICON icon, UINT flags, CBrush *brush)
{
    return DrawState(pt, size, icon, flags, static_cast<HBRUSH>(Handle(brush)));
}

// A textLen of 0 makes the system measure the string, which must then be null-terminated. With
// prefixText, an ampersand marks the underlined character.
BOOL CDC::DrawState(CPoint pt, CSize size, LPCTSTR text, UINT flags, BOOL prefixText, int textLen, HBRUSH brush)
{
    return ::DrawState(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(text), static_cast<WPARAM>(textLen), pt.x, pt.y,
                       size.cx, size.cy, flags | (prefixText ? DST_PREFIXTEXT : DST_TEXT));
}

BOOL CDC::DrawState(CPoint pt, CSize size, LPCTSTR text, UINT flags, BOOL prefixText, int textLen, CBrush *brush)
{
    return DrawState(pt, size, text, flags, prefixText, textLen, static_cast<HBRUSH>(Handle(brush)));
}

// A null source is passed on as a null handle, which suits raster operations that use no source,
// such as PATBLT.
BOOL CDC::BitBlt(int x, int y, int width, int height, CDC *src, int xSrc, int ySrc, DWORD rop)
{
    return ::BitBlt(m_hDC, x, y, width, height, src ? src->m_hDC : nullptr, xSrc, ySrc, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC *src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                     DWORD rop)
{
    return ::StretchBlt(m_hDC, x, y, width, height, src ? src->m_hDC : nullptr, xSrc, ySrc, srcWidth, srcHeight, rop);
}

BOOL CDC::TransparentBlt(int x, int y, int width, int height, CDC *src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                         UINT transparent)
{
    return ::TransparentBlt(m_hDC, x, y, width, height, src ? src->m_hDC : nullptr, xSrc, ySrc, srcWidth, srcHeight,
                            transparent);
}

CSize CDC::GetTextExtent(LPCTSTR text, int count) const
{
    SIZE s{0, 0};
    ::GetTextExtentPoint32(m_hDC, text, count, &s);
    return CSize(s);
}

int CDC::GetTextFace(CString &faceName) const
{
    // Zero-filled so that the name comes out empty if the call writes nothing.
    char buffer[LF_FACESIZE] = {};
    const int n = ::GetTextFace(m_hDC, LF_FACESIZE, buffer);
    faceName = buffer;
    return n;
}

// ---- Window DCs --------------------------------------------------------------

CPaintDC::CPaintDC(CWnd *wnd) : m_hWnd(SafeHwnd(wnd)) { Attach(::BeginPaint(m_hWnd, &m_ps)); }

CPaintDC::~CPaintDC()
{
    if (m_hDC) {
        // BeginPaint's handle must go back through EndPaint; detaching first keeps the base
        // destructor from deleting it.
        Detach();
        ::EndPaint(m_hWnd, &m_ps);
    }
}

// With no window, GetDC(nullptr) gives a DC for the whole screen.
CClientDC::CClientDC(CWnd *wnd) : m_hWnd(SafeHwnd(wnd)) { Attach(::GetDC(m_hWnd)); }

CClientDC::~CClientDC()
{
    if (m_hDC)
        ::ReleaseDC(m_hWnd, Detach());
}

// Covers the whole window, including the frame and caption, where CClientDC covers the client area
// only.
CWindowDC::CWindowDC(CWnd *wnd) : m_hWnd(SafeHwnd(wnd)) { Attach(::GetWindowDC(m_hWnd)); }

CWindowDC::~CWindowDC()
{
    if (m_hDC)
        ::ReleaseDC(m_hWnd, Detach());
}

// ---- Surface DCs for the window layer ----------------------------------------

namespace platform {

// The wrapper owns its handle, so deleting it through ReleaseSurfaceDC also deletes the device
// context. Returns nullptr if no surface DC can be made.
CDC *MakeSurfaceDC(HWND hWnd)
{
    HDC hdc = gdi::NewSurfaceDC(hWnd);
    if (!hdc)
        return nullptr;
    auto *dc = new CDC;
    dc->Attach(hdc);
    return dc;
}

void ReleaseSurfaceDC(CDC *dc) { delete dc; }

}  // namespace platform
