// Internal to the platform layer: the picture of an icon handle, for
// DrawIcon / DrawIconEx / DrawState.
//
// The icon layer implements this; it is declared weak so that the GDI layer
// links (and draws nothing for icons) in a build without it.
#pragma once

#include <QPixmap>

#include "win32/WinTypes.h"

namespace platform {

// The icon's picture with its transparency; a null pixmap for a stale handle.
[[gnu::weak]] QPixmap PixmapOfIcon(HICON icon);

}  // namespace platform
