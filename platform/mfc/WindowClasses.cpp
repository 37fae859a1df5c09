/*
 * Keeps one process-wide table from window class names, compared without case, to the factories
 * that make their controls; a mutex guards each access.
 */
#include "platform/WindowClasses.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/Dbcs.h"

namespace platform {
namespace {

struct NoCase {
    bool operator()(const std::string &a, const std::string &b) const { return CompareNoCase(a, b) < 0; }
};

std::mutex &Lock()
{
    static std::mutex lock;
    return lock;
}

std::map<std::string, ControlFactory, NoCase> &Classes()
{
    // Built on first use, so static initialisers in other files can register before this file's
    // own statics would exist.
    static std::map<std::string, ControlFactory, NoCase> classes;
    return classes;
}

}  // namespace

void RegisterControlClass(const char *className, ControlFactory factory)
{
    if (!className || !factory)
        return;
    std::lock_guard guard(Lock());
    // Registering a name again replaces its earlier factory.
    Classes()[className] = factory;
}

ControlFactory FindControlClass(const char *className)
{
    if (!className)
        return nullptr;
    std::lock_guard guard(Lock());
    auto it = Classes().find(className);
    return it == Classes().end() ? nullptr : it->second;
}

}  // namespace platform
