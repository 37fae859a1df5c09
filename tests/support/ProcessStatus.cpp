/*
 * Scans a process's status text for the first line that starts with the field name and parses its
 * number.
 */
#include "ProcessStatus.h"

#include <fstream>

namespace halltest {

long ProcessStatusKiB(pid_t pid, const std::string &name)
{
    // The colon keeps a name from matching a longer field that begins with it.
    const std::string key = name + ":";
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    return -1;
}

}  // namespace halltest
