// Shapes, lines, pixels, rectangle fills, edges, icons and state images.
//
// Filled shapes follow GDI's pixel rules: a rectangle (l, t, r, b) covers
// columns l..r-1 and rows t..b-1 with its outline; without a pen the fill
// ends one pixel earlier. Lines leave out their last point. Thin pens
// (width 0 or 1) are plotted pixel by pixel so that dotted lines, the
// background between their dots (OPAQUE mode) and SetROP2 come out exactly.
#include <cstring>
#include <functional>

#include "gdi/DeviceContext.h"
#include "gdi/IconBridge.h"
#include "qt/QtText.h"

using namespace platform::gdi;

namespace {

// Tells whether a pen is dashed or dotted and thin enough to be drawn in GDI's pixel pattern. The
// range test relies on PS_DASH, PS_DOT, PS_DASHDOT and PS_DASHDOTDOT being consecutive values,
// with PS_SOLID below them and PS_NULL and PS_INSIDEFRAME above.
bool StyledThinPen(const Pen *pen)
{
    if (!pen || pen->log.lopnWidth.x > 1)
        return false;
    const UINT style = pen->log.lopnStyle & PS_STYLE_MASK;
    return style >= PS_DASH && style <= PS_DASHDOTDOT;
}

// Runs `draw` with a painter set up for the DC's pen and brush; marks the
// device bounds `logicalBounds` changed.
bool WithPainter(DeviceContext &dc, const QRect &logicalBounds, const std::function<void(QPainter &)> &draw,
                 bool usePen = true, bool useBrush = true)
{
    QPainter p;
    if (!BeginPainter(dc, p))
        return false;
    // In this case `draw` runs twice, first with a solid background-coloured pen and no brush,
    // then with the real pen and brush on top. A `draw` callback must therefore give the same
    // shape each time and keep no state between runs.
    if (usePen && StyledThinPen(dc.s.pen) && dc.s.bkMode == OPAQUE) {
        // The gaps of a styled pen show the background colour.
        QPen gap(ToColor(DrawColor(dc, dc.s.bkColor)));
        gap.setCosmetic(true);
        gap.setWidth(1);
        p.setPen(gap);
        p.setBrush(Qt::NoBrush);
        draw(p);
    }
    p.setPen(usePen ? MakeQPen(dc, dc.s.pen) : QPen(Qt::NoPen));
    p.setBrush(useBrush ? MakeQBrush(dc, dc.s.brush) : QBrush(Qt::NoBrush));
    draw(p);
    p.end();
    // Half of a wide pen's stroke falls outside the outline, so the changed area is widened: a
    // 5-pixel pen gives 5 / 2 + 1 = 3 pixels on each side. The extra pixel covers rounding.
    const int grow = dc.s.pen ? dc.s.pen->log.lopnWidth.x / 2 + 1 : 1;
    Changed(dc, ToDevice(dc, logicalBounds).adjusted(-grow, -grow, grow, grow));
    return true;
}

// Fills a logical rectangle with a Qt brush.
bool FillWith(DeviceContext &dc, const QRect &logical, const QBrush &brush)
{
    // Nothing to fill counts as success. Ring relies on this, since its strips become empty on
    // very small rectangles.
    if (logical.isEmpty())
        return true;
    QPainter p;
    if (!BeginPainter(dc, p))
        return false;
    // Set explicitly so that the fill does not depend on the mode the painter was opened with.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.fillRect(logical, brush);
    p.end();
    Changed(dc, ToDevice(dc, logical));
    return true;
}

// The colour goes through DrawColor first, so on a monochrome bitmap the fill is black or white.
bool FillSolid(DeviceContext &dc, const QRect &logical, COLORREF color)
{
    return FillWith(dc, logical, QBrush(ToColor(DrawColor(dc, color))));
}

// Readies a target image for writing its pixels as 32-bit words: ends any
// painter still open on it and converts other depths.
void TakeForPixels(QImage &img)
{
    // The painter has to be closed before the conversion below, which replaces the image it would
    // still be drawing on.
    EndExternalPainter(&img);
    // The conversion assigns a new picture to the same QImage object. Pointers to the object stay
    // valid, but scan line pointers must be taken after this call.
    if (img.depth() != 32)
        img = img.convertToFormat(QImage::Format_RGB32);
}

// Plots the pixels of a thin line from `a` to `b` (device units), without
// the end point, with the DC's pen style, background and ROP2.
void PlotLine(DeviceContext &dc, QImage &img, const QRegion &visible, QPoint a, QPoint b, int &styleStep)
{
    // `styleStep` belongs to the caller and counts the pixels walked so far, so the dash pattern
    // runs on from one segment of a polyline into the next.
    const Pen *pen = dc.s.pen;
    if (!pen || (pen->log.lopnStyle & PS_STYLE_MASK) == PS_NULL)
        return;
    // Run lengths in pixels, alternately drawn and gap: even indexes are drawn, odd ones are gaps.
    // The periods come to 2, 8, 11 and 14 pixels.
    static const int dot[] = {1, 1};
    static const int dash[] = {6, 2};
    static const int dashDot[] = {6, 2, 1, 2};
    static const int dashDotDot[] = {6, 2, 1, 2, 1, 2};
    const int *pattern = nullptr;
    int patternLen = 0;
    switch (pen->log.lopnStyle & PS_STYLE_MASK) {
    case PS_DOT: pattern = dot, patternLen = 2; break;
    case PS_DASH: pattern = dash, patternLen = 2; break;
    case PS_DASHDOT: pattern = dashDot, patternLen = 4; break;
    case PS_DASHDOTDOT: pattern = dashDotDot, patternLen = 6; break;
    default: break;
    }
    // Stays 0 for a solid pen, where `pattern` is null and the plotting below never divides by it.
    int period = 0;
    for (int i = 0; i < patternLen; ++i)
        period += pattern[i];
    const QRgb fg = ToRgb(DrawColor(dc, pen->log.lopnColor));
    const QRgb bg = ToRgb(DrawColor(dc, dc.s.bkColor));
    const bool opaque = dc.s.bkMode == OPAQUE;
    // With a single clip rectangle a plain bounds test replaces the region lookup for each pixel.
    // An empty region has no rectangles and takes the slower test, which rejects every pixel.
    const bool simpleClip = visible.rectCount() == 1;
    const QRect clipRect = visible.boundingRect();

    auto plot = [&](int x, int y) {
        bool on = true;
        // Finds the run that holds the current step. For PS_DASHDOT at step 19: 19 % 11 = 8, minus
        // 6 leaves 2, minus 2 leaves 0, which falls in run 2, an even index, so the pixel is
        // drawn.
        if (pattern) {
            int pos = styleStep % period;
            on = false;
            for (int i = 0; i < patternLen; ++i) {
                if (pos < pattern[i]) {
                    on = (i % 2) == 0;
                    break;
                }
                pos -= pattern[i];
            }
        }
        // Counted before the gap and clip tests return, so the pattern stays fixed to the line and
        // does not shift when part of it is hidden.
        ++styleStep;
        if (!on && !opaque)
            return;
        // The visible region lies within the target's bounds, so this test is also what keeps the
        // scan line write below inside the image.
        if (simpleClip ? !clipRect.contains(x, y) : !visible.contains(QPoint(x, y)))
            return;
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        const QRgb src = on ? fg : bg;
        // Rop2 computes all 32 bits, alpha included, so the alpha is masked off and set to opaque.
        // With R2_NOT (6), t is 5 and the result is ~p&~d | p&~d = ~d, the inverted destination
        // whatever the pen colour.
        line[x] = 0xFF000000u | (Rop2(dc.s.rop2, src, line[x]) & 0xFFFFFFu);
    };

    int x0 = a.x(), y0 = a.y();
    const int x1 = b.x(), y1 = b.y();
    // Bresenham's line with `dy` kept negative, so that one error term serves all directions and
    // slopes.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    // Stops on reaching `b` before plotting it, which leaves out the end point; equal points plot
    // nothing. From (0,0) to (3,1): dx = 3, dy = -1, err = 2, and the pixels plotted are (0,0),
    // (1,0) and (2,1).
    while (x0 != x1 || y0 != y1) {
        plot(x0, y0);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Draws connected lines through logical points. Wide pens go to Qt's polyline; pens of width 0 or
// 1, and a missing pen, take the pixel path through PlotLine.
bool DrawLines(DeviceContext &dc, const std::vector<QPoint> &points)
{
    if (points.size() < 2)
        return true;
    QRect bounds(points.front(), QSize(1, 1));
    for (const QPoint &pt : points)
        bounds |= QRect(pt, QSize(1, 1));
    const Pen *pen = dc.s.pen;
    if (pen && pen->log.lopnWidth.x > 1) {
        return WithPainter(
            dc, bounds,
            [&](QPainter &p) {
                QPolygon poly;
                for (const QPoint &pt : points)
                    poly << pt;
                p.drawPolyline(poly);
            },
            true, false);
    }
    QImage *img = Target(dc);
    if (!img || img->isNull())
        return false;
    // Must come before PlotLine, which writes the scan lines as 32-bit words without checking the
    // depth.
    TakeForPixels(*img);
    const QRegion visible = VisibleRegion(dc, *img);
    const QPoint o = Origin(dc);
    // One counter for the whole polyline. As each segment omits its last point, a joint is plotted
    // once, by the segment that starts there; with R2_XORPEN a second plot would erase it again.
    int step = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        PlotLine(dc, *img, visible, points[i] + o, points[i + 1] + o, step);
    Changed(dc, ToDevice(dc, bounds));
    return true;
}

// Flips the three colour channels and keeps the alpha byte, so applying it twice gives back the
// original pixel.
QRgb Invert(QRgb p) { return p ^ 0x00FFFFFFu; }

void InvertDevice(DeviceContext &dc, QImage &img, const QRegion &area)
{
    TakeForPixels(img);
    // `area` is in device units. The rectangles of a QRegion do not overlap, so no pixel is
    // flipped twice, which would undo the inversion. The intersection also keeps the writes inside
    // the image.
    const QRegion r = area & VisibleRegion(dc, img);
    for (const QRect &rect : r)
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = rect.left(); x <= rect.right(); ++x)
                line[x] = Invert(line[x]);
        }
    Changed(dc, r.boundingRect());
}

// Inverts a device area of the DC's target; false without a target image.
BOOL InvertArea(DeviceContext &dc, const QRegion &area)
{
    QImage *img = Target(dc);
    if (!img || img->isNull())
        return FALSE;
    InvertDevice(dc, *img, area);
    return TRUE;
}

// Fills the rectangles of a logical region with a brush; marks `changed`
// (logical) changed.
BOOL FillRects(DeviceContext &dc, const QRegion &area, Brush *brush, const QRect &changed)
{
    // One painter serves all the rectangles, and the fill region is in logical units because
    // BeginPainter has applied the DC's origin. Only the changed area needs converting to device
    // units.
    QPainter p;
    if (!BeginPainter(dc, p))
        return FALSE;
    const QBrush qb = MakeQBrush(dc, brush);
    for (const QRect &rect : area)
        p.fillRect(rect, qb);
    p.end();
    Changed(dc, ToDevice(dc, changed));
    return TRUE;
}

}  // namespace

// ---- Rectangles and regions --------------------------------------------------

int FillRect(HDC hdc, const RECT *rect, HBRUSH brush)
{
    DeviceContext *dc = FindDC(hdc);
    Brush *b = ResolveBrush(brush);
    if (!dc || !rect || !b)
        return 0;
    const QRect r = NormalRect(rect->left, rect->top, rect->right, rect->bottom);
    // An empty rectangle returns 1, as FillWith treats it as done.
    return FillWith(*dc, r, MakeQBrush(*dc, b)) ? 1 : 0;
}

int FrameRect(HDC hdc, const RECT *rect, HBRUSH brush)
{
    DeviceContext *dc = FindDC(hdc);
    Brush *b = ResolveBrush(brush);
    if (!dc || !rect || !b)
        return 0;
    const QRect r = NormalRect(rect->left, rect->top, rect->right, rect->bottom);
    if (r.isEmpty())
        return 1;
    const QBrush qb = MakeQBrush(*dc, b);
    // Four one-pixel strips inside the rectangle. Qt's bottom() and right() are the last row and
    // column covered, so (0, 0, 10, 5) is framed on rows 0 and 4 and columns 0 and 9.
    FillWith(*dc, QRect(r.left(), r.top(), r.width(), 1), qb);
    FillWith(*dc, QRect(r.left(), r.bottom(), r.width(), 1), qb);
    FillWith(*dc, QRect(r.left(), r.top(), 1, r.height()), qb);
    FillWith(*dc, QRect(r.right(), r.top(), 1, r.height()), qb);
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT *rect)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc || !rect)
        return FALSE;
    // Inversion works on raw pixels, without a painter to apply the origin, so the rectangle is
    // moved to device units here.
    return InvertArea(*dc, QRegion(ToDevice(*dc, NormalRect(rect->left, rect->top, rect->right, rect->bottom))));
}

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush)
{
    DeviceContext *dc = FindDC(hdc);
    Region *r = FindRegion(region);
    Brush *b = ResolveBrush(brush);
    if (!dc || !r || !b)
        return FALSE;
    return FillRects(*dc, r->region, b, r->region.boundingRect());
}

BOOL PaintRgn(HDC hdc, HRGN region)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    // The DC keeps a Brush pointer; it is passed on as a handle so that FillRgn resolves it like
    // any other brush.
    return FillRgn(hdc, region, static_cast<HBRUSH>(static_cast<void *>(dc->s.brush)));
}

BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height)
{
    DeviceContext *dc = FindDC(hdc);
    Region *r = FindRegion(region);
    Brush *b = ResolveBrush(brush);
    if (!dc || !r || !b || width < 0 || height < 0)
        return FALSE;
    const QRegion &all = r->region;
    // A point is inside when the points `width` to its left and right and `height` above and below
    // also belong to the region; the rest is the frame. For a 10x10 region with width 2 and height
    // 1, the inside is columns 2..7 and rows 1..8. A region too narrow to have an inside is filled
    // whole, and with both sizes 0 nothing is filled.
    const QRegion inner = all & all.translated(width, 0) & all.translated(-width, 0) & all.translated(0, height) &
                          all.translated(0, -height);
    return FillRects(*dc, all - inner, b, all.boundingRect());
}

BOOL InvertRgn(HDC hdc, HRGN region)
{
    DeviceContext *dc = FindDC(hdc);
    Region *r = FindRegion(region);
    if (!dc || !r)
        return FALSE;
    // The same shift as ToDevice makes, applied to a region, since InvertArea expects device
    // units.
    return InvertArea(*dc, r->region.translated(Origin(*dc)));
}

// ---- Shapes ------------------------------------------------------------------

namespace {

// The outline rectangle Qt strokes for a GDI (l, t, r, b) shape.
QRect ShapeRect(const DeviceContext &dc, int left, int top, int right, int bottom)
{
    QRect r = NormalRect(left, top, right, bottom);
    const Pen *pen = dc.s.pen;
    // Qt centres a stroke on the outline, so a PS_INSIDEFRAME pen needs the outline moved inwards.
    // For a 4-pixel pen on (0, 0, 20, 20) the final outline runs from 2 to 18, and 2 pixels of
    // stroke on either side cover 0 to 20.
    if (pen && (pen->log.lopnStyle & PS_STYLE_MASK) == PS_INSIDEFRAME && pen->log.lopnWidth.x > 1) {
        const int w = static_cast<int>(pen->log.lopnWidth.x);
        r.adjust(w / 2, w / 2, -(w - 1) / 2, -(w - 1) / 2);
    }
    // Qt's one-pixel outline covers one column and row more than the rectangle's size. For (0, 0,
    // 10, 10) the result is 9 wide and 9 high, so the pen covers columns 0..9.
    return QRect(r.left(), r.top(), r.width() - 1, r.height() - 1);
}

// Draws a GDI (l, t, r, b) shape with the DC's pen and brush: `draw` gets the
// painter and the outline rectangle; an empty outline draws nothing.
template <typename Draw>
BOOL DrawShape(HDC hdc, int left, int top, int right, int bottom, Draw draw)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    const QRect r = ShapeRect(*dc, left, top, right, bottom);
    // A shape of no width gives an outline width of -1 and is skipped, still returning TRUE. A
    // shape one pixel wide gives 0 and is drawn.
    if (r.width() < 0 || r.height() < 0)
        return TRUE;
    // The changed bounds come from the full GDI rectangle, not from the smaller outline. `draw`
    // may be called twice, as WithPainter does for styled pens.
    return WithPainter(*dc, NormalRect(left, top, right, bottom), [&](QPainter &p) { draw(p, r); });
}

}  // namespace

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    return DrawShape(hdc, left, top, right, bottom, [](QPainter &p, const QRect &r) { p.drawRect(r); });
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    return DrawShape(hdc, left, top, right, bottom, [](QPainter &p, const QRect &r) { p.drawEllipse(r); });
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    return DrawShape(hdc, left, top, right, bottom, [&](QPainter &p, const QRect &r) {
        // The ellipse sizes are diameters, while Qt takes radii. They are first limited to the
        // outline: an ellipse width of 20 on an outline 9 wide gives a radius of 4.5. A radius
        // under 1 would not show a curve, so a plain rectangle is drawn.
        const qreal rx = std::min(std::abs(ellipseWidth), r.width()) / 2.0;
        const qreal ry = std::min(std::abs(ellipseHeight), r.height()) / 2.0;
        if (rx < 1 || ry < 1)
            p.drawRect(r);
        else
            p.drawRoundedRect(QRectF(r), rx, ry);
    });
}

BOOL Polygon(HDC hdc, const POINT *points, int count)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc || !points || count < 2)
        return FALSE;
    QPolygon poly;
    for (int i = 0; i < count; ++i)
        poly << QPoint(points[i].x, points[i].y);
    // Matters where the outline crosses itself: the centre of a five-pointed star drawn in one
    // stroke is filled with WINDING and left open with ALTERNATE.
    const Qt::FillRule rule = dc->s.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    return WithPainter(*dc, poly.boundingRect(), [&](QPainter &p) { p.drawPolygon(poly, rule); });
}

BOOL Polyline(HDC hdc, const POINT *points, int count)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc || !points || count < 2)
        return FALSE;
    // The current position is neither used nor moved here, unlike in PolylineTo and LineTo.
    std::vector<QPoint> pts;
    for (int i = 0; i < count; ++i)
        pts.emplace_back(points[i].x, points[i].y);
    return DrawLines(*dc, pts);
}

BOOL PolylineTo(HDC hdc, const POINT *points, DWORD count)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc || !points || count == 0)
        return FALSE;
    std::vector<QPoint> pts{QPoint(dc->s.pos.x, dc->s.pos.y)};
    for (DWORD i = 0; i < count; ++i)
        pts.emplace_back(points[i].x, points[i].y);
    // The position moves to the last point before drawing, so it changes even when DrawLines
    // fails.
    dc->s.pos = points[count - 1];
    return DrawLines(*dc, pts);
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->s.pos;
    // Positions are kept in logical units, so a later change of the viewport or window origin also
    // moves where the next line starts.
    dc->s.pos = {x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    // The old position must be read before it is overwritten. The end point is left out with a
    // thin pen, and a following LineTo plots it as its own first pixel.
    const QPoint from(dc->s.pos.x, dc->s.pos.y);
    dc->s.pos = {x, y};
    return DrawLines(*dc, {from, QPoint(x, y)});
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT point)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc || !point)
        return FALSE;
    *point = dc->s.pos;
    return TRUE;
}

// ---- Pixels ------------------------------------------------------------------

namespace {

// The target image of `hdc` when the logical point (x, y) is a visible pixel
// of it, with the DC and the pixel's device position; else null.
QImage *VisiblePixel(HDC hdc, int x, int y, DeviceContext *&dc, QPoint &d)
{
    // `dc` is set even when null is returned, but `d` only once a target exists, so callers must
    // test the returned image before using either.
    dc = FindDC(hdc);
    if (!dc)
        return nullptr;
    QImage *img = Target(*dc);
    if (!img || img->isNull())
        return nullptr;
    d = QPoint(x, y) + Origin(*dc);
    // Being in the visible region means that `d` lies within the image, which lets SetPixel index
    // the scan line directly.
    if (!VisibleRegion(*dc, *img).contains(d))
        return nullptr;
    EndExternalPainter(img);
    return img;
}

}  // namespace

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    DeviceContext *dc = nullptr;
    QPoint d;
    QImage *img = VisiblePixel(hdc, x, y, dc, d);
    if (!img)
        return CLR_INVALID;
    // VisiblePixel has already closed an open painter, so the image may be replaced here. `img`
    // stays valid because the conversion assigns to the object it points to.
    if (img->depth() != 32)
        *img = img->convertToFormat(QImage::Format_RGB32);
    const COLORREF c = DrawColor(*dc, color);
    reinterpret_cast<QRgb *>(img->scanLine(d.y()))[d.x()] = ToRgb(c);
    Changed(*dc, QRect(d, QSize(1, 1)));
    // Returns the colour after DrawColor, which may differ from the one asked for: on a monochrome
    // bitmap it is black or white.
    return c;
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC hdc, int x, int y)
{
    DeviceContext *dc = nullptr;
    QPoint d;
    QImage *img = VisiblePixel(hdc, x, y, dc, d);
    if (!img)
        return CLR_INVALID;
    // Reads through QImage::pixel, which handles any depth, so a read does not convert the image
    // as SetPixel does.
    return FromRgb(img->pixel(d));
}

// ---- Focus rectangles, edges, frame controls -----------------------------------

BOOL DrawFocusRect(HDC hdc, const RECT *rect)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc || !rect)
        return FALSE;
    QImage *img = Target(*dc);
    if (!img || img->isNull())
        return FALSE;
    const QRect r = ToDevice(*dc, NormalRect(rect->left, rect->top, rect->right, rect->bottom));
    if (r.isEmpty())
        return TRUE;
    // A one-pixel checkerboard border inverted: drawing it twice removes it.
    QRegion border(r);
    // A rectangle at most 2 pixels wide or high has no interior, so it counts as border
    // throughout.
    if (r.width() > 2 && r.height() > 2)
        border -= QRegion(r.adjusted(1, 1, -1, -1));
    TakeForPixels(*img);
    const QRegion area = border & VisibleRegion(*dc, *img);
    for (const QRect &br : area)
        for (int y = br.top(); y <= br.bottom(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(img->scanLine(y));
            // The checkerboard follows device coordinates, not the rectangle's corner. The same
            // pixels are therefore chosen however the clip splits the border into pieces, and a
            // second call on the same device rectangle finds them again.
            for (int x = br.left(); x <= br.right(); ++x)
                if (((x + y) & 1) == 0)
                    line[x] = Invert(line[x]);
        }
    Changed(*dc, r);
    return TRUE;
}

namespace {

// One ring of a 3-D border: top-left colour on the top and left edges
// (without their last pixel), bottom-right colour on the right and bottom.
void Ring(DeviceContext &dc, const QRect &r, COLORREF topLeft, COLORREF bottomRight, UINT sides)
{
    // On a 10x10 ring the top strip covers columns 0..8 and the right strip covers column 9 on
    // rows 0..9. The top-right and bottom-left corners thus take the bottom-right colour, with no
    // pixel painted in both colours.
    if (sides & BF_TOP)
        FillSolid(dc, QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
    if (sides & BF_LEFT)
        FillSolid(dc, QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
    if (sides & BF_RIGHT)
        FillSolid(dc, QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    if (sides & BF_BOTTOM)
        FillSolid(dc, QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
}

// Moves in only the sides that were drawn, so the next ring or the middle fill reaches right up to
// an omitted side.
QRect Shrink(const QRect &r, UINT sides)
{
    return r.adjusted(sides & BF_LEFT ? 1 : 0, sides & BF_TOP ? 1 : 0, sides & BF_RIGHT ? -1 : 0,
                      sides & BF_BOTTOM ? -1 : 0);
}

}  // namespace

BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc || !rect)
        return FALSE;
    QRect r = NormalRect(rect->left, rect->top, rect->right, rect->bottom);
    const UINT sides = flags & BF_RECT;
    const bool mono = flags & BF_MONO;
    const bool flat = flags & BF_FLAT;
    const bool soft = flags & BF_SOFT;
    // Each ring: the colour of a mono and of a flat edge, then the top-left
    // colours of a raised edge (plain, soft) and its bottom-right colour, and
    // the same for a sunken edge.
    struct RingColors {
        int mono, flat, raisedTl[2], raisedBr, sunkenTl[2], sunkenBr;
    };
    // Compared with kInner, the two top-left colours stand in the opposite order. BF_SOFT thus
    // swaps them between the outer and inner ring, while the bottom-right colours stay as they
    // are.
    static constexpr RingColors kOuter{COLOR_WINDOWFRAME,
                                       COLOR_3DSHADOW,
                                       {COLOR_3DLIGHT, COLOR_3DHILIGHT},
                                       COLOR_3DDKSHADOW,
                                       {COLOR_3DSHADOW, COLOR_3DDKSHADOW},
                                       COLOR_3DHILIGHT};
    static constexpr RingColors kInner{COLOR_WINDOW,
                                       COLOR_3DFACE,
                                       {COLOR_3DHILIGHT, COLOR_3DLIGHT},
                                       COLOR_3DSHADOW,
                                       {COLOR_3DDKSHADOW, COLOR_3DSHADOW},
                                       COLOR_3DLIGHT};
    // Draws one ring and then shrinks `r`, which is shared by reference. The outer ring, inner
    // ring, middle and BF_ADJUST steps must therefore run in this order. BF_MONO takes precedence
    // over BF_FLAT, and either one over the raised and sunken colours.
    auto ring = [&](const RingColors &c, bool raised) {
        COLORREF tl, br;
        if (mono)
            tl = br = GetSysColor(c.mono);
        else if (flat)
            tl = br = GetSysColor(c.flat);
        else if (raised)
            tl = GetSysColor(c.raisedTl[soft]), br = GetSysColor(c.raisedBr);
        else
            tl = GetSysColor(c.sunkenTl[soft]), br = GetSysColor(c.sunkenBr);
        Ring(*dc, r, tl, br, sides);
        r = Shrink(r, sides);
    };
    // Each ring has its own raised bit, so they can differ: EDGE_ETCHED gives a sunken outer ring
    // and a raised inner one. If both bits of a ring are set, raised wins.
    if (edge & BDR_OUTER)
        ring(kOuter, edge & BDR_RAISEDOUTER);
    if (edge & BDR_INNER)
        ring(kInner, edge & BDR_RAISEDINNER);
    if (flags & BF_MIDDLE)
        FillSolid(*dc, r, GetSysColor(mono ? COLOR_WINDOW : COLOR_3DFACE));
    // Returns what is left inside the rings. With both rings on all sides, (0, 0, 20, 20) becomes
    // (2, 2, 18, 18). The right edge is left + width because a RECT excludes its last column while
    // Qt's right() includes it.
    if (flags & BF_ADJUST)
        *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return TRUE;
}

namespace {

void Glyph(DeviceContext &dc, const QRect &r, UINT type, UINT state)
{
    QPainter p;
    if (!BeginPainter(dc, p))
        return;
    const COLORREF ink = GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    p.setPen(Qt::NoPen);
    p.setBrush(ToColor(DrawColor(dc, ink)));
    const QPoint c = r.center();
    // Half the size of the mark: a quarter of the shorter side, but at least 2. In a 16x16
    // rectangle it is 4, so an up arrow is 8 wide at its base and 4 high.
    const int s = std::max(2, std::min(r.width(), r.height()) / 4);
    // The low byte selects which arrow or caption button is drawn; flags such as DFCS_INACTIVE and
    // DFCS_PUSHED lie above it.
    const UINT kind = state & 0xFF;
    if (type == DFC_SCROLL) {
        QPolygon tri;
        switch (kind) {
        case DFCS_SCROLLUP:
            tri << QPoint(c.x() - s, c.y() + s / 2) << QPoint(c.x() + s, c.y() + s / 2) << QPoint(c.x(), c.y() - s / 2);
            break;
        case DFCS_SCROLLDOWN:
            tri << QPoint(c.x() - s, c.y() - s / 2) << QPoint(c.x() + s, c.y() - s / 2) << QPoint(c.x(), c.y() + s / 2);
            break;
        case DFCS_SCROLLLEFT:
            tri << QPoint(c.x() + s / 2, c.y() - s) << QPoint(c.x() + s / 2, c.y() + s) << QPoint(c.x() - s / 2, c.y());
            break;
        // DFCS_SCROLLRIGHT and any other kind are drawn as a right arrow.
        default:
            tri << QPoint(c.x() - s / 2, c.y() - s) << QPoint(c.x() - s / 2, c.y() + s) << QPoint(c.x() + s / 2, c.y());
            break;
        }
        p.drawPolygon(tri);
    } else if (type == DFC_CAPTION) {
        QPen pen(ToColor(DrawColor(dc, ink)));
        pen.setWidth(2);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        switch (kind) {
        case DFCS_CAPTIONCLOSE:
            p.drawLine(c.x() - s, c.y() - s, c.x() + s, c.y() + s);
            p.drawLine(c.x() - s, c.y() + s, c.x() + s, c.y() - s);
            break;
        case DFCS_CAPTIONMIN: p.drawLine(c.x() - s, c.y() + s, c.x() + s, c.y() + s); break;
        // Any caption kind other than close and minimize is drawn as an outlined square.
        default: p.drawRect(QRect(c.x() - s, c.y() - s, 2 * s, 2 * s)); break;
        }
    }
}

}  // namespace

BOOL DrawFrameControl(HDC hdc, LPRECT rect, UINT type, UINT state)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc || !rect)
        return FALSE;
    // Works on a copy, so the caller's rectangle is left unchanged.
    RECT r = *rect;
    const QRect q = NormalRect(r.left, r.top, r.right, r.bottom);
    switch (type) {
    case DFC_BUTTON:
        if (state & DFCS_BUTTONPUSH) {
            DrawEdge(hdc, &r, (state & (DFCS_PUSHED | DFCS_CHECKED)) ? EDGE_SUNKEN : EDGE_RAISED,
                     BF_RECT | BF_MIDDLE | ((state & DFCS_FLAT) ? BF_FLAT : 0));
            return TRUE;
        }
        {
            // Check boxes and radio buttons: a sunken white box, the mark when checked.
            const int side = std::min(q.width(), q.height());
            RECT box{q.left(), q.top(), q.left() + side, q.top() + side};
            // BF_ADJUST reduces `box` to its interior, which the fills below use. A 13-pixel box
            // leaves (2, 2, 11, 11), and the mark, 2 pixels further in, is 5 pixels square.
            DrawEdge(hdc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
            FillSolid(*dc, NormalRect(box.left, box.top, box.right, box.bottom),
                      GetSysColor((state & DFCS_INACTIVE) ? COLOR_3DFACE : COLOR_WINDOW));
            if (state & DFCS_CHECKED) {
                const QRect inner = NormalRect(box.left, box.top, box.right, box.bottom).adjusted(2, 2, -2, -2);
                FillSolid(*dc, inner, GetSysColor(COLOR_WINDOWTEXT));
            }
        }
        return TRUE;
    case DFC_SCROLL:
    case DFC_CAPTION:
        DrawEdge(hdc, &r, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
        // The glyph goes on after DrawEdge, whose BF_MIDDLE fill would otherwise cover it. It is
        // centred in the original rectangle, so it does not shift when the button is pushed.
        Glyph(*dc, q, type, state);
        return TRUE;
    default: return FALSE;
    }
}

// ---- Icons -------------------------------------------------------------------

namespace {

QPixmap IconPixmap(HICON icon)
{
    if (!icon)
        return {};
    return platform::PixmapOfIcon(icon);
}

}  // namespace

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH flicker, UINT flags)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    const QPixmap pm = IconPixmap(icon);
    if (pm.isNull())
        return FALSE;
    // A size of 0 means 32 with DI_DEFAULTSIZE, otherwise the picture's own size. Width and height
    // are decided separately.
    if (width == 0)
        width = (flags & DI_DEFAULTSIZE) ? 32 : pm.width();
    if (height == 0)
        height = (flags & DI_DEFAULTSIZE) ? 32 : pm.height();
    const QRect r(x, y, width, height);
    // Paints the whole rectangle first, so the brush shows through the icon's transparent pixels.
    // FillWith opens and closes its own painter, so it has to run before the one below is opened.
    if (Brush *b = flicker ? ResolveBrush(flicker) : nullptr)
        FillWith(*dc, r, MakeQBrush(*dc, b));
    QPainter p;
    if (!BeginPainter(*dc, p))
        return FALSE;
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawPixmap(r, pm);
    p.end();
    Changed(*dc, ToDevice(*dc, r));
    return TRUE;
}

// Scales the icon to 32x32 whatever its own size.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) { return DrawIconEx(hdc, x, y, icon, 32, 32, 0, nullptr, DI_NORMAL); }

// ---- DrawState ---------------------------------------------------------------

BOOL DrawState(HDC hdc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM lData, WPARAM wData, int x, int y, int cx, int cy,
               UINT flags)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    // The low four bits hold the DST_ type; the DSS_ look flags lie above them and are tested at
    // the end.
    const UINT type = flags & 0x000F;
    // The item on a transparent picture of its own.
    QImage item;
    switch (type) {
    case DST_TEXT:
    case DST_PREFIXTEXT: {
        const char *text = reinterpret_cast<const char *>(lData);
        if (!text)
            return FALSE;
        // A length of 0 means that the text ends at its null character.
        const int len = wData ? static_cast<int>(wData) : static_cast<int>(std::strlen(text));
        std::string s(text, static_cast<std::size_t>(len));
        if (type == DST_PREFIXTEXT) {
            std::string plain;
            for (std::size_t i = 0; i < s.size(); ++i) {
                // Drops the '&' and keeps the character after it: "&Open" becomes "Open" and
                // "A&&B" becomes "A&B". A final '&' is kept. Going byte by byte works in GBK
                // because the second byte of a character is 0x40 or higher and cannot be '&'
                // (0x26).
                if (s[i] == '&' && i + 1 < s.size())
                    ++i;
                plain += s[i];
            }
            s = plain;
        }
        const QFont font = dc->s.font ? dc->s.font->font : QFont();
        const QFontMetrics fm(font);
        const QString qs = platform::FromGbk(s);
        if (cx == 0)
            cx = fm.horizontalAdvance(qs);
        if (cy == 0)
            cy = fm.height();
        // At least one pixel each way, because an empty QImage is null and would fail the check
        // after the switch, for instance with empty text.
        item = QImage(std::max(1, cx), std::max(1, cy), QImage::Format_ARGB32_Premultiplied);
        item.fill(0u);
        // This painter ends with the case's block, before the picture's pixels are read below.
        QPainter p(&item);
        p.setFont(font);
        p.setPen(ToColor(dc->s.textColor));
        // drawText takes the baseline, so starting at the ascent puts the top of the text at row
        // 0.
        p.drawText(QPointF(0, fm.ascent()), qs);
        break;
    }
    case DST_BITMAP: {
        Bitmap *bm = FindBitmap(reinterpret_cast<void *>(lData));
        if (!bm)
            return FALSE;
        EndExternalPainter(&bm->image);
        if (cx == 0)
            cx = bm->image.width();
        if (cy == 0)
            cy = bm->image.height();
        // The size cuts the bitmap from its top-left corner, whereas the icon case scales the
        // picture to it.
        item = bm->image.copy(0, 0, cx, cy).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        break;
    }
    case DST_ICON: {
        const QPixmap pm = IconPixmap(reinterpret_cast<HICON>(lData));
        if (pm.isNull())
            return FALSE;
        if (cx == 0)
            cx = pm.width();
        if (cy == 0)
            cy = pm.height();
        item = pm.toImage().scaled(cx, cy).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        break;
    }
    case DST_COMPLEX: {
        // A callback's drawing cannot be measured beforehand, so the caller has to give the size.
        if (!proc || cx <= 0 || cy <= 0)
            return FALSE;
        HDC mem = CreateCompatibleDC(hdc);
        HBITMAP bmp = CreateBitmap(cx, cy, 1, 32, nullptr);
        HGDIOBJ old = SelectObject(mem, bmp);
        RECT all{0, 0, cx, cy};
        FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // The callback draws in a DC of its own, so the font and text colour are carried over from
        // the target DC.
        SelectObject(mem, dc->s.font);
        SetTextColor(mem, dc->s.textColor);
        SetBkMode(mem, TRANSPARENT);
        proc(mem, lData, wData, cx, cy);
        // The conversion gives `item` its own pixels, so the bitmap can be deleted below.
        item = platform::ImageOf(bmp)->convertToFormat(QImage::Format_ARGB32);
        // White stands for "nothing drawn".
        for (int yy = 0; yy < item.height(); ++yy) {
            auto *line = reinterpret_cast<QRgb *>(item.scanLine(yy));
            for (int xx = 0; xx < item.width(); ++xx)
                if ((line[xx] & 0xFFFFFFu) == 0xFFFFFFu)
                    line[xx] = 0;
        }
        item = item.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The bitmap is taken out of the memory DC before it is deleted, and the DC goes last.
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
        break;
    }
    default: return FALSE;
    }
    if (item.isNull())
        return FALSE;

    // The item's shape: drawn pixels that are not light (so that a bitmap's
    // face-coloured background drops out of the disabled look).
    auto shape = [&](COLORREF color) {
        QImage m(item.size(), QImage::Format_ARGB32_Premultiplied);
        const QRgb c = ToRgb(DrawColor(*dc, color));
        for (int yy = 0; yy < item.height(); ++yy) {
            const auto *s = reinterpret_cast<const QRgb *>(item.constScanLine(yy));
            auto *d = reinterpret_cast<QRgb *>(m.scanLine(yy));
            for (int xx = 0; xx < item.width(); ++xx) {
                const QRgb v = s[xx];
                const int lum = (qRed(v) * 30 + qGreen(v) * 59 + qBlue(v) * 11) / 100;
                // Text and callback drawings (types up to DST_PREFIXTEXT, including DST_COMPLEX)
                // count by alpha alone, while icons and bitmaps must also be dark enough. A grey
                // of 192 has lum 192 and drops out; a grey of 128 stays.
                const bool on = type <= DST_PREFIXTEXT ? qAlpha(v) >= 128 : (qAlpha(v) >= 128 && lum < 192);
                d[xx] = on ? c : 0u;
            }
        }
        return m;
    };

    QPainter p;
    if (!BeginPainter(*dc, p))
        return FALSE;
    const QPoint at(x, y);
    // The light copy goes down first, one pixel lower and to the right, and the shadow copy covers
    // most of it, which gives the engraved look. DSS_DISABLED takes precedence over DSS_MONO, and
    // both over DSS_UNION.
    if (flags & DSS_DISABLED) {
        p.drawImage(at + QPoint(1, 1), shape(GetSysColor(COLOR_3DHILIGHT)));
        p.drawImage(at, shape(GetSysColor(COLOR_3DSHADOW)));
    } else if (flags & DSS_MONO) {
        // Without a usable brush the shape takes the DC's text colour.
        Brush *b = brush ? ResolveBrush(brush) : nullptr;
        p.drawImage(at, shape(b ? b->log.lbColor : dc->s.textColor));
    } else {
        // Source mode copies the bitmap's pixels over the destination instead of blending them.
        if (type == DST_BITMAP)
            p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(at, item);
        if (flags & DSS_UNION) {
            // Dithered with the selection colour.
            QImage dither = shape(GetSysColor(COLOR_HIGHLIGHT));
            // Clears every other pixel in a checkerboard so that the item shows between the
            // highlight-coloured ones.
            for (int yy = 0; yy < dither.height(); ++yy) {
                auto *line = reinterpret_cast<QRgb *>(dither.scanLine(yy));
                for (int xx = 0; xx < dither.width(); ++xx)
                    if ((xx + yy) & 1)
                        line[xx] = 0;
            }
            // Goes back to blending after a bitmap's Source mode, in which the cleared dither
            // pixels would overwrite the item with transparency.
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.drawImage(at, dither);
        }
    }
    p.end();
    // One pixel larger each way to take in the offset highlight of the disabled look.
    Changed(*dc, ToDevice(*dc, QRect(at, item.size() + QSize(1, 1))));
    return TRUE;
}
