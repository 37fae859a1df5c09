// Scroll bars on a window's widget for a control that draws itself: Qt
// scroll bars whose actions become WM_VSCROLL / WM_HSCROLL to the window.
#include "controls/ScrollBarPair.h"

#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

#include "controls/widgets/CtlCommon.h"
#include "window/WindowSurface.h"
#include "win32/WinUser.h"

namespace platform {

namespace {

// Puts a vertical and a horizontal Qt scroll bar on a window's widget and sends the window a
// scroll message when the user acts on one. MakeScrollBars builds the pair, or returns null if the
// window has no widget; both bars start hidden until Place shows them. The widget is their Qt
// parent and may delete them first, so they are held through QPointer and the methods accept a bar
// that is gone.
class WindowScrollBars : public ScrollBarPair {
public:
    WindowScrollBars(HWND window, QWidget *widget)
    {
        m_vbar = new QScrollBar(Qt::Vertical, widget);
        m_hbar = new QScrollBar(Qt::Horizontal, widget);
        for (QScrollBar *bar : {m_vbar.data(), m_hbar.data()}) {
            bar->hide();
            bar->setFocusPolicy(Qt::NoFocus);
            const bool vertical = bar == m_vbar.data();
            QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [window, bar, vertical](int action) {
                const int code = ctl::ScrollCodeOfAction(action);
                if (code < 0)
                    return;
                // While actionTriggered runs, sliderPosition already holds the new position but
                // value() is still the old one. The position travels in a 16-bit half of wParam,
                // so it is clamped: 70000 goes out as 65535 instead of wrapping to 4464.
                const int pos = std::clamp(bar->sliderPosition(), 0, 0xFFFF);
                ::SendMessage(window, vertical ? WM_VSCROLL : WM_HSCROLL,
                              MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
            });
        }
    }

    bool Shown(bool vertical) const override
    {
        const QScrollBar *bar = Bar(vertical);
        // Unlike isVisible, isHidden does not depend on the parent, so a bar that was switched on
        // counts as shown even before its window is on screen.
        return bar && !bar->isHidden();
    }
    int Thickness(bool vertical) const override
    {
        const QScrollBar *bar = Bar(vertical);
        return bar ? (vertical ? bar->width() : bar->height()) : 0;
    }
    int WantedThickness(bool vertical) const override
    {
        const QScrollBar *bar = Bar(vertical);
        return bar ? (vertical ? bar->sizeHint().width() : bar->sizeHint().height()) : 0;
    }
    void Place(bool vertical, bool visible, int x, int y, int width, int height) override
    {
        if (QScrollBar *bar = Bar(vertical)) {
            bar->setVisible(visible);
            bar->setGeometry(x, y, width, height);
        }
    }
    void SetRange(bool vertical, int max, int page, int step, int value) override
    {
        SetRange(vertical, 0, max, page, step, value);
    }
    void SetRange(bool vertical, int min, int max, int page, int step, int value) override
    {
        if (QScrollBar *bar = Bar(vertical)) {
            // Keeps the bar's valueChanged and rangeChanged signals silent while the program
            // itself sets the numbers.
            const QSignalBlocker block(bar);
            bar->setRange(min, std::max(min, max));
            bar->setPageStep(page);
            bar->setSingleStep(step);
            bar->setValue(value);
        }
    }
    void Destroy() override
    {
        // Deleting a bar clears its QPointer, so later calls find null and a second Destroy does
        // nothing.
        delete m_vbar.data();
        delete m_hbar.data();
    }

private:
    QScrollBar *Bar(bool vertical) const { return vertical ? m_vbar.data() : m_hbar.data(); }

    QPointer<QScrollBar> m_vbar;
    QPointer<QScrollBar> m_hbar;
};

}  // namespace

std::unique_ptr<ScrollBarPair> MakeScrollBars(HWND window)
{
    QWidget *widget = WidgetOf(window);
    if (!widget)
        return nullptr;
    return std::make_unique<WindowScrollBars>(window, widget);
}

}  // namespace platform
