// Test hooks of the font and colour dialogs (win32/CommDlg.h, CFontDialog,
// CColorDialog). They have no template; these ids name them to
// AnswerNextDialog and in ShownDialogs. A dialog answered IDOK takes the
// queued choice, or keeps what it started with when none is queued.
#pragma once

#include "win32/Gdi.h"
#include "win32/WinTypes.h"

namespace platform::test {

constexpr UINT kFontDialog = 0xFFFF0F01u;
constexpr UINT kColorDialog = 0xFFFF0F02u;

// What the next font dialog answered IDOK chooses: the font and, when the
// dialog shows effects, the colour.
void ChooseNextFont(const LOGFONTA &font, COLORREF color);
// What the next colour dialog answered IDOK chooses.
void ChooseNextColor(COLORREF color);

}  // namespace platform::test
