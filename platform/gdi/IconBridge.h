// Internal to the platform layer: the picture of an icon handle, for
// DrawIcon / DrawIconEx / DrawState.
//
// The icon code of the Win32 layer (win32/Icon.cpp) implements this; it is
// declared here so that drawing needs none of the icon layer's headers.
#pragma once

#include <QPixmap>

#include "win32/WinTypes.h"

namespace platform {

// The icon's picture with its transparency; a null pixmap for a stale handle.
QPixmap PixmapOfIcon(HICON icon);

}  // namespace platform
