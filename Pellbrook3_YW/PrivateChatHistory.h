// The private-chat history's bound: the newest lines are kept, cut in front
// at a line, or inside a single line longer than the bound at a character,
// never splitting a two-byte character.
#pragma once

#include <cstddef>
#include <string>

// Cuts the front of `text` (lines ended by "\n" or "\r\n", GBK) so that it
// holds at most `maxBytes` bytes.
void BoundPrivateChatHistory(std::string &text, std::size_t maxBytes);
