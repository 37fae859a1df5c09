// Per-user data protection over libsodium's secretbox and a per-user key file.
//
// Protected block: "HDP1", a 24-byte random nonce, then the secretbox of
// (description size in bytes, 32-bit little-endian; description as UTF-16
// code units; the data). The box key is BLAKE2b keyed with the user's key
// over a fixed context and the caller's entropy.
#include "win32/Crypt.h"

#include <fcntl.h>
#include <pwd.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "win32/Error.h"
#include "win32/FolderSync.h"
#include "win32/TransferAll.h"

namespace {

constexpr char kMagic[4] = {'H', 'D', 'P', '1'};
// Hashed into every box key, its closing NUL included. Changing a single character makes all
// blocks protected before impossible to open.
constexpr char kContext[] = "GameHall data protection v1";
constexpr char kKeyFileName[] = "dataprotection.key";
constexpr char kProductFolder[] = "GameHall";
constexpr std::size_t kHeader = sizeof(kMagic) + crypto_secretbox_NONCEBYTES;
// 4 + 24 bytes of header, 16 of authentication tag and 4 of description size make 48. The public
// constant must agree, because IsProtectedData uses it as the smallest size a block can have.
static_assert(kHeader + crypto_secretbox_MACBYTES + 4 == platform::kDataProtectionOverhead);

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Guards the folder override and the cached key below. The cached key counts only while
// g_cachedValid is set and the folder now in force is still g_cachedFolder.
std::mutex g_lock;
std::string g_folderOverride;
std::string g_cachedFolder;
Key g_cachedKey{};
bool g_cachedValid = false;

bool SodiumReady()
{
    // The static runs the initialisation once, even with several threads calling. sodium_init
    // returns 1 when the library was initialised already, so anything but a negative result is
    // success.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string HomeFolder()
{
    // A relative HOME is passed over for the password database, since the key's place must not
    // depend on the current directory.
    if (const char *home = std::getenv("HOME"); home && *home == '/')
        return home;
    if (const passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && *pw->pw_dir == '/')
        return pw->pw_dir;
    return std::string();
}

// The caller holds g_lock. The first source that is set wins: the override, the environment
// variable, the XDG folder, then .config in the home folder. An empty result means there is no
// place for a key, and UserKey fails.
std::string FolderLocked()
{
    if (!g_folderOverride.empty())
        return g_folderOverride;
    if (const char *env = std::getenv("HALL_DATA_PROTECTION_DIR"); env && *env)
        return env;
    if (const char *xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/" + kProductFolder;
    const std::string home = HomeFolder();
    if (home.empty())
        return std::string();
    return home + "/.config/" + kProductFolder;
}

// Creates the folder (and missing parents) with mode 0700. An existing
// folder must belong to this user and be writable by nobody else, or the
// key in it could be swapped.
bool EnsureFolder(const std::string &folder)
{
    if (folder.empty() || folder[0] != '/')
        return false;
    // Cuts the path at each slash and at its end: "/a/b" makes "/a", then "/a/b". Starting at 1
    // skips the root.
    for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos != folder.size() && folder[pos] != '/')
            continue;
        const std::string part = folder.substr(0, pos);
        // EEXIST also comes back for a plain file of that name; the directory test after the loop
        // catches that case.
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return st.st_uid == ::geteuid() && (st.st_mode & 022) == 0;
}

bool ReadAll(int fd, unsigned char *buffer, std::size_t size)
{
    return platform::TransferAll(size, [&](std::size_t at, std::size_t left) { return ::read(fd, buffer + at, left); });
}

bool WriteAll(int fd, const unsigned char *buffer, std::size_t size)
{
    return platform::TransferAll(size,
                                 [&](std::size_t at, std::size_t left) { return ::write(fd, buffer + at, left); });
}

// 1: read; 0: no key file; -1: a key file that must not be used.
int ReadKeyFile(const std::string &path, Key &key)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // Only a missing file may lead to a new key. Any other failure to open gives -1, so an
    // existing key is not passed over for a fresh one that could not open the old blocks.
    if (fd < 0)
        return errno == ENOENT ? 0 : -1;
    struct stat st;
    // The checks go to the open descriptor, not the path, so they hold for the very file that is
    // read. It must be a regular file of this user, closed to group and others, and exactly one
    // key long.
    const bool usable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                        (st.st_mode & 077) == 0 && st.st_size == static_cast<off_t>(key.size());
    const bool read = usable && ReadAll(fd, key.data(), key.size());
    ::close(fd);
    return read ? 1 : -1;
}

// A new key goes to a private temporary file first and is linked under its
// final name only when complete, so no reader ever sees half a key; when
// another process linked its key first, that one is used.
bool CreateKeyFile(const std::string &folder, const std::string &path, Key &key)
{
    Key fresh;
    randombytes_buf(fresh.data(), fresh.size());
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        // The temporary file lies in the key's own folder because a hard link cannot cross file
        // systems. O_EXCL refuses a name already in use, and the loop then draws another number,
        // up to 8 times.
        temp = folder + "/." + kKeyFileName + "." + std::to_string(::getpid()) + "." +
               std::to_string(randombytes_uniform(1000000));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return false;
    // fchmod sets the mode whatever the umask removed, and fsync puts the bytes on disk before the
    // link gives them their final name.
    const bool written = ::fchmod(fd, 0600) == 0 && WriteAll(fd, fresh.data(), fresh.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(temp.c_str());
        sodium_memzero(fresh.data(), fresh.size());
        return false;
    }
    // link fails when the name exists, where rename would replace the file. Two processes that
    // start together therefore end up with the same key instead of one overwriting the other's.
    const bool linked = ::link(temp.c_str(), path.c_str()) == 0;
    // Saved before unlink can change errno; the last line needs it to tell a lost race from a real
    // failure.
    const int linkError = errno;
    ::unlink(temp.c_str());
    if (linked) {
        key = fresh;
        sodium_memzero(fresh.data(), fresh.size());
        platform::SyncFolder(folder);
        return true;
    }
    sodium_memzero(fresh.data(), fresh.size());
    return linkError == EEXIST && ReadKeyFile(path, key) == 1;
}

// The user's key, created on first use when `create` is set.
bool UserKey(Key &key, bool create)
{
    std::lock_guard<std::mutex> guard(g_lock);
    const std::string folder = FolderLocked();
    if (folder.empty())
        return false;
    // The folder is worked out anew on each call, so a changed environment variable misses the
    // cache and the key is read from the new place.
    if (g_cachedValid && g_cachedFolder == folder) {
        key = g_cachedKey;
        return true;
    }
    const std::string path = folder + "/" + kKeyFileName;
    struct stat st;
    const bool folderThere = ::stat(folder.c_str(), &st) == 0;
    // Opening data must not leave an empty folder behind: without `create` a missing folder ends
    // the search before EnsureFolder could make it.
    if (!folderThere && !create)
        return false;
    if (!EnsureFolder(folder))
        return false;
    const int found = ReadKeyFile(path, key);
    // A key file that exists but is unusable (-1) fails even with `create`; only a missing one (0)
    // is made.
    if (found < 0 || (found == 0 && (!create || !CreateKeyFile(folder, path, key))))
        return false;
    g_cachedFolder = folder;
    g_cachedKey = key;
    g_cachedValid = true;
    return true;
}

// The box key depends on user key, context and entropy together, so a block opens only with the
// entropy it was sealed with. Null and empty entropy add nothing to the hash and give the same
// key.
void BoxKey(const Key &userKey, const DATA_BLOB *entropy, Key &boxKey)
{
    crypto_generichash_state state;
    crypto_generichash_init(&state, userKey.data(), userKey.size(), boxKey.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(kContext), sizeof(kContext));
    if (entropy != nullptr && entropy->pbData != nullptr && entropy->cbData > 0)
        crypto_generichash_update(&state, entropy->pbData, entropy->cbData);
    crypto_generichash_final(&state, boxKey.data(), boxKey.size());
    // The hash state was fed the user's key, so it is wiped like the keys themselves.
    sodium_memzero(&state, sizeof(state));
}

// The key that seals data for this user and `entropy`; false when the
// user's key cannot be had (`create`: made when there is none yet).
bool SealingKey(bool create, const DATA_BLOB *entropy, Key &boxKey)
{
    Key userKey;
    if (!UserKey(userKey, create))
        return false;
    BoxKey(userKey, entropy, boxKey);
    sodium_memzero(userKey.data(), userKey.size());
    return true;
}

// A buffer for plaintext, wiped on every way out of a function. Keep its size as constructed:
// growing the vector would free the old storage without wiping it.
struct Wiped {
    std::vector<unsigned char> bytes;
    explicit Wiped(std::size_t size) : bytes(size) {}
    ~Wiped()
    {
        if (!bytes.empty())
            sodium_memzero(bytes.data(), bytes.size());
    }
};

}  // namespace

// The size is kept in front of the memory handed out so that LocalFree knows how much to wipe. The
// header takes 16 bytes, not just the size's own, so that the caller's pointer keeps a 16-byte
// alignment of malloc's.
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes)
{
    constexpr SIZE_T header = 16;
    // The limit of half the range keeps header + bytes from wrapping round to a small allocation.
    if (bytes > (static_cast<SIZE_T>(-1) >> 1)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A request for 0 bytes still gets one, so a null result always means failure.
    auto *base = static_cast<unsigned char *>(std::malloc(header + (bytes ? bytes : 1)));
    if (base == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::memcpy(base, &bytes, sizeof(bytes));
    if (flags & LMEM_ZEROINIT)
        std::memset(base + header, 0, bytes ? bytes : 1);
    return base + header;
}

// Takes only pointers from LocalAlloc, since it steps back 16 bytes to find the size and the start
// of the allocation. The memory may hold decrypted data and is wiped before it is freed. Null is
// allowed and does nothing.
HLOCAL LocalFree(HLOCAL memory)
{
    if (memory == nullptr)
        return nullptr;
    auto *base = static_cast<unsigned char *>(memory) - 16;
    SIZE_T bytes = 0;
    std::memcpy(&bytes, base, sizeof(bytes));
    sodium_memzero(base, 16 + (bytes ? bytes : 1));
    std::free(base);
    return nullptr;
}

// On success pbData is a LocalAlloc block that the caller releases with LocalFree; on failure
// after the argument check the output is empty.
BOOL CryptProtectData(DATA_BLOB *dataIn, LPCWSTR dataDescription, DATA_BLOB *optionalEntropy, PVOID /*reserved*/,
                      CRYPTPROTECT_PROMPTSTRUCT * /*promptStruct*/, DWORD /*flags*/, DATA_BLOB *dataOut)
{
    if (dataIn == nullptr || dataOut == nullptr || (dataIn->cbData > 0 && dataIn->pbData == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    dataOut->cbData = 0;
    dataOut->pbData = nullptr;
    std::size_t descUnits = 0;
    if (dataDescription != nullptr)
        while (dataDescription[descUnits] != 0)
            ++descUnits;
    const std::size_t descBytes = descUnits * sizeof(WCHAR);
    // A description of 2 characters and 10 data bytes make 4 + 4 + 10 = 18 bytes of plaintext and
    // a block of 28 + 16 + 18 = 62.
    const std::size_t plainSize = 4 + descBytes + dataIn->cbData;
    const std::size_t total = kHeader + crypto_secretbox_MACBYTES + plainSize;
    if (total > 0x7FFFFFFFu) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!SodiumReady()) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    Key boxKey;
    if (!SealingKey(true, optionalEntropy, boxKey)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }

    Wiped plain(plainSize);
    const auto size32 = static_cast<DWORD>(descBytes);
    // Size and characters are written byte by byte, low byte first, so the format does not depend
    // on the machine's byte order.
    for (int i = 0; i < 4; ++i)
        plain.bytes[i] = static_cast<unsigned char>(size32 >> (8 * i));
    for (std::size_t i = 0; i < descUnits; ++i) {
        plain.bytes[4 + 2 * i] = static_cast<unsigned char>(dataDescription[i] & 0xFF);
        plain.bytes[5 + 2 * i] = static_cast<unsigned char>(dataDescription[i] >> 8);
    }
    if (dataIn->cbData > 0)
        std::memcpy(plain.bytes.data() + 4 + descBytes, dataIn->pbData, dataIn->cbData);

    auto *out = static_cast<unsigned char *>(LocalAlloc(LMEM_FIXED, total));
    if (out == nullptr) {
        sodium_memzero(boxKey.data(), boxKey.size());
        return FALSE;
    }
    std::memcpy(out, kMagic, sizeof(kMagic));
    unsigned char *nonce = out + sizeof(kMagic);
    // A nonce must not repeat under one key. With 24 random bytes no counter has to be stored, and
    // equal inputs give different blocks.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + kHeader, plain.bytes.data(), plain.bytes.size(), nonce, boxKey.data());
    sodium_memzero(boxKey.data(), boxKey.size());
    dataOut->cbData = static_cast<DWORD>(total);
    dataOut->pbData = out;
    return TRUE;
}

BOOL CryptUnprotectData(DATA_BLOB *dataIn, LPWSTR *dataDescription, DATA_BLOB *optionalEntropy, PVOID /*reserved*/,
                        CRYPTPROTECT_PROMPTSTRUCT * /*promptStruct*/, DWORD /*flags*/, DATA_BLOB *dataOut)
{
    if (dataDescription != nullptr)
        *dataDescription = nullptr;
    if (dataIn == nullptr || dataOut == nullptr || (dataIn->cbData > 0 && dataIn->pbData == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    dataOut->cbData = 0;
    dataOut->pbData = nullptr;
    // Also establishes the smallest size, 48 bytes, on which the subtractions and the read of the
    // description size below rely.
    if (!platform::IsProtectedData(dataIn->pbData, dataIn->cbData) || !SodiumReady()) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    Key boxKey;
    // No key is created here: a new one could not open a block sealed earlier.
    if (!SealingKey(false, optionalEntropy, boxKey)) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }

    const unsigned char *nonce = dataIn->pbData + sizeof(kMagic);
    const std::size_t boxSize = dataIn->cbData - kHeader;
    // For the 62-byte block: the box is 62 - 28 = 34 bytes and its plaintext 34 - 16 = 18. The
    // smallest block leaves 4, just the description size.
    Wiped plain(boxSize - crypto_secretbox_MACBYTES);
    const int opened = crypto_secretbox_open_easy(plain.bytes.data(), dataIn->pbData + kHeader, boxSize, nonce,
                                                  boxKey.data());
    sodium_memzero(boxKey.data(), boxKey.size());
    // A wrong key, other entropy and altered bytes all fail the tag check and cannot be told
    // apart.
    if (opened != 0) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    DWORD descBytes = 0;
    for (int i = 0; i < 4; ++i)
        descBytes |= static_cast<DWORD>(plain.bytes[i]) << (8 * i);
    // An odd count is no whole number of UTF-16 units, and a count beyond the plaintext would read
    // past the buffer and make the data size below wrap.
    if (descBytes % 2 != 0 || descBytes > plain.bytes.size() - 4) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    const std::size_t dataSize = plain.bytes.size() - 4 - descBytes;
    auto *out = static_cast<BYTE *>(LocalAlloc(LMEM_FIXED, dataSize));
    if (out == nullptr)
        return FALSE;
    if (dataSize > 0)
        std::memcpy(out, plain.bytes.data() + 4 + descBytes, dataSize);
    // An empty description is reported as null, the same as none at all.
    if (dataDescription != nullptr && descBytes > 0) {
        const std::size_t units = descBytes / 2;
        // LPTR zeroes the memory, so the extra unit is already the terminator.
        auto *text = static_cast<WCHAR *>(LocalAlloc(LPTR, (units + 1) * sizeof(WCHAR)));
        if (text == nullptr) {
            LocalFree(out);
            return FALSE;
        }
        for (std::size_t i = 0; i < units; ++i)
            text[i] = static_cast<WCHAR>(plain.bytes[4 + 2 * i] | (plain.bytes[5 + 2 * i] << 8));
        *dataDescription = text;
    }
    dataOut->cbData = static_cast<DWORD>(dataSize);
    dataOut->pbData = out;
    return TRUE;
}

namespace platform {

// An empty folder returns the choice to the environment. The cached key is dropped and wiped, so
// the next use reads the key of the new folder.
void SetDataProtectionFolder(const std::string &posixFolder)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_folderOverride = posixFolder;
    g_cachedValid = false;
    sodium_memzero(g_cachedKey.data(), g_cachedKey.size());
}

std::string DataProtectionFolder()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return FolderLocked();
}

// Looks at size and prefix only; whether the block can be opened shows in CryptUnprotectData
// alone.
bool IsProtectedData(const BYTE *data, DWORD size)
{
    return data != nullptr && size >= kDataProtectionOverhead && std::memcmp(data, kMagic, sizeof(kMagic)) == 0;
}

}  // namespace platform
