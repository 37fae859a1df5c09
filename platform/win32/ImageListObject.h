// Internal to the platform layer: what an HIMAGELIST points to.
#pragma once

#include <QImage>

#include <vector>

#include "win32/WinTypes.h"

namespace platform {

struct ImageListObject {
    int cx = 16;
    int cy = 16;
    UINT flags = 0;
    int grow = 4;
    COLORREF bkColor = 0xFFFFFFFFu;  // CLR_NONE
    std::vector<QImage> images;      // ARGB32 premultiplied, cx x cy each
};

// The live list of a handle, or null.
ImageListObject *FindImageList(HIMAGELIST list);
// Image `index` of a list (a null image when there is none).
QImage ImageListImage(HIMAGELIST list, int index);

}  // namespace platform
