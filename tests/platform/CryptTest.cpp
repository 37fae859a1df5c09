// Per-user data protection: sealing, opening, damage and the key file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FolderListing.h"
#include "TempFolder.h"
#include "win32/Crypt.h"
#include "win32/Error.h"

namespace {

// Seals and opens data with a per-user key held in a temporary folder, then damages the blocks,
// the key file or the folder and expects a refusal. The fixture points the protection code at a
// folder under a fresh root and removes the root afterwards. Protect and Unprotect wrap the
// system-style calls, copy the results into vectors and free the buffers. Setting the folder also
// forgets the cached key, which is how the tests imitate a new run.
std::string MakeTempFolder()
{
    char folder[] = "/tmp/hall-crypt-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        return std::string();
    return folder;
}

// The chosen folder is shared by the whole process, so TearDown sets it back before the files go.
class CryptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = MakeTempFolder();
        ASSERT_FALSE(m_root.empty());
        // Only the root exists yet; the first sealing has to create both levels below it and the
        // key.
        m_keys = m_root + "/config/GameHall";
        platform::SetDataProtectionFolder(m_keys);
    }
    void TearDown() override
    {
        platform::SetDataProtectionFolder(std::string());
        EXPECT_TRUE(halltest::RemoveTree(m_root));
    }

    // Returns an empty vector on failure. A sealed block is longer than its data, so even sealing
    // nothing gives a non-empty result and the two can't be confused.
    static std::vector<BYTE> Protect(const std::vector<BYTE> &data, const WCHAR *description = nullptr,
                                     DATA_BLOB *entropy = nullptr)
    {
        // DATA_BLOB has no const form; the cast is only there to pass the input.
        DATA_BLOB in{static_cast<DWORD>(data.size()), const_cast<BYTE *>(data.data())};
        DATA_BLOB out{};
        if (!CryptProtectData(&in, description, entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
            return {};
        std::vector<BYTE> sealed(out.pbData, out.pbData + out.cbData);
        // The output buffer was allocated by the call and belongs to the caller, so it is released
        // once copied.
        LocalFree(out.pbData);
        return sealed;
    }
    // True when it opened; `data` then holds what came out.
    static bool Unprotect(const std::vector<BYTE> &sealed, std::vector<BYTE> &data, DATA_BLOB *entropy = nullptr,
                          std::u16string *description = nullptr)
    {
        DATA_BLOB in{static_cast<DWORD>(sealed.size()), const_cast<BYTE *>(sealed.data())};
        // The outputs start with junk values instead of null, so the checks after a failure prove
        // that the call itself cleared them.
        DATA_BLOB out{123, reinterpret_cast<BYTE *>(&in)};
        LPWSTR text = reinterpret_cast<LPWSTR>(&in);
        const BOOL ok = CryptUnprotectData(&in, &text, entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
        if (!ok) {
            EXPECT_EQ(out.pbData, nullptr);
            EXPECT_EQ(out.cbData, 0u);
            EXPECT_EQ(text, nullptr);
            return false;
        }
        data.assign(out.pbData, out.pbData + out.cbData);
        LocalFree(out.pbData);
        // The description may come back as null, which is reported as empty text.
        if (description)
            *description = text ? std::u16string(text) : std::u16string();
        LocalFree(text);
        return true;
    }

    // Everything a test writes lies below this folder, so removing it cleans up in one step.
    std::string m_root;
    // The key folder most tests use; going back to it after a change makes the original key
    // readable again.
    std::string m_keys;
};

TEST_F(CryptTest, RoundTripsBlocksOfEverySize)
{
    std::vector<BYTE> big(5000);
    // The product is cut to a byte, so the pattern runs through all 256 values before it repeats.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<BYTE>(i * 7);
    const std::vector<std::vector<BYTE>> cases = {
        {}, {'x'}, {'s', 'e', 'c', 0, 'r', 0xFF}, {0xC4, 0xE3, 0xBA, 0xC3}, big};
    for (const auto &data : cases) {
        const std::vector<BYTE> sealed = Protect(data);
        // The overhead is the same for every size, from an empty block to 5000 bytes.
        ASSERT_EQ(sealed.size(), data.size() + platform::kDataProtectionOverhead);
        std::vector<BYTE> back;
        ASSERT_TRUE(Unprotect(sealed, back)) << data.size();
        EXPECT_EQ(back, data);
    }
}

TEST_F(CryptTest, SameDataSealsDifferentlyEachTime)
{
    const std::vector<BYTE> data = {'p', 'w'};
    // Also fails when sealing itself fails, since two empty results would be equal.
    EXPECT_NE(Protect(data), Protect(data));
}

TEST_F(CryptTest, DescriptionTravelsSealed)
{
    const std::vector<BYTE> data = {'a', 'b'};
    // Mixes ASCII and Chinese, so that losing either half of a UTF-16 unit would show.
    const std::vector<BYTE> sealed = Protect(data, u"proxy 密码");
    ASSERT_FALSE(sealed.empty());
    std::vector<BYTE> back;
    std::u16string description;
    ASSERT_TRUE(Unprotect(sealed, back, nullptr, &description));
    EXPECT_EQ(back, data);
    EXPECT_EQ(description, u"proxy 密码");
}

TEST_F(CryptTest, EntropyMustMatch)
{
    BYTE salt[] = {1, 2, 3, 4};
    // Differs from the salt in the last byte only, so the whole entropy has to count.
    BYTE other[] = {1, 2, 3, 5};
    DATA_BLOB entropy{sizeof(salt), salt};
    DATA_BLOB wrong{sizeof(other), other};
    const std::vector<BYTE> data = {'k', 'e', 'y'};
    const std::vector<BYTE> sealed = Protect(data, nullptr, &entropy);
    ASSERT_FALSE(sealed.empty());
    std::vector<BYTE> back;
    EXPECT_FALSE(Unprotect(sealed, back));
    EXPECT_FALSE(Unprotect(sealed, back, &wrong));
    ASSERT_TRUE(Unprotect(sealed, back, &entropy));
    EXPECT_EQ(back, data);
    // Sealed without entropy: opening with some fails.
    EXPECT_FALSE(Unprotect(Protect(data), back, &entropy));
}

TEST_F(CryptTest, DamagedOrForeignBlocksFailCleanly)
{
    const std::vector<BYTE> data = {'s', 'e', 'c', 'r', 'e', 't'};
    const std::vector<BYTE> sealed = Protect(data);
    ASSERT_FALSE(sealed.empty());
    std::vector<BYTE> back;
    // Damage is tried at several places from the first byte to the last, one flipped bit at a
    // time, and each must be noticed.
    for (std::size_t pos : {std::size_t(0), std::size_t(3), std::size_t(4), std::size_t(27), std::size_t(28),
                            std::size_t(44), sealed.size() - 1}) {
        std::vector<BYTE> bad = sealed;
        bad[pos] ^= 0x01;
        // Clears the error first, so that a code left by the previous round can't pass for this
        // one.
        SetLastError(0);
        EXPECT_FALSE(Unprotect(bad, back)) << pos;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA)) << pos;
    }
    // One byte too few and then one too many: the block's length has to fit exactly, not just its
    // contents.
    std::vector<BYTE> cut(sealed.begin(), sealed.end() - 1);
    EXPECT_FALSE(Unprotect(cut, back));
    std::vector<BYTE> longer = sealed;
    longer.push_back(0);
    EXPECT_FALSE(Unprotect(longer, back));
    // Never protected: a bit-inverted old password, plain text, nothing.
    EXPECT_FALSE(Unprotect({0x8F, 0x88, 0x00}, back));
    EXPECT_FALSE(Unprotect(std::vector<BYTE>(60, 'A'), back));
    EXPECT_FALSE(Unprotect({}, back));
}

TEST_F(CryptTest, AnotherUsersKeyCannotOpen)
{
    const std::vector<BYTE> sealed = Protect({'m', 'i', 'n', 'e'});
    ASSERT_FALSE(sealed.empty());
    // Another folder stands in for another user, since the key depends on where it is kept.
    platform::SetDataProtectionFolder(m_root + "/other-user");
    std::vector<BYTE> back;
    EXPECT_FALSE(Unprotect(sealed, back));
    // Opening alone never creates a key.
    struct stat st;
    // The failed opening must not have made the folder. A new key could not open the block anyway.
    EXPECT_NE(::stat((m_root + "/other-user").c_str(), &st), 0);
    // The first key is still on disk, so the same block opens again.
    platform::SetDataProtectionFolder(m_keys);
    EXPECT_TRUE(Unprotect(sealed, back));
}

TEST_F(CryptTest, KeyFileIsPrivateAndKeptAcrossRuns)
{
    const std::vector<BYTE> sealed = Protect({'x'});
    ASSERT_FALSE(sealed.empty());
    struct stat st;
    ASSERT_EQ(::stat(m_keys.c_str(), &st), 0);
    // Only the permission bits are compared; the mode also carries the file type.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // lstat looks at the entry itself, so a link to a regular file would not pass the next check.
    ASSERT_EQ(::lstat((m_keys + "/dataprotection.key").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    // Only the key file is left behind.
    EXPECT_EQ(halltest::FolderEntries(m_keys), std::vector<std::string>{"dataprotection.key"});
    // A fresh start (no cached key) reads the same key.
    platform::SetDataProtectionFolder(m_keys);
    std::vector<BYTE> back;
    EXPECT_TRUE(Unprotect(sealed, back));
    EXPECT_EQ(back, std::vector<BYTE>{'x'});
}

TEST_F(CryptTest, KeyFileOthersCouldReadOrSwapIsRefused)
{
    // Creates the key that the steps below spoil, one way at a time.
    ASSERT_FALSE(Protect({'x'}).empty());
    const std::string key = m_keys + "/dataprotection.key";
    std::vector<BYTE> back;

    ASSERT_EQ(::chmod(key.c_str(), 0644), 0);
    // Setting the same folder again drops the cached key. Without it the next sealing could use
    // the key in memory and never look at the file.
    platform::SetDataProtectionFolder(m_keys);
    EXPECT_TRUE(Protect({'y'}).empty());
    // Put right before the next step, so that each refusal has a single cause.
    ASSERT_EQ(::chmod(key.c_str(), 0600), 0);

    // The key file is private again, but anyone who can write to its folder could replace it.
    ASSERT_EQ(::chmod(m_keys.c_str(), 0777), 0);
    platform::SetDataProtectionFolder(m_keys);
    EXPECT_TRUE(Protect({'y'}).empty());
    ASSERT_EQ(::chmod(m_keys.c_str(), 0700), 0);

    // A key file that is a link is not followed.
    ASSERT_EQ(::rename(key.c_str(), (m_root + "/elsewhere.key").c_str()), 0);
    // The link leads to a key with the right size and mode, so the link alone is the reason to
    // refuse.
    ASSERT_EQ(::symlink((m_root + "/elsewhere.key").c_str(), key.c_str()), 0);
    platform::SetDataProtectionFolder(m_keys);
    EXPECT_TRUE(Protect({'y'}).empty());

    // A short key file is refused too.
    ASSERT_EQ(::unlink(key.c_str()), 0);
    // The temporary stream closes at the end of the statement, so the five bytes are on disk
    // before the mode is set. The mode is then correct and only the length is wrong.
    std::ofstream(key) << "short";
    ASSERT_EQ(::chmod(key.c_str(), 0600), 0);
    platform::SetDataProtectionFolder(m_keys);
    EXPECT_TRUE(Protect({'y'}).empty());
}

TEST_F(CryptTest, FolderComesFromTheEnvironment)
{
    // Takes away the fixture's folder, which would otherwise win over the environment.
    platform::SetDataProtectionFolder(std::string());
    const char *oldDir = std::getenv("HALL_DATA_PROTECTION_DIR");
    // Copied at once, because changing the environment can invalidate the pointer. The pointer
    // itself is only tested for null later.
    const std::string savedDir = oldDir ? oldDir : "";
    const char *oldXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "";

    ::unsetenv("HALL_DATA_PROTECTION_DIR");
    ::setenv("XDG_CONFIG_HOME", (m_root + "/xdg").c_str(), 1);
    // The general configuration folder gets a subfolder added, while the dedicated variable below
    // is used as it is and takes precedence.
    EXPECT_EQ(platform::DataProtectionFolder(), m_root + "/xdg/GameHall");
    ::setenv("HALL_DATA_PROTECTION_DIR", (m_root + "/env").c_str(), 1);
    EXPECT_EQ(platform::DataProtectionFolder(), m_root + "/env");
    ASSERT_FALSE(Protect({'e'}).empty());
    struct stat st;
    // Sealing really used that folder and did not just report it.
    EXPECT_EQ(::stat((m_root + "/env/dataprotection.key").c_str(), &st), 0);

    // A variable that was not set before is removed again, not left behind as an empty one.
    if (oldDir)
        ::setenv("HALL_DATA_PROTECTION_DIR", savedDir.c_str(), 1);
    else
        ::unsetenv("HALL_DATA_PROTECTION_DIR");
    if (oldXdg)
        ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(CryptTest, BadArgumentsFail)
{
    DATA_BLOB out{};
    EXPECT_FALSE(CryptProtectData(nullptr, nullptr, nullptr, nullptr, nullptr, 0, &out));
    // Claims four bytes but has no data behind them.
    DATA_BLOB in{4, nullptr};
    EXPECT_FALSE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out));
    EXPECT_FALSE(CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out));
    // Unprotect relies on this when a block has no description to free.
    EXPECT_EQ(LocalFree(nullptr), nullptr);
}

}  // namespace
