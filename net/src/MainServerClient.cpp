/*
 * Connects a client to the main server and turns the traffic into stored state and window
 * notifications. Request methods encode a message and hand it to the loop without waiting; the
 * reply comes back later through one of the On overloads. Those usually store the content in the
 * owner first and call Notify after, so a handler that reacts to the code finds the data ready.
 * Text buffers and the user record are shared between threads under m_dataLock, which the Copy
 * getters take as well. A connection starts with Init and ends with Release followed by
 * Wait_Release, and Init runs that pair itself before it opens a new one.
 */
#include "Linkhaven25/MainServerClient.h"

#include <openssl/evp.h>

#include <atomic>
#include <cstring>

#include "ClientLoop.h"
#include "FrameDispatch.h"

namespace Wirefold2 {

// Connection state and frame handlers. The callbacks given to the loop hold a raw pointer to this
// object, so the loop must be joined before it is destroyed.
struct MainServerClient::Impl {
    explicit Impl(MainServerClient *o) : owner(o) {}

    MainServerClient *owner;
    detail::ClientLoop loop;
    // Atomic because the handlers write it while IsConnected may read it from another thread.
    std::atomic<bool> connected{false};
    std::atomic<bool> loggedIn{false};
    // Kept by SetVer and copied into each Login. Init does not reset it, so it carries over to the
    // next connection.
    std::atomic<DWORD> hallVersion{0};
    // Used on the Asio thread only.
    bool released = false;
    // Set when the server ends the session, so that OnClosed does not add MSC_SYNC_DONE to the
    // MSC_KICKED already sent.
    bool kicked = false;
    // True until the first server tree of a connection has arrived; it makes MSC_LISTS_READY go
    // out once per Init.
    bool firstTree = true;

    void Notify(DWORD code, LPARAM value) { detail::PostNotify(owner->m_hWnd, owner->m_uMsg, code, value); }

    void Send(std::uint16_t type, wire::Payload payload) { loop.Send(type, std::move(payload)); }

    // Both flags drop before the notification, so a handler that asks IsConnected gets the new
    // state. MSC_SYNC_DONE is sent only for an end that neither Release nor a kick has caused.
    void OnClosed(const std::string &why)
    {
        connected = false;
        loggedIn = false;
        detail::Log("MainServerClient: connection ended: %s", why.c_str());
        if (!released && !kicked)
            Notify(MSC_SYNC_DONE, 0);
    }

    // Calls OnClosed directly after closing the link, so the flags are cleared and the owner is
    // told, unless released or kicked is already set.
    void Broken(const char *what, const char *why)
    {
        detail::Log("MainServerClient: malformed %s from the server (%s); closing", what, why ? why : "?");
        loop.CloseLink();
        OnClosed("malformed frame");
    }

    // -- frames (FrameDispatch.h) --

    void On(wire::FrameTag<wire::kVersionAnswer>, const wire::VersionAnswer &m)
    {
        {
            // Kept before the notification, so the handler finds it.
            std::lock_guard data(owner->m_dataLock);
            // A hash is kept only for an accepted version that came with one. Any other answer
            // erases the entry, so GetVerSha256 cannot return a hash from an earlier answer for
            // the same key.
            if (m.ok && !m.sha256.empty())
                owner->m_verSha[m.key] = m.sha256;
            else
                owner->m_verSha.erase(m.key);
        }
        if (m.ok) {
            Notify(MSC_VERSION_OK, static_cast<LPARAM>(m.key));
        } else {
            {
                // URL and hash change under one lock, so GetNewVerCopy cannot pair the URL of one
                // answer with the hash of another.
                std::lock_guard data(owner->m_dataLock);
                wire::CopyText(owner->m_newVerUrl, sizeof owner->m_newVerUrl, m.url);
                wire::CopyText(owner->m_newVerSha, sizeof owner->m_newVerSha, m.sha256);
            }
            Notify(MSC_NEW_VERSION, static_cast<LPARAM>(m.key));
        }
    }

    // The server's text is stored for every result, but m_me is replaced only on success; a failed
    // attempt leaves the previous record in place.
    void On(wire::FrameTag<wire::kLoginAnswer>, const wire::LoginAnswer &m)
    {
        std::unique_lock data(owner->m_dataLock);
        wire::CopyText(owner->m_msgText, sizeof owner->m_msgText, m.text);
        if (m.result == wire::kLoginOk)
            owner->m_me = m.user;
        // Unlocked before Notify, since a notification sink runs inside that call and may use the
        // getters, which lock m_dataLock themselves.
        data.unlock();
        if (m.result == wire::kLoginOk) {
            owner->m_gifts = m.gifts;
            // Set before MSC_LOGIN_OK, so the handler already sees IsLoggedIn() as true.
            loggedIn = true;
            Notify(MSC_LOGIN_OK, static_cast<LPARAM>(m.user.dwUserID));
        } else {
            Notify(m.result == wire::kLoginRetry ? MSC_LOGIN_RETRY : MSC_LOGIN_FAIL,
                   reinterpret_cast<LPARAM>(owner->m_msgText));
        }
    }

    void On(wire::FrameTag<wire::kServerTree>, const wire::ServerTree &m)
    {
        owner->m_tree.Replace(m.nodes);
        Notify(MSC_SERVER_TREE, 0);
        // MSC_LISTS_READY follows the first MSC_SERVER_TREE; later trees bring only the latter.
        if (firstTree) {
            firstTree = false;
            Notify(MSC_LISTS_READY, 0);
        }
    }

    void On(wire::FrameTag<wire::kUserCounts>, const wire::UserCounts &m)
    {
        // Held over the whole batch, so a reader that takes the same lock sees all the new counts
        // or none. ApplyCount locks again inside, which works because the mutex is recursive.
        // Counts for node ids not in the tree are ignored.
        owner->m_tree.Lock();
        for (const auto &c : m.counts)
            owner->m_tree.ApplyCount(c.nodeId, c.users, c.maxUsers);
        owner->m_tree.Unlock();
        Notify(MSC_USER_COUNTS, 0);
        Notify(MSC_SERVER_USERS, 0);
    }

    void On(wire::FrameTag<wire::kUserRecord>, const wire::UserRecord &m)
    {
        // A record is taken as the user's own only after login and with a matching id. Before
        // login even a matching id goes to m_lastInfo, leaving m_me alone.
        if (m.user.dwUserID == owner->m_me.dwUserID && loggedIn) {
            {
                std::lock_guard data(owner->m_dataLock);
                owner->m_me = m.user;
            }
            owner->m_gifts = m.gifts;
            // The value tells a requested record (1) from one the server sent by itself (0).
            Notify(MSC_MYINFO, m.requested ? 1 : 0);
        } else {
            owner->m_lastInfo = m.user;
        }
    }

    void On(wire::FrameTag<wire::kServerText>, const wire::ServerText &m)
    {
        {
            std::lock_guard data(owner->m_dataLock);
            wire::CopyText(owner->m_msgText, sizeof owner->m_msgText, m.text);
        }
        // The kind is merged into the notification code: kind 5 is posted as 0x40030005. The value
        // points at m_msgText, which the next text or login answer overwrites; GetMsgTextCopy
        // gives a lasting copy.
        Notify(0x40030000u | m.kind, reinterpret_cast<LPARAM>(owner->m_msgText));
    }

    void On(wire::FrameTag<wire::kBankAnswer>, const wire::BankAnswer &m)
    {
        // The balance travels in the notification itself; nothing is stored for a later read.
        Notify(MSC_BANK, static_cast<LPARAM>(m.balance));
    }

    void On(wire::FrameTag<wire::kNotice>, const wire::Notice &m)
    {
        MSC_Notice &n = owner->m_notice;
        wire::CopyText(n.szText, sizeof n.szText, m.text);
        wire::CopyText(n.szLink, sizeof n.szLink, m.link);
        n.bLength = m.length;
        std::memcpy(n.bStyle, m.style, 3);
        Notify(MSC_NOTICE, 0);
    }

    void On(wire::FrameTag<wire::kSessionEnded>, const wire::SessionEnded &m)
    {
        {
            std::lock_guard data(owner->m_dataLock);
            wire::CopyText(owner->m_exitText, sizeof owner->m_exitText, m.text);
        }
        // Must be set before CloseLink, because OnClosed checks it to stay quiet. The notification
        // goes out before the link closes, so during it IsLoggedIn() is false while IsConnected()
        // can still be true.
        kicked = true;
        loggedIn = false;
        Notify(MSC_KICKED, reinterpret_cast<LPARAM>(owner->m_exitText));
        loop.CloseLink();
        connected = false;
    }
};

MainServerClient::MainServerClient(HWND hWnd, UINT uMsg)
    : m_hWnd(hWnd), m_uMsg(uMsg), m_tree(this), m_impl(std::make_unique<Impl>(this))
{
}

// Joins the loop before the members go, as its callbacks use the Impl and, through it, this
// object.
MainServerClient::~MainServerClient()
{
    Release();
    Wait_Release();
}

// Returns 0 on success and E_FAIL otherwise. The previous connection is ended first, so it is gone
// even when the new arguments are then rejected, for example with a null server or proxy type 5.
long MainServerClient::Init(ZThreadSystem * /*threads: the connection runs on the library's own thread*/,
                            const sockaddr_in *server, DWORD proxyType, const sockaddr_in *proxy, const char *proxyUser,
                            const char *proxyPassword)
{
    Release();
    Wait_Release();
    detail::ProxyRoute route;
    if (!detail::RouteFromInit(server, proxyType, proxy, proxyUser, proxyPassword, route))
        return E_FAIL;

    // No loop runs now: the connection's state starts afresh.
    m_impl->released = false;
    m_impl->kicked = false;
    m_impl->firstTree = true;
    m_impl->loggedIn = false;
    m_tree.Clear();
    {
        // What the last connection's answers vouched for is not carried over.
        std::lock_guard data(m_dataLock);
        m_verSha.clear();
    }
    Impl *impl = m_impl.get();
    const std::string why = m_impl->loop.Open(wire::kRoleMainClient, *server, route,
                                              [impl](const std::shared_ptr<detail::Link> &link) {
                                                  // Set before dispatch starts, so no frame handler
                                                  // runs while the flag is still false.
                                                  impl->connected = true;
                                                  detail::StartDispatch(*link, impl);
                                                  impl->Notify(MSC_CONNECTED, 0);
                                              });
    // An empty text means success. On failure the loop is released and joined here, so a later
    // Init begins from a stopped state.
    if (!why.empty()) {
        detail::Log("MainServerClient::Init: %s", why.c_str());
        Release();
        Wait_Release();
        return E_FAIL;
    }
    return 0;
}

// Only posts the request and returns. The flag is set on the Asio thread just before the close, so
// OnClosed, which reads it there, sends no MSC_SYNC_DONE.
void MainServerClient::Release()
{
    Impl *impl = m_impl.get();
    m_impl->loop.Post([impl](const std::shared_ptr<detail::Link> &link) {
        impl->released = true;
        link->Close();
        impl->connected = false;
        impl->loggedIn = false;
    });
}

// Clears the flags again after the join, when no handler can set them any more. If Join returns
// false they stay as they are.
void MainServerClient::Wait_Release()
{
    if (!m_impl->loop.Join())
        return;
    m_impl->connected = false;
    m_impl->loggedIn = false;
}

bool MainServerClient::IsConnected() const { return m_impl->connected; }

std::string MainServerClient::GetMsgTextCopy() const
{
    std::lock_guard data(m_dataLock);
    // strnlen bounds the read to the buffer, even if no terminator is found in it.
    return std::string(m_msgText, strnlen(m_msgText, sizeof m_msgText));
}

std::string MainServerClient::GetExitTextCopy() const
{
    std::lock_guard data(m_dataLock);
    return std::string(m_exitText, strnlen(m_exitText, sizeof m_exitText));
}

BaseUserData MainServerClient::GetMyBaseDataCopy() const
{
    std::lock_guard data(m_dataLock);
    return m_me;
}

MainServerClient::NewVersion MainServerClient::GetNewVerCopy() const
{
    std::lock_guard data(m_dataLock);
    return {std::string(m_newVerUrl, strnlen(m_newVerUrl, sizeof m_newVerUrl)),
            std::string(m_newVerSha, strnlen(m_newVerSha, sizeof m_newVerSha))};
}

// An empty result means that no accepted answer with a hash is held for this key on the current
// connection.
std::string MainServerClient::GetVerSha256(DWORD key) const
{
    std::lock_guard data(m_dataLock);
    const auto it = m_verSha.find(key);
    return it == m_verSha.end() ? std::string() : it->second;
}

DWORD MainServerClient::GetUserID() const
{
    std::lock_guard data(m_dataLock);
    return m_me.dwUserID;
}
bool MainServerClient::IsLoggedIn() const { return m_impl->loggedIn; }

// Call it before Login_nonencode: the login frame carries the version remembered here, or 0 if
// none was ever set.
void MainServerClient::SetVer(DWORD version)
{
    m_impl->hallVersion = version;
    wire::SetVer m;
    m.version = version;
    m_impl->Send(wire::kSetVer, m.Encode());
}

void MainServerClient::CheckGameVer(DWORD key, DWORD version)
{
    wire::CheckVer m;
    m.key = key;
    m.version = version;
    m_impl->Send(wire::kCheckVer, m.Encode());
}

// Null strings are sent as empty ones. The password goes into the frame exactly as passed; Encode
// is not applied here.
void MainServerClient::Login_nonencode(DWORD kind, const char *name, const char *password, DWORD sort)
{
    wire::Login m;
    m.kind = kind;
    m.sort = sort;
    m.hallVersion = m_impl->hallVersion;
    m.name = name ? name : "";
    m.password = password ? password : "";
    m_impl->Send(wire::kLogin, m.Encode());
}

void MainServerClient::RequestGameServerUsers() { m_impl->Send(wire::kRequestUsers, {}); }

void MainServerClient::AddFriend(DWORD userId)
{
    wire::UserId m;
    m.userId = userId;
    m_impl->Send(wire::kAddFriend, m.Encode());
}

void MainServerClient::GetUserInfo(DWORD userId)
{
    wire::UserId m;
    m.userId = userId;
    m_impl->Send(wire::kGetUserInfo, m.Encode());
}

void MainServerClient::RequestBank() { m_impl->Send(wire::kBankQuery, {}); }

void MainServerClient::BankFill(const char *cardNumber, const char *cardPassword)
{
    wire::BankFill m;
    m.card = cardNumber ? cardNumber : "";
    m.password = cardPassword ? cardPassword : "";
    m_impl->Send(wire::kBankFill, m.Encode());
}

void MainServerClient::BankInOut(BYTE kind, int amount)
{
    wire::BankInOut m;
    m.kind = kind;
    m.amount = amount;
    m_impl->Send(wire::kBankInOut, m.Encode());
}

// Writes the MD5 of the text as 32 upper-case hex digits plus a terminator, so `out` needs room
// for 33 bytes. A null text is hashed as an empty one.
void MainServerClient::Encode(char *out, const char *text)
{
    if (!out)
        return;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    const char *t = text ? text : "";
    EVP_Digest(t, std::strlen(t), digest, &len, EVP_md5(), nullptr);
    static const char hex[] = "0123456789ABCDEF";
    // An MD5 digest has 16 bytes, and each gives two digits, high half first: 0xAF becomes 'A'
    // then 'F'.
    for (unsigned i = 0; i < 16; ++i) {
        out[2 * i] = hex[digest[i] >> 4];
        out[2 * i + 1] = hex[digest[i] & 15];
    }
    out[32] = '\0';
}

void MSClient_ServerTree::RequestUpdateUsers()
{
    if (m_owner)
        m_owner->RequestGameServerUsers();
}

}  // namespace Wirefold2
