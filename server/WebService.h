// The web service: files of one folder over HTTP (and HTTPS when a
// certificate is configured), on the configured address, with byte ranges
// so downloads can resume. The version downloads are files of this folder.
//
// It runs on libmicrohttpd in this process, next to the main and game
// servers, so its bounds are the platform's: WebLimits (Config.h) bounds
// the connections, their memory and how long a request head may take.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Config.h"
#include "WebHandler.h"

namespace platform_server {

class WebService {
public:
    WebService();
    ~WebService();
    WebService(const WebService &) = delete;
    WebService &operator=(const WebService &) = delete;
    // The key the halls sign their advert links with (before Start); the
    // link target answers them (AdvertLink.h), the page template's pages
    // come from the root (PageTemplate.h).
    void SetAdvertKey(std::string key) { m_adKey = std::move(key); }
    // A handler of paths of its own on the HTTPS port (before StartTls; it
    // outlives the service). Those paths answer every method.
    void AddSecureHandler(WebHandler *handler) { m_secureHandlers.push_back(handler); }
    // port 0 takes an ephemeral port; returns the port, or -1.
    int Start(const std::string &listen, int port, const std::string &root, const WebLimits &limits,
              std::string &error);
    int StartTls(const std::string &listen, int port, const std::string &root, const std::string &cert,
                 const std::string &key, const WebLimits &limits, std::string &error);
    void Stop();

    struct Site;
    struct Connection;

private:
    int Run(std::unique_ptr<Site> &slot, const std::string &listen, int port, std::string &error);
    void Watch();

    std::unique_ptr<Site> m_http, m_https;
    std::string m_adKey;
    std::vector<WebHandler *> m_secureHandlers;

    // Every open connection; one thread closes those whose request head
    // is late.
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::set<Connection *> m_connections;
    bool m_stopping = false;
    std::thread m_watcher;
};

// SHA-256 of a file as lower-case hex; empty when it cannot be read.
std::string FileSha256(const std::string &path);

}  // namespace platform_server
