// Internal to the platform layer: the state behind platform/TestHooks.h that
// the message box and dialog code consult.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/TestHooks.h"

namespace platform::test {

// A message box under the hooks: recorded, answered from the queue or with
// its default. Empty when the hooks are off.
std::optional<int> HookMessageBox(HWND owner, const char *text, const char *caption, UINT type);

// A modal dialog under the hooks: the queued answer for this template, if any
// (recorded either way).
std::optional<int> TakeDialogAnswer(UINT templateId);
// The script queued for the next modal loop, if any.
std::function<void(HWND)> TakeModalScript();
int ModalSafetyBound();
void NoteAssertion(const std::string &where);

}  // namespace platform::test
