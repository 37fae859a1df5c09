// The class cursor of a window (GetClassLongPtr, SetClassLongPtr).
#include "win32/WindowClass.h"

#include <QVariant>
#include <QWidget>

#include "platform/Application.h"
#include "win32/IconObject.h"
#include "window/WindowSurface.h"

namespace {

// The class cursor lives with the widget, so it goes with the window.
constexpr char kClassCursor[] = "hallClassCursor";

// A widget without the property yields an invalid variant, which converts to 0, so a class cursor
// that was never set reads as null.
HCURSOR ClassCursorOf(const QWidget *widget)
{
    return reinterpret_cast<HCURSOR>(static_cast<ULONG_PTR>(widget->property(kClassCursor).toULongLong()));
}

// With a null cursor the widget gives up its own shape and Qt falls back to the parent's.
void ShowShape(QWidget *widget, HCURSOR cursor)
{
    if (cursor)
        widget->setCursor(platform::CursorOf(cursor));
    else
        widget->unsetCursor();
}

}  // namespace

ULONG_PTR GetClassLongPtr(HWND hWnd, int index)
{
    if (index != GCLP_HCURSOR)
        return 0;
    const QWidget *widget = platform::WidgetOf(hWnd);
    return widget ? reinterpret_cast<ULONG_PTR>(ClassCursorOf(widget)) : 0;
}

ULONG_PTR SetClassLongPtr(HWND hWnd, int index, LONG_PTR value)
{
    if (index != GCLP_HCURSOR)
        return 0;
    // Widgets may only be touched on the UI thread; from any other thread the call changes nothing
    // and returns 0.
    QWidget *widget = platform::IsUiThread() ? platform::WidgetOf(hWnd) : nullptr;
    if (!widget)
        return 0;
    // Read before the property is overwritten, because the caller gets the old cursor back.
    const HCURSOR previous = ClassCursorOf(widget);
    const HCURSOR cursor = reinterpret_cast<HCURSOR>(value);
    widget->setProperty(kClassCursor, QVariant::fromValue(static_cast<qulonglong>(value)));
    ShowShape(widget, cursor);
    return reinterpret_cast<ULONG_PTR>(previous);
}
