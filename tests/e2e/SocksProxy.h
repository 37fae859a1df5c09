// A real SOCKS5 proxy on a free loopback port for the end-to-end runs:
// Debian's dante-server (danted), without authentication, passing
// connections from loopback to loopback and logging each one it passes.
#pragma once

#include <memory>
#include <string>

#include "ChildProcess.h"

namespace e2e {

class SocksProxy {
public:
    static constexpr const char *kProgram = "/usr/sbin/danted";
    static bool Available();

    // Starts danted with its configuration and log in `folder` and waits (5 s
    // at most) until it accepts connections.
    explicit SocksProxy(const std::string &folder);
    bool Ok() const { return m_ok; }
    int Port() const { return m_port; }
    // What danted logged so far (one line per connection it passed).
    std::string Log() const;
    // True once danted logged a connection it passed to 127.0.0.1:port.
    bool Passed(int port) const;

private:
    std::string m_folder;
    int m_port = 0;
    bool m_ok = false;
    std::unique_ptr<halltest::ChildProcess> m_child;
};

}  // namespace e2e
