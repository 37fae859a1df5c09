// Internal to the platform layer: how drawing reaches a window.
//
// Qt paints a widget only inside its paint event, while the system's code
// draws with a window DC at any time. Every window therefore owns a retained
// surface, an image the size of its client area; window DCs (paint, client,
// window) draw into it, and the widget's paint event dispatches WM_PAINT (whose
// handlers draw into the surface) and then shows the surface. Native controls
// (edits, buttons, lists) paint themselves and have no surface unless they are
// owner-drawn.
#pragma once

#include "win32/WinTypes.h"

class QImage;
class QWidget;
class QRegion;

namespace platform {

// The Qt widget behind a window handle, or null for a stale handle.
QWidget *WidgetOf(HWND hWnd);

// The retained client-area surface of a window, created on first use and kept
// at the client size. Null for a stale handle.
QImage *SurfaceOf(HWND hWnd);

// Marks part of the surface changed so that it is shown (thread: UI).
void SurfaceChanged(HWND hWnd, const RECT *rect);

// During WM_PAINT dispatch: the area being painted (the update region's
// bounding box). Outside a paint, the whole client area.
RECT PaintRectOf(HWND hWnd);

}  // namespace platform
