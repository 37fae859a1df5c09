// Screen size, work area and system metrics from the primary screen (at the
// size of an applied display mode, win32/Display.h).
#include <QGuiApplication>

#include "win32/DisplayMode.h"
#include "win32/WinUser.h"

namespace {

QRect Screen(bool available) { return platform::DesktopGeometry(available); }

}  // namespace

int GetSystemMetrics(int index)
{
    // Sizes follow the desktop, so they change with an applied display mode; the rest are fixed
    // values that ignore the real style and scaling. An index not listed gives 0 and sets no
    // error.
    switch (index) {
    case SM_CXSCREEN: return Screen(false).width();
    case SM_CYSCREEN: return Screen(false).height();
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED: return Screen(true).width();
    case SM_CYFULLSCREEN:
    // The full-screen height is the work area less a caption, the same 19 as SM_CYCAPTION: a work
    // area 1040 high gives 1021, and 1040 when maximised.
    case SM_CYMAXIMIZED: return Screen(true).height() - (index == SM_CYFULLSCREEN ? 19 : 0);
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CMONITORS: return QGuiApplication::instance() ? static_cast<int>(QGuiApplication::screens().size()) : 1;
    default: return 0;
    }
}

// Only the work area can be asked for; any other action, or a null buffer, fails.
BOOL SystemParametersInfo(UINT action, UINT, PVOID data, UINT)
{
    if (action == SPI_GETWORKAREA && data) {
        // A RECT ends one past its last pixel while QRect::right() is the last pixel itself, so
        // the edges are left + width and top + height: 1920 wide from 0 gives 1920, not 1919.
        const QRect r = Screen(true);
        *static_cast<RECT *>(data) = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}
