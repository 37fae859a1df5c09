// The reader behind a ZipReader handle (shared by the files that implement
// the calls).
#pragma once

#include <minizip/unzip.h>

#include <memory>
#include <string>
#include <vector>

#include "ZipReader.h"
#include "ZipReaderFolders.h"
#include "ZipReaderSource.h"

namespace ZipReader {

// What GetItem learnt of the cached entry beyond its record.
struct ZipEntryDetails {
    unsigned long long compressed = 0, uncompressed = 0;
    unsigned long crc = 0;
    int method = 0;
    bool encrypted = false;
    bool link = false;  // a link or another special file
};

struct ZipReaderState {
    enum { kBufferSize = 16384 };

    ZipReaderState(const char *password);
    ~ZipReaderState();

    // Has minizip open the archive on `source`. ZR_ALREADY when this reader
    // already has one.
    long Open(const ZipSource &source);
    void CloseEntry();
    // Makes entry `index` minizip's current one (walking forward, from the
    // first entry when it lies behind).
    long MoveTo(int index);
    long Finish(long status);

    unzFile archive = nullptr;
    std::unique_ptr<ZipSourceStream> source;
    zlib_filefunc64_def functions{};
    unsigned long entryCount = 0;
    int current = -1;    // minizip's current entry (-1: not known)
    int openEntry = -1;  // the entry open for reading (-1: none)
    int cachedIndex = -1;
    ZipEntry cached{};
    ZipEntryDetails cachedDetails;
    bool hasPassword = false;
    std::string password;
    char baseDir[MAX_PATH] = {};
    std::unique_ptr<char[]> buffer;  // the transfer buffer, made on first use
    std::vector<char> nameBuffer;    // GetItem's room for a stored name
    long lastError = ZR_OK;
    unsigned long long maxBytes = 1ull << 30;
    DWORD maxEntries = 65535;
    unsigned long long written = 0;  // uncompressed bytes extracted so far
    ZipFolders folders;
};

// Sets the process-wide last error.
void NoteLastError(long status);

// The status of a minizip error.
long StatusOfUnzip(int error);

}  // namespace ZipReader
