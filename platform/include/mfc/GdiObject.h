// The MFC GDI object classes: thin owners of one GDI handle each.
//
// A wrapper owns its handle: the destructor deletes it (deleting an object
// still selected into a DC is safe, see win32/Gdi.h). FromHandle gives a
// temporary wrapper that does not own the handle; temporaries live until
// DeleteTempMap runs on their thread (the message loop's idle time) or the
// thread ends. A DC's SelectObject hands back temporaries that the DC keeps
// until it goes.
#pragma once

#include "mfc/Geometry.h"
#include "mfc/Object.h"
#include "win32/Gdi.h"

// Gives GDI handles a C++ owner and a type. The inline creators in the derived classes call the
// global GDI function of the same name and pass the new handle to Attach, whose result tells the
// caller whether it worked. The derived classes add no data: the handle sits in CGdiObject, and
// they contribute creation, typed conversions and calls for their kind of object. Handles that
// belong to someone else come in through FromHandle, which the derived classes narrow to their own
// type.
class CDC;
class CBitmap;

class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;
    // A copy would share the handle and delete it a second time, so wrappers are passed by pointer
    // or reference.
    CGdiObject(const CGdiObject &) = delete;
    CGdiObject &operator=(const CGdiObject &) = delete;

    // Null while the wrapper is empty. Change it through Attach, Detach and DeleteObject, since a
    // direct write loses track of the handle held before.
    HGDIOBJ m_hObject = nullptr;

    operator HGDIOBJ() const { return m_hObject; }
    // Null for a null object pointer as well.
    HGDIOBJ GetSafeHandle() const;

    // As in MFC, the wrapper should be empty beforehand: to reuse one, call DeleteObject or Detach
    // before creating again.
    BOOL Attach(HGDIOBJ hObject);
    // Ownership passes to the caller, who must then delete the handle or attach it elsewhere.
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int count, LPVOID buffer) const;
    UINT GetObjectType() const;
    // Leaves the object untouched and only tells whether there is a handle.
    BOOL UnrealizeObject() { return m_hObject != nullptr; }

    // Compares handles, not contents: two pens created with the same style, width and colour
    // differ, while two empty wrappers are equal.
    BOOL operator==(const CGdiObject &other) const { return m_hObject == other.m_hObject; }
    BOOL operator!=(const CGdiObject &other) const { return m_hObject != other.m_hObject; }

    // A wrapper of the handle's own class (CPen, CBrush, CFont, CBitmap,
    // CRgn); null for a null handle.
    static CGdiObject *FromHandle(HGDIOBJ hObject);
    static void DeleteTempMap();

    // A non-owning wrapper of the handle's class (for DC-held temporaries).
    static CGdiObject *NewTemporary(HGDIOBJ hObject);
    bool IsTemporary() const { return m_temporary; }

private:
    // Starts false, so an object made by a public constructor owns what it creates.
    bool m_temporary = false;
};

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    // A constructor cannot return the result of CreatePen; test GetSafeHandle for null afterwards,
    // or use the default constructor and call CreatePen. The CBrush constructors need the same
    // test.
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    // The cast is unchecked. It holds because the base builds a wrapper of the handle's real
    // class, so the handle must truly be a pen; the other FromHandle versions depend on this too.
    static CPen *FromHandle(HPEN hPen) { return static_cast<CPen *>(CGdiObject::FromHandle(hPen)); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
    BOOL CreatePenIndirect(LPLOGPEN pen) { return Attach(::CreatePenIndirect(pen)); }
    int GetLogPen(LOGPEN *pen) const { return GetObject(sizeof(LOGPEN), pen); }
};

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    // Explicit, so that a plain number is not turned into a brush by accident.
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
    explicit CBrush(CBitmap *bitmap);
    static CBrush *FromHandle(HBRUSH hBrush) { return static_cast<CBrush *>(CGdiObject::FromHandle(hBrush)); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
    // Only the hatch lines take this colour; the gaps show the DC's background colour in OPAQUE
    // mode and are left alone in TRANSPARENT mode.
    BOOL CreateHatchBrush(int hatch, COLORREF color) { return Attach(::CreateHatchBrush(hatch, color)); }
    BOOL CreateBrushIndirect(const LOGBRUSH *brush) { return Attach(::CreateBrushIndirect(brush)); }
    BOOL CreatePatternBrush(CBitmap *bitmap);
    // The shared system-colour brush (deleting it does nothing).
    BOOL CreateSysColorBrush(int index) { return Attach(::GetSysColorBrush(index)); }
    int GetLogBrush(LOGBRUSH *brush) const { return GetObject(sizeof(LOGBRUSH), brush); }
};

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    CFont() = default;
    static CFont *FromHandle(HFONT hFont) { return static_cast<CFont *>(CGdiObject::FromHandle(hFont)); }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    BOOL CreateFontIndirect(const LOGFONT *font) { return Attach(::CreateFontIndirect(font)); }
    // A negative height asks for a character height, a positive one for a cell height that
    // includes internal leading; a width of 0 lets the font choose. Many arguments share a type,
    // so two in the wrong order still compile.
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCTSTR faceName)
    {
        return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                                   charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
    }
    // `pointSize` in tenths of a point, at the DC's (or the screen's) 96 dpi.
    BOOL CreatePointFont(int pointSize, LPCTSTR faceName, CDC *dc = nullptr);
    // Here lfHeight is read as tenths of a point: 120 is 12 points, which at 96 dpi is 120 * 96 /
    // 720 = 16 pixels.
    BOOL CreatePointFontIndirect(const LOGFONT *font, CDC *dc = nullptr);
    int GetLogFont(LOGFONT *font) const { return GetObject(sizeof(LOGFONT), font); }
};

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    CBitmap() = default;
    static CBitmap *FromHandle(HBITMAP hBitmap) { return static_cast<CBitmap *>(CGdiObject::FromHandle(hBitmap)); }
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    // From the current resource chain.
    BOOL LoadBitmap(UINT id) { return Attach(::LoadBitmap(nullptr, MAKEINTRESOURCE(id))); }
    BOOL LoadBitmap(LPCTSTR name) { return Attach(::LoadBitmap(nullptr, name)); }
    // Rows in `bits` are padded to 16 bits: a row 3 pixels wide at 24 bits takes 9 bytes of colour
    // and 1 of padding.
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void *bits)
    {
        return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
    }
    BOOL CreateBitmapIndirect(LPBITMAP bitmap) { return Attach(::CreateBitmapIndirect(bitmap)); }
    // Pass the window's DC. A new memory DC holds a monochrome bitmap, so a bitmap made compatible
    // with it is monochrome as well.
    BOOL CreateCompatibleBitmap(CDC *dc, int width, int height);
    // The same as a compatible bitmap; nothing is discarded.
    BOOL CreateDiscardableBitmap(CDC *dc, int width, int height) { return CreateCompatibleBitmap(dc, width, height); }
    int GetBitmap(BITMAP *bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
    DWORD GetBitmapBits(DWORD count, LPVOID bits) const
    {
        // The count becomes a signed LONG, so it must stay below 2^31.
        return static_cast<DWORD>(::GetBitmapBits(static_cast<HBITMAP>(m_hObject), static_cast<LONG>(count), bits));
    }
    DWORD SetBitmapBits(DWORD count, const void *bits)
    {
        return static_cast<DWORD>(::SetBitmapBits(static_cast<HBITMAP>(m_hObject), count, bits));
    }
    // The dimension is only recorded (0.1 mm units), as GDI does.
    CSize SetBitmapDimension(int width, int height);
    CSize GetBitmapDimension() const;
};

class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    CRgn() = default;
    static CRgn *FromHandle(HRGN hRgn) { return static_cast<CRgn *>(CGdiObject::FromHandle(hRgn)); }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    // Right and bottom are exclusive: the region (0, 0, 10, 10) contains the point (9, 9) but not
    // (10, 10).
    BOOL CreateRectRgn(int left, int top, int right, int bottom)
    {
        return Attach(::CreateRectRgn(left, top, right, bottom));
    }
    BOOL CreateRectRgnIndirect(LPCRECT rect) { return Attach(::CreateRectRgnIndirect(rect)); }
    BOOL CreateEllipticRgn(int left, int top, int right, int bottom)
    {
        return Attach(::CreateEllipticRgn(left, top, right, bottom));
    }
    BOOL CreateEllipticRgnIndirect(LPCRECT rect) { return Attach(::CreateEllipticRgnIndirect(rect)); }
    BOOL CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
    {
        return Attach(::CreateRoundRectRgn(left, top, right, bottom, ellipseWidth, ellipseHeight));
    }
    BOOL CreatePolygonRgn(LPPOINT points, int count, int fillMode)
    {
        return Attach(::CreatePolygonRgn(points, count, fillMode));
    }
    // This region becomes a op b; returns the result's complexity.
    int CombineRgn(const CRgn *a, const CRgn *b, int mode)
    {
        // The result is written into the region this object already holds, so create one first,
        // even an empty one with CreateRectRgn(0, 0, 0, 0). That region may also be one of the
        // sources.
        return ::CombineRgn(static_cast<HRGN>(m_hObject), a ? static_cast<HRGN>(a->m_hObject) : nullptr,
                            b ? static_cast<HRGN>(b->m_hObject) : nullptr, mode);
    }
    int CopyRgn(const CRgn *src)
    {
        // RGN_COPY reads only the first source, hence the null second one. As with CombineRgn, the
        // destination must exist already.
        return ::CombineRgn(static_cast<HRGN>(m_hObject), src ? static_cast<HRGN>(src->m_hObject) : nullptr, nullptr,
                            RGN_COPY);
    }
    BOOL EqualRgn(const CRgn *other) const
    {
        // A null `other` gives FALSE before its handle is read.
        return other && ::EqualRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(other->m_hObject)) == TRUE;
    }
    // Returns a complexity and not a BOOL: NULLREGION is non-zero and means a valid but empty
    // region, while ERROR is 0.
    int OffsetRgn(int dx, int dy) { return ::OffsetRgn(static_cast<HRGN>(m_hObject), dx, dy); }
    int OffsetRgn(POINT pt) { return OffsetRgn(pt.x, pt.y); }
    int GetRgnBox(LPRECT rect) const { return ::GetRgnBox(static_cast<HRGN>(m_hObject), rect); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y); }
    BOOL PtInRegion(POINT pt) const { return PtInRegion(pt.x, pt.y); }
    BOOL RectInRegion(LPCRECT rect) const { return ::RectInRegion(static_cast<HRGN>(m_hObject), rect); }
    // Reshapes the existing region and keeps its handle, where CreateRectRgn makes a new one.
    // There is no result to test, so make sure a region exists first.
    void SetRectRgn(int left, int top, int right, int bottom)
    {
        ::SetRectRgn(static_cast<HRGN>(m_hObject), left, top, right, bottom);
    }
    void SetRectRgn(LPCRECT rect) { SetRectRgn(rect->left, rect->top, rect->right, rect->bottom); }
};
