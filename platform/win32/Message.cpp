// The message loop's side of message handling: PreTranslateMessage walks,
// queued delivery, registered message numbers and the API entry points that
// dispatch directly.
#include <QCoreApplication>

#include <map>
#include <mutex>
#include <string>

#include "platform/Application.h"
#include "platform/Dbcs.h"
#include "window/WindowCore.h"
#include "window/WindowObject.h"
#include "window/WindowOps.h"
#include "window/WindowRecord.h"

using namespace platform;

namespace platform {

bool WalkPreTranslate(MSG &msg)
{
    HWND h = msg.hwnd;
    // A window can die in its own PreTranslateMessage; the walk stops there.
    for (int depth = 0; h && depth < 64; ++depth) {
        WindowRecord *r = RecordOf(h);
        if (!r || !r->wnd)
            return false;
        const bool top = r->topLevel;
        HWND up = top ? nullptr : GetParent(h);
        if (PreTranslateInWindowObject(r->wnd, &msg))
            return true;
        if (top)
            break;
        h = up;
    }
    return false;
}

void DeliverQueued(const MSG &queued)
{
    MSG msg = queued;
    if (!IsLiveWindow(msg.hwnd))
        return;
    if (WalkPreTranslate(msg))
        return;
    DispatchToWindow(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

}  // namespace platform

LRESULT DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CWnd *wnd = WindowObjectOf(hWnd);
    if (!wnd)
        return 0;
    return DefaultWindowProc(wnd, msg, wParam, lParam);
}

LRESULT CallWindowProc(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!proc)
        return DefWindowProc(hWnd, msg, wParam, lParam);
    return proc(hWnd, msg, wParam, lParam);
}

UINT RegisterWindowMessage(LPCSTR name)
{
    static std::mutex lock;
    static std::map<std::string, UINT> numbers;
    if (!name || !*name)
        return 0;
    std::string key(name);
    AsciiToLower(key.data(), key.size());
    std::lock_guard guard(lock);
    auto it = numbers.find(key);
    if (it != numbers.end())
        return it->second;
    const UINT number = 0xC000 + static_cast<UINT>(numbers.size());
    if (number > 0xFFFF)
        return 0;
    numbers.emplace(key, number);
    return number;
}

BOOL PeekMessage(LPMSG msg, HWND, UINT, UINT, UINT)
{
    // Queued messages live in the toolkit's queue: a peek handles what is
    // pending and reports an empty queue, which is what the callers' pump
    // loops are after.
    if (msg)
        *msg = MSG{};
    if (IsUiThread())
        ProcessPendingEvents();
    return FALSE;
}

BOOL TranslateMessage(const MSG *) { return FALSE; }

LRESULT DispatchMessage(const MSG *msg)
{
    if (!msg)
        return 0;
    return DispatchToWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
