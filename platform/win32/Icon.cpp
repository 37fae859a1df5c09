/*
 * Loads, builds, copies and destroys icons and cursors, which share one object type holding either
 * a picture or a Qt cursor shape. A handle is the object's address and is valid while the object
 * is in the registry's live set, so calls go through FindIcon before touching it. File and
 * resource bytes pass through DecodeIconBytes, are fitted to the requested size and become objects
 * in NewIcon. Shared ones are also cached by source and size, and DestroyIcon leaves those alone.
 */
#include "win32/Icon.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QStyle>

#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_set>

#include "gdi/GdiObjects.h"
#include "gdi/IconBridge.h"
#include "platform/PathMap.h"
#include "platform/Resources.h"
#include "win32/Error.h"
#include "win32/IconObject.h"
#include "win32/LiveObjects.h"
#include "win32/Module.h"
#include "win32/Resource.h"
#include "win32/WinUser.h"

namespace platform {
namespace {

struct Registry {
    // Guards both `live` and `shared`.
    std::mutex mutex;
    std::unordered_set<IconObject *> live;
    // Shared icons by (module, type, resource number or name, cx, cy).
    std::map<std::tuple<HINSTANCE, UINT, std::string, int, int>, HICON> shared;
};

Registry &TheRegistry()
{
    static Registry *r = new Registry;  // never destroyed: icons may be released during exit
    return *r;
}

// Makes `icon` live: its handle from now until it is destroyed.
HICON Track(IconObject *icon)
{
    Registry &r = TheRegistry();
    return AddLive<HICON>(icon, r.mutex, r.live);
}

// Little-endian reads made byte by byte, so the position needs no alignment: bytes 20 01 (hex)
// give 0x0120.
WORD Word(const unsigned char *p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD Dword(const unsigned char *p)
{
    // Each byte is widened before its shift; a top byte of 0x80 or more shifted by 24 would not
    // fit in an int.
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

// A null `format` lets Qt detect the format from the content; bytes it cannot read give a null
// image.
QImage FromBytes(const QByteArray &bytes, const char *format = nullptr)
{
    QImage image;
    image.loadFromData(bytes, format);
    return image;
}

// Builds the name part of the cache key. Number 101 becomes "#101", and "app" and "App" both
// become "APP", so names that differ only in ASCII case share one entry.
std::string KeyText(LPCSTR name)
{
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(LOWORD(reinterpret_cast<ULONG_PTR>(name)));
    std::string s = name ? name : "";
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Maps a system cursor number to a Qt shape. Some numbers share a shape because Qt has no separate
// one; -1 marks an unknown number and cannot clash, as Qt's shapes start at 0.
int StandardCursorShape(UINT id)
{
    switch (id) {
    case 32512: return Qt::ArrowCursor;
    case 32513: return Qt::IBeamCursor;
    case 32514: return Qt::WaitCursor;
    case 32515: return Qt::CrossCursor;
    case 32516: return Qt::UpArrowCursor;
    case 32640: return Qt::SizeAllCursor;
    case 32641: return Qt::ArrowCursor;
    case 32642: return Qt::SizeFDiagCursor;
    case 32643: return Qt::SizeBDiagCursor;
    case 32644: return Qt::SizeHorCursor;
    case 32645: return Qt::SizeVerCursor;
    case 32646: return Qt::SizeAllCursor;
    case 32648: return Qt::ForbiddenCursor;
    case 32649: return Qt::PointingHandCursor;
    case 32650: return Qt::BusyCursor;
    case 32651: return Qt::WhatsThisCursor;
    default: return -1;
    }
}

QImage StandardIconImage(UINT id, int size)
{
    QImage image;
    // Styles and the window icon need a QApplication. With a plain core application, or none, the
    // result is the transparent square made below.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QStyle::StandardPixmap which = QStyle::SP_DesktopIcon;
        switch (id) {
        case 32513: which = QStyle::SP_MessageBoxCritical; break;
        case 32514: which = QStyle::SP_MessageBoxQuestion; break;
        case 32515: which = QStyle::SP_MessageBoxWarning; break;
        case 32516: which = QStyle::SP_MessageBoxInformation; break;
        default: break;
        }
        // The application's own window icon stands in for the first number when one is set;
        // numbers without a case above get the desktop icon.
        QIcon icon = id == 32512 && !QApplication::windowIcon().isNull() ? QApplication::windowIcon()
                                                                         : QApplication::style()->standardIcon(which);
        image = icon.pixmap(size, size).toImage();
    }
    if (image.isNull()) {
        image = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    return image;
}

bool IsStandardIcon(UINT id) { return id >= 32512 && id <= 32518; }

// Returns the cached handle for this source and size, or makes and caches one. A failed `make`
// caches nothing, so the next call tries again. `make` runs before this returns, so callers may
// capture their locals by reference.
HICON Shared(HINSTANCE module, UINT type, LPCSTR name, int cx, int cy, const std::function<HICON()> &make)
{
    const auto key = std::make_tuple(module, type, KeyText(name), cx, cy);
    {
        Registry &r = TheRegistry();
        std::lock_guard lock(r.mutex);
        auto it = r.shared.find(key);
        if (it != r.shared.end())
            return it->second;
    }
    // Runs without the lock: making an icon ends in Track, which uses the same non-recursive
    // mutex.
    HICON made = make();
    if (!made)
        return nullptr;
    Registry &r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto [it, inserted] = r.shared.emplace(key, made);
    if (!inserted) {  // another thread made it meanwhile
        auto *mine = reinterpret_cast<IconObject *>(made);
        // Erased directly from the set because the mutex is already held here. The handle was not
        // given to anyone yet, so the loser of the race can be deleted.
        r.live.erase(mine);
        delete mine;
    }
    return it->second;
}

HICON NewShape(int shape)
{
    auto *icon = new IconObject;
    icon->cursor = true;
    // Shared by default for LoadCursor's cache; CopyIcon clears the flag on its copy.
    icon->shared = true;
    icon->shape = shape;
    return Track(icon);
}

// Stretches to exactly cx by cy without keeping proportions. A zero or negative size on either
// axis means the picture's own size is kept.
QImage Fit(QImage image, int cx, int cy)
{
    if (image.isNull() || cx <= 0 || cy <= 0 || (image.width() == cx && image.height() == cy))
        return image;
    return image.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// An icon or cursor from the bytes of a file (resource or disk).
HICON IconFromBytes(const unsigned char *data, std::size_t size, bool cursor, int cx, int cy, bool shared)
{
    QImage image;
    QPoint hotspot;
    if (!DecodeIconBytes(data, size, cx, cy, image, &hotspot))
        return nullptr;
    if (cx > 0 && cy > 0 && (image.width() != cx || image.height() != cy)) {
        // Must come before the resize, since it divides by the old size: a hotspot at x 8 in a
        // picture 32 wide, loaded at 64, moves to 8 * 64 / 32 = 16.
        hotspot = QPoint(hotspot.x() * cx / std::max(1, image.width()), hotspot.y() * cy / std::max(1, image.height()));
        image = Fit(image, cx, cy);
    }
    return NewIcon(image, cursor, hotspot, shared);
}

// A missing file, an unreadable one and an empty one all give an empty array, which callers treat
// as not found.
QByteArray ReadHallFile(LPCSTR fileName)
{
    QFile file(QString::fromStdString(MapPath(fileName)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

}  // namespace

// Null for a handle that is not live. The pointer is borrowed: it holds no reference, so it is
// good only until the icon is destroyed.
IconObject *FindIcon(HICON icon)
{
    Registry &r = TheRegistry();
    return FindLive(reinterpret_cast<IconObject *>(icon), r.mutex, r.live);
}

HICON NewIcon(const QImage &image, bool cursor, QPoint hotspot, bool shared)
{
    auto *icon = new IconObject;
    // One pixel format for all stored pictures, whatever the source had.
    icon->image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    icon->cursor = cursor;
    icon->hotspot = hotspot;
    icon->shared = shared;
    return Track(icon);
}

// Decodes one picture from an icon or cursor file, or from another image format Qt can read. A
// negative `index` picks by size, otherwise that entry is the only candidate. `count` receives the
// number of directory entries before one is chosen, so it can be set even when the result is
// false.
bool DecodeIconBytes(const unsigned char *data, std::size_t size, int cx, int cy, QImage &image, QPoint *hotspot,
                     int index, int *count)
{
    if (count)
        *count = 0;
    if (!data || size == 0)
        return false;
    const WORD kind = size >= 6 ? Word(data + 2) : 0;
    // An icon file starts with a zero word, then 1 for icons or 2 for cursors, then the entry
    // count. Anything else is tried as an ordinary image.
    const bool iconFile = size >= 6 && Word(data) == 0 && (kind == 1 || kind == 2);
    if (!iconFile) {
        image = FromBytes(QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size)));
        if (count)
            *count = image.isNull() ? 0 : 1;
        if (hotspot)
            *hotspot = {};
        // An ordinary image counts as a single entry, so an index above 0 fails.
        return !image.isNull() && index <= 0;
    }
    const int entries = Word(data + 4);
    // The whole directory must be present before entries are read: 6 bytes of header and 16 for
    // each entry, so two entries need 38 bytes.
    if (size < 6u + 16u * static_cast<std::size_t>(entries))
        return false;
    if (count)
        *count = entries;
    // The entry to decode: the one asked for, or the closest in size.
    int best = -1;
    long bestScore = 0;
    for (int i = 0; i < entries; ++i) {
        const unsigned char *e = data + 6 + 16 * i;
        const DWORD bytes = Dword(e + 8);
        const DWORD offset = Dword(e + 12);
        // The offset is tested first so that `size - offset` cannot wrap below zero.
        if (offset > size || bytes > size - offset || bytes < 8)
            continue;  // an entry outside the file is skipped
        // With an explicit index nothing is scored. If that entry was skipped above or does not
        // exist, `best` stays -1 and the call fails.
        if (index >= 0) {
            if (i == index)
                best = i;
            continue;
        }
        // A size byte of 0 means 256, which does not fit in one byte.
        const int w = e[0] ? e[0] : 256;
        const int h = e[1] ? e[1] : 256;
        // With a wanted size the score is minus the distance, so an exact match gets 0: for 32 by
        // 32, a 48 by 48 entry scores -(16 + 16) = -32. Without one the score is the area, so the
        // largest wins. Ties keep the earlier entry.
        const long score = cx > 0 && cy > 0 ? -(std::labs(w - cx) + std::labs(h - cy)) : static_cast<long>(w) * h;
        if (best < 0 || score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    if (best < 0)
        return false;
    const unsigned char *e = data + 6 + 16 * best;
    const DWORD bytes = Dword(e + 8);
    const DWORD offset = Dword(e + 12);
    const QByteArray payload(reinterpret_cast<const char *>(data + offset), static_cast<int>(bytes));
    // A PNG payload is a complete image by itself; the other kind lacks a file header and needs
    // the wrapper built below.
    if (payload.startsWith("\x89PNG")) {
        image = FromBytes(payload, "PNG");
    } else {
        // A single-entry icon file of that picture, for Qt's icon reader
        // (it applies the AND mask).
        QByteArray one(22, '\0');
        one[2] = 1;
        one[4] = 1;
        std::memcpy(one.data() + 6, e, 12);
        one[6 + 4] = 1;  // planes
        one[6 + 5] = 0;
        // The picture starts right after the 6-byte header and the single 16-byte entry, so the
        // old file offset is replaced by 22.
        const DWORD at = 22;
        std::memcpy(one.data() + 18, &at, 4);
        one.append(payload);
        image = FromBytes(one, "ICO");
    }
    if (hotspot)
        *hotspot = kind == 2 ? QPoint(Word(e + 4), Word(e + 6)) : QPoint();
    return !image.isNull();
}

// A handle that is not live gives the arrow, so the caller always has a usable cursor. A Qt shape
// takes precedence over a picture.
QCursor CursorOf(HCURSOR cursor)
{
    IconObject *o = FindIcon(cursor);
    if (!o)
        return QCursor(Qt::ArrowCursor);
    if (o->shape >= 0)
        return QCursor(static_cast<Qt::CursorShape>(o->shape));
    return QCursor(QPixmap::fromImage(o->image), o->hotspot.x(), o->hotspot.y());
}

QPixmap PixmapOfIcon(HICON icon)
{
    const QImage image = ImageOfIcon(icon);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QImage ImageOfIcon(HICON icon)
{
    IconObject *o = FindIcon(icon);
    if (!o)
        return {};
    if (o->shape >= 0 && o->image.isNull()) {
        // A standard cursor drawn as an icon: its Qt picture when the
        // platform has one.
        const QPixmap p = QCursor(static_cast<Qt::CursorShape>(o->shape)).pixmap();
        return p.toImage();
    }
    return o->image;
}

}  // namespace platform

using platform::FindIcon;
using platform::IconObject;

HICON LoadIcon(HINSTANCE instance, LPCSTR iconName)
{
    if (!instance) {
        // A text name turns into 0, which is not a standard number, so without a module it fails
        // as not found.
        const UINT id = IS_INTRESOURCE(iconName) ? LOWORD(reinterpret_cast<ULONG_PTR>(iconName)) : 0;
        if (!platform::IsStandardIcon(id)) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
        return platform::Shared(nullptr, IMAGE_ICON, iconName, 32, 32, [&] {
            return platform::NewIcon(platform::StandardIconImage(id, 32), false, {}, true);
        });
    }
    // Only a non-null module gets here, and LoadImage calls back only for a null one, so the two
    // cannot recurse endlessly.
    return static_cast<HICON>(LoadImage(instance, iconName, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR cursorName)
{
    if (!instance) {
        const UINT id = IS_INTRESOURCE(cursorName) ? LOWORD(reinterpret_cast<ULONG_PTR>(cursorName)) : 0;
        const int shape = platform::StandardCursorShape(id);
        if (shape < 0) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
        return platform::Shared(nullptr, IMAGE_CURSOR, cursorName, 0, 0, [&] { return platform::NewShape(shape); });
    }
    return static_cast<HCURSOR>(LoadImage(instance, cursorName, IMAGE_CURSOR, 0, 0, LR_SHARED));
}

HCURSOR LoadCursorFromFile(LPCSTR fileName)
{
    return static_cast<HCURSOR>(LoadImage(nullptr, fileName, IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE));
}

// Picks the source in order: a file with LR_LOADFROMFILE, the standard set when there is no
// module, else the module's resources. Standard icons and cursors ignore the size and flags given
// here.
HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags)
{
    if (type != IMAGE_BITMAP && type != IMAGE_ICON && type != IMAGE_CURSOR) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Fills in only the missing axis: 0 by 48 becomes 32 by 48. Bitmaps keep their own size.
    if ((flags & LR_DEFAULTSIZE) && type != IMAGE_BITMAP) {
        if (cx == 0)
            cx = 32;
        if (cy == 0)
            cy = 32;
    }
    if (flags & LR_LOADFROMFILE) {
        // A resource number is not a pointer to text, so it must be refused before it is read as a
        // path.
        if (!name || IS_INTRESOURCE(name)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        const QByteArray bytes = platform::ReadHallFile(name);
        if (bytes.isEmpty()) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
        if (type == IMAGE_BITMAP) {
            const QImage image = platform::Fit(platform::FromBytes(bytes), cx, cy);
            return image.isNull() ? nullptr : platform::CreateBitmapFromImage(image);
        }
        // Icons from a file are never shared, even with LR_SHARED, so DestroyIcon really frees
        // them.
        return platform::IconFromBytes(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                       static_cast<std::size_t>(bytes.size()), type == IMAGE_CURSOR, cx, cy, false);
    }
    if (!instance) {
        if (type == IMAGE_ICON)
            return LoadIcon(nullptr, name);
        if (type == IMAGE_CURSOR)
            return LoadCursor(nullptr, name);
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    LPCSTR rt = type == IMAGE_BITMAP ? RT_BITMAP : type == IMAGE_ICON ? RT_ICON : RT_CURSOR;
    platform::ResourceBytes res = platform::ModuleResourceBytes(instance, rt, name);
    if (!res && type == IMAGE_CURSOR)
        res = platform::ModuleResourceBytes(instance, RT_ICON, name);  // an icon file used as a cursor
    if (!res) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // Bitmaps return before the cache is consulted, so LR_SHARED has no effect on them and each
    // call makes a new one.
    if (type == IMAGE_BITMAP) {
        const QImage image = platform::Fit(
            platform::FromBytes(QByteArray(reinterpret_cast<const char *>(res.data), static_cast<int>(res.size))), cx,
            cy);
        return image.isNull() ? nullptr : platform::CreateBitmapFromImage(image);
    }
    auto make = [&] {
        // The object's shared flag must agree with the caching below: DestroyIcon would otherwise
        // delete an icon whose handle the cache still gives out.
        return platform::IconFromBytes(res.data, res.size, type == IMAGE_CURSOR, cx, cy, (flags & LR_SHARED) != 0);
    };
    if (flags & LR_SHARED)
        return platform::Shared(instance, type, name, cx, cy, make);
    return make();
}

HICON ExtractIcon(HINSTANCE, LPCSTR fileName, UINT index)
{
    if (!fileName)
        return nullptr;
    const QByteArray bytes = platform::ReadHallFile(fileName);
    if (bytes.isEmpty())
        return nullptr;
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const std::size_t size = static_cast<std::size_t>(bytes.size());
    QImage image;
    int count = 0;
    // An index of -1 asks for the number of pictures. The answer travels in the handle value, so a
    // file with three entries returns 3, which is not an icon to use or destroy.
    const bool all = index == static_cast<UINT>(-1);
    const bool ok = platform::DecodeIconBytes(data, size, 0, 0, image, nullptr, all ? 0 : static_cast<int>(index),
                                              &count);
    if (all)
        return reinterpret_cast<HICON>(static_cast<intptr_t>(count));
    return ok ? platform::NewIcon(image, false) : nullptr;
}

// The copy is independent and not shared, even when the source is, so DestroyIcon can free it.
HICON CopyIcon(HICON icon)
{
    IconObject *o = FindIcon(icon);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (o->shape >= 0 && o->image.isNull()) {
        HICON copy = platform::NewShape(o->shape);
        FindIcon(copy)->shared = false;
        return copy;
    }
    return platform::NewIcon(o->image, o->cursor, o->hotspot, false);
}

BOOL DestroyIcon(HICON icon)
{
    IconObject *o = FindIcon(icon);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The cache keeps handing out this handle, so destroying a shared icon succeeds without doing
    // anything.
    if (o->shared)
        return TRUE;
    platform::Registry &r = platform::TheRegistry();
    // Removed from the live set before the delete, so FindIcon cannot return a freed object.
    platform::DropLive(o, r.mutex, r.live);
    delete o;
    return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

BOOL GetIconInfo(HICON icon, PICONINFO info)
{
    IconObject *o = FindIcon(icon);
    if (!o || !info) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const QImage image = platform::ImageOfIcon(icon).convertToFormat(QImage::Format_ARGB32);
    QImage mask(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            mask.setPixel(x, y, qAlpha(image.pixel(x, y)) >= 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    info->fIcon = o->cursor ? FALSE : TRUE;
    info->xHotspot = static_cast<DWORD>(o->hotspot.x());
    info->yHotspot = static_cast<DWORD>(o->hotspot.y());
    info->hbmColor = platform::CreateBitmapFromImage(image);
    info->hbmMask = platform::CreateBitmapFromImage(mask);
    return TRUE;
}

// Joins the colour and mask bitmaps into one picture, reading the mask the way GetIconInfo writes
// it. The colour bitmap is required; without a mask its pixels are used as they are.
HICON CreateIconIndirect(PICONINFO info)
{
    if (!info)
        return nullptr;
    const QImage *color = platform::ImageOf(info->hbmColor);
    if (!color)
        return nullptr;
    QImage image = color->convertToFormat(QImage::Format_ARGB32);
    if (const QImage *mask = platform::ImageOf(info->hbmMask)) {
        // Asked of the original bitmap, because the converted copy always has an alpha channel.
        const bool hasAlpha = color->hasAlphaChannel();
        for (int y = 0; y < image.height() && y < mask->height(); ++y)
            for (int x = 0; x < image.width() && x < mask->width(); ++x) {
                const bool transparent = qGray(mask->pixel(x, y)) >= 128;
                QRgb p = image.pixel(x, y);
                // White in the mask clears the pixel completely. Under black, a bitmap with alpha
                // keeps its own value, and one without is forced opaque. Pixels beyond a smaller
                // mask are left unchanged.
                image.setPixel(x, y, transparent ? qRgba(0, 0, 0, 0) : (hasAlpha ? p : (p | 0xFF000000u)));
            }
    }
    return platform::NewIcon(image, !info->fIcon,
                             QPoint(static_cast<int>(info->xHotspot), static_cast<int>(info->yHotspot)));
}

// ---- Bitmap resources for the GDI layer --------------------------------------

namespace platform {

// Gives the bitmap at its own size, or null when the resource is missing or cannot be decoded.
HBITMAP LoadResourceBitmap(HINSTANCE module, UINT id)
{
    const ResourceBytes res = FindResourceBytes(RT_BITMAP, MAKEINTRESOURCE(id), module);
    if (!res)
        return nullptr;
    const QImage image = FromBytes(QByteArray(reinterpret_cast<const char *>(res.data), static_cast<int>(res.size)));
    return image.isNull() ? nullptr : CreateBitmapFromImage(image);
}

}  // namespace platform
