// The input minizip reads an archive through: an open file handle (kept
// open), a file opened by name (closed with the archive) or a memory block.
// A handle source moves the handle's file position as it reads.
// Offsets are counted from the handle's position when the source was made,
// so an archive embedded after other data reads as one on its own.
#pragma once

#include <minizip/ioapi.h>

#include <cstddef>
#include <memory>

#include "ZipReader.h"

namespace ZipReader {

class ZipSourceStream {
public:
    // The stream of `source`, or null with `status` set: ZR_NOFILE (the
    // named file cannot be opened), ZR_SEEK (the handle cannot seek),
    // ZR_ARGS (unknown kind, no handle, name or block).
    static std::unique_ptr<ZipSourceStream> Create(const ZipSource &source, long &status);
    ~ZipSourceStream();
    ZipSourceStream(const ZipSourceStream &) = delete;
    ZipSourceStream &operator=(const ZipSourceStream &) = delete;

    // minizip's file functions over this stream (the opaque pointer is it).
    zlib_filefunc64_def Functions();

    bool CanSeek() const { return m_canSeek; }

    // The archive's end record, checked before minizip reads it: it must end
    // the source exactly (with its comment), so a cut archive is refused
    // even where minizip would find a record. An archive of that record alone
    // (no entries) is one minizip cannot open.
    enum class EndRecord { kMissing, kEmpty, kEntries };
    EndRecord FindEndRecord();

private:
    ZipSourceStream() = default;

    unsigned long Read(void *buffer, unsigned long size);
    unsigned long ReadFromFile(char *buffer, unsigned long size);
    unsigned long long Tell();
    long Seek(unsigned long long offset, int origin);
    void CloseFile();

    static voidpf OpenFunc(voidpf opaque, const void *name, int mode);
    static uLong ReadFunc(voidpf opaque, voidpf stream, void *buffer, uLong size);
    static uLong WriteFunc(voidpf opaque, voidpf stream, const void *buffer, uLong size);
    static ZPOS64_T TellFunc(voidpf opaque, voidpf stream);
    static long SeekFunc(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin);
    static int CloseFunc(voidpf opaque, voidpf stream);
    static int ErrorFunc(voidpf opaque, voidpf stream);

    int m_kind = 0;
    HANDLE m_file = nullptr;
    bool m_ownsFile = false;
    bool m_canSeek = false;
    unsigned long long m_start = 0;  // the handle's position when the source was made
    bool m_readError = false;
    // A file source reads through a window of the file: minizip reads its
    // headers a few bytes at a time.
    enum { kWindowSize = 65536 };
    unsigned long long m_filePos = 0;  // where minizip reads next, from m_start
    std::unique_ptr<char[]> m_window;
    unsigned long long m_windowStart = 0;
    std::size_t m_windowLength = 0;
    const unsigned char *m_data = nullptr;
    std::size_t m_length = 0;
    std::size_t m_pos = 0;
};

}  // namespace ZipReader
