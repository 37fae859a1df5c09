/*
 * Stores and loads the small login files: the last user, the last site with its proxy, and one
 * file per account with a remembered password. Savers build the whole content in memory from
 * little-endian numbers and counted byte runs, then replace the file in one step. Loaders read the
 * file into memory and take the fields in the same order, so a layout change must be made on both
 * sides. Passwords are written protected through the Windows data protection calls, while loaders
 * also accept older unprotected forms. Buffers that held file content with passwords are wiped
 * after use.
 */
#include "LoginFiles.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "HallConfig.h"
#include "UserDirList.h"
#include "win32/Crypt.h"
#include "win32/File.h"
#include "win32/Time.h"

namespace LoginFiles {

namespace {

// Reads fields front to back; a field that does not fit what is left fails
// and leaves the reader at its end.
class FieldReader {
public:
    // Only a reference is kept, so the string must outlive the reader and stay unchanged.
    explicit FieldReader(const std::string &bytes) : m_bytes(bytes) {}

    template <typename T>
    bool Number(T &value)
    {
        // m_pos never passes the size, so the subtraction cannot wrap, whereas adding a large
        // count from a file to m_pos could.
        if (m_bytes.size() - m_pos < sizeof(T))
            return Fail();
        std::uint64_t v = 0;
        // Lowest byte first: the bytes 02 01 read as a WORD give 0x0102, or 258. The unsigned char
        // cast keeps bytes from 0x80 up from spreading their sign into the higher bits.
        for (std::size_t i = 0; i < sizeof(T); ++i)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(m_bytes[m_pos + i])) << (8 * i);
        value = static_cast<T>(v);
        m_pos += sizeof(T);
        return true;
    }
    bool Bytes(std::size_t count, std::string &out)
    {
        if (m_bytes.size() - m_pos < count)
            return Fail();
        out.assign(m_bytes, m_pos, count);
        m_pos += count;
        return true;
    }

private:
    bool Fail()
    {
        // Moving to the end makes later number reads fail too, so no field is taken from a wrong
        // position.
        m_pos = m_bytes.size();
        return false;
    }
    const std::string &m_bytes;
    std::size_t m_pos = 0;
};

// The counterpart of FieldReader::Number: a WORD of 258 is appended as 02 01. The template
// argument fixes the width in the file, so callers name it explicitly.
template <typename T>
void PutNumber(std::string &out, T value)
{
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF));
}

// Text up to its first zero byte.
CString TextOf(const std::string &bytes)
{
    const std::size_t end = bytes.find('\0');
    return CString(std::string(bytes, 0, end == std::string::npos ? bytes.size() : end));
}

std::string BytesOf(const CString &text) { return std::string(text.GetString(), text.GetLength()); }

void Wipe(std::string &bytes)
{
    // Writes through a volatile pointer have to be carried out; plain writes to a string about to
    // be released could be optimised away.
    volatile char *p = bytes.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        p[i] = 0;
    bytes.clear();
}

// A field written protected that no longer unprotects (another user's key,
// a lost key file) holds no password: it is never read in the older forms.
bool IsProtected(const std::string &field)
{
    return platform::IsProtectedData(reinterpret_cast<const BYTE *>(field.data()), static_cast<DWORD>(field.size()));
}

}  // namespace

// ---------------------------------------------------------------- files

bool ReadWholeFile(const CString &path, std::string &bytes, std::size_t limit)
{
    // The caller's earlier content goes first, so a file that cannot be opened leaves an empty
    // string.
    Wipe(bytes);
    HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // The files hold passwords: the read buffer and every block the text
    // outgrows are wiped before they are given back.
    std::string buffer(4096, '\0');
    while (bytes.size() < limit) {
        DWORD got = 0;
        // The last block is shortened so that the result never exceeds the limit; the rest of a
        // longer file stays unread and the call still returns true.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), limit - bytes.size()));
        if (!ReadFile(file, buffer.data(), want, &got, nullptr) || got == 0)
            break;
        // The string is grown by hand because append would release the old block with its content
        // intact. With 4096 bytes held, a capacity of 4096 and 4096 more to come, 8192 are
        // reserved, the old block is wiped and the two are swapped, so the append below needs no
        // new block.
        if (bytes.size() + got > bytes.capacity()) {
            std::string larger;
            larger.reserve(std::max(bytes.capacity() * 2, bytes.size() + got));
            larger = bytes;
            Wipe(bytes);
            bytes.swap(larger);
        }
        bytes.append(buffer.data(), got);
    }
    Wipe(buffer);
    CloseHandle(file);
    return true;
}

// Writes a temporary file first and moves it over the target only when complete, so a failure on
// the way leaves the previous file as it was.
bool WriteWholeFile(const CString &path, const std::string &bytes)
{
    if (path.IsEmpty())
        return false;
    // A fresh name each time: CREATE_NEW never opens an existing file or
    // writes through a link planted under the temporary name.
    static std::atomic<unsigned> counter{0};
    CString temp;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 8 && file == INVALID_HANDLE_VALUE; ++attempt) {
        // The temporary name extends the target's own path, which keeps both in one folder and
        // lets the move be a rename.
        temp.Format("%s.%lu-%u.tmp", path.GetString(), static_cast<unsigned long>(GetTickCount()), ++counter);
        file = CreateFile(temp, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a name already in use is worth another attempt with the next counter value; any
        // other error, such as a missing folder, ends the loop.
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
            GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                                written == bytes.size());
    // The call stands before "&& ok" here and in the next line so that it runs even after a failed
    // write; the handle must be closed before the file can be moved or deleted.
    ok = FlushFileBuffers(file) && ok;
    ok = CloseHandle(file) && ok;
    if (ok && MoveFileEx(temp, path, MOVEFILE_REPLACE_EXISTING))
        return true;
    DeleteFile(temp);
    return false;
}

// ---------------------------------------------------------------- passwords

bool ProtectPassword(const CString &password, std::string &field)
{
    field.clear();
    std::string plain = BytesOf(password);
    DATA_BLOB in{static_cast<DWORD>(plain.size()), reinterpret_cast<BYTE *>(plain.data())};
    DATA_BLOB out{};
    // Without the local machine flag the result can be unprotected only under the same user's
    // credentials. UI_FORBIDDEN makes the call fail where it would otherwise show a prompt.
    const BOOL ok = CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
    Wipe(plain);
    if (!ok)
        return false;
    field.assign(reinterpret_cast<const char *>(out.pbData), out.cbData);
    // The system allocates the output block, and the caller has to release it with LocalFree.
    LocalFree(out.pbData);
    return true;
}

// On false `password` is left untouched, and the callers then decide whether the field is in an
// older form.
bool UnprotectPassword(const std::string &field, CString &password)
{
    if (field.empty())
        return false;
    // DATA_BLOB takes a pointer to non-const bytes, hence the copy of the const field.
    std::string copy = field;
    DATA_BLOB in{static_cast<DWORD>(copy.size()), reinterpret_cast<BYTE *>(copy.data())};
    DATA_BLOB out{};
    const BOOL ok = CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
    // An older field is the password itself, barely disguised.
    Wipe(copy);
    if (!ok)
        return false;
    std::string plain(reinterpret_cast<const char *>(out.pbData), out.cbData);
    LocalFree(out.pbData);
    password = TextOf(plain);
    Wipe(plain);
    return true;
}

// Flips every bit and ends with a zero byte: "A1" (41 31) becomes BE CE 00.
std::string InvertedPassword(const CString &password)
{
    std::string field = BytesOf(TextOf(BytesOf(password)));
    for (char &c : field)
        c = static_cast<char>(~static_cast<unsigned char>(c));
    field.push_back('\0');
    return field;
}

// Reverses InvertedPassword up to the first zero byte or the end of the field: BE CE 00 gives "A1"
// again.
CString FromInvertedPassword(const std::string &field)
{
    std::string plain;
    for (char c : field) {
        if (c == '\0')
            break;
        plain.push_back(static_cast<char>(~static_cast<unsigned char>(c)));
    }
    CString password(plain);
    Wipe(plain);
    return password;
}

// ---------------------------------------------------------------- lastuser.dat

bool SaveLastUserInfo(const UserData &user)
{
    // Saving takes only types 1 and 2, while LoadLastUserInfo also accepts 0.
    if (user.name.GetLength() > kMaxLastUserName || (user.type != 1 && user.type != 2))
        return false;
    std::string bytes;
    // The name "ann" with portal 1 and type 2 gives 11 bytes: 03 00 00 00, the three letters, 01
    // 00 and 02 00.
    PutNumber<DWORD>(bytes, static_cast<DWORD>(user.name.GetLength()));
    bytes += BytesOf(user.name);
    PutNumber<WORD>(bytes, user.portal);
    PutNumber<WORD>(bytes, user.type);
    return WriteWholeFile(kLastUserFile, bytes);
}

// Fields are assigned as they are read, so after false the name or the portal may already have
// changed.
bool LoadLastUserInfo(UserData &user)
{
    std::string bytes;
    if (!ReadWholeFile(kLastUserFile, bytes))
        return false;
    FieldReader in(bytes);
    DWORD length = 0;
    if (!in.Number(length) || length > static_cast<DWORD>(kMaxLastUserName))
        return false;
    std::string name;
    if (!in.Bytes(length, name))
        return false;
    user.name = TextOf(name);
    WORD portal = 0;
    if (!in.Number(portal))
        return false;
    user.portal = portal;
    WORD type = 0;
    if (!in.Number(type) || type > 2)
        return false;
    user.type = type;
    return true;
}

// ---------------------------------------------------------------- lastsite.dat

namespace {

// Each value is stored as soon as it is read, so a short or invalid file keeps what came before
// the break and leaves the other members as the caller set them. Type 1 ends after the port; only
// type 2 goes on to user and password.
void ReadSiteInfo(const std::string &bytes, SiteData &site, const std::function<void(int index)> &selectServer)
{
    FieldReader in(bytes);
    WORD index = 0;
    if (!in.Number(index))
        return;
    site.index = index;
    // The server is selected before the proxy part is looked at, so this happens even when that
    // part is missing. An empty function is skipped.
    if (selectServer)
        selectServer(index);
    DWORD type = 0;
    if (!in.Number(type) || (type != 1 && type != 2))
        return;
    site.proxyType = type;
    DWORD address = 0;
    if (!in.Number(address))
        return;
    site.proxyIp = address;
    WORD port = 0;
    if (!in.Number(port))
        return;
    site.proxyPort = port;
    if (type != 2)
        return;
    WORD userLength = 0;
    std::string user;
    if (!in.Number(userLength) || userLength > kMaxProxyText || !in.Bytes(userLength, user))
        return;
    site.proxyUser = TextOf(user);
    // The protected form of a password of 115 bytes is longer than 115.
    WORD fieldSize = 0;
    std::string field;
    // The size is checked before the bytes are taken; the allowance covers the growth of a
    // protected password.
    if (!in.Number(fieldSize) || fieldSize > kMaxProxyText + platform::kDataProtectionOverhead ||
        !in.Bytes(fieldSize, field))
        return;
    CString password;
    // An unprotected result is used only within the length limit. A field that cannot be
    // unprotected is taken as plain text only if it is short enough and does not look protected;
    // otherwise the caller's password stays.
    if (UnprotectPassword(field, password)) {
        if (password.GetLength() <= kMaxProxyText)
            site.proxyPassword = password;
    } else if (fieldSize <= kMaxProxyText && !IsProtected(field)) {
        site.proxyPassword = TextOf(field);
    }
    Wipe(field);
}

}  // namespace

// A missing file is not an error: the result is true and `site` keeps its values.
bool LoadSiteInfo(SiteData &site, const std::function<void(int index)> &selectServer)
{
    std::string bytes;
    if (ReadWholeFile(kLastSiteFile, bytes))
        ReadSiteInfo(bytes, site, selectServer);
    Wipe(bytes);
    return true;
}

bool LoadSiteInfo(SiteData &site, HallConfig &config)
{
    return LoadSiteInfo(site, [&config](int index) { config.SelectServer(index); });
}

bool SaveSiteInfo(const SiteData &site)
{
    std::string field;
    // If protection fails, the field stays empty and the other settings are still written; the
    // false result tells that the password was not kept.
    bool protectedOk = true;
    if (!site.proxyPassword.IsEmpty())
        protectedOk = ProtectPassword(site.proxyPassword, field);
    // The cut keeps the length within the WORD written in front of the name.
    const std::string user = BytesOf(site.proxyUser).substr(0, 0xFFFF);
    std::string bytes;
    // Index, type, address and port take 2 + 4 + 4 + 2 = 12 bytes; two counted fields follow, so a
    // site without user and password makes 16 bytes.
    PutNumber<WORD>(bytes, static_cast<WORD>(site.index & 0xFFFF));
    PutNumber<DWORD>(bytes, site.proxyType);
    PutNumber<DWORD>(bytes, site.proxyIp);
    PutNumber<WORD>(bytes, site.proxyPort);
    PutNumber<WORD>(bytes, static_cast<WORD>(user.size()));
    bytes += user;
    PutNumber<WORD>(bytes, static_cast<WORD>(field.size()));
    bytes += field;
    const bool written = WriteWholeFile(kLastSiteFile, bytes);
    Wipe(field);
    return written && protectedOk;
}

// ---------------------------------------------------------------- user.dat

CString UserFilePath(const CString &account)
{
    const CString folder = UserDirList::AccountFolder(account);
    if (folder.IsEmpty())
        return CString();
    return folder + "\\user.dat";
}

namespace {

// Fewer than 4 bytes cannot hold the size number and mean that no password is remembered, which is
// the state SavePSW leaves. A size larger than the remaining bytes means Damaged.
UserFileState ReadUserFile(const std::string &bytes, const CString &account, CString &password, CString &name)
{
    if (bytes.size() < 4)
        return UserFileState::Empty;
    FieldReader in(bytes);
    DWORD fieldSize = 0;
    std::string field;
    if (!in.Number(fieldSize) || !in.Bytes(fieldSize, field))
        return UserFileState::Damaged;
    bool remembered = UnprotectPassword(field, password);
    // Only a field that does not look protected is read in the inverted form. A protected one that
    // fails ends as Empty, so the user is treated as having no remembered password.
    if (!remembered && !IsProtected(field)) {
        password = FromInvertedPassword(field);
        remembered = true;
    }
    Wipe(field);
    if (!remembered)
        return UserFileState::Empty;
    DWORD nameSize = 0;
    std::string stored;
    // A file that ends after the password field still loads, with the account standing in for the
    // name.
    if (in.Number(nameSize) && in.Bytes(nameSize, stored))
        name = TextOf(stored);
    else
        name = account;
    return UserFileState::Loaded;
}

}  // namespace

UserFileState LoadUserFile(const CString &account, CString &password, CString &name)
{
    const CString path = UserFilePath(account);
    std::string bytes;
    if (path.IsEmpty() || !ReadWholeFile(path, bytes))
        return UserFileState::Missing;
    const UserFileState state = ReadUserFile(bytes, account, password, name);
    // The raw content is wiped too, since an inverted password in it is easily turned back.
    Wipe(bytes);
    return state;
}

bool SaveUserFile(const CString &account, const CString &password)
{
    const CString path = UserFilePath(account);
    if (path.IsEmpty())
        return false;
    std::string field;
    // Returning here leaves an existing file unchanged and never writes the password unprotected.
    if (!ProtectPassword(password, field))
        return false;
    std::string bytes;
    PutNumber<DWORD>(bytes, static_cast<DWORD>(field.size()));
    bytes += field;
    const std::string name(account.View());
    // The count includes the closing zero byte: "ann" is stored as 4 and four bytes.
    PutNumber<DWORD>(bytes, static_cast<DWORD>(name.size() + 1));
    bytes += name;
    bytes.push_back('\0');
    const bool written = WriteWholeFile(path, bytes);
    Wipe(field);
    Wipe(bytes);
    return written;
}

// Forgets the password by replacing the file with an empty one, which LoadUserFile reports as
// Empty, not Missing. An account without a folder gives an empty path, which WriteWholeFile
// refuses.
bool SavePSW(const CString &account) { return WriteWholeFile(UserFilePath(account), std::string()); }

}  // namespace LoginFiles
