// Internal to the platform layer: what GDI handles point to.
//
// An HBITMAP / HBRUSH / HPEN / HFONT / HRGN is the address of one of the
// objects below. Every live object is in a registry, and every call looks
// the handle up there first, so a stale handle fails instead of reaching
// freed memory. An object selected into DCs counts its holders; deleting it
// meanwhile only marks it, and the last holder to let go frees it.
#pragma once

#include <QFont>
#include <QImage>
#include <QRegion>

#include <utility>

#include "win32/Gdi.h"

class QPainter;
class QPixmap;

namespace platform {

// For other parts of the platform layer (image lists, controls, window
// regions). Each returns an empty value / null for an invalid handle.
QRegion RegionOf(HRGN region);
QImage *ImageOf(HBITMAP bitmap);
QFont FontOf(HFONT font);
// A painter open on the DC's target with the DC's clip and origin applied.
// It stays open until the next GDI call on this DC or on its target image,
// or until the DC goes; use it at once and do not keep it.
QPainter *PainterOf(HDC hdc);

// A new bitmap holding a copy of the image (32-bit; alpha kept when the
// image has it). The caller owns the handle.
HBITMAP CreateBitmapFromImage(const QImage &image);
// A new region over a QRegion. The caller owns the handle.
HRGN CreateRegionFrom(const QRegion &region);

}  // namespace platform

namespace platform::gdi {

// The rectangle between two corners given in either order (right and bottom
// edges excluded).
inline QRect NormalRect(int left, int top, int right, int bottom)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    return QRect(left, top, right - left, bottom - top);
}

enum class Kind { Bitmap = OBJ_BITMAP, Brush = OBJ_BRUSH, Pen = OBJ_PEN, Font = OBJ_FONT, Region = OBJ_REGION };

struct DeviceContext;

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Object(const Object &) = delete;
    Object &operator=(const Object &) = delete;

    const Kind kind;
    bool stock = false;          // stock and system-colour objects: never freed
    int holders = 0;             // selections into DCs (registry lock)
    bool deletePending = false;  // deleted while selected
};

struct Bitmap : Object {
    Bitmap() : Object(Kind::Bitmap) {}
    // 32-bit pixels (RGB32, or ARGB32 for images that carry alpha). A
    // monochrome bitmap keeps black and white pixels only.
    QImage image;
    bool mono = false;
    SIZE dimension{0, 0};                 // SetBitmapDimensionEx, in 0.1 mm
    DeviceContext *selectedIn = nullptr;  // memory DC holding it (registry lock)
};

struct Brush : Object {
    Brush() : Object(Kind::Brush) {}
    LOGBRUSH log{BS_SOLID, 0, 0};
    QImage pattern;            // BS_PATTERN / BS_HATCHED: one tile
    bool patternMono = false;  // a monochrome tile takes the DC's text and background colours
};

struct Pen : Object {
    Pen() : Object(Kind::Pen) {}
    LOGPEN log{PS_SOLID, {1, 0}, 0};
};

struct Font : Object {
    Font() : Object(Kind::Font) {}
    LOGFONTA log{};
    QFont font;
};

struct Region : Object {
    Region() : Object(Kind::Region) {}
    QRegion region;
};

// Registers a new object and returns its handle value.
void *Register(Object *object);
// The live object behind a handle, of the wanted kind; null otherwise.
Object *Find(const void *handle);
template <typename T>
T *FindAs(const void *handle, Kind kind)
{
    Object *o = Find(handle);
    return o && o->kind == kind ? static_cast<T *>(o) : nullptr;
}
inline Bitmap *FindBitmap(const void *h) { return FindAs<Bitmap>(h, Kind::Bitmap); }
inline Brush *FindBrush(const void *h) { return FindAs<Brush>(h, Kind::Brush); }
inline Pen *FindPen(const void *h) { return FindAs<Pen>(h, Kind::Pen); }
inline Font *FindFont(const void *h) { return FindAs<Font>(h, Kind::Font); }
inline Region *FindRegion(const void *h) { return FindAs<Region>(h, Kind::Region); }
// A brush handle, also the (HBRUSH)(COLOR_xxx + 1) form.
Brush *ResolveBrush(HBRUSH brush);

// Selection bookkeeping (DeviceContext uses these).
void Hold(Object *object);
void Release(Object *object);
// Bitmaps: one memory DC at a time. False when another DC holds it.
bool HoldBitmap(Bitmap *bitmap, DeviceContext *dc);
void ReleaseBitmap(Bitmap *bitmap, DeviceContext *dc);

// DeleteObject: true when the object left the registry and may be freed now;
// false when DCs still hold it (it is freed when the last one lets go).
bool ForgetUnlessHeld(Object *object);

// Frees an object now, or when its last holder lets go; for objects that
// DeleteObject never frees (a memory DC's initial bitmap).
void Retire(Object *object);

// Stock objects, created on first use.
Object *Stock(int index);
Bitmap *NewDefaultBitmap();  // a memory DC's own 1x1 monochrome bitmap

// Colours: COLORREF is 0x00BBGGRR, QRgb 0xAARRGGBB.
inline QRgb ToRgb(COLORREF c) { return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF FromRgb(QRgb p) { return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16); }
inline QColor ToColor(COLORREF c) { return QColor::fromRgb(ToRgb(c)); }
// A colour drawn on a monochrome bitmap becomes black or white.
inline COLORREF ToMono(COLORREF c)
{
    const int lum = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
    return lum >= 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

// A font's QFont, resolved from its LOGFONT (Font.cpp).
QFont MakeQFont(const LOGFONTA &log);

}  // namespace platform::gdi
