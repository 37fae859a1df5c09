// Puts a text on the clipboard, as the menus' "copy the name" commands do.
#pragma once

#include "win32/WinTypes.h"

// `text` (GBK), cut to at most `maxBytes` bytes at a character boundary, in a
// block of its own length plus the terminating NUL. FALSE when the clipboard
// cannot be opened or takes no text.
BOOL PutTextOnClipboard(HWND hOwner, const char *text, int maxBytes);
