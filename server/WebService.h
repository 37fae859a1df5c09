// The web service skeleton: files of one folder over HTTP (and HTTPS when a
// certificate is configured), on the configured address, with byte ranges
// so downloads can resume. The version downloads are files of this folder.
#pragma once

#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace platform_server {

class WebService {
public:
    WebService();
    ~WebService();
    // port 0 takes an ephemeral port; returns the port, or -1.
    int Start(const std::string &listen, int port, const std::string &root, std::string &error);
    int StartTls(const std::string &listen, int port, const std::string &root, const std::string &cert,
                 const std::string &key, std::string &error);
    void Stop();

private:
    int Run(httplib::Server &svr, const std::string &listen, int port, const std::string &root, std::string &error);
    std::unique_ptr<httplib::Server> m_http, m_https;
    std::thread m_httpThread, m_httpsThread;
};

// SHA-256 of a file as lower-case hex; empty when it cannot be read.
std::string FileSha256(const std::string &path);

}  // namespace platform_server
