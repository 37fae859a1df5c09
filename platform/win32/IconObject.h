// Internal to the platform layer: what an HICON / HCURSOR points to, and the
// Qt forms of an icon for the window and image-list layers.
#pragma once

#include <QCursor>
#include <QImage>
#include <QPixmap>

#include "win32/WinTypes.h"

namespace platform {

struct IconObject {
    QImage image;    // ARGB32 premultiplied; null for a shape cursor
    QPoint hotspot;  // cursors
    bool cursor = false;
    bool shared = false;  // never destroyed by DestroyIcon
    int shape = -1;       // a Qt::CursorShape for the standard cursors
};

// The live icon of a handle, or null.
IconObject *FindIcon(HICON icon);

// A new icon owned by the caller (or shared).
HICON NewIcon(const QImage &image, bool cursor, QPoint hotspot = {}, bool shared = false);

// The Qt cursor of a cursor (or icon) handle; the arrow for a stale handle.
QCursor CursorOf(HCURSOR cursor);
// The picture of an icon handle (gdi/IconBridge.h declares it for drawing).
QPixmap PixmapOfIcon(HICON icon);
// The picture as an image; a null image for a stale handle.
QImage ImageOfIcon(HICON icon);

// Decodes icon or cursor file bytes: the entry closest to (cx, cy) (0, 0:
// the largest), with a .cur file's hot spot. False when nothing decodes.
bool DecodeIconBytes(const unsigned char *data, std::size_t size, int cx, int cy, QImage &image,
                     QPoint *hotspot = nullptr, int index = -1, int *count = nullptr);

}  // namespace platform
