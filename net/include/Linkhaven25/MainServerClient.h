// The main-server client of both halls: connection (direct, SOCKS4, SOCKS5,
// HTTP CONNECT or the system's proxy), version checks, login, the server
// tree with its user counts, the account record, friends and the bank.
//
// Every answer arrives as a notification posted to the bound window: the
// message given to the constructor, the code below as WPARAM and a value as
// LPARAM. The data behind a notification stays in the client (read it with
// the getters; the tree under its lock) until the next answer of its kind.
#pragma once

#include <netinet/in.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Linkhaven25/BaseUserData.h"
#include "Linkhaven25/ServerData.h"
#include "Linkhaven25/TCPClient.h"
#include "win32/WinTypes.h"

class ZThreadSystem;

namespace Wirefold2 {

// Notification codes (WPARAM) and what LPARAM carries.
enum MSClientNotify : DWORD {
    MSC_CONNECTED = 1,  // Init connected and the handshake passed; 0
    MSC_SERVER_TREE =
        0x10018,  // a server tree arrived (after the hall-pack or a refused hall check, and after every login); 0
    MSC_USER_COUNTS = 0x10019,    // the user counts of the tree changed; 0
    MSC_VERSION_OK = 0x40030000,  // CheckGameVer accepted; the key (GetVerSha256)
    MSC_LOGIN_FAIL = 0x40030001,  // wrong account or password; the message text (const char*)
    MSC_LOGIN_RETRY =
        0x40030002,             // the server cannot log the account in now (too many failures, busy); the message text
    MSC_LOGIN_OK = 0x40030003,  // logged in, the account record is set; the user id
    MSC_LISTS_READY = 0x40030004,     // the first server tree of this connection is in; 0
    MSC_SYNC_DONE = 0x40030005,       // the connection dropped (not after Release and not after MSC_KICKED); 0
    MSC_KICKED = 0x40030008,          // the server ended the session; the ended-session text (const char*)
    MSC_MYINFO = 0x40030009,          // my account record changed; 1 when it answers GetUserInfo of my id, else 0
    MSC_TEXT_BANKFILL = 0x4003000a,   // the answer text of BankFill (GetMsgText)
    MSC_BANK = 0x4003000b,            // the answer to RequestBank; the bank balance
    MSC_TEXT_BANKINOUT = 0x4003000c,  // the answer text of BankInOut
    MSC_TEXT_SERVER = 0x4003000d,     // any other server text (AddFriend's answer, messages of the operators)
    MSC_NOTICE = 0x4003000e,          // a notice (GetNotice); 0
    MSC_NEW_VERSION = 0x4004001a,     // CheckGameVer refused; the key (GetNewVer, GetNewVerSha256)
    MSC_SERVER_USERS = 0x40040022,    // same moment as MSC_USER_COUNTS, for the classic hall; 0
};

// Proxy types of Init.
enum ProxyType : DWORD {
    PROXY_NONE = 0,
    PROXY_SOCKS4 = 1,
    PROXY_SOCKS5 = 2,  // user and password optional
    PROXY_HTTP = 3,    // HTTP CONNECT, Basic authorisation when a user is given
    PROXY_SYSTEM = 4,  // the environment's all_proxy / https_proxy / http_proxy
};

class MainServerClient;

// The server tree. Walk and read it only between Lock and Unlock (the lock is
// re-entrant). Node pointers stay valid for the life of the client, also
// across new trees: a node that comes again keeps its record, and a node that
// leaves the tree is no longer walked but not freed.
class ServerDataList {
public:
    void Lock() const { m_lock.lock(); }
    void Unlock() const { m_lock.unlock(); }
    int GetCount() const;
    // Walk: *pos starts at 0; each call returns the node at *pos and advances
    // it; null after the last node.
    ServerData *GetServerData(int *pos);
    ServerData *GetNode(WORD nodeId);
    // Takes the lock and returns the first node with this name (or null); the
    // lock is held until EndFindServer, also when nothing was found.
    ServerData *FindServer_v2(const char *name);
    void EndFindServer() { Unlock(); }

    // Library side: installs a new tree / new counts (takes the lock).
    void Replace(const std::vector<ServerData> &nodes);
    bool ApplyCount(WORD nodeId, DWORD users, DWORD maxUsers);
    void Clear();

protected:
    mutable std::recursive_mutex m_lock;
    std::vector<std::unique_ptr<ServerData>> m_all;  // every node ever received
    std::vector<ServerData *> m_nodes;               // the current tree, in server order
};

class MSClient_ServerTree : public ServerDataList {
public:
    explicit MSClient_ServerTree(MainServerClient *owner) : m_owner(owner) {}
    // Asks the main server for fresh user counts (MSC_USER_COUNTS follows).
    void RequestUpdateUsers();

private:
    MainServerClient *m_owner;
};

struct MSC_Notice {
    char szText[256];
    BYTE bLength;
    char szLink[256];
    BYTE bStyle[3];
};

class MainServerClient : public ZNet2::TCPClient {
public:
    MainServerClient(HWND hWnd, UINT uMsg);
    ~MainServerClient() override;
    MainServerClient(const MainServerClient &) = delete;
    MainServerClient &operator=(const MainServerClient &) = delete;

    // Connects (addresses in network byte order; without a proxy the proxy
    // fields are null / 0) and blocks until the handshake passed: 0, or E_FAIL
    // after a failure or the connect time-out. A second Init reconnects.
    long Init(ZThreadSystem *threads, const sockaddr_in *server, DWORD proxyType, const sockaddr_in *proxy,
              const char *proxyUser, const char *proxyPassword);

    void SetVer(DWORD version);
    void CheckGameVer(DWORD key, DWORD version);
    void Login_nonencode(DWORD kind, const char *name, const char *password, DWORD sort = 0);
    MSClient_ServerTree *GetList() { return &m_tree; }
    BaseUserData *GetMyBaseData() { return &m_me; }
    const char *GetNewVer() const { return m_newVerUrl; }
    const char *GetNewVerSha256() const { return m_newVerSha; }
    // What the last refused CheckGameVer offered: the new version's address
    // (or file name) and the SHA-256 stated for it (may be empty), copied
    // together under the client's lock so that they belong to one answer.
    struct NewVersion {
        std::string url;
        std::string sha256;
    };
    NewVersion GetNewVerCopy() const;
    // The SHA-256 (64 hexadecimal characters) of the installed file that the
    // last accepted CheckGameVer of `key` on this connection vouched for;
    // empty when that answer stated none, when the last answer for the key
    // refused it, or when no answer for the key came. A copy taken under the
    // client's lock.
    std::string GetVerSha256(DWORD key) const;
    void RequestGameServerUsers();
    void AddFriend(DWORD userId);
    void AddFriend(const BaseUserData *user)
    {
        if (user)
            AddFriend(user->dwUserID);
    }
    void GetUserInfo(DWORD userId);
    const BaseUserData *GetLastUserInfo() const { return &m_lastInfo; }
    void RequestBank();
    void BankFill(const char *cardNumber, const char *cardPassword);
    void BankInOut(BYTE kind, int amount);

    // MD5 of the text as 32 upper-case hexadecimal characters and a zero (33 bytes).
    static void Encode(char *out, const char *text);

    const char *GetMsgText() const { return m_msgText; }
    const char *GetExitText() const { return m_exitText; }
    // Copies taken under the client's lock, for a reader on another thread
    // than the network thread that rewrites them.
    std::string GetMsgTextCopy() const;
    std::string GetExitTextCopy() const;
    BaseUserData GetMyBaseDataCopy() const;
    const MSC_Notice *GetNotice() const { return &m_notice; }
    DWORD GetGiftCount() const { return m_gifts; }
    DWORD GetUserID() const;
    bool IsLoggedIn() const;

    void Release() override;
    void Wait_Release() override;
    bool IsConnected() const override;

    struct Impl;

private:
    friend struct Impl;
    HWND m_hWnd;
    UINT m_uMsg;
    MSClient_ServerTree m_tree;
    // Guards m_me, m_msgText, m_exitText, m_newVerUrl, m_newVerSha and
    // m_verSha against the copies above; the network thread takes it for its
    // writes.
    mutable std::mutex m_dataLock;
    BaseUserData m_me{};
    BaseUserData m_lastInfo{};
    MSC_Notice m_notice{};
    char m_msgText[1025] = {};
    char m_exitText[1025] = {};
    char m_newVerUrl[513] = {};
    char m_newVerSha[65] = {};
    std::map<DWORD, std::string> m_verSha;  // accepted keys with a stated digest
    DWORD m_gifts = 0;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Wirefold2
