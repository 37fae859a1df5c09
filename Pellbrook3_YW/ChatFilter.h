// The chat views' word filter over one received line: Lexguard::Filtrate
// into a buffer of kLineBytes. Should the filter fail, the line is shown as
// it came (cut to the buffer on a character) rather than lost.
#pragma once

#include "mfc/CString.h"

namespace ChatFilter {

constexpr int kLineBytes = 1024;

// The text with the listed words masked, at most kLineBytes - 1 bytes.
CString Filtered(const char *text);
// The text as it is, cut on a character to at most kLineBytes - 1 bytes.
CString Cut(const char *text);

}  // namespace ChatFilter
