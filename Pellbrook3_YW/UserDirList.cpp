#include "UserDirList.h"

#include <cstring>
#include <string_view>

#include "platform/PathMap.h"
#include "win32/File.h"
#include "win32/WinUser.h"

namespace {

constexpr char kUserFolder[] = "user";
// Account folders are shallow; anything deeper than this is not ours.
constexpr int kMaxDepth = 32;

bool IsDots(const char *name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

// Deletes `path` and everything below it. A link (to a file or a folder) is
// only unlinked: DeleteFile removes links and files and refuses real
// folders, so a folder entry is first tried as a link. Entries whose names
// could not come back as the same path (a "\" inside a name on disk) are
// left alone, which leaves the folder in place.
bool DeleteTree(const CString &path, int depth)
{
    if (DeleteFile(path))
        return true;
    if (depth > kMaxDepth)
        return false;
    WIN32_FIND_DATA found;
    HANDLE find = FindFirstFile(path + "\\*.*", &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (IsDots(found.cFileName) || !platform::IsSafeComponent(found.cFileName))
                continue;
            const CString child = path + "\\" + found.cFileName;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                DeleteTree(child, depth + 1);
            else
                DeleteFile(child);
        } while (FindNextFile(find, &found));
        FindClose(find);
    }
    return RemoveDirectory(path) != FALSE;
}

}  // namespace

bool UserDirList::IsValidName(const CString &name)
{
    // The whole text is checked: a NUL inside it would end the folder name
    // early and give the account another account's folder.
    return platform::IsSafeFolderName(name.View());
}

CString UserDirList::AccountFolder(const CString &name)
{
    if (!IsValidName(name))
        return CString();
    return CString(kUserFolder) + "\\" + name;
}

void UserDirList::Reload()
{
    m_names.clear();
    WIN32_FIND_DATA found;
    CString pattern;
    pattern.Format("%s\\*.*", kUserFolder);
    HANDLE find = FindFirstFile(pattern, &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || IsDots(found.cFileName))
            continue;
        if (!IsValidName(found.cFileName))
            continue;
        m_names.emplace_back(found.cFileName);
    } while (FindNextFile(find, &found));
    FindClose(find);
}

bool UserDirList::Add(const CString &name)
{
    const CString folder = AccountFolder(name);
    bool there = false;
    if (!folder.IsEmpty()) {
        CreateDirectory(folder, nullptr);
        const DWORD attributes = GetFileAttributes(folder);
        there = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    Reload();
    return there;
}

bool UserDirList::Remove(const CString &name)
{
    const CString folder = AccountFolder(name);
    const bool removed = !folder.IsEmpty() && DeleteTree(folder, 0);
    if (!removed)
        MessageBox(nullptr, "删除目录失败！", "警告信息", MB_OK);
    Reload();
    return removed;
}

CString UserDirList::GetAt(int i) const
{
    if (i < 0 || i >= GetCount())
        return CString();
    return m_names[static_cast<std::size_t>(i)];
}
