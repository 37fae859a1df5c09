// ZipReader: the small archive API the hall unpacks its hall pack with. It
// opens a zip archive, lists its entries with cleaned-up names and writes
// entries below a base folder, creating folders as needed. minizip reads the
// archive structure and inflates the data (through a ZipSource); this API
// adds the handles, the entry records, the name cleaning, the folders and the
// status codes.
//
// What an entry can do to the disk is bounded:
// - a cleaned name never climbs above the base folder, and the folders below
//   the base are opened without following links, so a link planted in the
//   way cannot carry an entry out;
// - an entry is written to a temporary file beside its target and renamed
//   over it only once its data is complete and its CRC matched; a failure
//   leaves the old file as it was and no temporary behind;
// - a reader writes at most its byte bound in all (1 GiB unless SetLimits
//   says otherwise), and an entry whose data is shorter or longer than its
//   directory says fails;
// - GetItem tells which stored names or entry kinds a pack must not carry
//   (ZipEntry::unsafe), and CheckArchive refuses an archive holding any of
//   them or more entries or bytes than the bounds allow. Callers unpacking a
//   downloaded pack check it first and unpack nothing when it is refused.
//
// A handle is used by one thread at a time.
#pragma once

#include <cstddef>

#include "win32/WinTypes.h"

namespace ZipReader {

// Status codes: the result of every call, also kept as the last error of the
// process and of the reader the call was made on.
constexpr long ZR_OK = 0x00000000;
constexpr long ZR_NOFILE = 0x00000200;    // a file could not be opened or created, or the archive read
constexpr long ZR_WRITE = 0x00000400;     // writing the output file failed
constexpr long ZR_CORRUPT = 0x00000700;   // archive structure corrupt (entry header)
constexpr long ZR_READ = 0x00000800;      // reading the archive failed (extra field, or it cannot seek)
constexpr long ZR_PASSWORD = 0x00001000;  // wrong password
constexpr long ZR_ARGS = 0x00010000;      // bad argument: null handle, index out of range, absolute destination
constexpr long ZR_REFUSED = 0x00020000;   // an entry a pack must not carry (its name, its kind)
constexpr long ZR_BOUNDS = 0x00040000;    // more entries or bytes than the reader's bounds
constexpr long ZR_NOTOPEN = 0x00080000;   // handle not opened for reading
constexpr long ZR_ALREADY = 0x01000000;   // reader already open
constexpr long ZR_SEEK = 0x02000000;      // the source cannot seek
constexpr long ZR_FLATE = 0x05000000;     // inflating failed, the data ended early or its CRC is wrong

// Where minizip reads the archive from.
struct ZipSource {
    enum Kind { kHandle = 1, kFileName = 2, kMemory = 3 };
    int kind = kFileName;
    // kHandle: an open file handle, read from its current position on (the
    // archive's offsets count from there); it must seek and stays open.
    HANDLE file = nullptr;
    // kFileName: opened for reading with shared read access, closed on Close.
    const char *name = nullptr;
    // kMemory: a block that outlives the reader.
    const void *data = nullptr;
    std::size_t length = 0;
};

// One entry, as GetItem fills it.
struct ZipEntry {
    int index;                     // entry number; for the pseudo-index -1 the number of entries
    char name[MAX_PATH];           // cleaned-up name (GBK, separators as stored)
    DWORD attr;                    // FILE_ATTRIBUTE_* bits
    FILETIME atime, ctime, mtime;  // UTC
    DWORD comp_size, unc_size;
    // The stored name or the entry kind is one a pack must not carry: an
    // absolute or drive name, a ".." step (also one left after cleaning), an
    // empty or "." part, a device name part (CON, NUL, COM1 ... with any
    // extension), a character no file name may hold (control characters,
    // ':', wildcards), malformed GBK, a library (".dll", ".so"), or a link
    // or other special file.
    bool unsafe;
};

// Kind 1 marks a handle opened for reading; any other kind is refused.
struct ZipReaderState;
struct ZipReaderHandle {
    DWORD kind;
    ZipReaderState *state;
};
using HZIPREADER = ZipReaderHandle *;

// Opens the archive `path` (a kind-2 source) with the base folder set to the
// current folder. Null on failure (LastError() tells why: ZR_NOFILE when the
// file is missing or not an archive). A null password opens without one.
HZIPREADER Open(const char *path, const char *password);
HZIPREADER Open(const ZipSource &source, const char *password);

// The folder entries are written below (GBK; a "\" is appended unless it
// ends in "\" or "/"). ZR_ARGS when it does not fit 259 bytes with that
// separator; the old base stays.
long SetBaseDir(HZIPREADER zip, const char *folder);

// The bounds CheckArchive and ExtractItem enforce: at most `maxBytes`
// uncompressed bytes in all and `maxEntries` entries. The defaults are 1 GiB
// and 65535 entries.
long SetLimits(HZIPREADER zip, unsigned long long maxBytes, DWORD maxEntries);

// Fills `entry` for entry `index`, or for -1 the number of entries. A stored
// name longer than 259 bytes is not cut: ZR_REFUSED, with the record's index
// set, its name empty and `unsafe` true.
long GetItem(HZIPREADER zip, int index, ZipEntry &entry);

// 0 when a pack may be unpacked: every entry listed and safe, the entry count
// and the declared sizes within the bounds. Otherwise ZR_REFUSED (an unsafe
// entry), ZR_BOUNDS or the error of the entry that could not be listed.
long CheckArchive(HZIPREADER zip);

// Writes entry `index` to `destination` (relative, below the base folder;
// an absolute or drive destination is ZR_ARGS). A folder entry creates its
// folders. A link entry is ZR_REFUSED. The whole path (base and destination)
// may hold 259 bytes; a longer one is ZR_NOFILE.
long ExtractItem(HZIPREADER zip, int index, const char *destination);

// Writes everything extracted so far to the disk of the base folder (one
// sync for the whole pack; entries are not synced one by one).
long SyncBaseDir(HZIPREADER zip);

// Closes the archive and frees the reader and the handle.
long Close(HZIPREADER zip);

// Creates `base` when it is given and missing, then the folders of `path`
// (relative, "\" or "/" separated) below it, leaving existing ones alone and
// following no link below the base. True when the folder is there
// afterwards; base and path together may hold 259 bytes.
bool EnsureDirectory(const char *base, const char *path);

// The status of the last call in this process, and of the last call on one
// reader.
long LastError();
long LastError(HZIPREADER zip);

}  // namespace ZipReader
