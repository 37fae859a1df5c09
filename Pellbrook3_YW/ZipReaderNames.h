// Entry names of an archive: the cleaning that keeps every name below the
// base folder, and the check of the names a pack must not carry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ZipReader {

// The stored name with what could climb above the base folder taken off,
// from the start on and repeatedly: drive prefixes ("C:"), leading "\" or
// "/", a leading "..\" or "../", and everything up to and including the
// first "\..\", "\../", "/../" or "/..\". GBK-aware: a trail byte 0x5C is
// never a separator.
std::string CleanEntryName(std::string_view stored);

// True when a pack must not carry an entry stored as `stored`: absolute or
// with a drive, longer than 259 bytes, or with a part (of the stored or the
// cleaned name) that is "..", empty, ".", a device name, holds a character no
// file name may hold or malformed GBK, or a library (".dll" anywhere in the
// name, a part ending in ".so" or holding ".so."). One trailing separator
// (a folder entry) is allowed.
bool IsUnsafeEntryName(std::string_view stored);

// The parts of a relative path, split at "\" and "/" (GBK-aware); empty
// parts are kept.
std::vector<std::string> SplitEntryPath(std::string_view path);

// True for a separator byte at a character boundary of `path`.
bool IsSeparator(char c);

}  // namespace ZipReader
