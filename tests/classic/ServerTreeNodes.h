// The main server's tree nodes as a test writes them: plain nodes, folders,
// games (folders with their game's name id and folder) and game servers at
// 127.0.0.1.
#pragma once

#include <string>

#include "Linkhaven25/ServerData.h"
#include "platform/Dbcs.h"

namespace server_tree {

inline Wirefold2::ServerData Node(WORD id, WORD parent, const char *name)
{
    Wirefold2::ServerData n{};
    n.wNodeID = id;
    n.wParentID = parent;
    n.wServerID = id;
    platform::CopyCut(n.szName, sizeof n.szName, name);
    return n;
}

inline Wirefold2::ServerData Folder(WORD id, WORD parent, const char *name, WORD nameId = 0)
{
    Wirefold2::ServerData n = Node(id, parent, name);
    n.bDir = 1;
    n.wNameID = n.wPortID = nameId;
    return n;
}

inline Wirefold2::ServerData Game(WORD id, WORD parent, const char *name, WORD nameId, const std::string &folder)
{
    Wirefold2::ServerData n = Folder(id, parent, name, nameId);
    platform::CopyCut(n.szFolder, sizeof n.szFolder, folder.c_str());
    return n;
}

inline Wirefold2::ServerData Server(WORD id, WORD parent, const char *name, WORD nameId, const std::string &folder,
                                    WORD port, DWORD users = 0, DWORD maxUsers = 100)
{
    Wirefold2::ServerData n = Node(id, parent, name);
    n.wNameID = n.wPortID = nameId;
    n.dwAddr = 0x7f000001;
    n.wPort = port;
    n.dwUsers = users;
    n.dwMaxUsers = maxUsers;
    platform::CopyCut(n.szFolder, sizeof n.szFolder, folder.c_str());
    return n;
}

}  // namespace server_tree
