/*
 * Turns Windows-style GBK paths into absolute UTF-8 paths on a case-sensitive disk, converts names
 * back, and judges whether a name can stand as a single path component. MapPath fixes separators
 * and encoding, SplitComponents folds the dots as text, and Resolve then walks the disk from "/"
 * to find the real spelling of the components. A path need not exist: whatever the disk lacks is
 * appended as given, so a caller can create it. Nothing is kept between calls, but results depend
 * on the current folder and on what the disk holds at that moment.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/Dbcs.h"
#include "platform/Gbk.h"
#include "platform/PathMap.h"

namespace platform {

namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Doubles the buffer while getcwd reports ERANGE, so a deep folder is not cut. Any other failure,
// such as a current folder that has been removed, yields "/", which keeps MapPath's result
// absolute.
std::string CurrentFolder()
{
    std::string buffer(4096, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            buffer.resize(std::char_traits<char>::length(buffer.c_str()));
            return buffer;
        }
        if (errno != ERANGE)
            return "/";
        buffer.resize(buffer.size() * 2);
    }
}

// Folds on the text alone, so ".." after a symbolic link drops the link's name instead of going to
// the parent of its target. "/a/./b/../c" gives {a, c}; a ".." with nothing left to drop is
// ignored, so the result cannot climb above the root.
std::vector<std::string> SplitComponents(std::string_view path)
{
    std::vector<std::string> parts;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t end = path.find('/', pos);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(pos, end - pos);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        pos = end + 1;
    }
    return parts;
}

bool Exists(const std::string &path)
{
    // lstat does not follow links, so a dangling link still counts as an existing name.
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Join(const std::string &folder, const std::string &name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Resolves `parts` below `base` (an absolute folder), component by component.
std::string Resolve(std::string base, const std::vector<std::string> &parts, bool *allExist = nullptr)
{
    bool onDisk = true;
    for (const std::string &part : parts) {
        if (onDisk) {
            std::string exact = Join(base, part);
            if (Exists(exact)) {
                base = std::move(exact);
                continue;
            }
            std::string best;
            if (DIR *dir = ::opendir(base.c_str())) {
                while (const dirent *entry = ::readdir(dir)) {
                    const std::string_view name(entry->d_name);
                    // readdir promises no order, so the byte-wise smallest match wins: for "DATA",
                    // "Data" is chosen over "data" however the folder is listed.
                    if (SameNameIgnoringCase(name, part) && (best.empty() || name < best))
                        best = std::string(name);
                }
                ::closedir(dir);
            }
            if (!best.empty()) {
                base = Join(base, best);
                continue;
            }
            // Nothing can exist below a missing component, so the rest is appended as written with
            // no more disk lookups.
            onDisk = false;
        }
        base = Join(base, part);
    }
    if (allExist != nullptr)
        *allExist = onDisk;
    return base;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// CON, PRN, AUX, NUL, COM1..COM9, LPT1..LPT9: Windows opens the device for
// any name whose part before the first dot is one of these, in any case.
bool IsDeviceName(std::string_view name)
{
    const std::string_view stem = name.substr(0, name.find('.'));
    for (const char *device : {"con", "prn", "aux", "nul"})
        if (SameNameIgnoringCase(stem, device))
            return true;
    if (stem.size() != 4 || stem[3] < '1' || stem[3] > '9')
        return false;
    return SameNameIgnoringCase(stem.substr(0, 3), "com") || SameNameIgnoringCase(stem.substr(0, 3), "lpt");
}

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

std::string NameToDisk(std::string_view gbkName) { return GbkToUtf8(gbkName); }

std::string NameFromDisk(std::string_view diskName)
{
    // Bytes that are not UTF-8 go back unchanged, since there is nothing to convert them from.
    if (!IsValidUtf8(diskName))
        return std::string(diskName);
    return Utf8ToGbk(diskName);
}

std::string ToWindowsPath(std::string_view posixPath)
{
    std::string gbk = NameFromDisk(posixPath);
    // '/' (0x2F) is never a GBK trail byte, so a plain replacement is safe.
    for (char &c : gbk)
        if (c == '/')
            c = '\\';
    return gbk;
}

std::string MapPath(const char *windowsPath)
{
    if (windowsPath == nullptr || *windowsPath == '\0')
        return std::string();
    std::string gbk(windowsPath);
    for (std::size_t pos = 0; pos < gbk.size();) {
        const std::size_t len = CharLength(gbk, pos);
        // Only a single-byte 0x5C is a separator. The same value can be the second byte of a GBK
        // character, and replacing it there would break the name.
        if (len == 1 && gbk[pos] == '\\')
            gbk[pos] = '/';
        pos += len;
    }
    const std::string path = GbkToUtf8(gbk);

    // The drive letter is dropped. "C:\Game\a.txt" is tried as "/Game/a.txt" and kept if it exists
    // or if "/Game" is a folder, so that a new file can be created there; otherwise it becomes
    // Game/a.txt below the current folder.
    if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') {
        const std::string_view rest = std::string_view(path).substr(2);
        const std::vector<std::string> parts = SplitComponents(rest);
        if (!rest.empty() && rest[0] == '/' && !parts.empty()) {
            bool allExist = false;
            const std::string absolute = Resolve("/", parts, &allExist);
            // For a file directly under the root the parent is empty, so such a path is kept only
            // when it already exists.
            const std::string parent = absolute.substr(0, absolute.rfind('/'));
            if (allExist || (!parent.empty() && IsDirectory(parent)))
                return absolute;
        }
        return Resolve("/", SplitComponents(CurrentFolder() + "/" + std::string(rest)));
    }
    // Relative paths join the current folder before ".." is folded.
    return Resolve("/", SplitComponents(path[0] == '/' ? path : CurrentFolder() + "/" + path));
}

bool IsSafeComponent(std::string_view name)
{
    if (name.empty())
        return false;
    // Refuses names made of dots alone: ".", ".." and longer runs.
    if (name.find_first_not_of('.') == std::string_view::npos)
        return false;
    for (std::size_t pos = 0; pos < name.size();) {
        const std::size_t len = CharLength(name, pos);
        const auto c = static_cast<unsigned char>(name[pos]);
        if (len == 1) {
            if (c < 0x20 || c == 0x7F || c == 0x80 || c == 0xFF)
                return false;
            if (IsLeadByte(c))  // a lead byte with nothing after it
                return false;
            switch (c) {
            case '/':
            case '\\':
            case ':':
            case '*':
            case '?':
            case '"':
            case '<':
            case '>':
            case '|': return false;
            default: break;
            }
        } else {
            // The second byte must lie in 0x40..0xFE without 0x7F. 0x5C is accepted here, as it
            // belongs to the character and separates nothing.
            const auto trail = static_cast<unsigned char>(name[pos + 1]);
            if (trail < 0x40 || trail == 0x7F || trail == 0xFF)
                return false;
        }
        pos += len;
    }
    return true;
}

bool IsSafeFolderName(std::string_view name)
{
    if (!IsSafeComponent(name))
        return false;
    // Windows drops a trailing dot or space from a name (two names would
    // share one folder) and a leading space is lost to most of its tools.
    if (name.front() == ' ' || name.back() == ' ' || name.back() == '.')
        return false;
    // Both ' ' and '.' are below 0x40, so the last-byte tests above cannot mistake half of a
    // double-byte character for either.
    return !IsDeviceName(name);
}

}  // namespace platform
