/*
 * Walks from a base folder to the folder of an entry one part at a time, opening each from its
 * parent's descriptor and creating what is missing. OpenFolder checks the parts, gets the base
 * from OpenBase and leaves the final descriptor in m_folder, where ResolveName and NoteCreated use
 * it. The descriptors returned stay owned by the object: a later call for another folder or base
 * closes them, so callers must neither close nor keep them.
 */
#include "ZipReaderFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/PathMap.h"

namespace ZipReader {

namespace {

// With these flags a link or a plain file fails to open with an error other than ENOENT, so
// OpenChild gives up instead of creating something.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::string Fold(std::string name)
{
    for (char &c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return name;
}

// Every name of the folder `fd` (its own descriptor stays open).
template <class Each>
void ListFolder(int fd, Each each)
{
    // closedir also closes the descriptor it was given, hence the copy. Both share one read
    // position, which is why the listing rewinds first.
    const int copy = ::dup(fd);
    if (copy < 0)
        return;
    DIR *dir = ::fdopendir(copy);
    if (dir == nullptr) {
        ::close(copy);
        return;
    }
    ::rewinddir(dir);
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name(entry->d_name);
        if (name != "." && name != "..")
            each(name);
    }
    ::closedir(dir);
}

// Takes the first match in byte order, so the result does not depend on the order of the listing:
// "Data" wins over "data". Empty when nothing matches.
std::string CaseVariant(int folder, const std::string &name)
{
    std::string best;
    ListFolder(folder, [&](const std::string &candidate) {
        if (platform::SameNameIgnoringCase(candidate, name) && (best.empty() || candidate < best))
            best = candidate;
    });
    return best;
}

// The folder `name` below `parent`, made when missing; never through a link.
int OpenChild(int parent, const std::string &name)
{
    int fd = ::openat(parent, name.c_str(), kFolderFlags);
    if (fd >= 0 || errno != ENOENT)
        return fd;
    const std::string variant = CaseVariant(parent, name);
    if (!variant.empty())
        return ::openat(parent, variant.c_str(), kFolderFlags);
    // EEXIST is accepted because the folder may have appeared meanwhile; the open that follows
    // still refuses a link or a file of that name.
    if (::mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST)
        return -1;
    return ::openat(parent, name.c_str(), kFolderFlags);
}

}  // namespace

ZipFolders::~ZipFolders() { Reset(); }

void ZipFolders::CloseFolder()
{
    // m_folder may be the base descriptor itself, which only Reset closes.
    if (m_folder >= 0 && m_folder != m_base)
        ::close(m_folder);
    m_folder = -1;
    m_parts.clear();
    m_listed = false;
    m_listing.clear();
}

void ZipFolders::Reset()
{
    CloseFolder();
    if (m_base >= 0)
        ::close(m_base);
    m_base = -1;
    m_baseName.clear();
}

int ZipFolders::OpenBase(const std::string &base)
{
    if (m_base >= 0 && base == m_baseName)
        return m_base;
    Reset();
    const std::string path = base.empty() ? std::string(".") : platform::MapPath(base);
    if (path.empty())
        return -1;
    // The base is the caller's choice: a link there is followed.
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // mkdir makes the last folder of the path only.
    if (fd < 0 && errno == ENOENT && ::mkdir(path.c_str(), 0777) == 0)
        fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    m_base = fd;
    m_baseName = base;
    return m_base;
}

int ZipFolders::OpenFolder(const std::string &base, const std::vector<std::string> &parts)
{
    // All parts are converted and checked before anything is opened, so a bad part late in the
    // path leaves no folders behind.
    std::vector<std::string> diskParts;
    for (const std::string &part : parts) {
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
            return -1;
        std::string disk = platform::NameToDisk(part);
        if (disk.empty() || disk == "." || disk == ".." || disk.find('/') != std::string::npos)
            return -1;
        diskParts.push_back(std::move(disk));
    }
    // Must come before the comparison below: a changed base resets m_folder, and otherwise the
    // same parts under the old base would match.
    if (OpenBase(base) < 0)
        return -1;
    if (m_folder >= 0 && diskParts == m_parts)
        return m_folder;
    CloseFolder();
    int fd = m_base;
    for (const std::string &part : diskParts) {
        const int child = OpenChild(fd, part);
        // Each parent is closed once its child has been tried, except the base, which stays open
        // for the next entry.
        if (fd != m_base)
            ::close(fd);
        if (child < 0)
            return -1;
        fd = child;
    }
    m_folder = fd;
    m_parts = std::move(diskParts);
    return m_folder;
}

std::string ZipFolders::ResolveName(const std::string &diskName)
{
    struct stat st;
    if (m_folder < 0 || ::fstatat(m_folder, diskName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return diskName;
    // The folder is listed only when a name is not found as spelled, and then once until the
    // folder changes.
    if (!m_listed) {
        ListFolder(m_folder, [&](const std::string &name) {
            auto [it, added] = m_listing.emplace(Fold(name), name);
            if (!added && name < it->second)
                it->second = name;
        });
        m_listed = true;
    }
    const auto it = m_listing.find(Fold(diskName));
    return it != m_listing.end() ? it->second : diskName;
}

void ZipFolders::NoteCreated(const std::string &diskName)
{
    // Without a listing there is nothing to update; a later one will read the new name from disk.
    if (!m_listed)
        return;
    auto [it, added] = m_listing.emplace(Fold(diskName), diskName);
    if (!added && diskName < it->second)
        it->second = diskName;
}

}  // namespace ZipReader
