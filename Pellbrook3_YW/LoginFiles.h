// LoginFiles: the files of the current folder that remember the last login
// and the last site, and an account's remembered password.
//
//   lastuser.dat       name length (4), name, portal number (2), type (2)
//   lastsite.dat       site index (2), proxy type (4), proxy address (4),
//                      proxy port (2), user length (2), user, password
//                      field size (2), password field
//   user\%s\user.dat   password field size (4), password field, name size
//                      with its zero (4), name with its zero
// Numbers little-endian, no padding, text in GBK bytes.
//
// Passwords are written protected with the per-user data protection
// (CryptProtectData). Older files are still read: a user.dat password field
// without the protection's mark is the bit-inverted password up to its zero
// byte, a lastsite.dat password field without the mark is the plain
// password. A field with the mark that does not unprotect (another user's
// key, a lost key file) is no remembered password. Every file is written to a temporary file first and renamed
// over the old one, so a failed save never leaves half a file; a save
// reports whether the file was written.
#pragma once

#include <functional>
#include <string>

#include "UserData.h"
#include "mfc/CString.h"

class HallConfig;

namespace LoginFiles {

constexpr char kLastUserFile[] = "lastuser.dat";
constexpr char kLastSiteFile[] = "lastsite.dat";
// Names of 34 bytes or more are not remembered.
constexpr int kMaxLastUserName = 33;
// Longest proxy user name and password lastsite.dat gives back.
constexpr int kMaxProxyText = 115;

// lastuser.dat ------------------------------------------------------------
// Writes the file when the name is shorter than 34 bytes and the type is 1
// or 2 (logins the host handed over, type 130, are never remembered).
bool SaveLastUserInfo(const UserData &user);
// False without the file, for a name of 34 bytes or more (nothing set), and
// when the type read is above 2 (it stays; name and portal number are set).
// A file that ends early sets the fields read before the end and gives false.
bool LoadLastUserInfo(UserData &user);

// lastsite.dat ------------------------------------------------------------
// Without the file nothing changes. The site index goes into `site` and to
// `selectServer`; the proxy type is kept when it is 1 or 2, and reading
// stops after it otherwise; the address and port follow; with type 2 the
// user name and password (each at most 115 bytes; a longer one ends the
// reading). Always true.
bool LoadSiteInfo(SiteData &site, const std::function<void(int index)> &selectServer);
bool LoadSiteInfo(SiteData &site, HallConfig &config);
// Writes every field, whatever the proxy type; the site index's low 16 bits.
// False when the file could not be written, or when the proxy password could
// not be protected (the file then holds an empty password field).
bool SaveSiteInfo(const SiteData &site);

// user\%s\user.dat --------------------------------------------------------
enum class UserFileState {
    Missing,  // no file (or a name that cannot be an account folder)
    Empty,    // fewer than 4 bytes, or a protected password field that no
              // longer unprotects: no remembered password
    Damaged,  // too short for its password field
    Loaded,   // `password` and `name` are set
};
// `name` is the name stored in the file; when the file ends before it, the
// account name itself.
UserFileState LoadUserFile(const CString &account, CString &password, CString &name);
// Writes the account's user.dat with the password protected. False when the
// name cannot be a folder name, the account folder is missing, the password
// cannot be protected or the file cannot be written.
bool SaveUserFile(const CString &account, const CString &password);
// Creates the account's user.dat anew and empty (forgets its password).
bool SavePSW(const CString &account);
// "user\<account>\user.dat", or the empty text for an unusable name.
CString UserFilePath(const CString &account);

// Password fields -----------------------------------------------------------
// The protected form of `password`; false when it cannot be protected.
bool ProtectPassword(const CString &password, std::string &field);
// The password a protected field holds; false when it does not unprotect.
bool UnprotectPassword(const std::string &field, CString &password);
// The bit-inverted form of older files (each byte before the zero inverted).
std::string InvertedPassword(const CString &password);
CString FromInvertedPassword(const std::string &field);

// Writes `bytes` as `path` through a temporary file in the same folder and a
// rename. False when any step fails (the old file then stays as it was).
bool WriteWholeFile(const CString &path, const std::string &bytes);
// Reads at most `limit` bytes of `path`; false when it does not open.
bool ReadWholeFile(const CString &path, std::string &bytes, std::size_t limit = 1 << 16);

}  // namespace LoginFiles
