// Socket helpers of the engine's networking part.
#pragma once

#include "win32/WinTypes.h"

namespace ZNet2 {

// A dotted IPv4 address ("a.b.c.d", each part 0..255) as a 32-bit number in
// host byte order (a in the top byte). Anything else gives 0.
DWORD Str2IP(const char *text);
// The reverse, into `out` (at least 16 bytes).
void IP2Str(DWORD ip, char *out);

// Prepares the process for sockets (a peer that closes never kills the
// process with SIGPIPE). Counted: each Init has its Release. True on success.
bool SocketInit();
void SocketRelease();

}  // namespace ZNet2
