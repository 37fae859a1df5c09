#include "ZipReaderSource.h"

#include <cstring>
#include <vector>

#include "win32/File.h"
#include "win32/Handle.h"

namespace ZipReader {

namespace {

bool FilePosition(HANDLE file, unsigned long long &position)
{
    LONG high = 0;
    SetLastError(ERROR_SUCCESS);
    const DWORD low = SetFilePointer(file, 0, &high, FILE_CURRENT);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS)
        return false;
    position = (static_cast<unsigned long long>(static_cast<DWORD>(high)) << 32) | low;
    return true;
}

bool MoveFilePointer(HANDLE file, unsigned long long position)
{
    LONG high = static_cast<LONG>(position >> 32);
    SetLastError(ERROR_SUCCESS);
    const DWORD low = SetFilePointer(file, static_cast<LONG>(position & 0xFFFFFFFFu), &high, FILE_BEGIN);
    return !(low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS);
}

}  // namespace

std::unique_ptr<ZipSourceStream> ZipSourceStream::Create(const ZipSource &source, long &status)
{
    std::unique_ptr<ZipSourceStream> stream(new ZipSourceStream);
    stream->m_kind = source.kind;
    switch (source.kind) {
    case ZipSource::kHandle:
        if (source.file == nullptr || source.file == INVALID_HANDLE_VALUE) {
            status = ZR_ARGS;
            return nullptr;
        }
        stream->m_file = source.file;
        break;
    case ZipSource::kFileName:
        if (source.name == nullptr || *source.name == '\0') {
            status = ZR_ARGS;
            return nullptr;
        }
        stream->m_file = CreateFile(source.name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (stream->m_file == INVALID_HANDLE_VALUE) {
            stream->m_file = nullptr;
            status = ZR_NOFILE;
            return nullptr;
        }
        stream->m_ownsFile = true;
        break;
    case ZipSource::kMemory:
        if (source.data == nullptr && source.length > 0) {
            status = ZR_ARGS;
            return nullptr;
        }
        stream->m_data = static_cast<const unsigned char *>(source.data);
        stream->m_length = source.length;
        stream->m_canSeek = true;
        status = ZR_OK;
        return stream;
    default: status = ZR_ARGS; return nullptr;
    }
    stream->m_canSeek = FilePosition(stream->m_file, stream->m_start);
    if (!stream->m_canSeek) {
        status = ZR_SEEK;
        return nullptr;
    }
    status = ZR_OK;
    return stream;
}

ZipSourceStream::~ZipSourceStream() { CloseFile(); }

void ZipSourceStream::CloseFile()
{
    if (m_ownsFile && m_file != nullptr)
        CloseHandle(m_file);
    m_file = nullptr;
    m_ownsFile = false;
}

zlib_filefunc64_def ZipSourceStream::Functions()
{
    zlib_filefunc64_def functions{};
    functions.zopen64_file = OpenFunc;
    functions.zread_file = ReadFunc;
    functions.zwrite_file = WriteFunc;
    functions.ztell64_file = TellFunc;
    functions.zseek64_file = SeekFunc;
    functions.zclose_file = CloseFunc;
    functions.zerror_file = ErrorFunc;
    functions.opaque = this;
    return functions;
}

unsigned long ZipSourceStream::Read(void *buffer, unsigned long size)
{
    if (m_kind == ZipSource::kMemory) {
        const std::size_t left = m_pos < m_length ? m_length - m_pos : 0;
        const std::size_t n = size < left ? size : left;
        if (n > 0)
            std::memcpy(buffer, m_data + m_pos, n);
        m_pos += n;
        return static_cast<unsigned long>(n);
    }
    return ReadFromFile(static_cast<char *>(buffer), size);
}

unsigned long ZipSourceStream::ReadFromFile(char *buffer, unsigned long size)
{
    if (m_file == nullptr)
        return 0;
    if (!m_window)
        m_window = std::make_unique<char[]>(kWindowSize);
    unsigned long done = 0;
    while (done < size) {
        if (m_filePos >= m_windowStart && m_filePos < m_windowStart + m_windowLength) {
            const unsigned long long left = m_windowStart + m_windowLength - m_filePos;
            const unsigned long n = size - done < left ? size - done : static_cast<unsigned long>(left);
            std::memcpy(buffer + done, m_window.get() + (m_filePos - m_windowStart), n);
            m_filePos += n;
            done += n;
            continue;
        }
        if (!MoveFilePointer(m_file, m_start + m_filePos)) {
            m_readError = true;
            break;
        }
        DWORD got = 0;
        if (size - done >= kWindowSize) {
            // Large reads go straight to the caller.
            if (!ReadFile(m_file, buffer + done, static_cast<DWORD>(size - done), &got, nullptr))
                m_readError = true;
            m_filePos += got;
            done += got;
            break;
        }
        if (!ReadFile(m_file, m_window.get(), kWindowSize, &got, nullptr))
            m_readError = true;
        m_windowStart = m_filePos;
        m_windowLength = got;
        if (got == 0)
            break;
    }
    return done;
}

unsigned long long ZipSourceStream::Tell() { return m_kind == ZipSource::kMemory ? m_pos : m_filePos; }

long ZipSourceStream::Seek(unsigned long long offset, int origin)
{
    unsigned long long base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        base = Tell();
        if (base == static_cast<unsigned long long>(-1))
            return -1;
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        if (m_kind == ZipSource::kMemory) {
            base = m_length;
        } else {
            DWORD high = 0;
            SetLastError(ERROR_SUCCESS);
            const DWORD low = m_file != nullptr ? GetFileSize(m_file, &high) : INVALID_FILE_SIZE;
            if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS)
                return -1;
            const unsigned long long size = (static_cast<unsigned long long>(high) << 32) | low;
            if (size < m_start)
                return -1;
            base = size - m_start;
        }
    } else if (origin != ZLIB_FILEFUNC_SEEK_SET) {
        return -1;
    }
    const unsigned long long target = base + offset;
    if (m_kind == ZipSource::kMemory) {
        if (target > m_length)
            return -1;
        m_pos = static_cast<std::size_t>(target);
        return 0;
    }
    if (!m_canSeek || m_file == nullptr)
        return -1;
    m_filePos = target;
    return 0;
}

ZipSourceStream::EndRecord ZipSourceStream::FindEndRecord()
{
    constexpr std::size_t kRecord = 22;
    if (Seek(0, ZLIB_FILEFUNC_SEEK_END) != 0)
        return EndRecord::kMissing;
    const unsigned long long size = Tell();
    if (size == static_cast<unsigned long long>(-1) || size < kRecord)
        return EndRecord::kMissing;
    const std::size_t tail = static_cast<std::size_t>(size < kRecord + 0xFFFF ? size : kRecord + 0xFFFF);
    std::vector<unsigned char> bytes(tail);
    if (Seek(size - tail, ZLIB_FILEFUNC_SEEK_SET) != 0 || Read(bytes.data(), tail) != tail)
        return EndRecord::kMissing;
    for (std::size_t at = tail - kRecord + 1; at-- > 0;) {
        if (bytes[at] != 'P' || bytes[at + 1] != 'K' || bytes[at + 2] != 5 || bytes[at + 3] != 6)
            continue;
        const std::size_t comment = bytes[at + 20] | (bytes[at + 21] << 8);
        if (at + kRecord + comment != tail)
            continue;
        const unsigned entries = bytes[at + 10] | (bytes[at + 11] << 8);
        return entries == 0 ? EndRecord::kEmpty : EndRecord::kEntries;
    }
    return EndRecord::kMissing;
}

voidpf ZipSourceStream::OpenFunc(voidpf opaque, const void * /*name*/, int mode)
{
    // Reading only: the archive is never written through a source.
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    return opaque;
}

uLong ZipSourceStream::ReadFunc(voidpf opaque, voidpf, void *buffer, uLong size)
{
    return static_cast<ZipSourceStream *>(opaque)->Read(buffer, size);
}

uLong ZipSourceStream::WriteFunc(voidpf, voidpf, const void *, uLong) { return 0; }

ZPOS64_T ZipSourceStream::TellFunc(voidpf opaque, voidpf) { return static_cast<ZipSourceStream *>(opaque)->Tell(); }

long ZipSourceStream::SeekFunc(voidpf opaque, voidpf, ZPOS64_T offset, int origin)
{
    return static_cast<ZipSourceStream *>(opaque)->Seek(offset, origin);
}

int ZipSourceStream::CloseFunc(voidpf opaque, voidpf)
{
    static_cast<ZipSourceStream *>(opaque)->CloseFile();
    return 0;
}

int ZipSourceStream::ErrorFunc(voidpf opaque, voidpf)
{
    return static_cast<ZipSourceStream *>(opaque)->m_readError ? 1 : 0;
}

}  // namespace ZipReader
