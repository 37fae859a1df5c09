// One node of the main server's server tree: the site root, folders, games,
// game servers, service pages and web links. Text fields are zero-terminated
// GBK in fixed arrays; the record is copied whole into parameter blocks.
#pragma once

#include "win32/WinTypes.h"

namespace Wirefold2 {

struct ServerData {
    char szName[64];        // 0: text shown in the trees
    WORD wNameID;           // 64: game id (1024 for service pages, 0 for plain folders)
    WORD wPortID;           // 66: game id used in version-check keys
    WORD wDirID;            // 68: folder class: 1 site root, 12 featured games
    WORD wParentID;         // 70: node id of the parent, 0 for a root
    WORD wNodeID;           // 72: this node's id (GetNode); the site root is 1
    WORD wServerID;         // 74: server number used by the modular halls
    DWORD dwAddr;           // 76: game server IPv4 address, host byte order
    WORD wPort;             // 80: game server port, 0 for games and folders
    BYTE bDir;              // 82: directory flag
    BYTE bUrl;              // 83: web-link flag
    DWORD dwUsers;          // 84
    DWORD dwMaxUsers;       // 88
    BYTE bPage;             // 92: page id of a service page, 0 otherwise
    BYTE bKind;             // 93: modular kind: 0 download only, 1 game server, 2 activity link, 3 message board
    BYTE bIcon;             // 94: modular icon number
    BYTE bLink;             // 95: modular link number
    DWORD dwPrice;          // 96: price in E-coins
    DWORD dwCurrency;       // 100: 0 and 1 game coins, other values E-coins
    WORD wGameType;         // 104: modular game type
    WORD wReserved;         // 106
    char szFolder[64];      // 108: the game's folder, relative to the program folder
    char szKind[32];        // 172: kind text ("CasinoType")
    char szType[32];        // 204: type text
    char szGameName[64];    // 236: display name of the game
    char szServerName[64];  // 300: display name of the server
    char szUrl[96];         // 364: address of a web link
    BYTE bReserved2[12];    // 460

    WORD GetNameID() const { return wNameID; }
    WORD GetPortID() const { return wPortID; }
    WORD GetDirID() const { return wDirID; }
    bool IsUrl() const { return bUrl != 0; }
    bool IsDir() const { return bDir != 0; }
    WORD GetParentID() const { return wParentID; }
    WORD GetID() const { return wNodeID; }
    WORD GetServerID() const { return wServerID; }
    DWORD GetUsers() const { return dwUsers; }
    DWORD GetMaxUsers() const { return dwMaxUsers; }
    DWORD GetAddr() const { return dwAddr; }
    WORD GetPort() const { return wPort; }
    const char *GetName() const { return szName; }
};
static_assert(sizeof(ServerData) == 472, "ServerData is 472 bytes");

}  // namespace Wirefold2
