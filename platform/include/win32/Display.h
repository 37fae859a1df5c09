// Display settings: ChangeDisplaySettings and its mode record.
//
// No program here ever switches the real screen. A mode a program applies
// (flags 0 or CDS_FULLSCREEN) is kept as the desktop's size for the rest of
// the process: while it holds, the desktop window's rectangles,
// GetSystemMetrics(SM_CXSCREEN / SM_CYSCREEN ...) and the work area
// (SPI_GETWORKAREA) report it, and maximised windows are fitted to it. The
// empty call (null mode) gives back the screen's own size. There is no stored
// default mode on this platform: a request to write one (CDS_UPDATEREGISTRY)
// is refused with DISP_CHANGE_NOTUPDATED and changes nothing.
#pragma once

#include "win32/WinTypes.h"

// Fields of DEVMODE::dmFields a request sets.
#define DM_BITSPERPEL 0x00040000L
#define DM_PELSWIDTH 0x00080000L
#define DM_PELSHEIGHT 0x00100000L
#define DM_DISPLAYFREQUENCY 0x00400000L

// Flags of ChangeDisplaySettings.
#define CDS_UPDATEREGISTRY 0x00000001L
#define CDS_TEST 0x00000002L
#define CDS_FULLSCREEN 0x00000004L
#define CDS_NORESET 0x10000000L
#define CDS_RESET 0x40000000L

// Results of ChangeDisplaySettings.
#define DISP_CHANGE_SUCCESSFUL 0
#define DISP_CHANGE_RESTART 1
#define DISP_CHANGE_FAILED (-1)
#define DISP_CHANGE_BADMODE (-2)
#define DISP_CHANGE_NOTUPDATED (-3)
#define DISP_CHANGE_BADFLAGS (-4)
#define DISP_CHANGE_BADPARAM (-5)

// The part of the display-mode record the hall's callers fill.
struct DEVMODE {
    WORD dmSize;
    DWORD dmFields;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFrequency;
};
using DEVMODEA = DEVMODE;
using LPDEVMODE = DEVMODE *;

// Applies `mode` (only the fields it marks; the others keep the current
// value), tests it (CDS_TEST) or, for a null mode, gives back the screen's own
// size. DISP_CHANGE_SUCCESSFUL, or: DISP_CHANGE_BADMODE for a size outside 1
// .. 16384 or a colour depth other than 8, 16, 24 or 32 bits,
// DISP_CHANGE_BADFLAGS for CDS_NORESET without CDS_UPDATEREGISTRY,
// DISP_CHANGE_NOTUPDATED for CDS_UPDATEREGISTRY.
LONG ChangeDisplaySettings(DEVMODE *mode, DWORD flags);
inline LONG ChangeDisplaySettingsA(DEVMODE *mode, DWORD flags) { return ChangeDisplaySettings(mode, flags); }
