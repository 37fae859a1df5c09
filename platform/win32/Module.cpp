/*
 * Implements library loading and symbol lookup on top of the dynamic loader, using the loader's
 * link map address as the module handle. LoadLibrary turns a name into an existing file, opens it
 * and counts the reference in the shared State, from which FreeLibrary takes it off again. Names
 * of system libraries do not reach the disk: they share the platform's own module, whose exports
 * are those given to RegisterSystemExport. GetProcAddress picks between that table, the module's
 * own symbols and its ordinal table. State's mutex guards both maps and is not held while a
 * library's own code runs.
 */
#include "win32/Module.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/ModuleExports.h"
#include "platform/PathMap.h"
#include "platform/ProgramFolder.h"
#include "win32/Error.h"
#include "win32/FolderSearch.h"

namespace {

namespace fs = std::filesystem;

// Changes ASCII letters only, whatever the locale, so bytes of multi-byte characters pass through
// untouched.
std::string Lower(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Only `s` is lowered, so `suffix` must be given in lower case.
bool EndsWithIgnoringCase(const std::string &s, const char *suffix)
{
    const std::size_t n = std::strlen(suffix);
    return s.size() >= n && Lower(s.substr(s.size() - n)) == suffix;
}

// The handle every call hands out: the loader's record of the library.
HINSTANCE HandleOfDl(void *dl)
{
    struct link_map *map = nullptr;
    if (dl == nullptr || dlinfo(dl, RTLD_DI_LINKMAP, &map) != 0)
        return nullptr;
    return reinterpret_cast<HINSTANCE>(map);
}

// `mutex` guards both maps. An entry in `opened` exists only while its count is above zero, so
// being present means being held by LoadLibrary.
struct State {
    std::mutex mutex;
    // Libraries opened through LoadLibrary: their loader handle and our count.
    struct Opened {
        void *dl = nullptr;
        int refs = 0;
    };
    std::map<HINSTANCE, Opened> opened;
    std::map<std::string, std::unordered_map<std::string, FARPROC>> systemExports;  // lower-case library
};

State &TheState()
{
    static State *state = new State;  // never destroyed: libraries unload during exit
    return *state;
}

const char *const kSystemLibraries[] = {
    "user32.dll",   "kernel32.dll", "gdi32.dll",    "shell32.dll", "advapi32.dll", "winmm.dll",
    "comctl32.dll", "ole32.dll",    "oleaut32.dll", "ws2_32.dll",  "wsock32.dll",  "msvcrt.dll",
    "ntdll.dll",    "version.dll",  "imm32.dll",    "crypt32.dll", "shlwapi.dll",  "wininet.dll",
    "urlmon.dll",   "msimg32.dll",  "uxtheme.dll",  "dwmapi.dll",  "comdlg32.dll",
};

// The last component of a hall name (either separator), with ".dll" added
// when it has no extension, as the system's loader does.
std::string LibraryBaseName(const std::string &name)
{
    const std::size_t cut = name.find_last_of("\\/");
    std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
    // A trailing dot means "no extension" and is removed: "foo." becomes "foo", while "bin\foo"
    // becomes "foo.dll".
    if (!base.empty() && base.back() == '.')
        base.pop_back();
    else if (base.find('.') == std::string::npos)
        base += ".dll";
    return base;
}

// Only the last component counts, so "C:\dir\USER32" is a system library too: it becomes
// "USER32.dll" and then "user32.dll".
bool IsSystemLibrary(const std::string &name)
{
    const std::string base = Lower(LibraryBaseName(name));
    return std::any_of(std::begin(kSystemLibraries), std::end(kSystemLibraries),
                       [&](const char *s) { return base == s; });
}

// An existing file for the mapped path, trying the ".so" of a ".dll".
std::string ExistingLibrary(const std::string &posixPath)
{
    std::error_code ec;
    if (posixPath.empty())
        return {};
    const fs::path p(posixPath);
    // Tries the exact path first, then what FindInFolder gives for the same file name, and last
    // the ".so" name. An empty result means there is no such file.
    if (fs::is_regular_file(p, ec))
        return posixPath;
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    std::string found = platform::FindInFolder(folder, p.filename().string());
    if (!found.empty() && fs::is_regular_file(found, ec))
        return found;
    if (EndsWithIgnoringCase(posixPath, ".dll")) {
        // Four characters are the length of ".dll" in any case, so "Foo.DLL" is looked up as
        // "Foo.so".
        const std::string so = p.filename().string().substr(0, p.filename().string().size() - 4) + ".so";
        found = platform::FindInFolder(folder, so);
        if (!found.empty() && fs::is_regular_file(found, ec))
            return found;
    }
    return {};
}

std::string ResolveLibrary(const char *fileName)
{
    std::string name(fileName);
    const std::size_t cut = name.find_last_of("\\/");
    const std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
    // The same extension rule as in LibraryBaseName, but applied to the whole name so that the
    // folder is kept. The test looks at the last component, as a dot in a folder name is no
    // extension.
    if (!base.empty() && base.back() == '.')
        name.pop_back();
    else if (base.find('.') == std::string::npos)
        name += ".dll";
    if (name.find_first_of("\\/") == std::string::npos) {
        // A bare name: the program folder first, then the current folder.
        const std::string disk = platform::NameToDisk(name);
        std::string found = ExistingLibrary((fs::path(platform::ProgramFolder()) / disk).string());
        if (!found.empty())
            return found;
    }
    return ExistingLibrary(platform::MapPath(name));
}

// True when `address` lies in the module `module` (dlsym also searches the
// libraries a module depends on; an export of a dependency is not the
// module's own).
bool OwnedBy(const void *address, HINSTANCE module)
{
    return address != nullptr && platform::ModuleFromAddress(address) == module;
}

// Null both when the symbol is missing and when it comes from a dependency, so a library is not
// credited with a hook that another one defines.
template <typename T>
T OwnSymbol(HINSTANCE module, void *dl, const char *name)
{
    void *sym = dlsym(dl, name);
    return OwnedBy(sym, module) ? reinterpret_cast<T>(sym) : nullptr;
}

void *DlOfModule(HINSTANCE module)
{
    // glibc's dlopen handle is the library's link map, which is what the
    // module handles are; still go through the recorded handle when there
    // is one.
    State &s = TheState();
    std::lock_guard lock(s.mutex);
    auto it = s.opened.find(module);
    return it != s.opened.end() ? it->second.dl : reinterpret_cast<void *>(module);
}

// Compares addresses without reading through `module`, so a stale or arbitrary value can be
// tested.
bool IsLoadedModule(HINSTANCE module)
{
    if (module == nullptr)
        return false;
    // The loader's list of every library in the process (and the program).
    for (const struct link_map *map = _r_debug.r_map; map; map = map->l_next)
        if (reinterpret_cast<HINSTANCE>(const_cast<struct link_map *>(map)) == module)
            return true;
    return false;
}

}  // namespace

namespace platform {

// Yields the same link map address as HandleOfDl, so the two kinds of handle can be compared
// directly. Null when the address lies in no loaded library.
HINSTANCE ModuleFromAddress(const void *address)
{
    Dl_info info{};
    struct link_map *map = nullptr;
    if (address == nullptr || dladdr1(address, &info, reinterpret_cast<void **>(&map), RTLD_DL_LINKMAP) == 0)
        return nullptr;
    return reinterpret_cast<HINSTANCE>(map);
}

HINSTANCE PlatformModule()
{
    // Its address lies in whichever binary this code is linked into, which is how that binary
    // finds its own handle.
    static const char anchor = 0;
    return ModuleFromAddress(&anchor);
}

std::string ModulePath(HMODULE module)
{
    if (module == nullptr)
        module = GetModuleHandle(nullptr);
    // The handle is read through here, so it must be null or a module that is still loaded.
    auto *map = reinterpret_cast<struct link_map *>(module);
    // The loader keeps an empty name for the main program, so its path comes from /proc; if that
    // cannot be read, the result is empty.
    if (module == GetModuleHandle(nullptr) || map->l_name == nullptr || *map->l_name == '\0') {
        std::error_code ec;
        return fs::read_symlink("/proc/self/exe", ec).string();
    }
    return map->l_name;
}

// A later registration replaces an earlier one of the same name, and a null `proc` removes it. The
// library name is normalised, so "USER32" and "user32.dll" mean the same; export names keep their
// case.
void RegisterSystemExport(const char *library, const char *name, FARPROC proc)
{
    if (!library || !name)
        return;
    State &s = TheState();
    std::lock_guard lock(s.mutex);
    auto &exports = s.systemExports[Lower(LibraryBaseName(library))];
    if (proc)
        exports[name] = proc;
    else
        exports.erase(name);
}

}  // namespace platform

HMODULE LoadLibrary(LPCSTR fileName)
{
    if (fileName == nullptr || *fileName == '\0') {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Not counted in `opened`; FreeLibrary likewise accepts this module without closing anything.
    if (IsSystemLibrary(fileName)) {
        SetLastError(ERROR_SUCCESS);
        return platform::PlatformModule();
    }
    const std::string path = ResolveLibrary(fileName);
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    void *dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (dl == nullptr) {
        // The file is there but does not load (missing symbols, wrong
        // format): say why, as nothing else will.
        const char *why = dlerror();
        std::fprintf(stderr, "LoadLibrary(%s): %s\n", path.c_str(), why ? why : "cannot load");
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    HMODULE module = HandleOfDl(dl);
    State &s = TheState();
    bool first = false;
    {
        std::lock_guard lock(s.mutex);
        // Only the first load asks whether attaching failed. The lock is dropped before that call,
        // because the library's code may call back into functions here that take the same mutex.
        first = s.opened.find(module) == s.opened.end();
    }
    if (first) {
        auto failed = OwnSymbol<int (*)()>(module, dl, "hall_attach_failed");
        if (failed && failed()) {
            // Gives back the reference taken by dlopen. No record has been made yet, so the
            // refused library leaves nothing in `opened`.
            dlclose(dl);
            SetLastError(ERROR_DLL_INIT_FAILED);
            return nullptr;
        }
    }
    {
        std::lock_guard lock(s.mutex);
        // Opening a library again yields the same handle, so the record is shared: two loads make
        // `refs` 2 and need two FreeLibrary calls.
        State::Opened &rec = s.opened[module];
        rec.dl = dl;
        ++rec.refs;
    }
    SetLastError(ERROR_SUCCESS);
    return module;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    if (procName == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    if (module == nullptr)
        module = GetModuleHandle(nullptr);
    if (module == platform::PlatformModule()) {
        // The system libraries export what was registered for them, and
        // nothing else: the platform library was not opened through the
        // loader's dlopen, so its handle is no handle dlsym takes.
        if (!IS_INTRESOURCE(procName)) {
            State &s = TheState();
            std::lock_guard lock(s.mutex);
            // The system libraries share one handle, so their tables are searched in name order. A
            // name registered for both "gdi32.dll" and "user32.dll" gives the gdi32 one.
            for (const auto &[library, exports] : s.systemExports) {
                auto it = exports.find(procName);
                if (it != exports.end())
                    return it->second;
            }
        }
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void *dl = DlOfModule(module);
    // Must come before the dlsym calls, which need a handle the loader knows; an unloaded module
    // is reported as an invalid handle.
    if (!IsLoadedModule(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The table is optional: without it, ordinal lookups fail and names are found through dlsym
    // alone.
    auto table = OwnSymbol<const HallOrdinalEntry *(*)()>(module, dl, "hall_ordinal_table");
    if (IS_INTRESOURCE(procName)) {
        const WORD ordinal = LOWORD(reinterpret_cast<ULONG_PTR>(procName));
        for (const HallOrdinalEntry *e = table ? table() : nullptr; e; e = e->next)
            if (e->ordinal == ordinal)
                return e->proc;
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    if (void *sym = dlsym(dl, procName); OwnedBy(sym, module))
        return reinterpret_cast<FARPROC>(sym);
    // Covers names that exist only in the table; entries without a name can be reached by ordinal
    // only.
    for (const HallOrdinalEntry *e = table ? table() : nullptr; e; e = e->next)
        if (e->name && std::strcmp(e->name, procName) == 0)
            return e->proc;
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE module)
{
    if (module == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (module == platform::PlatformModule())
        return TRUE;
    void *dl = nullptr;
    {
        State &s = TheState();
        std::lock_guard lock(s.mutex);
        auto it = s.opened.find(module);
        // Only modules obtained from LoadLibrary can be freed. A handle known just from
        // GetModuleHandle took no reference, so there is none to give back.
        if (it == s.opened.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        dl = it->second.dl;
        // The count drops under the lock, but dlclose waits until it is released, since unloading
        // runs the library's destructors, which may call back in here.
        if (--it->second.refs == 0)
            s.opened.erase(it);
    }
    dlclose(dl);
    return TRUE;
}

HMODULE GetModuleHandle(LPCSTR moduleName)
{
    if (moduleName == nullptr) {
        // Looked up once and kept for the life of the process, so the program's handle stays the
        // same on each call.
        static HMODULE program = [] {
            void *dl = dlopen(nullptr, RTLD_NOW);
            HMODULE h = HandleOfDl(dl);
            return h;
        }();
        return program;
    }
    if (IsSystemLibrary(moduleName))
        return platform::PlatformModule();
    std::string wanted = Lower(LibraryBaseName(moduleName));
    // Both sides are compared without extension, so a request for "Foo.dll" matches a loaded
    // "/lib/foo.so": each becomes "foo".
    if (EndsWithIgnoringCase(wanted, ".dll"))
        wanted = wanted.substr(0, wanted.size() - 4);
    struct Search {
        std::string wanted;
        std::string path;
    } search{wanted, {}};
    dl_iterate_phdr(
        [](struct dl_phdr_info *info, size_t, void *data) -> int {
            auto *s = static_cast<Search *>(data);
            // Skips entries without a name, as the main program's is. Returning 0 goes on to the
            // next library; returning 1 ends the walk at the first match.
            if (!info->dlpi_name || !*info->dlpi_name)
                return 0;
            std::string base = Lower(fs::path(info->dlpi_name).filename().string());
            for (const char *ext : {".dll", ".so"})
                if (EndsWithIgnoringCase(base, ext))
                    base = base.substr(0, base.size() - std::strlen(ext));
            if (base == s->wanted) {
                s->path = info->dlpi_name;
                return 1;
            }
            return 0;
        },
        &search);
    if (!search.path.empty()) {
        // RTLD_NOLOAD finds the library without loading it but still takes a reference, which is
        // given back at once. The handle therefore does not keep the library loaded.
        if (void *dl = dlopen(search.path.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            HMODULE h = HandleOfDl(dl);
            dlclose(dl);
            return h;
        }
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}
