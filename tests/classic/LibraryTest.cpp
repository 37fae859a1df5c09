// The classic library loads from the program folder as an extension library.
#include <gtest/gtest.h>

#include "platform/ProgramFolder.h"
#include "win32/Module.h"

TEST(ClassicLibrary, LoadsFromTheProgramFolder)
{
    const std::string path = platform::ProgramFolder() + "/Pellbrook3.so";
    HMODULE module = LoadLibrary(path.c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(FreeLibrary(module));
}
