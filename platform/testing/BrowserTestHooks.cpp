// The browser control's page under the test hooks.
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <atomic>

#include "platform/BrowserTestHooks.h"
#include "testing/TestState.h"
#include "window/WindowRecord.h"

namespace platform::test {
namespace {

// Atomic, so one thread may set the bound in milliseconds while another reads it.
std::atomic<int> g_pageAnswerBound{5000};

// The widget the engine draws the page into and takes input through.
QWidget *PageWidget(HWND browser)
{
    WindowRecord *record = browser ? RecordOf(browser) : nullptr;
    QWidget *view = record ? record->widget.data() : nullptr;
    if (!view)
        return nullptr;
    // The focus proxy is preferred to the first direct child; a view with neither gives null, and
    // PressInPage then returns false.
    if (QWidget *proxy = view->focusProxy())
        return proxy;
    const auto children = view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    return children.isEmpty() ? nullptr : children.first();
}

// The QPointer turns null if a handler deletes the page during an earlier event, and the rest of
// the sequence is then dropped.
void Send(QPointer<QWidget> to, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at)
{
    if (!to)
        return;
    QMouseEvent event(type, QPointF(at), QPointF(to->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

}  // namespace

bool PressInPage(HWND browser, int x, int y, bool right, bool twice)
{
    QPointer<QWidget> page = PageWidget(browser);
    if (!page)
        return false;
    // x and y are relative to the page widget's parent: if the page sits at (0, 20) there, (50,
    // 30) becomes (50, 10).
    const QPoint at = page->mapFrom(page->parentWidget(), QPoint(x, y));
    const Qt::MouseButton button = right ? Qt::RightButton : Qt::LeftButton;
    Send(page, QEvent::MouseButtonPress, button, button, at);
    // On a release, Qt's held buttons no longer include the one let go, hence NoButton.
    Send(page, QEvent::MouseButtonRelease, button, Qt::NoButton, at);
    // Qt reports a double click as press, release, double click, release, so the second press is
    // replaced and not added.
    if (twice) {
        Send(page, QEvent::MouseButtonDblClick, button, button, at);
        Send(page, QEvent::MouseButtonRelease, button, Qt::NoButton, at);
    }
    return true;
}

bool PopupShowing() { return QApplication::activePopupWidget() != nullptr; }

void SetPageAnswerBound(int ms) { g_pageAnswerBound = ms; }
int PageAnswerBound() { return g_pageAnswerBound; }

}  // namespace platform::test
