/*
 * Manages the life of a zip reader: opening, base folder, limits, whole-archive check, sync and
 * closing. Open builds a ZipReaderState around a source stream and minizip, then gives it to a
 * handle that owns it until Close. Calls on a handle first go through ReaderOf; those that act on
 * the reader end in Finish, or in Refuse when there is no usable reader. That way the process-wide
 * status is kept along with the reader's own.
 */
#include "ZipReader.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

#include "ZipReaderHandle.h"
#include "ZipReaderNames.h"
#include "ZipReaderState.h"
#include "platform/Dbcs.h"
#include "win32/File.h"

namespace ZipReader {

namespace {

// Shared by all readers in the process, which may run on different threads, hence atomic; the
// latest call overwrites it.
std::atomic<long> g_lastError{ZR_OK};

// Copies `folder` as the base, with a separator at its end.
bool StoreBase(char (&base)[MAX_PATH], const char *folder)
{
    std::string text = folder != nullptr ? folder : "";
    if (text.empty())
        return false;
    // A final '\' byte can be the second half of a GBK character. The boundary test tells the two
    // apart, so such a name still gets its separator.
    if (!IsSeparator(text.back()) || !platform::IsCharBoundary(text, text.size() - 1))
        text += '\\';
    // One byte of the MAX_PATH buffer is kept for the terminating zero. The test comes before the
    // copy, so a refused folder leaves the old base intact.
    if (text.size() > MAX_PATH - 1)
        return false;
    std::memcpy(base, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

void NoteLastError(long status) { g_lastError.store(status); }

long StatusOfUnzip(int error)
{
    switch (error) {
    case UNZ_OK: return ZR_OK;
    case UNZ_ERRNO: return ZR_READ;
    case UNZ_CRCERROR: return ZR_FLATE;
    case UNZ_PARAMERROR: return ZR_ARGS;
    case UNZ_INTERNALERROR: return ZR_FLATE;
    // Codes not listed above, such as UNZ_BADZIPFILE, count as a damaged archive.
    default: return ZR_CORRUPT;
    }
}

ZipReaderState::ZipReaderState(const char *pass)
{
    if (pass != nullptr) {
        hasPassword = true;
        password = pass;
    }
}

ZipReaderState::~ZipReaderState()
{
    // The open entry goes before the archive that holds it. The source is a member, so it outlives
    // this body and can still serve minizip's close call.
    CloseEntry();
    if (archive != nullptr)
        unzClose(archive);
}

long ZipReaderState::Open(const ZipSource &from)
{
    if (archive != nullptr)
        return ZR_ALREADY;
    long status = ZR_OK;
    source = ZipSourceStream::Create(from, status);
    if (!source)
        return status;
    const ZipSourceStream::EndRecord end = source->FindEndRecord();
    if (end == ZipSourceStream::EndRecord::kMissing) {
        source.reset();
        return ZR_NOFILE;
    }
    // archive stays null for an empty zip, which is why CloseEntry and the destructor test it
    // before calling minizip.
    if (end == ZipSourceStream::EndRecord::kEmpty) {
        // No entries: nothing for minizip to read.
        entryCount = 0;
        return ZR_OK;
    }
    functions = source->Functions();
    // minizip hands the name to the source's open call, which ignores it.
    archive = unzOpen2_64("archive", &functions);
    if (archive == nullptr) {
        source.reset();
        return ZR_NOFILE;
    }
    unz_global_info64 info{};
    if (unzGetGlobalInfo64(archive, &info) != UNZ_OK) {
        // minizip closes through the source's functions, so the source may be released only
        // afterwards.
        unzClose(archive);
        archive = nullptr;
        source.reset();
        return ZR_NOFILE;
    }
    // Entries are numbered with int, so a larger count is capped: 3,000,000,000 becomes
    // 2,147,483,647.
    entryCount = info.number_entry > INT_MAX ? INT_MAX : static_cast<unsigned long>(info.number_entry);
    current = 0;
    return ZR_OK;
}

void ZipReaderState::CloseEntry()
{
    // The result of closing is dropped, so a CRC mismatch that minizip reports at this point is
    // not passed on.
    if (openEntry >= 0 && archive != nullptr)
        unzCloseCurrentFile(archive);
    openEntry = -1;
}

long ZipReaderState::MoveTo(int index)
{
    // minizip steps forward only. From entry 5, index 8 takes three steps, while index 3 goes back
    // to the first entry and takes three from there. After a failure current is -1, which forces
    // the next move to start over.
    if (current < 0 || index < current) {
        if (unzGoToFirstFile(archive) != UNZ_OK) {
            current = -1;
            return ZR_CORRUPT;
        }
        current = 0;
    }
    while (current < index) {
        if (unzGoToNextFile(archive) != UNZ_OK) {
            current = -1;
            return ZR_CORRUPT;
        }
        ++current;
    }
    return ZR_OK;
}

long ZipReaderState::Finish(long status)
{
    lastError = status;
    NoteLastError(status);
    return status;
}

ZipReaderState *ReaderOf(HZIPREADER zip, long &status)
{
    if (zip == nullptr) {
        status = ZR_ARGS;
        return nullptr;
    }
    // A handle that is not null can still be refused here, with ZR_NOTOPEN instead of ZR_ARGS.
    if (zip->kind != 1 || zip->state == nullptr) {
        status = ZR_NOTOPEN;
        return nullptr;
    }
    status = ZR_OK;
    return zip->state;
}

long Refuse(long status)
{
    // Without a usable reader there is nowhere else to keep the status, so just the process-wide
    // one is set.
    NoteLastError(status);
    return status;
}

HZIPREADER Open(const ZipSource &source, const char *password)
{
    auto state = std::make_unique<ZipReaderState>(password);
    char current[MAX_PATH] = {};
    const DWORD n = GetCurrentDirectory(MAX_PATH, current);
    // GetCurrentDirectory returns 0 on failure and the needed size when the buffer is too small,
    // so both ends are tested.
    if (n == 0 || n >= MAX_PATH || !StoreBase(state->baseDir, current)) {
        NoteLastError(ZR_NOFILE);
        return nullptr;
    }
    const long status = state->Open(source);
    if (status != ZR_OK) {
        NoteLastError(status);
        return nullptr;
    }
    state->Finish(ZR_OK);
    // Ownership passes from the unique_ptr to the handle; the earlier returns free the state by
    // themselves.
    return new ZipReaderHandle{1, state.release()};
}

HZIPREADER Open(const char *path, const char *password)
{
    ZipSource source;
    source.kind = ZipSource::kFileName;
    source.name = path;
    return Open(source, password);
}

long SetBaseDir(HZIPREADER zip, const char *folder)
{
    long status;
    ZipReaderState *state = ReaderOf(zip, status);
    if (state == nullptr)
        return Refuse(status);
    if (folder == nullptr || !StoreBase(state->baseDir, folder))
        return state->Finish(ZR_ARGS);
    // Reached only once the new base is stored, so a refused folder leaves the folder state alone
    // too.
    state->folders.Reset();
    return state->Finish(ZR_OK);
}

long SetLimits(HZIPREADER zip, unsigned long long maxBytes, DWORD maxEntries)
{
    long status;
    ZipReaderState *state = ReaderOf(zip, status);
    if (state == nullptr)
        return Refuse(status);
    state->maxBytes = maxBytes;
    state->maxEntries = maxEntries;
    return state->Finish(ZR_OK);
}

long CheckArchive(HZIPREADER zip)
{
    long status;
    ZipReaderState *state = ReaderOf(zip, status);
    if (state == nullptr)
        return Refuse(status);
    state->CloseEntry();
    // Reaching a limit exactly is still accepted, here and for the bytes below.
    if (state->entryCount > state->maxEntries)
        return state->Finish(ZR_BOUNDS);
    unsigned long long total = 0;
    for (int i = 0; i < static_cast<int>(state->entryCount); ++i) {
        ZipEntry entry;
        status = GetItem(zip, i, entry);
        if (status != ZR_OK)
            return state->Finish(status);
        if (entry.unsafe)
            return state->Finish(ZR_REFUSED);
        // The size comes from the cached details because the entry's unc_size is a DWORD and
        // cannot hold 4 GiB or more.
        total += state->cachedDetails.uncompressed;
        // With a 1 GiB bound, entries of 600 and 500 MiB fail at the second, as 1100 exceeds 1024.
        // The entry's own size is tested as well, since a huge declared size could wrap the
        // unsigned sum to a small one.
        if (state->cachedDetails.uncompressed > state->maxBytes || total > state->maxBytes)
            return state->Finish(ZR_BOUNDS);
    }
    return state->Finish(ZR_OK);
}

long SyncBaseDir(HZIPREADER zip)
{
    long status;
    ZipReaderState *state = ReaderOf(zip, status);
    if (state == nullptr)
        return Refuse(status);
    const int fd = state->folders.OpenBase(state->baseDir);
    if (fd < 0)
        return state->Finish(ZR_NOFILE);
    // syncfs flushes the whole file system that holds the base folder, not just the extracted
    // files.
    return state->Finish(::syncfs(fd) == 0 ? ZR_OK : ZR_WRITE);
}

long Close(HZIPREADER zip)
{
    long status;
    ZipReaderState *state = ReaderOf(zip, status);
    if (state == nullptr)
        return Refuse(status);
    // Deleting the state closes the open entry and the archive. The reader is gone by the end, so
    // success is noted through Refuse.
    delete state;
    zip->kind = 0;
    zip->state = nullptr;
    delete zip;
    return Refuse(ZR_OK);
}

bool EnsureDirectory(const char *base, const char *path)
{
    const std::string baseText = base != nullptr ? base : "";
    const std::string pathText = path != nullptr ? path : "";
    // Null texts count as empty. Lengths of 200 and 59 just fit; 200 and 60 do not.
    if (baseText.size() + pathText.size() > MAX_PATH - 1)
        return false;
    ZipFolders folders;
    return folders.OpenFolder(baseText, SplitEntryPath(pathText)) >= 0;
}

long LastError() { return g_lastError.load(); }

long LastError(HZIPREADER zip)
{
    long status;
    const ZipReaderState *state = ReaderOf(zip, status);
    // Asking does not change any stored status; an unusable handle yields ReaderOf's own code.
    return state != nullptr ? state->lastError : status;
}

}  // namespace ZipReader
