// lastuser.dat, lastsite.dat and user\%s\user.dat: layouts, older forms,
// short files, limits and the protection of every stored password.
#include <string>
#include <vector>

#include "AccountFilesFixture.h"
#include "HallConfig.h"
#include "LoginFiles.h"
#include "UserDirList.h"

namespace {

using LoginFiles::UserFileState;

// Pins down the byte layout of the three login files by building files by hand with Le16 and Le32
// and by comparing what a save leaves on disk byte for byte. Load targets are mostly filled with
// recognizable values first, so that a field the reader left alone can be told from one it set.
// Round trips fix the layout, tables of odd files fix how far a reader gets before it stops, and
// the last tests cover saves that fail. Protected passwords contain random bytes, so they are
// checked by size, by the absence of the clear text and by loading them again.
class LoginFilesTest : public AccountFilesTest {};

// ---------------------------------------------------------------- lastuser.dat

TEST_F(LoginFilesTest, LastUserRoundTrips)
{
    struct Case {
        std::string name;
        WORD portal;
        WORD type;
    };
    // Name limits count bytes, not characters: the last row has 24 characters but 32 bytes. It
    // must stay last, because the size check after the loop reads the file it leaves: 4 + 32 + 2 +
    // 2 = 40 bytes.
    const std::vector<Case> cases = {
        {"", 0, 1},
        {"bob", 0, 1},
        {"partner", 321, 2},
        {"张三丰", 0, 1},                                   // GBK, 6 bytes
        {std::string(33, 'n'), 65535, 1},                   // the longest name kept
        {std::string(16, 'x') + "一二三四五六七八", 7, 2},  // 16 + 16 bytes
    };
    for (const Case &c : cases) {
        UserData saved;
        saved.name = c.name.c_str();
        saved.portal = c.portal;
        saved.type = c.type;
        saved.password = "never written";
        ASSERT_TRUE(LoginFiles::SaveLastUserInfo(saved)) << c.name;
        const std::string bytes = Get("lastuser.dat");
        // The layout is a 4-byte name length, the name without a closing zero, then portal and
        // type of 2 bytes each. "bob" gives 4 + 3 + 2 + 2 = 11 bytes. Full equality leaves no room
        // for any other field.
        EXPECT_EQ(bytes, Le32(static_cast<std::uint32_t>(c.name.size())) + c.name + Le16(c.portal) + Le16(c.type));
        EXPECT_EQ(bytes.find("never written"), std::string::npos);

        UserData loaded;
        // No row saves type 99, so a load that reported success without setting the type would
        // show in the comparison below.
        loaded.type = 99;
        ASSERT_TRUE(LoginFiles::LoadLastUserInfo(loaded)) << c.name;
        EXPECT_EQ(std::string(loaded.name.GetString()), c.name);
        EXPECT_EQ(loaded.portal, c.portal);
        EXPECT_EQ(loaded.type, c.type);
        // The file has no password field, so a load has nothing to put here.
        EXPECT_TRUE(loaded.password.IsEmpty());
    }
    // 33 bytes of name: a 41-byte file.
    EXPECT_EQ(Get("lastuser.dat").size(), 8u + 32u);
    // One name at the limit of 33 bytes: 4 + 33 + 2 + 2 = 41.
    UserData longest;
    longest.name = std::string(33, 'a').c_str();
    longest.type = 1;
    ASSERT_TRUE(LoginFiles::SaveLastUserInfo(longest));
    EXPECT_EQ(Get("lastuser.dat").size(), 41u);
}

// A refused save must return false and also leave the former file as it was; "keep" is not a valid
// record and serves only to show that nothing was written.
TEST_F(LoginFilesTest, LastUserNotRememberedOutsideItsLimits)
{
    Put("lastuser.dat", "keep");
    struct Case {
        std::string name;
        WORD type;
    };
    // Each row breaks one limit. The second has 18 + 8 * 2 = 34 bytes, one too many although it is
    // only 26 characters. Type 130 is 0x82, so a check that looked at the low bits alone would
    // take it for 2.
    for (const Case &c : std::vector<Case>{{std::string(34, 'n'), 1},
                                           {std::string(18, 'x') + "一二三四五六七八", 2},  // 34 bytes
                                           {"host", 130},
                                           {"zero", 0},
                                           {"three", 3}}) {
        UserData user;
        user.name = c.name.c_str();
        user.type = c.type;
        // The rule for a save: at most 33 bytes of name, and type 1 or 2. It comes out false for
        // all the rows above, so the "keep" check runs for each; a valid row added later would
        // skip it.
        const bool expected = c.name.size() <= 33 && (c.type == 1 || c.type == 2);
        EXPECT_EQ(LoginFiles::SaveLastUserInfo(user), expected) << c.name << " " << c.type;
        if (!expected) {
            EXPECT_EQ(Get("lastuser.dat"), "keep");
        }
    }
}

// The reader takes the fields in file order and does not roll back: what it read before it failed
// stays in the user record, though the result is false.
TEST_F(LoginFilesTest, LastUserOddFiles)
{
    // The last three members are the values expected after the load, also after a failed one. With
    // "type 7" the result is false, yet name "ab" and portal 3 are taken and only the type keeps
    // its 9. A name is taken whole or not at all: "name cut" promises 5 bytes, has 3, and "old"
    // stays. Type 0 loads here although a save refuses it.
    struct Case {
        const char *what;
        std::string bytes;
        bool result;
        std::string name;
        WORD portal;
        WORD type;
    };
    // Start values: name "old", portal 5, type 9.
    const std::vector<Case> cases = {
        {"empty", "", false, "old", 5, 9},
        {"3 bytes", std::string("\x01\x00\x00", 3), false, "old", 5, 9},
        {"n = 34", Le32(34) + std::string(34, 'a') + Le16(1) + Le16(1), false, "old", 5, 9},
        {"n huge", Le32(0xFFFFFFFFu) + "abc", false, "old", 5, 9},
        {"n = 0", Le32(0) + Le16(12) + Le16(2), true, "", 12, 2},
        {"type 0", Le32(2) + "ab" + Le16(1) + Le16(0), true, "ab", 1, 0},
        {"type 7", Le32(2) + "ab" + Le16(3) + Le16(7), false, "ab", 3, 9},
        {"type 130", Le32(1) + "h" + Le16(0) + Le16(130), false, "h", 0, 9},
        {"name cut", Le32(5) + "abc", false, "old", 5, 9},
        {"no portal", Le32(2) + "ab" + "\x01", false, "ab", 5, 9},
        {"no type", Le32(2) + "ab" + Le16(4), false, "ab", 4, 9},
        {"GBK name", Le32(4) + "李四" + Le16(0) + Le16(1), true, "李四", 0, 1},
    };
    for (const Case &c : cases) {
        Put("lastuser.dat", c.bytes);
        UserData user;
        user.name = "old";
        user.portal = 5;
        user.type = 9;
        EXPECT_EQ(LoginFiles::LoadLastUserInfo(user), c.result) << c.what;
        EXPECT_EQ(std::string(user.name.GetString()), c.name) << c.what;
        EXPECT_EQ(user.portal, c.portal) << c.what;
        EXPECT_EQ(user.type, c.type) << c.what;
    }
    // A missing file is a failed load here, whereas LoadSiteInfo returns true for one.
    ASSERT_EQ(::unlink("lastuser.dat"), 0);
    UserData none;
    EXPECT_FALSE(LoginFiles::LoadLastUserInfo(none));
}

// ---------------------------------------------------------------- lastsite.dat

SiteData Site(DWORD index, DWORD type, DWORD address, WORD port, const char *user, const char *password)
{
    SiteData site;
    site.index = index;
    site.proxyType = type;
    site.proxyIp = address;
    site.proxyPort = port;
    site.proxyUser = user;
    site.proxyPassword = password;
    // The server's address and port are not part of lastsite.dat. Nonzero values here let the
    // round trip show that they do not come back.
    site.ip = 0x01020304;
    site.port = 999;
    return site;
}

TEST_F(LoginFilesTest, LastSiteRoundTrips)
{
    const std::string longUser(115, 'u');
    const std::string longPassword(115, 'p');
    // The rows run through proxy types 0, 1 and 2. The last one sits at the limits: 115 bytes is
    // the longest user or password that loads again, and index 0x12345 does not fit the 2 bytes it
    // has in the file.
    const std::vector<SiteData> cases = {
        Site(0, 0, 0, 0, "", ""),
        Site(3, 1, 0x0A000001, 1080, "", ""),
        Site(7, 2, 0xC0A80001, 1081, "proxyuser", "s3cret"),
        Site(2, 2, 0x7F000001, 1, "代理用户", "密码密码"),
        Site(0x12345, 2, 0xFFFFFFFF, 65535, longUser.c_str(), longPassword.c_str()),
    };
    for (const SiteData &saved : cases) {
        ASSERT_TRUE(LoginFiles::SaveSiteInfo(saved));
        const std::string bytes = Get("lastsite.dat");
        // Every field is written, whatever the type.
        const std::string user(saved.proxyUser.GetString());
        ASSERT_GE(bytes.size(), 16u + user.size());
        // The fixed part is index 2, type 4, address 4, port 2 and user length 2, together 14
        // bytes. The user name follows at offset 14, then 2 bytes of password length, which makes
        // the 16 used in the size checks.
        EXPECT_EQ(bytes.substr(0, 14), Le16(static_cast<WORD>(saved.index)) + Le32(saved.proxyType) +
                                           Le32(saved.proxyIp) + Le16(saved.proxyPort) +
                                           Le16(static_cast<WORD>(user.size())));
        EXPECT_EQ(bytes.substr(14, user.size()), user);
        const std::string password(saved.proxyPassword.GetString());
        // An empty password is stored as length 0 with no protection around it. Any other grows by
        // the fixed overhead: "s3cret" takes 6 bytes plus kDataProtectionOverhead.
        const std::size_t fieldSize = password.empty() ? 0 : password.size() + platform::kDataProtectionOverhead;
        EXPECT_EQ(bytes.substr(14 + user.size(), 2), Le16(static_cast<WORD>(fieldSize)));
        EXPECT_EQ(bytes.size(), 16 + user.size() + fieldSize);
        if (password.size() >= 4) {  // shorter texts turn up in random bytes
            EXPECT_EQ(bytes.find(password), std::string::npos) << "password in clear";
        }

        SiteData loaded;
        int selected = -1;
        ASSERT_TRUE(LoginFiles::LoadSiteInfo(loaded, [&selected](int i) { selected = i; }));
        // Only the low 16 bits of the index survive: 0x12345 comes back as 0x2345, which is 9029.
        // The callback must get the same cut value.
        EXPECT_EQ(loaded.index, saved.index & 0xFFFF);
        EXPECT_EQ(selected, static_cast<int>(saved.index & 0xFFFF));
        EXPECT_EQ(loaded.proxyType, saved.proxyType);
        // What is loaded depends on the type, unlike what is written: type 0 brings neither
        // address nor port.
        EXPECT_EQ(loaded.proxyIp, saved.proxyType ? saved.proxyIp : 0u);
        EXPECT_EQ(loaded.proxyPort, saved.proxyType ? saved.proxyPort : 0);
        // User and password are taken for type 2 only; type 1 ends after the port.
        const bool withLogin = saved.proxyType == 2;
        EXPECT_EQ(std::string(loaded.proxyUser.GetString()), withLogin ? user : "");
        EXPECT_EQ(std::string(loaded.proxyPassword.GetString()), withLogin ? password : "");
        EXPECT_EQ(loaded.ip, 0u);  // not in the file
    }
}

// LoadSiteInfo returns true for every file here, however short or odd. How far it got shows only
// in the fields, so each row lists the values that must have been replaced and those that must
// have stayed.
TEST_F(LoginFilesTest, LastSiteOddAndOlderFiles)
{
    // A complete type 2 header up to the port, 2 + 4 + 4 + 2 = 12 bytes. Rows append the user and
    // password fields, each a 2-byte length and its bytes.
    const std::string head2 = Le16(4) + Le32(2) + Le32(0x01010101) + Le16(8080);
    struct Case {
        const char *what;
        std::string bytes;
        int selected;  // -1: not called
        DWORD type;
        DWORD address;
        WORD port;
        std::string user;
        std::string password;
    };
    // Start values: type 0, no address, user "u0", password "p0".
    const std::vector<Case> cases = {
        {"empty", "", -1, 0, 0, 0, "u0", "p0"},
        {"index only", Le16(6), 6, 0, 0, 0, "u0", "p0"},
        {"type 7 stops", Le16(1) + Le32(7) + Le32(0x01010101) + Le16(80), 1, 0, 0, 0, "u0", "p0"},
        {"type 0 stops", Le16(1) + Le32(0) + Le32(0x01010101) + Le16(80), 1, 0, 0, 0, "u0", "p0"},
        {"type 1 stops after the port", Le16(2) + Le32(1) + Le32(0x02020202) + Le16(81) + Le16(1) + "x" + Le16(1) + "y",
         2, 1, 0x02020202, 81, "u0", "p0"},
        {"no port", Le16(2) + Le32(1) + Le32(0x02020202) + "\x01", 2, 1, 0x02020202, 0, "u0", "p0"},
        {"plain password (older form)", head2 + Le16(4) + "user" + Le16(6) + "passwd", 4, 2, 0x01010101, 8080, "user",
         "passwd"},
        {"plain password with its zero", head2 + Le16(2) + "us" + Le16(3) + std::string("pw\0", 3), 4, 2, 0x01010101,
         8080, "us", "pw"},
        {"GBK", head2 + Le16(4) + "用户" + Le16(4) + "密码", 4, 2, 0x01010101, 8080, "用户", "密码"},
        {"user of 116 bytes ends the reading", head2 + Le16(116) + std::string(116, 'u') + Le16(1) + "p", 4, 2,
         0x01010101, 8080, "u0", "p0"},
        {"plain password of 116 bytes is not taken", head2 + Le16(1) + "u" + Le16(116) + std::string(116, 'p'), 4, 2,
         0x01010101, 8080, "u", "p0"},
        {"field beyond the limit", head2 + Le16(1) + "u" + Le16(400) + std::string(400, 'p'), 4, 2, 0x01010101, 8080,
         "u", "p0"},
        {"user cut", head2 + Le16(9) + "abc", 4, 2, 0x01010101, 8080, "u0", "p0"},
        {"password cut", head2 + Le16(1) + "u" + Le16(9) + "abc", 4, 2, 0x01010101, 8080, "u", "p0"},
        {"empty password", head2 + Le16(1) + "u" + Le16(0), 4, 2, 0x01010101, 8080, "u", ""},
    };
    for (const Case &c : cases) {
        Put("lastsite.dat", c.bytes);
        SiteData site;
        // The start values must not be empty: in "empty password" the field is read and becomes
        // "", while in "password cut" it is left at "p0". Empty start values would make the two
        // look alike.
        site.proxyUser = "u0";
        site.proxyPassword = "p0";
        int selected = -1;
        EXPECT_TRUE(LoginFiles::LoadSiteInfo(site, [&selected](int i) { selected = i; })) << c.what;
        // The index is handed on as soon as its 2 bytes are read, even if nothing follows; only
        // the empty file leaves the callback uncalled.
        EXPECT_EQ(selected, c.selected) << c.what;
        EXPECT_EQ(site.proxyType, c.type) << c.what;
        EXPECT_EQ(site.proxyIp, c.address) << c.what;
        EXPECT_EQ(site.proxyPort, c.port) << c.what;
        EXPECT_EQ(std::string(site.proxyUser.GetString()), c.user) << c.what;
        EXPECT_EQ(std::string(site.proxyPassword.GetString()), c.password) << c.what;
    }
    ASSERT_EQ(::unlink("lastsite.dat"), 0);
    // With no file at all the load still returns true, calls nothing and keeps the caller's
    // values.
    SiteData untouched = Site(9, 2, 1, 2, "a", "b");
    bool called = false;
    EXPECT_TRUE(LoginFiles::LoadSiteInfo(untouched, [&called](int) { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_EQ(untouched.index, 9u);
    EXPECT_EQ(untouched.proxyType, 2u);
}

// The table above starts from type 0, where "left alone" and "reset to 0" look the same. Starting
// from type 1 tells them apart: an unknown type 7 must leave the 1 in place.
TEST_F(LoginFilesTest, LastSiteKeepsTheTypeBeforeAStrangeOne)
{
    Put("lastsite.dat", Le16(0) + Le32(7));
    SiteData site;
    site.proxyType = 1;
    EXPECT_TRUE(LoginFiles::LoadSiteInfo(site, nullptr));
    EXPECT_EQ(site.proxyType, 1u);
}

TEST_F(LoginFilesTest, LastSiteSelectsTheServerInTheHallConfiguration)
{
    HallConfig config("no-such-config.ini");
    // A start value other than -1 and 2, so that the result below can only come from the load.
    config.index = 5;
    Put("lastsite.dat", Le16(2) + Le32(0));
    SiteData site;
    EXPECT_TRUE(LoginFiles::LoadSiteInfo(site, config));
    // The stored index reaches the site record unchanged even when the configuration has no such
    // server.
    EXPECT_EQ(site.index, 2u);
    EXPECT_EQ(config.index, -1);  // no servers: nothing to select
}

// ---------------------------------------------------------------- user.dat

std::string UserDat(const std::string &field, const std::string &name)
{
    // Builds a user.dat around a ready-made password field, which is put in as given so that tests
    // can pass inverted or odd bytes. The name length counts the closing zero: for "old" it is 4,
    // followed by the three letters and the zero.
    std::string bytes = Le32(static_cast<std::uint32_t>(field.size())) + field;
    bytes += Le32(static_cast<std::uint32_t>(name.size() + 1)) + name;
    bytes.push_back('\0');
    return bytes;
}

TEST_F(LoginFilesTest, UserFileRoundTripsProtected)
{
    ASSERT_TRUE(MakeFolder("user"));
    UserDirList accounts;
    // Includes the longest name, passwords of 16 bytes and an account whose password is empty.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"bob", "secret"},           {"张三", "密码密码密码密码"},  // 16 bytes
        {std::string(33, 'a'), "x"}, {"kim", std::string(16, '9')}, {"empty", ""},
    };
    for (const auto &[name, password] : cases) {
        // The account's folder has to exist first: SaveUserFile does not create one, as the
        // "ghost" case further down shows.
        ASSERT_TRUE(accounts.Add(name.c_str())) << name;
        ASSERT_TRUE(LoginFiles::SaveUserFile(name.c_str(), password.c_str())) << name;
        const CString path = LoginFiles::UserFilePath(name.c_str());
        std::string bytes;
        ASSERT_TRUE(LoginFiles::ReadWholeFile(path, bytes));
        // Here an empty password is protected as well, unlike in lastsite.dat, so its field is
        // exactly the overhead long and not 0.
        const std::size_t p = password.size() + platform::kDataProtectionOverhead;
        ASSERT_EQ(bytes.size(), 4 + p + 4 + name.size() + 1);
        EXPECT_EQ(bytes.substr(0, 4), Le32(static_cast<std::uint32_t>(p)));
        EXPECT_EQ(bytes.substr(4 + p), Le32(static_cast<std::uint32_t>(name.size() + 1)) + name + std::string(1, '\0'));
        if (password.size() >= 4) {  // shorter texts turn up in random bytes
            EXPECT_EQ(bytes.find(password), std::string::npos) << "password in clear";
            // The older form stored the bits of the password inverted; a new file must not contain
            // that form either.
            EXPECT_EQ(bytes.find(LoginFiles::InvertedPassword(password.c_str())), std::string::npos);
        }

        // For the account with the empty password, "stale" shows that the load replaces the text
        // with "" and does not merely skip it.
        CString loadedPassword = "stale";
        CString loadedName;
        ASSERT_EQ(LoginFiles::LoadUserFile(name.c_str(), loadedPassword, loadedName), UserFileState::Loaded);
        EXPECT_EQ(std::string(loadedPassword.GetString()), password);
        EXPECT_EQ(std::string(loadedName.GetString()), name);
    }
}

// Files in the older form must still load, and saving the loaded password must turn them into the
// protected form.
TEST_F(LoginFilesTest, OlderInvertedFormReadsAndIsRewrittenProtected)
{
    ASSERT_TRUE(MakeFolder("user"));
    ASSERT_TRUE(MakeFolder("user/old"));
    for (const std::string password : {"abc", "密码", "0123456789abcdef", "a b"}) {
        // The older form inverts each password byte but keeps the closing zero as it is: "abc"
        // becomes 9E 9D 9C 00. The expected bytes are worked out here independently of
        // InvertedPassword, which is then held against them.
        std::string inverted;
        for (char ch : password)
            inverted.push_back(static_cast<char>(~static_cast<unsigned char>(ch)));
        inverted.push_back('\0');
        EXPECT_EQ(LoginFiles::InvertedPassword(password.c_str()), inverted);
        Put("user/old/user.dat", UserDat(inverted, "old"));

        CString loaded;
        CString name;
        ASSERT_EQ(LoginFiles::LoadUserFile("old", loaded, name), UserFileState::Loaded) << password;
        EXPECT_EQ(std::string(loaded.GetString()), password);
        EXPECT_EQ(std::string(name.GetString()), "old");

        // The next save writes the protected form.
        ASSERT_TRUE(LoginFiles::SaveUserFile("old", loaded));
        const std::string bytes = Get("user/old/user.dat");
        EXPECT_EQ(bytes.find(inverted), std::string::npos);
        // Cuts the protected field out of the file: 4 bytes of length in front, and behind it 4
        // bytes of name length and the 4 bytes of "old" with its zero.
        std::string field = bytes.substr(4, bytes.size() - 4 - 4 - 4);
        CString opened;
        ASSERT_TRUE(LoginFiles::UnprotectPassword(field, opened));
        EXPECT_EQ(std::string(opened.GetString()), password);
    }
    // An older field without its zero byte: every byte is inverted.
    Put("user/old/user.dat", UserDat(std::string("\x9e\x9d", 2), "old"));
    CString loaded;
    CString name;
    ASSERT_EQ(LoginFiles::LoadUserFile("old", loaded, name), UserFileState::Loaded);
    EXPECT_EQ(std::string(loaded.GetString()), "ab");
}

// When a field carries the protection's mark but cannot be opened, the caller's password must stay
// as it was, and the encrypted bytes must not be passed off as an older plain or inverted
// password.
TEST_F(LoginFilesTest, AProtectedFieldThatDoesNotUnprotectIsNoPassword)
{
    ASSERT_TRUE(MakeFolder("user"));
    ASSERT_TRUE(MakeFolder("user/bob"));
    ASSERT_TRUE(LoginFiles::SaveUserFile("bob", "secret"));
    ASSERT_TRUE(LoginFiles::SaveSiteInfo(Site(4, 2, 0x01010101, 8080, "user", "proxypw")));
    // Both files are kept in memory while they are still good; each round works on copies, so the
    // damage of one does not reach the next.
    const std::string userDat = Get("user/bob/user.dat");
    const std::string siteDat = Get("lastsite.dat");
    // Offsets into the fields' nonces, after the protection's mark.
    const std::size_t userField = 4 + 6;
    // In lastsite.dat the password field starts at 16 + 4 = 20, after the fixed parts and the four
    // bytes of "user"; 6 more skip the mark.
    const std::size_t siteField = 16 + 4 + 6;
    struct Case {
        const char *what;
        const char *keys;
        bool damaged;
    };
    for (const Case &c :
         std::vector<Case>{{"another user's key", "/someone-else", false}, {"a damaged field", "/keys", true}}) {
        // The first row changes only the key folder and the second also flips a bit in each field,
        // so the two causes of failure are tried separately.
        platform::SetDataProtectionFolder(m_root + c.keys);
        std::string user = userDat;
        std::string site = siteDat;
        if (c.damaged) {
            // Flipping a bit changes the byte whatever its random value is; assigning a fixed
            // value could happen to leave it the same.
            user[userField] ^= 0x40;
            site[siteField] ^= 0x40;
        }
        Put("user/bob/user.dat", user);
        Put("lastsite.dat", site);

        CString password = "before";
        CString name;
        // The state is Empty, as for an account with no stored password. Damaged is kept for a
        // length that runs past the end of the file.
        EXPECT_EQ(LoginFiles::LoadUserFile("bob", password, name), UserFileState::Empty) << c.what;
        EXPECT_EQ(std::string(password.GetString()), "before") << c.what;

        SiteData loaded;
        loaded.proxyPassword = "p0";
        // A password that cannot be opened does not fail the site file: the user name before it is
        // still taken.
        EXPECT_TRUE(LoginFiles::LoadSiteInfo(loaded, nullptr)) << c.what;
        EXPECT_EQ(std::string(loaded.proxyUser.GetString()), "user") << c.what;
        EXPECT_EQ(std::string(loaded.proxyPassword.GetString()), "p0") << c.what;
    }
    // Older fields of the same size, without the mark, are still read.
    platform::SetDataProtectionFolder(m_root + "/keys");
    // As long as the protected form of "proxypw", 7 bytes plus the overhead. The two forms have to
    // be told apart by the mark, since the size says nothing.
    const std::string plain(siteDat.size() - 16 - 4, 'p');
    std::string inverted;
    for (char ch : plain)
        inverted.push_back(static_cast<char>(~static_cast<unsigned char>(ch)));
    Put("user/bob/user.dat", UserDat(inverted, "bob"));
    CString password;
    CString name;
    ASSERT_EQ(LoginFiles::LoadUserFile("bob", password, name), UserFileState::Loaded);
    EXPECT_EQ(std::string(password.GetString()), plain);
    // The first 20 bytes are reused with the old password length in them, which still fits because
    // the plain text has the same size.
    Put("lastsite.dat", siteDat.substr(0, 16 + 4) + plain);
    SiteData loaded;
    EXPECT_TRUE(LoginFiles::LoadSiteInfo(loaded, nullptr));
    EXPECT_EQ(std::string(loaded.proxyPassword.GetString()), plain);
}

TEST_F(LoginFilesTest, UserFileShortAndOddForms)
{
    ASSERT_TRUE(MakeFolder("user"));
    ASSERT_TRUE(MakeFolder("user/amy"));
    struct Case {
        const char *what;
        std::string bytes;
        UserFileState state;
        std::string password;
        std::string name;
    };
    // Fewer than 4 bytes count as Empty, and a length greater than what follows as Damaged. Once
    // the password field is whole the file is Loaded, and a missing or cut name falls back to the
    // account's own, "amy". In "p huge" the length plus 4 would wrap to 3 in 32 bits, so a bounds
    // check done that way would let it pass. The appended literals of both Damaged rows end at
    // their first zero, leaving one byte after the length.
    const std::vector<Case> cases = {
        {"empty", "", UserFileState::Empty, "", ""},
        {"3 bytes", "abc", UserFileState::Empty, "", ""},
        {"p beyond the file", Le32(10) + "\x9e", UserFileState::Damaged, "", ""},
        {"p huge", Le32(0xFFFFFFFFu) + "\x9e\0", UserFileState::Damaged, "", ""},
        {"p = 0", Le32(0) + Le32(4) + std::string("amy\0", 4), UserFileState::Loaded, "", "amy"},
        {"no name field", Le32(2) + std::string("\x9e\0", 2), UserFileState::Loaded, "a", "amy"},
        {"name cut", Le32(2) + std::string("\x9e\0", 2) + Le32(50) + "am", UserFileState::Loaded, "a", "amy"},
        {"other stored name", UserDat(std::string("\x9d\0", 2), "Amy"), UserFileState::Loaded, "b", "Amy"},
    };
    for (const Case &c : cases) {
        Put("user/amy/user.dat", c.bytes);
        CString password;
        CString name;
        EXPECT_EQ(LoginFiles::LoadUserFile("amy", password, name), c.state) << c.what;
        if (c.state == UserFileState::Loaded) {
            EXPECT_EQ(std::string(password.GetString()), c.password) << c.what;
            EXPECT_EQ(std::string(name.GetString()), c.name) << c.what;
        }
    }
    CString password;
    CString name;
    // An account without a folder is Missing, which callers can tell from Empty, where the file is
    // there.
    EXPECT_EQ(LoginFiles::LoadUserFile("nobody", password, name), UserFileState::Missing);
}

TEST_F(LoginFilesTest, SavePSWForgetsThePassword)
{
    ASSERT_TRUE(MakeFolder("user"));
    ASSERT_TRUE(MakeFolder("user/bob"));
    ASSERT_TRUE(LoginFiles::SaveUserFile("bob", "secret"));
    // Forgetting a password empties the file and does not delete it, so the account changes to
    // Empty and not to Missing.
    ASSERT_TRUE(LoginFiles::SavePSW("bob"));
    EXPECT_TRUE(OnDisk("user/bob/user.dat"));
    EXPECT_EQ(Get("user/bob/user.dat"), "");
    CString password;
    CString name;
    EXPECT_EQ(LoginFiles::LoadUserFile("bob", password, name), UserFileState::Empty);
    // No account folder: nothing is created.
    EXPECT_FALSE(LoginFiles::SavePSW("ghost"));
    EXPECT_FALSE(LoginFiles::SaveUserFile("ghost", "x"));
    EXPECT_FALSE(OnDisk("user/ghost"));
}

// An account name becomes part of a path, so a name that could lead out of its own folder must be
// refused by every function before it touches the disk.
TEST_F(LoginFilesTest, AccountNamesThatAreNoFolderNamesTouchNothing)
{
    ASSERT_TRUE(MakeFolder("user"));
    ASSERT_TRUE(MakeFolder("user/bob"));
    Put("user.dat", "outside");
    Put("user/user.dat", "inside user");
    // The two user.dat files lie where careless paths would end: user/../user.dat is the outer
    // one, and an empty name or "." gives user/user.dat. The snapshot is compared after all names,
    // so a stray file or folder shows too.
    const std::string before = Tree();
    // Both kinds of separator are tried, along with drive letters, control characters and a
    // wildcard. "bob" exists on disk, so a path such as user/bob/../../user.dat would really
    // resolve.
    for (const char *name : {"", ".", "..", "../..", "..\\..", "bob\\..\\..", "a/b", "a\\b", "c:", "C:\\x", "a\tb",
                             "\x01", "a*b", "bob/../.."}) {
        // An empty path is how UserFilePath reports a refused name.
        EXPECT_TRUE(LoginFiles::UserFilePath(name).IsEmpty()) << name;
        EXPECT_FALSE(LoginFiles::SaveUserFile(name, "pw")) << name;
        EXPECT_FALSE(LoginFiles::SavePSW(name)) << name;
        CString password;
        CString stored;
        // Missing, even for names whose unchecked path would have found one of the two files.
        EXPECT_EQ(LoginFiles::LoadUserFile(name, password, stored), UserFileState::Missing) << name;
    }
    EXPECT_EQ(Tree(), before);
    EXPECT_EQ(Get("user.dat"), "outside");
    EXPECT_EQ(Get("user/user.dat"), "inside user");
}

// ---------------------------------------------------------------- saving

TEST_F(LoginFilesTest, SavesReportFilesThatCannotBeWritten)
{
    // The names are folders: nothing can replace them.
    ASSERT_TRUE(MakeFolder("lastuser.dat"));
    ASSERT_TRUE(MakeFolder("lastsite.dat"));
    UserData user;
    user.name = "bob";
    user.type = 1;
    EXPECT_FALSE(LoginFiles::SaveLastUserInfo(user));
    EXPECT_FALSE(LoginFiles::SaveSiteInfo(Site(1, 2, 1, 2, "u", "p")));
    // The failed save must not have removed the folder to make way for its file.
    EXPECT_TRUE(IsFolder("lastuser.dat"));
    // WriteWholeFile does not create missing parent folders.
    EXPECT_FALSE(LoginFiles::WriteWholeFile("missing\\folder\\file.dat", "x"));
    // No temporary file is left behind.
    for (const std::string &name : halltest::FolderEntries(m_cwd))
        EXPECT_EQ(name.find("tmp"), std::string::npos) << name;
}

// The save must put a new regular file in the link's place; writing through the link would
// overwrite a file outside the program's folder.
TEST_F(LoginFilesTest, SavesReplaceALinkInsteadOfWritingThroughIt)
{
    std::ofstream(m_root + "/target.txt") << "target";
    ASSERT_EQ(::symlink((m_root + "/target.txt").c_str(), "lastuser.dat"), 0);
    UserData user;
    user.name = "bob";
    user.type = 1;
    ASSERT_TRUE(LoginFiles::SaveLastUserInfo(user));
    std::ifstream in(m_root + "/target.txt");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "target");
    struct stat st;
    // This has to be lstat: stat follows a link and would report a regular file even if the link
    // were still there.
    ASSERT_EQ(::lstat("lastuser.dat", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // A single entry means that the link was replaced and no temporary file stayed beside it.
    EXPECT_EQ(halltest::FolderEntries(m_cwd).size(), 1u);
}

TEST_F(LoginFilesTest, PasswordsThatCannotBeProtectedAreNotStored)
{
    ASSERT_TRUE(MakeFolder("user"));
    ASSERT_TRUE(MakeFolder("user/bob"));
    // The key folder cannot be created (its parent is a file).
    std::ofstream(m_root + "/file") << "x";
    // A folder cannot be created below a regular file, so no key can be stored and protecting a
    // password fails.
    platform::SetDataProtectionFolder(m_root + "/file/keys");
    // Without protection user.dat is not written at all; falling back to clear text or to the
    // older form would be wrong.
    EXPECT_FALSE(LoginFiles::SaveUserFile("bob", "secret"));
    EXPECT_FALSE(OnDisk("user/bob/user.dat"));
    // The site file behaves differently: false reports that the password was not stored, but the
    // other fields are still written, as the load below shows.
    EXPECT_FALSE(LoginFiles::SaveSiteInfo(Site(1, 2, 3, 4, "user", "secret")));
    const std::string bytes = Get("lastsite.dat");
    EXPECT_EQ(bytes.find("secret"), std::string::npos);
    SiteData loaded;
    EXPECT_TRUE(LoginFiles::LoadSiteInfo(loaded, nullptr));
    EXPECT_EQ(std::string(loaded.proxyUser.GetString()), "user");
    EXPECT_TRUE(loaded.proxyPassword.IsEmpty());
}

}  // namespace
