/*
 * Implements a Win32-style file API on Linux: open handles, names, attributes, folder searches,
 * path queries and FILETIME conversions. Caller names are mapped to POSIX paths before a system
 * call sees them, and results go back as GBK text in Windows path form. Open files and searches
 * live in objects registered behind a HANDLE, and later calls look the object up by type, so a
 * search handle is refused where a file is expected. Failures are reported through the last-error
 * value, usually translated from errno, which is why errno is saved across clean-up calls. The
 * time functions meet in one signed 64-bit count of 100 ns units since 1601.
 */
#include "win32/File.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/Dbcs.h"
#include "platform/Handles.h"
#include "platform/PathMap.h"
#include "platform/ProgramFolder.h"

namespace {

constexpr long long kUnixEpochIn100ns = 116444736000000000LL;  // 1601-01-01 to 1970-01-01

// ---------------------------------------------------------------- helpers

std::string ParentOf(const std::string &posix)
{
    // Purely textual: "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".", so the result
    // can be handed to stat or joined with a new leaf.
    const std::size_t slash = posix.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : posix.substr(0, slash);
}

bool StatPath(const std::string &posix, struct stat &st) { return ::stat(posix.c_str(), &st) == 0; }

bool IsDir(const std::string &posix)
{
    struct stat st;
    return StatPath(posix, st) && S_ISDIR(st.st_mode);
}

// ENOENT is "file not found" when the folder exists and "path not found"
// when it does not, as the original tells them apart.
void SetPathError(int err, const std::string &posix)
{
    // The error arrives as a parameter because the stat inside IsDir may overwrite errno. For
    // "/a/b/c.txt" with ENOENT, a missing "/a/b" yields ERROR_PATH_NOT_FOUND, while an existing
    // one falls through to the general translation.
    if (err == ENOENT && !IsDir(ParentOf(posix)))
        SetLastError(ERROR_PATH_NOT_FOUND);
    else
        platform::SetLastErrorFromErrno(err);
}

// Only the owner's write bit decides, and folders never count as read-only. Callers use this to
// refuse an operation themselves where the kernel would not.
bool IsReadOnly(const struct stat &st) { return !S_ISDIR(st.st_mode) && (st.st_mode & S_IWUSR) == 0; }

// The mapped path, or "" with ERROR_PATH_NOT_FOUND set for an empty name.
std::string Mapped(LPCSTR name)
{
    std::string posix = platform::MapPath(name);
    if (posix.empty())
        SetLastError(ERROR_PATH_NOT_FOUND);
    return posix;
}

// Maps `name` and reads the status of what stands there (of a link itself
// when `ofLink`); false, with the error set, when either step fails.
bool StatMapped(LPCSTR name, std::string &path, struct stat &st, bool ofLink = false)
{
    path = Mapped(name);
    if (path.empty())
        return false;
    // The choice matters for symbolic links: stat judges the target, so a dangling link fails
    // here, while lstat judges the link and succeeds.
    if ((ofLink ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st)) != 0) {
        SetPathError(errno, path);
        return false;
    }
    return true;
}

long long FileTimeValue(const FILETIME &ft)
{
    // The high half is widened to unsigned before the shift so no bits are lost. A FILETIME with
    // its top bit set comes out negative, which FileTimeToSystemTime relies on to reject it.
    return static_cast<long long>((static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

// Inverse of FileTimeValue. Going through unsigned keeps the split into halves well defined for
// negative values too.
FILETIME FromValue(long long value)
{
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(static_cast<unsigned long long>(value) & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<DWORD>(static_cast<unsigned long long>(value) >> 32);
    return ft;
}

FILETIME ToFileTime(const timespec &ts)
{
    // Nanoseconds are cut down to 100 ns units, so 250 ns counts as 2 units and a time does not
    // survive a round trip below that resolution.
    return FromValue(static_cast<long long>(ts.tv_sec) * 10000000LL + ts.tv_nsec / 100 + kUnixEpochIn100ns);
}

// The whole seconds since 1970 of a FILETIME, rounded down (earlier times
// too); *rest: the 100 ns units past them, 0 to 9999999.
long long SecondsSince1970(const FILETIME &ft, long long *rest)
{
    // C++ division rounds toward zero, so times before 1970 need a correction. One unit before the
    // epoch, -1, first gives seconds 0 and rest -1, and the adjustment turns this into seconds -1
    // and rest 9999999.
    const long long since1970 = FileTimeValue(ft) - kUnixEpochIn100ns;
    long long seconds = since1970 / 10000000LL;
    *rest = since1970 % 10000000LL;
    if (*rest < 0) {
        *rest += 10000000LL;
        --seconds;
    }
    return seconds;
}

// Relies on the rest being 0 to 9999999: times 100 that is at most 999999900, which stays inside
// the range a tv_nsec may hold, even for dates before 1970.
timespec ToTimespec(const FILETIME &ft)
{
    long long rest = 0;
    timespec ts;
    ts.tv_sec = static_cast<time_t>(SecondsSince1970(ft, &rest));
    ts.tv_nsec = static_cast<long>(rest * 100);
    return ts;
}

// A time that SetFileTime leaves alone: no pointer, zero, or all ones.
bool KeepsTime(const FILETIME *ft)
{
    return ft == nullptr || (ft->dwLowDateTime == 0 && ft->dwHighDateTime == 0) ||
           (ft->dwLowDateTime == 0xFFFFFFFFu && ft->dwHighDateTime == 0xFFFFFFFFu);
}

DWORD AttributesOf(const struct stat &st)
{
    // A folder reports the directory flag alone. Other entries carry the archive flag
    // unconditionally, with read-only added from the owner's write bit, so no other attribute is
    // ever reported.
    if (S_ISDIR(st.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    DWORD attributes = FILE_ATTRIBUTE_ARCHIVE;
    if (IsReadOnly(st))
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

// Copies a path for the caller with the "length / size needed" convention
// of the folder queries.
DWORD CopyOutPath(const std::string &gbk, DWORD bufferLength, LPSTR buffer)
{
    // The return value tells the two outcomes apart. For a 3-byte path, a buffer of 4 receives
    // text and terminator and the result is 3; a buffer of 3 is left untouched and the result is
    // 4, the size needed. Success therefore means a result smaller than bufferLength.
    const DWORD length = static_cast<DWORD>(gbk.size());
    if (buffer == nullptr || bufferLength <= length)
        return length + 1;
    std::memcpy(buffer, gbk.c_str(), gbk.size() + 1);
    return length;
}

// ---------------------------------------------------------------- handles

class FileObject : public platform::KernelObject {
public:
    // Takes ownership of the descriptor, which is closed when the last shared pointer to the
    // object goes away. The mapped path is kept because deletion on close works by name, not by
    // descriptor.
    FileObject(int fd, std::string path, bool deleteOnClose)
        : m_fd(fd), m_path(std::move(path)), m_deleteOnClose(deleteOnClose)
    {
    }
    ~FileObject() override
    {
        ::close(m_fd);
        if (m_deleteOnClose)
            ::unlink(m_path.c_str());
    }
    int fd() const { return m_fd; }

private:
    int m_fd;
    std::string m_path;
    bool m_deleteOnClose;
};

// The returned shared pointer keeps the object, and with it the descriptor, alive while a call
// works on it. A null result means ERROR_INVALID_HANDLE is already set, so callers just return
// their failure value.
std::shared_ptr<FileObject> FileOf(HANDLE handle)
{
    auto file = platform::FindHandle<FileObject>(handle);
    if (!file)
        SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

// One search hit: its GBK name and the status read while the folder was scanned. The status is a
// snapshot and is not refreshed when the entry is handed out.
struct FoundEntry {
    std::string gbkName;
    struct stat st;
};

// State of one search: a finished, sorted list and a cursor into it. It declares itself not
// closable by CloseHandle; FindClose is the call here that unregisters it.
class FindObject : public platform::KernelObject {
public:
    explicit FindObject(std::vector<FoundEntry> entries) : m_entries(std::move(entries)) {}
    bool ClosableByCloseHandle() const override { return false; }
    bool Next(WIN32_FIND_DATA *data);

private:
    std::vector<FoundEntry> m_entries;
    std::size_t m_next = 0;
};

void FillFindData(const FoundEntry &entry, WIN32_FIND_DATA *data)
{
    // Clearing first leaves the fields not assigned below at zero, including the size of a folder.
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = AttributesOf(entry.st);
    // The creation field is filled from the status-change time, the same choice GetFileTime makes,
    // so both calls agree about a file.
    data->ftCreationTime = ToFileTime(entry.st.st_ctim);
    data->ftLastAccessTime = ToFileTime(entry.st.st_atim);
    data->ftLastWriteTime = ToFileTime(entry.st.st_mtim);
    if (!S_ISDIR(entry.st.st_mode)) {
        const auto size = static_cast<unsigned long long>(entry.st.st_size);
        data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
        data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    }
    platform::CopyCut(data->cFileName, sizeof data->cFileName, entry.gbkName.c_str());
}

// Hands out the entry under the cursor and moves on. A null `data` still consumes an entry, and
// once the list is exhausted further calls keep returning false.
bool FindObject::Next(WIN32_FIND_DATA *data)
{
    if (m_next >= m_entries.size())
        return false;
    if (data != nullptr)
        FillFindData(m_entries[m_next], data);
    ++m_next;
    return true;
}

// Folds ASCII only, independent of the locale. It must be given whole single-byte characters,
// since the second byte of a GBK character can fall in the range of the letters.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Wildcard match over GBK characters: '*' any run of characters, '?' one
// character; ASCII letters match either case.
bool Matches(std::string_view pattern, std::string_view name)
{
    // Greedy match that remembers only the latest '*': starP is the pattern position after it and
    // starN the start of the name text still to be tried. For "*ab" against "aab", the first try
    // matches 'a' and then fails on 'b', so the star swallows one character and the retry from the
    // second 'a' succeeds.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = ++p;
            starN = n;
            continue;
        }
        if (p < pattern.size()) {
            // Lengths are taken in characters, so '?' consumes a whole two-byte character, and a
            // one-byte pattern character can never match half of one. Two-byte characters must
            // match byte for byte.
            const std::size_t pl = platform::CharLength(pattern, p);
            const std::size_t nl = platform::CharLength(name, n);
            bool same = false;
            if (pl == 1 && pattern[p] == '?')
                same = true;
            else if (pl == nl)
                same = pl == 1 ? Fold(pattern[p]) == Fold(name[n]) : pattern.compare(p, pl, name.substr(n, nl)) == 0;
            if (same) {
                p += pl;
                n += nl;
                continue;
            }
        }
        // Reached on a mismatch or when the pattern ran out before the name. Without an earlier
        // '*' nothing can be retried; with one, the star takes one more whole character and
        // matching resumes behind it.
        if (starP == std::string_view::npos)
            return false;
        p = starP;
        starN += platform::CharLength(name, starN);
        n = starN;
    }
    // With the name used up, only stars may be left in the pattern, since they match an empty run:
    // "a*" matches "a", but "a?" does not.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool RenameNoReplace(const std::string &from, const std::string &to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL and ENOSYS mean that the file system or kernel does not offer the flag. Any other
    // error is the real outcome and stays in errno for the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: check, then rename.
    struct stat st;
    // lstat makes a dangling link count as an existing target, and EEXIST is set by hand so that
    // callers see the same error as from renameat2.
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// Copies a regular file into `to` through a temporary file in the target
// folder, so the target is either the old file or the whole new one.
// `replace` false: fails with EEXIST when `to` exists.
bool CopyRegularFile(const std::string &from, const std::string &to, bool replace)
{
    // Reports failure through errno, as a system call would, because MoveFileEx and CopyFile
    // translate it afterwards. This is why the code is saved before each clean-up close or unlink
    // and restored after it.
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st;
    if (::fstat(in, &st) != 0) {
        const int e = errno;
        ::close(in);
        errno = e;
        return false;
    }
    const std::string folder = ParentOf(to);
    // The temporary file sits in the target's own folder so that the final rename stays within one
    // file system; across two it would fail with EXDEV. The root is special-cased to give
    // "/.copy-XXXXXX" rather than a doubled slash. mkostemp replaces the X characters in place, so
    // `temp` holds the real name afterwards.
    std::string temp = (folder == "/" ? std::string() : folder) + "/.copy-XXXXXX";
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        errno = e;
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        // write may accept fewer bytes than asked, so the rest of the block is offered again. An
        // interrupted call is repeated without advancing.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                ok = false;
                break;
            }
            done += put;
        }
        if (!ok)
            break;
    }
    // After a failed read or write this captures the reason before the closes below can change
    // errno. On the good path the value is replaced later.
    int e = errno;
    if (ok) {
        // The copy keeps the source's times and permissions, as the original.
        ::fchmod(out, st.st_mode & 07777);
        // Times are set after the last write, because writing would move the modification time
        // again. The order is access time, then modification time, as futimens expects.
        const timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
    }
    // close can report a delayed write error, so its result counts: without this check an
    // incomplete file could be renamed over a good one. An earlier error takes precedence.
    if (::close(out) != 0 && ok) {
        ok = false;
        e = errno;
    }
    ::close(in);
    if (ok) {
        // The rename is the step that makes the copy visible under its final name. Until then `to`
        // has not been touched, and on failure only the temporary file has to go.
        ok = replace ? ::rename(temp.c_str(), to.c_str()) == 0 : RenameNoReplace(temp, to);
        e = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        errno = e;
    }
    return ok;
}

// The program's path as the hall sees it: the executable's name in the
// program folder (which tests may point elsewhere, see ProgramFolder.h), so
// that "the folder of the running program" is the program folder.
std::string ProgramPath()
{
    // readlink adds no terminator and returns the length, so the buffer is resized to it. With the
    // executable "/opt/x/app" and the program folder "/srv/y" the result is "/srv/y/app"; with no
    // program folder the real path is returned. An empty result means the link could not be read.
    std::string buffer(PATH_MAX, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0)
        return std::string();
    buffer.resize(static_cast<std::size_t>(n));
    const std::string folder = platform::ProgramFolder();
    if (folder.empty())
        return buffer;
    // The substring starts at the last slash and includes it, so a root folder must contribute
    // nothing or the path would begin with two slashes.
    return (folder == "/" ? std::string() : folder) + buffer.substr(buffer.rfind('/'));
}

std::string Absolute(const char *path)
{
    // realpath allocates the result when given no buffer, hence the free below. A path that cannot
    // be resolved comes back unchanged, so the result may still be relative.
    char *resolved = ::realpath(path, nullptr);
    if (resolved == nullptr)
        return path;
    std::string result(resolved);
    std::free(resolved);
    return result;
}

// The file of a module handle: the program, a library from the loader's
// list, or the library holding an address.
bool ModulePath(HMODULE module, std::string &path)
{
    // Tries the readings of the handle in turn: null for the program, then the loader's own
    // handles, then an address inside a loaded image. A true result guarantees a non-empty path.
    if (module == nullptr) {
        path = ProgramPath();
        return !path.empty();
    }
    // Opening a null name gives a handle for the main program, used here as the way into the
    // loader's list. It takes a reference, which the dlclose below gives back.
    void *self = ::dlopen(nullptr, RTLD_NOW);
    if (self != nullptr) {
        link_map *map = nullptr;
        bool found = false;
        if (::dlinfo(self, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr) {
            // The map obtained need not be the head of the list, so the walk rewinds first to see
            // all libraries.
            while (map->l_prev != nullptr)
                map = map->l_prev;
            for (; map != nullptr; map = map->l_next) {
                // With glibc a dlopen handle is the address of the library's link_map, so
                // comparing pointers identifies the module without dereferencing a handle that may
                // be something else. The main program's entry has an empty name and is answered by
                // ProgramPath.
                if (static_cast<void *>(map) == static_cast<void *>(module)) {
                    found = true;
                    path = (map->l_name == nullptr || map->l_name[0] == '\0') ? ProgramPath() : Absolute(map->l_name);
                    break;
                }
            }
        }
        // Compared before the handle is released; a match means the caller passed the main
        // program's own handle.
        const bool isSelf = self == static_cast<void *>(module);
        ::dlclose(self);
        if (isSelf) {
            path = ProgramPath();
            return !path.empty();
        }
        if (found)
            return !path.empty();
    }
    Dl_info info;
    // Here the handle is treated as an address and dladdr finds the image containing it. A file
    // name without a slash carries no location, so it is answered with the program's path.
    if (::dladdr(static_cast<const void *>(module), &info) != 0 && info.dli_fname != nullptr) {
        const std::string program = ProgramPath();
        path = std::strchr(info.dli_fname, '/') != nullptr ? Absolute(info.dli_fname) : program;
        return !path.empty();
    }
    return false;
}

// Days from 1970-01-01 to a Gregorian date, negative before it. Years are counted from March,
// which puts the leap day at the end, and grouped into 400-year eras of 146097 days. 1970-01-01
// becomes year 1969 of that count: era 4, year of era 369, day of year 306, day of era 135080, and
// 4 * 146097 + 135080 - 719468 = 0.
int DaysFromCivil(int y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Maps March to 0 and February to 11; adding -3 to an unsigned month wraps to the intended
    // small number. (153 * month + 2) / 5 is the number of days before that month in a year
    // starting in March, for example 306 for January.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int>(doe) - 719468;
}

// Inverse of DaysFromCivil, using the same March-based year. Day 0 becomes 719468: era 4, day of
// era 135080, year of era 369, day of year 306, shifted month 10, which is January 1, and the last
// line then moves the year from 1969 to 1970.
void CivilFromDays(int z, int &y, unsigned &m, unsigned &d)
{
    z += 719468;
    // Subtracting 146096 first makes the division round down for negative values, so the day of
    // the era stays within 0 to 146096.
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// Gregorian calendar check, to be done before DaysFromCivil, which accepts any numbers. February
// has 29 days in 2000 and 2024 but 28 in 1900.
bool ValidDate(int year, unsigned month, unsigned day)
{
    static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1)
        return false;
    unsigned limit = kDays[month - 1];
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        limit = 29;
    return day <= limit;
}

}  // namespace

namespace platform {
// Lends out the descriptor, which still belongs to the handle's object, so it must not be closed
// by the caller. It bypasses FileOf, so the ERROR_INVALID_HANDLE set there is not set here; -1 is
// the only signal.
int FileDescriptor(HANDLE file)
{
    const auto object = FindHandle<FileObject>(file);
    return object ? object->fd() : -1;
}
}  // namespace platform

// ---------------------------------------------------------------- file handles

HANDLE CreateFile(LPCSTR fileName, DWORD desiredAccess, DWORD /*shareMode*/, LPSECURITY_ATTRIBUTES /*security*/,
                  DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE /*templateFile*/)
{
    const std::string path = Mapped(fileName);
    if (path.empty())
        return INVALID_HANDLE_VALUE;
    // Overlapped operation is refused at opening, matching TransferAll, which rejects a non-null
    // OVERLAPPED. The transfers in this API are synchronous.
    if (flagsAndAttributes & FILE_FLAG_OVERLAPPED) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // GENERIC_ALL counts as both read and write. A request with neither still opens the file for
    // reading.
    const bool wantRead = (desiredAccess & (GENERIC_READ | GENERIC_ALL)) != 0;
    const bool wantWrite = (desiredAccess & (GENERIC_WRITE | GENERIC_ALL)) != 0;
    int flags = O_CLOEXEC;
    flags |= wantWrite ? (wantRead ? O_RDWR : O_WRONLY) : O_RDONLY;

    struct stat st;
    // open does not tell whether it created the file, so this is recorded beforehand. It drives
    // the checks below and the ERROR_ALREADY_EXISTS report at the end.
    const bool existed = ::stat(path.c_str(), &st) == 0;
    switch (creationDisposition) {
    case CREATE_NEW:
        if (existed) {
            SetLastError(ERROR_FILE_EXISTS);
            return INVALID_HANDLE_VALUE;
        }
        // O_EXCL makes the open itself refuse a file that appeared after the stat above; that
        // EEXIST is turned into the same ERROR_FILE_EXISTS further down.
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
        if (!wantWrite) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        flags |= O_TRUNC;
        break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    }
    if (existed && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Checked explicitly because a process running as root may open a read-only file for writing
    // regardless of its mode. Truncation counts as writing even when write access was not
    // requested.
    if (existed && IsReadOnly(st) && (wantWrite || (flags & O_TRUNC))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // POSIX leaves O_TRUNC with a read-only open undefined, so CREATE_ALWAYS without write access
    // is widened to read and write.
    if ((flags & O_TRUNC) && !wantWrite)
        flags = (flags & ~O_RDONLY) | O_RDWR;
    // Applies only if the open creates the file, and the umask still trims it. The new descriptor
    // is usable for writing even when the file is created read-only.
    const mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    int fd;
    do {
        fd = ::open(path.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == EEXIST)
            SetLastError(ERROR_FILE_EXISTS);
        else
            SetPathError(errno, path);
        return INVALID_HANDLE_VALUE;
    }
    // From here the FileObject owns the descriptor, so nothing in this function closes it.
    HANDLE handle = platform::RegisterHandle(
        std::make_shared<FileObject>(fd, path, (flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0));
    const bool reportsExisting = creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS;
    // The last error carries information on success too: with CREATE_ALWAYS and OPEN_ALWAYS it
    // tells the caller whether the file was already there. It is set last so that earlier calls
    // cannot overwrite it.
    SetLastError(existed && reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

namespace {

// The loop ReadFile and WriteFile share: `step(fd, done)` moves the bytes
// after the first `done` and returns what it moved (or -1 with errno); a read
// that moves nothing is the end of the file.
template <typename Step>
BOOL TransferAll(HANDLE file, bool haveBuffer, DWORD size, LPDWORD moved, LPOVERLAPPED overlapped, bool zeroEnds,
                 Step step)
{
    // Cleared before any check, so every early failure reports zero bytes moved.
    if (moved != nullptr)
        *moved = 0;
    const auto object = FileOf(file);
    if (!object)
        return FALSE;
    // A null buffer is accepted only together with a size of zero, where the loop never calls
    // `step`.
    if (overlapped != nullptr || (!haveBuffer && size > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD total = 0;
    while (total < size) {
        // Repeats until the full size is moved, since read and write may transfer less. Reading 10
        // bytes with 6 left gives 6, then 0, and the call succeeds with 6 reported. After an
        // error, the bytes already moved are still reported.
        const ssize_t n = step(object->fd(), total);
        if (n == 0 && zeroEnds)
            break;  // end of file: success with what was read
        if (n < 0) {
            if (errno == EINTR)
                continue;
            platform::SetLastErrorFromErrno(errno);
            if (moved != nullptr)
                *moved = total;
            return FALSE;
        }
        total += static_cast<DWORD>(n);
    }
    if (moved != nullptr)
        *moved = total;
    return TRUE;
}

}  // namespace

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped)
{
    auto *out = static_cast<char *>(buffer);
    // The end-of-file flag is set for reading only; reaching the end is a success with a short
    // count, so the caller has to compare the count with what was asked.
    return TransferAll(file, buffer != nullptr, bytesToRead, bytesRead, overlapped, true,
                       [&](int fd, DWORD done) { return ::read(fd, out + done, bytesToRead - done); });
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped)
{
    const auto *in = static_cast<const char *>(buffer);
    return TransferAll(file, buffer != nullptr, bytesToWrite, bytesWritten, overlapped, false,
                       [&](int fd, DWORD done) { return ::write(fd, in + done, bytesToWrite - done); });
}

DWORD SetFilePointer(HANDLE file, LONG distance, LPLONG distanceHigh, DWORD moveMethod)
{
    const auto object = FileOf(file);
    if (!object)
        return INVALID_SET_FILE_POINTER;
    // Without a high half the distance is a signed 32-bit value, so -1 steps back one byte. With
    // one, the two halves form a 64-bit number: low -1 and high 0 mean 4294967295 forward.
    long long offset = distance;
    if (distanceHigh != nullptr)
        offset = static_cast<long long>((static_cast<unsigned long long>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                        static_cast<DWORD>(distance));
    int whence;
    switch (moveMethod) {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_SET_FILE_POINTER;
    }
    // A seek before the start fails and leaves the position where it was.
    const off_t current = ::lseek(object->fd(), 0, SEEK_CUR);
    // The base is worked out by hand so the target can be checked before anything moves. At
    // position 100, FILE_CURRENT with -30 gives 70, while -130 gives ERROR_NEGATIVE_SEEK.
    off_t base = 0;
    if (whence == SEEK_CUR)
        base = current;
    else if (whence == SEEK_END) {
        struct stat st;
        if (::fstat(object->fd(), &st) != 0) {
            platform::SetLastErrorFromErrno(errno);
            return INVALID_SET_FILE_POINTER;
        }
        base = st.st_size;
    }
    if (base + offset < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    // Base and offset are already added, so this seek is absolute whatever method the caller
    // chose.
    const off_t result = ::lseek(object->fd(), static_cast<off_t>(base + offset), SEEK_SET);
    if (result < 0) {
        platform::SetLastErrorFromErrno(errno);
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh != nullptr)
        *distanceHigh = static_cast<LONG>(static_cast<unsigned long long>(result) >> 32);
    // A valid position may have 0xFFFFFFFF as its low half, which equals INVALID_SET_FILE_POINTER.
    // Clearing the error lets the caller tell the two apart.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(static_cast<unsigned long long>(result) & 0xFFFFFFFFu);
}

namespace {

// The status of the file a handle stands for; false, with the error set,
// for a handle that is no open file or when it cannot be read.
bool StatHandle(HANDLE file, struct stat &st)
{
    const auto object = FileOf(file);
    if (!object)
        return false;
    if (::fstat(object->fd(), &st) != 0) {
        platform::SetLastErrorFromErrno(errno);
        return false;
    }
    return true;
}

}  // namespace

DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh)
{
    struct stat st;
    if (!StatHandle(file, st))
        return INVALID_FILE_SIZE;
    // The size is split into halves: 5368709120 bytes give high 1 and low 0x40000000. A caller
    // that passes no pointer for the high half sees only the low 32 bits.
    const auto size = static_cast<unsigned long long>(st.st_size);
    if (fileSizeHigh != nullptr)
        *fileSizeHigh = static_cast<DWORD>(size >> 32);
    // A low half of 0xFFFFFFFF looks like INVALID_FILE_SIZE, so the cleared error is what marks
    // the result as a real size.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL SetEndOfFile(HANDLE file)
{
    const auto object = FileOf(file);
    if (!object)
        return FALSE;
    // The new end is the current position, as left by SetFilePointer or the last transfer. A
    // position past the old end lengthens the file with zero bytes; the position itself does not
    // move.
    const off_t position = ::lseek(object->fd(), 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(object->fd(), position) != 0) {
        platform::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file)
{
    const auto object = FileOf(file);
    if (!object)
        return FALSE;
    if (::fsync(object->fd()) != 0) {
        platform::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite)
{
    struct stat st;
    if (!StatHandle(file, st))
        return FALSE;
    // The status holds no creation time, so the status-change time is given instead. It moves when
    // the file's mode or other metadata changes.
    if (creation != nullptr)
        *creation = ToFileTime(st.st_ctim);
    if (lastAccess != nullptr)
        *lastAccess = ToFileTime(st.st_atim);
    if (lastWrite != nullptr)
        *lastWrite = ToFileTime(st.st_mtim);
    return TRUE;
}

// The creation time is accepted but not applied, as there is nothing to store it in.
BOOL SetFileTime(HANDLE file, const FILETIME * /*creation*/, const FILETIME *lastAccess, const FILETIME *lastWrite)
{
    const auto object = FileOf(file);
    if (!object)
        return FALSE;
    timespec times[2];
    // UTIME_OMIT tells futimens to leave that time alone and to ignore its tv_sec, so a time the
    // caller skips keeps its value. Index 0 is the access time, index 1 the modification time.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_nsec = UTIME_OMIT;
    if (!KeepsTime(lastAccess))
        times[0] = ToTimespec(*lastAccess);
    if (!KeepsTime(lastWrite))
        times[1] = ToTimespec(*lastWrite);
    if (::futimens(object->fd(), times) != 0) {
        platform::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------- names

BOOL DeleteFile(LPCSTR fileName)
{
    std::string path;
    struct stat st;
    // The entry is examined without following links because unlink removes the link, not its
    // target.
    if (!StatMapped(fileName, path, st, true))
        return FALSE;
    // unlink depends on the folder's permissions, not the file's, so a read-only file would
    // disappear without this check.
    if (S_ISDIR(st.st_mode) || IsReadOnly(st)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::unlink(path.c_str()) != 0) {
        SetPathError(errno, path);
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileEx(LPCSTR existingName, LPCSTR newName, DWORD flags)
{
    const std::string from = Mapped(existingName);
    std::string to = Mapped(newName);
    if (from.empty() || to.empty())
        return FALSE;
    struct stat source;
    if (::lstat(from.c_str(), &source) != 0) {
        SetPathError(errno, from);
        return FALSE;
    }
    // Both names led to the same disk entry, so the existence checks below would find the source
    // itself and report it as the target.
    if (to == from) {
        // Only the case of the name changes: rename to the spelling given.
        const std::string gbk = newName;
        std::size_t sep = std::string::npos;
        // Walks by character because the second byte of a GBK character can be 0x5C, the code of a
        // backslash. A plain search for the last separator could cut a name in half.
        for (std::size_t pos = 0; pos < gbk.size(); pos += platform::CharLength(gbk, pos))
            if (platform::CharLength(gbk, pos) == 1 && (gbk[pos] == '\\' || gbk[pos] == '/'))
                sep = pos;
        const std::string leaf = platform::NameToDisk(sep == std::string::npos ? gbk : gbk.substr(sep + 1));
        // Only the last component takes the new spelling; the folder part stays as it is on disk.
        to = ParentOf(from) + (ParentOf(from) == "/" ? "" : "/") + leaf;
        if (to == from)
            return TRUE;
        if (::rename(from.c_str(), to.c_str()) != 0) {
            platform::SetLastErrorFromErrno(errno);
            return FALSE;
        }
        return TRUE;
    }
    struct stat target;
    const bool targetExists = ::lstat(to.c_str(), &target) == 0;
    if (targetExists) {
        if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        // rename ignores the target file's own mode, so replacing a read-only file has to be
        // refused here. Folders are neither replaced nor used as a replacement.
        if (S_ISDIR(target.st_mode) || S_ISDIR(source.st_mode) || IsReadOnly(target)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
    // Without the replace flag the target was absent a moment ago; RenameNoReplace keeps that
    // condition in the rename itself and fails with EEXIST if one has turned up.
    const bool moved = replace ? ::rename(from.c_str(), to.c_str()) == 0 : RenameNoReplace(from, to);
    if (moved)
        return TRUE;
    // EXDEV means the two paths lie on different file systems, where a rename is impossible. Only
    // a regular file is then copied, and only when the caller allows it; a folder or link fails
    // with the cross-device error.
    if (errno == EXDEV && S_ISREG(source.st_mode) && (flags & MOVEFILE_COPY_ALLOWED)) {
        // The source is removed only after the copy has reached its final name, so a failed copy
        // leaves it in place. errno from the failing step feeds the translation below.
        if (CopyRegularFile(from, to, replace) && ::unlink(from.c_str()) == 0)
            return TRUE;
    }
    if (errno == EEXIST)
        SetLastError(ERROR_ALREADY_EXISTS);
    else
        SetPathError(errno, to);
    return FALSE;
}

BOOL MoveFile(LPCSTR existingName, LPCSTR newName)
{
    // Moving a file to another volume copies it, as the original does.
    return MoveFileEx(existingName, newName, MOVEFILE_COPY_ALLOWED);
}

BOOL CopyFile(LPCSTR existingName, LPCSTR newName, BOOL failIfExists)
{
    const std::string from = Mapped(existingName);
    const std::string to = Mapped(newName);
    if (from.empty() || to.empty())
        return FALSE;
    struct stat source;
    // Follows links, so copying a link copies the contents of the file it points to.
    if (::stat(from.c_str(), &source) != 0) {
        SetPathError(errno, from);
        return FALSE;
    }
    if (S_ISDIR(source.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    struct stat target;
    if (::stat(to.c_str(), &target) == 0) {
        if (failIfExists) {
            SetLastError(ERROR_FILE_EXISTS);
            return FALSE;
        }
        if (S_ISDIR(target.st_mode) || IsReadOnly(target)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // The same device and inode mean that both names reach one file, for instance through a
        // hard link or a symbolic link, so the copy is refused rather than replacing the file with
        // itself.
        if (target.st_dev == source.st_dev && target.st_ino == source.st_ino) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return FALSE;
        }
    }
    // With failIfExists the copy runs in no-replace mode, so a target created after the check
    // above still ends as ERROR_FILE_EXISTS.
    if (!CopyRegularFile(from, to, !failIfExists)) {
        if (errno == EEXIST)
            SetLastError(ERROR_FILE_EXISTS);
        else
            SetPathError(errno, to);
        return FALSE;
    }
    return TRUE;
}

BOOL CreateDirectory(LPCSTR pathName, LPSECURITY_ATTRIBUTES /*security*/)
{
    const std::string path = Mapped(pathName);
    if (path.empty())
        return FALSE;
    if (::mkdir(path.c_str(), 0777) != 0) {
        // mkdir reports these when the parent is missing or is not a folder, and both mean a bad
        // path here, so SetPathError's distinction is not needed.
        if (errno == ENOENT || errno == ENOTDIR)
            SetLastError(ERROR_PATH_NOT_FOUND);
        else
            platform::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

namespace {

// Runs `call` (rmdir, chdir) on the folder `pathName` names; a name that is
// not a folder fails with ERROR_DIRECTORY.
BOOL OnFolder(LPCSTR pathName, int (*call)(const char *))
{
    const std::string path = Mapped(pathName);
    if (path.empty())
        return FALSE;
    // `call` must follow the convention of the system calls: 0 for success, otherwise errno set.
    if (call(path.c_str()) != 0) {
        if (errno == ENOTDIR)
            SetLastError(ERROR_DIRECTORY);
        else
            SetPathError(errno, path);
        return FALSE;
    }
    return TRUE;
}

}  // namespace

BOOL RemoveDirectory(LPCSTR pathName) { return OnFolder(pathName, ::rmdir); }

DWORD GetFileAttributes(LPCSTR fileName)
{
    std::string path;
    struct stat st;
    // Links are followed, so the answer describes the target and a dangling link fails.
    if (!StatMapped(fileName, path, st))
        return INVALID_FILE_ATTRIBUTES;
    return AttributesOf(st);
}

BOOL SetFileAttributes(LPCSTR fileName, DWORD attributes)
{
    std::string path;
    struct stat st;
    if (!StatMapped(fileName, path, st))
        return FALSE;
    // A folder's read-only bit does not stop anyone creating files in it on
    // the original platform, so folders keep their permissions.
    if (S_ISDIR(st.st_mode))
        return TRUE;
    // Only the read-only attribute has an effect; other bits are accepted and dropped. Setting it
    // clears all three write bits, but clearing it restores only the owner's, so 0666 becomes 0444
    // and then 0644.
    mode_t mode = st.st_mode & 07777;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~static_cast<mode_t>(0222);
    else
        mode |= S_IWUSR;
    if (::chmod(path.c_str(), mode) != 0) {
        platform::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------- searching

HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA data)
{
    if (pattern == nullptr || *pattern == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const std::string text(pattern);
    // Finds the last real separator character by character, as a GBK second byte may equal a
    // backslash. The text "dir\*.txt" splits into folder "dir\" and name "*.txt"; the separator
    // stays with the folder so that a root remains a root.
    std::size_t sep = std::string::npos;
    for (std::size_t pos = 0; pos < text.size(); pos += platform::CharLength(text, pos))
        if (platform::CharLength(text, pos) == 1 && (text[pos] == '\\' || text[pos] == '/'))
            sep = pos;
    std::string folder = sep == std::string::npos ? std::string(".") : text.substr(0, sep + 1);
    std::string name = sep == std::string::npos ? text : text.substr(sep + 1);
    if (name.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // By Windows convention "*.*" means every name, including those without a dot, which a literal
    // match would leave out.
    if (name == "*.*")
        name = "*";
    // Only the folder part is mapped; the wildcard part is matched against the names read below.
    const std::string posixFolder = platform::MapPath(folder);
    DIR *dir = ::opendir(posixFolder.c_str());
    if (dir == nullptr) {
        if (errno == ENOENT || errno == ENOTDIR)
            SetLastError(ERROR_PATH_NOT_FOUND);
        else
            platform::SetLastErrorFromErrno(errno);
        return INVALID_HANDLE_VALUE;
    }
    std::vector<FoundEntry> entries;
    // The whole folder is read before anything is returned, so FindNextFile serves this snapshot
    // and later changes in the folder do not disturb a running search.
    while (const dirent *entry = ::readdir(dir)) {
        FoundEntry found;
        found.gbkName = platform::NameFromDisk(entry->d_name);
        if (!Matches(name, found.gbkName))
            continue;
        const std::string full = (posixFolder == "/" ? std::string() : posixFolder) + "/" + entry->d_name;
        // A dangling link fails stat and is then listed with the link's own status. An entry that
        // fails both calls, such as one deleted meanwhile, is left out.
        if (::stat(full.c_str(), &found.st) != 0 && ::lstat(full.c_str(), &found.st) != 0)
            continue;
        entries.push_back(std::move(found));
    }
    ::closedir(dir);
    if (entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // "." and ".." first, then names in case-insensitive order.
    std::sort(entries.begin(), entries.end(), [](const FoundEntry &a, const FoundEntry &b) {
        const int rank_a = a.gbkName == "." ? 0 : (a.gbkName == ".." ? 1 : 2);
        const int rank_b = b.gbkName == "." ? 0 : (b.gbkName == ".." ? 1 : 2);
        if (rank_a != rank_b)
            return rank_a < rank_b;
        const int c = platform::CompareNoCase(a.gbkName, b.gbkName);
        // A case-sensitive disk can hold "a.txt" and "A.txt" together; comparing the bytes settles
        // such ties, so the order does not vary between runs.
        return c != 0 ? c < 0 : a.gbkName < b.gbkName;
    });
    auto search = std::make_shared<FindObject>(std::move(entries));
    // The list is known not to be empty, so this delivers the first entry and leaves the cursor on
    // the second for FindNextFile.
    search->Next(data);
    SetLastError(ERROR_SUCCESS);
    return platform::RegisterHandle(std::move(search));
}

BOOL FindNextFile(HANDLE find, LPWIN32_FIND_DATA data)
{
    const auto search = platform::FindHandle<FindObject>(find);
    if (!search) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Running out of entries is an ordinary end, marked by ERROR_NO_MORE_FILES. The handle stays
    // open until FindClose.
    if (!search->Next(data)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE find)
{
    // The typed lookup comes first so that a file handle passed by mistake is refused instead of
    // being unregistered.
    if (!platform::FindHandle<FindObject>(find) || !platform::UnregisterHandle(find)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------- folders

DWORD GetCurrentDirectory(DWORD bufferLength, LPSTR buffer)
{
    // With a null buffer the C library allocates one of the right size, which must be freed on the
    // way out.
    char *cwd = ::getcwd(nullptr, 0);
    if (cwd == nullptr) {
        platform::SetLastErrorFromErrno(errno);
        return 0;
    }
    const std::string gbk = platform::ToWindowsPath(cwd);
    std::free(cwd);
    return CopyOutPath(gbk, bufferLength, buffer);
}

BOOL SetCurrentDirectory(LPCSTR pathName) { return OnFolder(pathName, ::chdir); }

DWORD GetTempPath(DWORD bufferLength, LPSTR buffer)
{
    const char *tmp = std::getenv("TMPDIR");
    // TMPDIR is used only when it is an absolute path; unset, empty or relative values fall back
    // to "/tmp".
    std::string folder = (tmp != nullptr && *tmp == '/') ? tmp : "/tmp";
    // Trailing slashes are dropped so that exactly one backslash ends the result, and the size
    // check stops a lone "/" from becoming empty.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::string gbk = platform::ToWindowsPath(folder);
    if (gbk.back() != '\\')
        gbk.push_back('\\');
    return CopyOutPath(gbk, bufferLength, buffer);
}

// Works on the text alone: the file need not exist and links are not resolved. A path that does
// not fit leaves the buffer untouched and returns the size needed, with *filePart null.
DWORD GetFullPathName(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR *filePart)
{
    if (filePart != nullptr)
        *filePart = nullptr;
    if (fileName == nullptr || *fileName == '\0') {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    std::string text(fileName);
    std::string drive;
    if (text.size() >= 2 && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')) &&
        text[1] == ':') {
        // The drive prefix is kept only in front of a rooted path. "C:\a" keeps "C:", while "C:a"
        // loses it and is taken relative to the current folder.
        text.erase(0, 2);
        if (!text.empty() && (text[0] == '\\' || text[0] == '/'))
            drive = std::string(fileName, 2);
    }
    const bool absolute = !drive.empty() || (!text.empty() && (text[0] == '\\' || text[0] == '/'));
    if (!absolute) {
        char *cwd = ::getcwd(nullptr, 0);
        const std::string base = cwd != nullptr ? platform::ToWindowsPath(cwd) : std::string("\\");
        std::free(cwd);
        text = base + "\\" + text;
    }
    // Fold the components lexically, DBCS-aware.
    std::vector<std::string> parts;
    std::string current;
    // A final backslash byte counts as a separator only if it is a character of its own, not the
    // second half of a GBK character.
    const bool trailing = !text.empty() && (text.back() == '\\' || text.back() == '/') &&
                          platform::IsCharBoundary(text, text.size() - 1);
    // Closes one component: ".." removes the previous one and has no effect at the root, while "."
    // and the empty text between doubled separators vanish. "C:\a\.\b\..\c" leaves the parts "a"
    // and "c" and gives "C:\a\c".
    auto flush = [&]() {
        if (current == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!current.empty() && current != ".") {
            parts.push_back(current);
        }
        current.clear();
    };
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t len = platform::CharLength(text, pos);
        if (len == 1 && (text[pos] == '\\' || text[pos] == '/'))
            flush();
        else
            current.append(text, pos, len);
        pos += len;
    }
    // The last component has no separator after it, so it must be closed here or it would be lost.
    flush();
    std::string full = drive;
    for (const std::string &part : parts)
        full += "\\" + part;
    // With no components left the result still needs its root backslash, giving "C:\" rather than
    // "C:". A trailing separator in the input is kept.
    if (parts.empty() || trailing)
        full += "\\";
    const DWORD result = CopyOutPath(full, bufferLength, buffer);
    // A result below bufferLength proves the text was copied, so the pointer refers to valid data.
    // For "C:\a\c" it is offset 6 - 1 = 5, the "c". Paths naming a folder by a trailing separator
    // have no file part.
    if (result < bufferLength && buffer != nullptr && filePart != nullptr && !trailing && !parts.empty())
        *filePart = buffer + (full.size() - parts.back().size());
    return result;
}

DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size)
{
    std::string path;
    if (!ModulePath(module, path)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    const std::string gbk = platform::ToWindowsPath(path);
    if (fileName == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Strictly less, because the terminator needs a byte as well. Unlike the folder queries, a
    // buffer that is too small still goes to CopyCut, and the call returns `size` with
    // ERROR_INSUFFICIENT_BUFFER.
    if (gbk.size() < size) {
        std::memcpy(fileName, gbk.c_str(), gbk.size() + 1);
        SetLastError(ERROR_SUCCESS);
        return static_cast<DWORD>(gbk.size());
    }
    platform::CopyCut(fileName, size, gbk.c_str());
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

// ---------------------------------------------------------------- times

namespace {

// The FILETIME of a checked calendar date and time of day.
FILETIME FromCivil(int year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second,
                   unsigned milliseconds)
{
    // Dates before 1970 give a negative number of days, and adding the epoch constant brings any
    // date from 1601 on back to zero or more.
    const long long seconds = static_cast<long long>(DaysFromCivil(year, month, day)) * 86400LL + hour * 3600LL +
                              minute * 60LL + second;
    return FromValue(seconds * 10000000LL + milliseconds * 10000LL + kUnixEpochIn100ns);
}

// Moves a FILETIME value from UTC to the local time zone; false when the C
// library cannot place it.
bool UtcToLocal(long long &value)
{
    const time_t seconds = static_cast<time_t>((value - kUnixEpochIn100ns) / 10000000LL);
    struct tm local;
    if (::localtime_r(&seconds, &local) == nullptr)
        return false;
    // The offset, in seconds, is the one valid at that moment, summer time included. At UTC+8 it
    // is 28800 s, so 288000000000 units are added; the fraction of a second stays because only the
    // offset is added.
    value += static_cast<long long>(local.tm_gmtoff) * 10000000LL;
    return true;
}

// Moves a FILETIME value from the local time zone to UTC; false when the C
// library cannot place it.
bool LocalToUtc(long long &value)
{
    const long long localSeconds = (value - kUnixEpochIn100ns) / 10000000LL;
    // mktime works in whole seconds, so the fraction is set aside and added back at the end.
    const long long fraction = (value - kUnixEpochIn100ns) % 10000000LL;
    const time_t asUtc = static_cast<time_t>(localSeconds);
    struct tm broken;
    if (::gmtime_r(&asUtc, &broken) == nullptr)
        return false;
    // gmtime_r only splits the local clock reading into fields; mktime then reads these fields as
    // local time. -1 lets the C library decide whether summer time applied. At UTC+8, a reading of
    // 08:00 becomes 00:00 UTC.
    broken.tm_isdst = -1;
    const time_t utc = ::mktime(&broken);
    value = static_cast<long long>(utc) * 10000000LL + fraction + kUnixEpochIn100ns;
    return true;
}

// *to = *from moved by `shift` between UTC and local time.
BOOL ShiftFileTime(const FILETIME *from, LPFILETIME to, bool (*shift)(long long &value))
{
    // The value is a copy, so `from` and `to` may be the same object, and *to stays unchanged when
    // the shift fails. The placeholder 0 only avoids reading a null pointer.
    long long value = from != nullptr ? FileTimeValue(*from) : 0;
    if (from == nullptr || to == nullptr || !shift(value)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *to = FromValue(value);
    return TRUE;
}

}  // namespace

BOOL DosDateTimeToFileTime(WORD fatDate, WORD fatTime, LPFILETIME fileTime)
{
    // The date packs 7 bits of years since 1980, 4 of month and 5 of day: 0x5821 is 44, 1, 1, or
    // 2024-01-01. The time packs 5 bits of hour, 6 of minute and 5 of seconds in steps of two.
    // These fields can hold impossible values such as month 15 or second 62, hence the check
    // below.
    const int year = 1980 + (fatDate >> 9);
    const unsigned month = (fatDate >> 5) & 0x0F;
    const unsigned day = fatDate & 0x1F;
    const unsigned hour = fatTime >> 11;
    const unsigned minute = (fatTime >> 5) & 0x3F;
    const unsigned second = (fatTime & 0x1F) * 2;
    if (fileTime == nullptr || !ValidDate(year, month, day) || hour > 23 || minute > 59 || second > 59) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *fileTime = FromCivil(year, month, day, hour, minute, second, 0);
    return TRUE;
}

BOOL FileTimeToDosDateTime(const FILETIME *fileTime, WORD *fatDate, WORD *fatTime)
{
    SYSTEMTIME st;
    // The 7-bit year field reaches from 1980 to 2107, so other years cannot be stored. Seconds are
    // halved in the packed time, so 59 is stored as 29 and reads back as 58.
    if (fileTime == nullptr || fatDate == nullptr || fatTime == nullptr || !FileTimeToSystemTime(fileTime, &st) ||
        st.wYear < 1980 || st.wYear > 2107) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *fatDate = static_cast<WORD>(((st.wYear - 1980) << 9) | (st.wMonth << 5) | st.wDay);
    *fatTime = static_cast<WORD>((st.wHour << 11) | (st.wMinute << 5) | (st.wSecond / 2));
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME *fileTime, LPFILETIME localFileTime)
{
    return ShiftFileTime(fileTime, localFileTime, UtcToLocal);
}

BOOL LocalFileTimeToFileTime(const FILETIME *localFileTime, LPFILETIME fileTime)
{
    return ShiftFileTime(localFileTime, fileTime, LocalToUtc);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME *systemTime, LPFILETIME fileTime)
{
    // The day of the week is not looked at, since the date determines it. 1601 is where a FILETIME
    // starts, and the upper year keeps the result within a signed 64-bit value.
    if (systemTime == nullptr || fileTime == nullptr || systemTime->wYear < 1601 || systemTime->wYear > 30827 ||
        !ValidDate(systemTime->wYear, systemTime->wMonth, systemTime->wDay) || systemTime->wHour > 23 ||
        systemTime->wMinute > 59 || systemTime->wSecond > 59 || systemTime->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *fileTime = FromCivil(systemTime->wYear, systemTime->wMonth, systemTime->wDay, systemTime->wHour,
                          systemTime->wMinute, systemTime->wSecond, systemTime->wMilliseconds);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME *fileTime, LPSYSTEMTIME systemTime)
{
    // A negative value is a FILETIME with its top bit set, which lies outside the range handled
    // here.
    if (fileTime == nullptr || systemTime == nullptr || FileTimeValue(*fileTime) < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    long long rest = 0;
    const long long seconds = SecondsSince1970(*fileTime, &rest);
    long long days = seconds / 86400LL;
    long long secOfDay = seconds % 86400LL;
    // Rounds down to the day as SecondsSince1970 does to the second. One second before 1970 gives
    // day 0 and -1, corrected to day -1 and 86399, which is 1969-12-31 23:59:59.
    if (secOfDay < 0) {
        secOfDay += 86400LL;
        --days;
    }
    int year;
    unsigned month;
    unsigned day;
    CivilFromDays(static_cast<int>(days), year, month, day);
    systemTime->wYear = static_cast<WORD>(year);
    systemTime->wMonth = static_cast<WORD>(month);
    systemTime->wDay = static_cast<WORD>(day);
    // Adding 7 keeps the remainder positive for days before 1970, and 4 is Thursday with Sunday as
    // 0. FILETIME zero is day -134774: the remainder is -3, and (-3 + 7 + 4) % 7 = 1, a Monday.
    systemTime->wDayOfWeek = static_cast<WORD>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    systemTime->wHour = static_cast<WORD>(secOfDay / 3600);
    systemTime->wMinute = static_cast<WORD>((secOfDay / 60) % 60);
    systemTime->wSecond = static_cast<WORD>(secOfDay % 60);
    // Units of 100 ns are cut to whole milliseconds, so converting back with SystemTimeToFileTime
    // may give a slightly earlier time.
    systemTime->wMilliseconds = static_cast<WORD>(rest / 10000);
    return TRUE;
}

LONG CompareFileTime(const FILETIME *a, const FILETIME *b)
{
    // Both pointers are read without a check, so the caller must pass two valid times.
    const long long va = FileTimeValue(*a);
    const long long vb = FileTimeValue(*b);
    return va < vb ? -1 : (va > vb ? 1 : 0);
}
