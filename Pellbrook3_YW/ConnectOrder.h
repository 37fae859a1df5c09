// The order in which the classic hall tries to reach its main server, as a
// plain function over the connection attempt, the configured server list and
// the window's closing state, so that it runs (and is tested) without a
// network.
//
// Without a proxy: the site's address 1 directly; when that is refused the
// player chooses a site again.
// With a proxy (proxy address not 0): address 1 through the proxy, then
// address 2 through the proxy, then every entry of the server list without
// the proxy, each entry's address and then its second address; the hall
// gives up when the list ends.
//
// The proxy user and password are passed only when they are not empty.
// An address of 0 names no server: it counts as refused without an attempt
// (a connection to 0.0.0.0 would reach this very computer). Once the window
// is closing no further attempt is made.
#pragma once

#include <netinet/in.h>

#include <functional>

#include "UserData.h"
#include "win32/WinTypes.h"

enum class ConnectResult {
    Connected,         // an attempt returned 0
    Failed,            // the proxy and every fall-back were refused, or the window is closing
    BackToSiteChoice,  // the direct connection was refused: the site choice starts again
};

// One attempt: the client's Init. Addresses in network byte order; without
// a proxy the proxy fields are null and the type 0. 0 when connected.
using ConnectAttempt = std::function<long(const sockaddr_in *server, DWORD proxyType, const sockaddr_in *proxy,
                                          const char *proxyUser, const char *proxyPassword)>;
// Entry i of the configured server list (host byte order): 0, or E_FAIL
// when there is no entry i.
using ServerListEntry = std::function<long(DWORD &ip, WORD &port, int i, DWORD &ip2)>;
// True once the window is closing.
using ClosingTest = std::function<bool()>;

ConnectResult RunConnectOrder(const SiteData &site, const ConnectAttempt &attempt, const ServerListEntry &serverList,
                              const ClosingTest &closing);

// An IPv4 address and port (host byte order) as the connection calls take them.
sockaddr_in MakeServerAddress(DWORD ip, WORD port);
