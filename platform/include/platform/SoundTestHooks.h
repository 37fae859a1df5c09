// Test hooks of the wave-sound calls (win32/Sound.h). While the hooks are
// on, every request is recorded in the order made, whatever it answered:
// the call, the name as the caller wrote it (GBK, "\" separators; empty
// for a null name), its flags as given and the call's answer. The sound
// still plays (on the null device under the tests' settings).
#pragma once

#include <string>
#include <vector>

#include "win32/WinTypes.h"

namespace platform::test {

struct SoundRequest {
    std::string call;  // "sndPlaySound" or "PlaySound"
    std::string name;
    DWORD flags = 0;
    BOOL result = FALSE;
};

std::vector<SoundRequest> SoundRequests();
void ClearSoundRequests();
// True while a sound plays.
bool SoundPlaying();

}  // namespace platform::test
