// Fuzz entry of the INI reader: the input is a profile file. Every section
// and key it names is read back through the profile calls, into buffers of
// several sizes (the cuts are where a GBK character or a list may be split),
// and one key is written, which reads and keeps the rest of the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../FuzzFolder.h"
#include "win32/Profile.h"

namespace {

// The NUL-separated list a profile call returned (the first few: every call
// reads the file again, and a run should stay fast).
std::vector<std::string> Names(const char *list, DWORD length)
{
    std::vector<std::string> names;
    for (DWORD i = 0; i < length && names.size() < 8;) {
        const std::string name(list + i);
        names.push_back(name);
        i += static_cast<DWORD>(name.size()) + 1;
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string path = fuzz::Put("fuzz.ini", data, size);
    const char *file = path.c_str();
    static char list[1 << 16];
    char small[8];

    const DWORD sections = GetPrivateProfileSectionNames(list, sizeof list, file);
    GetPrivateProfileSectionNames(small, sizeof small, file);
    for (const std::string &section : Names(list, sections)) {
        static char keys[1 << 16];
        const DWORD length = GetPrivateProfileString(section.c_str(), nullptr, nullptr, keys, sizeof keys, file);
        GetPrivateProfileSection(section.c_str(), small, sizeof small, file);
        GetPrivateProfileSection(section.c_str(), list, sizeof list, file);
        for (const std::string &key : Names(keys, length)) {
            char value[256];
            for (const DWORD n : {1u, 2u, 3u, 8u, static_cast<DWORD>(sizeof value)})
                GetPrivateProfileString(section.c_str(), key.c_str(), "fallback ", value, n, file);
            GetPrivateProfileInt(section.c_str(), key.c_str(), -1, file);
        }
    }
    GetPrivateProfileString("missing", "key", nullptr, small, sizeof small, file);
    WritePrivateProfileString("fuzz", "key", "value", file);
    GetPrivateProfileString("fuzz", "key", "", small, sizeof small, file);
    return 0;
}
