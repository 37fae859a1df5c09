// Archives for the ZipReader tests, written with minizip's own writer, and
// the byte surgery that damages them; a private current folder that the
// archives are unpacked into.
#pragma once

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "ZipReader.h"
#include "win32/File.h"

// One entry as WriteZip will write it. The defaults make a plain compressed file without a
// password, so a test sets just the fields it is about.
struct TestZipEntry {
    std::string name;
    std::string data;
    int method = Z_DEFLATED;
    int host = 0;                // "version made by" high byte: 0 DOS, 3 Unix
    unsigned long external = 0;  // external attributes
    unsigned long dosDate = 0;   // 0: 2020-06-15 12:34:56
    // Goes into the local header only; the central record gets no extra field, so the two can have
    // different lengths.
    std::string localExtra;
    // Not owned: the text must live until WriteZip returns. Null writes the entry unencrypted.
    const char *password = nullptr;
};

inline TestZipEntry Folder(const std::string &name)
{
    TestZipEntry entry;
    entry.name = name;
    // The DOS attribute marks the entry as a folder. The name is used as given, with no slash
    // added.
    entry.external = FILE_ATTRIBUTE_DIRECTORY;
    return entry;
}

inline TestZipEntry UnixLink(const std::string &name, const std::string &target)
{
    TestZipEntry entry;
    entry.name = name;
    entry.data = target;
    // Method 0 stores the data uncompressed, so the link's target stands in the archive as plain
    // text.
    entry.method = 0;
    entry.host = 3;
    // Unix hosts keep the file mode in the upper 16 bits of the external attributes, here octal
    // 120777, which is why host 3 has to go with it.
    entry.external = static_cast<unsigned long>(S_IFLNK | 0777) << 16;
    return entry;
}

// Writes `entries` as an archive at `path`; false when minizip failed.
inline bool WriteZip(const std::string &path, const std::vector<TestZipEntry> &entries)
{
    // Creates the archive anew, so a path can be used again for the next one.
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
        return false;
    // Once a step fails, the && chains skip the remaining writes, but the loop still ends at
    // zipClose.
    bool ok = true;
    for (const TestZipEntry &e : entries) {
        zip_fileinfo info{};
        info.tmz_date.tm_year = 2020;
        // Months count from 0, so 5 is June.
        info.tmz_date.tm_mon = 5;
        info.tmz_date.tm_mday = 15;
        info.tmz_date.tm_hour = 12;
        info.tmz_date.tm_min = 34;
        info.tmz_date.tm_sec = 56;
        // Minizip uses tmz_date when this is 0; another value replaces the date set above.
        info.dosDate = e.dosDate;
        info.external_fa = e.external;
        // Minizip needs the checksum before the data when it encrypts, so it is worked out ahead
        // of the entry.
        const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(e.data.data()), static_cast<uInt>(e.data.size()));
        // Negative window bits give raw deflate data without a zlib header, as the zip format
        // requires. "Version made by" joins host and version: host 3 gives 3 * 256 + 20 = 788.
        ok = ok && zipOpenNewFileInZip4_64(zip, e.name.c_str(), &info, e.localExtra.data(),
                                           static_cast<uInt>(e.localExtra.size()), nullptr, 0, nullptr, e.method,
                                           Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                           e.password, crc, static_cast<uLong>((e.host << 8) | 20), 0, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, e.data.data(), static_cast<unsigned>(e.data.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose stands on the left so that it runs, and frees the handle, even after a failed
    // entry.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

inline std::string ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    // A missing file leaves the text empty, the same result as an empty file; Exists() tells them
    // apart.
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::uint32_t Get32(const std::string &b, std::size_t at)
{
    // Lowest byte first. Each char is made unsigned before it is widened, or a byte such as 0xFF
    // would become negative and fill the upper bits. The top byte is widened to 32 bits before its
    // shift, which could overflow an int.
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
           static_cast<std::uint8_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}
inline std::uint16_t Get16(const std::string &b, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8);
}
inline void Put32(std::string &b, std::size_t at, std::uint32_t v)
{
    // Overwrites four bytes in place, lowest first: 0x12345678 becomes 78 56 34 12. The length
    // doesn't change, so offsets found earlier stay valid.
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Where entry `index` sits in an archive without comments: its central
// directory record and its local header.
struct ZipRecordOffsets {
    std::size_t central = 0;
    std::size_t local = 0;
    std::size_t data = 0;  // the first byte of its (compressed) data
};
inline ZipRecordOffsets RecordOffsets(const std::string &bytes, int index)
{
    // The end record is 22 bytes long when there is no archive comment; a comment would shift it.
    // Its field at 16 holds the start of the central directory.
    const std::size_t eocd = bytes.size() - 22;
    std::size_t at = Get32(bytes, eocd + 16);
    // A central record is 46 fixed bytes plus name, extra field and comment, whose lengths stand
    // at 28, 30 and 32. The index isn't checked, so it must be below the number of entries.
    for (int i = 0; i < index; ++i)
        at += 46 + Get16(bytes, at + 28) + Get16(bytes, at + 30) + Get16(bytes, at + 32);
    ZipRecordOffsets offsets;
    offsets.central = at;
    offsets.local = Get32(bytes, at + 42);
    // The lengths are read from the local header because its extra field can differ from the
    // central one. A first entry "a.txt" without extra field has its data at 0 + 30 + 5 = 35.
    offsets.data = offsets.local + 30 + Get16(bytes, offsets.local + 26) + Get16(bytes, offsets.local + 28);
    return offsets;
}

// Declares another uncompressed size for entry `index`, in both headers.
inline void DeclareUncompressedSize(std::string &bytes, int index, std::uint32_t size)
{
    const ZipRecordOffsets at = RecordOffsets(bytes, index);
    // The size field sits at 24 here and at 22 in the local header. The data and its checksum stay
    // as they were, so only the declared size is untrue.
    Put32(bytes, at.central + 24, size);
    Put32(bytes, at.local + 22, size);
}

// The test's own current folder ("program" below a fresh root), which a
// reader opened there takes as its base.
class ZipReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_root.path.empty());
        // One level below the root, so the archives, and anything unpacked outside the base, lie
        // beside this folder and not in it.
        m_base = m_root("program");
        ASSERT_EQ(::mkdir(m_base.c_str(), 0755), 0);
        char *cwd = ::getcwd(nullptr, 0);
        m_oldCwd = cwd;
        std::free(cwd);
        // Has to come before a reader is opened, since the current folder becomes its base.
        ASSERT_EQ(::chdir(m_base.c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(::chdir(m_oldCwd.c_str()), 0); }

    // Writes the archive beside the program folder and opens it.
    ZipReader::HZIPREADER OpenZip(const std::vector<TestZipEntry> &entries, const char *password = nullptr)
    {
        const std::string path = m_root("pack.zip");
        // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns a handle.
        EXPECT_TRUE(WriteZip(path, entries));
        return ZipReader::Open(path.c_str(), password);
    }
    ZipReader::HZIPREADER OpenBytes(const std::string &bytes)
    {
        const std::string path = m_root("pack.zip");
        WriteBytes(path, bytes);
        return ZipReader::Open(path.c_str(), nullptr);
    }
    std::string ZipBytes(const std::vector<TestZipEntry> &entries)
    {
        // A name other than pack.zip, so making bytes to damage doesn't overwrite an archive
        // opened earlier. The changed bytes then go to OpenBytes.
        const std::string path = m_root("made.zip");
        EXPECT_TRUE(WriteZip(path, entries));
        return ReadBytes(path);
    }

    std::string Get(const std::string &rel) { return ReadBytes(m_base + "/" + rel); }
    void Put(const std::string &rel, const std::string &bytes) { WriteBytes(m_base + "/" + rel, bytes); }
    bool Exists(const std::string &rel)
    {
        struct stat st;
        // lstat looks at the link itself, so a symbolic link counts as existing even when its
        // target doesn't.
        return ::lstat((m_base + "/" + rel).c_str(), &st) == 0;
    }
    // The names in a folder below the program folder.
    std::set<std::string> Names(const std::string &rel = ".")
    {
        // A set has a fixed order, whatever order readdir gives. A folder that can't be opened
        // yields an empty set, like an empty one.
        std::set<std::string> names;
        if (DIR *dir = ::opendir((m_base + "/" + rel).c_str())) {
            while (const dirent *e = ::readdir(dir))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                    names.insert(e->d_name);
            ::closedir(dir);
        }
        return names;
    }

    halltest::TempFolder m_root{"hall-zip"};
    std::string m_base;
    std::string m_oldCwd;
};
