// A game module for the main window's tests, built in variants:
//   TEST_MODULE_FULL         ordinals 1 to 3, version 1001
//   TEST_MODULE_NO_ENTRIES   ordinal 2 only
//   TEST_MODULE_WRONG_VER    ordinals 1 to 3, version 999
//   TEST_MODULE_NULL_CREATOR ordinals 1 to 3, ordinal 1 answers null
//   TEST_MODULE_REFUSES      ordinals 1 to 3, its start-up refuses to attach
// Each counts its calls in exported counters the tests read.
#include <cstring>

#include "GameCreator.h"
#include "platform/ModuleExports.h"

namespace {

int g_creates = 0;
int g_releases = 0;
GameCreatorParam g_lastParam;

class TestCreator : public GameCreator {
public:
    explicit TestCreator(_Param &param) : GameCreator(param) {}
};

#if defined(TEST_MODULE_WRONG_VER)
constexpr DWORD kVersion = 999;
#else
constexpr DWORD kVersion = 1001;
#endif

}  // namespace

extern "C" __attribute__((visibility("default"))) int test_module_creates() { return g_creates; }
extern "C" __attribute__((visibility("default"))) int test_module_releases() { return g_releases; }
extern "C" __attribute__((visibility("default"))) const GameCreatorParam *test_module_last_param()
{
    return &g_lastParam;
}

#if defined(TEST_MODULE_REFUSES)
// Internal: the hall library exports a DllMain of the same signature, which
// would take the place of an exported one here.
static BOOL APIENTRY DllMain(HINSTANCE, DWORD reason, LPVOID) { return reason == DLL_PROCESS_ATTACH ? FALSE : TRUE; }
HALL_DLL_MAIN(DllMain);
#endif

DWORD funcGetVer() { return kVersion; }
HALL_EXPORT_ORDINAL(2, funcGetVer);

#if !defined(TEST_MODULE_NO_ENTRIES)
GameCreator *funcCreate(void *param)
{
    ++g_creates;
    std::memcpy(&g_lastParam, param, sizeof g_lastParam);
#if defined(TEST_MODULE_NULL_CREATOR)
    return nullptr;
#else
    return new TestCreator(*static_cast<GameCreatorParam *>(param));
#endif
}

void funcRelease(GameCreator **creator)
{
    ++g_releases;
    if (creator) {
        delete *creator;
        *creator = nullptr;
    }
}

HALL_EXPORT_ORDINAL(1, funcCreate);
HALL_EXPORT_ORDINAL(3, funcRelease);
#endif
