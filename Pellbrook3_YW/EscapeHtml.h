// EscapeHtml: a player's text made safe to put into page markup. Only the
// angle brackets are replaced ("<" by "&lt;", then ">" by "&gt;"), so no tag
// of the player's survives; "&", quotes and every other byte stay, and an
// escaped text escapes to itself. Neither bracket can be the trail byte of a
// GBK character, so the replacement never alters a character.
#pragma once

#include "mfc/CString.h"

// Replaces every occurrence of the one byte `pattern` in `text` by
// `replacement`.
void ReplaceAll(CString &text, char pattern, const char *replacement);

CString EscapeHtml(const CString &text);
