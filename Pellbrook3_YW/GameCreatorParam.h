// The block the main hall window fills for one game-server visit and hands to
// a game module's entry ordinal 1; the module's GameCreator copies it whole.
// Its layout is part of the binary interface between the hall library and
// the game modules.
//
// The six object pointers are native pointers, so on this 64-bit build the
// block is 1104 bytes (the 32-bit layout, with 4-byte pointers, is 1080):
//
//   offset  size  field
//        0     4  ip                 IPv4 address, host order
//        4     2  port
//        6    33  password           zero-terminated, at most 32 bytes
//       39    33  config             zero-terminated, at most 32 bytes
//       72   512  baseData
//      584     8  pThreadSystem      (584 is a multiple of 8: no padding)
//      592     8  pDlgInfo
//      600     8  pDlgMain
//      608     8  pSprFace           null until the face cache exists
//      616     8  pDlgChatFace
//      624     8  pPrivateChatMgr    the main window's private-chat windows
//      632   472  serverData
//     1104        (a multiple of 8: no tail padding)
#pragma once

#include <cstddef>

#include "Linkhaven25/BaseUserData.h"
#include "Linkhaven25/ServerData.h"
#include "win32/WinTypes.h"

class ZThreadSystem;
class CDlgInfo;
class CDlgMain;
class ZFaceSpr;
class CDlgChatFace;
class PrivateChatMgr;

struct GameCreatorParam {
    enum { TEXT_SIZE = 33 };  // 32 bytes of text and the zero

    DWORD ip;
    WORD port;
    char password[TEXT_SIZE];
    char config[TEXT_SIZE];
    Wirefold2::BaseUserData baseData;
    ZThreadSystem *pThreadSystem;
    CDlgInfo *pDlgInfo;
    CDlgMain *pDlgMain;
    ZFaceSpr *pSprFace;
    CDlgChatFace *pDlgChatFace;
    PrivateChatMgr *pPrivateChatMgr;
    Wirefold2::ServerData serverData;
};

static_assert(offsetof(GameCreatorParam, ip) == 0);
static_assert(offsetof(GameCreatorParam, port) == 4);
static_assert(offsetof(GameCreatorParam, password) == 6);
static_assert(offsetof(GameCreatorParam, config) == 39);
static_assert(offsetof(GameCreatorParam, baseData) == 72);
static_assert(offsetof(GameCreatorParam, pThreadSystem) == 584);
static_assert(offsetof(GameCreatorParam, pDlgInfo) == 592);
static_assert(offsetof(GameCreatorParam, pDlgMain) == 600);
static_assert(offsetof(GameCreatorParam, pSprFace) == 608);
static_assert(offsetof(GameCreatorParam, pDlgChatFace) == 616);
static_assert(offsetof(GameCreatorParam, pPrivateChatMgr) == 624);
static_assert(offsetof(GameCreatorParam, serverData) == 632);
static_assert(sizeof(GameCreatorParam) == 1104, "the parameter block is 1104 bytes with 8-byte pointers");
