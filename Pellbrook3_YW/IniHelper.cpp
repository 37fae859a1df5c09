/*
 * Reads and writes single INI values through the Windows profile functions, first turning each
 * file name into a full path built from the running program's own folder.
 */
#include "IniHelper.h"

#include <cstdio>

#include "platform/Dbcs.h"
#include "win32/File.h"
#include "win32/Profile.h"

CString IniHelper::GetHostFolder()
{
    char path[4096] = {};  // a program folder may lie deeper than MAX_PATH
    const DWORD n = ::GetModuleFileName(nullptr, path, sizeof(path));
    // A result equal to the buffer size means that the path was cut.
    if (n == 0 || n >= sizeof(path))
        return CString();
    const std::string_view view(path, n);
    // In GBK the second byte of a character can equal "\", so a plain byte search could split one.
    const std::size_t slash = platform::ReverseFindByteOutsideTrail(view, '\\');
    if (slash == std::string_view::npos)
        return CString();
    // For "C:\Hall\game.exe" the slash is at 7 and the first 8 bytes are kept.
    return CString(path, static_cast<int>(slash + 1));
}

CString IniHelper::GetHostPath(const char *file)
{
    CString path = GetHostFolder();
    path += file ? file : "";
    return path;
}

int IniHelper::GetInt(const char *section, const char *key, const char *file) const
{
    const CString path = GetHostPath(file);
    return static_cast<int>(::GetPrivateProfileInt(section, key, 0, path));
}

DWORD IniHelper::GetString(const char *section, const char *key, const char *file, char *out) const
{
    if (!out)
        return 0;
    const CString path = GetHostPath(file);
    return ::GetPrivateProfileString(section, key, "", out, MAX_VALUE, path);
}

BOOL IniHelper::WriteInt(const char *key, const char *section, const char *file, int value) const
{
    // The longest int, "-2147483648", needs 12 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    const CString path = GetHostPath(file);
    return ::WritePrivateProfileString(section, key, text, path);
}
