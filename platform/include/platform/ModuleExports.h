// What a loadable library declares about itself.
//
// Exports by ordinal: every library that the hall binds by ordinal lists its
// entries once, anywhere in its sources:
//
//     HALL_EXPORT_ORDINAL(1, funcCreate)
//     HALL_EXPORT_ORDINAL(2, funcGetVer)
//
// The entries of one library form that library's own table; GetProcAddress
// (module, MAKEINTRESOURCE(n)) finds the table in the module it is given, so
// many libraries with the same ordinals live side by side in one process.
// An entry is found by its name as well, as an export with both a name and
// an ordinal is.
//
// The library entry: a library that needs its attach and detach notices
// (to join the host as an extension library) writes its DllMain as usual and
// names it once:
//
//     BOOL APIENTRY DllMain(HINSTANCE hInstance, DWORD reason, LPVOID reserved) { ... }
//     HALL_DLL_MAIN(DllMain)
//
// DllMain runs with DLL_PROCESS_ATTACH while the library's static objects are
// being constructed (so it must not rely on objects defined in its other
// source files) and with DLL_PROCESS_DETACH when it unloads. When attach
// answers FALSE, LoadLibrary fails with ERROR_DLL_INIT_FAILED and unloads the
// library again; detach is then not called.
#pragma once

#include "win32/Module.h"
#include "win32/WinTypes.h"

struct HallOrdinalEntry {
    WORD ordinal;
    const char *name;
    FARPROC proc;
    const HallOrdinalEntry *next;
};

// The entries of the library this header is compiled into (hidden: every
// library has its own list).
inline __attribute__((visibility("hidden"))) const HallOrdinalEntry *g_hallOrdinalEntries = nullptr;
inline __attribute__((visibility("hidden"))) int g_hallAttachFailed = 0;

// Looked up by the loader in each library's own handle.
extern "C" __attribute__((visibility("default"), used)) inline const HallOrdinalEntry *hall_ordinal_table()
{
    return g_hallOrdinalEntries;
}
extern "C" __attribute__((visibility("default"), used)) inline int hall_attach_failed() { return g_hallAttachFailed; }

// The module handle of the library (or program) this is compiled into.
static inline HINSTANCE HallThisModule()
{
    static const char anchor = 0;
    return platform::ModuleFromAddress(&anchor);
}

struct HallOrdinalRegistrar {
    HallOrdinalEntry entry;
    HallOrdinalRegistrar(WORD ordinal, const char *name, FARPROC proc) : entry{ordinal, name, proc, nullptr}
    {
        entry.next = g_hallOrdinalEntries;
        g_hallOrdinalEntries = &entry;
    }
};

#define HALL_ORDINAL_CAT2(a, b) a##b
#define HALL_ORDINAL_CAT(a, b) HALL_ORDINAL_CAT2(a, b)
#define HALL_EXPORT_ORDINAL(ordinal, func)                                       \
    static HallOrdinalRegistrar HALL_ORDINAL_CAT(hall_ordinal_export_, ordinal)( \
        static_cast<WORD>(ordinal), #func, reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&func)))

struct HallDllMainRunner {
    using Entry = BOOL (*)(HINSTANCE, DWORD, LPVOID);
    Entry entry;
    bool attached = false;
    explicit HallDllMainRunner(Entry e) : entry(e)
    {
        attached = entry(HallThisModule(), DLL_PROCESS_ATTACH, nullptr) != FALSE;
        g_hallAttachFailed = attached ? 0 : 1;
    }
    ~HallDllMainRunner()
    {
        if (attached)
            entry(HallThisModule(), DLL_PROCESS_DETACH, nullptr);
    }
    HallDllMainRunner(const HallDllMainRunner &) = delete;
    HallDllMainRunner &operator=(const HallDllMainRunner &) = delete;
};

#define HALL_DLL_MAIN(func) static HallDllMainRunner hall_dll_main_runner(&func)
