// GetItem: an entry's record from the archive's directory and its local
// extra field.
#include <minizip/unzip.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "ZipReaderHandle.h"
#include "ZipReaderNames.h"
#include "ZipReaderState.h"
#include "platform/Dbcs.h"
#include "win32/File.h"

namespace ZipReader {

namespace {

constexpr std::size_t kMaxName = MAX_PATH - 1;
constexpr unsigned long long kUnixEpochIn100ns = 116444736000000000ull;

FILETIME FileTimeOf(unsigned long long value)
{
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFFu);
    time.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return time;
}

bool IsDosHost(int host) { return host == 0 || host == 7 || host == 11 || host == 14; }

DWORD AttributesOf(int host, unsigned long external)
{
    if (IsDosHost(host))
        return external & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                           FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE);
    DWORD attr = FILE_ATTRIBUTE_ARCHIVE;
    if (external & 0x40000000u)  // S_IFDIR in the high word
        attr |= FILE_ATTRIBUTE_DIRECTORY;
    if (!(external & 0x00800000u))  // no owner write permission
        attr |= FILE_ATTRIBUTE_READONLY;
    return attr;
}

// A link, a device or a pipe: the Unix file type in the high word is neither
// a plain file nor a folder (nor left out, as some writers do).
bool IsSpecialFile(int host, unsigned long external)
{
    if (IsDosHost(host))
        return false;
    const unsigned long type = (external >> 16) & S_IFMT;
    return type != 0 && type != S_IFREG && type != S_IFDIR;
}

// The extended timestamp block ("UT"): a flag byte, then the 32-bit Unix
// times it names, in the order write, access, creation.
void ApplyTimestampBlock(const std::vector<unsigned char> &extra, ZipEntry &entry)
{
    std::size_t pos = 0;
    while (pos + 4 <= extra.size()) {
        const unsigned tag = extra[pos] | (extra[pos + 1] << 8);
        const std::size_t size = extra[pos + 2] | (extra[pos + 3] << 8);
        const std::size_t data = pos + 4;
        if (data + size > extra.size())
            return;
        if (tag == 0x5455 && size >= 1) {
            const unsigned flags = extra[data];
            std::size_t at = data + 1;
            FILETIME *times[] = {&entry.mtime, &entry.atime, &entry.ctime};
            for (int bit = 0; bit < 3; ++bit) {
                if (!(flags & (1u << bit)))
                    continue;
                if (at + 4 > data + size)
                    break;
                const auto t = static_cast<int32_t>(static_cast<uint32_t>(extra[at]) | (extra[at + 1] << 8) |
                                                    (extra[at + 2] << 16) |
                                                    (static_cast<uint32_t>(extra[at + 3]) << 24));
                *times[bit] = FileTimeOf(
                    static_cast<unsigned long long>((static_cast<long long>(t) + 11644473600LL) * 10000000LL));
                at += 4;
            }
            return;
        }
        pos = data + size;
    }
}

// The local extra field of minizip's current entry.
long ReadLocalExtra(ZipReaderState &state, std::vector<unsigned char> &extra)
{
    int method = 0;
    int level = 0;
    // Raw: only the local header is read, whatever the method or password.
    if (unzOpenCurrentFile2(state.archive, &method, &level, 1) != UNZ_OK)
        return ZR_CORRUPT;
    long status = ZR_OK;
    const int size = unzGetLocalExtrafield(state.archive, nullptr, 0);
    if (!state.source->CanSeek() || size < 0) {
        status = ZR_READ;
    } else if (size > 0) {
        extra.resize(static_cast<std::size_t>(size));
        if (unzGetLocalExtrafield(state.archive, extra.data(), static_cast<unsigned>(size)) != size)
            status = ZR_READ;
    }
    unzCloseCurrentFile(state.archive);
    return status;
}

}  // namespace

long GetItem(HZIPREADER zip, int index, ZipEntry &entry)
{
    std::memset(&entry, 0, sizeof entry);
    long status;
    ZipReaderState *state = ReaderOf(zip, status);
    if (state == nullptr)
        return Refuse(status);
    state->CloseEntry();
    if (index == -1) {
        entry.index = static_cast<int>(state->entryCount);
        return state->Finish(ZR_OK);
    }
    if (index < -1 || index >= static_cast<int>(state->entryCount))
        return state->Finish(ZR_ARGS);
    if (index == state->cachedIndex) {
        entry = state->cached;
        return state->Finish(ZR_OK);
    }
    state->cachedIndex = -1;
    status = state->MoveTo(index);
    if (status != ZR_OK)
        return state->Finish(status);

    unz_file_info64 info{};
    // Room for any stored name (its length is a 16-bit field), so that a long
    // one is seen whole and refused rather than cut.
    std::vector<char> &name = state->nameBuffer;
    name.resize(0x10000);
    const int error = unzGetCurrentFileInfo64(state->archive, &info, name.data(), name.size(), nullptr, 0, nullptr, 0);
    if (error != UNZ_OK)
        return state->Finish(StatusOfUnzip(error));
    const std::string stored(name.data(), info.size_filename < name.size() ? info.size_filename : name.size() - 1);
    std::vector<unsigned char> extra;
    status = ReadLocalExtra(*state, extra);
    if (status != ZR_OK)
        return state->Finish(status);

    entry.index = index;
    if (stored.size() > kMaxName) {
        // Never cut: a cut name would be another file's.
        entry.unsafe = true;
        return state->Finish(ZR_REFUSED);
    }
    const std::string cleaned = CleanEntryName(stored);
    std::memcpy(entry.name, cleaned.c_str(), cleaned.size() + 1);
    const int host = static_cast<int>(info.version >> 8);
    ZipEntryDetails details;
    details.compressed = info.compressed_size;
    details.uncompressed = info.uncompressed_size;
    details.crc = info.crc;
    details.method = static_cast<int>(info.compression_method);
    details.encrypted = (info.flag & 1) != 0;
    details.link = IsSpecialFile(host, info.external_fa);
    entry.unsafe = details.link || IsUnsafeEntryName(stored);
    entry.attr = AttributesOf(host, info.external_fa);
    if (!stored.empty() && IsSeparator(stored.back()) && platform::IsCharBoundary(stored, stored.size() - 1))
        entry.attr |= FILE_ATTRIBUTE_DIRECTORY;

    FILETIME local;
    FILETIME utc;
    if (DosDateTimeToFileTime(static_cast<WORD>(info.dosDate >> 16), static_cast<WORD>(info.dosDate & 0xFFFF),
                              &local) &&
        LocalFileTimeToFileTime(&local, &utc)) {
        entry.atime = entry.ctime = entry.mtime = utc;
    }
    ApplyTimestampBlock(extra, entry);
    entry.comp_size = info.compressed_size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(info.compressed_size);
    entry.unc_size = info.uncompressed_size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(info.uncompressed_size);

    state->cached = entry;
    state->cachedDetails = details;
    state->cachedIndex = index;
    return state->Finish(ZR_OK);
}

}  // namespace ZipReader
