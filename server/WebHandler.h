// A part of the web service that answers requests of its own paths itself
// (the messenger service, the partner portal) instead of files of the root.
// Its answers are built in memory; it may read a small request body.
#pragma once

#include <string>
#include <string_view>

namespace platform_server {

struct WebRequest {
    std::string method;  // as the request line holds it
    std::string target;  // the raw target: path and query, still percent-encoded
    std::string body;    // at most kMaxWebBody bytes of the request body
};

struct WebAnswer {
    unsigned status = 200;
    std::string type = "text/plain; charset=gbk";
    std::string body;
    std::string location;  // a Location header (redirects); empty: none
};

// Bodies longer than this are refused (413) before a handler sees them.
inline constexpr std::size_t kMaxWebBody = 4096;

class WebHandler {
public:
    virtual ~WebHandler() = default;
    // True when `path` (the target up to its query, still percent-encoded)
    // is one of its own.
    virtual bool Serves(std::string_view path) const = 0;
    // Called on the web service's threads; the handler keeps its state under a lock.
    virtual WebAnswer Answer(const WebRequest &request) = 0;
};

}  // namespace platform_server
