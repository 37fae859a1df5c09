/*
 * Lets a test drive the program without a person: answers to message boxes and dialogs are queued
 * ahead, taken when the box or dialog comes up, and recorded for later inspection. A message box
 * may instead be held open in a nested event loop while a script runs, until it is answered or the
 * safety bound expires. Other functions send clicks, keys and text to windows, and pump events
 * until a condition holds. The queues and records share one lock, and the functions that take
 * answers or scripts do nothing until Enable() is called.
 */
#include "platform/TestHooks.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPixmap>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <strings.h>
#include <deque>
#include <mutex>

#include "platform/Application.h"
#include "window/WindowCore.h"
#include "window/WindowRecord.h"
#include "testing/TestState.h"
#include "win32/WinUser.h"

namespace platform::test {
namespace {

std::atomic<bool> g_enabled{false};
// Guards the queues, the records, the epoch and the answers of open held boxes. It is not
// recursive, so code holding it must not call another function here that locks it.
std::mutex g_lock;
std::deque<int> g_boxAnswers;
std::vector<ShownMessageBox> g_shown;
std::deque<std::pair<UINT, int>> g_dialogAnswers;
std::deque<std::function<void(HWND)>> g_scripts;
std::vector<UINT> g_shownDialogs;
std::vector<std::string> g_assertions;
std::atomic<int> g_safetyBound{5000};
// Boxes to hold open, in order (their whileOpen scripts).
std::deque<std::function<void()>> g_boxHolds;
// ClearShown's count: a held box's record is only answered in the list it
// was recorded in.
std::size_t g_shownEpoch = 0;
// The held boxes open now, innermost last; each loop runs on the UI thread.
struct OpenHeldBox {
    QEventLoop *loop = nullptr;
    std::optional<int> answer;
};
// Points at locals of running RunHeldMessageBox calls; each call removes its own entry before it
// returns.
std::vector<OpenHeldBox *> g_openHeld;

// What an unanswered box returns: the harmless answer (OK for a notice,
// Cancel or No for a question).
int DefaultAnswer(UINT type)
{
    // The mask drops icon and default-button flags, so MB_YESNO | MB_ICONQUESTION still gives
    // IDNO.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
    case MB_CANCELTRYCONTINUE: return IDCANCEL;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
    }
}

}  // namespace

void Enable() { g_enabled = true; }
bool Enabled() { return g_enabled; }

void AnswerNextMessageBox(int result)
{
    std::lock_guard guard(g_lock);
    g_boxAnswers.push_back(result);
}

std::vector<ShownMessageBox> ShownMessageBoxes()
{
    std::lock_guard guard(g_lock);
    return g_shown;
}

void ClearShown()
{
    std::lock_guard guard(g_lock);
    ++g_shownEpoch;
    g_shown.clear();
    g_shownDialogs.clear();
}

// Returns nullopt when the hooks are off. Otherwise it takes the oldest queued answer, or the
// default for the box type, and records the box together with that result.
std::optional<int> HookMessageBox(HWND owner, const char *text, const char *caption, UINT type)
{
    if (!g_enabled)
        return std::nullopt;
    std::lock_guard guard(g_lock);
    int result = DefaultAnswer(type);
    if (!g_boxAnswers.empty()) {
        result = g_boxAnswers.front();
        g_boxAnswers.pop_front();
    }
    g_shown.push_back(ShownMessageBox{text ? text : "", caption ? caption : "", type, owner, result});
    return result;
}

void HoldNextMessageBox(std::function<void()> whileOpen)
{
    std::lock_guard guard(g_lock);
    // An empty std::function would throw when the timer calls it, so a lambda that does nothing
    // takes its place.
    g_boxHolds.push_back(whileOpen ? std::move(whileOpen) : [] {});
}

bool AnswerHeldMessageBox(int result)
{
    std::lock_guard guard(g_lock);
    // Searches from the innermost box outwards and skips those already answered whose loops have
    // not ended yet, so two calls in a row answer two nested boxes.
    for (auto it = g_openHeld.rbegin(); it != g_openHeld.rend(); ++it) {
        if ((*it)->answer)
            continue;
        (*it)->answer = result;
        // Queued: the loop may belong to another thread, or not run yet.
        QMetaObject::invokeMethod((*it)->loop, "quit", Qt::QueuedConnection);
        return true;
    }
    return false;
}

int HeldMessageBoxesOpen()
{
    std::lock_guard guard(g_lock);
    return static_cast<int>(g_openHeld.size());
}

// Takes the next hold and records the box at once with result 0, so the test can see it while it
// is open. RunHeldMessageBox fills in the real result later.
std::optional<HeldMessageBox> TakeHeldMessageBox(HWND owner, const char *text, const char *caption, UINT type)
{
    if (!g_enabled)
        return std::nullopt;
    std::lock_guard guard(g_lock);
    if (g_boxHolds.empty())
        return std::nullopt;
    HeldMessageBox box;
    box.whileOpen = std::move(g_boxHolds.front());
    g_boxHolds.pop_front();
    box.type = type;
    // Taken before the push below, so it is the index the new record will get; the epoch tells
    // whether that list has been cleared since.
    box.shownIndex = g_shown.size();
    box.epoch = g_shownEpoch;
    g_shown.push_back(ShownMessageBox{text ? text : "", caption ? caption : "", type, owner, 0});
    return box;
}

// Registers a stack entry, runs the loop until an answer or the safety bound ends it, then removes
// the entry and completes the record.
int RunHeldMessageBox(const HeldMessageBox &box)
{
    QEventLoop loop;
    OpenHeldBox open;
    open.loop = &loop;
    {
        std::lock_guard guard(g_lock);
        g_openHeld.push_back(&open);
    }
    // A zero timer fires only once the loop is running, so the script finds the box already open
    // and can answer it.
    QTimer::singleShot(0, &loop, box.whileOpen);
    // Nothing in a test may wait for a person: an unanswered box gives up.
    QTimer::singleShot(ModalSafetyBound(), &loop, [&open, type = box.type] {
        {
            std::lock_guard guard(g_lock);
            // An answer may have arrived while its queued quit is still waiting; it must not be
            // overwritten by the default.
            if (open.answer)
                return;
            open.answer = DefaultAnswer(type);
        }
        // NoteAssertion takes g_lock itself, so the guard above has to be released first or this
        // would deadlock.
        NoteAssertion("held message box left unanswered; ended with its default");
        open.loop->quit();
    });
    loop.exec();
    // Held until the entry is gone, so AnswerHeldMessageBox cannot reach the loop or the answer
    // after these locals die.
    std::lock_guard guard(g_lock);
    g_openHeld.erase(std::find(g_openHeld.begin(), g_openHeld.end(), &open));
    // The loop can also end with no answer, for instance when the application quits; the default
    // covers that.
    const int result = open.answer.value_or(DefaultAnswer(box.type));
    // If ClearShown ran meanwhile, the index may belong to a newer box or to none, so the result
    // is not written.
    if (box.epoch == g_shownEpoch && box.shownIndex < g_shown.size())
        g_shown[box.shownIndex].result = result;
    return result;
}

void AnswerNextDialog(UINT templateId, int result)
{
    std::lock_guard guard(g_lock);
    g_dialogAnswers.emplace_back(templateId, result);
}

void RunInNextModal(std::function<void(HWND)> script)
{
    std::lock_guard guard(g_lock);
    g_scripts.push_back(std::move(script));
}

std::vector<UINT> ShownDialogs()
{
    std::lock_guard guard(g_lock);
    return g_shownDialogs;
}

void SetModalSafetyBound(int ms) { g_safetyBound = ms; }
int ModalSafetyBound() { return g_safetyBound; }

std::optional<int> TakeDialogAnswer(UINT templateId)
{
    if (!g_enabled)
        return std::nullopt;
    std::lock_guard guard(g_lock);
    // Recorded whether or not an answer is queued, so ShownDialogs also lists dialogs that go on
    // to run.
    g_shownDialogs.push_back(templateId);
    // The oldest matching entry wins and others keep their place: with (5, IDOK) then (kAnyDialog,
    // IDCANCEL) queued, dialog 7 takes IDCANCEL and leaves the first.
    for (auto it = g_dialogAnswers.begin(); it != g_dialogAnswers.end(); ++it) {
        if (it->first == kAnyDialog || it->first == templateId) {
            const int result = it->second;
            g_dialogAnswers.erase(it);
            return result;
        }
    }
    return std::nullopt;
}

// An empty function means that the hooks are off or no script is queued, so callers test it before
// calling.
std::function<void(HWND)> TakeModalScript()
{
    if (!g_enabled)
        return {};
    std::lock_guard guard(g_lock);
    if (g_scripts.empty())
        return {};
    auto script = std::move(g_scripts.front());
    g_scripts.pop_front();
    return script;
}

void NoteAssertion(const std::string &where)
{
    std::lock_guard guard(g_lock);
    g_assertions.push_back(where);
}

std::vector<std::string> AssertionFailures()
{
    std::lock_guard guard(g_lock);
    return g_assertions;
}

bool ClickControl(HWND dialog, int id)
{
    HWND control = ::GetDlgItem(dialog, id);
    if (!control)
        return false;
    // Refused here because a person could not click a disabled control either.
    if (!::IsWindowEnabled(control))
        return false;
    ::SendMessage(control, BM_CLICK, 0, 0);
    return true;
}

bool ClickAt(HWND hWnd, int x, int y)
{
    if (!::IsWindow(hWnd))
        return false;
    POINT screen{x, y};
    ::ClientToScreen(hWnd, &screen);
    SetTestCursor(screen);
    const LPARAM at = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
    MSG down{hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at, 0, {x, y}};
    if (!WalkPreTranslate(down))
        ::SendMessage(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    // The press may have destroyed the window. It was still delivered, so the result is true, but
    // no release follows.
    if (!::IsWindow(hWnd))
        return true;
    MSG up{hWnd, WM_LBUTTONUP, 0, at, 0, {x, y}};
    if (!WalkPreTranslate(up))
        ::SendMessage(hWnd, WM_LBUTTONUP, 0, at);
    return true;
}

bool TypeInto(HWND control, const char *gbk)
{
    if (!::IsWindow(control))
        return false;
    // An edit reports its own EN_CHANGE for WM_SETTEXT; a combo box's edit part
    // reports the change the way typing would.
    ::SendMessage(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(gbk ? gbk : ""));
    char className[64] = {};
    ::GetClassName(control, className, sizeof className);
    // Matched without regard to case, as window class names are.
    if (HWND parent = ::GetParent(control); parent && strcasecmp(className, "ComboBox") == 0) {
        const int id = ::GetDlgCtrlID(control);
        ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(control));
    }
    return true;
}

bool PressKey(HWND hWnd, UINT vk)
{
    if (!::IsWindow(hWnd))
        return false;
    // Checks the window before every message, since the key-down alone may close it, as Escape can
    // in a dialog. A message taken by WalkPreTranslate is not sent again.
    auto deliver = [&](UINT message, WPARAM wParam) {
        if (!::IsWindow(hWnd))
            return;
        MSG msg{hWnd, message, wParam, 1, 0, {0, 0}};
        if (!WalkPreTranslate(msg))
            ::SendMessage(hWnd, message, wParam, 1);
    };
    deliver(WM_KEYDOWN, vk);
    // Only keys that type something get a WM_CHAR between down and up. Letters come out in lower
    // case, as without Shift: vk 'A' gives 'a', while an arrow key leaves ch at 0.
    char ch = 0;
    if (vk == VK_RETURN)
        ch = '\r';
    else if (vk == VK_ESCAPE)
        ch = 27;
    else if (vk == VK_BACK)
        ch = 8;
    else if (vk == VK_TAB)
        ch = '\t';
    else if (vk == VK_SPACE || (vk >= '0' && vk <= '9'))
        ch = static_cast<char>(vk);
    else if (vk >= 'A' && vk <= 'Z')
        ch = static_cast<char>(vk - 'A' + 'a');
    if (ch)
        deliver(WM_CHAR, static_cast<unsigned char>(ch));
    deliver(WM_KEYUP, vk);
    return true;
}

bool PumpUntil(const std::function<bool()> &condition, int timeoutMs)
{
    if (condition())
        return true;
    // Without an application object, or off the UI thread, no events are pumped here; the
    // condition is polled every 200 microseconds.
    if (!QCoreApplication::instance() || !IsUiThread()) {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() >= timeoutMs)
                return false;
            QThread::usleep(200);
        }
        return true;
    }
    // A nested loop that sleeps until an event comes and looks at the
    // condition after each one and at least every millisecond.
    QEventLoop loop;
    QElapsedTimer timer;
    timer.start();
    // Remembers that the condition was met, in case it is no longer true once the loop has ended.
    bool held = false;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    auto check = [&] {
        if (condition()) {
            held = true;
            loop.quit();
        } else if (timer.elapsed() >= timeoutMs) {
            loop.quit();
        }
    };
    QObject::connect(&tick, &QTimer::timeout, &loop, check);
    // Posted messages wake the loop; look again right after each batch.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &loop, check);
    tick.start();
    loop.exec();
    // Delivers pending deleteLater requests explicitly, because ordinary event processing can
    // leave them for an outer loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Asked once more, since those deletions or the last events may have made it true after the
    // timeout.
    return held || condition();
}

void PumpFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is the elapsed time itself; the extra second keeps PumpUntil's own timeout
    // from ending the wait first.
    PumpUntil([&] { return timer.elapsed() >= ms; }, ms + 1000);
}

bool GrabWindow(HWND hWnd, const char *pngPath)
{
    WindowRecord *record = RecordOf(hWnd);
    if (!record || !record->widget || !pngPath)
        return false;
    const QString path = QString::fromLocal8Bit(pngPath);
    // Creates missing parent directories, which saving the picture would not do.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QPixmap picture = record->widget->grab();
    return !picture.isNull() && picture.save(path, "PNG");
}

}  // namespace platform::test
