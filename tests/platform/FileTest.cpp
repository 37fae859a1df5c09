// File and folder calls through the path mapping.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "win32/File.h"

#include "TempFolderTest.h"

namespace {

// Calls the Win32 file functions with backslashes and differing case and checks what happens in a
// real folder below m_root. Put and OnDisk go to the disk directly with exact names, so setup and
// checks do not depend on the mapping under test. Relative names work because the tests run with
// m_root as the current folder, and a test that changes it has to change back before it uses such
// names again. GetLastError is read right after the call it belongs to, since a later call may
// replace the value.
class FileTest : public TempFolderTest {
protected:
    FileTest() : TempFolderTest("hall-file") {}
    void Put(const std::string &rel, const std::string &text) { std::ofstream(m_root + "/" + rel) << text; }
    bool OnDisk(const std::string &rel)
    {
        struct stat st;
        return ::lstat((m_root + "/" + rel).c_str(), &st) == 0;
    }
};

TEST_F(FileTest, OpenMapsCaseAndSeparators)
{
    ASSERT_EQ(::mkdir("chat", 0755), 0);
    Put("chat/face.TXT", "smile");
    HANDLE h = CreateFile("Chat\\Face.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char buffer[16] = {};
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(got, 5u);
    EXPECT_STREQ(buffer, "smile");
    EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &got, nullptr));  // end of file: success, 0 bytes
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(h));  // stale
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

TEST_F(FileTest, CreationDispositions)
{
    Put("old.txt", "old");
    struct Case {
        const char *name;
        DWORD disposition;
        bool ok;
        // A call can succeed and still set an error: OPEN_ALWAYS and CREATE_ALWAYS report
        // ERROR_ALREADY_EXISTS when the file was there, while other successes have to leave
        // ERROR_SUCCESS. A missing file and a missing folder in front of it give different codes.
        DWORD error;
        const char *after;  // content after open (nullptr: no file)
    } cases[] = {
        {"old.txt", CREATE_NEW, false, ERROR_FILE_EXISTS, "old"},
        {"new1.txt", CREATE_NEW, true, ERROR_SUCCESS, ""},
        {"old.txt", OPEN_EXISTING, true, ERROR_SUCCESS, "old"},
        {"none.txt", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"nodir\\none.txt", OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND, nullptr},
        {"OLD.TXT", OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old"},
        {"new2.txt", OPEN_ALWAYS, true, ERROR_SUCCESS, ""},
        {"new3.txt", TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"Old.txt", CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
    };
    // The rows share one folder and run in order: old.txt has to keep its text until CREATE_ALWAYS
    // in the last row empties it, and the error is read before CloseHandle can change it.
    for (const Case &c : cases) {
        HANDLE h = CreateFile(c.name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.ok) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    EXPECT_EQ(Read("old.txt"), "");  // the last case truncated it
    EXPECT_TRUE(OnDisk("new1.txt"));
    EXPECT_FALSE(OnDisk("none.txt"));
    // A folder cannot be opened as a file.
    ASSERT_TRUE(CreateDirectory("sub", nullptr));
    EXPECT_EQ(CreateFile("sub", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(FileTest, PointerSizeAndEnd)
{
    HANDLE h = CreateFile("data.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    ASSERT_TRUE(WriteFile(h, "0123456789", 10, &put, nullptr));
    EXPECT_EQ(put, 10u);
    // Starting at 7 shows that the call writes the high half even when it is zero.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(h, &high), 10u);
    EXPECT_EQ(high, 0u);
    // The pointer goes to 4, then 4 + 2 = 6, then 10 - 3 = 7. Moving 20 back from 7 would give
    // -13, which fails and leaves it at 7.
    EXPECT_EQ(SetFilePointer(h, 4, nullptr, FILE_BEGIN), 4u);
    EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_CURRENT), 6u);
    EXPECT_EQ(SetFilePointer(h, -3, nullptr, FILE_END), 7u);
    EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    LONG hi = 0;
    EXPECT_EQ(SetFilePointer(h, 0, &hi, FILE_CURRENT), 7u);  // unchanged by the failed seek
    EXPECT_EQ(SetFilePointer(h, 5, nullptr, FILE_BEGIN), 5u);
    // The file is cut at the pointer, just set to 5.
    EXPECT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 5u);
    EXPECT_TRUE(FlushFileBuffers(h));
    // Times: a DOS date from an archive, set on the file.
    FILETIME local;
    FILETIME utc;
    // A DOS date holds the years since 1980 from bit 9, the month from bit 5 and the day below;
    // the time holds hours from bit 11, minutes from bit 5 and seconds halved, so 30 is stored as
    // 15 and odd seconds cannot be kept.
    ASSERT_TRUE(DosDateTimeToFileTime(static_cast<WORD>(((2020 - 1980) << 9) | (5 << 5) | 17),
                                      static_cast<WORD>((13 << 11) | (45 << 5) | (30 / 2)), &local));
    SYSTEMTIME st;
    ASSERT_TRUE(FileTimeToSystemTime(&local, &st));
    EXPECT_EQ(st.wYear, 2020);
    EXPECT_EQ(st.wMonth, 5);
    EXPECT_EQ(st.wDay, 17);
    EXPECT_EQ(st.wHour, 13);
    EXPECT_EQ(st.wMinute, 45);
    EXPECT_EQ(st.wSecond, 30);
    EXPECT_EQ(st.wDayOfWeek, 0);  // a Sunday
    FILETIME back;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &back));
    EXPECT_EQ(CompareFileTime(&back, &local), 0);
    // DOS times are local while file times are UTC, so the value is converted before SetFileTime
    // and converted back for the final comparison.
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &utc));
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &utc));
    FILETIME written;
    ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &written));
    EXPECT_EQ(CompareFileTime(&written, &utc), 0);
    FILETIME roundTrip;
    ASSERT_TRUE(FileTimeToLocalFileTime(&written, &roundTrip));
    EXPECT_EQ(CompareFileTime(&roundTrip, &local), 0);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(DosDateTimeToFileTime(static_cast<WORD>((40 << 9) | (13 << 5) | 1), 0, &local));  // month 13
}

TEST_F(FileTest, FindFirstFileWildcards)
{
    ASSERT_EQ(::mkdir("Face", 0755), 0);
    for (const char *name : {"a.txt", "B.TXT", "c.orq", "ab.txt", "readme"})
        Put(std::string("Face/") + name, "x");
    ASSERT_EQ(::mkdir("Face/sub", 0755), 0);
    // Gathers names into a set because a search promises no order. FindFirstFile already delivers
    // the first match, hence the do-while. On failure it returns at once, so the caller can still
    // read the search's error.
    auto list = [](const char *pattern) {
        std::set<std::string> names;
        WIN32_FIND_DATA data;
        HANDLE h = FindFirstFile(pattern, &data);
        if (h == INVALID_HANDLE_VALUE)
            return names;
        do {
            names.insert(data.cFileName);
        } while (FindNextFile(h, &data));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(h));
        return names;
    };
    using Names = std::set<std::string>;
    EXPECT_EQ(list("face\\*.txt"), (Names{"a.txt", "B.TXT", "ab.txt"}));
    EXPECT_EQ(list("FACE\\?.TXT"), (Names{"a.txt", "B.TXT"}));
    // The pattern *.* also matches names without a dot, such as readme and sub, and lists the
    // entries . and .. as well.
    EXPECT_EQ(list("Face\\*.*"), (Names{".", "..", "a.txt", "B.TXT", "c.orq", "ab.txt", "readme", "sub"}));
    EXPECT_EQ(list("Face\\*"), list("Face\\*.*"));
    EXPECT_EQ(list("Face\\README"), (Names{"readme"}));
    EXPECT_TRUE(list("Face\\*.bmp").empty());
    // An existing folder without a match and a missing folder give different errors.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(list("Nope\\*.*").empty());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    WIN32_FIND_DATA data;
    HANDLE h = FindFirstFile("Face\\su?", &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(CloseHandle(h));  // a search closes with FindClose only
    EXPECT_TRUE(FindClose(h));

    // Chinese names come back as GBK.
    ASSERT_TRUE(CreateDirectory("user", nullptr));
    ASSERT_TRUE(CreateDirectory("user\\中文", nullptr));
    // On disk the name is UTF-8, three bytes for each of its two characters, so the mapping
    // converts in both directions.
    EXPECT_TRUE(OnDisk("user/\xE4\xB8\xAD\xE6\x96\x87"));
    EXPECT_EQ(list("user\\*"), (Names{".", "..", "中文"}));
}

TEST_F(FileTest, CopyMoveDelete)
{
    Put("src.txt", "source");
    Put("dst.txt", "target");
    EXPECT_FALSE(CopyFile("SRC.txt", "DST.txt", TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(Read("dst.txt"), "target");
    EXPECT_TRUE(CopyFile("src.txt", "dst.txt", FALSE));
    EXPECT_EQ(Read("dst.txt"), "source");
    EXPECT_TRUE(CopyFile("src.txt", "copy.txt", TRUE));
    EXPECT_EQ(Read("copy.txt"), "source");
    EXPECT_FALSE(CopyFile("none.txt", "x.txt", FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    EXPECT_FALSE(MoveFile("copy.txt", "dst.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFileEx("copy.txt", "dst.txt", MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(OnDisk("copy.txt"));
    EXPECT_TRUE(MoveFile("dst.txt", "moved.txt"));
    EXPECT_EQ(Read("moved.txt"), "source");
    // Without regard to case the target names the source itself, so an existence check must not
    // refuse the move as it did for dst.txt.
    EXPECT_TRUE(MoveFile("moved.txt", "MOVED.TXT"));  // only the case changes
    EXPECT_TRUE(OnDisk("MOVED.TXT"));
    EXPECT_FALSE(OnDisk("moved.txt"));

    // Read-only files refuse writes, deletes and replacement.
    EXPECT_TRUE(SetFileAttributes("src.txt", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributes("src.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(CreateFile("src.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(DeleteFile("src.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(CopyFile("MOVED.TXT", "src.txt", FALSE));
    EXPECT_TRUE(SetFileAttributes("src.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFile("Src.Txt"));
    EXPECT_FALSE(DeleteFile("src.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetFileAttributes("src.txt"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileTest, Folders)
{
    EXPECT_TRUE(CreateDirectory("Hall1", nullptr));
    EXPECT_FALSE(CreateDirectory("hall1", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // CreateDirectory makes one level; the missing parent a is not created on the way.
    EXPECT_FALSE(CreateDirectory("a\\b", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(GetFileAttributes("HALL1"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    Put("Hall1/x", "");
    EXPECT_FALSE(RemoveDirectory("hall1"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_TRUE(DeleteFile("hall1\\X"));
    EXPECT_TRUE(RemoveDirectory("hall1"));

    // Current folder: "\" separators; the size needed includes the NUL.
    ASSERT_TRUE(CreateDirectory("sub", nullptr));
    ASSERT_TRUE(SetCurrentDirectory("SUB"));
    std::string want = m_root + "/sub";
    for (char &c : want)
        if (c == '/')
            c = '\\';
    // A buffer that is too small returns the size needed with the NUL, while a success returns the
    // length without it. That is why a buffer of exactly want.size() bytes, one short, returns
    // want.size() + 1.
    EXPECT_EQ(GetCurrentDirectory(0, nullptr), want.size() + 1);
    char buffer[MAX_PATH];
    EXPECT_EQ(GetCurrentDirectory(sizeof buffer, buffer), want.size());
    EXPECT_EQ(std::string(buffer), want);
    EXPECT_EQ(GetCurrentDirectory(static_cast<DWORD>(want.size()), buffer), want.size() + 1);
    // Back to the root, as the relative path below is resolved against the current folder.
    ASSERT_TRUE(SetCurrentDirectory(".."));
    EXPECT_FALSE(SetCurrentDirectory("nowhere"));

    LPSTR part = nullptr;
    // The path is resolved as text: . and .. fold away although neither a nor b exists. part
    // points into buffer at the last component.
    ASSERT_GT(GetFullPathName("a\\.\\b\\..\\c.txt", sizeof buffer, buffer, &part), 0u);
    std::string full = m_root + "/a/c.txt";
    for (char &c : full)
        if (c == '/')
            c = '\\';
    EXPECT_EQ(std::string(buffer), full);
    ASSERT_NE(part, nullptr);
    EXPECT_STREQ(part, "c.txt");

    char temp[MAX_PATH];
    const DWORD n = GetTempPath(sizeof temp, temp);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(temp[n - 1], '\\');
}

TEST_F(FileTest, FolderCallsTellAFileFromAMissingFolder)
{
    Put("plain.txt", "x");
    // The unary plus turns both lambdas into the same function pointer type, which the braced list
    // needs to deduce one element type.
    for (auto call :
         {+[](LPCSTR name) { return RemoveDirectory(name); }, +[](LPCSTR name) { return SetCurrentDirectory(name); }}) {
        // Cleared so that an error left by an earlier call cannot satisfy the check.
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(call("PLAIN.TXT"));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(call("nowhere\\deeper"));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    }
    EXPECT_TRUE(OnDisk("plain.txt"));
}

TEST_F(FileTest, ModuleFileName)
{
    char path[MAX_PATH];
    const DWORD n = GetModuleFileName(nullptr, path, sizeof path);
    ASSERT_GT(n, 0u);
    ASSERT_LT(n, sizeof path);
    // An absolute path starts with / on this platform, which comes back as a backslash; there is
    // no drive letter.
    EXPECT_EQ(path[0], '\\');
    EXPECT_NE(std::strrchr(path, '\\'), nullptr);
    // A buffer too small: cut, terminated, the size returned.
    char small[4];
    // Of 4 bytes one goes to the NUL, so 3 characters fit. A result equal to the buffer size is
    // the sign of a cut name, which is why the first call asserts n below sizeof path.
    EXPECT_EQ(GetModuleFileName(nullptr, small, sizeof small), 4u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::strlen(small), 3u);
    EXPECT_EQ(std::string(path, 3), std::string(small));

    // A library handle from the loader names the library's file.
    void *lib = ::dlopen("libm.so.6", RTLD_NOW);
    ASSERT_NE(lib, nullptr);
    ASSERT_GT(GetModuleFileName(static_cast<HMODULE>(lib), path, sizeof path), 0u);
    EXPECT_NE(std::strstr(path, "libm"), nullptr) << path;
    ::dlclose(lib);
    // Something that is no module at all.
    int notAModule = 0;
    EXPECT_EQ(GetModuleFileName(reinterpret_cast<HMODULE>(&notAModule), path, sizeof path), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

}  // namespace
