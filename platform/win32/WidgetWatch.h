// Internal to the platform layer: tables that keep entries per window drop
// them when the window's widget goes.
#pragma once

#include <QObject>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "platform/Application.h"
#include "window/WindowRecord.h"

namespace platform {

// Has `gone` called when the widget of `hwnd` is destroyed, once per window:
// `watched` lists the windows already watched (the caller guards it). Only
// the UI thread connects; elsewhere, and for a window without a widget, it
// does nothing.
inline void WatchWidget(std::vector<HWND> &watched, HWND hwnd, void (*gone)())
{
    if (!hwnd || !IsUiThread() || std::find(watched.begin(), watched.end(), hwnd) != watched.end())
        return;
    WindowRecord *record = RecordOf(hwnd);
    if (!record || !record->widget)
        return;
    watched.push_back(hwnd);
    QObject::connect(record->widget.data(), &QObject::destroyed, [gone] { gone(); });
}

}  // namespace platform
