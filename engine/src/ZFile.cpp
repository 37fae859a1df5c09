/*
 * Keeps one POSIX descriptor behind a Win32-flavoured file class. Paths pass through
 * platform::MapPath first, and an empty result counts as failure. Open sets m_fd, which reading,
 * writing, seeking and the size query share, so a transfer starts at the position the previous
 * call left. The calls that test, delete or rename by path work on the disk directly and leave
 * m_fd alone.
 */
#include "Ostrel/ZFile.h"

#include "platform/PathMap.h"
#include "win32/WinTypes.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads or writes (`io`) until `size` bytes have gone, the file ends or it
// fails; a signal does not cut it short. Answers the bytes done.
template <class Byte, class Io>
DWORD Transfer(Byte *buffer, DWORD size, Io io)
{
    // Short counts from `io` are added up until the request is full. An error after some progress
    // still answers the bytes moved so far, so callers detect failure by comparing the result with
    // `size`.
    DWORD done = 0;
    while (done < size) {
        const ssize_t n = io(buffer + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<DWORD>(n);
    }
    return done;
}

}  // namespace

ZFile::~ZFile() { Close(); }

long ZFile::Open(const char *path, int mode)
{
    // Closing first keeps the object to one descriptor, and means a failed Open leaves it closed
    // instead of still on the previous file.
    Close();
    const std::string disk = platform::MapPath(path);
    if (disk.empty())
        return E_FAIL;
    int flags = O_CLOEXEC;
    switch (mode) {
    case modeRead: flags |= O_RDONLY; break;
    case modeWrite: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    // No O_TRUNC here, so existing content survives.
    case modeAppend: flags |= O_RDWR | O_CREAT; break;
    default: return E_FAIL;
    }
    const int fd = ::open(disk.c_str(), flags, 0644);
    if (fd < 0)
        return E_FAIL;
    struct stat st {};
    // open() succeeds on a directory in read mode, so directories are turned away here, before
    // m_fd is set.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return E_FAIL;
    }
    // Appending keeps an ordinary position (not O_APPEND) so that a caller
    // may seek back and overwrite the tail it wrote before.
    if (mode == modeAppend)
        ::lseek(fd, 0, SEEK_END);
    m_fd = fd;
    return S_OK;
}

void ZFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Descriptor 0 is valid, so -1 marks the closed state and a second Close does nothing.
    m_fd = -1;
}

DWORD ZFile::Read(void *buffer, DWORD size)
{
    if (m_fd < 0 || !buffer)
        return 0;
    return Transfer(static_cast<char *>(buffer), size, [this](char *at, DWORD left) { return ::read(m_fd, at, left); });
}

DWORD ZFile::Write(const void *buffer, DWORD size)
{
    if (m_fd < 0 || !buffer)
        return 0;
    return Transfer(static_cast<const char *>(buffer), size,
                    [this](const char *at, DWORD left) { return ::write(m_fd, at, left); });
}

long ZFile::Seek(long offset, int origin)
{
    if (m_fd < 0)
        return -1;
    // An origin other than seekCurrent or seekEnd counts from the start of the file.
    const int whence = origin == seekCurrent ? SEEK_CUR : origin == seekEnd ? SEEK_END : SEEK_SET;
    const off_t pos = ::lseek(m_fd, offset, whence);
    return pos < 0 ? -1 : static_cast<long>(pos);
}

long ZFile::Tell() const
{
    if (m_fd < 0)
        return -1;
    const off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
    return pos < 0 ? -1 : static_cast<long>(pos);
}

DWORD ZFile::GetSize() const
{
    struct stat st {};
    // A closed file answers 0, the same as an empty one.
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return 0;
    return static_cast<DWORD>(st.st_size);
}

bool ZFile::HasFile(const char *path)
{
    const std::string disk = platform::MapPath(path);
    struct stat st {};
    return !disk.empty() && ::stat(disk.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ZFile::DelFile(const char *path)
{
    const std::string disk = platform::MapPath(path);
    return !disk.empty() && ::unlink(disk.c_str()) == 0;
}

bool ZFile::RenameFile(const char *from, const char *to)
{
    const std::string a = platform::MapPath(from);
    const std::string b = platform::MapPath(to);
    // On POSIX, rename() replaces an existing file at the target path.
    return !a.empty() && !b.empty() && std::rename(a.c_str(), b.c_str()) == 0;
}
