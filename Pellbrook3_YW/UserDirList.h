// UserDirList: the remembered accounts of this computer, one folder per
// account under "user\" of the current folder. The login dialog fills its
// account box from it, adds an account on login and removes one on "clear".
//
// An account name becomes a folder name, so every name is checked
// (platform::IsSafeFolderName: no separators, no "..", no ':', no control
// characters or NUL, no leading or trailing space, no trailing dot, no
// device name such as "con" or "com1.txt") before a folder is created or
// deleted, and folders with names that could not have been made that way
// are not offered.
#pragma once

#include <vector>

#include "mfc/CString.h"

class UserDirList {
public:
    // Empties the list and lists the sub-folders of "user\" (the list stays
    // empty when "user" does not exist).
    void Reload();
    // Creates "user\<name>" (an existing folder is fine; nothing is created
    // when "user" itself is missing), then reloads. True when the folder is
    // there afterwards.
    bool Add(const CString &name);
    // Deletes "user\<name>" with everything in it, then reloads. Links inside
    // are removed, never followed. When the folder cannot be deleted the
    // player is told ("删除目录失败！"). True when it is gone.
    bool Remove(const CString &name);

    int GetCount() const { return static_cast<int>(m_names.size()); }
    // Name i in list order, or the empty text.
    CString GetAt(int i) const;
    const std::vector<CString> &GetNames() const { return m_names; }

    // The folder that holds an account's files, "user\<name>", or the empty
    // text when the name cannot be a folder name.
    static CString AccountFolder(const CString &name);
    static bool IsValidName(const CString &name);

private:
    std::vector<CString> m_names;
};
