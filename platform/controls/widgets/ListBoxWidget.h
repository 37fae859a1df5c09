// Internal to the platform layer: the list box's widget. It is the list's
// model (controls/ListBoxModel), its vertical scroll bar (WS_VSCROLL), and
// draws the items itself, or has the owner draw each visible one
// (WM_DRAWITEM into one memory DC).
#pragma once

#include <QWidget>

#include "controls/ListBoxModel.h"

class QScrollBar;

namespace platform::lb {

class ListBoxWidget : public QWidget, public ListBoxModel {
public:
    ListBoxWidget(QWidget *parent, DWORD style);

    HWND Hwnd() const override;
    int ClientWidth() const override;
    int ClientHeight() const override { return height(); }
    int FontItemHeight() const override;
    void ShowScroll(int maxTop) override;
    void Repaint() override { update(); }
    void TakeClickFocus() override;

protected:
    void resizeEvent(QResizeEvent *) override { UpdateScroll(); }
    void paintEvent(QPaintEvent *) override;

private:
    QScrollBar *m_bar = nullptr;
};

}  // namespace platform::lb
