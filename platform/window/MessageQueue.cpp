// Posted and cross-thread sent messages, and window timers. Every queued
// message is one event to a single receiver on the UI thread that carries the
// handle; the handle is looked up again on delivery, so a message to a window
// that died meanwhile is dropped, and Qt's posting order (per posting thread)
// is the delivery order.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <QTimerEvent>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>

#include "platform/Application.h"
#include "window/WindowCore.h"
#include "window/WindowObject.h"
#include "window/WindowRecord.h"
#include "win32/Error.h"

namespace platform {
namespace {

const QEvent::Type kPostedType = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kSentType = static_cast<QEvent::Type>(QEvent::registerEventType());

struct PostedEvent : QEvent {
    PostedEvent(const MSG &m) : QEvent(kPostedType), msg(m) {}
    MSG msg;
};

// A cross-thread send waits on this; the event's destructor always releases
// the sender, even when the event is dropped at shutdown.
struct SendWait {
    // Guards result and finished, which the UI thread writes and the sender reads.
    std::mutex lock;
    std::condition_variable done;
    // The sender waits for this flag and not just for a wake-up, so a spurious wake-up or an
    // answer given before the wait begins is handled.
    bool finished = false;
    LRESULT result = 0;
};

struct SentEvent : QEvent {
    SentEvent(const MSG &m, SendWait *w) : QEvent(kSentType), msg(m), wait(w) {}
    ~SentEvent() override { Finish(0); }
    // Only the first call counts, because it clears the wait pointer. After a normal delivery the
    // destructor's Finish(0) therefore does nothing; for an event deleted undelivered it is what
    // wakes the sender, with result 0.
    void Finish(LRESULT result)
    {
        if (!wait)
            return;
        {
            std::lock_guard guard(wait->lock);
            wait->result = result;
            wait->finished = true;
        }
        wait->done.notify_all();
        wait = nullptr;
    }
    MSG msg;
    // Points into the stack frame of the blocked SendMessage, so it must not be used once the
    // sender has been released.
    SendWait *wait;
};

struct TimerInfo {
    HWND hwnd;
    UINT_PTR id;
    TIMERPROC proc;
};

class Receiver : public QObject {
public:
    bool event(QEvent *e) override
    {
        if (e->type() == kPostedType) {
            DeliverQueued(static_cast<PostedEvent *>(e)->msg);
            return true;
        }
        if (e->type() == kSentType) {
            auto *sent = static_cast<SentEvent *>(e);
            const LRESULT result = DispatchToWindow(sent->msg.hwnd, sent->msg.message, sent->msg.wParam,
                                                    sent->msg.lParam);
            sent->Finish(result);
            return true;
        }
        return QObject::event(e);
    }

    void timerEvent(QTimerEvent *e) override
    {
        // A timer id with no entry belongs to no known window timer, so the Qt timer is stopped
        // rather than left firing.
        auto it = byQtId.find(e->timerId());
        if (it == byQtId.end()) {
            killTimer(e->timerId());
            return;
        }
        // A copy, since the callback or the handler may call KillTimer or SetTimer and erase this
        // map entry while it is still in use.
        const TimerInfo info = it->second;
        if (info.hwnd && !IsLiveWindow(info.hwnd)) {
            KillWindowTimers(info.hwnd);
            return;
        }
        // A callback takes the place of the message: WM_TIMER is delivered only for timers set
        // without one.
        if (info.proc) {
            info.proc(info.hwnd, WM_TIMER, info.id, static_cast<DWORD>(uptime.elapsed()));
            return;
        }
        MSG msg{info.hwnd, WM_TIMER, info.id, 0, 0, {0, 0}};
        DeliverQueued(msg);
    }

    // Two views of the same timers: this one finds the timer that fired, byWindow finds the one to
    // replace or kill. Whoever adds or removes an entry must update both.
    std::map<int, TimerInfo> byQtId;
    std::map<std::pair<HWND, UINT_PTR>, int> byWindow;
    UINT_PTR nextThreadTimerId = 0x7F00;
    QElapsedTimer uptime;
};

std::once_flag g_receiverOnce;
Receiver *g_receiver = nullptr;

Receiver *TheReceiver()
{
    auto *app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    // The check above comes first so that a call made before the application exists does not use
    // up the single creation. The first caller may be a worker thread; the object is then moved,
    // because Qt runs events and timers in the thread an object lives in.
    std::call_once(g_receiverOnce, [app] {
        auto *r = new Receiver;
        r->uptime.start();
        if (r->thread() != app->thread())
            r->moveToThread(app->thread());
        g_receiver = r;
    });
    return g_receiver;
}

thread_local const CurrentMessage *t_current = nullptr;
thread_local InputOrigin *t_origin = nullptr;

}  // namespace

QObject *MessageReceiver() { return TheReceiver(); }

const CurrentMessage *CurrentDispatch() { return t_current; }
InputOrigin *CurrentInputOrigin() { return t_origin; }
void SetCurrentInputOrigin(InputOrigin *origin) { t_origin = origin; }

// Callers may capture locals by reference, since the call returns only after fn has run. The
// direct call on the UI thread is needed: a blocking queued call to one's own thread would
// deadlock.
bool RunOnUiThread(const std::function<void()> &fn)
{
    Receiver *r = TheReceiver();
    if (!r)
        return false;
    if (IsUiThread()) {
        fn();
        return true;
    }
    return QMetaObject::invokeMethod(r, fn, Qt::BlockingQueuedConnection);
}

}  // namespace platform

using namespace platform;

BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (IsForeignHandle(hWnd))
        return PostToForeignWindow(hWnd, msg, wParam, lParam);
    Receiver *r = TheReceiver();
    if (!r || !IsLiveWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Qt owns the event from here on and deletes it after delivery. The handle was live just now
    // but may be stale by then, so success means queued, not handled.
    QCoreApplication::postEvent(r, new PostedEvent(MSG{hWnd, msg, wParam, lParam, 0, {0, 0}}));
    return TRUE;
}

LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (IsForeignHandle(hWnd))
        return SendToForeignWindow(hWnd, msg, wParam, lParam);
    // A send on the UI thread runs the handler at once, nested in the current one, and so
    // overtakes messages that are already posted.
    if (IsUiThread())
        return DispatchToWindow(hWnd, msg, wParam, lParam);
    Receiver *r = TheReceiver();
    if (!r || !IsLiveWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Lives on this stack; the function must not return before the event has finished with it.
    SendWait wait;
    QCoreApplication::postEvent(r, new SentEvent(MSG{hWnd, msg, wParam, lParam, 0, {0, 0}}, &wait));
    std::unique_lock lock(wait.lock);
    wait.done.wait(lock, [&] { return wait.finished; });
    return wait.result;
}

BOOL PostThreadMessage(DWORD, UINT msg, WPARAM wParam, LPARAM)
{
    // The only thread with a message queue is the UI thread; WM_QUIT ends its loop.
    if (msg == WM_QUIT) {
        QuitApplication(static_cast<int>(wParam));
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

void PostQuitMessage(int exitCode) { QuitApplication(exitCode); }

UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc)
{
    Receiver *r = TheReceiver();
    if (!r)
        return 0;
    if (hWnd && !IsLiveWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    UINT_PTR result = 0;
    RunOnUiThread([&] {
        // Checked again because the window may have been destroyed between the caller's check and
        // this code's turn on the UI thread.
        if (hWnd && !IsLiveWindow(hWnd))
            return;
        UINT_PTR timerId = id;
        // Without a window the caller's id is ignored and a fresh one is handed out: the first
        // such timer gets 0x7F00, the next 0x7F01.
        if (!hWnd)
            timerId = r->nextThreadTimerId++;
        const auto key = std::make_pair(hWnd, timerId);
        // Setting a timer again under the same window and id replaces it, so the interval starts
        // over and the new callback applies.
        if (auto old = r->byWindow.find(key); old != r->byWindow.end()) {
            r->killTimer(old->second);
            r->byQtId.erase(old->second);
            r->byWindow.erase(old);
        }
        // Windows clamps tiny intervals to about 10 ms.
        const int qtId = r->startTimer(std::max<UINT>(elapseMs, 10u));
        // Qt returns 0 when it could not start the timer; nothing is recorded then and the caller
        // gets 0.
        if (qtId == 0)
            return;
        r->byQtId[qtId] = TimerInfo{hWnd, timerId, proc};
        r->byWindow[key] = qtId;
        result = hWnd ? (id ? id : 1) : timerId;
    });
    return result;
}

BOOL KillTimer(HWND hWnd, UINT_PTR id)
{
    Receiver *r = TheReceiver();
    if (!r)
        return FALSE;
    BOOL result = FALSE;
    RunOnUiThread([&] {
        // Needs the exact pair the timer was stored under; an unknown pair leaves the result
        // FALSE.
        auto it = r->byWindow.find(std::make_pair(hWnd, id));
        if (it == r->byWindow.end())
            return;
        r->killTimer(it->second);
        r->byQtId.erase(it->second);
        r->byWindow.erase(it);
        result = TRUE;
    });
    return result;
}

namespace platform {

void KillWindowTimers(HWND hWnd)
{
    Receiver *r = TheReceiver();
    if (!r)
        return;
    // Keys sort by handle and then by id, so a window's timers lie next to each other, starting at
    // the lower bound of id 0. Erasing returns the next entry, which keeps the loop valid.
    for (auto it = r->byWindow.lower_bound({hWnd, 0}); it != r->byWindow.end() && it->first.first == hWnd;) {
        r->killTimer(it->second);
        r->byQtId.erase(it->second);
        it = r->byWindow.erase(it);
    }
}

LRESULT DispatchToWindow(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord *record = CheckedRecordOf(hWnd);
    if (!record || !record->wnd)
        return 0;
    CWnd *wnd = record->wnd;
    // Lives on the stack for the length of the call. When a handler sends another message, the
    // inner dispatch points t_current at its own record and then restores the outer one, so the
    // outer handler still sees its own message afterwards.
    const CurrentMessage current{hWnd, message, wParam, lParam};
    const CurrentMessage *saved = t_current;
    t_current = &current;
    const LRESULT result = CallWindowObject(wnd, message, wParam, lParam);
    t_current = saved;
    return result;
}

}  // namespace platform
