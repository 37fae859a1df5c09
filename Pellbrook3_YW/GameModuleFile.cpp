/*
 * Finds a file by its relative path inside the program folder, hashes it, and tells whether a
 * loaded library was mapped from it. ExistingFile yields a POSIX path or an empty string, and
 * OpenFile holds a descriptor for such a path. Sha256 and IsFileOf both work through that
 * descriptor, so their answers concern the same file even if its name is later given to another.
 * Failed system calls show up as empty strings or false.
 */
#include "GameModuleFile.h"

#include <fcntl.h>
#include <link.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/Dbcs.h"
#include "platform/PathMap.h"
#include "platform/ProgramFolder.h"

namespace GameModuleFile {

namespace {

bool IsRegularFile(const std::string &posixPath)
{
    struct stat st = {};
    return !posixPath.empty() && ::stat(posixPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool EndsWithDll(std::string_view path)
{
    if (path.size() < 4)
        return false;
    const std::string_view tail = path.substr(path.size() - 4);
    return tail[0] == '.' && std::tolower(static_cast<unsigned char>(tail[1])) == 'd' &&
           std::tolower(static_cast<unsigned char>(tail[2])) == 'l' &&
           std::tolower(static_cast<unsigned char>(tail[3])) == 'l';
}

}  // namespace

bool IsSafeRelativePath(std::string_view path)
{
    if (path.empty())
        return false;
    std::size_t start = 0;
    for (;;) {
        // The second byte of a GBK character can equal the backslash, so a plain byte search could
        // split a character in two.
        std::size_t end = platform::FindByteOutsideTrail(path, '\\', start);
        const std::size_t slash = platform::FindByteOutsideTrail(path, '/', start);
        // npos is the largest value, so the smaller position is the nearer separator even when one
        // kind is absent: "a\b/c" gives a, b and c.
        if (slash < end)
            end = slash;
        const std::string_view part = path.substr(start, end == std::string_view::npos ? end : end - start);
        if (!platform::IsSafeComponent(part))
            return false;
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

std::string ExistingFile(std::string_view path, bool library)
{
    if (!IsSafeRelativePath(path))
        return {};
    std::string posix = platform::MapPath(std::string(path));
    // The name as given wins; only when it is no regular file does "x.dll" fall back to "x.so".
    if (!IsRegularFile(posix) && library && EndsWithDll(path)) {
        std::string so(path.substr(0, path.size() - 4));
        so += ".so";
        posix = platform::MapPath(so);
    }
    // Tested on the final path, so the fallback name has to pass as well.
    if (!IsRegularFile(posix) || !platform::IsInsideProgramFolder(posix))
        return {};
    return posix;
}

OpenFile::OpenFile(const std::string &posixPath)
{
    if (!posixPath.empty())
        m_fd = ::open(posixPath.c_str(), O_RDONLY | O_CLOEXEC);
}

OpenFile::~OpenFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string OpenFile::Sha256() const
{
    // Rewinds first, so a repeated call hashes the whole file again.
    if (m_fd < 0 || ::lseek(m_fd, 0, SEEK_SET) != 0)
        return {};
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1)
        return {};
    unsigned char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        // Gives up on a read error, since the digest of a part would look like a valid one.
        if (n < 0)
            return {};
        if (n == 0)
            break;
        if (EVP_DigestUpdate(ctx.get(), buffer, static_cast<std::size_t>(n)) != 1)
            return {};
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
        return {};
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: byte 0xA7 becomes "a7", and 32 bytes make the 64 digits SameDigest
        // expects.
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

bool OpenFile::IsFileOf(HMODULE module) const
{
    struct stat opened = {};
    if (m_fd < 0 || !module || ::fstat(m_fd, &opened) != 0)
        return false;
    // The inode the library's mapping comes from, as the kernel lists it: a
    // library still loaded from before answers its old file even when its
    // name now names a new one. (The device is not compared: on a stacked
    // file system the mapping names the underlying device.)
    const auto dynamic = reinterpret_cast<std::uintptr_t>(reinterpret_cast<const struct link_map *>(module)->l_ld);
    std::FILE *maps = std::fopen("/proc/self/maps", "re");
    if (!maps)
        return false;
    bool same = false;
    char line[4096];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long start = 0, end = 0, inode = 0;
        // Starred fields are skipped and not counted, so a full match is 3: start, end and inode.
        if (std::sscanf(line, "%lx-%lx %*s %*x %*x:%*x %lu", &start, &end, &inode) != 3)
            continue;
        // The library's dynamic section lies within its own mapping, so the range holding that
        // address names its file; the end address is exclusive.
        if (dynamic >= start && dynamic < end) {
            // Inode 0 marks a mapping without a file.
            same = inode != 0 && inode == static_cast<unsigned long>(opened.st_ino);
            break;
        }
    }
    std::fclose(maps);
    return same;
}

bool SameDigest(std::string_view a, std::string_view b)
{
    // Two empty strings do not match, so a failed Sha256 never equals a missing digest.
    if (a.size() != 64 || b.size() != 64)
        return false;
    for (std::size_t i = 0; i < 64; ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // Testing x alone is enough: a y equal to it apart from case is a hex digit too.
        if (!std::isxdigit(x) || std::tolower(x) != std::tolower(y))
            return false;
    }
    return true;
}

}  // namespace GameModuleFile
