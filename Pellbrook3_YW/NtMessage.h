// NtMessage: the hall's pop-up notice. A small top-most window in the
// bottom-right corner of the work area, with the caption in its title bar
// and the text below; it does not take the focus and closes itself after
// the given number of seconds (or when the player closes it). One notice
// at a time: a new one replaces the one shown.
//
// The notice is a top-level window of class "NtMessage" titled with the
// caption; its text is the child control NTMESSAGE_TEXT_ID
// (FindWindow("NtMessage", caption), then GetDlgItem and GetWindowText).
#pragma once

#include "win32/WinTypes.h"

constexpr char kNtMessageClass[] = "NtMessage";
constexpr int NTMESSAGE_TEXT_ID = 1001;
// Styles: a notice; a question (shown as a notice as well).
constexpr int NTMESSAGE_NOTICE = 17;
constexpr int NTMESSAGE_QUESTION = 18;

// Shows `text` (GBK, null = empty) under `caption` for `seconds` (0 or less:
// until closed). `style` and `flag` are kept for the callers. UI thread
// only. TRUE when the notice is shown.
BOOL NtMessage(const char *text, const char *caption, int seconds, int style, int flag);
