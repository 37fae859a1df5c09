// Device contexts: creation, state, selection, coordinates and clipping.
#include "gdi/DeviceContext.h"

#include <QGuiApplication>
#include <QScreen>

#include <map>
#include <mutex>
#include <unordered_set>
#include <utility>

#include "platform/Application.h"
#include "window/WindowSurface.h"

namespace platform::gdi {
namespace {

// Guards LiveDCs. The function-local static is built on first use, and the language makes that
// first use thread-safe.
std::mutex &DcLock()
{
    static std::mutex m;
    return m;
}

// Addresses of the contexts currently published. An HDC is the context's address cast to a handle,
// so membership here is what tells a live handle from a stale or foreign one.
std::unordered_set<const void *> &LiveDCs()
{
    static std::unordered_set<const void *> live;
    return live;
}

// PainterOf painters still open, by target image.
struct External {
    // The context the painter was opened through; the entry does not own it.
    DeviceContext *dc;
    // Owned by the entry: whoever removes the entry from the map also ends and deletes the
    // painter.
    QPainter *painter;
};
// Guards Externals. The mutex is not recursive, so it must be free whenever EndExternalPainter or
// EndExternalPainterOf is called.
std::mutex &ExternalLock()
{
    static std::mutex m;
    return m;
}
// Keyed by image rather than by context because Qt lets just one painter be active on an image at
// a time, even when two contexts draw to the same one.
std::map<const QImage *, External> &Externals()
{
    static std::map<const QImage *, External> open;
    return open;
}

// Closes the painters opened through one context, whatever image they target. Entries are moved to
// a local list under the lock and ended after it is dropped, so no painter work runs while the
// mutex is held.
void EndExternalPainterOf(DeviceContext *dc)
{
    std::vector<External> ended;
    {
        std::lock_guard<std::mutex> g(ExternalLock());
        for (auto it = Externals().begin(); it != Externals().end();) {
            if (it->second.dc == dc) {
                ended.push_back(it->second);
                // erase returns the next iterator, so this branch must not advance it again.
                it = Externals().erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const External &e : ended) {
        e.painter->end();
        delete e.painter;
    }
}

QSize ScreenSize()
{
    if (QGuiApplication::instance()) {
        if (QScreen *screen = QGuiApplication::primaryScreen())
            return screen->geometry().size();
    }
    // Without a GUI application or a primary screen, callers still get a usable non-empty size.
    return {1024, 768};
}

// Registers a new context and gives it its initial selections. A handle becomes valid for FindDC
// here, so type, window and bitmap are filled in by the callers beforehand.
HDC Publish(DeviceContext *dc)
{
    {
        std::lock_guard<std::mutex> g(DcLock());
        LiveDCs().insert(dc);
    }
    // Every DC starts with the stock objects selected.
    dc->s.brush = static_cast<Brush *>(Stock(WHITE_BRUSH));
    dc->s.pen = static_cast<Pen *>(Stock(BLACK_PEN));
    dc->s.font = static_cast<Font *>(Stock(SYSTEM_FONT));
    // These holds are matched by ReleaseState in DestroyDC, so stock objects are counted like
    // ordinary selections.
    Hold(dc->s.brush);
    Hold(dc->s.pen);
    Hold(dc->s.font);
    return reinterpret_cast<HDC>(dc);
}

// Adds one hold for each object a state refers to. Every copy of a DcState kept in a context,
// current or saved, carries its own set of holds, which ReleaseState gives back.
void HoldState(const DcState &s, DeviceContext *dc)
{
    Hold(s.brush);
    Hold(s.pen);
    Hold(s.font);
    if (s.bitmap)
        HoldBitmap(s.bitmap, dc);
}

void ReleaseState(const DcState &s, DeviceContext *dc)
{
    Release(s.brush);
    Release(s.pen);
    Release(s.font);
    if (s.bitmap)
        ReleaseBitmap(s.bitmap, dc);
}

// Shared by window and paint contexts. Fails with null when the handle has no widget behind it.
// Paint contexts also get a system clip covering the paint rectangle, kept apart from the caller's
// clip so that resetting the latter cannot widen drawing beyond it.
HDC NewWindowDC(HWND hWnd, DeviceContext::Type type)
{
    if (!hWnd || !platform::WidgetOf(hWnd))
        return nullptr;
    auto *dc = new DeviceContext;
    dc->type = type;
    dc->hwnd = hWnd;
    if (type == DeviceContext::Type::Paint) {
        const RECT r = platform::PaintRectOf(hWnd);
        dc->hasSystemClip = true;
        // RECT excludes its right and bottom edges, so the plain differences are the width and
        // height.
        dc->systemClip = QRegion(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    }
    return Publish(dc);
}

// Reports the collected dirty rectangle to the window surface, then forgets it. The rectangle is
// cleared even when nothing could be reported, for example off the UI thread or after the widget
// has gone.
void FlushDirty(DeviceContext &dc)
{
    if (dc.hwnd && !dc.dirty.isEmpty() && platform::IsUiThread() && platform::WidgetOf(dc.hwnd)) {
        // QRect::right() and bottom() are inclusive, hence the + 1. A dirty rectangle with left 10
        // and width 5 has right() 14 and becomes a RECT from 10 to 15.
        const RECT r{dc.dirty.left(), dc.dirty.top(), dc.dirty.right() + 1, dc.dirty.bottom() + 1};
        platform::SurfaceChanged(dc.hwnd, &r);
    }
    dc.dirty = QRect();
}

// Tears a context down in a fixed order. The handle is withdrawn first so that new lookups fail,
// and painters end before the images under them can go away. Pending window changes are then
// reported, and finally the holds of saved and current states are released.
void DestroyDC(DeviceContext *dc)
{
    {
        std::lock_guard<std::mutex> g(DcLock());
        LiveDCs().erase(dc);
    }
    EndExternalPainterOf(dc);
    FlushDirty(*dc);
    for (const DcState &s : dc->saved)
        ReleaseState(s, dc);
    ReleaseState(dc->s, dc);
    // The default bitmap belongs to the context even while another one is selected, so it is
    // retired separately, after the state's holds on it are gone.
    if (dc->ownBitmap)
        Retire(dc->ownBitmap);
    delete dc;
}

// Maps a region to the GDI result codes: no rectangles, exactly one, or several.
int Complexity(const QRegion &r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The clip as the caller sees it: without one, everything is visible.
QRegion CurrentClipOrAll(const DeviceContext &dc)
{
    if (dc.s.hasClip)
        return dc.s.clip;
    // A very large rectangle centred near zero stands for "everything". Its right edge works out
    // as -0x3FFFFFFF + 0x7FFFFFFE - 1 = 0x3FFFFFFE, so the edges stay within int.
    return QRegion(QRect(-0x3FFFFFFF, -0x3FFFFFFF, 0x7FFFFFFE, 0x7FFFFFFE));
}

// Result code for the clipping calls. It describes what is visible after the target bounds and
// system clip are applied, not the bare clip: a one-rectangle clip lying wholly outside the image
// yields NULLREGION. With no target the clip itself is judged.
int ClipResult(DeviceContext &dc)
{
    QImage *t = Target(dc);
    return Complexity(t ? VisibleRegion(dc, *t) : dc.s.clip);
}

}  // namespace

// Checks the handle against the live set before treating it as a pointer, so a null, deleted or
// unknown handle gives null without being dereferenced.
DeviceContext *FindDC(HDC hdc)
{
    if (!hdc)
        return nullptr;
    std::lock_guard<std::mutex> g(DcLock());
    return LiveDCs().count(hdc) ? reinterpret_cast<DeviceContext *>(hdc) : nullptr;
}

HDC NewSurfaceDC(HWND hWnd) { return NewWindowDC(hWnd, DeviceContext::Type::Paint); }

// The image that drawing goes to, or null if there is none at the moment. It is looked up on each
// call, because a memory context's image changes with the selected bitmap and a window's image
// comes from its surface.
QImage *Target(DeviceContext &dc)
{
    switch (dc.type) {
    case DeviceContext::Type::Memory: return dc.s.bitmap ? &dc.s.bitmap->image : nullptr;
    case DeviceContext::Type::Screen: return &dc.screen;
    case DeviceContext::Type::Window:
    case DeviceContext::Type::Paint:
        // Window surfaces are reached from the UI thread alone; elsewhere callers must cope with
        // null.
        if (!platform::IsUiThread())
            return nullptr;
        return platform::SurfaceOf(dc.hwnd);
    }
    return nullptr;
}

bool IsMono(const DeviceContext &dc)
{
    return dc.type == DeviceContext::Type::Memory && dc.s.bitmap && dc.s.bitmap->mono;
}

// Intersects the image bounds, the system clip and the caller's clip, all in device coordinates.
QRegion VisibleRegion(const DeviceContext &dc, const QImage &target)
{
    QRegion r(target.rect());
    if (dc.hasSystemClip)
        r &= dc.systemClip;
    if (dc.s.hasClip)
        r &= dc.s.clip;
    return r;
}

// Finishes the painter left open on an image so that another can begin on it. The entry is taken
// out under the lock and the painter ended outside it.
void EndExternalPainter(const QImage *image)
{
    External e{nullptr, nullptr};
    {
        std::lock_guard<std::mutex> g(ExternalLock());
        auto it = Externals().find(image);
        if (it == Externals().end())
            return;
        e = it->second;
        Externals().erase(it);
    }
    e.painter->end();
    delete e.painter;
    // What was drawn through the painter is not tracked, so for a window the whole image is
    // reported as changed.
    if (e.dc && e.dc->hwnd)
        Changed(*e.dc, image->rect());
}

// Sets up a caller's painter with the context's clip, origin and raster operation. Returns false,
// leaving nothing to draw on, if there is no target image. The caller ends the painter.
bool BeginPainter(DeviceContext &dc, QPainter &painter)
{
    QImage *img = Target(dc);
    if (!img || img->isNull())
        return false;
    // Must come before begin(), which fails while another painter is active on the image.
    EndExternalPainter(img);
    if (!painter.begin(img))
        return false;
    // The clip is set before translate() because Qt reads clip regions in the coordinates in force
    // at that moment, and this one is in device coordinates.
    if (dc.hasSystemClip || dc.s.hasClip)
        painter.setClipRegion(VisibleRegion(dc, *img));
    painter.translate(Origin(dc));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, !IsMono(dc));
    switch (dc.s.rop2) {
    case R2_XORPEN: painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case R2_NOTXORPEN: painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination); break;
    case R2_NOT: painter.setCompositionMode(QPainter::RasterOp_NotDestination); break;
    case R2_MASKPEN: painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
    case R2_MERGEPEN: painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
    case R2_NOTCOPYPEN: painter.setCompositionMode(QPainter::RasterOp_NotSource); break;
    // Destination mode keeps the existing pixels, so drawing has no effect.
    case R2_NOP: painter.setCompositionMode(QPainter::CompositionMode_Destination); break;
    // R2_COPYPEN lands here: the painter's default source-over mode already writes opaque colours
    // as they are.
    default: break;
    }
    return true;
}

// Records that an area in device coordinates was drawn. Paint contexts gather the union and report
// it once when destroyed in EndPaint; other window contexts report at once. Contexts without a
// window have nobody to tell.
void Changed(DeviceContext &dc, const QRect &deviceRect)
{
    if (!dc.hwnd || deviceRect.isEmpty())
        return;
    if (dc.type == DeviceContext::Type::Paint) {
        dc.dirty |= deviceRect;
        return;
    }
    dc.dirty = deviceRect;
    FlushDirty(dc);
}

// The colour a context really draws with: the high byte is dropped, and on a monochrome target the
// rest goes through ToMono.
COLORREF DrawColor(const DeviceContext &dc, COLORREF color)
{
    color &= 0xFFFFFF;
    return IsMono(dc) ? ToMono(color) : color;
}

QBrush MakeQBrush(const DeviceContext &dc, const Brush *brush)
{
    if (!brush || brush->log.lbStyle == BS_NULL)
        return Qt::NoBrush;
    if (brush->log.lbStyle == BS_SOLID)
        return QBrush(ToColor(DrawColor(dc, brush->log.lbColor)));
    // QImage shares its data until written to, so recolouring the tile below leaves the brush's
    // own pattern untouched.
    QImage tile = brush->pattern;
    if (brush->patternMono) {
        // Monochrome patterns: black pixels take the text colour, white the background.
        tile = tile.convertToFormat(QImage::Format_RGB32);
        const QRgb fg = ToRgb(DrawColor(dc, dc.s.textColor));
        const QRgb bg = ToRgb(DrawColor(dc, dc.s.bkColor));
        for (int y = 0; y < tile.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(tile.scanLine(y));
            for (int x = 0; x < tile.width(); ++x)
                line[x] = (line[x] & 0xFFFFFF) ? bg : fg;
        }
    } else if (brush->log.lbStyle == BS_HATCHED && dc.s.bkMode == OPAQUE) {
        // In opaque mode the gaps between hatch lines show the background colour, so the hatch is
        // drawn over a filled tile. In transparent mode the tile keeps its gaps.
        QImage filled(tile.size(), QImage::Format_RGB32);
        filled.fill(ToRgb(DrawColor(dc, dc.s.bkColor)));
        QPainter p(&filled);
        p.drawImage(0, 0, tile);
        p.end();
        tile = filled;
    } else if (IsMono(dc)) {
        // ARGB32 holds colours that are not premultiplied, so they can be converted directly, and
        // its alpha lets see-through pixels be skipped.
        tile = tile.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < tile.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(tile.scanLine(y));
            for (int x = 0; x < tile.width(); ++x)
                if (qAlpha(line[x]))
                    line[x] = ToRgb(ToMono(FromRgb(line[x])));
        }
    }
    QBrush b(tile);
    // Patterns are aligned to the device origin plus the brush origin.
    const QPoint o = Origin(dc);
    // The painter is already shifted by Origin, so that shift is taken out again here. With an
    // origin of 10 and a brush origin of 2, the tile moves by -8, and the painter's 10 puts it at
    // device position 2.
    b.setTransform(QTransform::fromTranslate(dc.s.brushOrg.x - o.x(), dc.s.brushOrg.y - o.y()));
    return b;
}

// Builds the Qt pen. Widths of 1 or less give a one-pixel cosmetic pen, and dash styles apply to
// these alone; wider pens are solid with round caps and joins.
QPen MakeQPen(const DeviceContext &dc, const Pen *pen)
{
    if (!pen || (pen->log.lopnStyle & PS_STYLE_MASK) == PS_NULL)
        return Qt::NoPen;
    const int width = pen->log.lopnWidth.x;
    QPen p(ToColor(DrawColor(dc, pen->log.lopnColor)));
    p.setWidth(width <= 1 ? 1 : width);
    p.setCosmetic(width <= 1);
    p.setCapStyle(width <= 1 ? Qt::FlatCap : Qt::RoundCap);
    p.setJoinStyle(width <= 1 ? Qt::MiterJoin : Qt::RoundJoin);
    if (width <= 1) {
        // Qt measures dash lengths in pen widths, which are pixels here. PS_DASHDOT is 6 on, 2
        // off, 1 on, 2 off, repeating every 11 pixels.
        switch (pen->log.lopnStyle & PS_STYLE_MASK) {
        case PS_DOT: p.setDashPattern({1, 1}); break;
        case PS_DASH: p.setDashPattern({6, 2}); break;
        case PS_DASHDOT: p.setDashPattern({6, 2, 1, 2}); break;
        case PS_DASHDOTDOT: p.setDashPattern({6, 2, 1, 2, 1, 2}); break;
        default: break;
        }
    }
    return p;
}

// The colour a brush gives at one pixel, for code that computes pixels itself. x and y are device
// coordinates, so the brush origin is subtracted but Origin is not. A missing or null brush counts
// as white.
QRgb BrushPixel(const DeviceContext &dc, const Brush *brush, int x, int y)
{
    if (!brush || brush->log.lbStyle == BS_NULL)
        return 0xFFFFFFFFu;
    if (brush->log.lbStyle == BS_SOLID)
        return ToRgb(DrawColor(dc, brush->log.lbColor));
    const QImage &tile = brush->pattern;
    if (tile.isNull())
        return 0xFFFFFFFFu;
    // The remainder in C++ keeps the sign of the dividend, so the width is added and the remainder
    // taken again. With x 1, brush origin 3 and width 8, -2 becomes 6.
    const int tx = ((x - dc.s.brushOrg.x) % tile.width() + tile.width()) % tile.width();
    const int ty = ((y - dc.s.brushOrg.y) % tile.height() + tile.height()) % tile.height();
    QRgb px = tile.pixel(tx, ty);
    if (brush->patternMono)
        return ToRgb(DrawColor(dc, (px & 0xFFFFFF) ? dc.s.bkColor : dc.s.textColor));
    if (qAlpha(px) == 0)
        return ToRgb(DrawColor(dc, dc.s.bkColor));
    return ToRgb(DrawColor(dc, FromRgb(px)));
}

}  // namespace platform::gdi

// ---- Internal API for the rest of the platform layer -----------------------

namespace platform {

// Hands out a painter that stays open between calls. Asking again through the same context returns
// the same one; asking through another context on the same image ends the first. The table owns
// it, so callers must not delete it.
QPainter *PainterOf(HDC hdc)
{
    using namespace gdi;
    DeviceContext *dc = FindDC(hdc);
    if (!dc)
        return nullptr;
    QImage *img = Target(*dc);
    if (!img || img->isNull())
        return nullptr;
    {
        // The lock is confined to this block because BeginPainter calls EndExternalPainter, which
        // takes the same mutex and would deadlock.
        std::lock_guard<std::mutex> g(ExternalLock());
        auto it = Externals().find(img);
        if (it != Externals().end() && it->second.dc == dc)
            return it->second.painter;
    }
    auto *painter = new QPainter;
    if (!BeginPainter(*dc, *painter)) {
        delete painter;
        return nullptr;
    }
    std::lock_guard<std::mutex> g(ExternalLock());
    Externals()[img] = External{dc, painter};
    return painter;
}

}  // namespace platform

using namespace platform::gdi;

// ---- DCs -------------------------------------------------------------------

HDC CreateCompatibleDC(HDC)
{
    auto *dc = new DeviceContext;
    dc->type = DeviceContext::Type::Memory;
    dc->ownBitmap = NewDefaultBitmap();
    dc->s.bitmap = dc->ownBitmap;
    HoldBitmap(dc->ownBitmap, dc);
    return Publish(dc);
}

// A null window gives a screen context with its own black image, sized like the primary screen;
// drawing stays in that image. Otherwise the context draws to the window's surface and fails if
// there is no widget.
HDC GetDC(HWND hWnd)
{
    if (!hWnd) {
        auto *dc = new DeviceContext;
        dc->type = DeviceContext::Type::Screen;
        dc->screen = QImage(ScreenSize(), QImage::Format_RGB32);
        dc->screen.fill(0xFF000000u);
        return Publish(dc);
    }
    return NewWindowDC(hWnd, DeviceContext::Type::Window);
}

HDC GetWindowDC(HWND hWnd) { return GetDC(hWnd); }

HDC GetDCEx(HWND hWnd, HRGN clip, DWORD)
{
    HDC hdc = GetDC(hWnd);
    if (hdc && clip)
        SelectClipRgn(hdc, clip);
    return hdc;
}

// Destroys the context, which also sends any pending window change. Memory contexts are refused
// with 0 and must go through DeleteDC. The window argument is not checked.
int ReleaseDC(HWND, HDC hdc)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc || dc->type == DeviceContext::Type::Memory)
        return 0;
    DestroyDC(dc);
    return 1;
}

HWND WindowFromDC(HDC hdc)
{
    DeviceContext *dc = FindDC(hdc);
    return dc ? dc->hwnd : nullptr;
}

// The context is created even when paint is null, but then the return value is the only way to
// reach it. On failure paint is still cleared, with a null hdc and an empty rcPaint.
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT paint)
{
    HDC hdc = NewWindowDC(hWnd, DeviceContext::Type::Paint);
    if (paint) {
        *paint = PAINTSTRUCT{};
        paint->hdc = hdc;
        if (hdc)
            paint->rcPaint = platform::PaintRectOf(hWnd);
    }
    return hdc;
}

// Accepts paint contexts alone. Destroying one is what reports everything drawn since BeginPaint
// to the window.
BOOL EndPaint(HWND, const PAINTSTRUCT *paint)
{
    if (!paint)
        return FALSE;
    DeviceContext *dc = FindDC(paint->hdc);
    if (!dc || dc->type != DeviceContext::Type::Paint)
        return FALSE;
    DestroyDC(dc);
    return TRUE;
}

BOOL DeleteDC(HDC hdc)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    DestroyDC(dc);
    return TRUE;
}

// Swaps an object into the context and returns the one it replaces. A bad handle, or a bitmap for
// anything but a memory context, gives null and changes nothing.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object)
{
    DeviceContext *dc = FindDC(hdc);
    Object *o = Find(object);
    if (!dc || !o)
        return nullptr;
    switch (o->kind) {
    case Kind::Brush: {
        Brush *old = dc->s.brush;
        // Hold the new object before releasing the old one: they may be the same, and its count
        // must not fall to zero in between.
        Hold(o);
        dc->s.brush = static_cast<Brush *>(o);
        Release(old);
        return old;
    }
    case Kind::Pen: {
        Pen *old = dc->s.pen;
        Hold(o);
        dc->s.pen = static_cast<Pen *>(o);
        Release(old);
        return old;
    }
    case Kind::Font: {
        Font *old = dc->s.font;
        Hold(o);
        dc->s.font = static_cast<Font *>(o);
        Release(old);
        return old;
    }
    case Kind::Bitmap: {
        if (dc->type != DeviceContext::Type::Memory)
            return nullptr;
        auto *bm = static_cast<Bitmap *>(o);
        Bitmap *old = dc->s.bitmap;
        // Reselecting the current bitmap succeeds without touching its holds.
        if (bm == old)
            return old;
        // A bitmap can refuse the hold; the check comes before any change, so the old selection
        // survives.
        if (!HoldBitmap(bm, dc))
            return nullptr;
        // An open painter still points at the old bitmap's image and has to end before that bitmap
        // is released.
        EndExternalPainterOf(dc);
        dc->s.bitmap = bm;
        if (old)
            ReleaseBitmap(old, dc);
        return old;
    }
    case Kind::Region: {
        // Selecting a region sets the clip, so the result is a complexity code cast to a handle,
        // not an object.
        const int r = SelectClipRgn(hdc, static_cast<HRGN>(object));
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(r));
    }
    }
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_BRUSH: return dc->s.brush;
    case OBJ_PEN: return dc->s.pen;
    case OBJ_FONT: return dc->s.font;
    case OBJ_BITMAP: return dc->s.bitmap;
    default: return nullptr;
    }
}

// Pushes a copy of the state with its own holds. The returned level is the new depth, so the first
// save gives 1 and 0 is free to mean failure.
int SaveDC(HDC hdc)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc)
        return 0;
    HoldState(dc->s, dc);
    dc->saved.push_back(dc->s);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int savedDC)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    const int depth = static_cast<int>(dc->saved.size());
    // Positive values name a level, negative ones count back from the newest. At depth 3, -1 gives
    // 3 and -2 gives 2. Zero stays 0 and is rejected by the range check.
    const int level = savedDC < 0 ? depth + 1 + savedDC : savedDC;
    if (level < 1 || level > depth)
        return FALSE;
    // States saved after the requested level are dropped, together with their holds.
    while (static_cast<int>(dc->saved.size()) > level) {
        ReleaseState(dc->saved.back(), dc);
        dc->saved.pop_back();
    }
    EndExternalPainterOf(dc);
    ReleaseState(dc->s, dc);
    // The holds move along with the state: the saved copy is popped without a release, so no new
    // hold is taken here.
    dc->s = dc->saved.back();
    dc->saved.pop_back();
    return TRUE;
}

// Answers from fixed values and the screen size, the same for every kind of context. Unknown
// indexes and bad handles give 0.
int GetDeviceCaps(HDC hdc, int index)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc)
        return 0;
    const QSize screen = ScreenSize();
    switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES:
    case DESKTOPHORZRES: return screen.width();
    case VERTRES:
    case DESKTOPVERTRES: return screen.height();
    // Millimetres at 96 dots per inch: 25.4 / 96 written in whole numbers. A width of 1920 gives
    // 1920 * 254 / 960 = 508.
    case HORZSIZE: return screen.width() * 254 / 960;
    case VERTSIZE: return screen.height() * 254 / 960;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return 0;
    case VREFRESH: return 60;
    case RASTERCAPS: return 0x7E99;
    default: return 0;
    }
}

// ---- Attributes ------------------------------------------------------------

#define HALL_DC_OR(value)            \
    DeviceContext *dc = FindDC(hdc); \
    if (!dc)                         \
    return value

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    // HALL_DC_OR declares dc for the rest of the function, or returns the given value when hdc is
    // not live. It relies on the parameter being named hdc.
    HALL_DC_OR(CLR_INVALID);
    // Stored colours have no high byte, so a previous colour can never be mistaken for
    // CLR_INVALID.
    return std::exchange(dc->s.textColor, color & 0xFFFFFF);
}
COLORREF GetTextColor(HDC hdc)
{
    HALL_DC_OR(CLR_INVALID);
    return dc->s.textColor;
}
COLORREF SetBkColor(HDC hdc, COLORREF color)
{
    HALL_DC_OR(CLR_INVALID);
    return std::exchange(dc->s.bkColor, color & 0xFFFFFF);
}
COLORREF GetBkColor(HDC hdc)
{
    HALL_DC_OR(CLR_INVALID);
    return dc->s.bkColor;
}
int SetBkMode(HDC hdc, int mode)
{
    HALL_DC_OR(0);
    // An unknown mode leaves the current one in place. Both valid modes are non-zero, so 0 is a
    // clear failure.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return std::exchange(dc->s.bkMode, mode);
}
int GetBkMode(HDC hdc)
{
    HALL_DC_OR(0);
    return dc->s.bkMode;
}
UINT SetTextAlign(HDC hdc, UINT align)
{
    HALL_DC_OR(GDI_ERROR);
    return std::exchange(dc->s.textAlign, align);
}
UINT GetTextAlign(HDC hdc)
{
    HALL_DC_OR(GDI_ERROR);
    return dc->s.textAlign;
}
int SetROP2(HDC hdc, int mode)
{
    HALL_DC_OR(0);
    // The raster operation codes are consecutive, so a range check is enough.
    if (mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    return std::exchange(dc->s.rop2, mode);
}
int GetROP2(HDC hdc)
{
    HALL_DC_OR(0);
    return dc->s.rop2;
}
int SetStretchBltMode(HDC hdc, int mode)
{
    HALL_DC_OR(0);
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return std::exchange(dc->s.stretchMode, mode);
}
int GetStretchBltMode(HDC hdc)
{
    HALL_DC_OR(0);
    return dc->s.stretchMode;
}
int SetPolyFillMode(HDC hdc, int mode)
{
    HALL_DC_OR(0);
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    return std::exchange(dc->s.polyFillMode, mode);
}
int GetPolyFillMode(HDC hdc)
{
    HALL_DC_OR(0);
    return dc->s.polyFillMode;
}
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT previous)
{
    HALL_DC_OR(FALSE);
    if (previous)
        *previous = dc->s.brushOrg;
    dc->s.brushOrg = {x, y};
    return TRUE;
}
int SetTextCharacterExtra(HDC hdc, int extra)
{
    // Zero and small negative spacings are legitimate old values, so failure is reported as the
    // lowest int.
    HALL_DC_OR(static_cast<int>(0x80000000u));
    return std::exchange(dc->s.charExtra, extra);
}

// ---- Coordinates -----------------------------------------------------------

namespace {

// Stores a new origin or extent, handing the old one back when asked.
template <typename T>
BOOL ExchangePair(T &field, T value, T *previous)
{
    if (previous)
        *previous = field;
    field = value;
    return TRUE;
}
template <typename T>
BOOL ReadPair(const T &field, T *out)
{
    if (out)
        *out = field;
    return TRUE;
}
BOOL OffsetOrigin(POINT &origin, int dx, int dy, LPPOINT previous)
{
    if (previous)
        *previous = origin;
    origin.x += dx;
    origin.y += dy;
    return TRUE;
}
// Extents only matter in the isotropic and anisotropic modes, which are
// recorded but not scaled; the old extent is reported in every mode.
BOOL SetExtent(const DeviceContext &dc, SIZE &extent, SIZE value, LPSIZE previous)
{
    // Outside the two scaled modes the extent is assigned to itself, so the call still succeeds
    // and reports the old value but changes nothing.
    const bool scaled = dc.s.mapMode == MM_ISOTROPIC || dc.s.mapMode == MM_ANISOTROPIC;
    return ExchangePair(extent, scaled ? value : extent, previous);
}
// Moves points in place. A null array or a count of zero or less does nothing and still succeeds.
BOOL ShiftPoints(LPPOINT points, int count, QPoint by)
{
    for (int i = 0; points && i < count; ++i) {
        points[i].x += by.x();
        points[i].y += by.y();
    }
    return TRUE;
}

}  // namespace

int SetMapMode(HDC hdc, int mode)
{
    HALL_DC_OR(0);
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    return std::exchange(dc->s.mapMode, mode);
}
int GetMapMode(HDC hdc)
{
    HALL_DC_OR(0);
    return dc->s.mapMode;
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous)
{
    HALL_DC_OR(FALSE);
    return ExchangePair(dc->s.viewportOrg, POINT{x, y}, previous);
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT point)
{
    HALL_DC_OR(FALSE);
    return ReadPair(dc->s.viewportOrg, point);
}
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT previous)
{
    HALL_DC_OR(FALSE);
    return OffsetOrigin(dc->s.viewportOrg, dx, dy, previous);
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT previous)
{
    HALL_DC_OR(FALSE);
    return ExchangePair(dc->s.windowOrg, POINT{x, y}, previous);
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT point)
{
    HALL_DC_OR(FALSE);
    return ReadPair(dc->s.windowOrg, point);
}
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT previous)
{
    HALL_DC_OR(FALSE);
    return OffsetOrigin(dc->s.windowOrg, dx, dy, previous);
}
BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE previous)
{
    HALL_DC_OR(FALSE);
    return SetExtent(*dc, dc->s.viewportExt, SIZE{x, y}, previous);
}
BOOL GetViewportExtEx(HDC hdc, LPSIZE size)
{
    HALL_DC_OR(FALSE);
    return ReadPair(dc->s.viewportExt, size);
}
BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE previous)
{
    HALL_DC_OR(FALSE);
    return SetExtent(*dc, dc->s.windowExt, SIZE{x, y}, previous);
}
BOOL GetWindowExtEx(HDC hdc, LPSIZE size)
{
    HALL_DC_OR(FALSE);
    return ReadPair(dc->s.windowExt, size);
}
// Logical to device conversion is a pure shift by Origin, with no scaling, and DPtoLP is its exact
// inverse.
BOOL LPtoDP(HDC hdc, LPPOINT points, int count)
{
    HALL_DC_OR(FALSE);
    return ShiftPoints(points, count, Origin(*dc));
}
BOOL DPtoLP(HDC hdc, LPPOINT points, int count)
{
    HALL_DC_OR(FALSE);
    return ShiftPoints(points, count, -Origin(*dc));
}

// ---- Clipping --------------------------------------------------------------

int SelectClipRgn(HDC hdc, HRGN region) { return ExtSelectClipRgn(hdc, region, RGN_COPY); }

// Combines a region with the clip. Regions are taken in device coordinates, so Origin is not
// applied. The clip keeps its own value, and later changes to the region object do not affect it.
int ExtSelectClipRgn(HDC hdc, HRGN region, int mode)
{
    HALL_DC_OR(ERROR);
    if (!region) {
        // A null region means "remove the clip", which makes sense for RGN_COPY alone.
        if (mode != RGN_COPY)
            return ERROR;
        dc->s.hasClip = false;
        dc->s.clip = QRegion();
        return ClipResult(*dc);
    }
    Region *r = FindRegion(region);
    if (!r)
        return ERROR;
    const QRegion current = CurrentClipOrAll(*dc);
    switch (mode) {
    case RGN_COPY: dc->s.clip = r->region; break;
    case RGN_AND: dc->s.clip = current & r->region; break;
    // Adding to an absent clip leaves everything visible, so the all-covering region is kept as it
    // is.
    case RGN_OR: dc->s.clip = dc->s.hasClip ? (current | r->region) : current; break;
    case RGN_XOR: dc->s.clip = current ^ r->region; break;
    case RGN_DIFF: dc->s.clip = current - r->region; break;
    default: return ERROR;
    }
    dc->s.hasClip = true;
    return ClipResult(*dc);
}

// Takes logical coordinates, unlike ExtSelectClipRgn, and converts them before narrowing the clip.
// With no clip yet, the rectangle itself becomes the clip.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    HALL_DC_OR(ERROR);
    const QRect r = ToDevice(*dc, NormalRect(left, top, right, bottom));
    dc->s.clip = CurrentClipOrAll(*dc) & QRegion(r);
    dc->s.hasClip = true;
    return ClipResult(*dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    HALL_DC_OR(ERROR);
    const QRect r = ToDevice(*dc, NormalRect(left, top, right, bottom));
    // Something concrete is needed to cut the hole from. The image bounds serve when there is a
    // target, otherwise a large area starting at 0, 0.
    if (!dc->s.hasClip) {
        QImage *t = Target(*dc);
        dc->s.clip = QRegion(t ? t->rect() : QRect(0, 0, 0x3FFFFFFF, 0x3FFFFFFF));
    }
    dc->s.clip -= QRegion(r);
    dc->s.hasClip = true;
    return ClipResult(*dc);
}

int OffsetClipRgn(HDC hdc, int dx, int dy)
{
    HALL_DC_OR(ERROR);
    // With no clip, everything is visible and there is nothing to move.
    if (dc->s.hasClip)
        dc->s.clip.translate(dx, dy);
    return ClipResult(*dc);
}

int GetClipBox(HDC hdc, LPRECT rect)
{
    HALL_DC_OR(ERROR);
    QImage *t = Target(*dc);
    QRegion visible;
    if (t) {
        visible = VisibleRegion(*dc, *t);
    } else if (dc->hwnd) {
        // A window DC off the UI thread: report the client area all the same.
        RECT client{0, 0, 0, 0};
        const RECT paint = platform::PaintRectOf(dc->hwnd);
        client = paint;
        visible = QRegion(QRect(client.left, client.top, client.right - client.left, client.bottom - client.top));
        if (dc->s.hasClip)
            visible &= dc->s.clip;
    }
    // The visible region is in device coordinates, while callers expect logical ones. A target 100
    // wide with a horizontal origin of 10 gives -10 to 90, the right edge being 99 - 10 + 1.
    const QRect box = visible.boundingRect().translated(-Origin(*dc));
    if (rect) {
        if (visible.isEmpty())
            *rect = RECT{0, 0, 0, 0};
        else
            *rect = RECT{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
    }
    return Complexity(visible);
}

// Copies the caller's clip into an existing region. Returns 1 when copied, 0 when there is no
// clip, leaving the region as it was, and -1 on a bad handle. The system clip is not included.
int GetClipRgn(HDC hdc, HRGN region)
{
    HALL_DC_OR(-1);
    Region *r = FindRegion(region);
    if (!r)
        return -1;
    if (!dc->s.hasClip)
        return 0;
    r->region = dc->s.clip;
    return 1;
}

// Tests a logical point against the image bounds and both clips. Without a target nothing counts
// as visible.
BOOL PtVisible(HDC hdc, int x, int y)
{
    HALL_DC_OR(FALSE);
    QImage *t = Target(*dc);
    if (!t)
        return FALSE;
    return VisibleRegion(*dc, *t).contains(QPoint(x, y) + Origin(*dc));
}

BOOL RectVisible(HDC hdc, const RECT *rect)
{
    HALL_DC_OR(FALSE);
    QImage *t = Target(*dc);
    if (!t || !rect)
        return FALSE;
    const QRect r = ToDevice(*dc, NormalRect(rect->left, rect->top, rect->right, rect->bottom));
    // Any overlap is enough; the rectangle need not be wholly visible.
    return VisibleRegion(*dc, *t).intersects(r);
}

#undef HALL_DC_OR
