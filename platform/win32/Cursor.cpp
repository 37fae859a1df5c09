// The current cursor: SetCursor, GetCursor, ShowCursor.
#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QWidget>

#include <atomic>

#include "platform/Application.h"
#include "win32/Icon.h"
#include "win32/IconObject.h"

namespace {

std::atomic<HCURSOR> g_current{nullptr};
int g_showCount = 0;  // UI thread

}  // namespace

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = g_current.exchange(cursor);
    if (!platform::IsUiThread())
        return previous;
    // The shape shows over the widget under the mouse, which is where the
    // hall sets it (in its mouse-move and set-cursor handlers).
    if (QWidget *under = QApplication::widgetAt(QCursor::pos())) {
        if (cursor == nullptr)
            under->setCursor(Qt::BlankCursor);
        else
            under->setCursor(platform::CursorOf(cursor));
    }
    return previous;
}

HCURSOR GetCursor() { return g_current.load(); }

int ShowCursor(BOOL show)
{
    if (!platform::IsUiThread())
        return show ? 0 : -1;
    const int before = g_showCount;
    g_showCount += show ? 1 : -1;
    if (before >= 0 && g_showCount < 0)
        QApplication::setOverrideCursor(Qt::BlankCursor);
    else if (before < 0 && g_showCount >= 0)
        QApplication::restoreOverrideCursor();
    return g_showCount;
}
