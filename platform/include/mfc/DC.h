// The MFC device-context classes over win32/Gdi.h.
//
// CDC owns its HDC (the destructor deletes it) unless it came from
// FromHandle. SelectObject returns the previously selected object as a
// temporary wrapper that this CDC keeps alive until it is destroyed, so the
// usual "select, draw, select the old one back" pattern works.
#pragma once

#include <map>
#include <memory>

#include "mfc/CString.h"
#include "mfc/GdiObject.h"
#include "mfc/Geometry.h"
#include "mfc/Object.h"
#include "win32/Gdi.h"

// Gives drawing code an object around a device-context handle. The inline methods pass m_hDC to
// the global GDI function they name, and overloads taking a POINT, SIZE, RECT or CString unpack it
// and call the plain form. Drawing depends on state held in the DC (selected objects, colours,
// mapping, clip, current position), so callers set that state first and put the old values back
// afterwards. The derived classes differ in how they get and return their handle: they tie it to a
// window for the lifetime of the object.
class CWnd;

// The virtual methods are the points where a derived DC can step in, and the inline convenience
// overloads end in them: SetViewportOrg(POINT) reaches an override of SetViewportOrg(int, int). A
// derived class that overrides one overload hides the others of that name unless it adds a using
// declaration.
class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    CDC() = default;
    ~CDC() override;
    // Copying is off because two objects would hold the same HDC and both destructors would delete
    // it.
    CDC(const CDC &) = delete;
    CDC &operator=(const CDC &) = delete;

    // Null until a handle is attached or created. The inline methods pass it on without a check,
    // so a method called too early hands GDI a null DC.
    HDC m_hDC = nullptr;
    // The inline queries below, such as GetTextColor and GetDeviceCaps, read m_hDC and not this
    // handle, so setting it does not change their answers.
    HDC m_hAttribDC = nullptr;
    BOOL m_bPrinting = FALSE;

    operator HDC() const { return m_hDC; }
    // Null for a null object pointer as well.
    HDC GetSafeHdc() const;
    // A temporary, non-owning wrapper (kept until DeleteTempMap on this
    // thread); null for a null handle.
    static CDC *FromHandle(HDC hDC);
    // Pointers obtained from FromHandle dangle after this call, so use them at once and do not
    // store them in members.
    static void DeleteTempMap();

    BOOL Attach(HDC hDC);
    HDC Detach();
    virtual BOOL CreateCompatibleDC(CDC *dc);
    BOOL DeleteDC();
    // The window of a window DC, null for memory DCs.
    CWnd *GetWindow() const;
    BOOL IsPrinting() const { return m_bPrinting; }

    int SaveDC() { return ::SaveDC(m_hDC); }
    // Takes the number SaveDC returned, or a negative count back from the newest save: -1 undoes
    // the latest. Going back to an outer level drops the later ones too: after saves 1, 2 and 3,
    // RestoreDC(1) leaves none.
    BOOL RestoreDC(int savedDC) { return ::RestoreDC(m_hDC, savedDC); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

    // ---- Objects ----
    CPen *SelectObject(CPen *pen);
    CBrush *SelectObject(CBrush *brush);
    // The one virtual overload of SelectObject: a derived DC can follow font changes made through
    // a CFont pointer, but a font selected by raw handle goes straight to GDI and passes it by.
    virtual CFont *SelectObject(CFont *font);
    CBitmap *SelectObject(CBitmap *bitmap);
    // Chosen when the caller has only a base pointer, for example when putting back what
    // SelectStockObject returned.
    CGdiObject *SelectObject(CGdiObject *object);
    // Selects the region as the clip; returns its complexity.
    int SelectObject(CRgn *region);
    // Works on raw handles and creates no wrapper, so the old object comes back as a handle that
    // the caller selects again later.
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    virtual CGdiObject *SelectStockObject(int index);
    CPen *GetCurrentPen() const;
    CBrush *GetCurrentBrush() const;
    CFont *GetCurrentFont() const;
    CBitmap *GetCurrentBitmap() const;

    // ---- Attributes ----
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    // Like the other attribute setters here, returns the previous value, which the caller passes
    // back to restore it. Text is drawn over this colour only while the background mode is OPAQUE.
    virtual COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
    int GetBkMode() const { return ::GetBkMode(m_hDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    virtual COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
    int GetROP2() const { return ::GetROP2(m_hDC); }
    int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
    int GetStretchBltMode() const { return ::GetStretchBltMode(m_hDC); }
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    int GetPolyFillMode() const { return ::GetPolyFillMode(m_hDC); }
    int SetPolyFillMode(int mode) { return ::SetPolyFillMode(m_hDC, mode); }
    UINT GetTextAlign() const { return ::GetTextAlign(m_hDC); }
    // With TA_UPDATECP set, text starts at the current position and the x and y given to TextOut
    // are ignored.
    UINT SetTextAlign(UINT flags) { return ::SetTextAlign(m_hDC, flags); }
    int SetTextCharacterExtra(int extra) { return ::SetTextCharacterExtra(m_hDC, extra); }
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT pt) { return SetBrushOrg(pt.x, pt.y); }

    // ---- Coordinates ----
    int GetMapMode() const { return ::GetMapMode(m_hDC); }
    // Set the mode before the extents: GDI accepts SetWindowExt and SetViewportExt only in
    // MM_ISOTROPIC and MM_ANISOTROPIC and ignores them in the fixed modes.
    virtual int SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
    CPoint GetViewportOrg() const;
    virtual CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT pt) { return SetViewportOrg(pt.x, pt.y); }
    virtual CPoint OffsetViewportOrg(int dx, int dy);
    CSize GetViewportExt() const;
    virtual CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
    CPoint GetWindowOrg() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT pt) { return SetWindowOrg(pt.x, pt.y); }
    CPoint OffsetWindowOrg(int dx, int dy);
    CSize GetWindowExt() const;
    // The scale is viewport extent over window extent. With a window extent of 1000, a viewport
    // extent of 500 and both origins at 0, logical x 200 lands on device x 100.
    virtual CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
    void DPtoLP(LPPOINT points, int count = 1) const { ::DPtoLP(m_hDC, points, count); }
    // A RECT is four LONGs in the order left, top, right, bottom, so it can be converted in place
    // as two POINTs. The result is not normalised: a mapping that flips the y axis leaves top
    // greater than bottom.
    void DPtoLP(LPRECT rect) const { ::DPtoLP(m_hDC, reinterpret_cast<LPPOINT>(rect), 2); }
    void LPtoDP(LPPOINT points, int count = 1) const { ::LPtoDP(m_hDC, points, count); }
    void LPtoDP(LPRECT rect) const { ::LPtoDP(m_hDC, reinterpret_cast<LPPOINT>(rect), 2); }

    // ---- Clipping ----
    virtual int GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }
    int SelectClipRgn(CRgn *region);
    int SelectClipRgn(CRgn *region, int mode);
    int ExcludeClipRect(int left, int top, int right, int bottom)
    {
        return ::ExcludeClipRect(m_hDC, left, top, right, bottom);
    }
    int ExcludeClipRect(LPCRECT r) { return ExcludeClipRect(r->left, r->top, r->right, r->bottom); }
    // Can only shrink the clip: 0..100 intersected with 50..150 leaves 50..100. Bracket it with
    // SaveDC and RestoreDC to get the wider clip back.
    int IntersectClipRect(int left, int top, int right, int bottom)
    {
        return ::IntersectClipRect(m_hDC, left, top, right, bottom);
    }
    int IntersectClipRect(LPCRECT r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
    int OffsetClipRgn(int dx, int dy) { return ::OffsetClipRgn(m_hDC, dx, dy); }
    int OffsetClipRgn(SIZE size) { return OffsetClipRgn(size.cx, size.cy); }
    BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
    BOOL PtVisible(POINT pt) const { return PtVisible(pt.x, pt.y); }
    BOOL RectVisible(LPCRECT rect) const { return ::RectVisible(m_hDC, rect); }

    // ---- Lines and shapes ----
    CPoint GetCurrentPosition() const;
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT pt) { return MoveTo(pt.x, pt.y); }
    // Draws from the current position up to, but not including, the end point, then makes that
    // point current. After MoveTo(0, 0), LineTo(10, 0) paints x 0 to 9 with a one-pixel pen.
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT pt) { return LineTo(pt.x, pt.y); }
    BOOL Polyline(const POINT *points, int count) { return ::Polyline(m_hDC, points, count); }
    BOOL Polygon(const POINT *points, int count) { return ::Polygon(m_hDC, points, count); }
    // Outlines with the current pen and fills with the current brush, so select a null brush for a
    // bare frame. Right and bottom are exclusive.
    BOOL Rectangle(int left, int top, int right, int bottom) { return ::Rectangle(m_hDC, left, top, right, bottom); }
    BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL Ellipse(int left, int top, int right, int bottom) { return ::Ellipse(m_hDC, left, top, right, bottom); }
    BOOL Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
    BOOL RoundRect(int left, int top, int right, int bottom, int width, int height)
    {
        return ::RoundRect(m_hDC, left, top, right, bottom, width, height);
    }
    // The corner is the full width and height of the rounding ellipse, not its radius: (8, 8)
    // rounds with a radius of 4.
    BOOL RoundRect(LPCRECT r, POINT corner)
    {
        return RoundRect(r->left, r->top, r->right, r->bottom, corner.x, corner.y);
    }

    // ---- Rectangles and regions ----
    void FillRect(LPCRECT rect, CBrush *brush);
    void FrameRect(LPCRECT rect, CBrush *brush);
    void InvertRect(LPCRECT rect) { ::InvertRect(m_hDC, rect); }
    BOOL FillRgn(CRgn *region, CBrush *brush);
    BOOL FrameRgn(CRgn *region, CBrush *brush, int width, int height);
    BOOL InvertRgn(CRgn *region);
    BOOL PaintRgn(CRgn *region);
    // Fills with the colour through the background colour, which it keeps
    // (as MFC does).
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    // One-pixel frame: top and left in `topLeft`, right and bottom in `bottomRight`.
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    // Drawn by XOR, so a second call with the same rectangle erases it; draw and erase calls must
    // stay paired.
    void DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
    BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
    BOOL DrawFrameControl(LPRECT rect, UINT type, UINT state) { return ::DrawFrameControl(m_hDC, rect, type, state); }

    // ---- Icons and state images ----
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
    BOOL DrawIcon(POINT pt, HICON icon) { return DrawIcon(pt.x, pt.y, icon); }
    BOOL DrawState(CPoint pt, CSize size, HBITMAP bitmap, UINT flags, HBRUSH brush = nullptr);
    BOOL DrawState(CPoint pt, CSize size, CBitmap *bitmap, UINT flags, CBrush *brush = nullptr);
    BOOL DrawState(CPoint pt, CSize size, HICON icon, UINT flags, HBRUSH brush = nullptr);
    // The brush has no default here because the HBRUSH overload has one; with both, a call that
    // leaves out the brush would be ambiguous. The CBrush form for text follows the same rule.
    BOOL DrawState(CPoint pt, CSize size, HICON icon, UINT flags, CBrush *brush);
    // A textLen of 0 means the text ends at its terminating zero.
    BOOL DrawState(CPoint pt, CSize size, LPCTSTR text, UINT flags, BOOL prefixText = TRUE, int textLen = 0,
                   HBRUSH brush = nullptr);
    BOOL DrawState(CPoint pt, CSize size, LPCTSTR text, UINT flags, BOOL prefixText, int textLen, CBrush *brush);

    // ---- Blits and pixels ----
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop) { return ::PatBlt(m_hDC, x, y, width, height, rop); }
    BOOL BitBlt(int x, int y, int width, int height, CDC *src, int xSrc, int ySrc, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC *src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                    DWORD rop);
    // The last argument is a COLORREF despite its UINT type: source pixels of exactly that colour
    // are left out.
    BOOL TransparentBlt(int x, int y, int width, int height, CDC *src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                        UINT transparent);
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT pt) const { return GetPixel(pt.x, pt.y); }
    COLORREF SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
    COLORREF SetPixel(POINT pt, COLORREF color) { return SetPixel(pt.x, pt.y, color); }
    // Reports only success, where SetPixel returns the colour actually set, which may be the
    // nearest one the device has.
    BOOL SetPixelV(int x, int y, COLORREF color) { return ::SetPixelV(m_hDC, x, y, color); }
    BOOL SetPixelV(POINT pt, COLORREF color) { return SetPixelV(pt.x, pt.y, color); }

    // ---- Text ----
    virtual BOOL TextOut(int x, int y, LPCTSTR text, int count) { return ::TextOut(m_hDC, x, y, text, count); }
    // Passes the string's own length and goes through the virtual overload, so an override of that
    // one sees CString text as well.
    BOOL TextOut(int x, int y, const CString &text) { return TextOut(x, y, text, text.GetLength()); }
    virtual BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count, LPINT dx)
    {
        return ::ExtTextOut(m_hDC, x, y, options, rect, text, count, dx);
    }
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString &text, LPINT dx)
    {
        return ExtTextOut(x, y, options, rect, text, static_cast<UINT>(text.GetLength()), dx);
    }
    // The rectangle is not const because DT_CALCRECT writes the needed size into it and draws
    // nothing. A count of -1 means zero-terminated text.
    virtual int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format)
    {
        return ::DrawText(m_hDC, text, count, rect, format);
    }
    int DrawText(const CString &text, LPRECT rect, UINT format)
    {
        return DrawText(text, text.GetLength(), rect, format);
    }
    CSize GetTextExtent(LPCTSTR text, int count) const;
    CSize GetTextExtent(const CString &text) const { return GetTextExtent(text, text.GetLength()); }
    CSize GetOutputTextExtent(LPCTSTR text, int count) const { return GetTextExtent(text, count); }
    CSize GetOutputTextExtent(const CString &text) const { return GetTextExtent(text); }
    BOOL GetTextMetrics(LPTEXTMETRIC metrics) const { return ::GetTextMetrics(m_hDC, metrics); }
    BOOL GetOutputTextMetrics(LPTEXTMETRIC metrics) const { return GetTextMetrics(metrics); }
    int GetTextFace(int count, LPTSTR faceName) const { return ::GetTextFace(m_hDC, count, faceName); }
    int GetTextFace(CString &faceName) const;
    UINT GetTextCharset() const { return ::GetTextCharset(m_hDC); }
    // Both ends are included, so `widths` needs last - first + 1 entries: 26 for 'A' to 'Z'.
    BOOL GetCharWidth(UINT first, UINT last, LPINT widths) const
    {
        return ::GetCharWidth32(m_hDC, first, last, widths);
    }

protected:
    // A wrapper, owned by this DC, for an object handle it hands back.
    CGdiObject *Temporary(HGDIOBJ object) const;

private:
    // Marks a wrapper that does not own its handle; it starts false, so a DC constructed normally
    // is an owner.
    bool m_temporary = false;
    // Keyed by handle, so it holds at most one wrapper for each object, however often that object
    // is handed back. Mutable because the const method Temporary has to add to it.
    mutable std::map<HGDIOBJ, std::unique_ptr<CGdiObject>> m_temps;
};

// BeginPaint / EndPaint: the DC is clipped to the area being painted.
class CPaintDC : public CDC {
    // For use while handling WM_PAINT. BeginPaint also validates the update region; a handler that
    // skips it leaves the window invalid and is sent WM_PAINT again.
    DECLARE_DYNAMIC(CPaintDC)
public:
    explicit CPaintDC(CWnd *wnd);
    ~CPaintDC() override;

    // Filled by BeginPaint; rcPaint is the area to redraw. EndPaint needs the same structure, so
    // leave it unchanged while the object lives.
    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd = nullptr;
};

// GetDC / ReleaseDC of the window's client area (a null window: the screen).
class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd *wnd);
    ~CClientDC() override;

protected:
    // Kept because ReleaseDC needs the window as well as the DC.
    HWND m_hWnd = nullptr;
};

// Covers the whole window with its frame and caption. Its origin is the window's top left corner,
// so client coordinates need shifting first.
class CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)
public:
    explicit CWindowDC(CWnd *wnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd = nullptr;
};
