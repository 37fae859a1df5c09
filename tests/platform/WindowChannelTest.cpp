// The same-user window channel: another program finds this one's windows,
// reads them, shows them, posts to them and sends them bytes (WM_COPYDATA)
// only as far as they take them, and learns their process; another user's
// program and a folder open to others are refused.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "mfc/Wnd.h"
#include "platform/Application.h"
#include "platform/TestHooks.h"
#include "platform/WindowChannel.h"
#include "win32/Error.h"
#include "win32/WinUser.h"

namespace {

constexpr UINT WM_TAKEN = WM_USER + 17;
constexpr UINT WM_NOT_TAKEN = WM_USER + 18;
// These carry the window title to the child process, and their presence switches the role tests
// on. In an ordinary run they are unset and the role tests skip themselves.
const char *const kRoleVariable = "HALL_CHANNEL_TEST_TITLE";
const char *const kCopyRoleVariable = "HALL_CHANNEL_COPY_TITLE";

// Has one message open to other programs and one that is not, so a test can tell from the two
// members which posts got through.
class CTarget : public CWnd {
public:
    std::vector<WPARAM> taken;
    int notTaken = 0;

protected:
    afx_msg LRESULT OnTaken(WPARAM code, LPARAM)
    {
        taken.push_back(code);
        return 0;
    }
    afx_msg LRESULT OnNotTaken(WPARAM, LPARAM)
    {
        ++notTaken;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

// The macro makes the difference: ON_FOREIGN_MESSAGE also opens the message to posts from other
// programs, while ON_MESSAGE only handles it once it has arrived.
BEGIN_MESSAGE_MAP(CTarget, CWnd)
    ON_FOREIGN_MESSAGE(WM_TAKEN, OnTaken)
    ON_MESSAGE(WM_NOT_TAKEN, OnNotTaken)
END_MESSAGE_MAP()

// Counts the WM_COPYDATA it gets, keeping a copy of each; `taken` says
// whether it takes them from other programs.
class CCopyTarget : public CWnd {
public:
    struct Copy {
        WPARAM from;
        ULONG_PTR dwData;
        std::string bytes;
    };
    std::vector<Copy> copies;

    BOOL Make(const std::string &title, bool taken)
    {
        if (!CreateEx(0, nullptr, title.c_str(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 40, 30), nullptr, 0))
            return FALSE;
        // The filter is set per window and needs its handle, so it can only follow CreateEx.
        // Without it the window still has a handler for WM_COPYDATA, but other programs' sends are
        // refused.
        if (taken)
            ::ChangeWindowMessageFilterEx(m_hWnd, WM_COPYDATA, MSGFLT_ALLOW, nullptr);
        return TRUE;
    }

protected:
    afx_msg LRESULT OnCopy(WPARAM from, LPARAM lParam)
    {
        const auto *data = reinterpret_cast<const COPYDATASTRUCT *>(lParam);
        // The data behind lParam is valid only while the message is handled, so the bytes are
        // copied. An empty send may carry a null pointer, and then the length is taken as 0.
        copies.push_back(Copy{from, data->dwData,
                              std::string(static_cast<const char *>(data->lpData), data->lpData ? data->cbData : 0)});
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCopyTarget, CWnd)
    ON_MESSAGE(WM_COPYDATA, OnCopy)
END_MESSAGE_MAP()

// Bytes of every value, a zero among them.
std::string CopyBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    // Seven is odd, so the values repeat only after 256 bytes and each one occurs in between:
    // index 0 gives 3, index 36 gives 255 and index 219 gives 0.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return bytes;
}

// A raw copy-data request carrying `size` bytes to window 0x3FFFFFFF, which
// is none (local handles count up from 0x100).
std::string CopyDataFrame(std::size_t size)
{
    // The explicit lengths here and below matter: a string made from a plain literal would stop at
    // its first zero byte.
    std::string payload("\x04", 1);
    payload += std::string("\xff\xff\xff\x3f\x00\x00\x00\x00", 8);  // the window
    payload += std::string(8 + 2 + 8, '\0');                        // no sender, no socket, dwData 0
    // The size is written lowest byte first: 4097 becomes 01 10 00 00.
    for (int i = 0; i < 4; ++i)
        payload.push_back(static_cast<char>((size >> (8 * i)) & 0xFF));
    payload += std::string(size, 'x');
    std::string frame;
    // The frame's own length leaves out these four bytes. For 4097 bytes of data the payload is 1
    // + 8 + 18 + 4 + 4097 = 4128, sent as 20 10 00 00.
    for (int i = 0; i < 4; ++i)
        frame.push_back(static_cast<char>((payload.size() >> (8 * i)) & 0xFF));
    return frame + payload;
}

// The process id keeps test programs running side by side from finding each other's windows. A
// child has another id, so it must be given the title and cannot call this itself.
std::string OwnTitle() { return "channel target " + std::to_string(::getpid()); }

bool MakeTarget(CTarget &target)
{
    return target.CreateEx(0, nullptr, OwnTitle().c_str(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 40, 30), nullptr, 0);
}

// Connects to a socket by path; -1 when it cannot.
int Connect(const std::string &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Cuts a path that is too long and still ends it with a zero, so the address is not overrun
    // and connecting simply fails.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
        return fd;
    // Reached with an open descriptor when only the connect failed. It is closed here because the
    // caller sees nothing but -1.
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Sends raw bytes and reads what comes back until the listener closes.
std::string Exchange(int fd, const std::string &bytes)
{
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
        answer.append(buffer, static_cast<std::size_t>(got));
        // Five bytes are a four-byte length and the status byte, enough for the checks here.
        // Waiting on would hang if the listener keeps an answered connection open. An empty return
        // therefore means it ended without an answer.
        if (answer.size() >= 5)
            break;
    }
    return answer;
}

// A length of 1, lowest byte first, followed by request 1, which asks for the list of windows.
const std::string kListFrame("\x01\x00\x00\x00\x01", 5);

// The value of a "channel: key=value" line of a child's output.
std::string Reported(const std::string &output, const std::string &key)
{
    // The equals sign is part of the search, so a key is not mistaken for a longer one that begins
    // the same way.
    const std::string tag = "channel: " + key + "=";
    const std::size_t at = output.find(tag);
    if (at == std::string::npos)
        return "<none>";
    // The value runs to the end of the line, spaces included: "channel: pid=12 thread=12" gives
    // "12 thread=12" for pid. Without a line end the count becomes very large and substr stops at
    // the end of the output.
    const std::size_t end = output.find('\n', at);
    return output.substr(at + tag.size(), end - at - tag.size());
}

// lParam points to the pair of wanted window and count. Returning TRUE keeps the enumeration going
// after a match, so a window listed twice would be counted twice.
BOOL CALLBACK CountMatches(HWND hWnd, LPARAM lParam)
{
    auto *found = reinterpret_cast<std::pair<HWND, int> *>(lParam);
    if (hWnd == found->first)
        ++found->second;
    return TRUE;
}

}  // namespace

// The other program: this test binary started again by the test below.
TEST(WindowChannelRole, ActsOnTheOtherProgramsWindow)
{
    const char *title = std::getenv(kRoleVariable);
    if (!title)
        GTEST_SKIP() << "run by WindowChannelTest as the other program";
    HWND h = ::FindWindow(nullptr, title);
    // The role reports what it sees instead of asserting, and the test that started it compares
    // the lines. It therefore carries on even when no window was found.
    std::printf("channel: found=%d\n", h ? 1 : 0);
    char className[64] = {};
    ::GetClassName(h, className, sizeof className);
    std::printf("channel: class=%s\n", className);
    // The test of h comes first because two failed searches would both be null and compare as
    // equal.
    std::printf("channel: byClass=%d\n", h && ::FindWindow(className, title) == h ? 1 : 0);
    std::printf("channel: otherClass=%d\n", ::FindWindow("NoSuchClass", title) ? 1 : 0);
    char text[64] = {};
    ::GetWindowText(h, text, sizeof text);
    std::printf("channel: text=%s\n", text);
    std::printf("channel: visible=%d\n", ::IsWindowVisible(h) ? 1 : 0);
    std::pair<HWND, int> seen{h, 0};
    ::EnumWindows(CountMatches, reinterpret_cast<LPARAM>(&seen));
    std::printf("channel: enumerated=%d\n", seen.second);
    // Refused first: were they queued, they would arrive before the taken one.
    for (UINT refused : {WM_NOT_TAKEN, static_cast<UINT>(WM_CLOSE), static_cast<UINT>(WM_TAKEN + 1)}) {
        // Cleared before each post so that the code printed belongs to this post and not to an
        // earlier call.
        SetLastError(0);
        const BOOL posted = ::PostMessage(h, refused, 1, 0);
        std::printf("channel: refused%u=%d/%lu\n", refused, posted, static_cast<unsigned long>(GetLastError()));
    }
    std::printf("channel: taken=%d\n", ::PostMessage(h, WM_TAKEN, 3, 0));
    // ShowWindow returns whether the window was visible before, so 1 is the expected answer
    // although the call hides it.
    std::printf("channel: shown=%d\n", ::ShowWindow(h, SW_HIDE) ? 1 : 0);
    std::fflush(stdout);
}

// The other program of the copy-data test: sends to both windows, from a
// window of its own.
TEST(WindowChannelRole, SendsBytesToTheOtherProgramsWindows)
{
    const char *title = std::getenv(kCopyRoleVariable);
    if (!title)
        GTEST_SKIP() << "run by WindowChannelTest as the other program";
    CWnd own;
    // Its handle goes along as the sender in wParam, which is how the receiving side gets a value
    // for from that is not zero.
    ASSERT_TRUE(own.CreateEx(0, nullptr, "channel sender", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    HWND takes = ::FindWindow(nullptr, (std::string(title) + " takes").c_str());
    HWND refuses = ::FindWindow(nullptr, (std::string(title) + " refuses").c_str());
    std::printf("channel: found=%d\n", takes && refuses ? 1 : 0);
    DWORD pid = 0;
    const DWORD thread = ::GetWindowThreadProcessId(takes, &pid);
    std::printf("channel: pid=%lu thread=%lu\n", static_cast<unsigned long>(pid), static_cast<unsigned long>(thread));
    // The sizes sit on both sides of the bound: 4096 bytes still go through and 4097 do not. The
    // last entry is small, so only the window's unwillingness can refuse it. Each dwData differs,
    // to identify what arrived.
    const struct {
        const char *name;
        HWND to;
        ULONG_PTR dwData;
        std::size_t size;
    } sends[] = {
        {"most", takes, 7, 4096},
        {"empty", takes, 8, 0},
        {"over", takes, 9, 4097},
        {"refused", refuses, 10, 5},
    };
    for (const auto &s : sends) {
        std::string bytes = CopyBytes(s.size);
        // An empty send passes a null pointer with a length of 0, the case OnCopy has to handle.
        COPYDATASTRUCT data{s.dwData, static_cast<DWORD>(bytes.size()), s.size ? bytes.data() : nullptr};
        SetLastError(0);
        const LRESULT sent = ::SendMessage(s.to, WM_COPYDATA, reinterpret_cast<WPARAM>(own.m_hWnd),
                                           reinterpret_cast<LPARAM>(&data));
        std::printf("channel: %s=%ld/%lu\n", s.name, static_cast<long>(sent),
                    static_cast<unsigned long>(GetLastError()));
    }
    std::fflush(stdout);
    own.DestroyWindow();
}

TEST(WindowChannelTest, AnotherProgramsBytesReachOnlyAWindowThatTakesThemAndItsProcessIsKnown)
{
    const std::string title = "copy target " + std::to_string(::getpid());
    // The two windows differ only in title and in the filter, so a difference in outcome comes
    // from the filter.
    CCopyTarget takes, refuses;
    ASSERT_TRUE(takes.Make(title + " takes", true));
    ASSERT_TRUE(refuses.Make(title + " refuses", false));
    // Set only while the child is being started, which inherits it. Removing it afterwards keeps
    // the role out of this process and out of children started later.
    setenv(kCopyRoleVariable, title.c_str(), 1);
    // The link names the running program itself, so the child is this same test binary limited by
    // the filter to one role.
    halltest::ChildProcess other({"/proc/self/exe", "--gtest_filter=WindowChannelRole.SendsBytes*"});
    unsetenv(kCopyRoleVariable);
    ASSERT_TRUE(other.Started());
    ASSERT_EQ(other.Wait(60000), 0) << other.Output();
    const std::string &out = other.Output();
    EXPECT_EQ(Reported(out, "found"), "1") << out;
    // The process through the channel's credentials; its UI thread is its first.
    const std::string pid = std::to_string(::getpid());
    // Both numbers stand on one output line, so they are compared together. On Linux the id of a
    // process's first thread equals the process id.
    EXPECT_EQ(Reported(out, "pid"), pid + " thread=" + pid);
    EXPECT_EQ(Reported(out, "most"), "1/0");
    EXPECT_EQ(Reported(out, "empty"), "1/0");
    // The pairs read as result and error code. The two refusals have different reasons: a size the
    // call cannot carry, and a window that does not accept the message.
    EXPECT_EQ(Reported(out, "over"), "0/" + std::to_string(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(Reported(out, "refused"), "0/" + std::to_string(ERROR_ACCESS_DENIED));

    EXPECT_TRUE(platform::test::PumpUntil([&] { return takes.copies.size() >= 2; }, 10000));
    // Whatever the other program's sends queued here was queued before it
    // ended: the refused one would have come after these, in this round.
    platform::ProcessPendingEvents();
    ASSERT_EQ(takes.copies.size(), 2u);
    EXPECT_EQ(takes.copies[0].dwData, 7u);
    EXPECT_EQ(takes.copies[0].bytes, CopyBytes(4096));
    EXPECT_EQ(takes.copies[1].dwData, 8u);
    EXPECT_EQ(takes.copies[1].bytes, "");
    // The sending window, as a handle of the other program's.
    EXPECT_NE(takes.copies[0].from, 0u);
    // Both sends came from the child's one window, so the handle has to be the same.
    EXPECT_EQ(takes.copies[0].from, takes.copies[1].from);
    EXPECT_TRUE(refuses.copies.empty());

    // This program's own windows, and a stale handle.
    DWORD own = 0;
    EXPECT_EQ(::GetWindowThreadProcessId(takes.m_hWnd, &own), static_cast<DWORD>(::getpid()));
    EXPECT_EQ(own, static_cast<DWORD>(::getpid()));
    // Kept aside because DestroyWindow clears m_hWnd, and the check needs the old value.
    HWND stale = refuses.m_hWnd;
    refuses.DestroyWindow();
    EXPECT_EQ(::GetWindowThreadProcessId(stale, &own), 0u);
    // The variable still held this program's id from the query above, so 0 shows that the failed
    // call overwrote it.
    EXPECT_EQ(own, 0u);
    takes.DestroyWindow();
}

TEST(WindowChannelTest, AnotherProgramFindsTheWindowAndPostsOnlyWhatItTakes)
{
    CTarget target;
    ASSERT_TRUE(MakeTarget(target));
    ASSERT_FALSE(platform::WindowChannelSocket().empty());
    setenv(kRoleVariable, OwnTitle().c_str(), 1);
    // The filter matches both roles, but the copy role finds its variable unset and skips itself,
    // so only the window role acts.
    halltest::ChildProcess other({"/proc/self/exe", "--gtest_filter=WindowChannelRole.*"});
    unsetenv(kRoleVariable);
    ASSERT_TRUE(other.Started());
    ASSERT_EQ(other.Wait(60000), 0) << other.Output();
    const std::string &out = other.Output();
    EXPECT_EQ(Reported(out, "found"), "1") << out;
    char className[64] = {};
    ::GetClassName(target.m_hWnd, className, sizeof className);
    // Compared with what this process reads for the same window, so the test does not depend on
    // how the class is named.
    EXPECT_EQ(Reported(out, "class"), className);
    EXPECT_EQ(Reported(out, "byClass"), "1");
    EXPECT_EQ(Reported(out, "otherClass"), "0");
    EXPECT_EQ(Reported(out, "text"), OwnTitle());
    EXPECT_EQ(Reported(out, "visible"), "1");
    EXPECT_EQ(Reported(out, "enumerated"), "1");
    // Each refused post must report a result of 0 and error code 5, which is access denied.
    for (UINT refused : {WM_NOT_TAKEN, static_cast<UINT>(WM_CLOSE), static_cast<UINT>(WM_TAKEN + 1)})
        EXPECT_EQ(Reported(out, "refused" + std::to_string(refused)), "0/5") << refused;
    EXPECT_EQ(Reported(out, "taken"), "1");
    EXPECT_EQ(Reported(out, "shown"), "1");

    // Through this program's own queue, on the UI thread.
    EXPECT_TRUE(
        platform::test::PumpUntil([&] { return !target.taken.empty() && !::IsWindowVisible(target.m_hWnd); }, 10000));
    // The role posts 3 with the message that is taken and 1 with the refused ones, so a single 3
    // shows that only the right post arrived.
    EXPECT_EQ(target.taken, std::vector<WPARAM>{3});
    EXPECT_EQ(target.notTaken, 0);
    // The window is hidden by now but must still exist: a WM_CLOSE that got through could have
    // destroyed it.
    EXPECT_TRUE(::IsWindow(target.m_hWnd));
    target.DestroyWindow();
}

TEST(WindowChannelTest, AMalformedFrameClosesOnlyItsConnection)
{
    CTarget target;
    ASSERT_TRUE(MakeTarget(target));
    const std::string socket = platform::WindowChannelSocket();
    ASSERT_FALSE(socket.empty());
    // Each entry breaks one rule of the framing, and the first four bytes are the length. "A post
    // cut short" announces 5 bytes and delivers them, but they are too few for the fields of a
    // post. The last entry is well formed and only its data is one byte too long.
    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"a length over the bound", std::string("\xff\xff\xff\x7f\x01", 5)},
        {"an empty frame", std::string("\x00\x00\x00\x00", 4)},
        {"an unknown request", std::string("\x01\x00\x00\x00\x09", 5)},
        {"a list with a byte more", std::string("\x02\x00\x00\x00\x01\x00", 6)},
        {"a post cut short", std::string("\x05\x00\x00\x00\x02\x00\x01\x00\x00", 9)},
        {"bytes over the bound", CopyDataFrame(4097)},
    };
    // Each case opens a connection of its own, since the one before has been closed by the
    // listener. A successful connect also shows that the previous bad frame did not stop it.
    for (const auto &c : cases) {
        const int fd = Connect(socket);
        ASSERT_GE(fd, 0) << c.what;
        EXPECT_EQ(Exchange(fd, c.bytes), "") << c.what;
        ::close(fd);
    }
    const int fd = Connect(socket);
    ASSERT_GE(fd, 0);
    // A correct request after all the bad ones: the listener has to serve new connections as
    // before.
    const std::string answer = Exchange(fd, kListFrame);
    ::close(fd);
    ASSERT_GE(answer.size(), 5u);
    EXPECT_EQ(answer[4], '\0');  // the list answers
    // The same copy-data request at the bound is answered: no such window.
    const int copyFd = Connect(socket);
    ASSERT_GE(copyFd, 0);
    // The answer is a length of 1 and then status 1. Together with the 4097 case this fixes the
    // bound exactly: one byte less and the request is read and answered.
    EXPECT_EQ(Exchange(copyFd, CopyDataFrame(4096)), std::string("\x01\x00\x00\x00\x01", 5));
    ::close(copyFd);
    target.DestroyWindow();
}

TEST(WindowChannelTest, AnotherUsersProgramCannotConnect)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "starting a program as another user (nobody) needs root";
    const passwd *nobody = ::getpwnam("nobody");
    if (!nobody)
        GTEST_SKIP() << "no user nobody to start a program as";
    // Copied out before the fork, because getpwnam is not allowed in the child and its result lies
    // in storage that later calls may reuse.
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    CTarget target;
    ASSERT_TRUE(MakeTarget(target));
    const std::string socket = platform::WindowChannelSocket();
    ASSERT_FALSE(socket.empty());
    const std::string folder = socket.substr(0, socket.rfind('/'));
    // Exit codes of the other user's program.
    enum { kNoConnection = 1, kAnswered = 2, kRefused = 3, kNoSwitch = 4 };
    // With the folder as the channel makes it the socket is out of reach; with
    // the folder and socket opened up, the listener still refuses the peer.
    for (const bool openedUp : {false, true}) {
        // 0711 lets other users pass through the folder without listing it, and 0666 lets them
        // connect to the socket. File modes then no longer stand in the way, which leaves only the
        // listener's own check.
        if (openedUp) {
            ASSERT_EQ(::chmod(folder.c_str(), 0711), 0);
            ASSERT_EQ(::chmod(socket.c_str(), 0666), 0);
        }
        // Filled in before the fork, since snprintf is not on the list of calls allowed in the
        // child.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The order of the three switches matters: once setuid has given up root, the groups and
        // the group id could no longer be changed. If one fails the child exits with its own code,
        // so the test cannot pass while still running as root.
        if (pid == 0) {
            // Only async-signal-safe calls in the child of a threaded process.
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                ::_exit(kNoSwitch);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
                ::_exit(kNoConnection);
            ::send(fd, kListFrame.data(), kListFrame.size(), MSG_NOSIGNAL);
            // An answer gives at least one byte. A recv of 0, or an error, means the listener
            // dropped the connection without answering, which counts as refused.
            char byte;
            ::_exit(::recv(fd, &byte, 1, 0) > 0 ? kAnswered : kRefused);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ::chmod(folder.c_str(), 0700);
        ::chmod(socket.c_str(), 0600);
        // Checked only after the modes are back at 0700 and 0600, because a failed ASSERT leaves
        // the test at once and would keep the folder open.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), openedUp ? kRefused : kNoConnection) << "opened up: " << openedUp;
    }
    target.DestroyWindow();
}

TEST(WindowChannelTest, AFolderOpenToOthersOrOfAnotherUserIsRefused)
{
    halltest::TempFolder temp("hall-channel-folder");
    ASSERT_FALSE(temp.path.empty());
    // Copied into a string, since the pointer from getenv may no longer be valid after the setenv
    // calls below.
    const std::string saved = std::getenv("HALL_WINDOW_CHANNEL_DIR") ? std::getenv("HALL_WINDOW_CHANNEL_DIR") : "";
    const passwd *nobody = ::getpwnam("nobody");
    const bool root = ::geteuid() == 0 && nobody;
    if (!root)
        std::printf("not root: the folder of another user is not tried\n");
    // The target is itself private, with mode 0700, so when "link" is refused the reason can only
    // be that it is a link.
    ASSERT_EQ(::mkdir(temp("linked-to").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(temp("linked-to").c_str(), temp("link").c_str()), 0);
    // "private" and "made/when/missing" are the accepted cases, the second one with parent folders
    // that do not exist yet. Each refused case differs from "private" in one respect: its mode,
    // being a link, or its owner.
    const struct {
        const char *name;
        mode_t mode;  // 0: do not make it
        bool otherUser;
        bool accepted;
    } cases[] = {
        {"private", 0700, false, true},      {"open", 0777, false, false},          {"group", 0750, false, false},
        {"others-read", 0704, false, false}, {"made/when/missing", 0, false, true}, {"link", 0, false, false},
        {"foreign", 0700, true, false},
    };
    for (const auto &c : cases) {
        if (c.otherUser && !root)
            continue;
        const std::string folder = temp(c.name);
        if (c.mode) {
            ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0) << c.name;
            // mkdir reduces the mode by the process's umask: with 022, a wanted 0777 would become
            // 0755. chmod sets it exactly.
            ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0) << c.name;
        }
        if (c.otherUser)
            ASSERT_EQ(::chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        setenv("HALL_WINDOW_CHANNEL_DIR", folder.c_str(), 1);
        std::string why;
        const std::string got = platform::WindowChannelFolder(&why);
        EXPECT_EQ(got, c.accepted ? folder : "") << c.name << ": " << why;
        // The reason and the path exclude each other: an accepted folder leaves why empty, and a
        // refused one has to explain itself.
        EXPECT_EQ(why.empty(), c.accepted) << c.name;
        if (c.accepted) {
            struct stat st {};
            ASSERT_EQ(::stat(folder.c_str(), &st), 0);
            // For a folder that was missing this checks the mode it was created with; for
            // "private" it checks that the mode was left alone.
            EXPECT_EQ(st.st_mode & 0777, 0700u) << c.name;
        }
    }
    // Puts the variable back so that tests run later in this process use the same folder as
    // before.
    if (saved.empty())
        unsetenv("HALL_WINDOW_CHANNEL_DIR");
    else
        setenv("HALL_WINDOW_CHANNEL_DIR", saved.c_str(), 1);
}
