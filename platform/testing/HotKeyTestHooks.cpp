/*
 * Forwards hot key queries and simulated presses to the functions behind the hot key filter.
 */
#include "platform/HotKeyTestHooks.h"

#include "qt/HotKeyFilter.h"

namespace platform::test {

std::vector<HotKeyState> HotKeys() { return HotKeyStates(); }

bool PressHotKey(UINT modifiers, UINT vk) { return DeliverHotKey(modifiers, vk, false); }

}  // namespace platform::test
