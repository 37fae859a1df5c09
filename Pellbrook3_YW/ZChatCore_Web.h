// ZChatCore_Web: a chat log kept as an HTML file built from a template. The
// file is the template, then each line followed by "<BR>" and a zero byte,
// then a trailer of two zero bytes that every added line goes in front of.
//
// Init names a log file of this object's own in the given folder, created
// there exclusively (no other pane or process shares it); Release and the
// destructor delete it. A copy names the same files but never deletes the
// log: only the object that created it does.
#pragma once

#include "win32/WinTypes.h"

class ZChatCore_Web {
public:
    ZChatCore_Web();
    ZChatCore_Web(const ZChatCore_Web &other);
    ~ZChatCore_Web();
    ZChatCore_Web &operator=(const ZChatCore_Web &other);

    // A new log file in `folder` and the template `datFile` (hall paths).
    // 0, or E_FAIL when no log file could be made there.
    long Init(const char *folder, const char *datFile);
    // The log starts over as the template and the trailer.
    long Clear();
    // Appends a line, filtered and expanded with its speaker.
    long AddChat(const char *text, const char *speaker);
    // Copies the log to `path` unless something is there already.
    long SaveFile(const char *path);
    const char *GetFileName() const { return m_szDstFile; }
    // Deletes the log this object created.
    void Release();

private:
    char m_szDstFile[MAX_PATH];
    char m_szDatFile[MAX_PATH];
    // True for the object whose Init created the log.
    bool m_bOwnsFile = false;
};
