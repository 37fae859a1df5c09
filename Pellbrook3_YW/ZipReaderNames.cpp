/*
 * Splits, cleans and judges the names stored in an archive. Cleaning drops everything up to the
 * last absolute prefix or parent step, while the judgement looks at both the stored and the
 * cleaned form. Separators are looked for on character boundaries, because the second byte of a
 * GBK character can equal "\".
 */
#include "ZipReaderNames.h"

#include "platform/Dbcs.h"
#include "platform/Gbk.h"
#include "platform/PathMap.h"

namespace ZipReader {

namespace {

constexpr std::size_t kMaxName = 259;

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string Lower(std::string_view text)
{
    std::string lower(text);
    platform::AsciiToLower(lower.data(), lower.size());
    return lower;
}

// The first of the four parent steps at or after `from`, on a boundary.
std::size_t FindParentStep(std::string_view name, std::size_t from)
{
    // npos is the largest value, so a step that is not found never replaces one that is.
    std::size_t first = std::string_view::npos;
    for (const char *step : {"\\..\\", "\\../", "/../", "/..\\"}) {
        const std::size_t at = platform::FindOnBoundary(name, step, from);
        if (at < first)
            first = at;
    }
    return first;
}

// Expects lower case. "libx.so" and "libx.so.1" match, "x.sound" does not.
bool IsLibraryPart(const std::string &lowerPart)
{
    const std::size_t n = lowerPart.size();
    return (n >= 3 && lowerPart.compare(n - 3, 3, ".so") == 0) || lowerPart.find(".so.") != std::string::npos;
}

bool HasUnsafePart(std::string_view name)
{
    // Only one trailing empty part is forgiven: "a/b/" passes, "a//b" and "a//" do not.
    std::vector<std::string> parts = SplitEntryPath(name);
    // A folder entry ends in one separator.
    if (parts.size() > 1 && parts.back().empty())
        parts.pop_back();
    for (const std::string &part : parts) {
        if (part.empty() || part == "." || part == "..")
            return true;
        if (!platform::IsSafeFolderName(part) || !platform::IsValidGbk(part))
            return true;
        if (IsLibraryPart(Lower(part)))
            return true;
    }
    return false;
}

}  // namespace

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> SplitEntryPath(std::string_view path)
{
    // Starting with one part means the result is never empty: "" gives one empty part, and "a\b\"
    // gives "a", "b" and "".
    std::vector<std::string> parts(1);
    for (std::size_t pos = 0; pos < path.size();) {
        const std::size_t len = platform::CharLength(path, pos);
        if (len == 1 && IsSeparator(path[pos]))
            parts.emplace_back();
        else
            parts.back().append(path.substr(pos, len));
        pos += len;
    }
    return parts;
}

std::string CleanEntryName(std::string_view stored)
{
    // Stop at an embedded NUL: the name is a C string from here on.
    stored = stored.substr(0, stored.find('\0'));
    // Each branch moves `pos` forward, so the loop ends. For "C:\a\..\b.txt" it goes to 2, then 3,
    // then past the step found at 4 to 8, leaving "b.txt". Folders before a step are dropped
    // altogether: "x\y\..\z" becomes "z". A final ".." without a separator stays, and
    // HasUnsafePart catches it.
    std::size_t pos = 0;
    for (;;) {
        const std::string_view rest = stored.substr(pos);
        if (rest.size() >= 2 && IsAsciiLetter(rest[0]) && rest[1] == ':') {
            pos += 2;
        } else if (!rest.empty() && IsSeparator(rest[0])) {
            pos += 1;
        } else if (rest.size() >= 3 && rest[0] == '.' && rest[1] == '.' && IsSeparator(rest[2])) {
            pos += 3;
        } else {
            // Boundaries are counted from the start of the stored name, where
            // the characters begin.
            const std::size_t step = FindParentStep(stored, pos);
            if (step == std::string_view::npos)
                break;
            pos = step + 4;
        }
    }
    return std::string(stored.substr(pos));
}

bool IsUnsafeEntryName(std::string_view stored)
{
    if (stored.empty() || stored.size() > kMaxName || stored.find('\0') != std::string_view::npos)
        return true;
    if (IsSeparator(stored[0]) || (stored.size() >= 2 && IsAsciiLetter(stored[0]) && stored[1] == ':'))
        return true;
    // Matches anywhere in the name, so a folder called "x.dll" or a file "x.dll.txt" is refused
    // too.
    if (Lower(stored).find(".dll") != std::string::npos)
        return true;
    // The stored form has to be checked as well, since cleaning removes the ".." of "a\..\b.txt".
    return HasUnsafePart(stored) || HasUnsafePart(CleanEntryName(stored));
}

}  // namespace ZipReader
