// Fuzz entry of the remembered-account files: the input is written as
// lastuser.dat, lastsite.dat and an account's user\<name>\user.dat in a
// private current folder, and each is read back as the hall reads it at
// login. A protected password never unprotects here (the per-user key is new
// each run), so the older plain and bit-inverted forms are what gets read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../FuzzFolder.h"
#include "LoginFiles.h"
#include "UserData.h"
#include "win32/Crypt.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (::chdir(fuzz::Folder().c_str()) != 0)
        std::abort();
    platform::SetDataProtectionFolder(fuzz::Folder() + "/keys");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Put(LoginFiles::kLastUserFile, data, size);
    fuzz::Put(LoginFiles::kLastSiteFile, data, size);
    fuzz::Put("user/fuzz/user.dat", data, size);

    UserData user;
    LoginFiles::LoadLastUserInfo(user);
    SiteData site;
    int selected = -1;
    LoginFiles::LoadSiteInfo(site, [&selected](int index) { selected = index; });
    CString password, name;
    LoginFiles::LoadUserFile("fuzz", password, name);
    return 0;
}
