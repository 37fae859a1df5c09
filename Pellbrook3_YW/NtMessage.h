// NtMessage: the hall's pop-up notice. A small top-most window in the
// bottom-right corner of the work area, with the caption in its title bar
// and the text below; it does not take the focus and closes itself after
// the given number of seconds (or when the player closes it). One notice
// at a time: a new one replaces the one shown.
//
// The notice is a top-level window of class "NtMessage" titled with the
// caption; its text is the child control NTMESSAGE_TEXT_ID
// (FindWindow("NtMessage", caption), then GetDlgItem and GetWindowText).
// The question is a dialog of template NTMESSAGE_QUESTION_IDD with the same
// text control; a new notice leaves an open question alone.
#pragma once

#include "win32/WinTypes.h"

constexpr char kNtMessageClass[] = "NtMessage";
constexpr int NTMESSAGE_TEXT_ID = 1001;
// Styles: a notice; a question with the buttons 是 (IDYES) and 否 (IDNO).
constexpr int NTMESSAGE_NOTICE = 17;
constexpr int NTMESSAGE_QUESTION = 18;
// The template id of the question's modal dialog.
constexpr UINT NTMESSAGE_QUESTION_IDD = 20052;

// Shows `text` (GBK, null = empty) under `caption` for `seconds` (0 or less:
// until closed). `flag` is kept for the callers. UI thread only.
// A notice returns at once: TRUE when it is shown. A question (style 18) is
// a modal dialog in the same corner: it returns 1 when 是 is pressed, and 0
// when 否 is, when it is closed and when its seconds run out. Its own loop
// runs meanwhile.
BOOL NtMessage(const char *text, const char *caption, int seconds, int style, int flag);
