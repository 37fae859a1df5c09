// The folders entries are written into: the base folder, opened as the
// caller named it, and the folders below it, each opened from its parent
// without following links (so a link planted in the archive's way cannot
// lead an entry out of the base) and created when missing. Names match what
// exists ignoring ASCII case, as every other file call of the hall does.
//
// The base and the last folder opened below it stay open between entries,
// with the listing of that folder, so unpacking many entries of one folder
// walks and lists it once.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace ZipReader {

class ZipFolders {
public:
    ZipFolders() = default;
    ~ZipFolders();
    ZipFolders(const ZipFolders &) = delete;
    ZipFolders &operator=(const ZipFolders &) = delete;

    // Closes what is open (the base changes).
    void Reset();

    // The base folder (a hall path, GBK), created when missing (its parent
    // must exist); an empty base is the current folder. -1 when it cannot be
    // opened.
    int OpenBase(const std::string &base);

    // The folder of `parts` (GBK parts, empty and "." ones skipped) below
    // the base, creating missing folders. -1 when a part is "..", a link or a
    // file is in the way or a folder cannot be made.
    int OpenFolder(const std::string &base, const std::vector<std::string> &parts);

    // The name to write `diskName` as in the folder OpenFolder opened last:
    // the name itself when it exists, else an existing case variant (the
    // first in byte order), else the name itself.
    std::string ResolveName(const std::string &diskName);
    // A name made in that folder since.
    void NoteCreated(const std::string &diskName);

private:
    void CloseFolder();

    int m_base = -1;
    std::string m_baseName;
    int m_folder = -1;  // the base itself when no part is open
    std::vector<std::string> m_parts;
    bool m_listed = false;
    std::unordered_map<std::string, std::string> m_listing;  // folded name -> first variant on disk
};

}  // namespace ZipReader
