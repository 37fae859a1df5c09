// Where a scroll bar's request (the code of WM_VSCROLL / WM_HSCROLL) moves
// a control's scroll offset: a line or a page either way, to the thumb's
// position, to the start, or far past the end for the control to clamp.
#pragma once

#include <optional>

#include "win32/WinUser.h"

namespace platform {

// `thumb` is the thumb's position in the offset's units; nothing for a code
// that does not move (SB_ENDSCROLL and the like).
inline std::optional<int> ScrollRequestTarget(int code, int offset, int line, int page, int thumb)
{
    switch (code) {
    case SB_LINEUP: return offset - line;
    case SB_LINEDOWN: return offset + line;
    case SB_PAGEUP: return offset - page;
    case SB_PAGEDOWN: return offset + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return thumb;
    case SB_TOP: return 0;
    case SB_BOTTOM: return 1 << 28;
    default: return std::nullopt;
    }
}

}  // namespace platform
