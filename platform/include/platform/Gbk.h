// Conversions between the hall's GBK bytes (code page 936) and UTF-8 /
// UTF-16. Bytes or characters that have no counterpart become '?', one per
// character (a broken two-byte GBK pair counts as one character), so every
// conversion yields text and none fails.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);
std::u16string GbkToUtf16(std::string_view gbk);
std::string Utf16ToGbk(std::u16string_view utf16);
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// True when `gbk` decodes as GBK without any replacement.
bool IsValidGbk(std::string_view gbk);
// True when `utf8` is well-formed UTF-8.
bool IsValidUtf8(std::string_view utf8);

}  // namespace platform
