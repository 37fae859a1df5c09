// Internal to the platform layer: the state behind platform/TestHooks.h that
// the message box and dialog code consult.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/TestHooks.h"
#include "win32/Gdi.h"

namespace platform::test {

// A message box under the hooks: recorded, answered from the queue or with
// its default. Empty when the hooks are off.
std::optional<int> HookMessageBox(HWND owner, const char *text, const char *caption, UINT type);
// A message box the test holds open (HoldNextMessageBox): recorded, and the
// ticket RunHeldMessageBox runs. Empty when the next box is not held.
struct HeldMessageBox {
    std::size_t shownIndex = 0;  // its record in ShownMessageBoxes
    std::size_t epoch = 0;       // of that list (ClearShown starts a new one)
    UINT type = 0;
    std::function<void()> whileOpen;
};
std::optional<HeldMessageBox> TakeHeldMessageBox(HWND owner, const char *text, const char *caption, UINT type);
// On the UI thread: the held box's loop until it is answered; its answer.
int RunHeldMessageBox(const HeldMessageBox &box);

// A modal dialog under the hooks: the queued answer for this template, if any
// (recorded either way).
std::optional<int> TakeDialogAnswer(UINT templateId);
// The script queued for the next modal loop, if any.
std::function<void(HWND)> TakeModalScript();
int ModalSafetyBound();
// The test's mouse (screen coordinates): set by the mouse hooks and
// SetCursorPos while the hooks are on; GetCursorPos answers it when set.
void SetTestCursor(POINT screen);
std::optional<POINT> TestCursor();
void NoteAssertion(const std::string &where);
// How long a call that reads a browser control's page waits (milliseconds).
int PageAnswerBound();
// The font and colour dialogs' queued choices (CommonDialogTestHooks.h).
struct FontChoice {
    LOGFONTA font;
    COLORREF color;
};
std::optional<FontChoice> TakeFontChoice();
std::optional<COLORREF> TakeColorChoice();
// A wave-sound request and its answer, recorded while the hooks are on
// (SoundTestHooks.h).
void NoteSoundRequest(const char *call, const char *name, DWORD flags, BOOL result);

}  // namespace platform::test
