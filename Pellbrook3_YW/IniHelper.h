// IniHelper: single INI values of files in the host program's folder.
//
// Every file name given here is taken relative to the folder of the running
// program (the directory part of its path, with the trailing "\"), never to
// the current folder, so the hall finds its settings however it was started.
#pragma once

#include "mfc/CString.h"
#include "win32/WinTypes.h"

class IniHelper {
public:
    // Size of the buffer GetString fills, terminator included.
    enum { MAX_VALUE = 255 };

    // The integer value of `key`; 0 when the file, section or key is missing.
    int GetInt(const char *section, const char *key, const char *file) const;
    // The text of `key` into `out` (MAX_VALUE bytes), cut without splitting a
    // character; empty when missing. Returns its length in bytes.
    DWORD GetString(const char *section, const char *key, const char *file, char *out) const;
    // Writes `value` as decimal text. Note the order: key before section.
    BOOL WriteInt(const char *key, const char *section, const char *file, int value) const;

    // The host program's folder with its trailing "\" (GBK, hall form).
    static CString GetHostFolder();
    // Host folder + file.
    static CString GetHostPath(const char *file);
};
