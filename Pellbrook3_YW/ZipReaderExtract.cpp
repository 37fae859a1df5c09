// ExtractItem: one entry written below the base folder through a temporary
// file beside its target.
#include <minizip/unzip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "ZipReaderHandle.h"
#include "ZipReaderNames.h"
#include "ZipReaderState.h"
#include "platform/Dbcs.h"
#include "platform/PathMap.h"
#include "win32/File.h"

namespace ZipReader {

namespace {

// The start of Unix time (1970) in FILETIME's 100 ns steps, which count from 1601.
constexpr unsigned long long kUnixEpochIn100ns = 116444736000000000ull;

// Expects a non-null string. path[1] is read only after path[0] proved to be a letter, so at worst
// it is the terminator. "C:x" counts as absolute too.
bool IsAbsolute(const char *path)
{
    const char c = path[0];
    if (IsSeparator(c))
        return true;
    return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && path[1] == ':';
}

// A time before 1970, such as the zero GetItem leaves when an entry has no usable date, becomes
// UTIME_OMIT, so futimens leaves that time alone. Otherwise 25000000 steps past the epoch give 2 s
// and 5000000 * 100 = 500000000 ns.
timespec TimeSpecOf(const FILETIME &time)
{
    const unsigned long long value = (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    timespec spec{};
    if (value < kUnixEpochIn100ns) {
        spec.tv_nsec = UTIME_OMIT;
        return spec;
    }
    const unsigned long long since = value - kUnixEpochIn100ns;
    spec.tv_sec = static_cast<time_t>(since / 10000000ull);
    spec.tv_nsec = static_cast<long>((since % 10000000ull) * 100);
    return spec;
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped. An interrupted
// call is repeated; a result of 0 counts as failure, which keeps the loop from spinning.
bool WriteAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A temporary file in `folder` that no other extraction uses.
int CreateTemporary(int folder, bool readOnly, std::string &name)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = ".zipreader-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + ".tmp";
        // O_EXCL refuses a name that already exists, link or not, and the next counter value is
        // tried; other errors end the search at once. Mode 0444 does not hinder the writing, since
        // it applies to later opens and not to this descriptor.
        const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                readOnly ? 0444 : 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Copies the open entry into `fd`; the status of the copy and the close.
long CopyEntry(ZipReaderState &state, int fd, unsigned long long &copied)
{
    if (!state.buffer)
        state.buffer = std::make_unique<char[]>(ZipReaderState::kBufferSize);
    const ZipEntryDetails &details = state.cachedDetails;
    // Encrypted data that does not inflate or match its CRC was decrypted
    // with the wrong password.
    const long dataError = details.encrypted ? ZR_PASSWORD : ZR_FLATE;
    copied = 0;
    for (;;) {
        const int n = unzReadCurrentFile(state.archive, state.buffer.get(), ZipReaderState::kBufferSize);
        if (n < 0)
            return n == UNZ_ERRNO ? ZR_READ : dataError;
        // No more bytes is a good end only when minizip also reports the end of the entry;
        // otherwise the data stopped early.
        if (n == 0) {
            if (unzeof(state.archive) != 1)
                return ZR_FLATE;
            break;
        }
        copied += static_cast<unsigned>(n);
        if (!WriteAll(fd, state.buffer.get(), static_cast<std::size_t>(n)))
            return ZR_WRITE;
    }
    // The data must end exactly where the directory says.
    if (copied != details.uncompressed)
        return ZR_FLATE;
    state.openEntry = -1;
    // minizip compares the CRC in this close, so the entry is not known to be good before it
    // returns.
    const int closed = unzCloseCurrentFile(state.archive);
    return closed == UNZ_CRCERROR ? dataError : StatusOfUnzip(closed);
}

// Works on the entry GetItem cached last, which is also minizip's current one. The checks that
// need no output come first, so a refusal there leaves no temporary to remove. `folder` belongs to
// state.folders and is not closed here.
long ExtractFile(ZipReaderState &state, int folder, const std::string &diskName)
{
    const ZipEntry &entry = state.cached;
    const ZipEntryDetails &details = state.cachedDetails;
    // With "data.txt" on disk, an entry "Data.txt" replaces that file instead of adding a second
    // one beside it.
    const std::string target = state.folders.ResolveName(diskName);
    struct stat st;
    // A link is examined itself, not what it points to. It passes this test, and the rename below
    // then replaces the link and leaves its target untouched.
    if (::fstatat(folder, target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        // A folder, or a read-only file, is never replaced.
        if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)))
            return ZR_NOFILE;
    }
    // The size is tested alone first, so that a huge declared size cannot slip through by wrapping
    // the sum. With a bound of 1000 and 900 already written, an entry of 101 bytes is refused.
    if (details.uncompressed > state.maxBytes || state.written + details.uncompressed > state.maxBytes)
        return ZR_BOUNDS;
    // A stored entry's data is its content (after the 12-byte header of an
    // encrypted one): the sizes must agree.
    if (details.method == 0 && details.compressed != details.uncompressed + (details.encrypted ? 12 : 0))
        return ZR_CORRUPT;

    if (details.encrypted && !state.hasPassword)
        return ZR_PASSWORD;

    std::string temporary;
    const int fd = CreateTemporary(folder, (entry.attr & FILE_ATTRIBUTE_READONLY) != 0, temporary);
    if (fd < 0)
        return ZR_NOFILE;
    // The password goes with encrypted entries only. A minizip built without
    // decryption refuses any password as a bad argument: no password of such
    // an entry can be right.
    const int opened = details.encrypted ? unzOpenCurrentFilePassword(state.archive, state.password.c_str())
                                         : unzOpenCurrentFile(state.archive);
    long status = details.encrypted && opened == UNZ_PARAMERROR ? ZR_PASSWORD : StatusOfUnzip(opened);
    unsigned long long copied = 0;
    if (status == ZR_OK) {
        // CopyEntry sets this back to -1 only when it closes the entry itself; after an earlier
        // return the index is still set when CloseEntry runs.
        state.openEntry = state.cachedIndex;
        status = CopyEntry(state, fd, copied);
        state.CloseEntry();
    }
    if (status == ZR_OK) {
        // futimens takes the access time first, then the write time. Setting them before the
        // rename lets the target appear with its times in place; a failure here does not fail the
        // entry.
        const timespec times[2] = {TimeSpecOf(entry.atime), TimeSpecOf(entry.mtime)};
        ::futimens(fd, times);
    }
    // close can report a write error that was held back, so it must succeed before the rename. An
    // earlier error status is kept.
    if (::close(fd) != 0 && status == ZR_OK)
        status = ZR_WRITE;
    if (status == ZR_OK && ::renameat(folder, temporary.c_str(), folder, target.c_str()) != 0)
        status = ZR_NOFILE;
    if (status != ZR_OK) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return status;
    }
    // Keeps the folder's listing current, so a later entry whose name differs only in case
    // resolves to this file.
    state.folders.NoteCreated(target);
    state.written += copied;
    return ZR_OK;
}

}  // namespace

long ExtractItem(HZIPREADER zip, int index, const char *destination)
{
    long status;
    ZipReaderState *state = ReaderOf(zip, status);
    if (state == nullptr)
        return Refuse(status);
    state->CloseEntry();
    // GetItem takes -1 as a question for the entry count and would answer ZR_OK, so negative
    // numbers have to stop here.
    if (index < 0 || index >= static_cast<int>(state->entryCount))
        return state->Finish(ZR_ARGS);
    ZipEntry entry;
    // Besides filling `entry`, this sets the cached record and details that the link test and
    // ExtractFile read.
    status = GetItem(zip, index, entry);
    if (status != ZR_OK)
        return state->Finish(status);
    if (destination == nullptr || *destination == '\0' || IsAbsolute(destination))
        return state->Finish(ZR_ARGS);
    // The base already ends in a separator, so the two lengths add up to the whole path: a base of
    // 20 bytes leaves 239 for the destination.
    if (std::strlen(state->baseDir) + std::strlen(destination) > MAX_PATH - 1)
        return state->Finish(ZR_NOFILE);
    // Only the entry's kind is refused here. entry.unsafe is not consulted; the output path comes
    // from `destination`, not from the stored name.
    if (state->cachedDetails.link)
        return state->Finish(ZR_REFUSED);

    std::vector<std::string> parts = SplitEntryPath(destination);
    // All parts are folders here, the last one included. The empty part after a trailing separator
    // is skipped by OpenFolder.
    if (entry.attr & FILE_ATTRIBUTE_DIRECTORY) {
        const bool made = state->folders.OpenFolder(state->baseDir, parts) >= 0;
        return state->Finish(made ? ZR_OK : ZR_NOFILE);
    }
    // There is at least one part, even for a name without separators. "a\b.txt" leaves "a" as the
    // folder; "a\" leaves an empty name, refused below.
    const std::string name = parts.back();
    parts.pop_back();
    if (name.empty() || name == "." || name == "..")
        return state->Finish(ZR_NOFILE);
    const std::string diskName = platform::NameToDisk(name);
    // A "/" in the converted name would turn it into a path, and the calls relative to `folder`
    // would no longer stay in that folder.
    if (diskName.empty() || diskName.find('/') != std::string::npos)
        return state->Finish(ZR_NOFILE);
    const int folder = state->folders.OpenFolder(state->baseDir, parts);
    if (folder < 0)
        return state->Finish(ZR_NOFILE);
    return state->Finish(ExtractFile(*state, folder, diskName));
}

}  // namespace ZipReader
