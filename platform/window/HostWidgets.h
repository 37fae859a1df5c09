// Internal to the platform layer: the widgets behind windows that have no
// control widget of their own. Both show the window's retained surface.
#pragma once

#include <QDialog>
#include <QWidget>

#include "win32/WinTypes.h"

namespace platform {

class HostWidget : public QWidget {
public:
    HostWidget(HWND hWnd, QWidget *parent, Qt::WindowFlags flags);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HWND m_hWnd;
};

// A dialog's widget. Qt's own Enter / Escape / close handling is off: the
// window layer turns those into the dialog's commands.
class DialogHost : public QDialog {
public:
    DialogHost(HWND hWnd, QWidget *parent, Qt::WindowFlags flags);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    HWND m_hWnd;
};

// Draws the window's surface over `rect` of `widget`.
void ShowSurface(HWND hWnd, QWidget *widget, const QRect &rect);

}  // namespace platform
