// The connection base that both halls hold their server clients by: it ends
// a client's connection (Release, which returns at once) and waits until the
// connection and its thread are gone (Wait_Release).
#pragma once

namespace ZNet2 {

class TCPClient {
public:
    virtual ~TCPClient() = default;
    virtual void Release() = 0;
    virtual void Wait_Release() = 0;
    virtual bool IsConnected() const = 0;
};

}  // namespace ZNet2
