#include "window/WindowSurface.h"

#include <QPainter>
#include <QWidget>

#include "window/WindowRecord.h"

namespace platform {

QWidget *WidgetOf(HWND hWnd)
{
    WindowRecord *record = RecordOf(hWnd);
    return record ? record->widget.data() : nullptr;
}

QImage *SurfaceOf(HWND hWnd)
{
    WindowRecord *record = RecordOf(hWnd);
    if (!record || !record->widget)
        return nullptr;
    const QSize size = record->widget->size().expandedTo(QSize(1, 1));
    QImage &surface = record->surface;
    if (surface.size() != size) {
        QImage grown(size, QImage::Format_RGB32);
        const COLORREF bg = record->background;
        grown.fill(QColor(GetRValue(bg), GetGValue(bg), GetBValue(bg)));
        if (!surface.isNull()) {
            QPainter painter(&grown);
            painter.drawImage(0, 0, surface);
        }
        surface = std::move(grown);
    }
    return &surface;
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
