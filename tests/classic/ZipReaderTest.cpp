// ZipReader: entry records, name cleaning, folders, the cache, the sources,
// the handle checks and the replacement of files through a temporary.
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "ZipReaderArchive.h"
#include "win32/File.h"

using namespace ZipReader;

namespace {

// Covers what the reader does with ordinary archives and ordinary callers' mistakes: what GetItem
// puts into a ZipEntry, where ExtractItem writes, and which status each call leaves behind.
// Archives come from a path, from memory or from an open file handle, and all are then used
// through the same HZIPREADER. Statuses are kept twice, per reader and for the process, so the
// order of calls decides what LastError answers. Files are looked up below m_base, the folder
// extraction writes to unless SetBaseDir names another.
TestZipEntry File(const std::string &name, const std::string &data)
{
    TestZipEntry entry;
    entry.name = name;
    entry.data = data;
    return entry;
}

// Joins the two halves into one count of 100-nanosecond steps, so that times can be compared as
// plain numbers.
unsigned long long Value(const FILETIME &t)
{
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

// FILETIME counts from 1601 and Unix time from 1970, 11644473600 seconds later. The shift is added
// in seconds and the sum then scaled: 1600000000 becomes 13244473600 and then 132444736000000000.
unsigned long long FromUnix(long long seconds)
{
    return static_cast<unsigned long long>((seconds + 11644473600LL) * 10000000LL);
}

TEST_F(ZipReaderTest, StoredNamesAreCleanedAndLandBelowTheBase)
{
    struct Case {
        const char *stored;
        const char *cleaned;
    };
    // Drive prefixes and leading separators go, and so does everything up to the last ".." part:
    // a/b/../c.txt becomes c.txt, not a/c.txt. The separators that remain keep their form, as
    // d\f.txt shows. In the last name the dots belong to a longer folder name, so nothing is cut.
    const Case cases[] = {
        {"../../two.txt", "two.txt"},
        {"/lead/slash.txt", "lead/slash.txt"},
        {"..\\one.txt", "one.txt"},
        {"C:..\\x\\..\\d\\f.txt", "d\\f.txt"},
        {"c:d:\\\\drive.txt", "drive.txt"},
        {"a/b/../c.txt", "c.txt"},
        // A trail byte 0x5C is no separator.
        {"\x81\x5C..\\t.txt", "\x81\x5C..\\t.txt"},
    };
    std::vector<TestZipEntry> entries;
    // The data names the cleaned path, so the contents found later tell which entry landed there.
    for (const Case &c : cases)
        entries.push_back(File(c.stored, std::string("data of ") + c.cleaned));
    HZIPREADER zip = OpenZip(entries);
    ASSERT_NE(zip, nullptr);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        ZipEntry entry;
        ASSERT_EQ(GetItem(zip, i, entry), ZR_OK);
        EXPECT_STREQ(entry.name, cases[i].cleaned) << cases[i].stored;
        // The first six names were changed by cleaning and must be flagged; for the seventh the
        // flag is left open.
        if (i < 6) {
            EXPECT_TRUE(entry.unsafe) << cases[i].stored;
        }
        // The flag does not stop ExtractItem: the destination is the cleaned name, and that one is
        // harmless.
        ASSERT_EQ(ExtractItem(zip, i, entry.name), ZR_OK) << cases[i].stored;
    }
    EXPECT_EQ(Close(zip), ZR_OK);
    EXPECT_EQ(Get("two.txt"), "data of two.txt");
    EXPECT_EQ(Get("lead/slash.txt"), "data of lead/slash.txt");
    EXPECT_EQ(Get("one.txt"), "data of one.txt");
    // The destination's backslash separates folders, so the file lies in folder d; only its text
    // keeps the backslash.
    EXPECT_EQ(Get("d/f.txt"), "data of d\\f.txt");
    EXPECT_EQ(Get("drive.txt"), "data of drive.txt");
    EXPECT_EQ(Get("c.txt"), "data of c.txt");
    // Nothing climbed out of the base.
    EXPECT_EQ(Names(".."), (std::set<std::string>{"pack.zip", "program"}));
}

TEST_F(ZipReaderTest, AnEmptyArchiveCountsNoEntries)
{
    HZIPREADER zip = OpenZip({});
    ASSERT_NE(zip, nullptr);
    ZipEntry entry;
    // Set to a wrong value first, so that a count which is never written would show.
    entry.index = 7;
    EXPECT_EQ(GetItem(zip, -1, entry), ZR_OK);
    EXPECT_EQ(entry.index, 0);
    EXPECT_STREQ(entry.name, "");
    EXPECT_EQ(GetItem(zip, 0, entry), ZR_ARGS);
    // Only -1 asks for the count; -2 is out of range like any other bad index.
    EXPECT_EQ(GetItem(zip, -2, entry), ZR_ARGS);
    EXPECT_EQ(ExtractItem(zip, 0, "x"), ZR_ARGS);
    EXPECT_EQ(CheckArchive(zip), ZR_OK);
    Close(zip);
}

TEST_F(ZipReaderTest, ExtractingCreatesTheWholeFolderChain)
{
    // The last entry names x and y with backslashes and has to land in the folders the entry
    // before it made with slashes.
    HZIPREADER zip = OpenZip({Folder("made/"), File("x/y/z/deep.txt", "deep"), File("x\\y\\w.txt", "w")});
    ASSERT_NE(zip, nullptr);
    ZipEntry entry;
    ASSERT_EQ(GetItem(zip, -1, entry), ZR_OK);
    // Checked before the loop, which reads the items into the same record and so loses the count.
    ASSERT_EQ(entry.index, 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(GetItem(zip, i, entry), ZR_OK);
        EXPECT_FALSE(entry.unsafe) << entry.name;
        EXPECT_EQ(ExtractItem(zip, i, entry.name), ZR_OK) << entry.name;
    }
    Close(zip);
    struct stat st;
    EXPECT_TRUE(::stat((m_base + "/made").c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    EXPECT_EQ(Get("x/y/z/deep.txt"), "deep");
    EXPECT_EQ(Get("x/y/w.txt"), "w");
}

TEST_F(ZipReaderTest, AReadOnlyFileInTheWayStays)
{
    Put("locked.txt", "old");
    // Without write bits the file counts as read-only. A rename over it needs write permission for
    // the folder only, so the system alone would not stop the replacement.
    ASSERT_EQ(::chmod((m_base + "/locked.txt").c_str(), 0444), 0);
    HZIPREADER zip = OpenZip({File("locked.txt", "new")});
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(ExtractItem(zip, 0, "locked.txt"), ZR_NOFILE);
    EXPECT_EQ(LastError(), ZR_NOFILE);
    EXPECT_EQ(LastError(zip), ZR_NOFILE);
    Close(zip);
    EXPECT_EQ(Get("locked.txt"), "old");
    EXPECT_EQ(Names(), (std::set<std::string>{"locked.txt"}));
}

TEST_F(ZipReaderTest, TheSameIndexAgainIsTheCachedRecord)
{
    std::string bytes = ZipBytes({File("first.txt", "1"), File("second.txt", "2")});
    ZipSource source;
    source.kind = ZipSource::kMemory;
    // The reader works on this very buffer, not on a copy. The buffer must therefore outlive the
    // reader, and may be changed but not resized meanwhile.
    source.data = bytes.data();
    source.length = bytes.size();
    HZIPREADER zip = Open(source, nullptr);
    ASSERT_NE(zip, nullptr);
    ZipEntry entry;
    ASSERT_EQ(GetItem(zip, 1, entry), ZR_OK);
    EXPECT_STREQ(entry.name, "second.txt");
    // The directory changes under the reader: only a new read sees it.
    const ZipRecordOffsets at = RecordOffsets(bytes, 1);
    // The fixed part of a central directory record takes 46 bytes and the name follows, so this
    // turns second.txt into Second.txt.
    bytes[at.central + 46] = 'S';
    ASSERT_EQ(GetItem(zip, 1, entry), ZR_OK);
    EXPECT_STREQ(entry.name, "second.txt");
    // Reading another index displaces the cached record, and the next read of index 1 goes to the
    // bytes again.
    ASSERT_EQ(GetItem(zip, 0, entry), ZR_OK);
    EXPECT_STREQ(entry.name, "first.txt");
    ASSERT_EQ(GetItem(zip, 1, entry), ZR_OK);
    EXPECT_STREQ(entry.name, "Second.txt");
    Close(zip);
}

TEST_F(ZipReaderTest, AttributesFollowTheHostThatMadeTheEntry)
{
    struct Case {
        int host;
        unsigned long external;
        DWORD attr;
    };
    // For hosts 0 and 11 the low attribute bits pass through, without 0x80. For host 3 the Unix
    // mode in the upper 16 bits decides: 0644 gives the archive bit alone although the low half
    // says hidden, 0444 adds read-only, and a directory mode adds the directory bit.
    const Case cases[] = {
        {0, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE | 0x80,
         FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE},
        {11, FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_SYSTEM},
        {3, static_cast<unsigned long>(S_IFREG | 0644) << 16 | FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_ARCHIVE},
        {3, static_cast<unsigned long>(S_IFREG | 0444) << 16, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY},
        {3, static_cast<unsigned long>(S_IFDIR | 0755) << 16, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_DIRECTORY},
    };
    std::vector<TestZipEntry> entries;
    for (const Case &c : cases) {
        TestZipEntry e = File("f" + std::to_string(entries.size()), "x");
        e.host = c.host;
        e.external = c.external;
        entries.push_back(e);
    }
    HZIPREADER zip = OpenZip(entries);
    ASSERT_NE(zip, nullptr);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        ZipEntry entry;
        ASSERT_EQ(GetItem(zip, i, entry), ZR_OK);
        EXPECT_EQ(entry.attr, cases[i].attr) << i;
        EXPECT_FALSE(entry.unsafe) << i;
    }
    Close(zip);
}

TEST_F(ZipReaderTest, TimesAreTheLocalDosTimeOrTheTimestampBlock)
{
    TestZipEntry plain = File("plain.txt", "p");
    TestZipEntry stamped = File("stamped.txt", "s");
    // "UT", 13 bytes: all three times.
    stamped.localExtra = std::string("UT\x0D\x00\x07", 5);
    // Stored in the order modified, accessed, created. All three differ, so a mix-up would show.
    for (const std::uint32_t t : {1600000000u, 1600000100u, 1500000000u}) {
        std::string le(4, '\0');
        Put32(le, 0, t);
        stamped.localExtra += le;
    }
    HZIPREADER zip = OpenZip({plain, stamped});
    ASSERT_NE(zip, nullptr);
    ZipEntry entry;
    ASSERT_EQ(GetItem(zip, 0, entry), ZR_OK);
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, so this is 15 June 2020. The 56 seconds are
    // even, as DOS times only hold steps of two.
    local.tm_year = 120;
    local.tm_mon = 5;
    local.tm_mday = 15;
    local.tm_hour = 12;
    local.tm_min = 34;
    local.tm_sec = 56;
    // Lets mktime find out whether summer time applies; a fixed value could shift the expected
    // time by an hour.
    local.tm_isdst = -1;
    const unsigned long long dos = FromUnix(std::mktime(&local));
    EXPECT_EQ(Value(entry.mtime), dos);
    EXPECT_EQ(Value(entry.atime), dos);
    EXPECT_EQ(Value(entry.ctime), dos);
    EXPECT_EQ(entry.unc_size, 1u);
    ASSERT_EQ(GetItem(zip, 1, entry), ZR_OK);
    EXPECT_EQ(Value(entry.mtime), FromUnix(1600000000));
    EXPECT_EQ(Value(entry.atime), FromUnix(1600000100));
    EXPECT_EQ(Value(entry.ctime), FromUnix(1500000000));
    // The written file carries the entry's times.
    ASSERT_EQ(ExtractItem(zip, 1, "stamped.txt"), ZR_OK);
    Close(zip);
    struct stat st;
    ASSERT_EQ(::stat((m_base + "/stamped.txt").c_str(), &st), 0);
    // The creation time has no counterpart here: st_ctime is the time of the inode's last change
    // and cannot be set.
    EXPECT_EQ(st.st_mtime, 1600000000);
    EXPECT_EQ(st.st_atime, 1600000100);
}

TEST_F(ZipReaderTest, HandlesAreCheckedFirst)
{
    ZipEntry entry;
    EXPECT_EQ(GetItem(nullptr, 0, entry), ZR_ARGS);
    EXPECT_EQ(LastError(), ZR_ARGS);
    // A handle of another kind with no reader behind it. It lives on the stack, so the kind must
    // be checked before the pointer is used or anything is freed.
    ZipReaderHandle foreign{2, nullptr};
    EXPECT_EQ(GetItem(&foreign, 0, entry), ZR_NOTOPEN);
    EXPECT_EQ(ExtractItem(&foreign, 0, "x"), ZR_NOTOPEN);
    EXPECT_EQ(SetBaseDir(&foreign, "x"), ZR_NOTOPEN);
    EXPECT_EQ(Close(&foreign), ZR_NOTOPEN);
    EXPECT_EQ(Close(nullptr), ZR_ARGS);
    EXPECT_EQ(LastError(), ZR_ARGS);
    // Each reader keeps its own last status beside the process's.
    HZIPREADER first = OpenZip({File("a.txt", "a")});
    ASSERT_NE(first, nullptr);
    const std::string second_path = m_root("second.zip");
    ASSERT_TRUE(WriteZip(second_path, {File("b.txt", "b")}));
    HZIPREADER second = Open(second_path.c_str(), nullptr);
    ASSERT_NE(second, nullptr);
    // The failure comes first and the success second: the process's status then says ZR_OK while
    // the first reader still remembers ZR_ARGS.
    EXPECT_EQ(GetItem(first, 5, entry), ZR_ARGS);
    EXPECT_EQ(GetItem(second, 0, entry), ZR_OK);
    EXPECT_EQ(LastError(first), ZR_ARGS);
    EXPECT_EQ(LastError(second), ZR_OK);
    EXPECT_EQ(LastError(), ZR_OK);
    Close(first);
    Close(second);
}

TEST_F(ZipReaderTest, OpeningFailsOnMissingAndNonArchives)
{
    EXPECT_EQ(Open(m_root("missing.zip").c_str(), nullptr), nullptr);
    EXPECT_EQ(LastError(), ZR_NOFILE);
    WriteBytes(m_root("text.zip"), "this is no archive, only text that goes on for a while.");
    EXPECT_EQ(Open(m_root("text.zip").c_str(), nullptr), nullptr);
    EXPECT_EQ(LastError(), ZR_NOFILE);
    ZipSource unknown;
    // A kind the reader does not know is a caller's mistake, hence ZR_ARGS, where a missing or
    // unreadable archive gives ZR_NOFILE.
    unknown.kind = 4;
    EXPECT_EQ(Open(unknown, nullptr), nullptr);
    EXPECT_EQ(LastError(), ZR_ARGS);
}

TEST_F(ZipReaderTest, AHandleSourceCountsFromItsPosition)
{
    const std::string zip = ZipBytes({File("inner.txt", "inside")});
    // The offsets inside the archive count from its own first byte, so the reader has to add the
    // 1000 bytes in front to each of them.
    WriteBytes(m_root("joined.bin"), std::string(1000, 'J') + zip);
    HANDLE file = CreateFile(m_root("joined.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Must happen before Open, which takes the current position as the archive's start.
    ASSERT_EQ(SetFilePointer(file, 1000, nullptr, FILE_BEGIN), 1000u);
    ZipSource source;
    source.kind = ZipSource::kHandle;
    source.file = file;
    HZIPREADER reader = Open(source, nullptr);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(ExtractItem(reader, 0, "inner.txt"), ZR_OK);
    Close(reader);
    // The handle is the caller's: still open.
    EXPECT_NE(SetFilePointer(file, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    CloseHandle(file);
    EXPECT_EQ(Get("inner.txt"), "inside");
}

TEST_F(ZipReaderTest, DestinationsStayRelativeAndShort)
{
    HZIPREADER zip = OpenZip({File("f.txt", "f")});
    ASSERT_NE(zip, nullptr);
    for (const char *absolute : {"/tmp/f.txt", "\\f.txt", "C:\\f.txt", "c:f.txt", ""})
        EXPECT_EQ(ExtractItem(zip, 0, absolute), ZR_ARGS) << absolute;
    // The base and the destination together hold at most 259 bytes.
    const std::size_t room = MAX_PATH - 1 - (m_base.size() + 1);
    EXPECT_EQ(ExtractItem(zip, 0, std::string(room + 1, 'n').c_str()), ZR_NOFILE);
    EXPECT_EQ(Names(), std::set<std::string>{});
    // room - 4 bytes and the four of "/f.t" fill the limit exactly, and this still passes.
    EXPECT_EQ(ExtractItem(zip, 0, (std::string(room - 4, 'd') + "/f.t").c_str()), ZR_OK);
    // A base of 259 bytes would leave no room for a separator and a name.
    EXPECT_EQ(SetBaseDir(zip, std::string(MAX_PATH - 1, 'b').c_str()), ZR_ARGS);
    Close(zip);
    EXPECT_EQ(Get(std::string(room - 4, 'd') + "/f.t"), "f");
}

TEST_F(ZipReaderTest, AnExistingFileIsReplacedAndNoTemporaryStays)
{
    // Folder and file differ from the entries in case only; on a case-sensitive file system a
    // plain write would put a second folder beside them.
    ASSERT_EQ(::mkdir((m_base + "/Skin").c_str(), 0755), 0);
    Put("Skin/Back.txt", "old back");
    HZIPREADER zip = OpenZip({File("skin/back.txt", "new back"), File("skin/new.txt", "new")});
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(SetBaseDir(zip, m_base.c_str()), ZR_OK);
    EXPECT_EQ(ExtractItem(zip, 0, "skin/back.txt"), ZR_OK);
    EXPECT_EQ(ExtractItem(zip, 1, "skin/new.txt"), ZR_OK);
    EXPECT_EQ(SyncBaseDir(zip), ZR_OK);
    Close(zip);
    // The names already on disk are kept, whatever case the archive uses.
    EXPECT_EQ(Names(), std::set<std::string>{"Skin"});
    EXPECT_EQ(Names("Skin"), (std::set<std::string>{"Back.txt", "new.txt"}));
    EXPECT_EQ(Get("Skin/Back.txt"), "new back");
}

TEST_F(ZipReaderTest, EnsureDirectoryMakesTheBaseAndItsFolders)
{
    const std::string base = m_root("fresh");
    // The base does not exist yet either, and both separators may be mixed in one path.
    EXPECT_TRUE(EnsureDirectory(base.c_str(), "a\\b/c"));
    struct stat st;
    EXPECT_TRUE(::stat((base + "/a/b/c").c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    // A folder that is already there counts as success, so the call may be repeated.
    EXPECT_TRUE(EnsureDirectory(base.c_str(), "a\\b"));
    // A ".." part is refused, not resolved.
    EXPECT_FALSE(EnsureDirectory(base.c_str(), "a/../../out"));
    EXPECT_FALSE(EnsureDirectory(base.c_str(), std::string(MAX_PATH, 'x').c_str()));
}

TEST_F(ZipReaderTest, AnEncryptedEntryNeedsItsPassword)
{
    TestZipEntry secret = File("secret.txt", std::string(5000, 's'));
    // The password belongs to the entry, so one archive can mix encrypted and plain entries.
    secret.password = "right";
    const std::string path = m_root("secret.zip");
    ASSERT_TRUE(WriteZip(path, {secret, File("plain.txt", "plain")}));
    // The cast gives both list elements the type const char *; a bare nullptr would keep the
    // loop's list from compiling. No password and a wrong one must end alike.
    for (const char *password : {"wrong", static_cast<const char *>(nullptr)}) {
        HZIPREADER zip = Open(path.c_str(), password);
        ASSERT_NE(zip, nullptr);
        EXPECT_EQ(ExtractItem(zip, 0, "secret.txt"), ZR_PASSWORD);
        // Entries without encryption read whatever the password.
        EXPECT_EQ(ExtractItem(zip, 1, "plain.txt"), ZR_OK);
        Close(zip);
    }
    EXPECT_EQ(Names(), std::set<std::string>{"plain.txt"});
}

}  // namespace
