// The classic library loads from the program folder as an extension library.
#include <gtest/gtest.h>

#include "platform/ProgramFolder.h"
#include "win32/Error.h"
#include "win32/Module.h"

TEST(ClassicLibrary, LoadsFromTheProgramFolder)
{
    const std::string path = platform::ProgramFolder() + "/Pellbrook3.so";
    HMODULE module = LoadLibrary(path.c_str());
    ASSERT_NE(module, nullptr) << "error " << GetLastError();
    EXPECT_TRUE(FreeLibrary(module));
}
