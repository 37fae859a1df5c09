// Test hooks of the window layer: a test answers message boxes and dialogs,
// clicks and types exactly as a player would, through the same message path.
// Inactive until Enable(); the test main enables them. While they are on, no
// message box or modal loop ever waits for a person: a box without a queued
// answer returns its default at once, and a modal dialog that nothing ends
// within the safety bound ends with IDCANCEL (and is recorded).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win32/WinTypes.h"

namespace platform::test {

void Enable();
bool Enabled();

// ---- Message boxes ----------------------------------------------------------
struct ShownMessageBox {
    std::string text;     // GBK
    std::string caption;  // GBK
    UINT flags = 0;
    HWND owner = nullptr;
    int result = 0;
};
// Queues the answer of the next message box (IDOK, IDYES, ...).
void AnswerNextMessageBox(int result);
// Holds the next message box open, as a player who has not answered yet: it
// is recorded at once (its result 0 until answered) and runs its own loop on
// the UI thread, as a real box does (a worker's box too: the worker waits for
// the answer), until AnswerHeldMessageBox answers it. `whileOpen` runs on the
// UI thread inside that loop once the box is up; it may post, pump and
// answer. A held box left unanswered for the modal safety bound ends with
// its default (and is recorded as a failed assertion).
void HoldNextMessageBox(std::function<void()> whileOpen = {});
// Answers the innermost held box still open (any thread); false when none is.
bool AnswerHeldMessageBox(int result);
// Held boxes open now.
int HeldMessageBoxesOpen();
std::vector<ShownMessageBox> ShownMessageBoxes();
void ClearShown();

// ---- Modal dialogs ---------------------------------------------------------------
// Any template id.
constexpr UINT kAnyDialog = 0xFFFFFFFFu;
// Ends the next modal dialog (of that template id, or any) right after its
// OnInitDialog with `result`; DoModal returns at once.
void AnswerNextDialog(UINT templateId, int result);
// Runs `script` inside the next modal loop (with the dialog's handle), once the
// dialog is shown; the script can type, click and end the dialog.
void RunInNextModal(std::function<void(HWND dialog)> script);
// Template ids of the modal dialogs shown so far (in order).
std::vector<UINT> ShownDialogs();
// Milliseconds after which an unanswered modal loop ends with IDCANCEL (default 5000).
void SetModalSafetyBound(int ms);

// ---- Input -----------------------------------------------------------------------
// A button click as the control reports it: BN_CLICKED through WM_COMMAND to the
// dialog (through the control's own click path when the control has one).
bool ClickControl(HWND dialog, int id);
// WM_LBUTTONDOWN / WM_LBUTTONUP at client coordinates.
bool ClickAt(HWND hWnd, int x, int y);
// WM_MOUSEMOVE at client coordinates, through PreTranslateMessage, as the
// mouse would deliver it.
bool MoveMouse(HWND hWnd, int x, int y);
// The test's mouse: after MoveMouse or ClickAt (or SetCursorPos) GetCursorPos
// answers that point, in screen coordinates, until the next one.
// Sets the text (GBK) of a control and notifies its parent (EN_CHANGE), as typing would.
bool TypeInto(HWND control, const char *gbk);
// A key press (WM_KEYDOWN, WM_CHAR when it has a character, WM_KEYUP) through
// PreTranslateMessage and the dialog keys, as the keyboard would deliver it.
bool PressKey(HWND hWnd, UINT vk);

// ---- Loop and screenshots ----------------------------------------------------------
// Handles events until `condition` holds or `timeoutMs` passes; true when it held.
bool PumpUntil(const std::function<bool()> &condition, int timeoutMs);
// Handles pending events for `ms` milliseconds.
void PumpFor(int ms);
// Saves the window's current picture as PNG (folders created).
bool GrabWindow(HWND hWnd, const char *pngPath);

// Failed ASSERTs since the start (file:line: expression).
std::vector<std::string> AssertionFailures();

}  // namespace platform::test
