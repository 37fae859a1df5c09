// The login files' readers give back no heap block that still holds a
// password. This binary replaces the global allocation functions: while a
// test watches, every block given back is searched for the password's bytes
// before it is freed.
#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "../AccountFilesFixture.h"
#include "LoginFiles.h"

namespace {

std::atomic<bool> g_watching{false};
std::atomic<int> g_found{0};
char g_needle[64];
std::size_t g_needleSize = 0;

void Inspect(void *block)
{
    if (block == nullptr || !g_watching.load())
        return;
    const std::size_t size = malloc_usable_size(block);
    if (size >= g_needleSize && memmem(block, size, g_needle, g_needleSize) != nullptr)
        ++g_found;
}

}  // namespace

// Every form but the aligned ones, so that no block is taken by one
// allocator and given back to another.
void *operator new(std::size_t size)
{
    if (void *block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
void *operator new[](std::size_t size) { return ::operator new(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return std::malloc(size ? size : 1); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void *block) noexcept
{
    Inspect(block);
    std::free(block);
}
void operator delete[](void *block) noexcept { ::operator delete(block); }
void operator delete(void *block, std::size_t) noexcept { ::operator delete(block); }
void operator delete[](void *block, std::size_t) noexcept { ::operator delete(block); }
void operator delete(void *block, const std::nothrow_t &) noexcept { ::operator delete(block); }
void operator delete[](void *block, const std::nothrow_t &) noexcept { ::operator delete(block); }

namespace {

class LoginFilesWipeTest : public AccountFilesTest {
protected:
    // Blocks given back during `read` that held `needle`.
    template <typename Read>
    int FreedHolding(const std::string &needle, Read read)
    {
        g_needleSize = std::min(needle.size(), sizeof(g_needle));
        std::memcpy(g_needle, needle.data(), g_needleSize);
        g_found = 0;
        g_watching = true;
        read();
        g_watching = false;
        return g_found.load();
    }
};

std::string Inverted(const std::string &plain)
{
    std::string field;
    for (char ch : plain)
        field.push_back(static_cast<char>(~static_cast<unsigned char>(ch)));
    return field;
}

TEST_F(LoginFilesWipeTest, ReadersWipeThePasswordsTheyRead)
{
    const std::string password = "a password of some length";
    ASSERT_TRUE(MakeFolder("user"));
    ASSERT_TRUE(MakeFolder("user/bob"));
    const std::string head = Le16(4) + Le32(2) + Le32(0x01010101) + Le16(8080) + Le16(1) + "u";
    struct Case {
        const char *what;
        const char *file;
        std::string bytes;
        std::string needle;
    };
    const std::vector<Case> cases = {
        // Longer than one read: the text grows past its first block.
        {"user.dat, read in full", "user/bob/user.dat",
         Le32(static_cast<std::uint32_t>(password.size())) + Inverted(password) + std::string(9000, 'x'),
         Inverted(password)},
        {"user.dat, damaged", "user/bob/user.dat", Le32(20000) + Inverted(password) + std::string(9000, 'x'),
         Inverted(password)},
        {"lastsite.dat, password cut", "lastsite.dat", head + Le16(100) + password, password},
        {"lastsite.dat, user cut", "lastsite.dat", Le16(4) + Le32(2) + Le32(1) + Le16(1) + Le16(100) + password,
         password},
    };
    for (const Case &c : cases) {
        Put(c.file, c.bytes);
        const bool user = std::string(c.file) == "user/bob/user.dat";
        EXPECT_EQ(FreedHolding(c.needle,
                               [user] {
                                   if (user) {
                                       CString loaded;
                                       CString name;
                                       LoginFiles::LoadUserFile("bob", loaded, name);
                                   } else {
                                       SiteData site;
                                       LoginFiles::LoadSiteInfo(site, nullptr);
                                   }
                               }),
                  0)
            << c.what;
    }
}

}  // namespace
