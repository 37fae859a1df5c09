// One argument of a command line that the program starters split again by
// the Windows rules (win32/Process.h), so that it arrives as exactly one
// argument whatever blanks, quotes or backslashes it holds.
#pragma once

#include <string>

// Quoted, a quote escaped with a backslash, backslashes doubled before a
// quote (the closing one too). Whole GBK characters, so a trail byte 0x5C is
// never taken for a backslash.
std::string QuoteArgument(const std::string &arg);
