// Windows paths of the hall (GBK bytes, "\" separators, relative to the
// current folder) to POSIX paths on disk.
//
// On-disk names are the UTF-8 form of the hall's GBK names, so a folder
// named after a Chinese account reads right in a Linux file manager. Every
// file call converts at this layer; paths handed back to the hall
// (GetCurrentDirectory, GetModuleFileName, GetFullPathName, GetTempPath) are
// GBK with "\" separators and start with "\" for the root, so the hall's own
// path handling (cutting at the last '\', appending "\name") works unchanged.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Maps a hall path to the UTF-8 POSIX path to use:
// - '\' becomes '/' unless it is the trail byte of a GBK character;
// - "." and ".." are folded lexically (never above the root), doubled
//   separators collapse and a trailing separator is dropped;
// - a relative path is taken from the current folder;
// - each component is matched against what exists on disk ignoring ASCII
//   case (an exact match wins; among several case variants the first in
//   byte order); from the first component that does not exist on, the rest
//   is kept as given, so a new file or folder can be created;
// - a drive prefix "X:" means nothing here: "X:\a\b" is taken from the root
//   only when "/a/b" exists or its parent folder (other than "/" itself)
//   exists; otherwise the drive and the leading separator are dropped and
//   the rest is taken from the current folder, so an installer-style
//   absolute path never scatters files over "/".
// An empty or null path maps to "" (every file call fails on it).
std::string MapPath(const char *windowsPath);
inline std::string MapPath(const std::string &windowsPath) { return MapPath(windowsPath.c_str()); }

// True when `name` (GBK) may become one component of a path: not empty, not
// only dots, no '/' or '\' (a trail byte 0x5C of a GBK character is fine),
// no ':', no wildcard or other character Windows forbids in names
// (* ? " < > |), no control characters, and well-formed GBK.
bool IsSafeComponent(std::string_view name);

// True when `name` (GBK) may become a folder or file name that a Windows
// copy of the program folder can hold as well: IsSafeComponent, no leading
// or trailing space, no trailing dot, and no device name (CON, PRN, AUX,
// NUL, COM1..COM9, LPT1..LPT9 in any case, with or without an extension).
bool IsSafeFolderName(std::string_view name);

// A UTF-8 POSIX path (or name) in the hall's form: GBK, '/' as '\'. Names
// that are not valid UTF-8 keep their bytes.
std::string ToWindowsPath(std::string_view posixPath);

// One on-disk name (UTF-8) as the hall sees it (GBK), and back.
std::string NameFromDisk(std::string_view diskName);
std::string NameToDisk(std::string_view gbkName);

// ASCII case-insensitive equality of two on-disk (UTF-8) names.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform
