/*
 * Reads and changes Windows INI files as plain lines of text. Each call maps the path, loads the
 * whole file under one mutex, and finds its section and key by scanning the lines; nothing is
 * cached between calls. Changes edit the line list and Save puts the new content in place by
 * renaming a temporary file, so comments, blank lines and unrelated keys survive. Names compare
 * without regard to case, and the first match wins when a section or key is repeated.
 */
#include "win32/Profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dbcs.h"
#include "platform/PathMap.h"
#include "win32/Error.h"
#include "win32/FolderSync.h"

namespace {

// Reads and writes of the same process never interleave.
std::mutex g_profileMutex;

struct Line {
    std::string text;  // without the line ending
};

struct IniFile {
    std::vector<Line> lines;
    // The ending used for a new file, or for one that holds no line feed yet.
    std::string eol = "\r\n";
    bool endsWithNewline = true;
    bool exists = false;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Also strips '\r', so a stray carriage return at the end of a line does not become part of a name
// or value.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b) { return platform::CompareNoCase(a, b) == 0; }

// The section name of a "[name]" line.
std::optional<std::string_view> SectionOf(const std::string &line)
{
    std::string_view t = Trim(line);
    if (t.empty() || t.front() != '[')
        return std::nullopt;
    t.remove_prefix(1);
    // The byte value of ']' can also be the second half of a GBK character, hence the search by
    // characters. Text after the bracket is ignored, so "[Video] x" names Video; without a closing
    // bracket the rest of the line is the name.
    const std::size_t close = platform::FindByteOutsideTrail(t, ']');
    if (close != std::string_view::npos)
        t = t.substr(0, close);
    return Trim(t);
}

bool IsComment(const std::string &line)
{
    const std::string_view t = Trim(line);
    return !t.empty() && t.front() == ';';
}

// Key and raw value of a "key=value" line. A line without '=' is no key:
// lookups, key lists and section reads pass over it, writes leave it alone.
bool KeyOf(const std::string &line, std::string_view &key, std::string_view &value)
{
    // Rules out comments and headers first, because "; a=1" and "[a=b]" contain '=' as well. The
    // views handed back point into `line` and are valid only while it is unchanged.
    if (IsComment(line) || SectionOf(line))
        return false;
    const std::string_view t(line);
    // Splits at the first '=', so "a = b=c" gives the key "a" and the value "b=c".
    const std::size_t eq = platform::FindByteOutsideTrail(t, '=');
    if (eq == std::string_view::npos)
        return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return !key.empty();
}

// Removes one matching pair only: "'x'" in double quotes keeps its single quotes, and a lone quote
// character stays as it is.
std::string_view Unquote(std::string_view v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Reads the whole file before building any line, so a failure leaves `file` empty, never half
// filled, and the last error set.
bool Load(const std::string &path, IniFile &file)
{
    file = IniFile();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        platform::SetLastErrorFromErrno(errno);
        return false;
    }
    std::string data;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // Saved first, because close may change errno.
            const int e = errno;
            ::close(fd);
            platform::SetLastErrorFromErrno(e);
            return false;
        }
        data.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    file.exists = true;
    // The first line decides the ending for the whole file. Every line is stored bare and Save
    // joins them with this one ending, so a file with mixed endings becomes uniform when it is
    // written.
    const std::size_t firstLf = data.find('\n');
    if (firstLf != std::string::npos && (firstLf == 0 || data[firstLf - 1] != '\r'))
        file.eol = "\n";
    // Remembered so that Save does not add an ending to a last line that had none. An empty file
    // counts as ended.
    file.endsWithNewline = data.empty() || data.back() == '\n';
    std::size_t pos = 0;
    while (pos < data.size()) {
        std::size_t end = data.find('\n', pos);
        if (end == std::string::npos)
            end = data.size();
        std::string text = data.substr(pos, end - pos);
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        file.lines.push_back({std::move(text)});
        pos = end + 1;
    }
    return true;
}

// Writes a temporary file and renames it over the target. Readers in other processes see the old
// content or the new, and a failed write leaves the old file in place.
bool Save(const std::string &path, const IniFile &file)
{
    std::string data;
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        data += file.lines[i].text;
        if (i + 1 < file.lines.size() || file.endsWithNewline)
            data += file.eol;
    }
    const std::size_t slash = path.rfind('/');
    // The temporary file has to be in the target's own folder, since rename cannot cross file
    // systems.
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string temp = (folder == "/" ? std::string() : folder) + "/.ini-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        // mkostemp reports a missing folder as ENOENT, which here means the path is wrong and not
        // that the profile is absent.
        if (errno == ENOENT || errno == ENOTDIR)
            SetLastError(ERROR_PATH_NOT_FOUND);
        else
            platform::SetLastErrorFromErrno(errno);
        return false;
    }
    // mkostemp creates the file with mode 0600. The old file's permission bits are copied so that
    // a save does not change who can read it; a new profile gets 0644.
    struct stat st;
    ::fchmod(fd, ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    bool ok = true;
    for (std::size_t done = 0; done < data.size();) {
        // write may take only part of the data, so `done` moves on by what was accepted and the
        // loop sends the rest.
        const ssize_t put = ::write(fd, data.data() + done, data.size() - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(put);
    }
    // The content reaches the disk before the rename and the folder's entry
    // after it, so a crash leaves the old file or the new one, never an empty one.
    if (ok && ::fsync(fd) != 0)
        ok = false;
    // Holds the error of a failed write or fsync before close can overwrite it. Later steps record
    // theirs only while `ok` still holds, so the first failure is the one reported.
    int e = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        e = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        platform::SetLastErrorFromErrno(e);
        return false;
    }
    platform::SyncFolder(folder);
    return true;
}

// Line index of the first section called `name`, or npos; `end` gets the
// index after its last line.
std::size_t FindSection(const IniFile &file, std::string_view name, std::size_t &end)
{
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        const auto s = SectionOf(file.lines[i].text);
        if (s && SameName(*s, name)) {
            end = i + 1;
            while (end < file.lines.size() && !SectionOf(file.lines[end].text))
                ++end;
            return i;
        }
    }
    end = 0;
    return std::string::npos;
}

// Looks in [begin, end) only, so callers pass the line after the header and the `end` from
// FindSection.
std::size_t FindKey(const IniFile &file, std::size_t begin, std::size_t end, std::string_view name)
{
    for (std::size_t i = begin; i < end; ++i) {
        std::string_view key;
        std::string_view value;
        if (KeyOf(file.lines[i].text, key, value) && SameName(key, name))
            return i;
    }
    return std::string::npos;
}

// Copies one text cut to size - 1 bytes (whole characters); returns its length.
DWORD CopyValue(std::string_view value, LPSTR out, DWORD size)
{
    // `size` must be at least 1, or size - 1 would wrap round; GetPrivateProfileString checks this
    // on entry. "abcdef" with size 4 stores "abc" and returns 3.
    const std::size_t len = platform::CutBytes(value, size - 1);
    if (len > 0)  // an empty default may have no bytes at all (a null pointer)
        std::memcpy(out, value.data(), len);
    out[len] = '\0';
    return static_cast<DWORD>(len);
}

// Copies a list of names "a\0b\0" with the final NUL; a cut list keeps
// whole characters, ends in two NULs and returns size - 2.
DWORD CopyList(const std::vector<std::string> &names, LPSTR out, DWORD size)
{
    std::string list;
    for (const std::string &name : names) {
        list += name;
        list.push_back('\0');
    }
    // The list already carries a NUL after each name and needs one more to end it. "ab" and "cd"
    // make 6 bytes, so size 7 holds them and 6 is returned.
    if (list.size() + 1 <= size) {
        std::memcpy(out, list.data(), list.size());
        out[list.size()] = '\0';
        // An empty list gets two NULs when there is room, so a caller that steps over the first
        // one still finds the end.
        if (list.empty() && size >= 2)
            out[1] = '\0';
        return static_cast<DWORD>(list.size());
    }
    if (size < 2) {
        out[0] = '\0';
        return 0;
    }
    // Cut inside the list without splitting a character of a name.
    const std::size_t room = size - 2;
    std::size_t keep = 0;
    std::size_t start = 0;
    while (start < list.size()) {
        const std::size_t nul = list.find('\0', start);
        const std::string_view name(list.data() + start, nul - start);
        if (nul + 1 <= room) {
            keep = nul + 1;
            start = nul + 1;
            continue;
        }
        // `start` moves only past names that fitted, so it never exceeds `room` and the
        // subtraction cannot wrap.
        keep = start + platform::CutBytes(name, room - start);
        break;
    }
    std::memcpy(out, list.data(), keep);
    // Fills whatever the cut left over, which is more than two bytes when a double-byte character
    // did not fit. The return value is size - 2 even then.
    std::memset(out + keep, 0, size - keep);
    return size - 2;
}

std::string PathOf(LPCSTR fileName) { return fileName == nullptr ? std::string() : platform::MapPath(fileName); }

// Reads the profile at `path` that a write changes: false, with the error
// set, without a path or when the file cannot be read. A file that is not
// there yet reads as an empty one, with `missing` set.
bool LoadForChange(const std::string &path, IniFile &file, bool &missing)
{
    missing = false;
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (Load(path, file))
        return true;
    // Any failure other than a missing file stops the change. Going on with an empty IniFile would
    // replace a profile that exists but could not be read.
    if (GetLastError() != ERROR_FILE_NOT_FOUND)
        return false;
    missing = true;
    file = IniFile();
    return true;
}

}  // namespace

// Answers three questions: a null section lists the section names, a null key lists the keys of
// the section, and otherwise one value is copied out. An unreadable file acts like an empty one,
// so lists come back empty and a value falls back to the default.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR returned, DWORD size,
                              LPCSTR fileName)
{
    if (returned == nullptr || size == 0)
        return 0;
    std::lock_guard lock(g_profileMutex);
    IniFile file;
    const std::string path = PathOf(fileName);
    const bool loaded = !path.empty() && Load(path, file);

    if (section == nullptr) {
        std::vector<std::string> names;
        for (const Line &line : file.lines)
            if (const auto s = SectionOf(line.text))
                names.emplace_back(*s);
        return CopyList(names, returned, size);
    }
    std::size_t end = 0;
    const std::size_t begin = loaded ? FindSection(file, Trim(section), end) : std::string::npos;
    if (key == nullptr) {
        std::vector<std::string> names;
        // Without the section the second condition ends the loop at once, and the caller gets an
        // empty list.
        for (std::size_t i = begin == std::string::npos ? 0 : begin + 1; begin != std::string::npos && i < end; ++i) {
            std::string_view k;
            std::string_view v;
            if (KeyOf(file.lines[i].text, k, v))
                names.emplace_back(k);
        }
        return CopyList(names, returned, size);
    }
    if (begin != std::string::npos) {
        const std::size_t at = FindKey(file, begin + 1, end, Trim(key));
        if (at != std::string::npos) {
            std::string_view k;
            std::string_view v;
            // FindKey returns only the line index, so the line is split again for its value. A key
            // with nothing after '=' counts as found and gives an empty text, not the default.
            KeyOf(file.lines[at].text, k, v);
            SetLastError(ERROR_SUCCESS);
            return CopyValue(Unquote(v), returned, size);
        }
    }
    // Trailing blanks are dropped from the default, but unlike a stored value it keeps its quotes.
    std::string_view fallback = defaultValue == nullptr ? std::string_view() : std::string_view(defaultValue);
    while (!fallback.empty() && IsBlank(fallback.back()))
        fallback.remove_suffix(1);
    // When the file could not be loaded, the error that Load set is left for the caller instead.
    if (loaded)
        SetLastError(ERROR_FILE_NOT_FOUND);  // what the original reports for a missing key too
    return CopyValue(fallback, returned, size);
}

// Reads the value as text and converts its leading digits: "12px" gives 12 and "abc" gives 0. The
// default is used only when the text is empty, which covers a missing key and also a key with no
// value.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    char buffer[256];
    const DWORD length = GetPrivateProfileString(section, key, "", buffer, sizeof buffer, fileName);
    if (length == 0)
        return static_cast<UINT>(defaultValue);
    const char *p = buffer;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    unsigned long long value = 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        for (;; ++p) {
            int d;
            if (*p >= '0' && *p <= '9')
                d = *p - '0';
            else if (*p >= 'a' && *p <= 'f')
                d = *p - 'a' + 10;
            else if (*p >= 'A' && *p <= 'F')
                d = *p - 'A' + 10;
            else
                break;
            value = (value << 4) | static_cast<unsigned>(d);
        }
    } else {
        for (; *p >= '0' && *p <= '9'; ++p)
            value = value * 10 + static_cast<unsigned>(*p - '0');
    }
    // Keeps the low 32 bits, so "4294967297" gives 1. A minus sign is applied in unsigned
    // arithmetic: "-5" returns 0xFFFFFFFB, which reads as -5 once cast to INT.
    const auto low = static_cast<UINT>(value & 0xFFFFFFFFu);
    return negative ? 0u - low : low;
}

// Sets a key, removes it when `value` is null, or removes the whole section when `key` is null.
// Removing something that is not there succeeds without touching the file.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    if (section == nullptr) {
        // All three null only flushes a cache the original keeps; nothing is cached here.
        if (key == nullptr && value == nullptr)
            return TRUE;
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string path = PathOf(fileName);
    std::lock_guard lock(g_profileMutex);
    IniFile file;
    bool missing = false;
    if (!LoadForChange(path, file, missing))
        return FALSE;
    if (missing && (key == nullptr || value == nullptr))
        return TRUE;  // nothing to remove
    const std::string_view sectionName = Trim(section);
    std::size_t end = 0;
    const std::size_t begin = FindSection(file, sectionName, end);
    if (key == nullptr) {
        if (begin == std::string::npos)
            return TRUE;
        // Takes the header and everything up to the next one, comments included.
        file.lines.erase(file.lines.begin() + static_cast<std::ptrdiff_t>(begin),
                         file.lines.begin() + static_cast<std::ptrdiff_t>(end));
        return Save(path, file) ? TRUE : FALSE;
    }
    const std::string_view keyName = Trim(key);
    if (begin == std::string::npos) {
        if (value == nullptr)
            return TRUE;
        if (!file.lines.empty() && !file.endsWithNewline)
            file.endsWithNewline = true;
        // A new section goes at the end of the file, directly after the last line.
        file.lines.push_back({"[" + std::string(sectionName) + "]"});
        file.lines.push_back({std::string(keyName) + "=" + value});
        file.endsWithNewline = true;
        return Save(path, file) ? TRUE : FALSE;
    }
    const std::size_t at = FindKey(file, begin + 1, end, keyName);
    if (value == nullptr) {
        if (at == std::string::npos)
            return TRUE;
        file.lines.erase(file.lines.begin() + static_cast<std::ptrdiff_t>(at));
        return Save(path, file) ? TRUE : FALSE;
    }
    if (at != std::string::npos) {
        // Keep the key as the file spells it.
        std::string_view k;
        std::string_view v;
        KeyOf(file.lines[at].text, k, v);
        // The value is stored as given, with no quotes added, and blanks around '=' are lost:
        // "Width = 640" becomes "Width=800". `k` points into the line being replaced, which works
        // because the new text is complete before it is assigned.
        file.lines[at].text = std::string(k) + "=" + value;
    } else {
        // After the section's last non-blank line.
        std::size_t insert = end;
        // Keeps the blank lines that separate two sections below the new key. With the header at
        // 4, keys at 5 and 6, a blank at 7 and end = 8, the key goes in at 7 and the blank moves
        // to 8. The bound keeps it below the header.
        while (insert > begin + 1 && Trim(file.lines[insert - 1].text).empty())
            --insert;
        file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(insert),
                          {std::string(keyName) + "=" + value});
        if (insert == file.lines.size() - 1)
            file.endsWithNewline = true;
    }
    return Save(path, file) ? TRUE : FALSE;
}

// Returns the section's "key=value" lines, trimmed but with quotes left in the values. Comments
// and lines without '=' are passed over. A missing file or section gives an empty list.
DWORD GetPrivateProfileSection(LPCSTR section, LPSTR returned, DWORD size, LPCSTR fileName)
{
    if (returned == nullptr || size == 0)
        return 0;
    std::lock_guard lock(g_profileMutex);
    IniFile file;
    const std::string path = PathOf(fileName);
    std::vector<std::string> lines;
    if (section != nullptr && !path.empty() && Load(path, file)) {
        std::size_t end = 0;
        const std::size_t begin = FindSection(file, Trim(section), end);
        // FindSection sets `end` to 0 when it finds nothing, so starting at `end` skips the loop.
        for (std::size_t i = begin == std::string::npos ? end : begin + 1; i < end; ++i) {
            std::string_view k;
            std::string_view v;
            if (KeyOf(file.lines[i].text, k, v))
                lines.push_back(std::string(Trim(file.lines[i].text)));
        }
    }
    return CopyList(lines, returned, size);
}

DWORD GetPrivateProfileSectionNames(LPSTR returned, DWORD size, LPCSTR fileName)
{
    return GetPrivateProfileString(nullptr, nullptr, nullptr, returned, size, fileName);
}

BOOL WritePrivateProfileSection(LPCSTR section, LPCSTR lines, LPCSTR fileName)
{
    if (section == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Handed over before the lock is taken: WritePrivateProfileString locks the same mutex, which
    // a thread cannot lock twice.
    if (lines == nullptr)
        return WritePrivateProfileString(section, nullptr, nullptr, fileName);
    const std::string path = PathOf(fileName);
    std::lock_guard lock(g_profileMutex);
    IniFile file;
    bool missing = false;
    if (!LoadForChange(path, file, missing))
        return FALSE;
    std::vector<Line> body;
    // `lines` is a run of NUL-ended strings closed by an empty one, so "a=1\0b=2\0\0" gives two
    // lines. Without the second NUL the loop would read past the buffer. An empty list leaves the
    // header with no keys.
    for (const char *p = lines; *p != '\0'; p += std::strlen(p) + 1)
        body.push_back({std::string(p)});
    const std::string_view sectionName = Trim(section);
    std::size_t end = 0;
    std::size_t begin = FindSection(file, sectionName, end);
    if (begin == std::string::npos) {
        file.lines.push_back({"[" + std::string(sectionName) + "]"});
        file.lines.insert(file.lines.end(), body.begin(), body.end());
        file.endsWithNewline = true;
    } else {
        // Keep the section's comments and blank lines; replace its keys.
        std::vector<Line> kept;
        for (std::size_t i = begin + 1; i < end; ++i) {
            std::string_view k;
            std::string_view v;
            if (!KeyOf(file.lines[i].text, k, v))
                kept.push_back(file.lines[i]);
        }
        // The new lines come first and the kept ones after them: a section of "; note" and "a=1"
        // given "b=2" becomes "b=2", "; note".
        std::vector<Line> replacement = body;
        replacement.insert(replacement.end(), kept.begin(), kept.end());
        // Erases from begin + 1, so the header stays as the file spells it even if the caller used
        // another case.
        file.lines.erase(file.lines.begin() + static_cast<std::ptrdiff_t>(begin + 1),
                         file.lines.begin() + static_cast<std::ptrdiff_t>(end));
        file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(begin + 1), replacement.begin(),
                          replacement.end());
        if (end == file.lines.size())
            file.endsWithNewline = true;
    }
    return Save(path, file) ? TRUE : FALSE;
}
