// The record of the wave-sound requests (SoundPlaying, which asks the
// player itself, is in win32/Sound.cpp).
#include <mutex>

#include "platform/SoundTestHooks.h"
#include "testing/TestState.h"

namespace platform::test {
namespace {

std::mutex g_lock;
std::vector<SoundRequest> g_requests;  // under g_lock

}  // namespace

void NoteSoundRequest(const char *call, const char *name, DWORD flags, BOOL result)
{
    if (!Enabled())
        return;
    std::lock_guard hold(g_lock);
    g_requests.push_back(SoundRequest{call, name ? name : "", flags, result});
}

std::vector<SoundRequest> SoundRequests()
{
    std::lock_guard hold(g_lock);
    return g_requests;
}

void ClearSoundRequests()
{
    std::lock_guard hold(g_lock);
    g_requests.clear();
}

}  // namespace platform::test
