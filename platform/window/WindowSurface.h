// Internal to the platform layer: how drawing reaches a window.
//
// Qt paints a widget only inside its paint event, while the system's code
// draws with a window DC at any time. Every window therefore owns a retained
// surface, an image the size of its client area; window DCs (paint, client,
// window) draw into it, and the widget's paint event dispatches WM_PAINT (whose
// handlers draw into the surface) and then shows the surface. Native controls
// (edits, buttons, lists) paint themselves and have no surface unless they are
// owner-drawn. A window showing engine frames holds its surface in the
// frames' 5-6-5 until anything else draws into it.
#pragma once

#include "win32/WinTypes.h"

class QImage;
class QWidget;
class QRegion;

namespace platform {

// The Qt widget behind a window handle, or null for a stale handle.
QWidget *WidgetOf(HWND hWnd);

// The retained client-area surface of a window for drawing into: 32-bit,
// created on first use and kept at the client size. A surface held in 5-6-5
// (below) is widened first, pixel for pixel as a 5-6-5 present into a 32-bit
// surface writes it. Null for a stale handle.
QImage *SurfaceOf(HWND hWnd);

// The surface as it is held, for showing it: 5-6-5 while only engine frames
// have been presented into it since a present replaced all of it, else the
// 32-bit one of SurfaceOf. Null for a stale handle.
const QImage *ShownSurfaceOf(HWND hWnd);

// The surface while it is held in 5-6-5 at the client size, else null. The
// presenter writes frames into it without a conversion.
QImage *Rgb565SurfaceOf(HWND hWnd);

// Holds `picture` (5-6-5, the client size) as the surface from now on: for a
// presenter that has just written every pixel of the 32-bit surface from it.
// False (and nothing changes) for another size or format, or while a painter
// is open on the surface.
bool HoldRgb565Surface(HWND hWnd, QImage picture);

// Marks part of the surface changed so that it is shown (thread: UI).
void SurfaceChanged(HWND hWnd, const RECT *rect);

// During WM_PAINT dispatch: the area being painted (the update region's
// bounding box). Outside a paint, the whole client area.
RECT PaintRectOf(HWND hWnd);

}  // namespace platform
