/*
 * Tries servers in a fixed order until an attempt returns 0. Behind a proxy both site addresses
 * are tried through it on the same port, then the address pairs that `serverList` gives for 0, 1,
 * 2 and so on, directly. `closing` is asked between attempts, so a shutdown ends the sequence as
 * Failed before the next one starts.
 */
#include "ConnectOrder.h"

#include <arpa/inet.h>

namespace {

// One attempt at ip:port, directly or through the proxy; an address of 0 is
// refused without trying.
bool TryServer(const ConnectAttempt &attempt, DWORD ip, WORD port, DWORD proxyType, const sockaddr_in *proxy,
               const char *user, const char *password)
{
    if (ip == 0)
        return false;
    const sockaddr_in server = MakeServerAddress(ip, port);
    return attempt(&server, proxyType, proxy, user, password) == 0;
}

}  // namespace

sockaddr_in MakeServerAddress(DWORD ip, WORD port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Address and port are taken in host byte order and converted here; a caller must not convert
    // them first.
    a.sin_addr.s_addr = htonl(ip);
    a.sin_port = htons(port);
    return a;
}

ConnectResult RunConnectOrder(const SiteData &site, const ConnectAttempt &attempt, const ServerListEntry &serverList,
                              const ClosingTest &closing)
{
    if (site.proxyIp == 0) {
        if (TryServer(attempt, site.ip, site.port, 0, nullptr, nullptr, nullptr))
            return ConnectResult::Connected;
        // Without a proxy neither the second address nor the server list is tried: the user
        // chooses a site again unless the program is closing.
        return closing() ? ConnectResult::Failed : ConnectResult::BackToSiteChoice;
    }

    const sockaddr_in proxy = MakeServerAddress(site.proxyIp, site.proxyPort);
    const char *user = site.proxyUser.IsEmpty() ? nullptr : site.proxyUser.GetString();
    const char *password = site.proxyPassword.IsEmpty() ? nullptr : site.proxyPassword.GetString();
    if (TryServer(attempt, site.ip, site.port, site.proxyType, &proxy, user, password))
        return ConnectResult::Connected;
    if (closing())
        return ConnectResult::Failed;
    if (TryServer(attempt, site.ip2, site.port, site.proxyType, &proxy, user, password))
        return ConnectResult::Connected;

    // The configured servers, without the proxy.
    for (int i = 0;; ++i) {
        if (closing())
            return ConnectResult::Failed;
        DWORD ip = 0, ip2 = 0;
        WORD port = 0;
        // Apart from a connection or closing this is the loop's one way out, so `serverList` has
        // to fail for an index past its last entry.
        if (FAILED(serverList(ip, port, i, ip2)))
            return ConnectResult::Failed;
        if (TryServer(attempt, ip, port, 0, nullptr, nullptr, nullptr))
            return ConnectResult::Connected;
        if (closing())
            return ConnectResult::Failed;
        if (TryServer(attempt, ip2, port, 0, nullptr, nullptr, nullptr))
            return ConnectResult::Connected;
    }
}
