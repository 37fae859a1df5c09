/*
 * Paints windows from their retained surface: a paint event hands its dirty rectangle to one
 * shared function, which copies that part of the surface onto the widget. The dialog variant also
 * keeps Qt from ending the dialog through its keys or a close event.
 */
#include "window/HostWidgets.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

#include "window/WindowRecord.h"
#include "window/WindowSurface.h"

namespace platform {

// The rectangle is both source and target, so surface and widget coordinates match; without a
// surface nothing is drawn.
void ShowSurface(HWND hWnd, QWidget *widget, const QRect &rect)
{
    const QImage *surface = ShownSurfaceOf(hWnd);
    if (!surface)
        return;
    QPainter painter(widget);
    painter.drawImage(rect, *surface, rect);
}

HostWidget::HostWidget(HWND hWnd, QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags), m_hWnd(hWnd)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

void HostWidget::paintEvent(QPaintEvent *event) { ShowSurface(m_hWnd, this, event->rect()); }

DialogHost::DialogHost(HWND hWnd, QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags), m_hWnd(hWnd)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setSizeGripEnabled(false);
}

void DialogHost::paintEvent(QPaintEvent *event) { ShowSurface(m_hWnd, this, event->rect()); }

// Other keys go to QWidget's handler, bypassing QDialog's.
void DialogHost::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter: event->accept(); return;
    default: QWidget::keyPressEvent(event);
    }
}

void DialogHost::closeEvent(QCloseEvent *event) { event->ignore(); }

}  // namespace platform
