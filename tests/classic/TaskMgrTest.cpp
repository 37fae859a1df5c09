// The deferred task queue: newest first, one task per tick, taken out before
// it runs; refused pushes; the kept task handed back; a task that pumps
// messages; the ready-made tasks on real windows; pushes from eight threads
// while the UI thread drains the queue.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "NoticeText.h"
#include "NtMessage.h"
#include "ReadyTasks.h"
#include "Task.h"
#include "TaskMgr.h"
#include "WndTaskMgr.h"
#include "mfc/Wnd.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace {

// What the recorded tasks did, in order.
struct Journal {
    std::vector<std::string> ran;
    // Compared by address only, since a task that was not kept is deleted by the time a test
    // looks.
    std::vector<Task *> backWhileRunning;  // the queue's back as each task ran
    int deleted = 0;
};

// Writes its name to the journal when run and counts its own deletion there, so the journal has to
// outlive it. With a queue given, it also asks that queue for its back from inside the run, which
// shows whether the running task is still queued.
class Recorded : public Task {
public:
    Recorded(Journal &journal, std::string name, TaskMgr *queue = nullptr, bool keep = false)
        : m_journal(journal), m_name(std::move(name)), m_queue(queue)
    {
        // Keep decides who owns the task after its run: with false OnTimer deletes it and returns
        // null, with true OnTimer returns it to the caller.
        SetKeep(keep);
    }
    ~Recorded() override { ++m_journal.deleted; }
    void operator()() override
    {
        m_journal.ran.push_back(m_name);
        m_journal.backWhileRunning.push_back(m_queue ? m_queue->GetBack() : nullptr);
    }

private:
    Journal &m_journal;
    std::string m_name;
    TaskMgr *m_queue;
};

// A window that logs the messages it is sent and, with a queue, drains it on
// each tick of its timer as a module's window does.
class QueueWnd : public CWnd {
public:
    explicit QueueWnd(WndTaskMgr *queue = nullptr) : m_queue(queue)
    {
        CreateEx(0, nullptr, "tasks", WS_POPUP | WS_VISIBLE, CRect(0, 0, 120, 80), nullptr, 0);
    }
    ~QueueWnd() override
    {
        if (::IsWindow(m_hWnd))
            DestroyWindow();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only logged here; the message goes on to CWnd below, whose default handling destroys the
        // window.
        if (message == WM_CLOSE)
            closes.push_back(wParam == 0 && lParam == 0);
        if (message == WM_TIMER && m_queue) {
            ++ticks;
            // A returned task now belongs to this window; the unique_ptr deletes it with the
            // window.
            if (Task *kept = m_queue->OnTimer())
                handedBack.emplace_back(kept);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

    std::vector<bool> closes;  // one per WM_CLOSE: true when both parameters were 0
    int ticks = 0;
    std::vector<std::unique_ptr<Task>> handedBack;

private:
    WndTaskMgr *m_queue;
};

class TaskQueue : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A notice left open would be found by a later test's FindWindow, which may look for any
        // caption. The loop ends when no window of the class is left.
        while (HWND notice = ::FindWindow(kNtMessageClass, nullptr))
            ::DestroyWindow(notice);
        // Whatever a test left queued is the test's.
        while (Task *left = queue.Pop())
            delete left;
    }
    // Declared before the queue and so destroyed after it: a Recorded writes to the journal even
    // from its destructor.
    Journal journal;
    WndTaskMgr queue;
};

// Pushes A, B, C and ticks three times, which runs C, B, A. While C runs the back is b, while B
// runs it is a, and while A runs the queue is empty, hence {b, a, nullptr}.
TEST_F(TaskQueue, RunsTheNewestFirstOnePerTickTakenOutBeforeItRuns)
{
    auto *a = new Recorded(journal, "A", &queue);
    auto *b = new Recorded(journal, "B", &queue);
    ASSERT_EQ(queue.Push(a), 0);
    ASSERT_EQ(queue.Push(b), 0);
    ASSERT_EQ(queue.Push(new Recorded(journal, "C", &queue)), 0);

    EXPECT_EQ(queue.OnTimer(), nullptr);
    EXPECT_EQ(journal.ran, (std::vector<std::string>{"C"}));
    EXPECT_EQ(journal.deleted, 1);
    EXPECT_EQ(queue.OnTimer(), nullptr);
    EXPECT_EQ(queue.OnTimer(), nullptr);
    EXPECT_EQ(journal.ran, (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(journal.deleted, 3);
    // While a task runs it is no longer queued: the back is the next one.
    EXPECT_EQ(journal.backWhileRunning, (std::vector<Task *>{b, a, nullptr}));
    EXPECT_EQ(queue.GetBack(), nullptr);
}

TEST_F(TaskQueue, EmptyQueueRunsNothingAndStaysReady)
{
    EXPECT_EQ(queue.OnTimer(), nullptr);
    EXPECT_EQ(queue.GetBack(), nullptr);
    EXPECT_EQ(queue.Pop(), nullptr);
    ASSERT_EQ(queue.Push(new Recorded(journal, "A")), 0);
    EXPECT_EQ(queue.OnTimer(), nullptr);
    EXPECT_EQ(journal.ran, (std::vector<std::string>{"A"}));
}

TEST_F(TaskQueue, GetBackLeavesTheNewestQueuedAndPopTakesIt)
{
    auto *a = new Recorded(journal, "A");
    auto *b = new Recorded(journal, "B");
    ASSERT_EQ(queue.Push(a), 0);
    ASSERT_EQ(queue.Push(b), 0);
    EXPECT_EQ(queue.GetBack(), b);
    EXPECT_EQ(queue.GetBack(), b);
    EXPECT_EQ(queue.Pop(), b);
    EXPECT_EQ(queue.GetBack(), a);
    EXPECT_TRUE(journal.ran.empty());
    EXPECT_EQ(journal.deleted, 0);
    // Pop passes ownership to the caller without running the task, so b is deleted here; a is
    // still queued and TearDown deletes it.
    delete b;
}

TEST_F(TaskQueue, AKeptTaskIsHandedBackAndNotDeleted)
{
    auto *kept = new Recorded(journal, "kept", nullptr, true);
    ASSERT_EQ(queue.Push(kept), 0);
    std::unique_ptr<Task> back(queue.OnTimer());
    EXPECT_EQ(back.get(), kept);
    EXPECT_EQ(journal.ran, (std::vector<std::string>{"kept"}));
    EXPECT_EQ(journal.deleted, 0);
    EXPECT_EQ(queue.GetBack(), nullptr);
}

TEST_F(TaskQueue, ARefusedPushFailsAndLeavesTheTaskWithTheCaller)
{
    struct Case {
        const char *name;
        bool ended;
        bool null;
    };
    for (const Case &c :
         {Case{"null task", false, true}, Case{"after End", true, false}, Case{"null task after End", true, true}}) {
        Journal j;
        WndTaskMgr q;
        auto *older = new Recorded(j, "older");
        ASSERT_EQ(q.Push(older), 0) << c.name;
        if (c.ended)
            q.End();
        // A refused task stays the caller's, so the unique_ptr deletes it; had the queue taken it
        // too, it would be deleted twice.
        std::unique_ptr<Recorded> task(c.null ? nullptr : new Recorded(j, "refused"));
        EXPECT_NE(q.Push(task.get()), 0) << c.name;
        EXPECT_EQ(q.GetBack(), older) << c.name;
        EXPECT_EQ(j.deleted, 0) << c.name;
        // What was queued before the end still runs.
        EXPECT_EQ(q.OnTimer(), nullptr) << c.name;
        EXPECT_EQ(j.ran, (std::vector<std::string>{"older"})) << c.name;
        EXPECT_EQ(q.GetBack(), nullptr) << c.name;
    }
}

TEST_F(TaskQueue, MessageBoxShowsTheNoticeOnItsTick)
{
    queue.MessageBoxA("第一盘开始", "提示", 0, NTMESSAGE_NOTICE, 0, nullptr);
    auto *queued = dynamic_cast<MsgBox *>(queue.GetBack());
    ASSERT_NE(queued, nullptr);
    EXPECT_FALSE(queued->GetKeep());
    EXPECT_EQ(::FindWindow(kNtMessageClass, "提示"), nullptr);
    EXPECT_EQ(queue.OnTimer(), nullptr);
    EXPECT_EQ(notice_text::Shown("提示"), "第一盘开始");
    EXPECT_EQ(queue.GetBack(), nullptr);
}

// CloseWindow queues a CloseWnd and makes the queue refuse every later push. Being the newest, the
// close runs on the first tick, ahead of "before", which runs on the second; "after" is dropped.
TEST_F(TaskQueue, AfterCloseWindowNothingMoreIsQueuedAndTheCloseRunsNext)
{
    QueueWnd w;
    ASSERT_TRUE(::IsWindow(w.m_hWnd));
    queue.MessageBoxA("before", "before", 0, NTMESSAGE_NOTICE, 0, nullptr);
    queue.CloseWindow(w.m_hWnd);
    queue.MessageBoxA("after", "after", 0, NTMESSAGE_NOTICE, 0, nullptr);
    auto *close = dynamic_cast<CloseWnd *>(queue.GetBack());
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetParam().m_hWnd, w.m_hWnd);
    std::unique_ptr<Recorded> late(new Recorded(journal, "late"));
    EXPECT_NE(queue.Push(late.get()), 0);

    EXPECT_EQ(queue.OnTimer(), nullptr);
    EXPECT_EQ(w.closes, (std::vector<bool>{true}));
    EXPECT_FALSE(::IsWindow(w.m_hWnd));
    EXPECT_EQ(::FindWindow(kNtMessageClass, nullptr), nullptr);

    // The notice queued before the end still runs; the later one never does.
    EXPECT_EQ(queue.OnTimer(), nullptr);
    EXPECT_EQ(notice_text::Shown("before"), "before");
    EXPECT_EQ(::FindWindow(kNtMessageClass, "after"), nullptr);
    EXPECT_EQ(queue.GetBack(), nullptr);
    EXPECT_EQ(journal.deleted, 0);
}

TEST_F(TaskQueue, CloseWndSendsCloseAndDestroyWndDestroysWithout)
{
    struct Case {
        const char *name;
        bool close;
    };
    for (const Case &c : {Case{"CloseWnd", true}, Case{"DestroyWnd", false}}) {
        QueueWnd w;
        ASSERT_TRUE(::IsWindow(w.m_hWnd)) << c.name;
        Task *task = c.close ? static_cast<Task *>(new CloseWnd(CloseWnd::Param{w.m_hWnd}))
                             : static_cast<Task *>(new DestroyWnd(DestroyWnd::Param{w.m_hWnd}));
        // A CloseWnd is kept unless told otherwise, and OnTimer would then hand the task back
        // instead of returning null.
        task->SetKeep(false);
        ASSERT_EQ(queue.Push(task), 0) << c.name;
        EXPECT_EQ(queue.OnTimer(), nullptr) << c.name;
        EXPECT_EQ(w.closes, c.close ? std::vector<bool>{true} : std::vector<bool>{}) << c.name;
        EXPECT_FALSE(::IsWindow(w.m_hWnd)) << c.name;
    }
}

TEST_F(TaskQueue, ReadyMadeTasksCopyEveryMember)
{
    CWnd parent;
    MsgBox::Param param;
    param.m_pParent = &parent;
    param.m_strText = "text";
    param.m_strCaption = "caption";
    param.m_nDisplay = 5;
    param.m_cStyle = NTMESSAGE_NOTICE;
    param.m_cFlag = 3;
    MsgBox box(param);
    box.SetKeep(false);
    MsgBox copy(box);
    // Starts from empty parameters, so the ones checked below must come from the assignment. The
    // braces also keep this a variable: `MsgBox::Param()` in their place would declare a function.
    MsgBox assigned(MsgBox::Param{});
    assigned = box;
    for (const MsgBox *b : {&copy, &assigned}) {
        EXPECT_FALSE(b->GetKeep());
        EXPECT_EQ(b->GetParam().m_pParent, &parent);
        EXPECT_STREQ(b->GetParam().m_strText, "text");
        EXPECT_STREQ(b->GetParam().m_strCaption, "caption");
        EXPECT_EQ(b->GetParam().m_nDisplay, 5);
        EXPECT_EQ(b->GetParam().m_cStyle, NTMESSAGE_NOTICE);
        EXPECT_EQ(b->GetParam().m_cFlag, 3);
    }
    // An invented handle will do, as neither task is run and only the value is compared.
    const HWND h = reinterpret_cast<HWND>(static_cast<INT_PTR>(77));
    CloseWnd close(CloseWnd::Param{h});
    DestroyWnd destroy(DestroyWnd::Param{h});
    CloseWnd closeCopy(CloseWnd::Param{});
    DestroyWnd destroyCopy(DestroyWnd::Param{});
    closeCopy = close;
    destroyCopy = destroy;
    EXPECT_EQ(closeCopy.GetParam().m_hWnd, h);
    EXPECT_EQ(destroyCopy.GetParam().m_hWnd, h);
    EXPECT_TRUE(closeCopy.GetKeep());
}

// Pumps the UI thread's messages while more ticks of the window's timer
// arrive (posted, as the timer posts them), each tick calling OnTimer.
class Pumping : public Task {
public:
    Pumping(QueueWnd &w, Journal &journal) : m_wnd(w), m_journal(journal) { SetKeep(false); }
    void operator()() override
    {
        // Already includes the tick that runs this task. If that was the first, start is 1 and the
        // wait ends at 4 ticks.
        const int start = m_wnd.ticks;
        // Posted, not sent, so they are handled only once the loop below pumps messages, while
        // this task is still running.
        for (int i = 0; i < 3; ++i)
            m_wnd.PostMessage(WM_TIMER, 1, 0);
        pumpedTicks = platform::test::PumpUntil([&] { return m_wnd.ticks >= start + 3; }, 10000);
        // Taken before this task adds its own name. With a journal empty at the start, a name here
        // would belong to a task that a nested tick started.
        ranMeanwhile = m_journal.ran;
        m_journal.ran.push_back("pumping");
    }
    // Static because OnTimer deletes the task right after its run, before the test can read a
    // member.
    static inline bool pumpedTicks = false;
    static inline std::vector<std::string> ranMeanwhile;

private:
    QueueWnd &m_wnd;
    Journal &m_journal;
};

// "next" is pushed first, so the newer Pumping runs on the first tick. The three ticks it pumps
// each call OnTimer, which must leave "next" queued; only the tick posted afterwards runs it.
TEST_F(TaskQueue, ATaskThatPumpsMessagesDoesNotStartAnother)
{
    QueueWnd w(&queue);
    ASSERT_EQ(queue.Push(new Recorded(journal, "next")), 0);
    ASSERT_EQ(queue.Push(new Pumping(w, journal)), 0);
    w.PostMessage(WM_TIMER, 1, 0);
    ASSERT_TRUE(platform::test::PumpUntil([&] { return journal.ran.size() == 1; }, 10000));
    EXPECT_TRUE(Pumping::pumpedTicks);
    EXPECT_TRUE(Pumping::ranMeanwhile.empty());
    // The next tick after it runs the other task.
    EXPECT_NE(queue.GetBack(), nullptr);
    w.PostMessage(WM_TIMER, 1, 0);
    ASSERT_TRUE(platform::test::PumpUntil([&] { return journal.ran.size() == 2; }, 10000));
    EXPECT_EQ(journal.ran, (std::vector<std::string>{"pumping", "next"}));
    EXPECT_TRUE(w.handedBack.empty());
}

// Counts its runs and where it ran.
class Counted : public Task {
public:
    Counted(std::atomic<int> &runs, std::atomic<int> &deleted, std::atomic<int> &offThread, std::thread::id ui)
        : m_runs(runs), m_deleted(deleted), m_offThread(offThread), m_ui(ui)
    {
        SetKeep(false);
    }
    ~Counted() override { ++m_deleted; }
    void operator()() override
    {
        ++m_runs;
        if (std::this_thread::get_id() != m_ui)
            ++m_offThread;
    }

private:
    std::atomic<int> &m_runs;
    std::atomic<int> &m_deleted;
    std::atomic<int> &m_offThread;
    std::thread::id m_ui;
};

TEST_F(TaskQueue, EightThreadsPushWhileTheUiThreadRunsEveryTaskOnce)
{
    constexpr int kThreads = 8;
    constexpr int kEach = 4000;
    // One slot per task, 32000 in all: thread 2's task 5 counts in slot 2 * 4000 + 5 = 8005. Sized
    // once, because atomics can be neither copied nor moved.
    std::vector<std::atomic<int>> runs(kThreads * kEach);
    std::atomic<int> deleted{0}, offThread{0}, refused{0}, pushersDone{0};
    std::atomic<bool> go{false};
    const std::thread::id ui = std::this_thread::get_id();
    std::vector<std::thread> pushers;
    for (int t = 0; t < kThreads; ++t) {
        pushers.emplace_back([&, t] {
            // Holds every pusher until all have been created, so that they push at the same time.
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kEach; ++i) {
                auto *task = new Counted(runs[t * kEach + i], deleted, offThread, ui);
                if (queue.Push(task) != 0) {
                    ++refused;
                    delete task;
                }
            }
            // Raised after the thread's last push, so at 8 no further task can arrive.
            ++pushersDone;
        });
    }
    go = true;
    int ranWhilePushing = 0;
    while (pushersDone.load() < kThreads) {
        const int before = deleted.load();
        EXPECT_EQ(queue.OnTimer(), nullptr);
        // With no push refused, only OnTimer deletes tasks, so the difference is 1 for a tick that
        // ran a task and 0 for one that found the queue empty.
        ranWhilePushing += deleted.load() - before;
    }
    for (std::thread &p : pushers)
        p.join();
    // Runs what was still queued when the last pusher finished; nobody pushes any more, so an
    // empty back is final.
    while (queue.GetBack())
        EXPECT_EQ(queue.OnTimer(), nullptr);

    EXPECT_EQ(refused.load(), 0);
    EXPECT_EQ(offThread.load(), 0);
    EXPECT_EQ(deleted.load(), kThreads * kEach);
    // Counted per task, because the total alone would not show one task lost and another run
    // twice.
    int wrong = 0;
    for (const std::atomic<int> &r : runs)
        wrong += r.load() != 1;
    EXPECT_EQ(wrong, 0);
    // The pushing and the running did overlap.
    EXPECT_GT(ranWhilePushing, 0);
}

}  // namespace
