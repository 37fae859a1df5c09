// One game-module slot of the main hall window: the module library of a
// running game, its creator and entry points, and the game server it serves.
// Slots 0 .. running count - 1 are in use, in start order, without gaps.
#pragma once

#include "mfc/CString.h"
#include "win32/Module.h"
#include "win32/WinTypes.h"

class GameCreator;
class CWndGameHall;
namespace Wirefold2 {
struct ServerData;
}

struct GameModuleSlot {
    using CreateFn = GameCreator *(*)(void *param);  // ordinal 1
    using GetVerFn = DWORD (*)();                    // ordinal 2
    using ReleaseFn = void (*)(GameCreator **);      // ordinal 3

    HMODULE module = nullptr;
    GameCreator *creator = nullptr;
    CreateFn create = nullptr;
    ReleaseFn release = nullptr;
    GetVerFn version = nullptr;
    Wirefold2::ServerData *server = nullptr;
    // The hall window the creator made (a child of the main window), its
    // server's name as the tab shows it, and whether its game dialog exists.
    CWndGameHall *hall = nullptr;
    CString serverName;
    bool gameDialogOpen = false;
};
