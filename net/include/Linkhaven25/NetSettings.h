// Process-wide settings of the networking library.
//
// Transport security: every server connection is TLS, and the server's
// certificate must verify and name the address connected to; a connection
// whose certificate does not verify is refused. It verifies against the
// trust file set (SetTrustFile, or the environment variable
// WIREFOLD2_TRUST_FILE naming a PEM file of trusted certificates), or, when
// none is set, against the system's default trust store. Plain TCP only when
// explicitly allowed (SetAllowPlainTcp, or WIREFOLD2_ALLOW_PLAIN=1): a
// development set-up on loopback.
#pragma once

#include <functional>

#include "win32/WinTypes.h"

namespace Wirefold2 {

void SetTrustFile(const char *pemPath);  // null or "" clears it (the environment is read again)
// Plain TCP instead of TLS; off by default (the environment is read while it was never set).
void SetAllowPlainTcp(bool allow);
// Bound of Init's connection set-up (proxy, TLS and handshake), in ms; 10 s by default.
void SetConnectTimeout(unsigned ms);
// Heartbeat period in seconds: silence for this long ends a connection (30 s by default;
// the server may announce another in its handshake answer).
void SetHeartbeatSeconds(unsigned seconds);

// Where the clients' notifications go. By default they are posted to the bound
// window with PostMessage; a process may route them elsewhere instead (the
// tests of this library do), or pass null to restore the default.
using NotifySink = std::function<void(HWND, UINT, WPARAM, LPARAM)>;
void SetNotifySink(NotifySink sink);

}  // namespace Wirefold2
