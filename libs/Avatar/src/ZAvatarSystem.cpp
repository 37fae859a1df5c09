/*
 * Holds the settings all slots share and passes clicks on to one handler. Slots read the thread
 * system when they start a download and the limits again at each poll. A job keeps the byte limit
 * it was created with, so a changed limit reaches a running download only through its slot's poll.
 */
#include "Avatar/ZAvatarSystem.h"

#include "win32/Icon.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace {

std::atomic<ZThreadSystem *> g_threads{nullptr};
std::atomic<DWORD> g_maxBytes{ZAvatarSystem::kDefaultMaxBytes};
std::atomic<DWORD> g_maxWaitMs{ZAvatarSystem::kDefaultMaxWaitMs};

std::mutex &ClickLock()
{
    // Never destroyed, like the handler below, so a click during process exit still finds both.
    static std::mutex *lock = new std::mutex;
    return *lock;
}

std::function<void(DWORD)> &ClickHandler()
{
    static auto *handler = new std::function<void(DWORD)>;
    return *handler;
}

}  // namespace

void ZAvatarSystem::SetThreadSystem(ZThreadSystem *threads) { g_threads = threads; }

ZThreadSystem *ZAvatarSystem::GetThreadSystem() { return g_threads.load(); }

void ZAvatarSystem::ChangeCursor(HWND hWnd, bool hand)
{
    (void)hWnd;  // the cursor is the process's, over whichever window
    if (HCURSOR cursor = ::LoadCursor(nullptr, hand ? IDC_HAND : IDC_ARROW))
        ::SetCursor(cursor);
}

void ZAvatarSystem::SetLimits(DWORD maxBytes, DWORD maxWaitMs)
{
    g_maxBytes = maxBytes;
    g_maxWaitMs = maxWaitMs;
}

DWORD ZAvatarSystem::GetMaxBytes() { return g_maxBytes.load(); }

DWORD ZAvatarSystem::GetMaxWaitMs() { return g_maxWaitMs.load(); }

void ZAvatarSystem::SetClickHandler(std::function<void(DWORD userId)> handler)
{
    std::lock_guard<std::mutex> guard(ClickLock());
    ClickHandler() = std::move(handler);
}

void ZAvatarSystem::Click(DWORD userId)
{
    std::function<void(DWORD)> handler;
    {
        std::lock_guard<std::mutex> guard(ClickLock());
        // Copied rather than moved: the stored handler serves later clicks, and this call keeps
        // its own copy if the handler is replaced while it runs.
        handler = ClickHandler();
    }
    // Outside the lock: the handler may set another one.
    if (handler)
        handler(userId);
}
