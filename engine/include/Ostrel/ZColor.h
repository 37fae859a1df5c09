// Engine colours: 16-bit 5-6-5 values. Calls that take a DWORD colour use
// its low 16 bits as that value, so the 32-bit values some callers pass
// (0xFFFFFFFF for white) draw as their low half.
#pragma once

#include "win32/WinTypes.h"

// ((R & 0xF8) << 8) | ((G & 0xFC) << 3) | (B >> 3)
constexpr WORD rgb(int r, int g, int b)
{
    return static_cast<WORD>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | ((b & 0xFF) >> 3));
}

constexpr WORD ZColor16(DWORD color) { return static_cast<WORD>(color & 0xFFFF); }

// 8-bit channels of a 5-6-5 colour (bit replication: 0x1F gives 0xFF).
constexpr BYTE ZColorR(WORD c) { return static_cast<BYTE>((((c >> 11) & 0x1F) << 3) | (((c >> 11) & 0x1F) >> 2)); }
constexpr BYTE ZColorG(WORD c) { return static_cast<BYTE>((((c >> 5) & 0x3F) << 2) | (((c >> 5) & 0x3F) >> 4)); }
constexpr BYTE ZColorB(WORD c) { return static_cast<BYTE>(((c & 0x1F) << 3) | ((c & 0x1F) >> 2)); }

// The colour key of pictures loaded colour-keyed unless the caller names
// another: magenta.
constexpr WORD ZCOLOR_KEY_DEFAULT = rgb(255, 0, 255);

// Colour modes of back buffers and composed pictures.
enum OSTREL_COLOR_MODE {
    OSTREL_COLOR_565 = 4,  // 16-bit 5-6-5, the only mode the engine keeps
};

// Load flags of ZGraph::Load (and of the frame and button loaders).
enum {
    ZLOAD_MEMORY = 0x01,    // picture kept in memory (always so here)
    ZLOAD_COLORKEY = 0x10,  // colour-keyed: 17 = 0x11
};
