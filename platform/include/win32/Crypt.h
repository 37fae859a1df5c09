// Per-user data protection: CryptProtectData / CryptUnprotectData.
//
// A protected block can be turned back only by the same user on this
// machine. Here the block is sealed with libsodium's secretbox
// (XSalsa20-Poly1305) under a per-user key kept in
// "$XDG_CONFIG_HOME/GameHall/dataprotection.key" (or "~/.config/GameHall/...")
// - the folder created 0700, the key file 0600, created once, atomically,
// and refused when anyone but its owner could read or replace it.
// HALL_DATA_PROTECTION_DIR (or platform::SetDataProtectionFolder) names
// another folder, for tests.
//
// The optional entropy is mixed into the key, so a block protected with
// entropy opens only with the same entropy. The description travels inside
// the sealed block. Damaged blocks, blocks of another key and anything that
// was never protected fail with FALSE (ERROR_INVALID_DATA) and give no output.
//
// Differences from the original, all deliberate: CRYPTPROTECT_LOCAL_MACHINE
// still seals for the user only (there is no machine key here); prompt
// structures are accepted and never shown; CRYPTPROTECT_AUDIT is ignored.
#pragma once

#include <string>

#include "win32/WinTypes.h"

#ifndef ERROR_INVALID_DATA
#define ERROR_INVALID_DATA 13L
#endif

#define CRYPTPROTECT_UI_FORBIDDEN 0x1
#define CRYPTPROTECT_LOCAL_MACHINE 0x4
#define CRYPTPROTECT_AUDIT 0x10
#define CRYPTPROTECT_VERIFY_PROTECTION 0x40

#define CRYPTPROTECT_PROMPT_ON_UNPROTECT 0x1
#define CRYPTPROTECT_PROMPT_ON_PROTECT 0x2

struct DATA_BLOB {
    DWORD cbData;
    BYTE *pbData;
};
using CRYPT_INTEGER_BLOB = DATA_BLOB;
using PDATA_BLOB = DATA_BLOB *;

struct CRYPTPROTECT_PROMPTSTRUCT {
    DWORD cbSize;
    DWORD dwPromptFlags;
    HWND hwndApp;
    LPCWSTR szPrompt;
};
using PCRYPTPROTECT_PROMPTSTRUCT = CRYPTPROTECT_PROMPTSTRUCT *;

// The output's pbData is allocated with LocalAlloc; free it with LocalFree.
BOOL CryptProtectData(DATA_BLOB *dataIn, LPCWSTR dataDescription, DATA_BLOB *optionalEntropy, PVOID reserved,
                      CRYPTPROTECT_PROMPTSTRUCT *promptStruct, DWORD flags, DATA_BLOB *dataOut);
// `dataDescription`, when not null, receives the description given when the
// block was protected (LocalAlloc'd, NUL-terminated; null when there was none).
BOOL CryptUnprotectData(DATA_BLOB *dataIn, LPWSTR *dataDescription, DATA_BLOB *optionalEntropy, PVOID reserved,
                        CRYPTPROTECT_PROMPTSTRUCT *promptStruct, DWORD flags, DATA_BLOB *dataOut);

#define LMEM_FIXED 0x0000
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

// Fixed blocks only. LocalFree wipes the block before giving it back (the
// blocks above hold secrets) and returns null; a null block is fine.
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
HLOCAL LocalFree(HLOCAL memory);

namespace platform {
// The folder that holds the per-user key. Empty: the default (the
// environment variable above, then the configuration folder).
void SetDataProtectionFolder(const std::string &posixFolder);
std::string DataProtectionFolder();
// Bytes a protected block adds to the data it holds (without description).
constexpr DWORD kDataProtectionOverhead = 48;
// Whether the bytes have the form CryptProtectData writes (its mark and at
// least the overhead), whether or not they still unprotect with this key.
bool IsProtectedData(const BYTE *data, DWORD size);
}  // namespace platform
