// The same-user window channel (platform/WindowChannel.h). The listener runs
// on a thread of its own and never waits for the UI thread: it answers from
// the table the UI thread publishes and hands posts and ShowWindow to the UI
// thread's queue. A caller on the UI thread waits only for another program's
// listener, so two programs asking each other at once cannot lock up.
#include "platform/WindowChannel.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "win32/ChannelFrame.h"
#include "win32/Error.h"
#include "win32/WindowChannel.h"
#include "window/WindowCore.h"
#include "window/WindowRecord.h"

namespace fs = std::filesystem;
using namespace platform::channel;

namespace platform {
namespace {

// Foreign handles: far above the local ones (which count up from 0x100) and
// still a positive 32-bit number.
constexpr std::uintptr_t kFirstForeign = 0x40000000;
// The highest handle this can give is 0x40000000 + 0x3F000000 - 1 = 0x7EFFFFFF, which still fits a
// positive 32-bit number.
constexpr std::size_t kMaxForeign = 0x3F000000;
// How long a peer may take to accept, ask or answer before it counts as gone.
constexpr int kPeerTimeoutMs = 2000;
const char *const kSocketSuffix = ".sock";

// One top-level window as told to other programs. The same type holds this program's own table
// and, in ListPeer, what another program answered; in that case hwnd is the other program's number
// and means nothing here until ForeignHandleFor maps it.
struct Published {
    std::uint64_t hwnd;
    std::string className;
    std::string text;
    bool visible;
};

// Names a window across programs. The remote number alone is not enough, because local handles
// count up from the same start in each program and two programs can use the same one.
struct ForeignKey {
    std::string socket;  // file name in the channel folder
    std::uint64_t remote;
};

std::mutex g_lock;  // everything below
std::vector<Published> g_published;
// The messages each local window takes from other programs, filled by ChangeWindowMessageFilterEx.
// A window without an entry takes none of them.
std::map<HWND, std::set<UINT>> g_allowed;
std::vector<ForeignKey> g_foreign;  // slot i is handle kFirstForeign + i
// The reverse of g_foreign, so that asking about the same window twice gives the same handle.
// ForeignHandleFor adds to both together.
std::map<std::pair<std::string, std::uint64_t>, HWND> g_foreignByKey;
std::string g_folder;      // set once the listener runs
std::string g_socketName;  // this process's socket file name

// Set by the first publish that has a window to show. It stays set when StartListener fails, so
// the start is tried once per process.
std::atomic<bool> g_startTried{false};
int g_listenFd = -1;
// A pipe that ends the listener: Listen polls the read end [0], StopListener writes to [1].
int g_wakeFds[2] = {-1, -1};
std::thread *g_listener = nullptr;

// The home folder from HOME when that is an absolute path, else from the user database, else
// empty.
std::string HomeFolder()
{
    if (const char *home = std::getenv("HOME"); home && *home == '/')
        return home;
    if (const passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && *pw->pw_dir == '/')
        return pw->pw_dir;
    return {};
}

// The first setting that applies wins, and programs see each other only when they arrive at the
// same folder. The channel's own variable is taken as it stands, even if relative;
// WindowChannelFolder then turns down a path that does not start with a slash.
std::string ChosenFolder()
{
    if (const char *env = std::getenv("HALL_WINDOW_CHANNEL_DIR"); env && *env)
        return env;
    if (const char *run = std::getenv("XDG_RUNTIME_DIR"); run && *run == '/')
        return std::string(run) + "/gamehall-windows";
    if (const char *config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return std::string(config) + "/GameHall/windows";
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.config/GameHall/windows";
}

void SetTimeouts(int fd)
{
    // Splits milliseconds into whole seconds and the rest in microseconds: 2000 gives 2 s and 0
    // us, 2500 would give 2 s and 500000 us.
    timeval tv{kPeerTimeoutMs / 1000, (kPeerTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// True when the peer on `fd` runs as this user; *pid its process, as the
// kernel names it.
bool SameUser(int fd, pid_t *pid = nullptr)
{
    ucred cred{};
    socklen_t size = sizeof cred;
    // For an accepted connection the kernel reports the process that connected, for a connecting
    // one the process that listens, so both ends can use this check.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || size != sizeof cred || cred.uid != ::geteuid())
        return false;
    if (pid)
        *pid = cred.pid;
    return true;
}

bool SocketAddress(const std::string &path, sockaddr_un *address)
{
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    // The path needs room for its terminating zero as well, so a path exactly as long as sun_path
    // is already too long.
    if (path.size() >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// ---- The listener ------------------------------------------------------------

bool IsPublished(std::uint64_t hwnd, bool *visible)
{
    // Walks g_published, so the caller must hold g_lock.
    for (const Published &p : g_published) {
        if (p.hwnd == hwnd) {
            if (visible)
                *visible = p.visible;
            return true;
        }
    }
    return false;
}

// Needed by Answer for the sender of a WM_COPYDATA; defined below with the asking side. The caller
// must hold g_lock.
HWND ForeignHandleFor(const std::string &socket, std::uint64_t remote);

// A socket name of the channel that process `pid` made for itself
// ("<pid>-<tag>.sock", see StartListener).
bool IsSocketOf(const std::string &name, pid_t pid)
{
    const std::string prefix = std::to_string(pid) + "-";
    // For pid 42, "42-0a1b2c3d.sock" passes. "421-0a1b2c3d.sock" fails because the dash belongs to
    // the prefix, and "42-.sock" fails because the tag must not be empty. A slash is refused since
    // Ask later appends the name to the channel folder.
    return name.size() > prefix.size() + std::strlen(kSocketSuffix) && name.rfind(prefix, 0) == 0 &&
           name.find('/') == std::string::npos &&
           name.compare(name.size() - std::strlen(kSocketSuffix), std::string::npos, kSocketSuffix) == 0;
}

// Whether a published window takes `message` from other programs.
Status Admit(std::uint64_t hwnd, UINT message)
{
    // The caller must hold g_lock: both the window table and the filter table are read here. A
    // window unknown to the table is reported as gone before its filter is looked at.
    if (!IsPublished(hwnd, nullptr))
        return kNoWindow;
    auto it = g_allowed.find(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(hwnd)));
    return it == g_allowed.end() || !it->second.count(message) ? kRefused : kOk;
}

// The answer to one request from process `peer`; "" when the request is
// malformed.
std::string Answer(const std::string &request, pid_t peer)
{
    // Each case reads all its fields first and acts only when Complete() confirms that the request
    // had exactly the expected shape.
    FrameReader in(request);
    FrameWriter out;
    switch (in.U8()) {
    case kList: {
        if (!in.Complete())
            return {};
        std::lock_guard lock(g_lock);
        // ListPeer rejects an answer that counts more than kMaxWindows, so a longer table is cut
        // here instead of making the whole list unreadable.
        const std::size_t count = std::min(g_published.size(), kMaxWindows);
        out.U8(kOk);
        out.U32(static_cast<std::uint32_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            const Published &p = g_published[i];
            // The order of these fields is the wire format; ListPeer must read them in the same
            // order.
            out.U64(p.hwnd);
            out.U8(p.visible ? 1 : 0);
            out.Text(p.className);
            out.Text(p.text);
        }
        return out.Payload();
    }
    case kPost: {
        const std::uint64_t hwnd = in.U64();
        const UINT message = in.U32();
        const WPARAM wParam = static_cast<WPARAM>(in.U64());
        const LPARAM lParam = static_cast<LPARAM>(in.U64());
        if (!in.Complete())
            return {};
        HWND target = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(hwnd));
        Status status = kOk;
        {
            // The lock covers only the table lookup and is released before PostMessage.
            std::lock_guard lock(g_lock);
            status = Admit(hwnd, message);
        }
        // The UI thread's own queue: the window sees it like any posted message.
        if (status == kOk && !::PostMessage(target, message, wParam, lParam))
            status = kNoWindow;
        out.U8(status);
        return out.Payload();
    }
    case kShow: {
        const std::uint64_t hwnd = in.U64();
        const int cmdShow = static_cast<int>(in.U32());
        if (!in.Complete())
            return {};
        // Taken from the published table, so it is the state before the queued ShowWindow runs.
        // The caller gets it as the earlier visibility.
        bool visible = false;
        bool found = false;
        {
            std::lock_guard lock(g_lock);
            found = IsPublished(hwnd, &visible);
        }
        if (found && (cmdShow < SW_HIDE || cmdShow > SW_FORCEMINIMIZE)) {
            // A refusal carries the second byte too, because ShowForeignWindow reads a status and
            // a visibility and then expects the end of the answer.
            out.U8(kRefused);
            out.U8(0);
            return out.Payload();
        }
        // Showing depends only on the window being published; the message filter is not asked. The
        // call is queued, and the answer does not wait for it.
        if (found) {
            HWND target = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(hwnd));
            if (QObject *receiver = MessageReceiver())
                QMetaObject::invokeMethod(
                    receiver, [target, cmdShow] { ::ShowWindow(target, cmdShow); }, Qt::QueuedConnection);
        }
        out.U8(found ? kOk : kNoWindow);
        out.U8(visible ? 1 : 0);
        return out.Payload();
    }
    case kCopyData: {
        const std::uint64_t hwnd = in.U64();
        const std::uint64_t from = in.U64();
        const std::string fromSocket = in.Text();
        const ULONG_PTR dwData = static_cast<ULONG_PTR>(in.U64());
        std::string bytes = in.Block(kMaxCopyData);
        if (!in.Complete())
            return {};
        // Stays null when the sender gave no window, or named a socket that does not belong to the
        // process at the other end. The data is still delivered then, with a null wParam.
        HWND sender = nullptr;
        Status status = kOk;
        {
            std::lock_guard lock(g_lock);
            status = Admit(hwnd, WM_COPYDATA);
            // The sending window as a handle of ours, when the sender names
            // a socket of its own process.
            if (status == kOk && from && IsSocketOf(fromSocket, peer))
                sender = ForeignHandleFor(fromSocket, from);
        }
        // The window gets its own copy of the bytes, on the UI thread and in
        // order with what was posted to it before.
        HWND target = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(hwnd));
        QObject *receiver = status == kOk ? MessageReceiver() : nullptr;
        if (status == kOk &&
            !(receiver && QMetaObject::invokeMethod(
                              receiver,
                              [target, sender, dwData, bytes = std::move(bytes)] {
                                  // The structure points into the bytes held by this lambda, so
                                  // they are valid only until SendMessage returns. The lambda is
                                  // not mutable and its copy is therefore const, which is why the
                                  // cast is needed.
                                  COPYDATASTRUCT data{dwData, static_cast<DWORD>(bytes.size()),
                                                      bytes.empty() ? nullptr : const_cast<char *>(bytes.data())};
                                  ::SendMessage(target, WM_COPYDATA, reinterpret_cast<WPARAM>(sender),
                                                reinterpret_cast<LPARAM>(&data));
                              },
                              Qt::QueuedConnection)))
            status = kNoWindow;
        out.U8(status);
        return out.Payload();
    }
    // An unknown request kind counts as malformed, and Serve ends the connection.
    default: return {};
    }
}

// Requests on one connection until it ends or sends something malformed.
void Serve(int fd)
{
    pid_t peer = 0;
    // The peer's user is checked before a single byte is read. The pid found here later ties a
    // WM_COPYDATA sender to its socket name.
    if (!SameUser(fd, &peer))
        return;
    SetTimeouts(fd);
    std::string request;
    while (ReadFrame(fd, kMaxRequest, &request)) {
        const std::string answer = Answer(request, peer);
        // A valid answer starts with a status byte and so is never empty; an empty one is Answer's
        // sign for a malformed request.
        if (answer.empty() || !WriteFrame(fd, answer))
            return;
    }
}

// The body of the listener thread. It serves one connection at a time, and others wait in the
// socket's backlog meanwhile.
void Listen(int listenFd, int wakeFd)
{
    for (;;) {
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            // A signal can interrupt poll without anything being wrong, so the wait just starts
            // again.
            if (errno == EINTR)
                continue;
            return;
        }
        // Looked at before the listening socket, so a stop request wins over connections that are
        // still waiting.
        if (fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        Serve(fd);
        ::close(fd);
    }
}

// Runs at process exit. Taking the pointer out of g_listener under the lock makes a second call do
// nothing.
void StopListener()
{
    std::thread *listener = nullptr;
    std::string path;
    {
        // The lock must be released again before the join below: the listener takes g_lock while
        // it answers, and joining with the lock held could wait forever.
        std::lock_guard lock(g_lock);
        listener = g_listener;
        g_listener = nullptr;
        if (!g_socketName.empty())
            path = g_folder + "/" + g_socketName;
    }
    if (!listener)
        return;
    // The value of the byte does not matter; Listen only notices that the pipe became readable.
    const char byte = 0;
    (void)!::write(g_wakeFds[1], &byte, 1);
    // The socket is closed only after the thread has ended, since Listen polls and accepts on it
    // until then.
    listener->join();
    delete listener;
    ::close(g_listenFd);
    ::unlink(path.c_str());
}

std::string RandomTag()
{
    std::random_device device;
    // Eight hex digits and the terminating zero.
    char tag[9];
    std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(device()));
    return tag;
}

void StartListener()
{
    std::string why;
    const std::string folder = WindowChannelFolder(&why);
    if (folder.empty()) {
        std::fprintf(stderr, "window channel: %s\n", why.c_str());
        return;
    }
    // Other code relies on this shape: IsSocketOf compares the pid in front, and ForeignWindows
    // finds programs by the suffix.
    const std::string name = std::to_string(::getpid()) + "-" + RandomTag() + kSocketSuffix;
    const std::string path = folder + "/" + name;
    sockaddr_un address{};
    if (!SocketAddress(path, &address)) {
        std::fprintf(stderr, "window channel: the path %s is too long\n", path.c_str());
        return;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // The mode is set between bind and listen, so no connection can be made before the file is
    // limited to its owner.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::chmod(path.c_str(), 0600) != 0 ||
        ::listen(fd, 16) != 0 || ::pipe2(g_wakeFds, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "window channel: cannot listen on %s: %s\n", path.c_str(), std::strerror(errno));
        ::close(fd);
        ::unlink(path.c_str());
        return;
    }
    g_listenFd = fd;
    {
        // Folder and name change under one lock, so a reader sees either both or neither.
        // StopListener also needs them to remove the file.
        std::lock_guard lock(g_lock);
        g_folder = folder;
        g_socketName = name;
        g_listener = new std::thread(Listen, fd, g_wakeFds[0]);
    }
    // Registered only once the listener runs; the failed starts above have cleaned up after
    // themselves.
    std::atexit(StopListener);
}

// ---- Asking other programs -----------------------------------------------------

// One request to the program listening on `name`; false when it is gone, of
// another user, or answers nothing well-formed. *peer: the listening process.
bool Ask(const std::string &folder, const std::string &name, const std::string &request, std::string *answer,
         pid_t *peer = nullptr)
{
    // Each request uses a connection of its own. The caller must not hold g_lock, since this can
    // wait for the other program.
    const std::string path = folder + "/" + name;
    sockaddr_un address{};
    if (!SocketAddress(path, &address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Set before connect, because on Linux the send timeout also limits how long connecting to a
    // full backlog may take.
    SetTimeouts(fd);
    bool ok = false;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        // The listening process must belong to this user before the request is written, so nothing
        // is sent to another user's program.
        ok = SameUser(fd, peer) && WriteFrame(fd, request) && ReadFrame(fd, kMaxAnswer, answer);
    } else if (errno == ECONNREFUSED) {
        // Nobody listens any more: the program ended without removing it.
        ::unlink(path.c_str());
    }
    ::close(fd);
    return ok;
}

// The caller must hold g_lock. Entries are never removed, so a handle keeps its meaning even after
// the window or its program has gone; asking then simply fails.
HWND ForeignHandleFor(const std::string &socket, std::uint64_t remote)
{
    const auto key = std::make_pair(socket, remote);
    if (auto it = g_foreignByKey.find(key); it != g_foreignByKey.end())
        return it->second;
    if (g_foreign.size() >= kMaxForeign)
        return nullptr;
    // The slot about to be filled gives the number: with two entries present, the next handle is
    // 0x40000002.
    HWND hwnd = reinterpret_cast<HWND>(kFirstForeign + g_foreign.size());
    g_foreign.push_back(ForeignKey{socket, remote});
    g_foreignByKey[key] = hwnd;
    return hwnd;
}

bool KeyOf(HWND hWnd, ForeignKey *key)
{
    const auto value = reinterpret_cast<std::uintptr_t>(hWnd);
    std::lock_guard lock(g_lock);
    // The lower bound is tested first because the subtraction is unsigned and would wrap for a
    // local handle. 0x40000002 gives slot 2, which exists only when at least three handles were
    // given out.
    if (value < kFirstForeign || value - kFirstForeign >= g_foreign.size())
        return false;
    *key = g_foreign[value - kFirstForeign];
    return true;
}

// The windows one program publishes, with remote handles; *peer its process.
bool ListPeer(const std::string &folder, const std::string &name, std::vector<Published> *windows,
              pid_t *peer = nullptr)
{
    FrameWriter request;
    request.U8(kList);
    std::string answer;
    if (!Ask(folder, name, request.Payload(), &answer, peer))
        return false;
    FrameReader in(answer);
    if (in.U8() != kOk)
        return false;
    const std::uint32_t count = in.U32();
    // The count comes from the other program, so it is checked before the loop uses it.
    if (!in.Good() || count > kMaxWindows)
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        Published p;
        p.hwnd = in.U64();
        p.visible = in.U8() != 0;
        p.className = in.Text();
        p.text = in.Text();
        windows->push_back(std::move(p));
    }
    // Windows may already have been added when this is false, so callers must drop the list in
    // that case.
    return in.Complete();
}

// The own socket name stays empty until the listener runs. A program that has published no window
// yet can still ask others, through the folder that WindowChannelFolder works out.
std::string FolderForAsking(std::string *ownName)
{
    {
        std::lock_guard lock(g_lock);
        *ownName = g_socketName;
        if (!g_folder.empty())
            return g_folder;
    }
    return WindowChannelFolder();
}

// The answer for a foreign window that is not, or no longer, there.
BOOL WindowGone()
{
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
}

// Sends a message request of `kind` to the program behind a foreign window;
// `body(request, own)` writes what follows the window (own: this program's
// socket name). TRUE when it took the message; FALSE with ERROR_ACCESS_DENIED
// when it refused it, with ERROR_INVALID_WINDOW_HANDLE when the window or its
// program is gone.
template <typename Body>
BOOL Deliver(HWND hWnd, std::uint8_t kind, Body body)
{
    ForeignKey key;
    if (!KeyOf(hWnd, &key))
        return WindowGone();
    std::string own;
    const std::string folder = FolderForAsking(&own);
    FrameWriter request;
    request.U8(kind);
    request.U64(key.remote);
    // Follows the kind and the remote window, in the order that Answer reads that kind's remaining
    // fields.
    body(request, own);
    std::string answer;
    if (folder.empty() || !Ask(folder, key.socket, request.Payload(), &answer))
        return WindowGone();
    FrameReader in(answer);
    const std::uint8_t status = in.U8();
    if (in.Complete() && status == kOk)
        return TRUE;
    // Only a well-formed refusal becomes access denied; a garbled answer is treated like a missing
    // window.
    SetLastError(in.Complete() && status == kRefused ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
}

}  // namespace

std::string WindowChannelFolder(std::string *why)
{
    auto refuse = [why](const std::string &reason) {
        if (why)
            *why = reason;
        return std::string();
    };
    const std::string folder = ChosenFolder();
    if (folder.empty() || folder[0] != '/')
        return refuse("no folder for the window channel");
    // Creates every missing parent in turn. "/a/b" tries "/a" at position 2 and "/a/b" at the end;
    // starting at 1 skips the root. Parts that exist already are left as they are.
    for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos != folder.size() && folder[pos] != '/')
            continue;
        const std::string part = folder.substr(0, pos);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return refuse(folder + ": " + std::strerror(errno));
    }
    // lstat does not follow a link, so a symbolic link in place of the folder is refused even if
    // it leads to one.
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return refuse(folder + " is not a folder");
    if (st.st_uid != ::geteuid())
        return refuse(folder + " belongs to another user");
    // No permission bit for group or others may be set: 0700 passes, 0750 leaves 050 and is
    // refused. An existing folder is not corrected, only turned down.
    if (st.st_mode & 077)
        return refuse(folder + " is open to other users");
    return folder;
}

std::string WindowChannelSocket()
{
    std::lock_guard lock(g_lock);
    return g_socketName.empty() ? std::string() : g_folder + "/" + g_socketName;
}

std::vector<ForeignWindow> ForeignWindows()
{
    std::vector<ForeignWindow> out;
    std::string own;
    const std::string folder = FolderForAsking(&own);
    if (folder.empty())
        return out;
    std::error_code ec;
    // The names are collected before any program is asked, because Ask may remove a dead socket
    // from the folder while it would still be read.
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // This program's own socket is left out; its windows have local handles and would
        // otherwise appear a second time as foreign ones.
        if (name != own && name.size() > std::strlen(kSocketSuffix) &&
            name.compare(name.size() - std::strlen(kSocketSuffix), std::string::npos, kSocketSuffix) == 0)
            names.push_back(name);
    }
    for (const std::string &name : names) {
        std::vector<Published> windows;
        pid_t peer = 0;
        if (!ListPeer(folder, name, &windows, &peer))
            continue;
        // Taken only after the other program has answered. Holding it during ListPeer would block
        // this program's listener, and two programs listing each other would both wait.
        std::lock_guard lock(g_lock);
        for (Published &p : windows) {
            HWND hwnd = ForeignHandleFor(name, p.hwnd);
            if (hwnd)
                out.push_back(ForeignWindow{hwnd, std::move(p.className), std::move(p.text), p.visible,
                                            static_cast<DWORD>(peer)});
        }
    }
    return out;
}

// Asks the program for its whole list again and picks the window out, so the result is what is
// published now. *out is written only when the window is found.
bool QueryForeignWindow(HWND hWnd, ForeignWindow *out)
{
    ForeignKey key;
    if (!KeyOf(hWnd, &key))
        return false;
    std::string own;
    const std::string folder = FolderForAsking(&own);
    std::vector<Published> windows;
    pid_t peer = 0;
    if (folder.empty() || !ListPeer(folder, key.socket, &windows, &peer))
        return false;
    for (Published &p : windows) {
        if (p.hwnd == key.remote) {
            *out = ForeignWindow{hWnd, std::move(p.className), std::move(p.text), p.visible, static_cast<DWORD>(peer)};
            return true;
        }
    }
    return false;
}

// The result tells whether the other program accepted the request, not whether the window has
// changed yet. *wasVisible is left alone when no answer arrives.
bool ShowForeignWindow(HWND hWnd, int cmdShow, bool *wasVisible)
{
    ForeignKey key;
    if (!KeyOf(hWnd, &key))
        return false;
    std::string own;
    const std::string folder = FolderForAsking(&own);
    FrameWriter request;
    request.U8(kShow);
    request.U64(key.remote);
    request.U32(static_cast<std::uint32_t>(cmdShow));
    std::string answer;
    if (folder.empty() || !Ask(folder, key.socket, request.Payload(), &answer))
        return false;
    FrameReader in(answer);
    const std::uint8_t status = in.U8();
    *wasVisible = in.U8() != 0;
    return in.Complete() && status == kOk;
}

// Judges by the number alone; whether the handle was ever given out is decided by KeyOf.
bool IsForeignHandle(HWND hWnd) { return reinterpret_cast<std::uintptr_t>(hWnd) >= kFirstForeign; }

BOOL PostToForeignWindow(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Deliver(hWnd, kPost, [&](FrameWriter &request, const std::string &) {
        request.U32(message);
        request.U64(static_cast<std::uint64_t>(wParam));
        request.U64(static_cast<std::uint64_t>(lParam));
    });
}

LRESULT SendToForeignWindow(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Any other message is only posted, so there is no result from the window to return and the
    // caller gets 0.
    if (message != WM_COPYDATA) {
        PostToForeignWindow(hWnd, message, wParam, lParam);
        return 0;
    }
    const auto *data = reinterpret_cast<const COPYDATASTRUCT *>(lParam);
    // Checked before anything is sent. A null lpData is accepted only together with a size of 0.
    if (!data || data->cbData > kMaxCopyData || (data->cbData && !data->lpData)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // TRUE means the other program queued the data for its window, not that the window has handled
    // it.
    return Deliver(hWnd, kCopyData, [&](FrameWriter &request, const std::string &own) {
        // The sending window, which the other program sees as one of its
        // foreign handles.
        request.U64(own.empty() ? 0 : static_cast<std::uint64_t>(wParam));
        // Lets the receiver make a handle for the sending window. Without a listener there is no
        // name to give, so the window above is sent as 0.
        request.Text(own);
        request.U64(static_cast<std::uint64_t>(data->dwData));
        request.Block(std::string_view(static_cast<const char *>(data->lpData), data->cbData));
    });
}

// Reads window records and widgets, so it belongs on the UI thread. The new table is built before
// the lock is taken and then replaces the old one whole, so the listener never sees half of it.
void PublishTopLevelWindows()
{
    std::vector<Published> windows;
    std::vector<HWND> live = LiveWindows();
    for (HWND h : live) {
        WindowRecord *r = RecordOf(h);
        if (!r || !r->topLevel || !r->widget || r->destroying)
            continue;
        windows.push_back(Published{static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(h)), r->className,
                                    r->text, r->widget->isVisible()});
    }
    {
        std::lock_guard lock(g_lock);
        g_published = std::move(windows);
        // Drops the filters of windows that no longer exist, so the map does not keep growing.
        for (auto it = g_allowed.begin(); it != g_allowed.end();)
            it = IsLiveWindow(it->first) ? std::next(it) : g_allowed.erase(it);
        // Without a window to show no listener is started. One that already runs goes on and
        // answers with the empty table.
        if (g_published.empty())
            return;
    }
    // Outside the lock, because StartListener takes g_lock itself and a std::mutex cannot be
    // locked twice by one thread.
    if (!g_startTried.exchange(true))
        StartListener();
}

}  // namespace platform

// Fills the table that Admit consults when another program posts a message or sends WM_COPYDATA.
// Messages sent within this program do not pass through it.
BOOL ChangeWindowMessageFilterEx(HWND hWnd, UINT msg, DWORD action, PCHANGEFILTERSTRUCT)
{
    if (!platform::IsLiveWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::lock_guard lock(platform::g_lock);
    switch (action) {
    case MSGFLT_ALLOW: platform::g_allowed[hWnd].insert(msg); return TRUE;
    // May leave an empty set behind, which Admit treats the same as no entry.
    case MSGFLT_DISALLOW: platform::g_allowed[hWnd].erase(msg); return TRUE;
    case MSGFLT_RESET: platform::g_allowed.erase(hWnd); return TRUE;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
}
