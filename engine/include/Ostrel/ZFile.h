// A plain file opened by its hall path (GBK, "\" separators), read and
// written in bytes.
#pragma once

#include "win32/WinTypes.h"

class ZFile {
public:
    enum Mode {
        modeRead = 1,    // existing file, read only
        modeWrite = 2,   // created or emptied, read and write
        modeAppend = 3,  // created when missing, kept, positioned at the end
    };
    enum Origin { seekBegin = 0, seekCurrent = 1, seekEnd = 2 };

    ZFile() = default;
    ~ZFile();
    ZFile(const ZFile &) = delete;
    ZFile &operator=(const ZFile &) = delete;

    // 0 on success, E_FAIL when the file cannot be opened in that mode (an
    // open file is closed first).
    long Open(const char *path, int mode);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // Bytes moved; 0 at the end, on error or when closed.
    DWORD Read(void *buffer, DWORD size);
    DWORD Write(const void *buffer, DWORD size);
    // New position from the start, or -1 (position kept) when it would fall
    // before the start or the file is closed.
    long Seek(long offset, int origin = seekBegin);
    long Tell() const;
    DWORD GetSize() const;

    static bool HasFile(const char *path);
    static bool DelFile(const char *path);
    // Replaces an existing target.
    static bool RenameFile(const char *from, const char *to);

private:
    int m_fd = -1;
};
