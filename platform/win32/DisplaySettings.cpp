// ChangeDisplaySettings without touching the real screen: the applied mode
// is only the size the desktop reports (win32/Display.h).
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <deque>
#include <map>
#include <mutex>
#include <optional>

#include "platform/Application.h"
#include "win32/Display.h"
#include "win32/DisplayMode.h"
#include "window/WindowCore.h"
#include "window/WindowRecord.h"

namespace {

constexpr DWORD kMaxSide = 16384;

// The mutex guards every member and is not recursive. DesktopGeometry and the helpers below take
// it themselves, so nobody may call them, or code that could reach them, while holding it.
struct DisplayState {
    std::mutex mutex;
    // Empty while the desktop has the screen's own size.
    std::optional<SIZE> applied;
    // Results queued by tests; each ChangeDisplaySettings call takes one from the front.
    std::deque<LONG> failures;
    std::vector<platform::test::DisplayModeRequest> requests;
    // Maximised windows sized by a mode change (Qt no longer counts them as
    // maximised) until they are restored: their widget, to tell a handle
    // given out again, and the rectangle a restore gives back.
    struct Fitted {
        const QWidget *widget = nullptr;
        QRect normal;
    };
    std::map<HWND, Fitted> fitted;
};

DisplayState &State()
{
    static DisplayState *state = new DisplayState;  // read by windows closing during exit
    return *state;
}

QRect ScreenGeometry(bool workArea)
{
    QScreen *screen = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen)
        return QRect(0, 0, 1024, 768);
    return workArea ? screen->availableGeometry() : screen->geometry();
}

bool ValidDepth(DWORD bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// The result of a request that is not refused by a test: what the mode and
// flags ask, the size to apply in `size` (empty: back to the screen's own).
LONG Check(const DEVMODE *mode, DWORD flags, std::optional<SIZE> &size)
{
    if (flags & CDS_UPDATEREGISTRY)
        return DISP_CHANGE_NOTUPDATED;
    // Both flags are refused before the mode is looked at, so a null mode does not get past them.
    if (flags & CDS_NORESET)
        return DISP_CHANGE_BADFLAGS;
    if (!mode) {
        size.reset();
        return DISP_CHANGE_SUCCESSFUL;
    }
    const QRect now = platform::DesktopGeometry(false);
    // A side the mode leaves out keeps its present value: with 1024 x 768 applied, a mode giving
    // only a width of 800 asks for 800 x 768.
    const DWORD width = (mode->dmFields & DM_PELSWIDTH) ? mode->dmPelsWidth : static_cast<DWORD>(now.width());
    const DWORD height = (mode->dmFields & DM_PELSHEIGHT) ? mode->dmPelsHeight : static_cast<DWORD>(now.height());
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide)
        return DISP_CHANGE_BADMODE;
    if ((mode->dmFields & DM_BITSPERPEL) && !ValidDepth(mode->dmBitsPerPel))
        return DISP_CHANGE_BADMODE;
    const QRect own = ScreenGeometry(false);
    // Asking for the screen's own size ends the mode instead of applying an equal one, so
    // `applied` holds only sizes that differ from the screen's at that time.
    if (static_cast<int>(width) == own.width() && static_cast<int>(height) == own.height())
        size.reset();
    else
        size = SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
    return DISP_CHANGE_SUCCESSFUL;
}

bool ModeApplied()
{
    DisplayState &s = State();
    std::lock_guard lock(s.mutex);
    return s.applied.has_value();
}

std::optional<QRect> FittedNormal(HWND hWnd)
{
    platform::WindowRecord *r = platform::RecordOf(hWnd);
    DisplayState &s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.fitted.find(hWnd);
    // A handle can be given out again after its window is gone; the entry counts only while the
    // handle still leads to the same widget.
    if (it == s.fitted.end() || !r || it->second.widget != r->widget.data())
        return std::nullopt;
    return it->second.normal;
}

// No rectangle, or a handle without a record, removes the entry.
void SetFitted(HWND hWnd, std::optional<QRect> normal)
{
    platform::WindowRecord *r = platform::RecordOf(hWnd);
    DisplayState &s = State();
    std::lock_guard lock(s.mutex);
    if (normal && r)
        s.fitted[hWnd] = DisplayState::Fitted{r->widget.data(), *normal};
    else
        s.fitted.erase(hWnd);
}

// UI thread: a maximised top-level window covers the work area of the new
// size, as after a real mode change, and stays maximised.
void FitMaximisedWindows()
{
    const QRect area = platform::DesktopGeometry(true);
    // The handles are copied first because FittedNormal and SetFitted lock the mutex, and erasing
    // would disturb a loop over the map itself.
    std::vector<HWND> known;
    {
        DisplayState &s = State();
        std::lock_guard lock(s.mutex);
        for (const auto &entry : s.fitted)
            known.push_back(entry.first);
    }
    for (HWND h : known)
        if (!FittedNormal(h))
            SetFitted(h, std::nullopt);  // destroyed since
    for (HWND h : platform::LiveWindows()) {
        platform::WindowRecord *r = platform::RecordOf(h);
        if (!r || !r->topLevel || !r->widget)
            continue;
        QWidget *w = r->widget;
        const std::optional<QRect> normal = FittedNormal(h);
        if (!normal && !w->isMaximized())
            continue;
        // A window fitted before keeps its first rectangle. Its present one is the previous mode's
        // work area, and a restore would otherwise return to that.
        SetFitted(h, normal ? *normal : w->normalGeometry());
        w->setGeometry(area);
        // The record is looked up again because resizing can run the window's handlers, which may
        // destroy it.
        if ((r = platform::RecordOf(h)))
            platform::SyncGeometryMessages(r);
    }
}

}  // namespace

namespace platform {

QRect DesktopGeometry(bool workArea)
{
    std::optional<SIZE> applied;
    {
        DisplayState &s = State();
        std::lock_guard lock(s.mutex);
        applied = s.applied;
    }
    const QRect screen = ScreenGeometry(false);
    if (!applied)
        return ScreenGeometry(workArea);
    // The mode takes the place of the screen at its top left corner.
    const QRect mode(screen.left(), screen.top(), applied->cx, applied->cy);
    if (!workArea)
        return mode;
    const QRect own = ScreenGeometry(true);
    // Each edge moves by the screen's own margin. With a 40-pixel panel at the bottom of a
    // 1080-high screen the bottoms are 1039 and 1079, so a mode of 1024 x 768 has a work area of
    // 1024 x 728.
    const QRect area = mode.adjusted(own.left() - screen.left(), own.top() - screen.top(), own.right() - screen.right(),
                                     own.bottom() - screen.bottom());
    // Margins larger than a small mode leave no area; the whole mode is used then.
    return area.isValid() ? area : mode;
}

bool MaximisedUnderDisplayMode(HWND hWnd) { return FittedNormal(hWnd).has_value(); }

bool MaximiseUnderDisplayMode(HWND hWnd)
{
    WindowRecord *r = RecordOf(hWnd);
    if (!r || !r->topLevel || !r->widget)
        return false;
    const std::optional<QRect> normal = FittedNormal(hWnd);
    // A window fitted earlier is still handled here after the mode has ended, as Qt does not count
    // it as maximised.
    if (!ModeApplied() && !normal)
        return false;
    QWidget *w = r->widget;
    // Stored before the window is shown and resized, while its geometry is still the one to
    // restore. A window Qt has maximised gives its normal rectangle instead.
    SetFitted(hWnd, normal ? *normal : (w->isMaximized() ? w->normalGeometry() : w->geometry()));
    w->show();
    w->setGeometry(DesktopGeometry(true));
    return true;
}

bool RestoreFromDisplayMode(HWND hWnd)
{
    WindowRecord *r = RecordOf(hWnd);
    const std::optional<QRect> normal = FittedNormal(hWnd);
    if (!normal || !r || !r->widget)
        return false;
    // The entry goes first, so handlers that run during the resize already find the window not
    // maximised.
    SetFitted(hWnd, std::nullopt);
    r->widget->show();
    r->widget->setGeometry(*normal);
    return true;
}

std::vector<test::DisplayModeRequest> DisplayRequestRecord()
{
    DisplayState &s = State();
    std::lock_guard lock(s.mutex);
    return s.requests;
}

void ClearDisplayRequestRecord()
{
    DisplayState &s = State();
    std::lock_guard lock(s.mutex);
    s.requests.clear();
}

void QueueDisplayFailure(LONG result)
{
    DisplayState &s = State();
    std::lock_guard lock(s.mutex);
    s.failures.push_back(result);
}

bool AppliedDisplaySize(SIZE *size)
{
    DisplayState &s = State();
    std::lock_guard lock(s.mutex);
    // Without an applied mode `size` is left untouched.
    if (s.applied && size)
        *size = *s.applied;
    return s.applied.has_value();
}

void EndDisplayMode()
{
    bool changed = false;
    {
        DisplayState &s = State();
        std::lock_guard lock(s.mutex);
        changed = s.applied.has_value();
        s.applied.reset();
        s.failures.clear();
        s.requests.clear();
    }
    // Runs after the lock is released, because FitMaximisedWindows takes it. Fitted windows then
    // cover the screen's own work area and keep their entries until restored.
    if (changed)
        RunOnUiThread(FitMaximisedWindows);
}

}  // namespace platform

LONG ChangeDisplaySettings(DEVMODE *mode, DWORD flags)
{
    platform::test::DisplayModeRequest request;
    request.hasMode = mode != nullptr;
    request.flags = flags;
    if (mode) {
        request.fields = mode->dmFields;
        request.width = mode->dmPelsWidth;
        request.height = mode->dmPelsHeight;
        request.bitsPerPel = mode->dmBitsPerPel;
        request.frequency = mode->dmDisplayFrequency;
    }
    std::optional<SIZE> size;
    // Done before locking, since Check asks DesktopGeometry, which takes the same mutex.
    LONG result = Check(mode, flags, size);
    bool changed = false;
    {
        DisplayState &s = State();
        std::lock_guard lock(s.mutex);
        // A queued result replaces the one from Check, for test-only and invalid requests too.
        if (!s.failures.empty()) {
            result = s.failures.front();
            s.failures.pop_front();
        }
        // CDS_TEST only checks the mode and applies nothing.
        if (result == DISP_CHANGE_SUCCESSFUL && !(flags & CDS_TEST)) {
            // Two empty sizes or two equal ones are the same: 800 x 600 over 800 x 600 succeeds
            // without moving a window.
            const bool same = size.has_value() == s.applied.has_value() &&
                              (!size || (size->cx == s.applied->cx && size->cy == s.applied->cy));
            changed = !same;
            s.applied = size;
        }
        // Refused requests are recorded as well, with the result the caller gets.
        request.result = result;
        s.requests.push_back(request);
    }
    if (changed)
        platform::RunOnUiThread(FitMaximisedWindows);
    return result;
}
