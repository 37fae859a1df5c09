// Shell_NotifyIcon: the process keeps every icon it added (window, id, tip,
// callback); where a system tray exists each one is also shown there.
#include "win32/Tray.h"

#include <QIcon>
#include <QPixmap>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Dbcs.h"
#include "platform/TrayTestHooks.h"
#include "qt/QtText.h"
#include "qt/TrayIcon.h"
#include "window/WindowCore.h"
#include "window/WindowRecord.h"
#include "win32/Error.h"
#include "win32/IconObject.h"
#include "win32/UiThreadCall.h"
#include "win32/WidgetWatch.h"

namespace platform {
namespace {

struct Icon {
    test::TrayIconState state;
    QPixmap picture;                  // a copy: the caller may destroy its icon
    std::unique_ptr<TrayIcon> shown;  // in the system tray (UI thread only)
};

// Guards both tables below. It is recursive because PurgeDead takes it too and is also the
// callback for a destroyed widget, so it can run on a thread that already holds the lock.
std::recursive_mutex g_lock;
std::vector<Icon> g_icons;
// Windows whose widget we watch for destruction.
std::vector<HWND> g_watched;

// A field of fixed size that may lack its terminator.
std::string FieldText(const char *field, std::size_t size)
{
    std::size_t n = 0;
    while (n < size && field[n])
        ++n;
    std::string text(field, n);
    // A field without a terminator yields `size` bytes here; the limit of size - 1 is what a
    // terminated string could have held.
    text.resize(CutBytes(text, size - 1));
    return text;
}

// Does nothing for an icon that is not in the system tray; such an icon lives on in its state
// alone.
void UpdateShown(Icon &icon)
{
    if (!icon.shown)
        return;
    icon.shown->SetIcon(icon.picture.isNull() ? QIcon() : QIcon(icon.picture));
    icon.shown->SetTip(FromGbk(icon.state.tip));
    icon.shown->SetVisible(!icon.state.hidden);
}

// Drops the icons of windows that no longer exist.
void PurgeDead()
{
    std::lock_guard lock(g_lock);
    for (auto it = g_icons.begin(); it != g_icons.end();) {
        // A shown icon is a Qt object of the UI thread: only that thread drops it.
        if (!IsLiveWindow(it->state.hwnd) && (!it->shown || IsUiThread())) {
            // erase returns the entry after the removed one, so the iterator moves on by itself in
            // the other branch only.
            it = g_icons.erase(it);
        } else {
            ++it;
        }
    }
    // WatchWidget skips handles in this list, so a dead one must leave it, or a new window with
    // the same handle value would go unwatched.
    std::erase_if(g_watched, [](HWND h) { return !IsLiveWindow(h); });
}

// Call with g_lock held. The pointer goes into g_icons and is good until that vector grows or
// shrinks. An icon of a dead window that PurgeDead had to leave in place is not found.
Icon *Find(HWND hwnd, UINT id)
{
    for (Icon &icon : g_icons)
        if (icon.state.hwnd == hwnd && icon.state.id == id && IsLiveWindow(hwnd))
            return &icon;
    return nullptr;
}

// Takes the fields named in uFlags.
void Take(Icon &icon, const NOTIFYICONDATA &data)
{
    // A field whose flag is missing keeps its value: a NIM_MODIFY with NIF_TIP alone leaves
    // picture and callback as they were.
    if (data.uFlags & NIF_MESSAGE) {
        icon.state.hasCallback = true;
        icon.state.callbackMessage = data.uCallbackMessage;
    }
    if (data.uFlags & NIF_ICON) {
        icon.state.icon = data.hIcon;
        icon.picture = data.hIcon ? PixmapOfIcon(data.hIcon) : QPixmap();
    }
    if (data.uFlags & NIF_TIP)
        icon.state.tip = FieldText(data.szTip, sizeof data.szTip);
    // The mask decides whether the hidden state is touched at all; NIS_HIDDEN in dwState without
    // it in dwStateMask is ignored.
    if ((data.uFlags & NIF_STATE) && (data.dwStateMask & NIS_HIDDEN))
        icon.state.hidden = (data.dwState & NIS_HIDDEN) != 0;
    // Runs before the balloon, so the shown icon already has its new picture, tip and visibility
    // when ShowBalloon is called.
    UpdateShown(icon);
    if (data.uFlags & NIF_INFO) {
        icon.state.info = FieldText(data.szInfo, sizeof data.szInfo);
        icon.state.infoTitle = FieldText(data.szInfoTitle, sizeof data.szInfoTitle);
        icon.state.infoFlags = data.dwInfoFlags;
        if (icon.shown)
            icon.shown->ShowBalloon(FromGbk(icon.state.infoTitle), FromGbk(icon.state.info), data.dwInfoFlags,
                                    data.uTimeout);
    }
}

BOOL Apply(DWORD message, const NOTIFYICONDATA &data)
{
    PurgeDead();
    std::lock_guard lock(g_lock);
    switch (message) {
    case NIM_ADD: {
        if (!IsLiveWindow(data.hWnd) || Find(data.hWnd, data.uID)) {
            SetLastError(IsLiveWindow(data.hWnd) ? ERROR_ALREADY_EXISTS : ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        Icon icon;
        icon.state.hwnd = data.hWnd;
        icon.state.id = data.uID;
        // Off the UI thread or without a tray the icon is recorded but not shown, and a later
        // NIM_MODIFY does not create the tray object.
        if (IsUiThread() && SystemTrayAvailable()) {
            icon.shown = std::make_unique<TrayIcon>(data.hWnd, data.uID);
            icon.state.inSystemTray = true;
        }
        // Stored first and filled in afterwards, so Take works on the entry that stays in the
        // table.
        g_icons.push_back(std::move(icon));
        Take(g_icons.back(), data);
        // The icons go with the window: when its widget is deleted.
        WatchWidget(g_watched, data.hWnd, PurgeDead);
        return TRUE;
    }
    case NIM_MODIFY: {
        Icon *icon = Find(data.hWnd, data.uID);
        if (!icon) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        Take(*icon, data);
        return TRUE;
    }
    case NIM_DELETE:
        // Same match as Find, written out because erase needs an iterator.
        for (auto it = g_icons.begin(); it != g_icons.end(); ++it) {
            if (it->state.hwnd == data.hWnd && it->state.id == data.uID && IsLiveWindow(data.hWnd)) {
                g_icons.erase(it);
                return TRUE;
            }
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    // Both just check that the icon exists. The requested version is not stored and does not alter
    // how clicks are delivered.
    case NIM_SETFOCUS:
    case NIM_SETVERSION:
        if (!Find(data.hWnd, data.uID)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        return TRUE;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
}

}  // namespace

// Posts the icon's callback message with the icon id in wParam and the mouse message in lParam. A
// left click on id 7 posts (callback, 7, WM_LBUTTONDOWN), then (callback, 7, WM_LBUTTONUP); if the
// first post fails, the second is not tried.
bool DeliverTrayClick(HWND hwnd, UINT id, test::TrayClick click)
{
    UINT message = 0;
    {
        PurgeDead();
        std::lock_guard lock(g_lock);
        Icon *icon = Find(hwnd, id);
        if (!icon || icon->state.hidden || !icon->state.hasCallback)
            return false;
        // Copied out so that the posts below run with the lock released and no pointer into
        // g_icons in use.
        message = icon->state.callbackMessage;
    }
    auto post = [&](UINT mouse) { return ::PostMessage(hwnd, message, id, static_cast<LPARAM>(mouse)) != FALSE; };
    switch (click) {
    case test::TrayClick::Left: return post(WM_LBUTTONDOWN) && post(WM_LBUTTONUP);
    case test::TrayClick::DoubleLeft: return post(WM_LBUTTONDBLCLK) && post(WM_LBUTTONUP);
    case test::TrayClick::Right: return post(WM_RBUTTONDOWN) && post(WM_RBUTTONUP);
    case test::TrayClick::Middle: return post(WM_MBUTTONDOWN) && post(WM_MBUTTONUP);
    case test::TrayClick::Balloon: return post(NIN_BALLOONUSERCLICK);
    }
    return false;
}

std::vector<test::TrayIconState> TrayIconStates()
{
    PurgeDead();
    std::lock_guard lock(g_lock);
    std::vector<test::TrayIconState> states;
    // Checked again because off the UI thread PurgeDead leaves shown icons of dead windows in the
    // table.
    for (const Icon &icon : g_icons)
        if (IsLiveWindow(icon.state.hwnd))
            states.push_back(icon.state);
    return states;
}

}  // namespace platform

BOOL Shell_NotifyIcon(DWORD message, PNOTIFYICONDATA data)
{
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The tray lives on the UI thread; a call from a worker waits for it.
    const NOTIFYICONDATA copy = *data;
    // Capturing locals by reference holds because CallOnUiThread returns after the call has run.
    return platform::CallOnUiThread([&] { return platform::Apply(message, copy); });
}
