/*
 * Loads small fixture libraries through the Windows module calls and checks handles, exports,
 * error codes and reference counts. Tests that only need a library present hold it in a Library
 * object, which gives its reference back at the end of the scope, while the counting test calls
 * LoadLibrary and FreeLibrary itself. That balance matters across tests, because loaded modules
 * belong to the whole process and the counting test expects FixtureOther to be gone after its own
 * last free. The remaining tests cover the program's own module, the built-in user32 and the
 * program folder.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ProgramFolder.h"
#include "win32/Error.h"
#include "win32/Module.h"

namespace {

const std::string kDir = HALL_FIXTURE_DIR;

// Entry points come back as FARPROC; the hall casts them to their own types.
template <typename F>
F As(FARPROC proc)
{
    // The step through void (*)() is there because GCC's cast-function-type warning accepts that
    // type as a match for any function pointer.
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(proc));
}

FARPROC AsProc(DWORD (*f)()) { return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f)); }

// Owns one reference to the module. A failed load leaves h null and the destructor then frees
// nothing, so a test may stop at an ASSERT without further care.
struct Library {
    HMODULE h;
    explicit Library(const std::string &path) : h(LoadLibrary(path.c_str())) {}
    ~Library()
    {
        if (h)
            FreeLibrary(h);
    }
};

TEST(ModuleTest, OrdinalsAndNamesResolveInTheirOwnModule)
{
    Library a(kDir + "/FixtureModule.so");
    Library b(kDir + "/FixtureOther.so");
    ASSERT_NE(a.h, nullptr);
    ASSERT_NE(b.h, nullptr);
    ASSERT_NE(a.h, b.h);

    using Create = int (*)(int);
    using GetVer = DWORD (*)();
    // MAKEINTRESOURCE puts the number itself in the pointer, so the lookup goes by ordinal and
    // reads no string. Ordinal 1 exists in both libraries: given 1, the first returns 101 and the
    // second 201, which shows that neither lookup strayed into the other module.
    auto createA = As<Create>(GetProcAddress(a.h, MAKEINTRESOURCE(1)));
    auto createB = As<Create>(GetProcAddress(b.h, MAKEINTRESOURCE(1)));
    ASSERT_NE(createA, nullptr);
    ASSERT_NE(createB, nullptr);
    EXPECT_EQ(createA(1), 101);
    EXPECT_EQ(createB(1), 201);
    EXPECT_EQ(As<GetVer>(GetProcAddress(a.h, MAKEINTRESOURCE(2)))(), 1104220u);
    EXPECT_EQ(As<GetVer>(GetProcAddress(b.h, MAKEINTRESOURCE(2)))(), 7u);

    using Release = void (*)(int **);
    auto release = As<Release>(GetProcAddress(a.h, MAKEINTRESOURCE(3)));
    ASSERT_NE(release, nullptr);
    // The entry gets the address of a pointer and must null that pointer. What it points to is a
    // local variable here, so the entry must not free it.
    int value = 0;
    int *slot = &value;
    release(&slot);
    EXPECT_EQ(slot, nullptr);

    auto name = As<int (*)()>(GetProcAddress(a.h, "FixtureName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name(), 42);
    // An entry listed by ordinal is found by its name as well.
    EXPECT_EQ(As<Create>(GetProcAddress(a.h, "Create")), createA);

    // The module's own idea of its handle is the one LoadLibrary gave.
    auto self = As<HINSTANCE (*)()>(GetProcAddress(a.h, "FixtureSelf"));
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self(), a.h);
}

TEST(ModuleTest, MissingExportsFailWithProcNotFound)
{
    Library a(kDir + "/FixtureModule.so");
    Library b(kDir + "/FixtureOther.so");
    ASSERT_NE(a.h, nullptr);
    // Ordinal 3 resolves in FixtureModule, as the test above shows, but must fail in FixtureOther.
    const struct {
        HMODULE module;
        LPCSTR name;
    } cases[] = {
        {a.h, MAKEINTRESOURCE(4)}, {a.h, MAKEINTRESOURCE(0)}, {b.h, MAKEINTRESOURCE(3)},
        {a.h, "NoSuchEntry"},      {b.h, "FixtureName"},  // another library's export
        {b.h, "GetModuleHandle"},                         // a dependency's symbol is not the module's export
    };
    for (const auto &c : cases) {
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(c.module, c.name), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    }
}

TEST(ModuleTest, LoadFailuresSetTheirErrors)
{
    // A missing file and a library that is found but fails its initialisation must give different
    // errors.
    const struct {
        std::string path;
        DWORD error;
    } cases[] = {
        {kDir + "/NoSuchLibrary.so", ERROR_MOD_NOT_FOUND},
        {kDir + "\\NoSuchLibrary.dll", ERROR_MOD_NOT_FOUND},
        {"", ERROR_MOD_NOT_FOUND},
        {kDir + "/FixtureRefuse.so", ERROR_DLL_INIT_FAILED},
    };
    for (const auto &c : cases) {
        SetLastError(0);
        EXPECT_EQ(LoadLibrary(c.path.c_str()), nullptr) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
}

TEST(ModuleTest, DllNamesLoadTheSharedObjectOfTheSameStem)
{
    Library bySo(kDir + "/FixtureModule.so");
    // Windows separators and another case, as the hall's tables write them.
    std::string dll = kDir + "\\fixturemodule.DLL";
    Library byDll(dll);
    ASSERT_NE(byDll.h, nullptr);
    // Equal handles show that the second load found the library already loaded and did not map
    // another copy.
    EXPECT_EQ(byDll.h, bySo.h);
    EXPECT_EQ(GetModuleHandle("Game\\FixtureModule.dll"), bySo.h);
}

TEST(ModuleTest, ReferencesAreCountedUntilTheLastFree)
{
    HMODULE first = LoadLibrary((kDir + "/FixtureOther.so").c_str());
    HMODULE second = LoadLibrary((kDir + "/FixtureOther.so").c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(FreeLibrary(first));
    // Two loads took two references, so after one free the module must still resolve its exports.
    // The second free drops the last one, and a third has nothing to release and fails.
    EXPECT_NE(GetProcAddress(second, MAKEINTRESOURCE(1)), nullptr);
    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_FALSE(FreeLibrary(second));
    EXPECT_EQ(GetModuleHandle("FixtureOther.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(ModuleTest, ProgramAndSystemLibraries)
{
    EXPECT_NE(GetModuleHandle(nullptr), nullptr);
    // kDir lives in the test program itself, so its address must lead to the same module that a
    // null name stands for.
    EXPECT_EQ(GetModuleHandle(nullptr), platform::ModuleFromAddress(reinterpret_cast<const void *>(&kDir)));
    HMODULE user32 = LoadLibrary("User32.DLL");
    ASSERT_NE(user32, nullptr);
    EXPECT_EQ(user32, platform::PlatformModule());
    EXPECT_EQ(GetModuleHandle("USER32"), user32);
    platform::RegisterSystemExport("user32.dll", "ModuleTestProbe", AsProc(&GetLastError));
    EXPECT_EQ(GetProcAddress(user32, "ModuleTestProbe"), AsProc(&GetLastError));
    FreeLibrary(user32);
}

TEST(ModuleTest, ProgramFolderFollowsTheEnvironment)
{
    const char *env = std::getenv("HALL_PROGRAM_DIR");
    if (env && *env) {
        EXPECT_EQ(platform::ProgramFolder(), std::string(env));
        EXPECT_TRUE(platform::IsInsideProgramFolder(std::string(env) + "/Game/x.so"));
        // This path begins with the folder's own text yet climbs out of it, so comparing prefixes
        // alone would wrongly accept it.
        EXPECT_FALSE(platform::IsInsideProgramFolder(std::string(env) + "/../x.so"));
        EXPECT_FALSE(platform::IsInsideProgramFolder("/etc/passwd"));
    }
    EXPECT_FALSE(platform::ProgramFolder().empty());
}

}  // namespace
