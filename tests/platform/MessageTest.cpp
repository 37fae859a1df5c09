// Messages: posting from worker threads, cross-thread sends, message-map
// dispatch through base classes, commands, notifications and reflection.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "mfc/Wnd.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace {

// Private messages, counted from WM_USER. Each has its own number, so one map entry answers one
// message; WM_USER + 999, sent further down, is left unmapped on purpose.
constexpr UINT WM_SEQ = WM_USER + 100;
constexpr UINT WM_ASK = WM_USER + 101;
constexpr UINT WM_BASE_ONLY = WM_USER + 102;
constexpr UINT WM_OVERRIDDEN = WM_USER + 103;

// Receives (thread, sequence) pairs and checks their order per thread.
class CSink : public CWnd {
public:
    static constexpr int kThreads = 8;
    // The sequence number expected next from each thread. Written with parentheses because braces
    // would make a vector of two elements, 8 and 0.
    std::vector<int> next = std::vector<int>(kThreads, 0);
    int received = 0;
    int outOfOrder = 0;
    std::thread::id handledOn;

protected:
    // `thread` indexes `next`, so senders must pass a number below kThreads. The counters are
    // plain ints because the handler runs on the thread that pumps the window's messages, not on
    // the workers.
    afx_msg LRESULT OnSeq(WPARAM thread, LPARAM seq)
    {
        if (next[thread] != seq)
            ++outOfOrder;
        // Continues from the number received, not the one expected, so a single gap counts once:
        // 0, 1, 3, 4 gives one mismatch, at 3.
        next[thread] = static_cast<int>(seq) + 1;
        ++received;
        return 0;
    }
    afx_msg LRESULT OnAsk(WPARAM a, LPARAM b)
    {
        handledOn = std::this_thread::get_id();
        // Packs both parameters into the result, so that a swapped or lost one shows: 7 and 42
        // give 7042.
        return static_cast<LRESULT>(a * 1000 + b);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSink, CWnd)
    ON_MESSAGE(WM_SEQ, OnSeq)
    ON_MESSAGE(WM_ASK, OnAsk)
END_MESSAGE_MAP()

bool MakeSink(CWnd &wnd) { return wnd.CreateEx(0, nullptr, "sink", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0); }

}  // namespace

TEST(MessageTest, PostsFromEightThreadsArriveInPerThreadOrder)
{
    CSink sink;
    ASSERT_TRUE(MakeSink(sink));
    constexpr int kPerThread = 2000;
    // The workers get a copy of the handle and so never touch the CWnd object.
    HWND target = sink.m_hWnd;
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < CSink::kThreads; ++t) {
        // `t` is captured by value because the loop goes on changing it while the threads run.
        workers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                if (!::PostMessage(target, WM_SEQ, static_cast<WPARAM>(t), i))
                    ++failures;
            }
        });
    }
    // Nothing is pumped until the workers have finished, so the queue has to hold all 16000
    // messages at once.
    for (auto &w : workers)
        w.join();
    EXPECT_TRUE(platform::test::PumpUntil([&] { return sink.received == CSink::kThreads * kPerThread; }, 10000));
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(sink.outOfOrder, 0);
    // The last number sent is 1999, so a complete run leaves 2000 as the next one expected.
    for (int t = 0; t < CSink::kThreads; ++t)
        EXPECT_EQ(sink.next[t], kPerThread);
}

TEST(MessageTest, CrossThreadSendReturnsTheHandlersResultOnTheUiThread)
{
    CSink sink;
    ASSERT_TRUE(MakeSink(sink));
    // Starts at -1, a value the handler does not return here, so a send that never finished cannot
    // pass.
    std::atomic<LRESULT> result{-1};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result = ::SendMessage(sink.m_hWnd, WM_ASK, 7, 42);
        // Set after `result`, so whoever sees `done` also sees the answer.
        done = true;
    });
    // The UI thread must pump before it joins: the worker is blocked in SendMessage until this
    // thread runs the handler, and joining first would leave both waiting.
    EXPECT_TRUE(platform::test::PumpUntil([&] { return done.load(); }, 5000));
    worker.join();
    EXPECT_EQ(result.load(), 7042);
    EXPECT_EQ(sink.handledOn, std::this_thread::get_id());
    // On the UI thread the send is a direct call.
    EXPECT_EQ(sink.SendMessage(WM_ASK, 1, 2), 1002);
}

TEST(MessageTest, CrossThreadSendToAWindowThatDiesMeanwhileReturnsZero)
{
    auto sink = std::make_unique<CSink>();
    ASSERT_TRUE(MakeSink(*sink));
    HWND target = sink->m_hWnd;
    std::atomic<LRESULT> result{-1};
    std::atomic<bool> done{false};
    std::atomic<bool> started{false};
    std::thread worker([&] {
        started = true;
        result = ::SendMessage(target, WM_ASK, 7, 42);
        done = true;
    });
    // The window goes before the UI thread gets to the queued send.
    while (!started)
        std::this_thread::yield();
    // `started` is set just before the send, so the pause gives the worker time to queue it. This
    // thread does not pump meanwhile, so the handler cannot run before the window is destroyed.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    sink->DestroyWindow();
    EXPECT_TRUE(platform::test::PumpUntil([&] { return done.load(); }, 5000));
    worker.join();
    // Neither 7042 from the handler nor the initial -1: the send returned, and with zero.
    EXPECT_EQ(result.load(), 0);
}

TEST(MessageTest, PostingToADestroyedWindowFailsAndQueuedOnesAreDropped)
{
    auto sink = std::make_unique<CSink>();
    ASSERT_TRUE(MakeSink(*sink));
    HWND target = sink->m_hWnd;
    // Accepted because the window still exists. Both the window and its C++ object are gone before
    // the message is taken from the queue.
    ASSERT_TRUE(::PostMessage(target, WM_SEQ, 0, 0));
    sink->DestroyWindow();
    sink.reset();
    platform::test::PumpFor(10);  // the queued message finds no window and is dropped
    ::SetLastError(0);
    EXPECT_FALSE(::PostMessage(target, WM_SEQ, 0, 1));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    // A null handle is refused here, whereas Win32 itself would post to the calling thread's
    // queue.
    EXPECT_FALSE(::PostMessage(nullptr, WM_SEQ, 0, 1));
}

// ---- Message maps ----------------------------------------------------------------

namespace {

// The range includes both ends. The other ids lie outside it, so no command matches two entries.
enum : UINT { IDC_ONE = 1001, IDC_RANGE_FIRST = 2000, IDC_RANGE_LAST = 2009, IDC_LIST = 3000, IDC_REFLECTING = 4000 };

// Handlers of this class and the derived one write to the same log, which shows who ran and in
// what order. The results 1, 2 and 3 also tell the ON_MESSAGE handlers apart.
class CBaseWnd : public CWnd {
public:
    std::vector<std::string> log;

protected:
    afx_msg LRESULT OnBaseOnly(WPARAM, LPARAM)
    {
        log.push_back("base-only");
        return 1;
    }
    afx_msg LRESULT OnOverriddenInBase(WPARAM, LPARAM)
    {
        log.push_back("base-overridden");
        return 2;
    }
    // Logs the width alone. The tests clear the log after creating the window, so sizes reported
    // during creation do not count.
    afx_msg void OnSize(UINT, int cx, int) { log.push_back("base-size " + std::to_string(cx)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
    ON_MESSAGE(WM_BASE_ONLY, OnBaseOnly)
    ON_MESSAGE(WM_OVERRIDDEN, OnOverriddenInBase)
    ON_WM_SIZE()
END_MESSAGE_MAP()

class CDerivedWnd : public CBaseWnd {
protected:
    // Not a virtual override: the name differs from the base handler's, and it wins because the
    // derived map is searched first.
    afx_msg LRESULT OnOverridden(WPARAM, LPARAM)
    {
        log.push_back("derived-overridden");
        return 3;
    }
    afx_msg void OnOne() { log.push_back("command one"); }
    afx_msg void OnRange(UINT id) { log.push_back("range " + std::to_string(id)); }
    // What is stored in `*result` becomes the return value of the WM_NOTIFY send.
    afx_msg void OnListClick(NMHDR *hdr, LRESULT *result)
    {
        log.push_back("notify click " + std::to_string(hdr->idFrom));
        *result = 77;
    }
    afx_msg void OnChildClicked() { log.push_back("parent got BN_CLICKED"); }
    afx_msg void OnChildNotified(NMHDR *, LRESULT *) { log.push_back("parent got NM_DBLCLK"); }
    DECLARE_MESSAGE_MAP()
};

// The last two entries compete with the child's own reflected handlers for the same id, so they
// run when the child does not take the notification.
BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
    ON_MESSAGE(WM_OVERRIDDEN, OnOverridden)
    ON_COMMAND(IDC_ONE, OnOne)
    ON_COMMAND_RANGE(IDC_RANGE_FIRST, IDC_RANGE_LAST, OnRange)
    ON_NOTIFY(NM_CLICK, IDC_LIST, OnListClick)
    ON_BN_CLICKED(IDC_REFLECTING, OnChildClicked)
    ON_NOTIFY(NM_DBLCLK, IDC_REFLECTING, OnChildNotified)
END_MESSAGE_MAP()

// A control that handles its own BN_CLICKED (so its parent never sees it)
// and its own NM_DBLCLK only when asked to.
class CReflecting : public CWnd {
public:
    // Points at the parent's log, so that one list shows the order of child and parent. It must be
    // set before a reflected notification arrives, since the handlers use it unchecked.
    std::vector<std::string> *log = nullptr;
    BOOL takeDblClk = FALSE;

protected:
    afx_msg void OnReflectedClick() { log->push_back("child took BN_CLICKED"); }
    // The return value decides the route: TRUE ends it here, FALSE lets the parent's handler run
    // as well.
    afx_msg BOOL OnReflectedDblClk(NMHDR *, LRESULT *result)
    {
        log->push_back("child saw NM_DBLCLK");
        *result = 5;
        return takeDblClk;
    }
    DECLARE_MESSAGE_MAP()
};

// The plain reflect entry counts as handled once it has run. The _EX form leaves that to the
// handler's return value.
BEGIN_MESSAGE_MAP(CReflecting, CWnd)
    ON_CONTROL_REFLECT(BN_CLICKED, OnReflectedClick)
    ON_NOTIFY_REFLECT_EX(NM_DBLCLK, OnReflectedDblClk)
END_MESSAGE_MAP()

}  // namespace

TEST(MessageTest, MapWalksTheBaseClassChainAndDerivedEntriesWin)
{
    CDerivedWnd wnd;
    ASSERT_TRUE(MakeSink(wnd));
    wnd.log.clear();
    EXPECT_EQ(wnd.SendMessage(WM_BASE_ONLY), 1);
    EXPECT_EQ(wnd.SendMessage(WM_OVERRIDDEN), 3);
    // The window was created 10 wide, so this changes its size and WM_SIZE arrives before the call
    // returns. The derived map has no entry for it, so the base handler logs it.
    wnd.MoveWindow(0, 0, 33, 10);
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"base-only", "derived-overridden", "base-size 33"}));
    // Unmapped messages reach the default procedure.
    EXPECT_EQ(wnd.SendMessage(WM_USER + 999), 0);
    EXPECT_EQ(wnd.SendMessage(WM_NCHITTEST), HTCLIENT);
}

TEST(MessageTest, CommandsRangesAndNotificationsRouteByIdAndCode)
{
    CDerivedWnd wnd;
    ASSERT_TRUE(MakeSink(wnd));
    wnd.log.clear();
    // Tries both ends of the range and the id just beyond each: 2000 and 2009 are handled, 1999
    // and 2010 are not.
    struct Case {
        WPARAM wParam;
        const char *expect;  // null: nothing handles it
    } cases[] = {
        {MAKEWPARAM(IDC_ONE, 0), "command one"},       {MAKEWPARAM(IDC_RANGE_FIRST, 0), "range 2000"},
        {MAKEWPARAM(IDC_RANGE_LAST, 0), "range 2009"}, {MAKEWPARAM(IDC_RANGE_LAST + 1, 0), nullptr},
        {MAKEWPARAM(IDC_RANGE_FIRST - 1, 0), nullptr},
    };
    for (const Case &c : cases) {
        wnd.log.clear();
        wnd.SendMessage(WM_COMMAND, c.wParam, 0);
        if (c.expect)
            EXPECT_EQ(wnd.log, (std::vector<std::string>{c.expect})) << c.wParam;
        else
            EXPECT_TRUE(wnd.log.empty()) << c.wParam;
    }
    wnd.log.clear();
    NMHDR hdr{nullptr, IDC_LIST, NM_CLICK};
    EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, IDC_LIST, reinterpret_cast<LPARAM>(&hdr)), 77);
    // An ON_NOTIFY entry needs both code and id to match. First the code is wrong, then the id,
    // and each send returns 0 and adds nothing to the log.
    hdr.code = NM_RCLICK;
    EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, IDC_LIST, reinterpret_cast<LPARAM>(&hdr)), 0);
    hdr.code = NM_CLICK;
    hdr.idFrom = IDC_LIST + 1;
    EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, IDC_LIST + 1, reinterpret_cast<LPARAM>(&hdr)), 0);
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"notify click 3000"}));
}

TEST(MessageTest, ReflectionOffersTheNotificationToTheChildFirst)
{
    CDerivedWnd parent;
    ASSERT_TRUE(MakeSink(parent));
    // Declared after the parent, so it is destroyed first and its log pointer does not outlive the
    // log.
    CReflecting child;
    child.log = &parent.log;
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 5, 5), &parent, IDC_REFLECTING));
    parent.log.clear();

    // The child's ON_CONTROL_REFLECT takes BN_CLICKED: the parent's ON_BN_CLICKED does not run.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REFLECTING, BN_CLICKED), reinterpret_cast<LPARAM>(child.m_hWnd));
    EXPECT_EQ(parent.log, (std::vector<std::string>{"child took BN_CLICKED"}));

    // An _EX reflection that returns FALSE lets the parent handle it too.
    parent.log.clear();
    // The header carries the child's handle, which tells the parent whom to offer the notification
    // to.
    NMHDR hdr{child.m_hWnd, IDC_REFLECTING, NM_DBLCLK};
    parent.SendMessage(WM_NOTIFY, IDC_REFLECTING, reinterpret_cast<LPARAM>(&hdr));
    EXPECT_EQ(parent.log, (std::vector<std::string>{"child saw NM_DBLCLK", "parent got NM_DBLCLK"}));
    parent.log.clear();
    child.takeDblClk = TRUE;
    // The same notification, now kept by the child: its 5 becomes the result and the parent logs
    // nothing.
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, IDC_REFLECTING, reinterpret_cast<LPARAM>(&hdr)), 5);
    EXPECT_EQ(parent.log, (std::vector<std::string>{"child saw NM_DBLCLK"}));
}

namespace {
class CKeyEater : public CWnd {
public:
    std::vector<UINT> keys;
    std::vector<UINT> chars;
    // TRUE means the message is finished: it is neither translated into a character nor
    // dispatched.
    BOOL PreTranslateMessage(MSG *msg) override
    {
        // Eats F5 before dispatch.
        return msg->message == WM_KEYDOWN && msg->wParam == VK_F5;
    }

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT) { keys.push_back(nChar); }
    afx_msg void OnChar(UINT nChar, UINT, UINT) { chars.push_back(nChar); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CKeyEater, CWnd)
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
END_MESSAGE_MAP()
}  // namespace

TEST(MessageTest, KeysPassPreTranslateMessageBeforeDispatch)
{
    CKeyEater wnd;
    ASSERT_TRUE(MakeSink(wnd));
    platform::test::PressKey(wnd.m_hWnd, 'A');
    platform::test::PressKey(wnd.m_hWnd, VK_F5);
    platform::test::PressKey(wnd.m_hWnd, VK_RETURN);
    // F5 is missing because the filter took it. The character for the A key is a lower-case 'a',
    // as Shift is not down.
    EXPECT_EQ(wnd.keys, (std::vector<UINT>{'A', VK_RETURN}));
    EXPECT_EQ(wnd.chars, (std::vector<UINT>{'a', '\r'}));
    // Posted messages go through the same filter.
    wnd.keys.clear();
    // F5 is posted ahead of F6, so once F6 has arrived F5 has already been through the filter and
    // cannot merely be late.
    wnd.PostMessage(WM_KEYDOWN, VK_F5, 0);
    wnd.PostMessage(WM_KEYDOWN, VK_F6, 0);
    EXPECT_TRUE(platform::test::PumpUntil([&] { return !wnd.keys.empty(); }, 2000));
    EXPECT_EQ(wnd.keys, (std::vector<UINT>{VK_F6}));
}

TEST(MessageTest, RegisteredMessagesAreStableByName)
{
    // Registered messages are numbered from 0xC000 up, clear of the WM_USER values above. Names
    // are compared without regard to case, so the second spelling gets the same number.
    const UINT a = ::RegisterWindowMessage("HallTestMessage");
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(::RegisterWindowMessage("halltestmessage"), a);
    EXPECT_NE(::RegisterWindowMessage("HallOtherMessage"), a);
}
