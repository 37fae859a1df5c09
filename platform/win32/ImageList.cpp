/*
 * Keeps each image list as a vector of premultiplied QImage cells, all cut or scaled to the list's
 * cx x cy. A handle is resolved by FindImageList against a shared registry of live lists, and the
 * entry points return a failure value when that yields null. Bitmaps pass through Masked, which
 * turns a mask or key colour into alpha, and then through Cell, which fits them to the cell size;
 * icons are scaled first. Drawing therefore needs only the stored alpha, the list's flags and its
 * background colour. Creation registers a list and destruction unregisters it before freeing it.
 */
#include "win32/ImageList.h"

#include <QPainter>

#include <mutex>
#include <unordered_set>

#include "gdi/GdiObjects.h"
#include "platform/Resources.h"
#include "win32/Error.h"
#include "win32/Icon.h"
#include "win32/IconObject.h"
#include "win32/ImageListObject.h"
#include "win32/LiveObjects.h"
#include "win32/Resource.h"

namespace platform {
namespace {

// The mutex belongs to the set of live pointers, not to the contents of a list.
struct Registry {
    std::mutex mutex;
    std::unordered_set<ImageListObject *> live;
};

Registry &TheRegistry()
{
    // Allocated on first use and never deleted, so lookups made while static objects are being
    // destroyed still find a valid registry.
    static Registry *r = new Registry;
    return *r;
}

// A COLORREF holds red in its low byte while a QRgb holds blue there, so the channels are passed
// one by one: 0x000000FF becomes pure red.
QColor ToColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// One cell: the picture placed top-left on a transparent cx x cy image.
QImage Cell(const ImageListObject &l, const QImage &source, int sx = 0)
{
    // The cell starts out transparent, so a source smaller than the cell leaves a clear margin at
    // the right and bottom, and a larger one is cropped.
    QImage cell(l.cx, l.cy, QImage::Format_ARGB32_Premultiplied);
    cell.fill(Qt::transparent);
    QPainter p(&cell);
    // Copies colour and alpha as they are instead of blending them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), source, QRect(sx, 0, l.cx, l.cy));
    return cell;
}

// The bitmap with its mask applied (white = transparent), or with pixels of
// colour `key` made transparent.
QImage Masked(const QImage &image, const QImage *mask, bool useKey, COLORREF key)
{
    // Unpremultiplied pixels are needed here because the key is compared with the raw colour. The
    // caller's bitmap stays unchanged, since scanLine detaches shared data before the first write.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    if (!mask && !useKey)
        return out;  // the bitmap's own transparency (none for an opaque one)
    // Only the low 24 bits are compared below, so alpha plays no part: with key RGB(255, 0, 255) a
    // pixel 0x80FF00FF matches as well as 0xFFFF00FF.
    const QRgb keyRgb = qRgb(GetRValue(key), GetGValue(key), GetBValue(key));
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            bool transparent = false;
            // A mask takes precedence over the key. Pixels beyond the edge of a smaller mask stay
            // visible.
            if (mask)
                transparent = x < mask->width() && y < mask->height() && qGray(mask->pixel(x, y)) >= 128;
            else
                transparent = (line[x] & 0xFFFFFFu) == (keyRgb & 0xFFFFFFu);
            // Clearing the whole pixel removes colour and alpha together. Pixels that stay become
            // opaque if the source had no alpha channel, and otherwise keep their own alpha.
            if (transparent)
                line[x] = 0;
            else if (!image.hasAlphaChannel())
                line[x] |= 0xFF000000u;
        }
    }
    return out;
}

// Appends a picture as one or more cells and returns the index of the first, or -1 for a null
// picture. With cx 16, a width of 64 gives four cells, 70 also gives four and drops the last 6
// columns, and 10 gives one padded cell.
int AddImage(ImageListObject &l, const QImage &picture)
{
    if (picture.isNull())
        return -1;
    const int first = static_cast<int>(l.images.size());
    // A strip of several images, or one picture narrower than a cell.
    const int count = std::max(1, picture.width() / std::max(1, l.cx));
    for (int i = 0; i < count; ++i)
        l.images.push_back(Cell(l, picture.convertToFormat(QImage::Format_ARGB32_Premultiplied), i * l.cx));
    return first;
}

}  // namespace

ImageListObject *FindImageList(HIMAGELIST list)
{
    Registry &r = TheRegistry();
    return FindLive(reinterpret_cast<ImageListObject *>(list), r.mutex, r.live);
}

// Returns a QImage by value, which shares the pixels by reference count, so the result stays valid
// after the list is changed or destroyed.
QImage ImageListImage(HIMAGELIST list, int index)
{
    ImageListObject *l = FindImageList(list);
    if (!l || index < 0 || static_cast<std::size_t>(index) >= l->images.size())
        return {};
    return l->images[static_cast<std::size_t>(index)];
}

}  // namespace platform

using platform::FindImageList;
using platform::ImageListObject;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow)
{
    // Later code builds cells of this size and divides strip widths by cx, so both must be
    // positive.
    if (cx <= 0 || cy <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto *l = new ImageListObject;
    l->cx = cx;
    l->cy = cy;
    l->flags = flags;
    l->grow = grow;
    // Reserves capacity only; the new list still has a count of 0.
    if (initial > 0)
        l->images.reserve(static_cast<std::size_t>(initial));
    platform::Registry &r = platform::TheRegistry();
    return platform::AddLive<HIMAGELIST>(l, r.mutex, r.live);
}

BOOL ImageList_Destroy(HIMAGELIST list)
{
    ImageListObject *l = FindImageList(list);
    if (!l)
        return FALSE;
    platform::Registry &r = platform::TheRegistry();
    // Unregistering comes before the delete so that no lookup can return a freed list.
    platform::DropLive(l, r.mutex, r.live);
    delete l;
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list)
{
    // A result of 0 means either an empty list or a handle that is not live.
    ImageListObject *l = FindImageList(list);
    return l ? static_cast<int>(l->images.size()) : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count)
{
    ImageListObject *l = FindImageList(list);
    if (!l)
        return FALSE;
    QImage blank(l->cx, l->cy, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    // Shrinking drops images from the end and growing appends transparent cells: from 3 to 5 adds
    // indices 3 and 4.
    l->images.resize(count, blank);
    return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int *cx, int *cy)
{
    ImageListObject *l = FindImageList(list);
    if (!l)
        return FALSE;
    if (cx)
        *cx = l->cx;
    if (cy)
        *cy = l->cy;
    return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy)
{
    ImageListObject *l = FindImageList(list);
    if (!l || cx <= 0 || cy <= 0)
        return FALSE;
    l->cx = cx;
    l->cy = cy;
    // Stored cells have the old size, so they are dropped, even when the new size equals the old
    // one. Earlier indices are no longer valid.
    l->images.clear();
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask)
{
    ImageListObject *l = FindImageList(list);
    const QImage *picture = platform::ImageOf(image);
    if (!l || !picture)
        return -1;
    // Without a mask image the bitmap's own alpha is kept.
    const QImage *m = mask ? platform::ImageOf(mask) : nullptr;
    return platform::AddImage(*l, platform::Masked(*picture, m, false, 0));
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask)
{
    ImageListObject *l = FindImageList(list);
    const QImage *picture = platform::ImageOf(image);
    if (!l || !picture)
        return -1;
    // CLR_NONE means that no colour is keyed out.
    return platform::AddImage(*l, platform::Masked(*picture, nullptr, mask != CLR_NONE, mask));
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon)
{
    ImageListObject *l = FindImageList(list);
    const QImage picture = platform::ImageOfIcon(icon);
    if (!l || picture.isNull())
        return -1;
    // Unlike bitmaps, an icon is stretched to fill the cell: a 32x32 icon in a 16x16 list is
    // shrunk, not cropped.
    const QImage cell = platform::Cell(*l, picture.scaled(l->cx, l->cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                               .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // Index -1 appends; other indices must name an existing image.
    if (index == -1) {
        l->images.push_back(cell);
        return static_cast<int>(l->images.size()) - 1;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= l->images.size())
        return -1;
    l->images[static_cast<std::size_t>(index)] = cell;
    return index;
}

BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask)
{
    ImageListObject *l = FindImageList(list);
    const QImage *picture = platform::ImageOf(image);
    if (!l || !picture || index < 0 || static_cast<std::size_t>(index) >= l->images.size())
        return FALSE;
    const QImage *m = mask ? platform::ImageOf(mask) : nullptr;
    // Exactly one cell is replaced, so a wider bitmap is cropped here rather than split into a
    // strip.
    l->images[static_cast<std::size_t>(index)] = platform::Cell(
        *l, platform::Masked(*picture, m, false, 0).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST list, int index)
{
    ImageListObject *l = FindImageList(list);
    if (!l)
        return FALSE;
    // Index -1 empties the list but keeps its size, flags and background colour.
    if (index == -1) {
        l->images.clear();
        return TRUE;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= l->images.size())
        return FALSE;
    // Later images move down by one: after removing index 1, the former index 2 is index 1.
    l->images.erase(l->images.begin() + index);
    return TRUE;
}

HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT)
{
    const QImage image = platform::ImageListImage(list, index);
    // The icon belongs to the caller and is not shared, so DestroyIcon applies to it.
    return image.isNull() ? nullptr : platform::NewIcon(image, false);
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color)
{
    ImageListObject *l = FindImageList(list);
    if (!l)
        return CLR_NONE;
    const COLORREF previous = l->bkColor;
    l->bkColor = color;
    return previous;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list)
{
    ImageListObject *l = FindImageList(list);
    return l ? l->bkColor : CLR_NONE;
}

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF background,
                      COLORREF foreground, UINT style)
{
    ImageListObject *l = FindImageList(list);
    const QImage image = platform::ImageListImage(list, index);
    if (!l || image.isNull())
        return FALSE;
    QPainter *painter = platform::PainterOf(dc);
    if (!painter)
        return FALSE;
    // A dx or dy of zero or less selects the full cell. A smaller value crops rather than scales:
    // dx 8 on a 16 wide cell draws its left 8 columns.
    const int w = dx > 0 ? dx : l->cx;
    const int h = dy > 0 ? dy : l->cy;
    const QRect target(x, y, w, h);
    if (style & ILD_MASK) {
        // The mask alone: black where the image shows, white elsewhere.
        QImage mask(image.size(), QImage::Format_RGB32);
        for (int yy = 0; yy < image.height(); ++yy)
            for (int xx = 0; xx < image.width(); ++xx)
                mask.setPixel(xx, yy, qAlpha(image.pixel(xx, yy)) >= 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        painter->drawImage(target, mask, QRect(0, 0, w, h));
        return TRUE;
    }
    // Without a mask the whole cell is opaque; with one, ILD_TRANSPARENT or
    // a background of CLR_NONE shows what is behind.
    const COLORREF bk = background == CLR_DEFAULT ? l->bkColor : background;
    // CLR_NONE counts as transparent only for lists with ILC_MASK; a list without it gets a white
    // fill under the image instead.
    const bool transparent = (style & ILD_TRANSPARENT) || bk == CLR_NONE;
    if (!(l->flags & ILC_MASK) || !transparent)
        painter->fillRect(target, platform::ToColor(bk == CLR_NONE ? RGB(255, 255, 255) : bk));
    painter->drawImage(target.topLeft(), image, QRect(0, 0, w, h));
    if (style & (ILD_BLEND25 | ILD_BLEND50)) {
        const COLORREF fg = foreground == CLR_DEFAULT || foreground == CLR_NONE ? RGB(0, 0, 128) : foreground;
        painter->save();
        // ILD_BLEND50 wins when both blend bits are set. The surrounding save and restore keep
        // this opacity from affecting later drawing on the same DC.
        painter->setOpacity((style & ILD_BLEND50) ? 0.5 : 0.25);
        QImage tint = image;
        QPainter t(&tint);
        // SourceIn replaces the colour but scales it by the image's alpha, so transparent pixels
        // stay clear and only the visible shape is tinted.
        t.setCompositionMode(QPainter::CompositionMode_SourceIn);
        t.fillRect(tint.rect(), platform::ToColor(fg));
        // Painting on the copy must end before the copy is drawn as a source.
        t.end();
        painter->drawImage(target.topLeft(), tint, QRect(0, 0, w, h));
        painter->restore();
    }
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style)
{
    // Zero sizes select the whole cell, and CLR_DEFAULT selects the list's own background colour.
    return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

HIMAGELIST ImageList_LoadImage(HINSTANCE instance, LPCSTR name, int cx, int grow, COLORREF mask, UINT type, UINT)
{
    if (type != IMAGE_BITMAP)
        return nullptr;
    const platform::ResourceBytes res = instance ? platform::ModuleResourceBytes(instance, RT_BITMAP, name)
                                                 : platform::FindResourceBytes(RT_BITMAP, name);
    if (!res)
        return nullptr;
    QImage picture;
    picture.loadFromData(res.data, static_cast<int>(res.size));
    if (picture.isNull())
        return nullptr;
    // Without a width the cells are square: a 64x16 picture gives four 16x16 images.
    if (cx <= 0)
        cx = picture.height();
    HIMAGELIST list = ImageList_Create(cx, picture.height(), ILC_COLOR32 | (mask != CLR_NONE ? ILC_MASK : 0), 0, grow);
    platform::AddImage(*FindImageList(list), platform::Masked(picture, nullptr, mask != CLR_NONE, mask));
    return list;
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST list)
{
    ImageListObject *l = FindImageList(list);
    if (!l)
        return nullptr;
    HIMAGELIST copy = ImageList_Create(l->cx, l->cy, l->flags, 0, l->grow);
    ImageListObject *c = FindImageList(copy);
    // The images share pixel data until one side is written, so editing either list leaves the
    // other unchanged.
    c->images = l->images;
    // ImageList_Create takes no background colour, so it is copied separately.
    c->bkColor = l->bkColor;
    return copy;
}
