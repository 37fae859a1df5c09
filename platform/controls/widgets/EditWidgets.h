// Internal to the platform layer: the edit control's widgets.
#pragma once

#include "win32/WinUser.h"

class QWidget;

namespace platform::ed {

// A new edit widget for the creation parameters: multi-line or single-line,
// read-only, password, alignment, frame and first text from the style.
QWidget *MakeEditWidget(QWidget *parentWidget, const CREATESTRUCT &cs);

}  // namespace platform::ed
