// One game-module slot of the main hall window: the module library of a
// running game, its creator and entry points, and the game server it serves.
// Slots 0 .. running count - 1 are in use, in start order, without gaps.
//
// A slot never points into the main-server client's server tree (the client
// and its tree may be released while the game runs): it keeps the node id and
// a copy of the record.
#pragma once

#include <memory>

#include "mfc/CString.h"
#include "win32/Module.h"
#include "win32/WinTypes.h"

class GameCreator;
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
    int nodeId = -1;
    // The record as it was when the game started (its own copy).
    std::shared_ptr<const Wirefold2::ServerData> server;
    // The hall window's child id (0 before it has one) and the server's
    // name as the tab shows it.
    UINT hallId = 0;
    CString serverName;
};
