/*
 * Writes a danted configuration for a free loopback port, starts danted with it and polls the port
 * until it accepts. Whether a connection went through the proxy is read afterwards from danted's
 * log, which is opened anew for each question.
 */
#include "SocksProxy.h"

#include <poll.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "ServerProcess.h"

namespace e2e {

using halltest::Accepts;
using halltest::FreePort;

bool SocksProxy::Available() { return halltest::HaveProgram(kProgram); }

SocksProxy::SocksProxy(const std::string &folder) : m_folder(folder)
{
    // Without a free port no child is started, and Ok() stays false.
    m_port = FreePort();
    if (m_port == 0)
        return;
    const std::string config = m_folder + "/danted.conf";
    // The stream is a temporary: it is closed at the end of this statement, so the configuration
    // is complete on disk before danted starts.
    std::ofstream(config) << "logoutput: " << m_folder << "/danted.log\n"
                          << "internal: 127.0.0.1 port = " << m_port << "\n"
                          << "external: 127.0.0.1\n"
                          << "clientmethod: none\n"
                          << "socksmethod: none\n"
                          << "user.privileged: root\nuser.unprivileged: nobody\n"
                          << "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
                          << "socks pass {\n  from: 127.0.0.0/8 to: 127.0.0.0/8\n  command: connect\n"
                          << "  log: connect\n}\n";
    m_child = std::make_unique<halltest::ChildProcess>(
        std::vector<std::string>{kProgram, "-f", config, "-N", "1", "-p", m_folder + "/danted.pid"}, std::string(),
        m_folder + "/danted.out");
    // danted's mother process listens once it is set up: wait for that, or
    // for it to give up (its pidfd wakes the wait).
    for (int tries = 0; tries < 250 && m_child->Running(); ++tries) {
        // 250 tries with a pause of 20 ms make the 5 s bound. If danted ends early or never
        // accepts, m_ok stays false.
        if (Accepts(m_port)) {
            m_ok = true;
            return;
        }
        ::poll(nullptr, 0, 20);
    }
}

std::string SocksProxy::Log() const
{
    std::ifstream in(m_folder + "/danted.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool SocksProxy::Passed(int port) const
{
    // "pass(1): tcp/connect [: client proxy -> proxy-out 127.0.0.1.PORT"
    const std::string target = " 127.0.0.1." + std::to_string(port);
    std::istringstream lines(Log());
    for (std::string line; std::getline(lines, line);) {
        // The length check also keeps the subtraction below from wrapping around on a short line.
        if (line.find("tcp/connect [") == std::string::npos || line.size() < target.size())
            continue;
        // Compared at the very end of the line: for port 80 the target is " 127.0.0.1.80", which a
        // line ending in " 127.0.0.1.8080" does not match.
        if (line.compare(line.size() - target.size(), target.size(), target) == 0)
            return true;
    }
    return false;
}

}  // namespace e2e
