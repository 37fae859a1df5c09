/*
 * Keeps the image behind each window and settles its format and size at the moment it is asked
 * for. Drawing goes through SurfaceOf, which widens a 5-6-5 image and refits it to the client
 * area; showing prefers the held 5-6-5 image and falls back to SurfaceOf. The format of the
 * record's surface is itself the state that tells the two modes apart.
 */
#include "window/WindowSurface.h"

#include <QPainter>
#include <QWidget>

#include "platform/Present.h"
#include "window/WindowRecord.h"

#include <cstdint>
#include <utility>

namespace platform {

QWidget *WidgetOf(HWND hWnd)
{
    WindowRecord *record = RecordOf(hWnd);
    return record ? record->widget.data() : nullptr;
}

namespace {

// A widget may have no width or height; at least 1x1 keeps the surface from being a null image.
QSize ClientSize(const WindowRecord &record) { return record.widget->size().expandedTo(QSize(1, 1)); }

void Widen(QImage &surface)
{
    QImage wide(surface.size(), QImage::Format_RGB32);
    // Strides go in as pixels, not bytes: a 5-pixel 5-6-5 row is padded to 12 bytes and counts as
    // 6.
    ConvertRgb565(reinterpret_cast<const std::uint16_t *>(surface.constBits()),
                  static_cast<int>(surface.bytesPerLine() / 2), reinterpret_cast<std::uint32_t *>(wide.bits()),
                  static_cast<int>(wide.bytesPerLine() / 4), surface.width(), surface.height());
    surface = std::move(wide);
}

}  // namespace

QImage *SurfaceOf(HWND hWnd)
{
    WindowRecord *record = RecordOf(hWnd);
    if (!record || !record->widget)
        return nullptr;
    const QSize size = ClientSize(*record);
    QImage &surface = record->surface;
    if (surface.format() == QImage::Format_RGB16)
        Widen(surface);
    if (surface.size() != size) {
        QImage grown(size, QImage::Format_RGB32);
        const COLORREF bg = record->background;
        // Area gained by a resize shows the window's background; the old picture stays at the top
        // left and is cut off when the window shrinks.
        grown.fill(QColor(GetRValue(bg), GetGValue(bg), GetBValue(bg)));
        if (!surface.isNull()) {
            QPainter painter(&grown);
            painter.drawImage(0, 0, surface);
        }
        surface = std::move(grown);
    }
    return &surface;
}

const QImage *ShownSurfaceOf(HWND hWnd)
{
    if (const QImage *held = Rgb565SurfaceOf(hWnd))
        return held;
    return SurfaceOf(hWnd);
}

QImage *Rgb565SurfaceOf(HWND hWnd)
{
    WindowRecord *record = RecordOf(hWnd);
    if (!record || !record->widget)
        return nullptr;
    QImage &surface = record->surface;
    // After a resize the held picture no longer fits and null is returned, which sends
    // ShownSurfaceOf to the 32-bit path.
    return surface.format() == QImage::Format_RGB16 && surface.size() == ClientSize(*record) ? &surface : nullptr;
}

bool HoldRgb565Surface(HWND hWnd, QImage picture)
{
    WindowRecord *record = RecordOf(hWnd);
    // Replacing the image under an open painter would take away the device it draws on.
    if (!record || !record->widget || picture.format() != QImage::Format_RGB16 ||
        picture.size() != ClientSize(*record) || record->surface.paintingActive())
        return false;
    record->surface = std::move(picture);
    return true;
}

void SurfaceChanged(HWND hWnd, const RECT *rect)
{
    WindowRecord *record = RecordOf(hWnd);
    if (!record || !record->widget || record->inPaint)
        return;
    if (rect)
        record->widget->update(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
    else
        record->widget->update();
}

RECT PaintRectOf(HWND hWnd)
{
    WindowRecord *record = RecordOf(hWnd);
    if (!record || !record->widget)
        return RECT{0, 0, 0, 0};
    if (record->inPaint)
        return record->paintRect;
    return RECT{0, 0, record->widget->width(), record->widget->height()};
}

}  // namespace platform
