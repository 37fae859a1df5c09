#include "SkinDataPath.h"

#include <string>
#include <string_view>

#include "GameModuleFile.h"
#include "platform/Dbcs.h"

namespace SkinDataPath {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDataFolder(std::string_view name)
{
    if (name.size() != 4)
        return false;
    for (std::size_t i = 0; i < 4; ++i) {
        const char c = name[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != "data"[i])
            return false;
    }
    return true;
}

}  // namespace

CString Insert(const CString &path, int skin)
{
    if (skin <= 1)
        return path;
    const std::string_view s = path.View();
    // Folders only: the last component is the file itself. Stepped by
    // characters, so the trail byte of a GBK character is never taken for a
    // separator.
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); i += platform::CharLength(s, i)) {
        if (!IsSeparator(s[i]))
            continue;
        if (IsDataFolder(s.substr(start, i - start))) {
            std::string out(s.substr(0, i));
            out += std::to_string(skin);
            out += s.substr(i);
            return CString(out.c_str());
        }
        start = i + 1;
    }
    return path;
}

bool IsSafe(const CString &path) { return GameModuleFile::IsSafeRelativePath(path.View()); }

}  // namespace SkinDataPath
