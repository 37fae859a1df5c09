// ZipReader against hostile archives: names a pack must not carry, links,
// damaged data, truncation and bombs. A refused entry writes nothing, and a
// failed one leaves the file it would have replaced byte for byte.
#include <sys/stat.h>

#include "ZipReaderArchive.h"

using namespace ZipReader;

namespace {

// Feeds the reader archives that break one rule each and checks two things: the status it answers
// and what is left on disk. File, Folder and UnixLink describe entries, OpenZip or OpenBytes turns
// them into a handle, CheckArchive judges the whole archive, and ExtractItem takes one entry to a
// destination the caller names. Damage is done to the bytes of a finished archive before it is
// opened, so the writer's own sizes and checksums are right until then. Names and Exists then show
// whether anything was written below the base.
TestZipEntry File(const std::string &name, const std::string &data, int method = Z_DEFLATED)
{
    TestZipEntry entry;
    entry.name = name;
    entry.data = data;
    entry.method = method;
    return entry;
}

// Pseudo-random bytes that do not compress.
std::string Noise(std::size_t size)
{
    std::string bytes(size, '\0');
    // The seed is fixed, so each run gets the same bytes. It must not be zero: shifting and xoring
    // zero gives zero for ever, and the data would compress after all.
    std::uint32_t x = 2463534242u;
    for (char &c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xFF);
    }
    return bytes;
}

TEST_F(ZipReaderTest, APackWithAnUnsafeNameIsRefusedWhole)
{
    // The control-byte name is split into two literals because a hex escape takes in each hex
    // digit that follows: "\x01b" would be the single byte 0x1B. The folder parts count too, as
    // skin/aux.dat/b.txt and plugin.so/readme.txt show.
    const char *const names[] = {
        "/etc/passwd",
        "\\abs.txt",
        "C:\\x.txt",
        "c:x.txt",
        "../x.txt",
        "..\\x.txt",
        "a/../../x.txt",
        "a/..",
        "a\\..",
        "a//b.txt",
        "./a.txt",
        "a/./b.txt",
        "a/.",
        "CON",
        "con.txt",
        "Nul.png",
        "COM1.ini",
        "lpt1",
        "skin/aux.dat/b.txt",
        "a\x01"
        "b.txt",
        "tab\tname",
        "a:b.txt",
        "ends\x81",
        "\xFF.txt",
        "x\x81\x20.txt",
        "evil.dll",
        "EVIL.DLL",
        "x.dll.txt",
        "lib.so",
        "LIBX.SO.1",
        "plugin.so/readme.txt",
        "what?.txt",
    };
    for (const char *name : names) {
        // The harmless entry comes first, so the check has to look past it to find the bad one at
        // index 1.
        HZIPREADER zip = OpenZip({File("good.txt", "good"), File(name, "bad")});
        ASSERT_NE(zip, nullptr) << name;
        ZipEntry entry;
        // An unsafe name is no read error: GetItem answers ZR_OK and reports it through the flag
        // alone.
        ASSERT_EQ(GetItem(zip, 1, entry), ZR_OK) << name;
        EXPECT_TRUE(entry.unsafe) << name;
        EXPECT_EQ(CheckArchive(zip), ZR_REFUSED) << name;
        EXPECT_EQ(LastError(), ZR_REFUSED) << name;
        Close(zip);
    }
    // Not even good.txt is there, since CheckArchive only judges and this test extracts nothing.
    EXPECT_EQ(Names(), std::set<std::string>{});
}

TEST_F(ZipReaderTest, SafeNamesPassTheCheck)
{
    // These sit close to the refused names: a.sound.txt has ".so" only as the start of a longer
    // part, and ..name.txt begins with dots without being a ".." part.
    HZIPREADER zip = OpenZip({Folder("skin/"), File("skin/hall1/back.png", "png"), File("中文/说明.txt", "text"),
                              File("a.sound.txt", "snd"), File("..name.txt", "dots"), File("a\x81\x5C.txt", "trail"),
                              File("hallpack.txt", "[SoftVer]")});
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(CheckArchive(zip), ZR_OK);
    ZipEntry entry;
    // Index -1 asks about the archive itself and puts the number of entries into entry.index, here
    // 7. The loop uses a second record, as reading an item into this one would overwrite its
    // bound.
    ASSERT_EQ(GetItem(zip, -1, entry), ZR_OK);
    for (int i = 0; i < entry.index; ++i) {
        ZipEntry item;
        ASSERT_EQ(GetItem(zip, i, item), ZR_OK);
        EXPECT_EQ(ExtractItem(zip, i, item.name), ZR_OK) << item.name;
    }
    Close(zip);
    EXPECT_EQ(Get("skin/hall1/back.png"), "png");
    EXPECT_EQ(Get("\xe4\xb8\xad\xe6\x96\x87/\xe8\xaf\xb4\xe6\x98\x8e.txt"), "text");
    EXPECT_EQ(Get("..name.txt"), "dots");
}

TEST_F(ZipReaderTest, ANameLongerThanTheRecordIsRefusedNotCut)
{
    // 200 + 1 + 100 makes 301 bytes. Here GetItem itself fails, unlike for a name that fits but is
    // unsafe, and leaves the name empty so that no shortened one can be used by mistake.
    const std::string name = std::string(200, 'a') + "/" + std::string(100, 'b');
    HZIPREADER zip = OpenZip({File(name, "long")});
    ASSERT_NE(zip, nullptr);
    ZipEntry entry;
    EXPECT_EQ(GetItem(zip, 0, entry), ZR_REFUSED);
    EXPECT_TRUE(entry.unsafe);
    EXPECT_STREQ(entry.name, "");
    EXPECT_EQ(CheckArchive(zip), ZR_REFUSED);
    // A short destination does not help: the entry is refused for its stored name, whatever the
    // caller wants to call it.
    EXPECT_EQ(ExtractItem(zip, 0, "short.txt"), ZR_REFUSED);
    Close(zip);
    EXPECT_EQ(Names(), std::set<std::string>{});
}

TEST_F(ZipReaderTest, LinkEntriesAreRefusedAndNeverMade)
{
    // The order matters: were the link made first, the second entry would be written through it
    // into /etc.
    HZIPREADER zip = OpenZip({UnixLink("skin", "/etc"), File("skin/passwd", "owned")});
    ASSERT_NE(zip, nullptr);
    ZipEntry entry;
    ASSERT_EQ(GetItem(zip, 0, entry), ZR_OK);
    EXPECT_TRUE(entry.unsafe);
    EXPECT_EQ(CheckArchive(zip), ZR_REFUSED);
    EXPECT_EQ(ExtractItem(zip, 0, "skin"), ZR_REFUSED);
    EXPECT_FALSE(Exists("skin"));
    Close(zip);
}

TEST_F(ZipReaderTest, APlantedLinkCarriesNoEntryOut)
{
    // The folder lies beside the base, which is why Names can list it below as ../outside.
    const std::string outside = m_root("outside");
    ASSERT_EQ(::mkdir(outside.c_str(), 0755), 0);
    WriteBytes(outside + "/target.txt", "outside");
    ASSERT_EQ(::symlink(outside.c_str(), (m_base + "/skin").c_str()), 0);
    ASSERT_EQ(::symlink((outside + "/target.txt").c_str(), (m_base + "/file.txt").c_str()), 0);
    ASSERT_EQ(::mkdir((m_base + "/real").c_str(), 0755), 0);
    // This link sits below a real folder, so looking at the first part of a path alone would miss
    // it.
    ASSERT_EQ(::symlink(outside.c_str(), (m_base + "/real/deeper").c_str()), 0);
    HZIPREADER zip = OpenZip({File("skin/new.txt", "in"), Folder("skin/sub/"), File("real/deeper/x/y.txt", "in"),
                              File("file.txt", "replaced")});
    ASSERT_NE(zip, nullptr);
    // The stored names are harmless and the obstacle is on disk, hence ZR_NOFILE and not
    // ZR_REFUSED.
    EXPECT_EQ(ExtractItem(zip, 0, "skin/new.txt"), ZR_NOFILE);
    EXPECT_EQ(ExtractItem(zip, 1, "skin/sub/"), ZR_NOFILE);
    EXPECT_EQ(ExtractItem(zip, 2, "real/deeper/x/y.txt"), ZR_NOFILE);
    // A link in a file's place is replaced itself, its target untouched.
    EXPECT_EQ(ExtractItem(zip, 3, "file.txt"), ZR_OK);
    Close(zip);
    EXPECT_EQ(ReadBytes(outside + "/target.txt"), "outside");
    EXPECT_EQ(Names("../outside"), std::set<std::string>{"target.txt"});
    struct stat st;
    // lstat looks at the name itself; stat would follow a link and report a regular file even if
    // the link were still there.
    ASSERT_EQ(::lstat((m_base + "/file.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(Get("file.txt"), "replaced");
}

// Each damage, and the entry that suffers it: the old file stays, no
// temporary is left, the status says why.
TEST_F(ZipReaderTest, DamagedDataLeavesTheOldFileByteForByte)
{
    // Noise keeps the deflated data about as long as the input, so that offset 60000 lies well
    // inside it.
    const std::string big = Noise(100000);
    struct Case {
        const char *what;
        int method;
        void (*damage)(std::string &bytes);
        long status;
    };
    // The flipped byte is the last of 100000, so the fault shows only once all the data has been
    // read. The declared sizes miss the true one by a single byte either way. Stored data must
    // have equal packed and unpacked sizes, so 50000 against 100000 is a contradiction in the
    // record and answers ZR_CORRUPT.
    const Case cases[] = {
        {"a stored byte flipped at the end (CRC)", 0,
         [](std::string &b) { b[RecordOffsets(b, 0).data + 99999] ^= 0x01; }, ZR_FLATE},
        {"deflated data broken half-way", Z_DEFLATED,
         [](std::string &b) {
             for (int i = 0; i < 64; ++i)
                 b[RecordOffsets(b, 0).data + 60000 + i] ^= 0x5A;
         },
         ZR_FLATE},
        {"data shorter than declared", Z_DEFLATED, [](std::string &b) { DeclareUncompressedSize(b, 0, 100001); },
         ZR_FLATE},
        {"data longer than declared", Z_DEFLATED, [](std::string &b) { DeclareUncompressedSize(b, 0, 99999); },
         ZR_FLATE},
        {"stored sizes disagree", 0, [](std::string &b) { DeclareUncompressedSize(b, 0, 50000); }, ZR_CORRUPT},
    };
    for (const Case &c : cases) {
        const std::string old = "the old file, byte for byte";
        // Put back for each case, so that no case depends on what the one before it left.
        Put("big.bin", old);
        std::string bytes = ZipBytes({File("big.bin", big, c.method)});
        c.damage(bytes);
        HZIPREADER zip = OpenBytes(bytes);
        ASSERT_NE(zip, nullptr) << c.what;
        EXPECT_EQ(ExtractItem(zip, 0, "big.bin"), c.status) << c.what;
        Close(zip);
        EXPECT_EQ(Get("big.bin"), old) << c.what;
        EXPECT_EQ(Names(), std::set<std::string>{"big.bin"}) << c.what;
    }
    // Undamaged, the same entry replaces the file.
    HZIPREADER zip = OpenZip({File("big.bin", big)});
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(ExtractItem(zip, 0, "big.bin"), ZR_OK);
    Close(zip);
    EXPECT_EQ(Get("big.bin"), big);
}

TEST_F(ZipReaderTest, ATruncatedArchiveDoesNotOpen)
{
    const std::string bytes = ZipBytes({File("a.txt", Noise(5000)), File("b.txt", Noise(5000))});
    // One byte less cuts into the end record, which takes 22 bytes without a comment; 30 less
    // removes it and part of the directory too. Ten bytes are too few to hold one at all.
    for (const std::size_t keep : {bytes.size() - 1, bytes.size() - 30, bytes.size() / 2, std::size_t{10}}) {
        EXPECT_EQ(OpenBytes(bytes.substr(0, keep)), nullptr) << keep;
        EXPECT_EQ(LastError(), ZR_NOFILE) << keep;
    }
}

TEST_F(ZipReaderTest, BombsAreBounded)
{
    const std::string zeros(4 << 20, '\0');
    {
        // Small on the wire, over the reader's byte bound once inflated.
        HZIPREADER zip = OpenZip({File("small.txt", "s"), File("bomb.bin", zeros)});
        ASSERT_NE(zip, nullptr);
        EXPECT_EQ(CheckArchive(zip), ZR_OK);
        // The bound drops to 1048576 bytes against 4194304 zeros. It takes effect on the open
        // handle, so the same archive that just passed now fails.
        ASSERT_EQ(SetLimits(zip, 1 << 20, 65535), ZR_OK);
        EXPECT_EQ(CheckArchive(zip), ZR_BOUNDS);
        // CheckArchive fails for the archive as a whole, while ExtractItem still hands out the
        // entry that fits.
        EXPECT_EQ(ExtractItem(zip, 0, "small.txt"), ZR_OK);
        EXPECT_EQ(ExtractItem(zip, 1, "bomb.bin"), ZR_BOUNDS);
        // Too many entries.
        ASSERT_EQ(SetLimits(zip, 1ull << 30, 1), ZR_OK);
        EXPECT_EQ(CheckArchive(zip), ZR_BOUNDS);
        Close(zip);
        EXPECT_EQ(Names(), std::set<std::string>{"small.txt"});
    }
    {
        // Declared over the default bound of 1 GiB.
        std::string bytes = ZipBytes({File("huge.bin", "x")});
        // 0xC0000000 is 3 GiB. The real data is one byte, so the declared size alone brings the
        // refusal.
        DeclareUncompressedSize(bytes, 0, 0xC0000000u);
        HZIPREADER zip = OpenBytes(bytes);
        ASSERT_NE(zip, nullptr);
        EXPECT_EQ(CheckArchive(zip), ZR_BOUNDS);
        EXPECT_EQ(ExtractItem(zip, 0, "huge.bin"), ZR_BOUNDS);
        Close(zip);
    }
    {
        // A bomb declared small: only its declared bytes are ever inflated,
        // and the entry fails.
        std::string bytes = ZipBytes({File("liar.bin", zeros)});
        DeclareUncompressedSize(bytes, 0, 1000);
        HZIPREADER zip = OpenBytes(bytes);
        ASSERT_NE(zip, nullptr);
        // The check goes by the declared 1000 bytes and passes; the false size comes to light only
        // when the data is inflated.
        EXPECT_EQ(CheckArchive(zip), ZR_OK);
        EXPECT_EQ(ExtractItem(zip, 0, "liar.bin"), ZR_FLATE);
        Close(zip);
        EXPECT_FALSE(Exists("liar.bin"));
    }
}

}  // namespace
