// Internal to the platform layer: what an HDC points to.
//
// A DC draws into a QImage: the bitmap selected into a memory DC, or the
// retained surface of a window (WindowSurface.h). A QPainter is opened for
// each drawing call and closed again, so that an image can be blitted onto
// itself, used as another DC's source, resized by its window or handed to a
// bitmap selected elsewhere between calls. Pixel-exact work (raster
// operations, lines, focus rectangles) writes the pixels directly.
//
// Coordinates: device = logical - window origin + viewport origin (MM_TEXT).
// The clip is kept in device units.
#pragma once

#include <QPainter>
#include <QRegion>

#include <vector>

#include "gdi/GdiObjects.h"

namespace platform::gdi {

struct DcState {
    Brush *brush = nullptr;
    Pen *pen = nullptr;
    Font *font = nullptr;
    Bitmap *bitmap = nullptr;  // memory DCs
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    int charExtra = 0;
    POINT pos{0, 0};
    POINT brushOrg{0, 0};
    int mapMode = MM_TEXT;
    POINT viewportOrg{0, 0};
    POINT windowOrg{0, 0};
    SIZE viewportExt{1, 1};
    SIZE windowExt{1, 1};
    bool hasClip = false;
    QRegion clip;  // device units
};

struct DeviceContext {
    enum class Type { Memory, Window, Paint, Screen };
    Type type = Type::Memory;
    HWND hwnd = nullptr;
    DcState s;
    std::vector<DcState> saved;
    Bitmap *ownBitmap = nullptr;  // a memory DC's initial 1x1 monochrome bitmap
    // Paint DCs: the area being painted, which no SelectClipRgn widens.
    bool hasSystemClip = false;
    QRegion systemClip;
    QImage screen;  // the screen DC's picture (a grab when read)
    QRect dirty;    // paint DCs: what was drawn, shown at EndPaint
};

DeviceContext *FindDC(HDC hdc);
// A DC on a window's surface clipped to the area being painted, which shows
// what it drew when deleted (the erase and control-colour messages' DC).
HDC NewSurfaceDC(HWND hWnd);

// Raster operations on pixels (the low 24 bits; alpha is left to callers).
// ROP2: `code` R2_xxx over pen P and destination D.
inline QRgb Rop2(int code, QRgb p, QRgb d)
{
    const unsigned t = static_cast<unsigned>(code - 1) & 15u;
    QRgb r = 0;
    if (t & 1u)
        r |= ~p & ~d;
    if (t & 2u)
        r |= ~p & d;
    if (t & 4u)
        r |= p & ~d;
    if (t & 8u)
        r |= p & d;
    return r;
}
// ROP3: the ternary code (bits 16..23 of the raster operation) over pattern
// P, source S and destination D.
inline QRgb Rop3(unsigned code, QRgb p, QRgb s, QRgb d)
{
    QRgb r = 0;
    if (code & 0x01u)
        r |= ~p & ~s & ~d;
    if (code & 0x02u)
        r |= ~p & ~s & d;
    if (code & 0x04u)
        r |= ~p & s & ~d;
    if (code & 0x08u)
        r |= ~p & s & d;
    if (code & 0x10u)
        r |= p & ~s & ~d;
    if (code & 0x20u)
        r |= p & ~s & d;
    if (code & 0x40u)
        r |= p & s & ~d;
    if (code & 0x80u)
        r |= p & s & d;
    return r;
}
inline bool RopUsesSource(unsigned code) { return ((code >> 2) & 0x33u) != (code & 0x33u); }
inline bool RopUsesPattern(unsigned code) { return ((code >> 4) & 0x0Fu) != (code & 0x0Fu); }

// The image a DC draws into now; null for a window DC off the UI thread or
// of a window that is gone.
QImage *Target(DeviceContext &dc);
bool IsMono(const DeviceContext &dc);
inline QPoint Origin(const DeviceContext &dc)
{
    return {dc.s.viewportOrg.x - dc.s.windowOrg.x, dc.s.viewportOrg.y - dc.s.windowOrg.y};
}
inline QRect ToDevice(const DeviceContext &dc, const QRect &logical) { return logical.translated(Origin(dc)); }
// The visible area in device units: the target's bounds, the paint area and
// the selected clip.
QRegion VisibleRegion(const DeviceContext &dc, const QImage &target);
// Ends a PainterOf painter still open on this image (before any other use).
void EndExternalPainter(const QImage *image);
// Opens `painter` on the DC's target with its clip and origin. False when the
// DC has nothing to draw into.
bool BeginPainter(DeviceContext &dc, QPainter &painter);
// After drawing: shows the changed device area of a window DC.
void Changed(DeviceContext &dc, const QRect &deviceRect);

// The colour a DC really draws with (black or white on a monochrome bitmap).
COLORREF DrawColor(const DeviceContext &dc, COLORREF color);
// The Qt brush of a GDI brush in this DC (Qt::NoBrush for BS_NULL).
QBrush MakeQBrush(const DeviceContext &dc, const Brush *brush);
// The Qt pen of a GDI pen; styled 1-pixel pens have GDI's dash lengths.
QPen MakeQPen(const DeviceContext &dc, const Pen *pen);
// The brush pixel at device (x, y) for raster operations.
QRgb BrushPixel(const DeviceContext &dc, const Brush *brush, int x, int y);

// Raster-operation fill of device rectangle `rect` (already clipped to the
// visible area by the caller or not): `src` (same size as rect, or null) and
// the DC's brush combined with the destination by the ternary operation.
void RopFill(DeviceContext &dc, QImage &target, const QRect &rect, const QImage *src, DWORD rop);

}  // namespace platform::gdi
