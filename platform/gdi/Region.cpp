// Regions over QRegion. Rectangles exclude their right and bottom edges.
#include <QPainterPath>
#include <QPolygon>

#include "gdi/GdiObjects.h"

using namespace platform::gdi;

namespace {

// Wraps a QRegion in a new Region object and registers it; the create functions here and
// CreateRegionFrom get their handles from it. An empty region still yields a real handle, so a
// degenerate shape differs from the null that bad arguments produce.
HRGN Make(const QRegion &region)
{
    auto *r = new Region;
    r->region = region;
    return static_cast<HRGN>(Register(r));
}

// Derives the Win32 result code from the rectangles QRegion stores: none is NULLREGION, one is
// SIMPLEREGION, more is COMPLEXREGION. An ellipse therefore normally reports COMPLEXREGION.
int Complexity(const QRegion &r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// A filled shape as the pixels whose centres it covers.
QRegion FromPath(const QPainterPath &path) { return QRegion(path.toFillPolygon().toPolygon(), path.fillRule()); }

}  // namespace

namespace platform {

// Returns a copy, so the caller can change the result without touching the registered region. A
// stale handle looks the same as an empty region here.
QRegion RegionOf(HRGN region)
{
    Region *r = FindRegion(region);
    return r ? r->region : QRegion();
}

HRGN CreateRegionFrom(const QRegion &region) { return Make(region); }

}  // namespace platform

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    return Make(QRegion(NormalRect(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT *rect)
{
    if (!rect)
        return nullptr;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    const QRect r = NormalRect(left, top, right, bottom);
    if (r.isEmpty())
        return Make(QRegion());
    // The corner ellipse is limited to the rectangle's size. For a 100 by 20 rectangle with a 30
    // by 40 ellipse, ew is 30 and eh is 20, so the corner radii are 15 and 10.
    const int ew = std::min(std::abs(ellipseWidth), r.width());
    const int eh = std::min(std::abs(ellipseHeight), r.height());
    // A corner ellipse under two pixels in either direction rounds nothing, so the plain rectangle
    // is used.
    if (ew < 2 || eh < 2)
        return Make(QRegion(r));
    QPainterPath path;
    path.addRoundedRect(QRectF(r), ew / 2.0, eh / 2.0);
    // The intersection keeps polygon rounding from adding pixels outside the requested rectangle.
    return Make(FromPath(path) & QRegion(r));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    const QRect r = NormalRect(left, top, right, bottom);
    if (r.isEmpty())
        return Make(QRegion());
    return Make(QRegion(r, QRegion::Ellipse));
}

HRGN CreateEllipticRgnIndirect(const RECT *rect)
{
    if (!rect)
        return nullptr;
    return CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreatePolygonRgn(const POINT *points, int count, int fillMode)
{
    if (!points || count < 2)
        return nullptr;
    QPolygon poly;
    for (int i = 0; i < count; ++i)
        poly << QPoint(points[i].x, points[i].y);
    return Make(QRegion(poly, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode)
{
    Region *d = FindRegion(dest);
    Region *a = FindRegion(src1);
    if (!d || !a)
        return ERROR;
    // RGN_COPY is handled before src2 is looked up because it uses src1 alone; callers may pass
    // null for src2.
    if (mode == RGN_COPY) {
        d->region = a->region;
        return Complexity(d->region);
    }
    Region *b = FindRegion(src2);
    if (!b)
        return ERROR;
    // Each operator builds a new region before the assignment, so dest may be the same handle as
    // src1 or src2. An unknown mode leaves dest unchanged.
    switch (mode) {
    case RGN_AND: d->region = a->region & b->region; break;
    case RGN_OR: d->region = a->region | b->region; break;
    case RGN_XOR: d->region = a->region ^ b->region; break;
    case RGN_DIFF: d->region = a->region - b->region; break;
    default: return ERROR;
    }
    return Complexity(d->region);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom)
{
    Region *r = FindRegion(region);
    if (!r)
        return FALSE;
    r->region = QRegion(NormalRect(left, top, right, bottom));
    return TRUE;
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    Region *r = FindRegion(region);
    return r && r->region.contains(QPoint(x, y));
}

BOOL RectInRegion(HRGN region, const RECT *rect)
{
    Region *r = FindRegion(region);
    if (!r || !rect)
        return FALSE;
    // QRegion tests the actual shape rather than its bounding box, so a rectangle lying in a hole
    // of the region does not count as a hit.
    return r->region.intersects(NormalRect(rect->left, rect->top, rect->right, rect->bottom));
}

int GetRgnBox(HRGN region, LPRECT rect)
{
    Region *r = FindRegion(region);
    if (!r)
        return ERROR;
    // A null rect is accepted; the caller then gets just the complexity code.
    if (rect) {
        if (r->region.isEmpty()) {
            *rect = RECT{0, 0, 0, 0};
        } else {
            // QRect::right() and bottom() name the last pixel inside, while RECT holds the edge
            // after it. A region spanning x from 10 to 30 has right() 29, and adding 1 restores
            // 30.
            const QRect b = r->region.boundingRect();
            *rect = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
        }
    }
    return Complexity(r->region);
}

int OffsetRgn(HRGN region, int dx, int dy)
{
    Region *r = FindRegion(region);
    if (!r)
        return ERROR;
    r->region.translate(dx, dy);
    return Complexity(r->region);
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    Region *ra = FindRegion(a);
    Region *rb = FindRegion(b);
    if (!ra || !rb)
        return ERROR;
    // Compares the covered area, so regions built in different ways are equal when they cover the
    // same pixels.
    return ra->region == rb->region;
}
